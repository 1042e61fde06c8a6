#!/usr/bin/env bash
# Builds the dev preset (Debug, AddressSanitizer, UBSan, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
calmstead_ensure "${CALMSTEAD_BUILD_PACKAGES[@]}" "${CALMSTEAD_TEST_PACKAGES[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
