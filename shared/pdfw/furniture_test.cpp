// Header band, footer and statistics strip.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdfw/pdf.h"
#include "support/test_support.h"

namespace pdfw {
namespace {

TEST(Header, LinesOnA4) {
  Pdf pdf;
  EXPECT_EQ(pdf.header("Incident Response Plan", "Malware on an endpoint", "Acme", "2024-05-01"), 124);
  const std::vector<std::string_view> expected = {
      "0.043 0.129 0.243 rg 0.00 757.89 595.28 84.00 re f",
      "0.980 0.750 0.180 rg 0.00 754.89 595.28 3.00 re f",
      "BT /F2 17 Tf 1.000 1.000 1.000 rg 48.00 801.89 Td (Olvane Incident Response Plan) Tj ET",
      "BT /F1 9.5 Tf 0.650 0.750 0.850 rg 48.00 781.89 Td (Malware on an endpoint) Tj ET",
      "BT /F2 11 Tf 0.980 0.750 0.180 rg 523.52 801.89 Td (Acme) Tj ET",
      "BT /F3 8 Tf 0.650 0.750 0.850 rg 499.28 781.89 Td (2024-05-01) Tj ET",
  };
  EXPECT_EQ(pdf.ops().lines(), expected);
}

TEST(Header, OptionalRightLines) {
  struct Case {
    std::optional<std::string_view> top, bottom;
    std::size_t lines;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, 4},
                                         {"", "", 4},
                                         {"Acme", std::nullopt, 5},
                                         {"", "2024-05-01", 5},
                                         {"Acme", "2024-05-01", 6}}) {
    Pdf pdf(PageSize{300, 400});
    EXPECT_EQ(pdf.header("P", "", c.top, c.bottom), 124);
    EXPECT_EQ(pdf.ops().size(), c.lines);
    // The empty subtitle is drawn all the same.
    EXPECT_EQ(pdf.ops().lines()[3], "BT /F1 9.5 Tf 0.650 0.750 0.850 rg 48.00 340.00 Td () Tj ET");
  }
}

class Footer : public ::testing::Test {
 protected:
  testsupport::ScopedEnv day_{"SOURCE_DATE_EPOCH", "1714521600"};  // 2024-05-01 00:00 UTC
};

TEST_F(Footer, DefaultNoteAndDate) {
  const std::vector<std::string_view> expected = {
      "BT /F1 7.5 Tf 0.420 0.450 0.500 rg 48.00 40.00 Td (Olvane  \\267  olvane.example) Tj ET",
      "BT /F3 7.5 Tf 0.420 0.450 0.500 rg 457.28 40.00 Td (Generated 2024-05-01) Tj ET",
  };
  for (const std::optional<std::string_view> note : {std::optional<std::string_view>{}, std::optional<std::string_view>{""}}) {
    Pdf pdf;
    pdf.footer(note);
    EXPECT_EQ(pdf.ops().lines(), expected);
  }
  Pdf pdf;
  pdf.footer("Internal use only");
  EXPECT_EQ(pdf.ops().lines()[0], "BT /F1 7.5 Tf 0.420 0.450 0.500 rg 48.00 40.00 Td (Internal use only) Tj ET");
}

TEST_F(Footer, OnlyOnTheCurrentPage) {
  Pdf pdf;
  pdf.add_page().add_page();
  pdf.footer();
  EXPECT_EQ(pdf.pages()[0].size(), 0u);
  EXPECT_EQ(pdf.pages()[1].size(), 0u);
  EXPECT_EQ(pdf.pages()[2].size(), 2u);
}

TEST(StatStrip, BandAndAdvances) {
  Pdf empty;
  EXPECT_EQ(empty.stat_strip(200, {}), 262);
  EXPECT_EQ(empty.ops().lines(), std::vector<std::string_view>{"0.960 0.970 0.980 rg 48.00 611.89 499.28 46.00 re f"});

  Pdf pdf;
  const std::vector<StatItem> items = {
      {plain(12), "fifteen chars!!", RED},         // 15 characters: advance 100
      {plain(2.5), "twenty characters!!!", GREEN},  // 20 characters: advance 120
      {"A", "short", GREY},
  };
  EXPECT_EQ(pdf.stat_strip(200, items), 262);
  const auto lines = pdf.ops().lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "BT /F2 16 Tf 0.850 0.240 0.240 rg 62.00 639.89 Td (12) Tj ET");
  EXPECT_EQ(lines[2], "BT /F1 8 Tf 0.420 0.450 0.500 rg 62.00 623.89 Td (fifteen chars!!) Tj ET");
  EXPECT_EQ(lines[3], "BT /F2 16 Tf 0.200 0.600 0.350 rg 162.00 639.89 Td (2.5) Tj ET");
  EXPECT_EQ(lines[5], "BT /F2 16 Tf 0.420 0.450 0.500 rg 282.00 639.89 Td (A) Tj ET");
}

TEST(SeverityColour, KnownWordsOnly) {
  EXPECT_EQ(severity_colour("critical"), RED);
  EXPECT_EQ(severity_colour("good"), GREEN);
  EXPECT_EQ(severity_colour("Critical"), std::nullopt);
  EXPECT_EQ(severity_colour("warning"), std::nullopt);
}

}  // namespace
}  // namespace pdfw
