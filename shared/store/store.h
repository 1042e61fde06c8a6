// The shared layer's top module: its version, the one source of "today", and the atomic file
// writer that every save of the program goes through (text, PDF, JSON).
#pragma once

#include <string>
#include <string_view>

#include "store/version.h"

namespace store {

// Today's date as YYYY-MM-DD: the UTC date of SOURCE_DATE_EPOCH when that holds a whole number
// of seconds, otherwise the local calendar date. Never fails.
std::string today();

// Returns `text` with each "\n" written as the platform's line end (CR LF on Windows, LF elsewhere).
std::string native_line_ends(std::string_view text);

// Replaces the file at `path` with exactly `bytes`: writes `path` + ".tmp" in the same folder,
// flushes it to disk and renames it over the target, so the target is either the old file or the
// new one, never a mixture. A symbolic link has the file it points to replaced; an existing
// file keeps its permission bits. Returns `path`. Throws std::runtime_error with a readable
// reason ("<path>: No such file or directory") and removes the temporary file on failure.
std::string write_atomic(const std::string& path, std::string_view bytes);

// The per-user data directory of `product`: $APPDATA when set and not empty, else the home
// directory, then "Olvane", then `product`; created with its parents if missing. Returns its
// path. Throws std::runtime_error ("<dir>: <reason>") when it cannot be created.
std::string store(std::string_view product);

}  // namespace store
