#include "builder.h"

#include "brand/brand.h"
#include "detail/look.h"
#include "form.h"
#include "plan/details.h"
#include "plan/fields.h"
#include "plan/wording.h"
#include "report/report.h"
#include "store/store.h"
#include "theme/theme.h"

#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using detail::qs;
using detail::utf8;

namespace {

// The form's column: this wide in the narrowest window, taking this share of every pixel the
// window is wider, up to the most a form of one-line fields makes good use of.
constexpr int FORM_MIN_WIDTH = 340;
constexpr int FORM_SHARE_PERCENT = 55;
constexpr int FORM_MAX_WIDTH = 640;
// What a screen reader says for the label naming the details file open now.
const QString FILE_LABEL_NAME = QStringLiteral("Details file: %1");
// A file name made from the organisation's name keeps at most this many characters of it.
constexpr qsizetype MAX_STEM_CHARS = 60;

// Returns `org` as the start of a file name: its letters and digits in lower case, each run of
// anything else one hyphen, none at either end, apostrophes dropped ("O'Brien & Co." ->
// "obrien-co"), cut to MAX_STEM_CHARS at a hyphen when there is one; empty when nothing is left.
QString file_stem(const QString& org) {
  QString out;
  bool gap = false;
  for (const char32_t c : org.toUcs4()) {
    if (c == U'\'' || c == U'\u2019') continue;
    const bool keep = QChar::isLetterOrNumber(c) || (QChar::category(c) <= QChar::Mark_Enclosing && !out.isEmpty());
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !out.isEmpty()) out += QLatin1Char('-');
    gap = false;
    out += QString::fromUcs4(&c, 1).toLower();
  }
  if (out.size() > MAX_STEM_CHARS) {
    out.truncate(MAX_STEM_CHARS);
    const qsizetype hyphen = out.lastIndexOf(QLatin1Char('-'));
    if (hyphen > 0) out.truncate(hyphen);
  }
  return out;
}

}  // namespace

Builder::Builder()
    : app(QStringLiteral("Calmstead"),
          QStringLiteral("A short, specific incident response plan you can actually follow under pressure."), 1080,
          800) {
  app.badge(QStringLiteral("Offline"), theme::GOOD);

  auto* body = new QHBoxLayout(app.body);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(make_form_column(app.body));
  body->addWidget(make_output(app.body), 1);

  // Down the form, then into the actions and the box.
  std::vector<QWidget*> order{_open_btn, _save_btn};
  for (QWidget* w : _form->tab_order()) order.push_back(w);
  order.insert(order.end(),
               {_pdf_btn, _card_btn, _exercise_btn, _record_btn, _messages_btn, _txt_btn, _copy_btn, _out});
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  auto* open_key = new QShortcut(QKeySequence::Open, app.root);
  open_key->setObjectName(QStringLiteral("open_shortcut"));
  QObject::connect(open_key, &QShortcut::activated, app.root, [this] { open(); });
  auto* save_key = new QShortcut(QKeySequence::Save, app.root);
  save_key->setObjectName(QStringLiteral("save_shortcut"));
  QObject::connect(save_key, &QShortcut::activated, app.root, [this] { save(); });
  app.root->installEventFilter(new ui::CloseFilter(app.root, [this] {
    if (remember().isEmpty()) _closed = true;
  }));

  _form->focus_first();  // the name is what a person types first
  restore();
  app.show();
}

Builder::~Builder() {
  finish();
}

void Builder::finish() {
  if (!_closed) _closed = remember().isEmpty();
}

// ---- The window's parts ---------------------------------------------------------------------

QWidget* Builder::make_form_column(QWidget* parent) {
  auto [column, column_layout] = detail::area<QVBoxLayout>(parent, "form_column");
  column->setFixedWidth(FORM_MIN_WIDTH);
  app.root->installEventFilter(new ui::ResizeFilter(column, [this, column](const QSize& size) {
    const int extra = std::max(0, size.width() - app.root->minimumWidth());
    column->setFixedWidth(std::min(FORM_MAX_WIDTH, FORM_MIN_WIDTH + extra * FORM_SHARE_PERCENT / 100));
  }));
  column_layout->addWidget(make_files(column));
  column_layout->addSpacing(10);
  _form = std::make_unique<Form>(column, app, [this] { build(); });
  return column;
}

