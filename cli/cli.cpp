#include "cli/cli.h"

#include <algorithm>
#include <exception>

#include "report/report.h"
#include "store/store.h"

namespace cli {

const std::vector<DetailOption> DETAIL_OPTIONS{
    {"org", "TEXT", "Organisation name"},
    {"kind", "KEY", "Incident type key (see --list-kinds); general when left out"},
    {"contact", "TEXT", "Incident lead"},
    {"phone", "TEXT", "Number the incident lead is reachable on"},
    {"email", "TEXT", "IT / security inbox"},
    {"insurer", "TEXT", "Insurer / cyber policy"},
    {"legal", "TEXT", "Legal counsel"},
    {"dpa", "TEXT", "Data protection authority"},
    {"provider", "TEXT", "Upstream provider"},
};

namespace {

bool known_kind(std::string_view kind) {
  return std::any_of(plan::KINDS.begin(), plan::KINDS.end(), [&](const plan::Kind& k) { return k.key == kind; });
}

std::string kind_keys() {
  std::string keys;
  for (const plan::Kind& k : plan::KINDS) {
    if (!keys.empty()) keys += ", ";
    keys += k.key;
  }
  return keys;
}

}  // namespace

plan::PlanDetails details_from(const std::map<std::string, std::string>& given) {
  plan::PlanDetails details;
  for (const auto& entry : given) {
    const std::string& key = entry.first;
    const bool ours =
        std::any_of(DETAIL_OPTIONS.begin(), DETAIL_OPTIONS.end(), [&](const DetailOption& o) { return o.key == key; });
    if (!ours) throw UsageError("Unknown plan detail \"" + key + "\"");
    details.emplace(entry);
  }
  // An empty kind means "not given", as everywhere else in the plan details.
  if (const auto it = details.find("kind"); it != details.end() && !it->second.empty() && !known_kind(it->second))
    throw UsageError("Unknown incident type \"" + it->second + "\". Valid keys: " + kind_keys());
  return details;
}

std::string kinds_listing() {
  std::string out;
  for (const plan::Kind& k : plan::KINDS) {
    out += k.key;
    out += '\t';
    out += k.label;
    out += '\n';
  }
  return out;
}

Output text_output(std::string path) {
  return {std::move(path),
          [](const plan::Plan& p, const std::string& to) {
            store::write_atomic(to, store::native_line_ends(plan::as_text(p)));
          },
          [](const plan::Plan& p) { return plan::as_text(p) + "\n"; }};
}

Output pdf_output(std::string path) {
  return {std::move(path), [](const plan::Plan& p, const std::string& to) { report::layout(p).save(to); },
          [](const plan::Plan& p) { return report::layout(p).build(); }};
}

Output json_output(std::string path) {
  return {std::move(path), [](const plan::Plan& p, const std::string& to) { store::save_json(to, plan_json(p)); },
          [](const plan::Plan& p) { return store::dump_json(plan_json(p)) + "\n"; }};
}

store::Json plan_json(const plan::Plan& plan) {
  const auto texts = [](const std::vector<std::string>& list) {
    store::Json::Array a;
    a.reserve(list.size());
    for (const std::string& s : list) a.emplace_back(s);
    return store::Json(std::move(a));
  };
  store::Json::Array sections;
  for (const plan::PlanSection& s : plan.sections)
    sections.push_back(store::Json::Object{{"phase", s.phase}, {"steps", texts(s.steps)}});
  store::Json::Array contacts;
  for (const plan::PlanContact& c : plan.contacts)
    contacts.push_back(store::Json::Object{{"label", c.label}, {"value", c.value}});
  return store::Json::Object{
      {"title", plan.title},
      {"kind", plan.kind},
      {"kind_label", plan.kind_label},
      {"org", plan.org},
      {"written", plan.written},
      {"sections", std::move(sections)},
      {"contacts", std::move(contacts)},
      {"decisions", texts(plan.decisions)},
      {"note", plan.note},
  };
}

int write_outputs(const plan::Plan& plan, const std::vector<Output>& outputs, std::ostream& out, std::ostream& err) {
  for (const Output& output : outputs) {
    try {
      if (output.path == STDOUT_PATH) {
        out << output.console(plan) << std::flush;
        if (!out) throw std::runtime_error("standard output: write failed");
      } else {
        output.save(plan, output.path);
      }
    } catch (const std::exception& e) {
      err << "Could not save: " << e.what() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace cli
