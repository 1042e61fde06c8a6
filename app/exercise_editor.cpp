#include "exercise_editor.h"

#include "detail/look.h"
#include "plan/fields.h"
#include "store/store.h"
#include "theme/theme.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using detail::qs;
using detail::utf8;

namespace {

constexpr int EXERCISE_ROWS = 4;
constexpr int ACTION_ROWS = 4;

// The most characters of the texts an exercise holds: the fields table's, while it has a row.
int text_limit() {
  const plan::Field* f = plan::field(plan::KEY_EXERCISES);
  return static_cast<int>(f != nullptr && f->max_chars > 0 ? f->max_chars : plan::MAX_VALUE_CHARS);
}

QString kind_label(std::string_view key) {
  for (const plan::Kind& k : plan::KINDS)
    if (k.key == key) return qs(k.label);
  return qs(key);  // a kind this program does not know is shown, and kept, as it was given
}

QString exercise_caption(const plan::Exercise& e) {
  QString caption = qs(e.date) + QStringLiteral(": ") + kind_label(e.kind);
  if (!e.participants.empty()) caption += QStringLiteral(", with ") + qs(e.participants);
  if (!e.actions.empty()) {
    const auto open = std::count_if(e.actions.begin(), e.actions.end(), [](const auto& a) { return !a.done; });
    caption += QStringLiteral(" (%1 %2, %3 open)")
                   .arg(e.actions.size())
                   .arg(e.actions.size() == 1 ? QStringLiteral("action") : QStringLiteral("actions"))
                   .arg(open);
  }
  return caption;
}

QString action_caption(const plan::ExerciseAction& a) {
  QStringList about;
  if (!a.owner.empty()) about << qs(a.owner);
  if (!a.due.empty()) about << QStringLiteral("due ") + qs(a.due);
  return about.isEmpty() ? qs(a.text) : qs(a.text) + QStringLiteral(" (") + about.join(QStringLiteral(", ")) + ')';
}

QDate today() {
  return QDate::fromString(qs(store::today()), QLatin1String(detail::DATE_FORMAT));
}

// Delete in `list` calls `remove`.
void delete_removes(QListWidget* list, std::function<void()> remove) {
  list->installEventFilter(new ui::KeyFilter(list, [remove = std::move(remove)](QKeyEvent* key) {
    if (key->key() != Qt::Key_Delete) return false;
    remove();
    return true;
  }));
}

}  // namespace

