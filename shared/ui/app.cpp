// The main window: title strip, tagline, body, foot; status messages.
#include "ui/detail/kit.h"

#include "brand/brand.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <stdexcept>

namespace ui {

namespace {

constexpr int MIN_WIDTH = 880;
constexpr int MIN_HEIGHT = 600;
constexpr int SIDE = 22;
constexpr int BADGE_GAP = 14;

// The top-level window; tells the App when a close has been accepted. Assistive technology sees
// it as a window (a frame), not as the plain filler a bare QWidget reports.
class RootWindow : public QWidget {
 public:
  std::function<void()> on_close;

 protected:
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (event->isAccepted() && on_close) on_close();
  }
};

// The foot's two labels: the status line gets its full width first and the link, at the right end,
// what is left, so a long message hides the link and is cut at the right, never at its start.
class FootLayout : public QLayout {
 public:
  ~FootLayout() override {
    while (QLayoutItem* item = FootLayout::takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { _items.append(item); }
  int count() const override { return static_cast<int>(_items.size()); }
  QLayoutItem* itemAt(int index) const override { return _items.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
  }
  QSize sizeHint() const override {
    QSize size;
    for (const QLayoutItem* item : _items) {
      size.setWidth(size.width() + item->sizeHint().width());
      size.setHeight(std::max(size.height(), item->sizeHint().height()));
    }
    return size.grownBy(contentsMargins());
  }
  QSize minimumSize() const override {
    return QSize(contentsMargins().left() + contentsMargins().right(), sizeHint().height());
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    if (_items.size() != 2) return;
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int first = std::min(_items[0]->sizeHint().width(), area.width());
    const int second = std::min(_items[1]->sizeHint().width(), area.width() - first);
    _items[0]->setGeometry(QRect(area.left(), area.top(), area.width() - second, area.height()));
    _items[1]->setGeometry(QRect(area.right() + 1 - second, area.top(), second, area.height()));
  }

 private:
  QList<QLayoutItem*> _items;
};

// The website link: a left press opens the maker's site, without waiting and without a report.
class WebLink : public detail::PlainLabel {
 public:
  using detail::PlainLabel::PlainLabel;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(detail::qstring(brand::SITE)));
    QLabel::mousePressEvent(event);
  }
};

// Returns every image of the icon file at `path`, or a null icon when none can be read.
QIcon _icon(const QString& path) {
  QIcon icon;
  QImageReader reader(path);
  for (int i = 0, n = std::max(1, reader.imageCount()); i < n; ++i) {
    if (i > 0 && !reader.jumpToNextImage()) break;
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QAccessibleInterface* _root_accessible(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<RootWindow*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

// The title and tagline are in own_words_font; the status line shows file names and what a person
// typed, and monospaced text gains nothing from it.
QLabel* _text(QLabel* l, const char* name, theme::ThemeColour colour, const QFont& font) {
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setFont(font);
  detail::paint(l, qcolor(colour), qcolor(theme::GROUND));
  return l;
}

}  // namespace

App::App(const QString& title, const QString& tagline, int width, int height, const QString& icon) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("The window needs a QApplication: create one before ui::App");

  static const bool accessible_installed = [] {
    QAccessible::installFactory(_root_accessible);
    return true;
  }();
  (void)accessible_installed;
  // Until the first frame, Qt's own font is the captions': Qt lays out each entry and text box in it
  // before the kit gives it its own, and a font engine of its own would cost as much as a font the
  // window shows. Only containers, which show no text, keep it. From the first frame on it is the
  // theme's FONT, for what the kit leaves to Qt (tooltips, dialogs).
  QApplication::setFont(own_words_font(theme::FONT_SUB));
  auto* window = new RootWindow;
  root = window;
  _guard = root;
  root->setObjectName(QStringLiteral("root"));
  const QString caption = detail::qstring(brand::MAKER) + QLatin1Char(' ') + title;
  root->setWindowTitle(caption);
  detail::paint(root, qcolor(theme::INK), qcolor(theme::GROUND));
  root->resize(width, height);
  root->setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
  // Decoding every size of the icon is the slowest thing the shell does, and the first frame does
  // not need it. The loader removes itself once it has tried, so its absence means the icon is
  // settled; a window closed meanwhile shows no icon, so none is decoded.
  auto* icon_loader = new AfterFirstPaint(root, [window, path = resource(icon)] {
    if (const QIcon image = _icon(path); !image.isNull()) window->setWindowIcon(image);
  });
  icon_loader->setObjectName(QStringLiteral("icon_loader"));
  (new AfterFirstPaint(root, [] {
    QApplication::setFont(qfont(theme::FONT));
  }))->setObjectName(QStringLiteral("font_setter"));

  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* strip = new QWidget(root);
  strip->setObjectName(QStringLiteral("title_strip"));
  auto* strip_row = new QHBoxLayout(strip);
  strip_row->setContentsMargins(SIDE, 16, SIDE, 6);
  strip_row->setSpacing(0);
  strip_row->addWidget(
      _text(new detail::PlainLabel(caption, strip), "title", theme::INK, own_words_font(theme::FONT_H)));
  strip_row->addStretch(1);
  head_right = new QWidget(strip);
  head_right->setObjectName(QStringLiteral("head_right"));
  auto* badges = new QHBoxLayout(head_right);
  badges->setContentsMargins(0, 0, 0, 0);
  badges->setSpacing(0);
  strip_row->addWidget(head_right);
  column->addWidget(strip);

  auto* line = _text(new detail::PlainLabel(tagline, root), "tagline", theme::INK_3, own_words_font(theme::FONT_SUB));
  detail::place(column, line, QMargins(SIDE, 0, SIDE, 10));

  body = new QWidget(root);
  body->setObjectName(QStringLiteral("body"));
  body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  detail::place(column, body, QMargins(SIDE, 0, SIDE, 0), 1);

  auto* foot = new QWidget(root);
  foot->setObjectName(QStringLiteral("foot"));
  auto* foot_row = new FootLayout;
  foot_row->setContentsMargins(SIDE, 6, SIDE, 12);
  foot->setLayout(foot_row);
  status = _text(new detail::PlainLabel(foot), "status", theme::INK_3, own_words_font(theme::MONO));
  foot_row->addWidget(status);
  auto* link =
      _text(new WebLink(detail::qstring(brand::DOMAIN), foot), "link", theme::CYAN, own_words_font(theme::MONO));
  link->setCursor(Qt::PointingHandCursor);
  foot_row->addWidget(link);
  column->addWidget(foot);

  window->on_close = [this] { _closed_now(); };
}

App::~App() {
  delete _guard.data();
}

void App::say(const QString& text, theme::ThemeColour colour) {
  const QColor ink = qcolor(colour.empty() ? theme::INK_3 : colour);
  status->setText(text);
  fit_font(status, theme::MONO, text);
  detail::paint(status, ink, qcolor(theme::GROUND));
  // Only layout and painting: no queued event may run in the middle of the caller.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  root->repaint();
}

void App::badge(const QString& text, theme::ThemeColour colour) {
  auto* l = _text(new detail::PlainLabel(text, head_right), "badge", colour, own_words_font(theme::MONO));
  auto* row = static_cast<QHBoxLayout*>(head_right->layout());
  row->addSpacing(BADGE_GAP);
  row->addWidget(l);
}

void App::_closed_now() {
  if (_loop) _loop->quit();
}

void App::show() {
  // Shown once, whole: widgets added to a window already on screen are each shown, polished and
  // laid out again later.
  root->show();
  // A scroll area learns how tall its content is from a queued layout request. Answered now, before
  // the first frame, which would otherwise paint the content squeezed into the visible part.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void App::run() {
  if (_guard.isNull() || !root->isVisible()) return;
  QEventLoop loop;
  _loop = &loop;
  QObject::connect(root, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  _loop = nullptr;
}

}  // namespace ui
