// The first-hour card: page 1 to pin up beside the phone (the first things to do, whom to call,
// whom to tell by when), page 2 an incident log sheet to fill in by hand.
//
// Page 1 must fit on its page whatever the user typed. It is laid out into a list of marks at
// the largest type that fits, trying smaller body type and then fewer lines per entry; only the
// list that fits is drawn. Every text is wrapped by its measured width, so nothing crosses the
// margins, and long words are broken.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"
#include "store/text.h"

namespace report {

namespace {

constexpr double MARGIN = 48;
constexpr double INSET = 8;  // text inside the bars and the columns below them
constexpr std::string_view ELLIPSIS = "\u2026";
constexpr std::string_view MISSING = "Not filled in: add it before you need it.";
constexpr pdfw::PdfColour MISSING_INK{0.75, 0.2, 0.2};

// Type sizes of page 1 and how many lines one entry may take (0: as many as it needs).
struct Style {
  double action;
  double body;
  double title;
  std::size_t cap;
};

// Largest first. Actions never go below 14 points; the body shrinks first, then entries are cut.
constexpr std::array<Style, 10> STYLES{{
    {16, 11, 20, 0},
    {15, 10.5, 18, 0},
    {14, 10, 18, 0},
    {14, 9.5, 16, 0},
    {14, 9, 16, 0},
    {14, 8.5, 16, 0},
    {14, 8, 16, 0},
    {14, 8, 16, 3},
    {14, 8, 16, 2},
    {14, 8, 16, 1},
}};

// One thing to draw on page 1, kept until the page is known to fit.
struct Mark {
  bool bar;  // a navy bar of `width` (its top at y) rather than a line of text (baseline y)
  double x;
  double y;
  double width;
  std::string text;
  std::string_view font;
  double size;
  pdfw::PdfColour colour;
};

// Returns the byte length of the longest start of `word` that fits `width`, at least one code
// point.
std::size_t fitting_prefix(std::string_view word, std::string_view font, double size, double width) {
  std::size_t pos = 0;
  double used = 0;
  while (pos < word.size()) {
    std::size_t next = pos;
    store::next_code_point(word, next);
    const double w = pdfw::width_of(word.substr(pos, next - pos), font, size);
    if (pos > 0 && used + w > width) break;
    used += w;
    pos = next;
  }
  return pos;
}

// Returns `line` shortened until it and an ellipsis fit `width`, with the ellipsis.
std::string with_ellipsis(std::string line, std::string_view font, double size, double width) {
  while (!line.empty() && pdfw::width_of(line + std::string(ELLIPSIS), font, size) > width) {
    std::size_t cut = line.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // start of the last code point
    line.resize(cut);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + std::string(ELLIPSIS);
}

// Returns `text` word-wrapped to `width`, words wider than a line broken; with `cap` lines at
// most (0: no limit), the last one ending in an ellipsis when text was left out.
std::vector<std::string> wrap(std::string_view text, std::string_view font, double size, double width,
                              std::size_t cap) {
  std::vector<std::string> lines;
  const double space = pdfw::width_of(" ", font, size);
  std::string line;
  double used = 0;
  for (std::string_view word : store::split_white_space(text)) {
    double w = pdfw::width_of(word, font, size);
    if (!line.empty() && used + space + w <= width) {
      line += ' ';
      line += word;
      used += space + w;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    while (w > width && !(cap > 0 && lines.size() > cap)) {
      const std::size_t n = fitting_prefix(word, font, size, width);
      w -= pdfw::width_of(word.substr(0, n), font, size);
      lines.emplace_back(word.substr(0, n));
      word.remove_prefix(n);
    }
    line.assign(word);
    used = w;
    if (cap > 0 && lines.size() > cap) break;  // the rest is cut anyway
  }
  if (!line.empty()) lines.push_back(std::move(line));
  if (cap > 0 && lines.size() > cap) {
    lines.resize(cap);
    lines.back() = with_ellipsis(std::move(lines.back()), font, size, width);
  }
  return lines;
}

// Moves the last word of the next-to-last line down when the last line would hold a single
// word, so that an action does not end in a stray word.
void mend_widow(std::vector<std::string>& lines, std::string_view font, double size, double width) {
  if (lines.size() < 2 || lines.back().find(' ') != std::string::npos) return;
  std::string& before = lines[lines.size() - 2];
  const auto cut = before.rfind(' ');
  if (cut == std::string::npos || before.find(' ') == cut) return;  // keep at least two words above
  std::string moved = before.substr(cut + 1) + ' ' + lines.back();
  if (pdfw::width_of(moved, font, size) > width) return;
  before.resize(cut);
  lines.back() = std::move(moved);
}

// Page 1 being laid out: the marks so far and `top`, the y below everything placed.
class Front {
 public:
  Front(const pdfw::Pdf& pdf, Style style) : _w(pdf.w()), _style(style) {}

  std::vector<Mark> marks;
  double top = 108;

  // A block of wrapped lines starting at `from`; returns the y below its last line.
  double block(double x, double from, double width, std::string_view text, std::string_view font, double size,
               pdfw::PdfColour colour, std::size_t cap) {
    return place(x, from, wrap(text, font, size, width, cap), font, size, colour);
  }
  double place(double x, double from, const std::vector<std::string>& lines, std::string_view font, double size,
               pdfw::PdfColour colour) {
    if (lines.empty()) return from;
    const double lead = leading(size);
    double baseline = from + 0.8 * size;
    for (const std::string& line : lines) {
      marks.push_back({false, x, baseline, 0, line, font, size, colour});
      baseline += lead;
    }
    return baseline - lead + 0.25 * size;
  }
  // A navy bar across the page with a white caption and, optionally, two column captions.
  void bar(std::string_view caption, double x2 = 0, std::string_view caption2 = {}, double x3 = 0,
           std::string_view caption3 = {}) {
    top += 10;
    marks.push_back({true, MARGIN, top, _w - 2 * MARGIN, {}, {}, 0, pdfw::NAVY});
    marks.push_back({false, MARGIN + INSET, top + 13.5, 0, std::string(caption), "F2", 9.5, pdfw::WHITE});
    if (!caption2.empty()) marks.push_back({false, x2, top + 13.5, 0, std::string(caption2), "F2", 7.5, pdfw::PALE});
    if (!caption3.empty()) marks.push_back({false, x3, top + 13.5, 0, std::string(caption3), "F2", 7.5, pdfw::PALE});
    top += 20 + 6;
  }

  static double leading(double size) { return 1.2 * size; }

  double w() const { return _w; }
  const Style& style() const { return _style; }

 private:
  double _w;
  Style _style;
};

// Columns below the bars: a label, a main text and a side text (deputy, contact).
struct Columns {
  double x1, w1, x2, w2, x3, w3;
};

Columns columns_for(double page_w, bool side) {
  const double inner = page_w - 2 * (MARGIN + INSET);
  const double x1 = MARGIN + INSET;
  const double w1 = 0.25 * inner;
  const double gap = 16;  // wide enough that readers and text extraction keep the columns apart
  const double x2 = x1 + w1 + gap;
  if (!side) return {x1, w1, x2, page_w - MARGIN - INSET - x2, 0, 0};
  const double w3 = 0.28 * inner;
  const double x3 = page_w - MARGIN - INSET - w3;
  return {x1, w1, x2, x3 - gap - x2, x3, w3};
}

// Lays page 1 out in `style`. With `strict`, rows that would pass `limit` are left out and a
// line says how many; without, it may run past `limit` and the caller tries a smaller style.
// The contacts box comes before the notices on the page.
Front front_page(const plan::Plan& plan, const pdfw::Pdf& pdf, Style style, double limit, bool strict) {
  Front f(pdf, style);
  const double w = pdf.w();
  const double text_w = w - 2 * MARGIN;
  const std::size_t cap = style.cap;
  const double body = style.body;
  const double small = body - 1;

  f.top = f.block(MARGIN, f.top, text_w, plan.org, "F2", style.title, pdfw::BLACK, 2) + 4;
  f.top = f.block(MARGIN, f.top, text_w, plan.kind_label, "F1", 14, pdfw::NAVY, 2) + 4;

  f.bar("DO THESE FIRST, IN ORDER");
  const double a = style.action;
  const double number_x = MARGIN + INSET;
  const double action_x = number_x + 1.5 * a;
  int n = 0;
  for (std::string_view action : plan::first_hour(plan.kind)) {
    const double action_w = w - MARGIN - INSET - action_x;
    auto lines = wrap(action, "F1", a, action_w, 0);
    mend_widow(lines, "F1", a, action_w);
    f.marks.push_back({false, number_x, f.top + 0.8 * a, 0, std::to_string(++n) + ".", "F2", a, pdfw::AMBER});
    f.top = f.place(action_x, f.top, lines, "F1", a, pdfw::BLACK) + 0.3 * a;
  }

  // The notices are laid out first, from y 0, so that in strict mode the contacts leave room
  // for them; they are moved into place below the contacts afterwards.
  const auto more = [&](Front& to, std::size_t left, std::string_view what) {
    to.top = to.block(MARGIN + INSET, to.top, text_w - 2 * INSET,
                      "+ " + std::to_string(left) + " more " + std::string(what) + " in the full plan.", "F1", body,
                      pdfw::GREY, 1);
  };
  const double more_h = Front::leading(body) + 4;
  Front tail(pdf, style);
  tail.top = 0;
  if (!plan.notify.empty()) {
    const Columns nc = columns_for(w, true);
    tail.bar("REPORT AND NOTIFY", nc.x2, "BY WHEN", nc.x3, "THROUGH");
    for (std::size_t i = 0; i < plan.notify.size(); ++i) {
      const plan::PlanNotice& notice = plan.notify[i];
      Front row(pdf, style);
      const double from = tail.top;
      double bottom = row.block(nc.x1, from, nc.w1, notice.who, "F2", small, pdfw::BLACK, cap);
      bottom = std::max(bottom, row.block(nc.x2, from, nc.w2, notice.when, "F1", small, pdfw::BLACK, cap));
      bottom = std::max(bottom, notice.contact.empty()
                                    ? row.block(nc.x3, from, nc.w3, MISSING, "F1", small, MISSING_INK, cap)
                                    : row.block(nc.x3, from, nc.w3, notice.contact, "F2", small, pdfw::BLACK, cap));
      // Strict: the notices take at most half of what is left below the actions.
      if (strict && bottom > (limit - f.top) / 2 - more_h) {
        more(tail, plan.notify.size() - i, "parties to notify");
        break;
      }
      tail.marks.insert(tail.marks.end(), row.marks.begin(), row.marks.end());
      tail.top = bottom + 0.45 * body;
    }
  }
  const double contacts_limit = limit - tail.top;

  bool deputies = false;
  for (const plan::PlanContact& c : plan.contacts) deputies = deputies || !c.deputy.empty();
  const Columns cc = columns_for(w, deputies);
  f.bar("WHO TO CALL", cc.x2, {}, cc.x3, deputies ? "IF NO ANSWER" : "");
  if (plan.contacts.empty())
    f.top = f.block(cc.x1, f.top, text_w - 2 * INSET, "No contacts in the plan yet: add them before you need them.",
                    "F1", body, MISSING_INK, 0) + 0.45 * body;
  for (std::size_t i = 0; i < plan.contacts.size(); ++i) {
    const plan::PlanContact& c = plan.contacts[i];
    Front row(pdf, style);
    double bottom = row.block(cc.x1, f.top, cc.w1, c.label, "F1", small, pdfw::GREY, cap);
    bottom = std::max(bottom, row.block(cc.x2, f.top, cc.w2, c.value, "F2", body, pdfw::BLACK, cap));
    if (deputies) bottom = std::max(bottom, row.block(cc.x3, f.top, cc.w3, c.deputy, "F1", body, pdfw::BLACK, cap));
    if (strict && bottom > contacts_limit - more_h) {
      more(f, plan.contacts.size() - i, "contacts");
      break;
    }
    f.marks.insert(f.marks.end(), row.marks.begin(), row.marks.end());
    f.top = bottom + 0.45 * body;
  }

  for (Mark& m : tail.marks) m.y += f.top;
  f.marks.insert(f.marks.end(), tail.marks.begin(), tail.marks.end());
  f.top += tail.top;
  return f;
}

// Page 2: the log sheet, 25 ruled rows filling the page down to the footer.
void log_sheet(pdfw::Pdf& pdf, const plan::Plan& plan) {
  constexpr int ROWS = 25;
  const double w = pdf.w();
  const double h = pdf.h();
  const double right = w - MARGIN;
  double y = pdf.header("Incident Log", plan.kind_label, plan.org, plan.written);

  for (const std::string& line : wrap(plan.org + " \u2014 " + plan.kind_label, "F2", 12, right - MARGIN, 1))
    pdf.text(MARGIN, y, line, "F2", 12, pdfw::BLACK);
  y += 24;
  constexpr std::string_view DECLARED = "Incident declared at:";
  pdf.text(MARGIN, y, DECLARED, "F2", 11, pdfw::BLACK);
  const double blank = MARGIN + pdfw::width_of(DECLARED, "F2", 11) + 8;
  pdf.line(blank, y + 2, right, y + 2, pdfw::GREY, 0.6);
  y += 22;

  const double time_w = 72;
  const double who_w = 110;
  const double x_what = MARGIN + time_w;
  const double x_who = right - who_w;
  const double head_h = 20;
  const double top = y;
  const double bottom = h - 60;
  const double row_h = (bottom - top - head_h) / ROWS;

  pdf.rect(MARGIN, top, right - MARGIN, head_h, pdfw::WASH);
  pdf.text(MARGIN + 6, top + 13.5, "Time", "F2", 9, pdfw::BLACK);
  pdf.text(x_what + 6, top + 13.5, "What happened / what we did", "F2", 9, pdfw::BLACK);
  pdf.text(x_who + 6, top + 13.5, "Who", "F2", 9, pdfw::BLACK);
  for (int i = 0; i <= ROWS; ++i) {
    const double ry = top + head_h + row_h * i;
    pdf.line(MARGIN, ry, right, ry, pdfw::GREY, i == 0 || i == ROWS ? 0.9 : 0.5);
  }
  pdf.line(MARGIN, top, right, top, pdfw::GREY, 0.9);
  for (const double x : {MARGIN, x_what, x_who, right}) pdf.line(x, top, x, bottom, pdfw::GREY, 0.6);
}

}  // namespace

pdfw::Pdf card(const plan::Plan& plan, pdfw::PageSize paper) {
  pdfw::Pdf pdf(paper);
  // The footer's baseline is 40 points above the foot; its type reaches up about 6.
  const double limit = pdf.h() - 56;
  Front front(pdf, STYLES.front());
  for (std::size_t i = 0; i < STYLES.size(); ++i) {
    const bool last = i + 1 == STYLES.size();
    front = front_page(plan, pdf, STYLES[i], limit, last);
    if (front.top <= limit) break;
  }

  pdf.header("First-Hour Card", plan.kind_label, plan.org, plan.written);
  for (const Mark& m : front.marks) {
    if (m.bar)
      pdf.rect(m.x, m.y, m.width, 20, m.colour);
    else
      pdf.text(m.x, m.y, m.text, m.font, m.size, m.colour);
  }
  pdf.footer();

  pdf.add_page();
  log_sheet(pdf, plan);
  pdf.footer();
  return pdf;
}

}  // namespace report
