// Shows the window shell with every widget of the kit, to look at the palette, fonts and spacing.
#include "ui/ui.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <stdexcept>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ui::App app(QStringLiteral("Kit demo"),
              QStringLiteral("Every widget of the kit on one page, in the theme's colours."));
  app.badge(QStringLiteral("Offline"), theme::GOOD);
  app.badge(QStringLiteral("Demo"), theme::WARN);

  auto* columns = new QHBoxLayout(app.body);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(18);

  // Left: a scrolling form.
  auto* left = new QWidget(app.body);
  columns->addWidget(left, 2);
  QWidget* form = ui::Scroller(left).pack(1).inner;
  form->layout()->addWidget(ui::heading(form, QStringLiteral("Organisation")));
  ui::field(form, QStringLiteral("Name"), QStringLiteral("Example Ltd"));
  ui::field(form, QStringLiteral("Passphrase (masked)"), QStringLiteral("secret"), 32, QStringLiteral("*"));
  form->layout()->addWidget(ui::label(form, QStringLiteral("A plain label in INK_2.\nIts second line aligns left.")));
  form->layout()->addWidget(
      ui::label(form, QStringLiteral("A label in GOOD with FONT_SUB"), theme::GOOD, theme::FONT_SUB));
  QLabel* wrapped = ui::label(form, QStringLiteral("A label that wraps between words when the column is narrower "
                                                   "than its text, as the own steps' hint does."));
  wrapped->setWordWrap(true);
  form->layout()->addWidget(wrapped);
  QLineEdit* limited = ui::field(form, QStringLiteral("At most 20 characters"));
  ui::limit_chars(limited, 20, [&app] { app.say(QStringLiteral("Cut to 20 characters."), theme::WARN); });

  // Right: buttons and the monospaced box.
  auto* right = new QWidget(app.body);
  columns->addWidget(right, 3);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  right_column->addLayout(buttons);
  buttons->addWidget(ui::button(
      right, QStringLiteral("Build the plan"), [&] { app.say(QStringLiteral("Built"), theme::GOOD); }, true));
  buttons->addWidget(ui::button(right, QStringLiteral("Copy"), [&] { app.say(QStringLiteral("Copied")); }));
  buttons->addWidget(ui::button(
      right, QStringLiteral("Delete"), [] {}, false, true));
  buttons->addWidget(ui::button(
      right, QStringLiteral("Both"), [] {}, true, true));
  auto* off = ui::button(right, QStringLiteral("Disabled"), [] {});
  off->setEnabled(false);
  buttons->addWidget(off);
  auto* pressed = ui::button(
      right, QStringLiteral("Pressed"), [] {}, true);
  pressed->setDown(true);
  buttons->addWidget(pressed);
  buttons->addStretch(1);
  auto [frame, text] = ui::mono_box(right, 14, ui::Wrap::WORD);
  right_column->addWidget(frame, 1);
  QString plan;
  for (int i = 1; i <= 40; ++i)
    plan += QStringLiteral("%1. Step %2 of the plan, written so that it wraps between words when the box is narrow.\n")
                .arg(i, 2)
                .arg(i);
  text->setPlainText(plan);
  text->setReadOnly(true);
  auto* plain = ui::entry(right, 40);
  plain->setText(QStringLiteral("An entry on its own"));
  right_column->addWidget(plain);

  app.say(QStringLiteral("Ready: every widget of the kit is shown."), theme::GOOD);
  if (qEnvironmentVariableIsSet("CALMSTEAD_DEMO_QUIT_MS"))
    QTimer::singleShot(qEnvironmentVariableIntValue("CALMSTEAD_DEMO_QUIT_MS"), app.root, [&] { app.root->close(); });
  app.show();
  app.run();
  return 0;
}
