#include "form.h"

#include "detail/look.h"
#include "detail/marks.h"
#include "exercise_editor.h"
#include "plan/fields.h"
#include "region_editor.h"
#include "report/report.h"
#include "steps_editor.h"
#include "store/store.h"
#include "systems_editor.h"
#include "theme/theme.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <span>
#include <utility>

using detail::qs;
using detail::utf8;

namespace {

constexpr int KIND_WRAP = 290;
// How many lines of the policy's rules are in view.
constexpr int RULES_LINES = 4;
// What a date entry holds while it has no date: its earliest, shown as words.
const QDate NO_DATE(2000, 1, 1);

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

// What an empty entry suggests, by details key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> EXAMPLES{{
    {plan::KEY_BACK_CHANNEL, "Personal mobiles, a Signal group, the bridge 0800 496 0000"},
    {plan::KEY_INSURER_POLICY, "CY-2041-7734"},
    {plan::KEY_INSURER_CLAIMS, "0800 496 0123"},
    {plan::KEY_APPROVED_BY, "Jana Novak, managing director"},
}};

std::string_view looked_up(std::span<const std::pair<std::string_view, std::string_view>> table, std::string_view key) {
  for (const auto& [k, text] : table)
    if (k == key) return text;
  return {};
}

// The label of the details field `key`, as the fields table words it.
QString label_of(std::string_view key) {
  return qs(plan::field(key)->label);
}

// The most code points the field `key` holds.
int limit_of(std::string_view key) {
  return static_cast<int>(plan::field(key)->max_chars);
}

// The kind checked at first and when a details file names none.
QString first_kind() {
  return qs(plan::KINDS.front().key);
}

QDate today() {
  return QDate::fromString(qs(store::today()), QLatin1String(detail::DATE_FORMAT));
}

QDate default_review() {
  return today().addYears(1);
}

// A date entry in the form's style, showing `date`.
QDateEdit* date_entry(QWidget* parent, std::string_view key, const QDate& date) {
  auto* e = new QDateEdit(date, parent);
  e->setObjectName(qs(key));
  e->setDisplayFormat(QLatin1String(detail::DATE_FORMAT));
  e->setCalendarPopup(true);
  e->setFont(ui::own_words_font(theme::MONO));  // digits and dashes only
  e->setStyleSheet(detail::input_style(detail::Input::DATE));
  return e;
}

// Gives the editing part inside `date`, which takes the keyboard, the date's own name.
void name_inner(QDateEdit* date) {
  if (auto* inner = date->findChild<QLineEdit*>()) inner->setAccessibleName(date->accessibleName());
}

}  // namespace

Form::Form(QWidget* column, ui::App& app, std::function<void()> build) : _app(app), _build(std::move(build)) {
  ui::Scroller scroller(column);
  scroller.pack(1);
  QWidget* form = scroller.inner;
  form->setObjectName(QStringLiteral("form"));
  detail::set_ground(form);
  QVBoxLayout* layout = detail::column_of(form);
  // Room between the fields and the scroll bar.
  layout->setContentsMargins(0, 0, 10, 12);

  layout->addWidget(ui::heading(form, QStringLiteral("Your organisation")), 0, Qt::AlignLeft);
  _org = make_entry(form, QStringLiteral("Name"), std::string(plan::KEY_ORG));

  layout->addSpacing(12);
  QLabel* kinds_caption = ui::own_label(form, label_of(plan::KEY_KIND), theme::INK_2, theme::FONT_SUB);
  kinds_caption->setObjectName(QStringLiteral("kind_caption"));
  layout->addWidget(kinds_caption, 0, Qt::AlignLeft);
  layout->addSpacing(2);
  layout->addWidget(make_kinds(form));

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, QStringLiteral("Where you are")), 0, Qt::AlignLeft);
  _regions = std::make_unique<RegionEditor>(form, app);
  layout->addWidget(_regions->box());

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, qs(plan::WHO_TO_CALL)), 0, Qt::AlignLeft);
  layout->addWidget(make_contacts(form));

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, qs(plan::SYSTEMS_HEADING)), 0, Qt::AlignLeft);
  _systems = std::make_unique<SystemsEditor>(form, app);
  layout->addWidget(_systems->box());

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, QStringLiteral("Your own steps")), 0, Qt::AlignLeft);
  _steps = std::make_unique<StepsEditor>(form, app);
  layout->addWidget(_steps->box());

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, qs(plan::DECISIONS_HEADING)), 0, Qt::AlignLeft);
  layout->addWidget(make_decisions(form));

  layout->addSpacing(16);
  layout->addWidget(ui::heading(form, QStringLiteral("Exercises held")), 0, Qt::AlignLeft);
  _exercises = std::make_unique<ExerciseEditor>(form, app);
  layout->addWidget(_exercises->box());

  layout->addSpacing(16);
  make_text(form, plan::KEY_APPROVED_BY);
  layout->addSpacing(12);
  layout->addWidget(make_review(form));

  auto* wheel = new ui::WheelToForm(form, scroller.canvas->viewport());
  std::vector<QWidget*> choices{_steps->phase_choice(), _review, _confirmed, _paper};
  for (QComboBox* c : _regions->choices()) choices.push_back(c);
  for (QWidget* w : _exercises->choices()) choices.push_back(w);
  for (QWidget* w : choices) {
    w->setFocusPolicy(Qt::StrongFocus);  // not by the wheel
    w->installEventFilter(wheel);
  }

  layout->addStretch(1);

  // Under the scrolling part, so that building is always in reach, however long the form.
  auto [row, row_layout] = detail::area<QHBoxLayout>(column, "build_row");
  row_layout->setContentsMargins(0, 10, 0, 4);
  QPushButton* build_btn = ui::button(
      row, QStringLiteral("Build the plan"), [this] { _build(); }, true);
  build_btn->setObjectName(QStringLiteral("build_btn"));
  _build_btn = build_btn;
  row_layout->addWidget(build_btn);
  row_layout->addStretch(1);
  detail::column_of(column)->addWidget(row);
}