QWidget* Builder::make_files(QWidget* parent) {
  auto [row, layout] = detail::area<QHBoxLayout>(parent, "file_row");
  _open_btn = detail::named(ui::button(row, QStringLiteral("Open\u2026"), [this] { open(); }), "open_btn",
                            QStringLiteral("Open details (Ctrl+O)"));
  _save_btn = detail::named(ui::button(row, QStringLiteral("Save\u2026"), [this] { save(); }), "save_btn",
                            QStringLiteral("Save details (Ctrl+S)"));
  _file_label = ui::label(row, QStringLiteral("Details not saved to a file"), theme::INK_3, theme::FONT_SUB);
  _file_label->setObjectName(QStringLiteral("file_label"));
  _file_label->setAccessibleName(FILE_LABEL_NAME.arg(QStringLiteral("not saved to a file")));
  _file_label->setMinimumWidth(0);
  _file_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(_open_btn);
  layout->addSpacing(8);
  layout->addWidget(_save_btn);
  layout->addSpacing(10);
  layout->addWidget(_file_label, 1);
  return row;
}

namespace {

const QString CARD_CAPTION = QStringLiteral("Save first-hour card");

}  // namespace

QWidget* Builder::make_output(QWidget* parent) {
  auto [side, layout] = detail::area<QVBoxLayout>(parent, "output_side");
  layout->setContentsMargins(16, 0, 0, 0);

  auto [actions, row] = detail::area<QHBoxLayout>(side, "actions");
  _pdf_btn = ui::button(
      actions, QStringLiteral("Save as PDF"), [this] { export_pdf(); }, true);
  _card_btn = ui::button(actions, CARD_CAPTION, [this] { export_card(); });
  _card_btn->setAccessibleName(CARD_CAPTION);
  _card_btn->setToolTip(
      QStringLiteral("A page to pin up by the phone: the first things to do, whom to call, and "
                     "an incident log to fill in by hand"));
  actions->installEventFilter(new ui::CaptionToFit(actions, _card_btn, CARD_CAPTION, QStringLiteral("Save card")));
  // What is prepared before an incident (the exercise pack, the record for the insurer, the
  // messages), on a row of its own below: beside the others they would not fit at the window's
  // narrowest.
  auto [more, more_row] = detail::area<QHBoxLayout>(side, "more_actions");
  _exercise_btn = ui::button(more, QStringLiteral("Save exercise"), [this] { export_exercise(); });
  _exercise_btn->setAccessibleName(QStringLiteral("Save exercise"));
  _exercise_btn->setToolTip(QStringLiteral("A tabletop exercise pack for the plan's incident type, to rehearse it"));
  _record_btn = ui::button(more, QStringLiteral("Save record"), [this] { export_record(); });
  _record_btn->setAccessibleName(QStringLiteral("Save record"));
  _messages_btn = ui::button(more, QStringLiteral("Save messages"), [this] { export_messages(); });
  _messages_btn->setAccessibleName(QStringLiteral("Save messages"));
  _messages_btn->setToolTip(
      QStringLiteral("The messages this incident type needs, written now: to staff, the insurer, the authorities, "
                     "the people affected and the press"));
  _record_btn->setToolTip(
      QStringLiteral("One page for the insurer: approval, contacts, the last exercise and the legal clocks"));
  _txt_btn = ui::button(actions, QStringLiteral("Save as text"), [this] { export_text(); });
  _copy_btn = ui::button(actions, QStringLiteral("Copy"), [this] { copy(); });
  _pdf_btn->setObjectName(QStringLiteral("pdf_btn"));
  _card_btn->setObjectName(QStringLiteral("card_btn"));
  _exercise_btn->setObjectName(QStringLiteral("exercise_btn"));
  _record_btn->setObjectName(QStringLiteral("record_btn"));
  _messages_btn->setObjectName(QStringLiteral("messages_btn"));
  _txt_btn->setObjectName(QStringLiteral("txt_btn"));
  _copy_btn->setObjectName(QStringLiteral("copy_btn"));
  row->addWidget(_pdf_btn);
  row->addSpacing(8);
  row->addWidget(_card_btn);
  row->addSpacing(8);
  row->addWidget(_txt_btn);
  row->addSpacing(8);
  row->addWidget(_copy_btn);
  row->addStretch(1);
  for (QPushButton* b : {_pdf_btn, _card_btn, _exercise_btn, _record_btn, _messages_btn, _txt_btn, _copy_btn})
    b->setEnabled(false);
  more_row->addWidget(_exercise_btn);
  more_row->addSpacing(8);
  more_row->addWidget(_record_btn);
  more_row->addSpacing(8);
  more_row->addWidget(_messages_btn);
  more_row->addStretch(1);
  layout->addWidget(actions);
  layout->addSpacing(8);
  layout->addWidget(more);
  layout->addSpacing(8);

  ui::MonoBox box = ui::mono_box(side, 34, ui::Wrap::HANGING);
  box.frame->setObjectName(QStringLiteral("plan_frame"));
  _out = box.text;
  _out->setObjectName(QStringLiteral("out"));
  _out->setAccessibleName(QStringLiteral("Plan"));
  layout->addWidget(box.frame, 1);
  return side;
}

