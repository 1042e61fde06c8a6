#include "region_editor.h"

#include "detail/look.h"
#include "detail/marks.h"
#include "plan/plan.h"
#include "theme/theme.h"
#include "ui/filters.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include <algorithm>
#include <array>
#include <cstdlib>

using detail::qs;
using detail::utf8;

namespace {

constexpr int LIST_ROWS = 3;
// How many characters wide a region choice is, whatever its items.
constexpr int CHOICE_CHARS = 12;
constexpr int CODE_ROLE = Qt::UserRole;

// The countries whose laws differ below the country, so that the editor offers their states,
// provinces or Länder; for Great Britain only its four nations, not its counties.
struct Subdivided {
  std::string_view country;
  std::string_view caption;
  std::array<std::string_view, 2> types;  // the iso-codes types offered; none: every type
};
constexpr std::array<Subdivided, 5> SUBDIVIDED{{
    {"AU", "State or territory", {}},
    {"CA", "Province or territory", {}},
    {"DE", "Land", {}},
    {"GB", "Nation", {"Country", "Province"}},
    {"US", "State or territory", {}},
}};

const Subdivided* subdivided(std::string_view country) {
  const auto it = std::ranges::find(SUBDIVIDED, country, &Subdivided::country);
  return it == SUBDIVIDED.end() ? nullptr : &*it;
}

bool offered(const Subdivided& s, const plan::Region& r) {
  return s.types.front().empty() || std::ranges::find(s.types, r.type) != s.types.end();
}

// Sorts `regions` by name as a reader of English expects ("Åland Islands" among the A's).
void sort_by_name(std::vector<plan::Region>& regions) {
  QCollator collator{QLocale(QLocale::English)};
  std::ranges::sort(regions, [&](const plan::Region& a, const plan::Region& b) {
    return collator.compare(qs(a.name), qs(b.name)) < 0;
  });
}

// A choice that asks for its items when it is focused or opened, while `owner` lives, and is
// CHOICE_CHARS wide with room for an icon, whatever its items. Typing a name's first letters jumps to it, spaces
// included ("United K"): a space opens the list only when it does not follow a letter just typed.
class LazyChoice : public detail::Choice {
 public:
  LazyChoice(QWidget* parent, QObject* owner, std::function<void()> before_use)
      : detail::Choice(parent), _owner(owner), _before_use(std::move(before_use)) {
    setMinimumContentsLength(CHOICE_CHARS);
  }

  // The size Qt gives a choice that adjusts to its minimum contents length with an icon: setting
  // that policy would build the pop-up at once, which the window then pays for before its first
  // frame.
  QSize sizeHint() const override {
    if (!_room.isValid()) {
      const QFontMetrics fm = fontMetrics();
      const QSize icon = iconSize();
      const QSize text(minimumContentsLength() * fm.horizontalAdvance(u'X') + icon.width() + 4,
                       std::max(std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2, icon.height() + 2));
      QStyleOptionComboBox option;
      initStyleOption(&option);
      _room = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }
    return _room;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

  void showPopup() override {
    if (_owner) _before_use();
    detail::Choice::showPopup();
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) _room = QSize();
    detail::Choice::changeEvent(event);
  }

  void focusInEvent(QFocusEvent* event) override {
    if (_owner) _before_use();
    QComboBox::focusInEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool typing = _typed.isValid() && _typed.elapsed() < QGuiApplication::styleHints()->keyboardInputInterval();
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (event->key() == Qt::Key_Space && plain && typing) {
      // As QComboBox searches for a letter: in its list, from the current item on.
      QAbstractItemView* list = view();
      list->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
      list->keyboardSearch(event->text());
      if (list->currentIndex().row() != currentIndex()) setCurrentIndex(list->currentIndex().row());
      _typed.restart();
      return;
    }
    if (plain && !event->text().isEmpty() && event->text().front().isLetterOrNumber()) _typed.restart();
    QComboBox::keyPressEvent(event);
  }

