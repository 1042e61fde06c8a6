#!/usr/bin/env bash
# Builds the release preset and opens the program.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
calmstead_ensure "${CALMSTEAD_BUILD_PACKAGES[@]}" "${CALMSTEAD_RUN_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset release -j "$jobs"
if [ -x build/release/app/calmstead ]; then
  exec build/release/app/calmstead "$@"
fi
exec build/release/cli/calmstead-cli --org "Example Ltd" --kind ransomware --contact "Duty manager" "$@"
