#include "systems_editor.h"

#include "detail/look.h"
#include "plan/fields.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string_view>

using detail::qs;
using detail::utf8;

namespace {

constexpr int SYSTEM_ROWS = 8;
constexpr int NAME_ROLE = Qt::UserRole;
constexpr int DEPENDS_ROLE = Qt::UserRole + 1;
constexpr int ADMIN_ROLE = Qt::UserRole + 2;

// What a small organisation restores first, shown in the empty entries: the next system to add
// suggests the next example.
struct Example {
  std::string_view name;
  std::string_view depends;
  std::string_view admin;
};
constexpr std::array<Example, 5> EXAMPLES{{
    {"E-mail and files (Microsoft 365)", "Everyone's mail, the shared drive, signing in elsewhere",
     "Acme IT; break-glass account sealed in the office safe"},
    {"The accounts package", "Invoices, payroll, paying suppliers", "Finance lead; a second login with the director"},
    {"The backup console", "Getting files back after ransomware", "Acme IT; its recovery codes in the safe"},
    {"The domain registrar and DNS", "The website, where e-mail is delivered", "The director, two-factor on her phone"},
    {"The bank's online portal", "Paying, freezing and recalling payments", "Two directors, each with a card reader"},
}};

QString caption_of(const plan::System& s, int row) {
  QString text = QStringLiteral("%1. %2").arg(row + 1).arg(qs(s.name));
  if (!s.depends.empty()) text += QStringLiteral(" \u2014 ") + qs(s.depends);
  if (!s.admin.empty()) text += QStringLiteral(" \u2014 admin: ") + qs(s.admin);
  return text;
}

plan::System system_of(const QListWidgetItem* item) {
  return {utf8(item->data(NAME_ROLE).toString()), utf8(item->data(DEPENDS_ROLE).toString()),
          utf8(item->data(ADMIN_ROLE).toString())};
}

QListWidgetItem* put(QListWidgetItem* item, const plan::System& system) {
  item->setData(NAME_ROLE, qs(system.name));
  item->setData(DEPENDS_ROLE, qs(system.depends));
  item->setData(ADMIN_ROLE, qs(system.admin));
  return item;
}

QListWidgetItem* item_of(const plan::System& system) {
  return put(new QListWidgetItem, system);
}

}  // namespace

SystemsEditor::SystemsEditor(QWidget* parent, ui::App& app) : _app(app) {
  auto [box, layout] = detail::area<QVBoxLayout>(parent, "systems_box");
  _box = box;
  QLabel* hint = ui::own_label(box,
                               QStringLiteral("What you cannot work without, in the order to restore it: the first is "
                                              "restored first. Say who holds each administrator or console login and "
                                              "where the emergency account is kept."),
                               theme::INK_3, theme::FONT_SUB);
  hint->setWordWrap(true);
  hint->setObjectName(QStringLiteral("systems_hint"));
  layout->addSpacing(4);
  layout->addWidget(hint);

  const int limit = static_cast<int>(plan::MAX_VALUE_CHARS);
  _name = detail::limited_field(box, app, QStringLiteral("System or account"), QStringLiteral("system_name"), limit);
  _depends = detail::limited_field(box, app, QStringLiteral("What depends on it"), QStringLiteral("system_depends"),
                                   limit, QStringLiteral("What depends on the system"));
  _admin = detail::limited_field(
      box, app, QStringLiteral("Who holds the admin login"), QStringLiteral("system_admin"), limit,
      QStringLiteral("Who holds its administrator or console login, and where the emergency account is kept"));
  // Enter in any of them adds the system rather than building the plan.
  for (QLineEdit* e : {_name, _depends, _admin}) {
    e->setMinimumWidth(0);
    QObject::connect(e, &QLineEdit::returnPressed, e, [this] { add(); });
  }

  auto [adding, adding_layout] = detail::area<QHBoxLayout>(box, "system_adding");
  _add = detail::named(ui::button(adding, QStringLiteral("Add system"), [this] { add(); }), "system_add",
                       QStringLiteral("Add the system to the end of the restore order"));
  adding_layout->addWidget(_add);
  adding_layout->addStretch(1);
  layout->addSpacing(6);
  layout->addWidget(adding);

  _list = detail::editor_list(box, "systems", QStringLiteral("Critical systems and accounts, in restore order"),
                              SYSTEM_ROWS);
  layout->addSpacing(6);
  layout->addWidget(_list);
  // Picking a system puts it into the entries, where it can be changed.
  QObject::connect(_list, &QListWidget::currentItemChanged, _list, [this](QListWidgetItem* item) {
    if (item != nullptr) {
      _name->setText(item->data(NAME_ROLE).toString());
      _depends->setText(item->data(DEPENDS_ROLE).toString());
      _admin->setText(item->data(ADMIN_ROLE).toString());
      for (QLineEdit* e : {_name, _depends, _admin}) e->setCursorPosition(0);
    }
    update();
  });

  const detail::ListTools tools = detail::list_tools(
      box, _list, "system", QStringLiteral("system"), [this] { change(); }, [this] { remove(); },
      [this](int by) { move(by); });
  _change = tools.change;
  _remove = tools.remove;
  _up = tools.up;
  _down = tools.down;
  layout->addSpacing(6);
  layout->addWidget(tools.row);
  update();
}

