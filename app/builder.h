// The builder window: a form for the organisation, the incident type and whom to call, and the
// four actions that build the plan, copy it, and save it as text or as a PDF report.
#pragma once

#include "pdfw/pdf.h"
#include "plan/plan.h"
#include "ui/ui.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The program's one window. Needs an existing QApplication; lives until the window is closed.
class Builder {
 public:
  // Builds the window in its start-up state: no plan, output buttons disabled, an empty box.
  Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  ui::App app;
  std::optional<plan::Plan> plan;  // the plan of the most recent build; none before the first
  QLineEdit* org;
  QString kind = QStringLiteral("ransomware");  // the KINDS key of the selected radio button
  std::vector<QLineEdit*> contacts;             // one entry per plan::CONTACTS row, in its order
  QPlainTextEdit* out;
  QPushButton* pdf_btn;
  QPushButton* txt_btn;
  QPushButton* copy_btn;

  // Asks where to save (proposed name, kind "PDF" or "Text"); empty means cancelled.
  // Replaceable so that tests can answer the dialog.
  std::function<QString(const QString& default_name, const QString& kind)> ask_path = &ui::save_dialog;

  // Hands a saved file to the desktop without waiting; false when nothing could open it.
  // Replaceable so that tests can record what would have been opened.
  std::function<bool(const QString& path)> open_file = &Builder::_open_with_desktop;

  // Builds a plan from the form, shows it in the box and enables the output buttons.
  void build();
  // Puts the plan's text on the clipboard, replacing whatever was there.
  void copy();
  // Saves the plan's text where the user chooses; reports success or the reason it failed.
  void export_text();
  // Saves the plan as a PDF report where the user chooses, then opens it; reports the outcome.
  void export_pdf();
  // Returns the current plan laid out as an unsaved PDF report. Throws std::logic_error without a plan.
  pdfw::Pdf report() const;

  // Returns the form as plan details: "org", "kind" and every CONTACTS key, exactly as typed.
  plan::PlanDetails details() const;

  // Returns the entry of the CONTACTS row with `key`; nullptr for a key that is not a row.
  QLineEdit* contact_field(std::string_view key) const;

  // The most characters the name entry and each contact entry hold.
  static constexpr int NAME_LIMIT = 300;
  static constexpr int CONTACT_LIMIT = 500;

 private:
  static bool _open_with_desktop(const QString& path);
  QWidget* make_form(QWidget* parent);
  QWidget* make_kinds(QWidget* form);
  QWidget* make_output(QWidget* parent);
  QLineEdit* make_field(QWidget* form, const QString& caption, const QString& name, int limit);
  // Keeps `e` to `limit` characters; what a paste or a typed key would add beyond it is cut and
  // the status line says so.
  void limit_length(QLineEdit* e, const QString& caption, int limit);
  // Runs `write` and shows "Saved <path>" or "Could not save: <reason>"; returns whether it saved.
  bool _saved(const QString& path, const std::function<void()>& write);

  QButtonGroup* _kinds;
};