namespace {

// Why a saved file was not opened, when the desktop says no more.
const QString NO_VIEWER = QStringLiteral("no application is set up to open PDF files");

// Returns " The last exercise, on DATE, was more than a year ago: ..." when `last` is stale, else "".
QString stale_note(const plan::PlanExercise& last) {
  if (!last.stale) return {};
  return QStringLiteral(" The last exercise, on %1, was %2").arg(qs(last.date), qs(plan::EXERCISE_STALE));
}

QString not_opened_line(const QString& path, const QString& reason) {
  return QStringLiteral("Saved %1, but it could not be opened (%2)").arg(path, reason);
}

}  // namespace

// ---- Actions ------------------------------------------------------------------------------------

void Builder::build() {
  const plan::Details d = _form->details();
  _plan = plan::build(d);
  _plan_details = d;
  _plan_paper = d.fields.at(std::string(plan::KEY_PAPER));
  _plan_org = d.fields.at(std::string(plan::KEY_ORG));

  _out->setReadOnly(false);
  _out->clear();
  _out->insertPlainText(qs(plan::as_text(*_plan)));
  _out->moveCursor(QTextCursor::Start);
  _out->setReadOnly(true);

  for (QPushButton* b : {_pdf_btn, _card_btn, _exercise_btn, _record_btn, _messages_btn, _txt_btn, _copy_btn})
    b->setEnabled(true);

  std::size_t steps_count = 0;
  for (const plan::PlanSection& s : _plan->sections) steps_count += s.steps.size();
  QString message = QStringLiteral(
                        "Built: %1 steps across %2 phases. Print it and put it somewhere that does not "
                        "need the network to reach.")
                        .arg(steps_count)
                        .arg(_plan->sections.size());
  const QString stale = stale_note(_plan->exercise);
  message += stale;
  const QString failed = remember();
  if (!failed.isEmpty()) message += QStringLiteral(" (The form could not be kept for next time: %1)").arg(failed);
  app.say(message, stale.isEmpty() ? theme::GOOD : theme::WARN);
}

void Builder::copy() {
  if (!_plan) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(qs(plan::as_text(*_plan)));
  app.say(QStringLiteral("Copied to the clipboard."), theme::GOOD);
}

bool Builder::saved(const QString& path, const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    app.say(QStringLiteral("Could not save: ") + QString::fromUtf8(e.what()), theme::BAD);
    return false;
  }
  app.say(QStringLiteral("Saved ") + path, theme::GOOD);
  return true;
}