Form::~Form() = default;

QLineEdit* Form::make_entry(QWidget* parent, const QString& caption, const std::string& key,
                            const QString& accessible) {
  QLineEdit* e = detail::limited_field(parent, _app, caption, qs(key), limit_of(key), accessible);
  // Enter in any entry builds the plan, as the form's default action.
  QObject::connect(e, &QLineEdit::returnPressed, e, [this] { _build(); });
  return e;
}

QLineEdit* Form::make_text(QWidget* parent, std::string_view key) {
  QLineEdit* e = make_entry(parent, label_of(key), std::string(key));
  e->setPlaceholderText(qs(looked_up(EXAMPLES, key)));
  _texts.emplace_back(key, e);
  return e;
}

QWidget* Form::make_kinds(QWidget* form) {
  auto [box, layout] = detail::area<QVBoxLayout>(form, "kinds");
  _kinds = new QButtonGroup(box);
  for (const plan::Kind& k : plan::KINDS) {
    const QString key = qs(k.key);
    const QString text = qs(k.label);
    auto* radio = new detail::FlatRadio(box);
    radio->setObjectName(QStringLiteral("kind_") + key);
    radio->setProperty("kind", key);
    radio->setFont(ui::own_words_font(theme::FONT_SUB));
    radio->setText(wrap_words(text, QFontMetrics(radio->font()), KIND_WRAP));
    radio->setAccessibleName(text);
    radio->setToolTip(text);
    radio->setChecked(key == first_kind());
    _kinds->addButton(radio);
    layout->addWidget(radio);
  }
  return box;
}

QWidget* Form::make_contacts(QWidget* form) {
  auto [box, layout] = detail::area<QVBoxLayout>(form, "contacts");
  // First how the people reach each other at all, when the usual ways are down or watched.
  make_text(box, plan::KEY_BACK_CHANNEL)
      ->setToolTip(QStringLiteral("How your people reach each other when e-mail, chat or the network are down or "
                                  "may be watched"));
  for (const plan::ContactRow& row : plan::CONTACTS) {
    const std::string key(row.key);
    const std::string deputy = plan::deputy_key(key);
    const QString label = label_of(key);
    // Each contact and its deputy side by side, each captioned as the kit captions a field.
    const detail::PairRow line = detail::pair_row(box, "contact_row", "contact_cell", "deputy_cell");
    _contacts.push_back(make_entry(line.left, label, key));
    _deputies.push_back(make_entry(line.right, label_of(deputy), deputy, label + QStringLiteral(", deputy")));
    _deputies.back()->setToolTip(QStringLiteral("Who to call when the %1 does not answer").arg(label.toLower()));
    for (QLineEdit* e : {_contacts.back(), _deputies.back()}) e->setMinimumWidth(0);
    layout->addWidget(line.row);
    if (row.key == "insurer") layout->addWidget(make_insurer(box));
  }
  return box;
}

QWidget* Form::make_insurer(QWidget* box) {
  // The policy under its insurer, its number and claims line in the contact's and deputy's columns.
  auto [insurer, layout] = detail::area<QVBoxLayout>(box, "insurer_box");
  const detail::PairRow line = detail::pair_row(insurer, "insurer_row", "policy_cell", "claims_cell");
  for (QLineEdit* e : {make_text(line.left, plan::KEY_INSURER_POLICY), make_text(line.right, plan::KEY_INSURER_CLAIMS)})
    e->setMinimumWidth(0);
  layout->addWidget(line.row);
  // Empty means the usual rules, which the plan then prints: the placeholder shows them.
  _insurer_rules = detail::limited_box(
      insurer, _app, label_of(plan::KEY_INSURER_RULES), qs(plan::KEY_INSURER_RULES), limit_of(plan::KEY_INSURER_RULES),
      RULES_LINES, qs(plan::INSURER_RULES), [this] { _build(); }, QStringLiteral("The cyber policy's rules"));
  return insurer;
}

