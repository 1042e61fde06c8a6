#include "plan/plan.h"

#include <algorithm>

#include "store/store.h"
#include "store/text.h"
#include "theme/theme.h"

namespace plan {
namespace {

constexpr std::string_view FALLBACK_KIND = "generic";
constexpr std::string_view FALLBACK_ORG = "Your organisation";
constexpr std::string_view TITLE_PREFIX = "Incident response plan \xE2\x80\x94 ";
// Every value in the contact block starts in the same column, past the longest label
// ("Police / cyber-crime report line:").
constexpr std::size_t LABEL_WIDTH = 33;
constexpr std::string_view MISSING_CONTACT = "Contact not filled in: add it before you need it.";

// Absent and empty are the same thing for every key. Control characters become spaces, so that
// no value can add a line to the plan or reach a terminal as an escape sequence.
std::string value_of(const PlanDetails& details, std::string_view key) {
  const auto it = details.find(key);
  return it == details.end() ? std::string() : store::controls_to_spaces(it->second);
}

std::string_view label_of(std::string_view kind) {
  std::string_view fallback;
  for (const Kind& k : KINDS) {
    if (k.key == kind) return k.label;
    if (k.key == FALLBACK_KIND) fallback = k.label;
  }
  return fallback;
}

const std::vector<NoticeRow>& notices_of(std::string_view kind) {
  const std::vector<NoticeRow>* fallback = nullptr;
  for (const KindNotices& k : NOTIFY) {
    if (k.kind == kind) return k.parties;
    if (k.kind == FALLBACK_KIND) fallback = &k.parties;
  }
  return *fallback;
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return out;
}

void add_line(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

}  // namespace

Plan build(const PlanDetails& details) {
  Plan p;
  p.org = std::string(store::trim_white_space(value_of(details, "org")));
  if (p.org.empty()) p.org = FALLBACK_ORG;
  p.title = std::string(TITLE_PREFIX) + p.org;

  const std::string kind = value_of(details, "kind");
  p.kind = kind.empty() ? std::string(FALLBACK_KIND) : std::string(kind);
  p.kind_label = std::string(label_of(p.kind));
  p.written = store::today();

  p.sections.reserve(CORE.size());
  for (const Phase& phase : CORE) {
    PlanSection& section = p.sections.emplace_back();
    section.phase = std::string(phase.phase);
    for (const KindSteps& extra : SPECIFIC)
      if (extra.kind == p.kind && extra.phase == phase.phase)
        section.steps.insert(section.steps.end(), extra.steps.begin(), extra.steps.end());
    section.steps.insert(section.steps.end(), phase.steps.begin(), phase.steps.end());
  }

  for (const ContactRow& row : CONTACTS) {
    std::string value = value_of(details, row.key);
    if (value.empty()) continue;
    const std::string deputy_key = std::string(row.key) + "_deputy";
    p.contacts.push_back({std::string(row.label), std::move(value), value_of(details, deputy_key)});
  }

  for (const NoticeRow& row : notices_of(p.kind))
    p.notify.push_back({std::string(row.who), std::string(row.when), std::string(value_of(details, row.key))});

  p.decisions.assign(DECISIONS.begin(), DECISIONS.end());
  p.note = std::string(NOTE);
  return p;
}

std::string as_text(const Plan& plan) {
  std::string out;
  out.reserve(4096);
  add_line(out, plan.title);
  add_line(out, std::string(store::code_points(plan.title), '='));
  add_line(out, "");
  add_line(out, "Incident type: " + plan.kind_label);
  add_line(out, "Written: " + plan.written);
  add_line(out, "");

  if (!plan.contacts.empty()) {
    add_line(out, "WHO TO CALL");
    add_line(out, "-----------");
    for (const PlanContact& c : plan.contacts) {
      std::string label = c.label + ":";
      const std::size_t width = store::code_points(label);
      if (width < LABEL_WIDTH) label.append(LABEL_WIDTH - width, ' ');
      add_line(out, "  " + label + " " + c.value);
    }
    add_line(out, "");
  }

  if (!plan.notify.empty()) {
    add_line(out, "REPORT AND NOTIFY");
    add_line(out, "-----------------");
    for (std::size_t i = 0; i < plan.notify.size(); ++i) {
      const PlanNotice& n = plan.notify[i];
      std::string line = "  " + std::to_string(i + 1) + ". " + n.who + " \xE2\x80\x94 " + n.when + ". ";
      line += n.contact.empty() ? std::string(MISSING_CONTACT) : "Contact: " + n.contact;
      add_line(out, line);
    }
    add_line(out, "");
  }

  for (const PlanSection& section : plan.sections) {
    add_line(out, upper_ascii(section.phase));
    add_line(out, std::string(store::code_points(section.phase), '-'));
    for (std::size_t i = 0; i < section.steps.size(); ++i)
      add_line(out, "  " + std::to_string(i + 1) + ". " + section.steps[i]);
    add_line(out, "");
  }

  add_line(out, "DECIDE THESE BEFORE YOU NEED THEM");
  add_line(out, "---------------------------------");
  for (const std::string& question : plan.decisions) add_line(out, "  - " + question);
  add_line(out, "");
  add_line(out, plan.note);
  add_line(out, "");
  out += "Generated by ";
  out += theme::MAKER;
  out += " Calmstead \xE2\x80\x94 ";
  out += theme::DOMAIN;
  return out;
}

}  // namespace plan