void Builder::export_text() {
  if (!_plan) return;
  const FileAnswer answer =
      ask({.open = false,
           .kind = QStringLiteral("Text"),
           .default_name = named(QStringLiteral("incident-response-plan"), QStringLiteral(".txt")),
           .filters = {QStringLiteral("Text file (*.txt)"), QStringLiteral("Markdown (*.md)"),
                       QStringLiteral("All files (*)")},
           .suffix = QStringLiteral("txt")});
  if (answer.path.isEmpty()) return;
  // Markdown when that type was chosen or the name asks for it.
  const bool markdown = answer.filter.startsWith(QLatin1String("Markdown")) ||
                        answer.path.endsWith(QLatin1String(".md"), Qt::CaseInsensitive);
  saved(answer.path,
        [&] { store::write_atomic(utf8(answer.path), markdown ? plan::as_markdown(*_plan) : plan::as_text(*_plan)); });
}

void Builder::export_pdf() {
  save_pdf(QStringLiteral("PDF"), QStringLiteral("incident-response-plan"), &Builder::report);
}

void Builder::export_card() {
  save_pdf(QStringLiteral("Card"), QStringLiteral("first-hour-card"), &Builder::card);
}

void Builder::export_exercise() {
  save_pdf(QStringLiteral("Exercise"), QStringLiteral("tabletop-exercise"), &Builder::exercise);
}

void Builder::export_record() {
  save_pdf(QStringLiteral("Record"), QStringLiteral("insurer-record"), &Builder::record);
}

void Builder::export_messages() {
  save_pdf(QStringLiteral("Messages"), QStringLiteral("prepared-messages"), &Builder::messages);
}

const plan::Plan& Builder::current_plan() const {
  if (!_plan) throw std::logic_error("There is no plan yet: build one first.");
  return *_plan;
}

pdfw::Pdf Builder::report() const {
  return report::layout(current_plan(), report::paper_size(_plan_paper));
}

pdfw::Pdf Builder::card() const {
  return report::card(current_plan(), report::paper_size(_plan_paper));
}

pdfw::Pdf Builder::exercise() const {
  return report::exercise(_plan_details, current_plan(), report::paper_size(_plan_paper));
}

pdfw::Pdf Builder::record() const {
  return report::record(_plan_details, current_plan(), report::paper_size(_plan_paper));
}

pdfw::Pdf Builder::messages() const {
  return report::messages(current_plan(), report::paper_size(_plan_paper));
}

void Builder::save_pdf(const QString& what, const QString& stem, pdfw::Pdf (Builder::*lay_out)() const) {
  if (!_plan) return;
  const QString name = named(stem + QLatin1Char('-') + qs(store::today()), QStringLiteral(".pdf"));
  const ui::SaveOptions options = ui::save_dialog_options(QStringLiteral("PDF"));
  const FileAnswer answer = ask(
      {.open = false, .kind = what, .default_name = name, .filters = options.filters, .suffix = options.suffix.mid(1)});
  if (answer.path.isEmpty()) return;
  std::string missing;
  if (!saved(answer.path, [&] {
        const pdfw::Pdf doc = (this->*lay_out)();
        doc.save(utf8(answer.path));
        missing = doc.missing();
      }))
    return;
  QString message = QStringLiteral("Saved ") + answer.path;
  const bool opening = open_file(answer.path);
  if (!opening) message = not_opened_line(answer.path, NO_VIEWER);
  if (!missing.empty()) {
    QStringList shown;
    const QString chars = qs(missing);
    for (qsizetype i = 0; i < chars.size();) {
      const qsizetype n = chars[i].isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
      const QString one = chars.mid(i, n);
      const QString code = QString::number(one.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
      shown << QStringLiteral("%1 (U+%2)").arg(one, code);
      i += n;
    }
    message += QStringLiteral(". No installed font can print %1: the PDF shows \"?\" instead.")
                   .arg(shown.join(QStringLiteral(", ")));
    app.say(message, theme::WARN);
    return;
  }
  if (!opening) app.say(message, theme::WARN);
}

FileAnswer Builder::ask(FileQuestion question) {
  if (question.folder.isEmpty()) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    question.folder = !_last_folder.isEmpty()        ? _last_folder
                      : QFileInfo(documents).isDir() ? documents
                                                     : QDir::homePath();
  }
  FileAnswer answer = ask_file(question);
  if (!answer.path.isEmpty()) _last_folder = QFileInfo(answer.path).absolutePath();
  return answer;
}

