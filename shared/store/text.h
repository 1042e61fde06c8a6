// UTF-8 helpers shared by the plan, the PDF writer and the widget kit: walking code points,
// counting them, and Unicode white space (the White_Space property, not only ASCII).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The code point that replaces a byte which does not start a valid UTF-8 sequence.
inline constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at s[pos] and advances pos past it. An invalid, overlong, surrogate or
// truncated sequence yields REPLACEMENT and advances by one byte, so every byte is consumed once.
char32_t next_code_point(std::string_view s, std::size_t& pos);

// Returns the number of code points in `s`, counting each invalid byte as one.
std::size_t code_points(std::string_view s);

// True for the code points with the Unicode White_Space property (tab to CR, space, U+0085,
// no-break space, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_white_space(char32_t c);

// Returns `s` without Unicode white space at either end.
std::string_view trim_white_space(std::string_view s);

// Returns the non-empty runs of `s` between Unicode white space, in order.
std::vector<std::string_view> split_white_space(std::string_view s);

// Appends the UTF-8 encoding of `c` to `out` (REPLACEMENT for surrogates and values past U+10FFFF).
void append_utf8(std::string& out, char32_t c);

}  // namespace store
