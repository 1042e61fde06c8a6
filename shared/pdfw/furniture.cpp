// Branded page furniture: the header band, the footer and the statistics strip.
#include <algorithm>
#include <string>

#include "pdfw/pdf.h"
#include "store/store.h"
#include "theme/theme.h"

namespace pdfw {

double Pdf::header(std::string_view product, std::string_view subtitle, std::optional<std::string_view> right_top,
                   std::optional<std::string_view> right_bottom) {
  std::string title(theme::MAKER);
  title.push_back(' ');
  title.append(product);
  rect(0, 0, _w, 84, NAVY);
  rect(0, 84, _w, 3, AMBER);
  text(48, 40, title, "F2", 17, WHITE);
  text(48, 60, subtitle, "F1", 9.5, PALE);
  if (right_top && !right_top->empty()) text(_w - 48, 40, *right_top, "F2", 11, AMBER, "right");
  if (right_bottom && !right_bottom->empty()) text(_w - 48, 60, *right_bottom, "F3", 8, PALE, "right");
  return 124;
}

void Pdf::footer(std::optional<std::string_view> note) {
  const double y = _h - 40;
  if (note && !note->empty()) {
    text(48, y, *note, "F1", 7.5, GREY);
  } else {
    std::string fallback(theme::MAKER);
    fallback.append("  \u00B7  ");
    fallback.append(theme::DOMAIN);
    text(48, y, fallback, "F1", 7.5, GREY);
  }
  text(_w - 48, y, "Generated " + store::today(), "F3", 7.5, GREY, "right");
}

double Pdf::stat_strip(double y, const std::vector<StatItem>& items) {
  rect(48, y - 16, _w - 96, 46, WASH);
  double x = 62;
  for (const StatItem& item : items) {
    text(x, y + 2, item.value, "F2", 16, item.colour);
    text(x, y + 18, item.caption, "F1", 8, GREY);
    x += std::max(100.0, width_of(item.caption, "F1", 8) + 40);
  }
  return y + 62;
}

}  // namespace pdfw