std::vector<QWidget*> SystemsEditor::tab_order() const {
  return {_name, _depends, _admin, _add, _list, _change, _remove, _up, _down};
}

std::vector<plan::System> SystemsEditor::systems() const {
  std::vector<plan::System> all;
  for (int i = 0; i < _list->count(); ++i) all.push_back(system_of(_list->item(i)));
  return all;
}

void SystemsEditor::set_systems(const std::vector<plan::System>& systems) {
  _list->clear();
  for (const plan::System& s : systems) _list->addItem(item_of(s));
  number();
  _list->setCurrentRow(-1);
  for (QLineEdit* e : {_name, _depends, _admin}) e->clear();
  update();
}

plan::System SystemsEditor::typed() const {
  return {utf8(_name->text().trimmed()), utf8(_depends->text().trimmed()), utf8(_admin->text().trimmed())};
}

void SystemsEditor::add() {
  const plan::System system = typed();
  if (system.name.empty()) {
    _app.say(QStringLiteral("Name the system or account first, then add it."), theme::WARN);
    _name->setFocus();
    return;
  }
  QListWidgetItem* item = item_of(system);
  _list->addItem(item);
  number();
  _list->setCurrentItem(item);
  for (QLineEdit* e : {_name, _depends, _admin}) e->clear();
  _name->setFocus();
  _app.say(QStringLiteral("Added \u201c%1\u201d, restored %2 of %2.").arg(qs(system.name)).arg(_list->count()));
}

void SystemsEditor::change() {
  QListWidgetItem* item = _list->currentItem();
  if (item == nullptr) return;
  const plan::System system = typed();
  if (system.name.empty()) {
    _app.say(QStringLiteral("A system needs a name: write it in its entry, or remove the system."), theme::WARN);
    _name->setFocus();
    return;
  }
  put(item, system);
  number();
  _app.say(QStringLiteral("Changed \u201c%1\u201d.").arg(qs(system.name)));
}

void SystemsEditor::remove() {
  const int row = _list->currentRow();
  if (row < 0) return;
  delete _list->takeItem(row);
  for (QLineEdit* e : {_name, _depends, _admin}) e->clear();
  number();
  if (_list->count() > 0) _list->setCurrentRow(std::min(row, _list->count() - 1));
  update();
  _app.say(QStringLiteral("Removed the system."));
}

void SystemsEditor::move(int by) {
  const int row = _list->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= _list->count()) return;
  QListWidgetItem* item = _list->takeItem(row);
  _list->insertItem(to, item);
  number();
  _list->setCurrentItem(item);
  update();
  _app.say(QStringLiteral("\u201c%1\u201d is now restored %2 of %3.")
               .arg(item->data(NAME_ROLE).toString())
               .arg(to + 1)
               .arg(_list->count()));
}

void SystemsEditor::number() {
  // The numbers are the restore order, so every change of place renumbers the list.
  for (int i = 0; i < _list->count(); ++i) {
    QListWidgetItem* item = _list->item(i);
    item->setText(caption_of(system_of(item), i));
    item->setToolTip(item->text());
  }
}

void SystemsEditor::update() {
  const int row = _list->currentRow();
  _change->setEnabled(row >= 0);
  _remove->setEnabled(row >= 0);
  _up->setEnabled(row > 0);
  _down->setEnabled(row >= 0 && row + 1 < _list->count());
  // The empty entries suggest the next system to add.
  const Example& next = EXAMPLES[static_cast<std::size_t>(_list->count()) % EXAMPLES.size()];
  _name->setPlaceholderText(qs(next.name));
  _depends->setPlaceholderText(qs(next.depends));
  _admin->setPlaceholderText(qs(next.admin));
}
