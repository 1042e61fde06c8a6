#include "steps_editor.h"

#include "detail/look.h"
#include "plan/fields.h"
#include "theme/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using detail::qs;
using detail::utf8;

namespace {

constexpr int STEP_ROWS = 5;
constexpr int PHASE_ROLE = Qt::UserRole;
constexpr int TEXT_ROLE = Qt::UserRole + 1;

int phase_index(std::string_view phase) {
  for (std::size_t i = 0; i < plan::CORE.size(); ++i)
    if (plan::CORE[i].phase == phase) return static_cast<int>(i);
  return static_cast<int>(plan::CORE.size());
}

QString step_caption(const plan::OwnStep& step) {
  return qs(step.phase) + QStringLiteral(": ") + qs(step.text);
}

}  // namespace

StepsEditor::StepsEditor(QWidget* parent, ui::App& app) : _app(app) {
  auto [box, layout] = detail::area<QVBoxLayout>(parent, "own_steps");
  _box = box;
  QLabel* hint = ui::own_label(box,
                               QStringLiteral("What only you know, such as who fixes the network. Each step follows "
                                              "its phase's steps."),
                               theme::INK_3, theme::FONT_SUB);
  hint->setWordWrap(true);
  hint->setObjectName(QStringLiteral("steps_hint"));
  layout->addSpacing(4);
  layout->addWidget(hint);

  _text = detail::limited_field(box, app, QStringLiteral("Step"), QStringLiteral("step_text"),
                                static_cast<int>(plan::MAX_VALUE_CHARS), QStringLiteral("Own step text"));
  // Enter in the step entry adds the step rather than building the plan.
  QObject::connect(_text, &QLineEdit::returnPressed, _text, [this] { add(); });

  auto [editor, editor_layout] = detail::area<QHBoxLayout>(box, "step_editor");
  _phase = new detail::Choice(editor);
  _phase->setObjectName(QStringLiteral("step_phase"));
  _phase->setAccessibleName(QStringLiteral("Phase of the own step"));
  _phase->setFont(ui::own_words_font(theme::FONT_SUB));
  _phase->setStyleSheet(detail::input_style(detail::Input::CHOICE));
  for (const plan::Phase& p : plan::CORE) _phase->addItem(qs(p.phase));
  // Its caption, read out with it as its label.
  QLabel* caption = ui::own_label(editor, QStringLiteral("Phase"), theme::INK_2, theme::FONT_SUB);
  caption->setObjectName(QStringLiteral("step_phase_caption"));
  caption->setBuddy(_phase);
  _add = detail::named(ui::button(editor, QStringLiteral("Add step"), [this] { add(); }), "step_add");
  editor_layout->addWidget(caption);
  editor_layout->addSpacing(8);
  editor_layout->addWidget(_phase, 1);
  editor_layout->addSpacing(8);
  editor_layout->addWidget(_add);
  layout->addSpacing(6);
  layout->addWidget(editor);

  _list = detail::editor_list(box, "steps", QStringLiteral("Your own steps"), STEP_ROWS);
  layout->addSpacing(6);
  layout->addWidget(_list);
  // Picking a step puts it into the editor, where it can be changed.
  QObject::connect(_list, &QListWidget::currentItemChanged, _list, [this](QListWidgetItem* item) {
    if (item != nullptr) {
      _phase->setCurrentIndex(phase_index(utf8(item->data(PHASE_ROLE).toString())));
      _text->setText(item->data(TEXT_ROLE).toString());
    }
    update_buttons();
  });

  const detail::ListTools tools = detail::list_tools(
      box, _list, "step", QStringLiteral("step"), [this] { change(); }, [this] { remove(); },
      [this](int by) { move(by); });
  _change = tools.change;
  _remove = tools.remove;
  _up = tools.up;
  _down = tools.down;
  layout->addSpacing(6);
  layout->addWidget(tools.row);
  update_buttons();
}

std::vector<QWidget*> StepsEditor::tab_order() const {
  return {_text, _phase, _add, _list, _change, _remove, _up, _down};
}