QWidget* Form::make_decisions(QWidget* form) {
  auto [box, layout] = detail::area<QVBoxLayout>(form, "decisions");
  for (const plan::Decision& d : plan::DECISIONS) {
    auto [cell, cell_layout] = detail::area<QVBoxLayout>(box, "decision");
    const QString question = qs(d.question);
    QLineEdit* answer = make_entry(cell, question, std::string(d.key));
    // The question is the caption, read in full however narrow the form.
    if (auto* caption = cell->findChild<QLabel*>(QStringLiteral("caption"))) {
      caption->setWordWrap(true);
      caption->setObjectName(qs(d.key) + QStringLiteral("_question"));
    }
    answer->setMinimumWidth(0);
    answer->setPlaceholderText(qs(plan::NOT_DECIDED));
    _texts.emplace_back(d.key, answer);
    layout->addWidget(cell);
  }
  return box;
}

QWidget* Form::make_review(QWidget* form) {
  auto* box = new QWidget(form);
  box->setObjectName(QStringLiteral("review_box"));
  detail::set_ground(box);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  const auto caption = [&](const QString& text, const char* name, QWidget* buddy, int row) {
    QLabel* l = ui::own_label(box, text, theme::INK_2, theme::FONT_SUB);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    grid->addWidget(l, row, 0);
    grid->addWidget(buddy, row, 1);
  };

  _review = date_entry(box, plan::KEY_REVIEW_BY, default_review());
  caption(QStringLiteral("Review the plan by"), "review_caption", _review, 0);
  name_inner(_review);

  // A date that may be unknown: the box says whether there is one, and the date is kept off
  // while there is none.
  const QString confirmed = label_of(plan::KEY_CONTACTS_CONFIRMED);
  _confirmed_set = new detail::FlatCheck(confirmed, box);
  _confirmed_set->setObjectName(qs(plan::KEY_CONTACTS_CONFIRMED) + QStringLiteral("_set"));
  _confirmed_set->setFont(ui::own_words_font(theme::FONT_SUB));
  _confirmed_set->setAccessibleName(confirmed + QStringLiteral(": a date is set"));
  _confirmed_set->setToolTip(QStringLiteral("Tick when the contacts were last checked, and set the date"));
  _confirmed = date_entry(box, plan::KEY_CONTACTS_CONFIRMED, today());
  _confirmed->setAccessibleName(confirmed);
  // Without a date it shows that there is none, not a date that might be read as one.
  _confirmed->setMinimumDate(NO_DATE);
  _confirmed->setSpecialValueText(QStringLiteral("not set"));
  name_inner(_confirmed);
  set_confirmed({});
  QObject::connect(_confirmed_set, &QCheckBox::toggled, _confirmed, [this](bool on) {
    _confirmed->setEnabled(on);
    _confirmed->setDate(on ? today() : NO_DATE);
  });
  grid->addWidget(_confirmed_set, 1, 0);
  grid->addWidget(_confirmed, 1, 1);

  _paper = new detail::Choice(box);
  _paper->setObjectName(qs(plan::KEY_PAPER));
  _paper->setFont(ui::own_words_font(theme::FONT_SUB));
  _paper->setStyleSheet(detail::input_style(detail::Input::CHOICE));
  _paper->addItem(QStringLiteral("A4"), qs(plan::PAPER_A4));
  _paper->addItem(QStringLiteral("US Letter"), qs(plan::PAPER_LETTER));
  set_paper(qs(report::default_paper()));
  caption(label_of(plan::KEY_PAPER), "paper_caption", _paper, 2);
  grid->setColumnStretch(2, 1);
  return box;
}

void Form::set_confirmed(const QString& date) {
  const QDate d = QDate::fromString(date, QLatin1String(detail::DATE_FORMAT));
  _confirmed_set->setChecked(d.isValid());
  _confirmed->setEnabled(d.isValid());
  _confirmed->setDate(d.isValid() ? d : NO_DATE);
}

void Form::set_paper(const QString& key) {
  const int at = _paper->findData(key);
  _paper->setCurrentIndex(at >= 0 ? at : 0);
}

