#include "builder.h"

#include "report/report.h"
#include "store/store.h"
#include "theme/theme.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string utf8(const QString& s) { return s.toStdString(); }

constexpr int FORM_WIDTH = 340;
constexpr int KIND_WRAP = 290;
constexpr int ENTRY_CHARS = 30;

// Breaks `text` into lines no wider than `width` pixels between words: a radio button draws the
// line breaks it is given but cannot wrap on its own.
QString wrap_words(const QString& text, const QFontMetrics& metrics, int width) {
  QString out;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString trial = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(trial) > width) {
      out += line + QLatin1Char('\n');
      line = word;
    } else {
      line = trial;
    }
  }
  return out + line;
}

QString radio_style() {
  return QStringLiteral(
             "QRadioButton { background: %1; color: %2; border: none; outline: none; text-align: left; }"
             "QRadioButton:hover { background: %1; color: %3; }"
             "QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid %4; border-radius: 7px;"
             " background: %5; }"
             "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
             " fx:0.5, fy:0.5, stop:0 %3, stop:0.45 %3, stop:0.5 %5, stop:1 %5); }")
      .arg(qs(theme::GROUND), qs(theme::INK_2), qs(theme::INK), qs(theme::LINE), qs(theme::CARD_2));
}

void set_ground(QWidget* w) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ui::qcolor(theme::GROUND));
  w->setPalette(p);
}

// A plain area on GROUND with a margin-free layout of type L.
template <class L>
std::pair<QWidget*, L*> area(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1String(name));
  set_ground(w);
  auto* layout = new L(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return {w, layout};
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
  body->addWidget(make_form(app.body));
  body->addWidget(make_output(app.body), 1);

  // Down the form, then into the actions and the box.
  std::vector<QWidget*> order{org, _kinds->checkedButton()};
  order.insert(order.end(), contacts.begin(), contacts.end());
  order.insert(order.end(), {app.root->findChild<QPushButton*>(QStringLiteral("build_btn")), pdf_btn, txt_btn,
                             copy_btn, out});
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  org->setFocus();  // the name is what a person types first
  app.say(QStringLiteral("Fill in the left, press Build the plan."));
}

QLineEdit* Builder::make_field(QWidget* form, const QString& caption, const QString& name, int limit) {
  QLineEdit* e = ui::field(form, caption, {}, ENTRY_CHARS);
  e->setObjectName(name);
  e->setAccessibleName(caption);
  limit_length(e, caption, limit);
  // Enter in any field builds the plan, as the form's default action.
  QObject::connect(e, &QLineEdit::returnPressed, e, [this] { build(); });
  return e;
}

void Builder::limit_length(QLineEdit* e, const QString& caption, int limit) {
  // Qt cuts whatever goes past maxLength without a word, whether pasted, dropped, typed or set.
  // One character of headroom makes every such cut visible here, where it can be reported.
  e->setMaxLength(limit + 1);
  QObject::connect(e, &QLineEdit::textChanged, e, [this, e, caption, limit](const QString& text) {
    if (text.size() <= limit) return;
    // The surplus ends where the insertion ended, just before the cursor.
    const qsizetype before = text.size();
    if (e->cursorPosition() > 0) e->backspace();
    if (e->text().size() > limit || e->text().size() == before) e->setText(e->text().left(limit));
    app.say(QStringLiteral("%1 holds at most %2 characters: the rest was cut.").arg(caption).arg(limit),
            theme::WARN);
  });
}

QWidget* Builder::make_form(QWidget* parent) {
  auto [column, column_layout] = area<QVBoxLayout>(parent, "form_column");
  column->setFixedWidth(FORM_WIDTH);

  QWidget* form = ui::Scroller(column).pack(1).inner;
  form->setObjectName(QStringLiteral("form"));
  set_ground(form);
  auto* layout = qobject_cast<QVBoxLayout*>(form->layout());
  if (layout == nullptr) layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  layout->addWidget(ui::heading(form, QStringLiteral("Your organisation")), 0, Qt::AlignLeft);
  org = make_field(form, QStringLiteral("Name"), QStringLiteral("org"), NAME_LIMIT);

  layout->addSpacing(12);
  QLabel* kinds_caption = ui::label(form, QStringLiteral("Incident type"), theme::INK_2, theme::FONT_SUB);
  kinds_caption->setObjectName(QStringLiteral("kind_caption"));
  layout->addWidget(kinds_caption, 0, Qt::AlignLeft);
  layout->addSpacing(2);
  layout->addWidget(make_kinds(form));

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, QStringLiteral("Who to call")), 0, Qt::AlignLeft);
  for (const plan::ContactRow& row : plan::CONTACTS)
    contacts.push_back(make_field(form, qs(row.label), qs(row.key), CONTACT_LIMIT));

  layout->addSpacing(16);
  auto [row, row_layout] = area<QHBoxLayout>(form, "build_row");
  QPushButton* build_btn = ui::button(row, QStringLiteral("Build the plan"), [this] { build(); }, true);
  build_btn->setObjectName(QStringLiteral("build_btn"));
  row_layout->addWidget(build_btn);
  row_layout->addStretch(1);
  layout->addWidget(row);
  layout->addStretch(1);
  return column;
}