 private:
  QElapsedTimer _typed;  // since the last letter typed
  mutable QSize _room;   // sizeHint(); invalid until worked out for the font and style
  QPointer<QObject> _owner;
  std::function<void()> _before_use;
};

bool is_enter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

RegionEditor::RegionEditor(QWidget* parent, ui::App& app, RegionSource source)
    : _app(app), _source(std::move(source)), _alive(std::make_unique<QObject>()) {
  auto [box, layout] = detail::area<QVBoxLayout>(parent, "regions");
  _box = box;
  QLabel* hint = ui::own_label(box,
                               QStringLiteral("Where you are and where the people whose data you hold live decide "
                                              "which laws' deadlines the plan lists."),
                               theme::INK_3, theme::FONT_SUB);
  hint->setWordWrap(true);
  hint->setObjectName(QStringLiteral("regions_hint"));
  layout->addSpacing(4);
  layout->addWidget(hint);

  _error = ui::label(box, {}, theme::WARN, theme::FONT_SUB);
  _error->setObjectName(QStringLiteral("region_error"));
  _error->setWordWrap(true);
  _error->hide();
  layout->addWidget(_error);

  layout->addSpacing(6);
  _home =
      make_picker(box, "region", QStringLiteral("Country"), QStringLiteral("where you are"), QStringLiteral("Not set"));
  show_country(_home, plan::locale_territory());

  layout->addSpacing(10);
  auto [more_box, more_layout] = detail::area<QVBoxLayout>(box, "regions_more_box");
  _more = make_picker(more_box, "region_more", QStringLiteral("Where the people whose data you hold live"),
                      QStringLiteral("to add"), QStringLiteral("Choose a country"));
  // Another country brings its own subdivisions. The pickers are members, so the pointers last.
  // The plan reads the first region as where the organisation is: with further regions listed,
  // taking the home away would make the first of them read as home, so it is refused (connected
  // first, so that it runs before the home's subdivisions are shown anew).
  QObject::connect(_home.country, &QComboBox::currentIndexChanged, _alive.get(), [this](int index) {
    if (index != 0 || _list->count() == 0 || _home_code.empty()) return;
    const std::string code = _home_code;
    const bool part = code.size() > 3 && code[2] == '-';
    show_country(_home, part ? code.substr(0, 2) : code);
    show_subdivisions(_home, part ? code : std::string());
    _reverting = true;
    _app.say(QStringLiteral("Remove the further regions first: the plan reads the first region as where you are."),
             theme::WARN);
  });
  // Another country brings its own subdivisions. The pickers are members, so the pointers last.
  for (Picker* picker : {&_home, &_more})
    QObject::connect(picker->country, &QComboBox::currentIndexChanged, _alive.get(), [this, picker] {
      if (picker == &_home && std::exchange(_reverting, false)) return;
      show_subdivisions(*picker, {});
    });
  QObject::connect(_home.subdivision, &QComboBox::currentIndexChanged, _alive.get(),
                   [this] { _home_code = chosen(_home); });
  auto [tools, tools_layout] = detail::area<QHBoxLayout>(more_box, "region_tools");
  _add = detail::named(ui::button(tools, QStringLiteral("Add region"), [this] { add(); }), "region_add",
                       QStringLiteral("Add the region chosen above to the list (Enter)"));
  _remove = detail::named(ui::button(tools, QStringLiteral("Remove"), [this] { remove(); }), "region_remove",
                          QStringLiteral("Remove the selected region (Delete)"));
  tools_layout->addWidget(_add);
  tools_layout->addSpacing(6);
  tools_layout->addWidget(_remove);
  tools_layout->addStretch(1);
  more_layout->addSpacing(6);
  more_layout->addWidget(tools);
  _list = detail::editor_list(more_box, "regions_more", QStringLiteral("Further regions"), LIST_ROWS);
  QObject::connect(_list, &QListWidget::currentRowChanged, _alive.get(), [this] { update_buttons(); });
  _list->installEventFilter(new ui::KeyFilter(_alive.get(), [this](QKeyEvent* key) {
    if (key->key() != Qt::Key_Delete) return false;
    remove();
    return true;
  }));
  more_layout->addSpacing(6);
  more_layout->addWidget(_list);
  // Enter in the further regions' choices adds the region chosen.
  for (QComboBox* c : {_more.country, _more.subdivision})
    c->installEventFilter(new ui::KeyFilter(_alive.get(), [this](QKeyEvent* key) {
      if (!is_enter(key)) return false;
      add();
      return true;
    }));
  layout->addWidget(more_box);

  layout->addSpacing(10);
  QLabel* sectors_caption = ui::own_label(box, QStringLiteral("Sectors you are in"), theme::INK_2, theme::FONT_SUB);
  sectors_caption->setObjectName(QStringLiteral("sectors_caption"));
  layout->addWidget(sectors_caption);
  auto [checks, checks_layout] = detail::area<QVBoxLayout>(box, "sectors");
  checks_layout->setSpacing(2);
  for (const plan::Sector& s : plan::SECTORS) {
    auto* check = new detail::FlatCheck(qs(s.label), checks);
    check->setObjectName(QStringLiteral("sector_") + qs(s.key));
    check->setFont(ui::own_words_font(theme::FONT_SUB));
    check->setAccessibleName(qs(s.label));
    check->setAccessibleDescription(qs(s.description));
    check->setToolTip(qs(s.description));
    checks_layout->addWidget(check);
    _sectors.push_back(check);
  }
  layout->addSpacing(2);
  layout->addWidget(checks);
  update_buttons();

  // Reading iso-codes takes longer than building the whole window. A thread reads them, started
  // once the window's first frame is painted (at once in a window already shown): started sooner,
  // it competes with that frame for the processor where there are few. The choices are filled
  // when it is done, or when one is used first.
  const QWindow* shown = _app.root->windowHandle();
  if (shown != nullptr && shown->isExposed())
    read_places();
  else
    new ui::AfterFirstPaint(_app.root, [this, alive = QPointer<QObject>(_alive.get())] {
      if (alive) read_places();
    });
}

void RegionEditor::read_places() {
  _reader = std::thread([this, countries = _source.countries, alive = _alive.get()] {
    try {
      countries();
    } catch (const std::exception&) {
      // Said by load(), on the window's thread.
    }
    QMetaObject::invokeMethod(
        alive, [this] { load(); }, Qt::QueuedConnection);
  });
}

RegionEditor::~RegionEditor() {
  // Before _alive goes, so the thread never posts to an object that is gone; what it posted goes
  // with _alive.
  if (_reader.joinable()) _reader.join();
}

RegionEditor::Picker RegionEditor::make_picker(QWidget* parent, const char* name, const QString& caption_text,
                                               const QString& purpose, const QString& none) {
  QVBoxLayout* layout = detail::column_of(parent);
  Picker picker{};
  const auto choice = [&](const QString& suffix, const QString& accessible) {
    auto* c = new LazyChoice(parent, _alive.get(), [this] { load(); });
    c->setObjectName(QLatin1String(name) + suffix);
    c->setAccessibleName(accessible);
    ui::keep_text_font(c, theme::FONT_SUB);
    c->setStyleSheet(detail::input_style(detail::Input::CHOICE));
    return c;
  };
  QLabel* caption = ui::own_label(parent, caption_text, theme::INK_2, theme::FONT_SUB);
  caption->setObjectName(QLatin1String(name) + QStringLiteral("_caption"));
  picker.none = none;
  picker.country = choice(QStringLiteral("_country"), QStringLiteral("Country ") + purpose);
  picker.country->addItem(none, QString());
  caption->setBuddy(picker.country);
  layout->addWidget(caption);
  layout->addSpacing(2);
  layout->addWidget(picker.country);
  picker.caption = ui::label(parent, {}, theme::INK_3, theme::FONT_SUB);
  picker.caption->setObjectName(QLatin1String(name) + QStringLiteral("_subdivision_caption"));
  picker.subdivision = choice(QStringLiteral("_subdivision"), QStringLiteral("State or province ") + purpose);
  picker.caption->setBuddy(picker.subdivision);
  layout->addSpacing(4);
  layout->addWidget(picker.caption);
  layout->addWidget(picker.subdivision);
  picker.caption->hide();
  picker.subdivision->hide();
  return picker;
}

void RegionEditor::show_country(Picker& picker, const std::string& code) {
  {
    const QSignalBlocker quiet(picker.country);
    int at = picker.country->findData(qs(code));
    if (at < 0) {
      // A code no place has is kept, shown as it is.
      picker.country->addItem(qs(code), qs(code));
      at = picker.country->count() - 1;
    }
    picker.country->setCurrentIndex(at);
  }
  show_subdivisions(picker, {});
}

void RegionEditor::show_subdivisions(Picker& picker, const std::string& chosen_code) {
  const QSignalBlocker quiet(picker.subdivision);
  picker.subdivision->clear();
  const std::string country = utf8(picker.country->currentData().toString());
  std::vector<plan::Region> all;
  const Subdivided* s = subdivided(country);
  if (_loaded && _readable && (s != nullptr || !chosen_code.empty())) {
    try {
      // The chosen one too when it is not among those offered (Paris in France).
      for (plan::Region& r : _source.subdivisions(country))
        if ((s != nullptr && offered(*s, r)) || r.code == chosen_code) all.push_back(std::move(r));
    } catch (const plan::RegionDataError&) {
      // The countries were read, so the same files are there; nothing more to say.
    }
    sort_by_name(all);
  }
  if (!chosen_code.empty() && std::ranges::find(all, chosen_code, &plan::Region::code) == all.end()) {
    // A code no place has (from a newer list, or mistyped in a file) is kept, shown as it is.
    all.push_back({.code = chosen_code, .name = chosen_code});
  }
  const bool shown = !all.empty();
  if (shown) {
    picker.subdivision->addItem(QStringLiteral("Whole country"), QString());
    for (const plan::Region& r : all) picker.subdivision->addItem(qs(r.name), qs(r.code));
    picker.subdivision->setCurrentIndex(std::max(0, picker.subdivision->findData(qs(chosen_code))));
    picker.caption->setText(s != nullptr ? qs(s->caption) : QStringLiteral("Part of the country"));
    ui::fit_font(picker.caption, theme::FONT_SUB, picker.caption->text());
  }
  picker.caption->setVisible(shown);
  picker.subdivision->setVisible(shown);
  if (&picker == &_home) _home_code = chosen(_home);
}

std::string RegionEditor::chosen(const Picker& picker) {
  const QString subdivision = picker.subdivision->currentData().toString();
  return utf8(subdivision.isEmpty() ? picker.country->currentData().toString() : subdivision);
}

QString RegionEditor::name_of(const std::string& code) const {
  if (_loaded && _readable) {
    try {
      if (const std::optional<std::string> name = _source.name(code)) return qs(*name);
    } catch (const plan::RegionDataError&) {
      // Shown by its code, as when the names could not be read at all.
    }
  }
  return qs(code);
}

void RegionEditor::load() {
  if (_loaded) return;
  _loaded = true;
  std::vector<plan::Region> all;
  try {
    all = _source.countries();
  } catch (const plan::RegionDataError& e) {
    _readable = false;
    _error->setText(QStringLiteral("Places are shown by their codes: %1").arg(qs(e.what())));
    ui::fit_font(_error, theme::FONT_SUB, _error->text());
    _error->show();
    return;
  }
  sort_by_name(all);
  for (Picker* picker : {&_home, &_more}) {
    const std::string country = utf8(picker->country->currentData().toString());
    const std::string subdivision = utf8(picker->subdivision->currentData().toString());
    {
      const QSignalBlocker quiet(picker->country);
      picker->country->clear();
      picker->country->addItem(picker->none, QString());
      for (const plan::Region& r : all) picker->country->addItem(qs(r.name), qs(r.code));
    }
    show_country(*picker, country);
    show_subdivisions(*picker, subdivision);
  }
  for (int i = 0; i < _list->count(); ++i)
    _list->item(i)->setText(name_of(utf8(_list->item(i)->data(CODE_ROLE).toString())));
}

std::vector<QWidget*> RegionEditor::tab_order() const {
  std::vector<QWidget*> order{_home.country, _home.subdivision, _more.country, _more.subdivision, _add, _list, _remove};
  order.insert(order.end(), _sectors.begin(), _sectors.end());
  return order;
}

std::vector<QComboBox*> RegionEditor::choices() const {
  return {_home.country, _home.subdivision, _more.country, _more.subdivision};
}

std::vector<std::string> RegionEditor::regions() const {
  std::vector<std::string> all;
  if (std::string home = chosen(_home); !home.empty()) all.push_back(std::move(home));
  for (int i = 0; i < _list->count(); ++i) {
    std::string code = utf8(_list->item(i)->data(CODE_ROLE).toString());
    if (std::ranges::find(all, code) == all.end()) all.push_back(std::move(code));
  }
  return all;
}

std::vector<std::string> RegionEditor::sectors() const {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < _sectors.size(); ++i)
    if (_sectors[i]->isChecked()) keys.emplace_back(plan::SECTORS[i].key);
  keys.insert(keys.end(), _other_sectors.begin(), _other_sectors.end());
  return keys;
}