std::vector<QWidget*> Form::tab_order() const {
  std::vector<QWidget*> order{_org, _kinds->checkedButton()};
  for (QWidget* w : _regions->tab_order()) order.push_back(w);
  const auto text = [&](std::string_view key) {
    for (const auto& [k, e] : _texts)
      if (k == key) order.push_back(e);
  };
  text(plan::KEY_BACK_CHANNEL);
  for (std::size_t i = 0; i < _contacts.size(); ++i) {
    order.insert(order.end(), {_contacts[i], _deputies[i]});
    if (plan::CONTACTS[i].key != "insurer") continue;
    text(plan::KEY_INSURER_POLICY);
    text(plan::KEY_INSURER_CLAIMS);
    order.push_back(_insurer_rules);
  }
  for (QWidget* w : _systems->tab_order()) order.push_back(w);
  for (QWidget* w : _steps->tab_order()) order.push_back(w);
  for (const plan::Decision& d : plan::DECISIONS) text(d.key);
  for (QWidget* w : _exercises->tab_order()) order.push_back(w);
  text(plan::KEY_APPROVED_BY);
  order.insert(order.end(), {_review, _confirmed_set, _confirmed, _paper, _build_btn});
  return order;
}

void Form::focus_first() {
  _org->setFocus();
}

plan::Details Form::details() const {
  plan::Details d;
  const QAbstractButton* checked = _kinds->checkedButton();
  d.fields = {{std::string(plan::KEY_ORG), utf8(_org->text())},
              {std::string(plan::KEY_KIND), utf8(checked ? checked->property("kind").toString() : first_kind())}};
  for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i) {
    const std::string key(plan::CONTACTS[i].key);
    d.fields.emplace(key, utf8(_contacts[i]->text()));
    d.fields.emplace(plan::deputy_key(key), utf8(_deputies[i]->text()));
  }
  for (const auto& [key, e] : _texts) d.fields.emplace(key, utf8(e->text()));
  d.fields.emplace(plan::KEY_INSURER_RULES, utf8(_insurer_rules->toPlainText()));
  d.fields.emplace(plan::KEY_REVIEW_BY, utf8(_review->date().toString(QLatin1String(detail::DATE_FORMAT))));
  d.fields.emplace(
      plan::KEY_CONTACTS_CONFIRMED,
      utf8(_confirmed_set->isChecked() ? _confirmed->date().toString(QLatin1String(detail::DATE_FORMAT)) : QString()));
  d.fields.emplace(plan::KEY_PAPER, utf8(_paper->currentData().toString()));
  d.systems = _systems->systems();
  d.own_steps = _steps->steps();
  d.regions = _regions->regions();
  d.sectors = _regions->sectors();
  d.exercises = _exercises->exercises();
  return d;
}

plan::Details Form::in_form_order(plan::Details d) {
  d.own_steps = StepsEditor::in_list_order(std::move(d.own_steps));
  d.exercises = ExerciseEditor::in_date_order(std::move(d.exercises));
  // The sectors as their check boxes give them back: each once, in the table's order.
  std::vector<std::string> sectors;
  for (const plan::Sector& s : plan::SECTORS)
    if (std::find(d.sectors.begin(), d.sectors.end(), s.key) != d.sectors.end()) sectors.emplace_back(s.key);
  d.sectors = std::move(sectors);
  return d;
}

void Form::fill(const plan::Details& d) {
  const auto value = [&](std::string_view key) {
    const auto it = d.fields.find(std::string(key));
    return it == d.fields.end() ? QString() : qs(it->second);
  };
  _org->setText(value(plan::KEY_ORG));
  const QString k = value(plan::KEY_KIND);
  for (QAbstractButton* radio : _kinds->buttons())
    if (radio->property("kind").toString() == (k.isEmpty() ? first_kind() : k)) radio->setChecked(true);
  for (std::size_t i = 0; i < plan::CONTACTS.size(); ++i) {
    const std::string key(plan::CONTACTS[i].key);
    _contacts[i]->setText(value(key));
    _deputies[i]->setText(value(plan::deputy_key(key)));
  }
  for (const auto& [key, e] : _texts) e->setText(value(key));
  _insurer_rules->setPlainText(value(plan::KEY_INSURER_RULES));
  const QDate date = QDate::fromString(value(plan::KEY_REVIEW_BY), QLatin1String(detail::DATE_FORMAT));
  _review->setDate(date.isValid() ? date : default_review());
  set_confirmed(value(plan::KEY_CONTACTS_CONFIRMED));
  const QString paper_key = value(plan::KEY_PAPER);
  set_paper(paper_key.isEmpty() ? qs(report::default_paper()) : paper_key);
  _systems->set_systems(d.systems);
  _steps->set_steps(d.own_steps);
  _regions->set(d.regions, d.sectors);
  _exercises->set_exercises(d.exercises);
  // Each entry shows where its value starts (whom to call), not where it ends.
  _org->setCursorPosition(0);
  for (std::size_t i = 0; i < _contacts.size(); ++i) {
    _contacts[i]->setCursorPosition(0);
    _deputies[i]->setCursorPosition(0);
  }
  for (const auto& [key, e] : _texts) e->setCursorPosition(0);
}