QString Builder::named(const QString& what, const QString& ending) const {
  const QString stem = file_stem(qs(_plan_org));
  return (stem.isEmpty() ? what : stem + QLatin1Char('-') + what) + ending;
}

// ---- Details files and the _remembered form ------------------------------------------------------

namespace {

const QStringList DETAILS_FILTERS{QStringLiteral("Calmstead details (*%1)").arg(qs(plan::DETAILS_EXTENSION)),
                                  QStringLiteral("All files (*)")};

}  // namespace

void Builder::open() {
  const FileAnswer answer =
      ask({.open = true, .kind = QStringLiteral("Details"), .default_name = _file, .filters = DETAILS_FILTERS});
  if (!answer.path.isEmpty()) open_details(answer.path);
}

bool Builder::open_details(const QString& path) {
  plan::Details d;
  try {
    d = plan::load_details(utf8(path));
  } catch (const std::exception& e) {
    app.say(QStringLiteral("Could not open: ") + QString::fromUtf8(e.what()), theme::BAD);
    return false;
  }
  _form->fill(d);
  set_file(path);
  // What the form shows of the file (a value cut to its limit is the form's, not the file's).
  _file_form = _form->details();
  const QString overdue = overdue_note();
  app.say(QStringLiteral("Opened %1.").arg(path) + overdue, overdue.isEmpty() ? theme::GOOD : theme::WARN);
  return true;
}

void Builder::save() {
  // The file open now, where it is; else one named after the organisation.
  const QString org = qs(_form->details().fields.at(std::string(plan::KEY_ORG)));
  const QString stem = file_stem(org);
  const QString proposed = !_file.isEmpty() ? QFileInfo(_file).fileName()
                                            : (stem.isEmpty() ? QStringLiteral("incident-response-details") : stem) +
                                                  qs(plan::DETAILS_EXTENSION);
  const FileAnswer answer = ask({.open = false,
                                 .kind = QStringLiteral("Details"),
                                 .default_name = proposed,
                                 .filters = DETAILS_FILTERS,
                                 .suffix = qs(plan::DETAILS_EXTENSION).mid(1),
                                 .folder = _file.isEmpty() ? QString() : QFileInfo(_file).absolutePath()});
  if (answer.path.isEmpty()) return;
  plan::Details d = _form->details();
  if (saved(answer.path, [&] { plan::save_details(utf8(answer.path), d); })) {
    set_file(answer.path);
    _file_form = std::move(d);
  }
}

void Builder::set_file(const QString& path) {
  _file = path;
  const QString name = QFileInfo(path).fileName();
  _file_label->setText(name);
  ui::fit_font(_file_label, theme::FONT_SUB, name);
  _file_label->setAccessibleName(FILE_LABEL_NAME.arg(name));
  _file_label->setToolTip(path);
  app.root->setWindowTitle(name + QStringLiteral(" \u2014 ") + qs(brand::MAKER) + QLatin1Char(' ') +
                           qs(brand::PRODUCT));
}