QWidget* Builder::make_kinds(QWidget* form) {
  auto [box, layout] = area<QVBoxLayout>(form, "kinds");
  // One style sheet on the container styles all seven buttons, parsed once.
  box->setStyleSheet(radio_style());
  _kinds = new QButtonGroup(box);
  for (const plan::Kind& k : plan::KINDS) {
    const QString key = qs(k.key);
    const QString text = qs(k.label);
    auto* radio = new QRadioButton(box);
    radio->setObjectName(QStringLiteral("kind_") + key);
    radio->setProperty("kind", key);
    radio->setFont(ui::qfont(theme::FONT_SUB));
    radio->setText(wrap_words(text, QFontMetrics(radio->font()), KIND_WRAP));
    radio->setAccessibleName(text);
    radio->setToolTip(text);
    radio->setChecked(key == kind);
    _kinds->addButton(radio);
    layout->addWidget(radio);
    QObject::connect(radio, &QRadioButton::toggled, radio, [this, key](bool on) {
      if (on) kind = key;
    });
  }
  return box;
}

QWidget* Builder::make_output(QWidget* parent) {
  auto [side, layout] = area<QVBoxLayout>(parent, "output_side");
  layout->setContentsMargins(16, 0, 0, 0);

  auto [actions, row] = area<QHBoxLayout>(side, "actions");
  pdf_btn = ui::button(actions, QStringLiteral("Save as PDF"), [this] { export_pdf(); }, true);
  txt_btn = ui::button(actions, QStringLiteral("Save as text"), [this] { export_text(); });
  copy_btn = ui::button(actions, QStringLiteral("Copy"), [this] { copy(); });
  pdf_btn->setObjectName(QStringLiteral("pdf_btn"));
  txt_btn->setObjectName(QStringLiteral("txt_btn"));
  copy_btn->setObjectName(QStringLiteral("copy_btn"));
  row->addWidget(pdf_btn);
  row->addSpacing(8);
  row->addWidget(txt_btn);
  row->addSpacing(8);
  row->addWidget(copy_btn);
  row->addStretch(1);
  for (QPushButton* b : {pdf_btn, txt_btn, copy_btn}) b->setEnabled(false);
  layout->addWidget(actions);
  layout->addSpacing(8);

  ui::MonoBox box = ui::mono_box(side, 34, ui::Wrap::WORD);
  box.frame->setObjectName(QStringLiteral("plan_frame"));
  out = box.text;
  out->setObjectName(QStringLiteral("out"));
  out->setAccessibleName(QStringLiteral("Plan"));
  layout->addWidget(box.frame, 1);
  return side;
}

plan::PlanDetails Builder::details() const {
  plan::PlanDetails d{{"org", utf8(org->text())}, {"kind", utf8(kind)}};
  for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i)
    d.emplace(std::string(plan::CONTACTS[i].key), utf8(contacts[i]->text()));
  return d;
}

QLineEdit* Builder::contact_field(std::string_view key) const {
  for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i)
    if (plan::CONTACTS[i].key == key) return contacts[i];
  return nullptr;
}

void Builder::build() {
  plan = plan::build(details());

  out->setReadOnly(false);
  out->clear();
  out->insertPlainText(qs(plan::as_text(*plan)));
  out->moveCursor(QTextCursor::Start);
  out->setReadOnly(true);

  for (QPushButton* b : {pdf_btn, txt_btn, copy_btn}) b->setEnabled(true);

  std::size_t steps = 0;
  for (const plan::PlanSection& s : plan->sections) steps += s.steps.size();
  app.say(QStringLiteral("Built: %1 steps across %2 phases. Print it and put it somewhere that does not need the "
                         "network to reach.")
              .arg(steps)
              .arg(plan->sections.size()),
          theme::GOOD);
}

void Builder::copy() {
  if (!plan) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(qs(plan::as_text(*plan)));
  app.say(QStringLiteral("Copied to the clipboard."), theme::GOOD);
}

bool Builder::_saved(const QString& path, const std::function<void()>& write) {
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
  if (!plan) return;
  const QString path = ask_path(QStringLiteral("incident-response-plan.txt"), QStringLiteral("Text"));
  if (path.isEmpty()) return;
  _saved(path, [&] { store::write_atomic(utf8(path), store::native_line_ends(plan::as_text(*plan))); });
}

void Builder::export_pdf() {
  if (!plan) return;
  const QString name = QStringLiteral("incident-response-plan-%1.pdf").arg(qs(store::today()));
  const QString path = ask_path(name, QStringLiteral("PDF"));
  if (path.isEmpty()) return;
  if (_saved(path, [&] { report().save(utf8(path)); }) && !open_file(path))
    app.say(QStringLiteral("Saved ") + path + QStringLiteral(" (no application is set up to open PDF files)"),
            theme::GOOD);
}

pdfw::Pdf Builder::report() const {
  if (!plan) throw std::logic_error("There is no plan yet: build one first.");
  return report::layout(*plan);
}

bool Builder::_open_with_desktop(const QString& path) {
  // openUrl starts the viewer detached and returns at once; it never runs a shell.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
