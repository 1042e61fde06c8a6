// Page layout of the plan report.
#include "report/report.h"

#include <cstdio>
#include <string>

namespace report {

namespace {

constexpr std::string_view PRODUCT = "Incident Response Plan";
// Steps and decisions are drawn in a softer ink than the default.
constexpr pdfw::PdfColour STEP_INK{0.2, 0.23, 0.27};

// Phase names are ASCII; this ignores the process locale, unlike std::toupper.
std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

pdfw::Pdf layout(const plan::Plan& plan, pdfw::PageSize paper) {
  pdfw::Pdf pdf(paper);
  const double w = pdf.w();
  const double h = pdf.h();
  const std::string continued = plan.kind_label + " (continued)";
  double y = pdf.header(PRODUCT, plan.kind_label, plan.org, plan.written);
  auto continue_on_new_page = [&] {
    pdf.add_page();
    y = pdf.header(PRODUCT, continued, plan.org, plan.written);
  };

  if (!plan.contacts.empty()) {
    const auto n = static_cast<double>(plan.contacts.size());
    pdf.rect(48, y - 16, w - 96, 26 + 15 * n, pdfw::WASH);
    pdf.text(62, y, "WHO TO CALL", "F2", 8, pdfw::GREY);
    y += 16;
    for (const plan::PlanContact& contact : plan.contacts) {
      pdf.text(62, y, contact.label, "F1", 8.5, pdfw::GREY);
      pdf.text(210, y, contact.value, "F2", 9, pdfw::BLACK);
      y += 15;
    }
    y += 18;
  }

  char number[24];
  for (const plan::PlanSection& section : plan.sections) {
    if (y > h - 130) continue_on_new_page();
    pdf.rect(48, y - 11, w - 96, 18, pdfw::NAVY);
    pdf.text(56, y, upper_ascii(section.phase), "F2", 9, pdfw::WHITE);
    y += 22;
    int i = 0;
    for (const std::string& step : section.steps) {
      if (y > h - 80) continue_on_new_page();
      std::snprintf(number, sizeof number, "%d.", ++i);
      pdf.text(54, y, number, "F2", 8.5, pdfw::AMBER);
      y = pdf.paragraph(72, y, w - 130, step, "F1", 8.5, STEP_INK);
      y += 5;
    }
    y += 12;
  }

  if (y > h - 190) continue_on_new_page();
  pdf.line(48, y, w - 48, y);
  y += 18;
  pdf.text(48, y, "DECIDE THESE BEFORE YOU NEED THEM", "F2", 8, pdfw::GREY);
  y += 18;
  for (const std::string& decision : plan.decisions) {
    pdf.text(54, y, "\u00B7", "F2", 9, pdfw::AMBER);
    y = pdf.paragraph(66, y, w - 120, decision, "F1", 8.5, STEP_INK);
    y += 4;
  }
  y += 10;
  pdf.paragraph(48, y, w - 96, plan.note, "F1", 8, pdfw::GREY);

  pdf.footer();
  return pdf;
}

}  // namespace report
