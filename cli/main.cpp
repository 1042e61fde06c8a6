// calmstead-cli: builds an incident response plan from command-line options and writes it out.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "store/store.h"

namespace {

constexpr int USAGE = 2;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds an incident response plan and prints it, or saves it with --text, --pdf or --json.", "calmstead-cli"};
  app.set_version_flag("--version", std::string(store::VERSION));

  std::map<std::string, std::string> values;
  std::vector<CLI::Option*> detail_options;
  for (const cli::DetailOption& o : cli::DETAIL_OPTIONS)
    detail_options.push_back(app.add_option("--" + std::string(o.key), values[std::string(o.key)], std::string(o.help))
                                 ->type_name(std::string(o.value_name)));
  std::string text_path;
  CLI::Option* text =
      app.add_option("--text", text_path, "Write the plan as UTF-8 text to PATH (\"-\": standard output)")
          ->type_name("PATH");
  std::string pdf_path;
  CLI::Option* pdf =
      app.add_option("--pdf", pdf_path, "Write the plan as an A4 PDF report to PATH")->type_name("PATH");
  std::string json_path;
  CLI::Option* json =
      app.add_option("--json", json_path, "Write the plan as JSON to PATH (\"-\": standard output)")->type_name("PATH");
  bool list_kinds = false;
  app.add_flag("--list-kinds", list_kinds, "Print the incident type keys and labels, one per line");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);  // prints help, the version or the message
    return status == 0 ? 0 : USAGE;
  }

  if (list_kinds) {
    std::cout << cli::kinds_listing() << std::flush;
    return std::cout ? 0 : 1;
  }

  // Only options actually given become details, so "absent" stays absent.
  std::map<std::string, std::string> given;
  for (std::size_t i = 0; i < detail_options.size(); ++i)
    if (detail_options[i]->count() > 0) {
      const std::string key(cli::DETAIL_OPTIONS[i].key);
      given.emplace(key, values[key]);
    }

  plan::PlanDetails details;
  try {
    details = cli::details_from(given);
  } catch (const cli::UsageError& e) {
    std::cerr << "calmstead-cli: " << e.what() << '\n';
    return USAGE;
  }

  // Files are written in this order; without any, the text goes to standard output.
  // An empty PATH is passed on, so that it fails as a save rather than printing.
  std::vector<cli::Output> outputs;
  if (text->count() > 0) outputs.push_back(cli::text_output(text_path));
  if (pdf->count() > 0) outputs.push_back(cli::pdf_output(pdf_path));
  if (json->count() > 0) outputs.push_back(cli::json_output(json_path));
  if (outputs.empty()) outputs.push_back(cli::text_output(std::string(cli::STDOUT_PATH)));
  return cli::write_outputs(plan::build(details), outputs, std::cout, std::cerr);
}