ExerciseEditor::ExerciseEditor(QWidget* parent, ui::App& app) : _app(app) {
  auto [box, layout] = detail::area<QVBoxLayout>(parent, "exercises");
  _box = box;
  QLabel* hint = ui::own_label(box,
                               QStringLiteral("Each time you rehearse the plan, record it and the actions it agreed; "
                                              "tick an action with Space when it is done."),
                               theme::INK_3, theme::FONT_SUB);
  hint->setWordWrap(true);
  hint->setObjectName(QStringLiteral("exercises_hint"));
  layout->addSpacing(4);
  layout->addWidget(hint);

  // The new exercise: when, what was rehearsed, who took part, each under its caption as the
  // entries are, so that the longest incident type is read in full in a narrow form.
  auto [when, when_layout] = detail::area<QVBoxLayout>(box, "exercise_when");
  _date = new QDateEdit(today(), when);
  _date->setObjectName(QStringLiteral("exercise_date"));
  _date->setAccessibleName(QStringLiteral("Date of the exercise"));
  _date->setDisplayFormat(QLatin1String(detail::DATE_FORMAT));
  _date->setCalendarPopup(true);
  _date->setFont(ui::own_words_font(theme::MONO));  // digits and dashes only
  _date->setStyleSheet(detail::input_style(detail::Input::DATE));
  // The editing part inside the date takes the keyboard; it answers to the same name.
  if (auto* inner = _date->findChild<QLineEdit*>()) inner->setAccessibleName(_date->accessibleName());
  _kind = new detail::Choice(when);
  _kind->setObjectName(QStringLiteral("exercise_kind"));
  _kind->setAccessibleName(QStringLiteral("Incident type rehearsed"));
  _kind->setFont(ui::own_words_font(theme::FONT_SUB));
  _kind->setStyleSheet(detail::input_style(detail::Input::CHOICE));
  for (const plan::Kind& k : plan::KINDS) _kind->addItem(qs(k.label), qs(k.key));
  detail::caption_above(when, QStringLiteral("Held on"), _date, Qt::AlignLeft)
      ->setObjectName(QStringLiteral("exercise_date_caption"));
  detail::caption_above(when, QStringLiteral("Rehearsed"), _kind)
      ->setObjectName(QStringLiteral("exercise_kind_caption"));
  layout->addWidget(when);

  _participants =
      detail::limited_field(box, app, QStringLiteral("Who took part"), QStringLiteral("exercise_participants"),
                            text_limit(), QStringLiteral("Who took part in the exercise"));
  // Enter adds the exercise rather than building the plan.
  QObject::connect(_participants, &QLineEdit::returnPressed, _participants, [this] { add(); });

  auto [tools, tools_layout] = detail::area<QHBoxLayout>(box, "exercise_tools");
  _add = detail::named(ui::button(tools, QStringLiteral("Add exercise"), [this] { add(); }), "exercise_add");
  _remove = detail::named(ui::button(tools, QStringLiteral("Remove"), [this] { remove(); }), "exercise_remove",
                          QStringLiteral("Remove the selected exercise and its actions (Delete)"));
  tools_layout->addWidget(_add);
  tools_layout->addSpacing(6);
  tools_layout->addWidget(_remove);
  tools_layout->addStretch(1);
  layout->addSpacing(6);
  layout->addWidget(tools);

  _list = detail::editor_list(box, "exercise_list", QStringLiteral("Exercises held, newest first"), EXERCISE_ROWS);
  layout->addSpacing(6);
  layout->addWidget(_list);
  QObject::connect(_list, &QListWidget::currentRowChanged, _list, [this] {
    show_actions();
    update_buttons();
  });
  delete_removes(_list, [this] { remove(); });

  // The selected exercise's actions.
  _action_text = detail::limited_field(box, app, QStringLiteral("Action agreed"), QStringLiteral("action_text"),
                                       text_limit(), QStringLiteral("Action agreed at the selected exercise"));
  // In the columns of the contact rows; the due date's caption is short enough for a narrow form.
  const detail::PairRow who = detail::pair_row(box, "action_who", "action_owner_cell", "action_due_cell");
  _action_owner = detail::limited_field(who.left, app, QStringLiteral("Owner"), QStringLiteral("action_owner"),
                                        text_limit(), QStringLiteral("Owner of the action"));
  _action_due = detail::limited_field(who.right, app, QStringLiteral("Due (YYYY-MM-DD)"), QStringLiteral("action_due"),
                                      static_cast<int>(std::string_view("YYYY-MM-DD").size()),
                                      QStringLiteral("Due date of the action"));
  _action_due->setPlaceholderText(QStringLiteral("may be left empty"));
  for (QLineEdit* e : {_action_owner, _action_due}) e->setMinimumWidth(0);
  layout->addSpacing(6);
  layout->addWidget(who.row);
  for (QLineEdit* e : {_action_text, _action_owner, _action_due})
    QObject::connect(e, &QLineEdit::returnPressed, e, [this] { add_action(); });

  auto [action_tools, action_tools_layout] = detail::area<QHBoxLayout>(box, "action_tools");
  _action_add =
      detail::named(ui::button(action_tools, QStringLiteral("Add action"), [this] { add_action(); }), "action_add");
  _action_remove = detail::named(ui::button(action_tools, QStringLiteral("Remove"), [this] { remove_action(); }),
                                 "action_remove", QStringLiteral("Remove the selected action (Delete)"));
  action_tools_layout->addWidget(_action_add);
  action_tools_layout->addSpacing(6);
  action_tools_layout->addWidget(_action_remove);
  action_tools_layout->addStretch(1);
  layout->addSpacing(6);
  layout->addWidget(action_tools);

  _actions = detail::editor_list(box, "actions",
                                 QStringLiteral("Actions of the selected exercise; Space ticks one done"), ACTION_ROWS);
  layout->addSpacing(6);
  layout->addWidget(_actions);
  QObject::connect(_actions, &QListWidget::currentRowChanged, _actions, [this] { update_buttons(); });
  // A tick (Space, or a click on the box) is the action done.
  QObject::connect(_actions, &QListWidget::itemChanged, _actions, [this](QListWidgetItem* item) {
    const int at = selected();
    const int row = _actions->row(item);
    if (at < 0 || row < 0) return;
    plan::ExerciseAction& action = _exercises[static_cast<std::size_t>(at)].actions[static_cast<std::size_t>(row)];
    const bool done = item->checkState() == Qt::Checked;
    if (action.done == done) return;
    action.done = done;
    show_caption();
    _app.say(done ? QStringLiteral("Ticked the action done.") : QStringLiteral("The action is open again."));
  });
  delete_removes(_actions, [this] { remove_action(); });
  update_buttons();
}

std::vector<QWidget*> ExerciseEditor::tab_order() const {
  return {_date,        _kind,         _participants, _add,        _remove,  _list,
          _action_text, _action_owner, _action_due,   _action_add, _actions, _action_remove};
}

std::vector<QWidget*> ExerciseEditor::choices() const {
  return {_date, _kind};
}

std::vector<plan::Exercise> ExerciseEditor::in_date_order(std::vector<plan::Exercise> exercises) {
  std::stable_sort(exercises.begin(), exercises.end(),
                   [](const plan::Exercise& a, const plan::Exercise& b) { return a.date < b.date; });
  return exercises;
}

std::vector<plan::Exercise> ExerciseEditor::exercises() const {
  return _exercises;
}