QString Builder::remember() {
  if (_remembered.isEmpty()) return QStringLiteral("there is no per-user data folder");
  plan::Details now = _form->details();
  const auto same = [&](const std::optional<plan::Details>& d) {
    return d && plan::details_json(*d) == plan::details_json(now);
  };
  try {
    // A form that a details file holds unchanged is kept by that file: the remembered form, which
    // may be the only copy of other work, stays as it is. (Comparing writes the documents, which
    // fails for a value the details file has no place for.)
    if (same(_kept) || same(_file_form)) return {};
    if (!_file.isEmpty() && !_kept_previous && QFileInfo::exists(_remembered)) {
      // A file's form is about to replace the one the user was working on before: keep that.
      QFile before(_remembered);
      if (!before.open(QIODevice::ReadOnly)) throw std::runtime_error(utf8(_remembered + ": " + before.errorString()));
      const QByteArray bytes = before.readAll();
      store::write_atomic(utf8(_remembered) + std::string(plan::PREVIOUS_SUFFIX),
                          {bytes.constData(), static_cast<std::size_t>(bytes.size())});
      _kept_previous = true;
    }
    plan::save_details(utf8(_remembered), now);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  _kept = std::move(now);
  return {};
}

void Builder::restore() {
  try {
    _remembered = qs(plan::remembered_details_path());
  } catch (const std::exception& e) {
    app.say(QStringLiteral("The form will not be kept for next time: ") + QString::fromUtf8(e.what()), theme::WARN);
    return;
  }
  if (!QFileInfo::exists(_remembered) && !QFileInfo(_remembered).isSymLink()) {
    app.say(QStringLiteral("Fill in the left, press Build the plan."));
    return;
  }
  try {
    plan::Details d = plan::load_details(utf8(_remembered));
    _form->fill(d);
    // The form may show other than what was read (a value cut to its limit, no date): then the
    // file is written again when the window closes. Own steps listed by phase are no change: the
    // plan prints them so whatever their order in the file.
    _kept = Form::in_form_order(std::move(d));
  } catch (const std::exception& e) {
    // Never write over what could not be read: it may be the only copy of someone's details.
    QString moved;
    try {
      moved = QStringLiteral("; it was moved to ") + qs(plan::set_aside(utf8(_remembered)));
    } catch (const std::exception& again) {
      moved = QStringLiteral(" and could not be moved aside (%1), so the form will not be kept")
                  .arg(QString::fromUtf8(again.what()));
      _remembered.clear();
    }
    app.say(QStringLiteral("The remembered form could not be read (%1)%2. The form starts empty.")
                .arg(QString::fromUtf8(e.what()), moved),
            theme::WARN);
    return;
  }
  const QString overdue = overdue_note();
  app.say(QStringLiteral("Restored the form from last time.") + overdue,
          overdue.isEmpty() ? theme::ThemeColour{} : theme::WARN);
}

QString Builder::overdue_note() const {
  const plan::Details d = _form->details();
  const std::string today = store::today();
  const QString due = qs(d.fields.at(std::string(plan::KEY_REVIEW_BY)));
  QString note;
  if (due < qs(today))
    note = QStringLiteral(" The plan was due for review on %1: check it and set a new date.").arg(due);
  return note + stale_note(plan::last_exercise(d.exercises, today));
}

// ---- Platform ---------------------------------------------------------------------------------

bool Builder::open_with_desktop(const QString& path) {
#if defined(__unix__) && !defined(__APPLE__)
  // Qt hands the file to xdg-open detached and reports only whether xdg-open started, so a desktop
  // with no viewer for PDF files would look like success. Started here instead, it is still never
  // waited for, and its exit status and last complaint come back while the window goes on.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) {
    auto* process = new QProcess(app.root);
    process->setObjectName(QStringLiteral("opener"));
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, app.root, [this, process, path](int code, QProcess::ExitStatus how) {
      if (how != QProcess::NormalExit || code != 0) {
        QString reason =
            QString::fromLocal8Bit(process->readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
        reason.remove(QRegularExpression(QStringLiteral("^xdg-open: ")));
        not_opened(path, reason.isEmpty() ? NO_VIEWER : reason);
      }
      process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, app.root, [this, process, path](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart) return;
      not_opened(path, process->errorString());
      process->deleteLater();
    });
    process->start(opener, {path});
    return true;
  }
#endif
  // openUrl starts the viewer detached and returns at once; it never runs a shell.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Builder::not_opened(const QString& path, const QString& reason) {
  const QString saved = QStringLiteral("Saved ") + path;
  QString message = app.status->text();
  // The rest of what the save said (characters no font has) stays.
  if (message.startsWith(saved) && !message.startsWith(saved + QStringLiteral(", but")))
    message.replace(0, saved.size(), not_opened_line(path, reason));
  else
    message = not_opened_line(path, reason);
  app.say(message, theme::WARN);
}