void RegionEditor::set(const std::vector<std::string>& regions, const std::vector<std::string>& sectors) {
  const std::string home = regions.empty() ? std::string() : regions.front();
  // "US-FL" is Florida in the United States; a country's code stands alone.
  const bool part = home.size() > 3 && home[2] == '-';
  _list->clear();  // first: the list of another form must not hold the home in place
  show_country(_home, part ? home.substr(0, 2) : home);
  show_subdivisions(_home, part ? home : std::string());
  for (std::size_t i = 1; i < regions.size(); ++i) {
    if (regions[i] == home || row_of(regions[i]) >= 0) continue;
    auto* item = new QListWidgetItem(name_of(regions[i]));
    item->setData(CODE_ROLE, qs(regions[i]));
    _list->addItem(item);
  }
  _list->setCurrentRow(-1);
  _other_sectors.clear();
  for (std::size_t i = 0; i < _sectors.size(); ++i)
    _sectors[i]->setChecked(std::ranges::find(sectors, plan::SECTORS[i].key) != sectors.end());
  for (const std::string& key : sectors)
    if (plan::find_sector(key) == nullptr && std::ranges::find(_other_sectors, key) == _other_sectors.end())
      _other_sectors.push_back(key);
  update_buttons();
}

void RegionEditor::add() {
  const std::string code = chosen(_more);
  if (code.empty()) {
    _app.say(QStringLiteral("Choose the country to add first."), theme::WARN);
    _more.country->setFocus();
    return;
  }
  const QString name = name_of(code);
  if (chosen(_home).empty()) {
    _app.say(QStringLiteral("Choose where you are first: the plan reads the first region as yours."), theme::WARN);
    _home.country->setFocus();
    return;
  }
  if (code == chosen(_home)) {
    _app.say(QStringLiteral("%1 is where you are already.").arg(name), theme::WARN);
    return;
  }
  if (const int row = row_of(code); row >= 0) {
    _list->setCurrentRow(row);
    _app.say(QStringLiteral("%1 is in the list already.").arg(name), theme::WARN);
    return;
  }
  auto* item = new QListWidgetItem(name);
  item->setData(CODE_ROLE, qs(code));
  _list->addItem(item);
  _list->setCurrentItem(item);
  update_buttons();
  _app.say(QStringLiteral("Added %1.").arg(name));
}

void RegionEditor::remove() {
  const int row = _list->currentRow();
  if (row < 0) return;
  const QString name = _list->item(row)->text();
  delete _list->takeItem(row);
  if (_list->count() > 0) _list->setCurrentRow(std::min(row, _list->count() - 1));
  update_buttons();
  _app.say(QStringLiteral("Removed %1.").arg(name));
}

int RegionEditor::row_of(const std::string& code) const {
  for (int i = 0; i < _list->count(); ++i)
    if (_list->item(i)->data(CODE_ROLE).toString() == qs(code)) return i;
  return -1;
}

void RegionEditor::update_buttons() {
  _remove->setEnabled(_list->currentRow() >= 0);
}
