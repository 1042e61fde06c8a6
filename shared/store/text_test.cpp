#include "store/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, CodePointsCountCharactersNotBytes) {
  const struct {
    std::string text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"Example Ltd", 11},
      {"B\xC3\xA4" "ckerei Gro\xC3\x9F", 13},        // Bäckerei Groß
      {"plan \xE2\x80\x94 x", 8},                     // em dash is one
      {"\xF0\x9F\x9B\xA1", 1},                        // a shield emoji, four bytes
      {"\xFF\xFE", 2},                                // invalid bytes count one each
      {"\xE2\x80", 2},                                // truncated sequence
      {"\xC0\xAF", 2},                                // overlong encoding
      {"\xED\xA0\x80", 3},                            // UTF-16 surrogate is not a character
  };
  for (const auto& c : cases) EXPECT_EQ(store::code_points(c.text), c.count) << c.text;
}

TEST(Utf8, EncodeDecodeRoundTrip) {
  for (char32_t c : {U'\0', U'A', U'\u00E9', U'\u2014', U'\U0001F6E1', U'\U0010FFFF'}) {
    std::string s;
    store::append_utf8(s, c);
    std::size_t pos = 0;
    EXPECT_EQ(store::next_code_point(s, pos), c);
    EXPECT_EQ(pos, s.size());
  }
}

TEST(WhiteSpace, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"  Example Ltd  ", "Example Ltd"},
      {"\t\n\r\v\f Example\n", "Example"},
      {"\xC2\xA0" "Acme\xE3\x80\x80", "Acme"},                 // no-break space, ideographic space
      {"\xE2\x80\xA8" "Acme\xE2\x80\xAF\xE2\x81\x9F", "Acme"},  // U+2028, U+202F, U+205F
      {"\xC2\x85" "Acme\xE1\x9A\x80", "Acme"},                 // U+0085, U+1680
      {"A  B", "A  B"},                                       // inner space stays
      {"   ", ""},
      {"\xE2\x80\x8B" "Acme", "\xE2\x80\x8B" "Acme"},          // zero-width space is not White_Space
  };
  for (const auto& c : cases) EXPECT_EQ(store::trim_white_space(c.in), c.out) << c.in;
}

TEST(WhiteSpace, SplitDropsEmptyPieces) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(store::split_white_space(""), V{});
  EXPECT_EQ(store::split_white_space(" \t\n "), V{});
  EXPECT_EQ(store::split_white_space("  one two\n\nthree\xC2\xA0" "four "), (V{"one", "two", "three", "four"}));
}

}  // namespace