std::vector<plan::OwnStep> StepsEditor::steps() const {
  std::vector<plan::OwnStep> all;
  for (int i = 0; i < _list->count(); ++i)
    all.push_back(
        {utf8(_list->item(i)->data(PHASE_ROLE).toString()), utf8(_list->item(i)->data(TEXT_ROLE).toString())});
  return all;
}

std::vector<plan::OwnStep> StepsEditor::in_list_order(std::vector<plan::OwnStep> steps) {
  std::stable_sort(steps.begin(), steps.end(), [](const plan::OwnStep& a, const plan::OwnStep& b) {
    return phase_index(a.phase) < phase_index(b.phase);
  });
  return steps;
}

void StepsEditor::set_steps(const std::vector<plan::OwnStep>& steps) {
  _list->clear();
  for (const plan::OwnStep& step : in_list_order(steps)) insert(step);
  _list->setCurrentRow(-1);
  _text->clear();
  update_buttons();
}

QListWidgetItem* StepsEditor::insert(const plan::OwnStep& step) {
  // After the last step of the same or an earlier phase, so the list reads in plan order.
  const int phase = phase_index(step.phase);
  int row = _list->count();
  while (row > 0 && phase_index(utf8(_list->item(row - 1)->data(PHASE_ROLE).toString())) > phase) --row;
  auto* item = new QListWidgetItem(step_caption(step));
  item->setData(PHASE_ROLE, qs(step.phase));
  item->setData(TEXT_ROLE, qs(step.text));
  item->setToolTip(qs(step.text));
  _list->insertItem(row, item);
  return item;
}

void StepsEditor::add() {
  const QString text = _text->text().trimmed();
  if (text.isEmpty()) {
    _app.say(QStringLiteral("Write the step first, then add it."), theme::WARN);
    _text->setFocus();
    return;
  }
  QListWidgetItem* item = insert({utf8(_phase->currentText()), utf8(text)});
  _list->setCurrentItem(item);
  _text->clear();
  _text->setFocus();
  _app.say(QStringLiteral("Added a step to %1.").arg(_phase->currentText()));
}

void StepsEditor::change() {
  QListWidgetItem* item = _list->currentItem();
  const QString text = _text->text().trimmed();
  if (item == nullptr) return;
  if (text.isEmpty()) {
    _app.say(QStringLiteral("A step needs words: write it in the Step field, or remove the step."), theme::WARN);
    _text->setFocus();
    return;
  }
  const plan::OwnStep step{utf8(_phase->currentText()), utf8(text)};
  if (item->data(PHASE_ROLE).toString() == _phase->currentText()) {
    item->setData(TEXT_ROLE, text);
    item->setText(step_caption(step));
    item->setToolTip(text);
  } else {
    // To another phase: it goes to the end of that phase's steps. Nothing else is picked meanwhile.
    const QSignalBlocker quiet(_list);
    delete _list->takeItem(_list->row(item));
    item = insert(step);
  }
  _list->setCurrentItem(item);
  update_buttons();
  _app.say(QStringLiteral("Changed the step."));
}

void StepsEditor::remove() {
  const int row = _list->currentRow();
  if (row < 0) return;
  delete _list->takeItem(row);
  _text->clear();
  if (_list->count() > 0) _list->setCurrentRow(std::min(row, _list->count() - 1));
  update_buttons();
  _app.say(QStringLiteral("Removed the step."));
}

void StepsEditor::move(int by) {
  const int row = _list->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= _list->count()) return;
  // A step moves among the steps of its own phase only; the plan keeps phases in their order.
  if (_list->item(to)->data(PHASE_ROLE) != _list->item(row)->data(PHASE_ROLE)) return;
  QListWidgetItem* item = _list->takeItem(row);
  _list->insertItem(to, item);
  _list->setCurrentItem(item);
  update_buttons();
}

void StepsEditor::update_buttons() {
  const int row = _list->currentRow();
  const auto same_phase_at = [&](int other) {
    return other >= 0 && other < _list->count() &&
           _list->item(other)->data(PHASE_ROLE) == _list->item(row)->data(PHASE_ROLE);
  };
  _change->setEnabled(row >= 0);
  _remove->setEnabled(row >= 0);
  _up->setEnabled(row >= 0 && same_phase_at(row - 1));
  _down->setEnabled(row >= 0 && same_phase_at(row + 1));
}