void ExerciseEditor::set_exercises(const std::vector<plan::Exercise>& exercises) {
  _exercises = in_date_order(exercises);
  for (QLineEdit* e : {_participants, _action_text, _action_owner, _action_due}) e->clear();
  show_exercises(-1);
}

int ExerciseEditor::selected() const {
  const int row = _list->currentRow();
  return row < 0 ? -1 : static_cast<int>(_exercises.size()) - 1 - row;
}

void ExerciseEditor::show_exercises(int select) {
  {
    const QSignalBlocker quiet(_list);
    _list->clear();
    for (auto e = _exercises.rbegin(); e != _exercises.rend(); ++e) {
      auto* item = new QListWidgetItem(exercise_caption(*e), _list);
      item->setToolTip(item->text());
    }
    _list->setCurrentRow(select < 0 ? -1 : static_cast<int>(_exercises.size()) - 1 - select);
  }
  show_actions();
  update_buttons();
}

void ExerciseEditor::show_caption() {
  QListWidgetItem* item = _list->currentItem();
  if (item == nullptr) return;
  item->setText(exercise_caption(_exercises[static_cast<std::size_t>(selected())]));
  item->setToolTip(item->text());
}

void ExerciseEditor::show_actions() {
  const QSignalBlocker quiet(_actions);
  _actions->clear();
  const int at = selected();
  if (at < 0) return;
  for (const plan::ExerciseAction& a : _exercises[static_cast<std::size_t>(at)].actions) {
    auto* item = new QListWidgetItem(action_caption(a), _actions);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(a.done ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(item->text());
  }
}

void ExerciseEditor::add() {
  const QDate date = _date->date();
  plan::Exercise e{.date = utf8(date.toString(QLatin1String(detail::DATE_FORMAT))),
                   .kind = utf8(_kind->currentData().toString()),
                   .participants = utf8(_participants->text().trimmed())};
  // After those of its date and the dates before, so the list stays in date order.
  const auto at = std::upper_bound(_exercises.begin(), _exercises.end(), e.date,
                                   [](const std::string& d, const plan::Exercise& other) { return d < other.date; });
  const int index = static_cast<int>(at - _exercises.begin());
  _exercises.insert(at, std::move(e));
  _participants->clear();
  show_exercises(index);
  _action_text->setFocus();
  _app.say(QStringLiteral("Added the exercise of %1: now add the actions it agreed.")
               .arg(date.toString(QLatin1String(detail::DATE_FORMAT))));
}

void ExerciseEditor::remove() {
  const int at = selected();
  if (at < 0) return;
  const int row = _list->currentRow();
  _exercises.erase(_exercises.begin() + at);
  show_exercises(-1);
  if (_list->count() > 0) _list->setCurrentRow(std::min(row, _list->count() - 1));
  _app.say(QStringLiteral("Removed the exercise and its actions."));
}

void ExerciseEditor::add_action() {
  const int at = selected();
  if (at < 0) {
    _app.say(QStringLiteral("Add or pick an exercise first, then its actions."), theme::WARN);
    return;
  }
  const QString text = _action_text->text().trimmed();
  const QString due = _action_due->text().trimmed();
  if (text.isEmpty()) {
    _app.say(QStringLiteral("Write what the action is first, then add it."), theme::WARN);
    _action_text->setFocus();
    return;
  }
  if (!due.isEmpty() && !plan::is_date(utf8(due))) {
    _app.say(QStringLiteral("Write the due date as YYYY-MM-DD, or leave it empty."), theme::WARN);
    _action_due->setFocus();
    return;
  }
  plan::Exercise& exercise = _exercises[static_cast<std::size_t>(at)];
  exercise.actions.push_back(
      {.text = utf8(text), .owner = utf8(_action_owner->text().trimmed()), .due = utf8(due), .done = false});
  for (QLineEdit* e : {_action_text, _action_owner, _action_due}) e->clear();
  show_caption();
  show_actions();
  _actions->setCurrentRow(_actions->count() - 1);
  _action_text->setFocus();
  update_buttons();
  _app.say(QStringLiteral("Added the action."));
}

void ExerciseEditor::remove_action() {
  const int at = selected();
  const int row = _actions->currentRow();
  if (at < 0 || row < 0) return;
  plan::Exercise& exercise = _exercises[static_cast<std::size_t>(at)];
  exercise.actions.erase(exercise.actions.begin() + row);
  show_caption();
  show_actions();
  if (_actions->count() > 0) _actions->setCurrentRow(std::min(row, _actions->count() - 1));
  update_buttons();
  _app.say(QStringLiteral("Removed the action."));
}

void ExerciseEditor::update_buttons() {
  const bool chosen = selected() >= 0;
  _remove->setEnabled(chosen);
  for (QWidget* w : std::initializer_list<QWidget*>{_action_text, _action_owner, _action_due, _action_add, _actions})
    w->setEnabled(chosen);
  _action_remove->setEnabled(chosen && _actions->currentRow() >= 0);
}
