// Fonts that follow the script of the text they show: laid out without a shaping engine while the
// text is Latin, Greek or Cyrillic, with one as soon as it needs one.
#include "ui/ui.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <stdexcept>

namespace ui {

namespace {

// Gives `widget` the font of `wanted` laid out with a shaping engine or without, unless it has it.
void _fit(QWidget* widget, const theme::FontSpec& wanted, bool shaped) {
  const QFont font = shaped ? qfont(wanted) : own_words_font(wanted);
  if (widget->font() != font) widget->setFont(font);
}

bool _is_shaped(const QWidget* widget) {
  return !(widget->font().styleStrategy() & QFont::PreferNoShaping);
}

// Whether any item of `model` in rows [first, last] needs shaping.
bool _rows_need_shaping(const QAbstractItemModel& model, int first, int last) {
  for (int row = first; row <= last; ++row)
    if (needs_shaping(model.data(model.index(row, 0)).toString())) return true;
  return false;
}

// Keeps the font of a list or a choice at text_font of its items. Rows added or changed are looked
// at as they come; whether a shaped font can go back to the plain one is settled once per turn of
// the event loop, as a choice being filled changes its rows one by one.
class ItemsFont : public QObject {
 public:
  ItemsFont(QWidget* widget, const QAbstractItemModel* model, const theme::FontSpec& wanted)
      : QObject(widget), _widget(widget), _model(model), _wanted(wanted) {
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { _added(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top, const QModelIndex& bottom) {
      _added(top.row(), bottom.row());
      _recheck();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemsFont::_recheck);
    connect(model, &QAbstractItemModel::modelReset, this, &ItemsFont::_recheck);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ItemsFont::_recheck);
    _check_all();
  }

 private:
  void _added(int first, int last) {
    if (!_is_shaped(_widget) && _rows_need_shaping(*_model, first, last)) _fit(_widget, _wanted, true);
  }
  void _recheck() {
    if (!_is_shaped(_widget) || _pending) return;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
      _pending = false;
      _check_all();
    });
  }
  void _check_all() {
    _fit(_widget, _wanted, _model->rowCount() > 0 && _rows_need_shaping(*_model, 0, _model->rowCount() - 1));
  }

  QWidget* _widget;
  const QAbstractItemModel* _model;
  theme::FontSpec _wanted;
  bool _pending = false;
};

}  // namespace

bool needs_shaping(QStringView text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) continue;
    if (c.isSurrogate()) return true;  // beyond the Basic Multilingual Plane: emoji sequences, historic scripts
    switch (c.script()) {
      case QChar::Script_Latin:
      case QChar::Script_Greek:
      case QChar::Script_Cyrillic:
      case QChar::Script_Common:  // digits, punctuation, signs, arrows
        continue;
      default:  // combining marks and joiners (Inherited), every other script, unassigned
        return true;
    }
  }
  return false;
}

QFont text_font(const theme::FontSpec& wanted, QStringView text) {
  return needs_shaping(text) ? qfont(wanted) : own_words_font(wanted);
}

void fit_font(QWidget* widget, const theme::FontSpec& wanted, QStringView text) {
  if (widget == nullptr) throw std::invalid_argument("fit_font needs a widget");
  _fit(widget, wanted, needs_shaping(text));
}

void keep_text_font(QWidget* widget, const theme::FontSpec& wanted) {
  if (auto* e = qobject_cast<QLineEdit*>(widget)) {
    fit_font(e, wanted, e->text());
    QObject::connect(e, &QLineEdit::textChanged, e, [e, wanted](const QString& text) { fit_font(e, wanted, text); });
  } else if (auto* t = qobject_cast<QTextEdit*>(widget)) {
    fit_font(t, wanted, t->toPlainText());
    QObject::connect(t, &QTextEdit::textChanged, t, [t, wanted] { fit_font(t, wanted, t->toPlainText()); });
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget)) {
    fit_font(p, wanted, p->toPlainText());
    QObject::connect(p, &QPlainTextEdit::textChanged, p, [p, wanted] { fit_font(p, wanted, p->toPlainText()); });
  } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
    new ItemsFont(c, c->model(), wanted);
  } else if (auto* v = qobject_cast<QAbstractItemView*>(widget); v != nullptr && v->model() != nullptr) {
    new ItemsFont(v, v->model(), wanted);
  } else {
    throw std::invalid_argument("keep_text_font needs an entry, a text box, a list with a model or a choice");
  }
}

}  // namespace ui
