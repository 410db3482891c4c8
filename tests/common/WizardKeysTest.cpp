// A wizard's Enter key: it presses the button that has the focus, else the
// default (Next, then Finish); the focus that Next loses by going away on
// the last page goes to Finish, never on to Cancel. Each page gives its
// first box the caret when it shows. A dialog with no default presses the
// focused button on Enter and nothing else.

#include "common/uWizardDefault.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// A wizard's footer in the usual order, a box and one more button on its
// page; pressed names the last button pressed.
struct TWizardForm {
  QDialog dialog;
  QLineEdit* box;
  QPushButton *other, *back, *next, *finish, *cancel;
  QString pressed;

  TWizardForm() {
    auto* row = new QHBoxLayout(&dialog);
    // First in the focus chain: a box of a page not shown, then Help.
    (new QLineEdit(&dialog))->hide();
    button("help", row);
    box = new QLineEdit(&dialog);
    row->addWidget(box);
    other = button("other", row);
    back = button("back", row);
    next = button("next", row);
    finish = button("finish", row);
    cancel = button("cancel", row);
    finish->hide();
    KeepWizardDefault(&dialog, next, finish);
    dialog.show();
    dialog.activateWindow();
  }
  QPushButton* button(const char* name, QHBoxLayout* row) {
    auto* b = new QPushButton(QString::fromLatin1(name), &dialog);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, &dialog, [this, name] { pressed = QString::fromLatin1(name); });
    return b;
  }
  bool Active() { return QTest::qWaitForWindowActive(&dialog); }
  void Enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

TEST(WizardKeys, EnterPressesTheFocusedButtonElseTheDefault) {
  const struct {
    const char* name;
    const char* focus;  // none: the box
    bool footerHidden;  // Next and Finish not there: no default (a first page)
    const char* pressed;
  } cases[] = {
      {"Cancel focused", "cancel", false, "cancel"},
      {"Back focused", "back", false, "back"},
      {"the box focused", nullptr, false, "next"},
      {"a page's button with no default", "other", true, "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWizardForm form;
    ASSERT_TRUE(form.Active());
    if (c.footerHidden) form.next->hide();
    QWidget* focus = form.box;
    for (QPushButton* b : form.dialog.findChildren<QPushButton*>())
      if (c.focus && b->text() == QLatin1String(c.focus)) focus = b;
    focus->setFocus(Qt::TabFocusReason);
    form.Enter();
    EXPECT_EQ(form.pressed, c.pressed);
    // The frame stays on the default whatever has the focus.
    EXPECT_EQ(form.next->isDefault(), !c.footerHidden);
    EXPECT_FALSE(form.cancel->isDefault());
  }
}

// Opened with no control chosen for the focus, the wizard gives it to its
// default, not to Help, the first button in the chain.
TEST(WizardKeys, AWizardOpensWithTheFocusOnItsDefault) {
  TWizardForm form;
  ASSERT_TRUE(form.Active());
  EXPECT_EQ(QApplication::focusWidget(), form.next);
  form.Enter();
  EXPECT_EQ(form.pressed, "next");
}

TEST(WizardKeys, TheFocusNextLosesOnTheLastPageGoesToFinish) {
  const struct {
    const char* name;
    bool disable;  // Next disabled rather than hidden
  } cases[] = {{"Next hidden, then Finish shown", false}, {"Next disabled, then Finish shown", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWizardForm form;
    ASSERT_TRUE(form.Active());
    form.next->setFocus(Qt::MouseFocusReason);
    if (c.disable) form.next->setEnabled(false);
    else form.next->hide();
    form.finish->show();
    EXPECT_EQ(QApplication::focusWidget(), form.finish);
    form.Enter();
    EXPECT_EQ(form.pressed, "finish");
  }
}

// A wizard of four pages: text alone; a tick, a box not enabled and a box
// hidden before a drop-down whose line takes typing; a read-only text
// before a box, beside a panel stack of its own; a box, though the wizard
// puts the caret in the one after it.
struct TPagedWizard {
  QDialog dialog;
  QStackedWidget* pages;
  QComboBox* combo;
  QLineEdit *pageTwoBox, *panelBox, *chosen;
  QSpinBox* spin;
  QPushButton *next, *finish;

  explicit TPagedWizard(int firstPage) {
    auto* layout = new QVBoxLayout(&dialog);
    pages = new QStackedWidget(&dialog);
    layout->addWidget(pages);
    auto* intro = new QWidget;
    (new QVBoxLayout(intro))->addWidget(new QLabel(QStringLiteral("Welcome"), intro));
    pages->addWidget(intro);

    auto* one = new QWidget;
    auto* oneLayout = new QVBoxLayout(one);
    oneLayout->addWidget(new QCheckBox(QStringLiteral("tick"), one));
    auto* disabled = new QLineEdit(one);
    disabled->setEnabled(false);
    oneLayout->addWidget(disabled);
    auto* hidden = new QLineEdit(one);
    hidden->hide();
    oneLayout->addWidget(hidden);
    combo = new QComboBox(one);
    combo->setEditable(true);
    oneLayout->addWidget(combo);
    pages->addWidget(one);

    auto* two = new QWidget;
    auto* twoLayout = new QVBoxLayout(two);
    auto* note = new QPlainTextEdit(two);
    note->setReadOnly(true);
    twoLayout->addWidget(note);
    pageTwoBox = new QLineEdit(two);
    twoLayout->addWidget(pageTwoBox);
    auto* panels = new QStackedWidget(two);
    panels->addWidget(new QLabel(QStringLiteral("panel"), panels));
    auto* panel = new QWidget(panels);
    panelBox = new QLineEdit(panel);
    panels->addWidget(panel);
    twoLayout->addWidget(panels);
    pages->addWidget(two);

    auto* three = new QWidget;
    auto* threeLayout = new QVBoxLayout(three);
    spin = new QSpinBox(three);
    threeLayout->addWidget(spin);
    chosen = new QLineEdit(three);
    threeLayout->addWidget(chosen);
    pages->addWidget(three);

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    next = new QPushButton(QStringLiteral("next"), &dialog);
    finish = new QPushButton(QStringLiteral("finish"), &dialog);
    row->addWidget(next);
    row->addWidget(finish);
    finish->hide();
    QObject::connect(next, &QPushButton::clicked, &dialog, [this, panels] {
      pages->setCurrentIndex(pages->currentIndex() + 1);
      // The panel stack inside a page turns on its own.
      if (pages->currentIndex() == 2) panels->setCurrentIndex(1);
      if (pages->currentIndex() == 3) chosen->setFocus(Qt::TabFocusReason);
    });
    pages->setCurrentIndex(firstPage);
    KeepWizardDefault(&dialog, next, finish);
    dialog.show();
    dialog.activateWindow();
  }
};

TEST(WizardKeys, EachPageGivesItsFirstBoxTheCaretWhenItShows) {
  TPagedWizard wizard(0);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard.dialog));
  EXPECT_EQ(QApplication::focusWidget(), wizard.next) << "a page of text leaves the focus on Next";
  const struct {
    const char* page;
    QWidget* caret;
  } turns[] = {
      {"the drop-down after a tick, a box not enabled and a hidden one", wizard.combo},
      {"the box after a read-only text", wizard.pageTwoBox},
      {"the wizard's own choice", wizard.chosen},
  };
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.page);
    // Enter on whatever has the caret presses Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(QApplication::focusWidget() == turn.caret || turn.caret->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->metaObject()->className();
  }
  // Typed at once, it goes in.
  wizard.pages->setCurrentIndex(1);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pic.gif"));
  EXPECT_EQ(wizard.combo->currentText(), QStringLiteral("pic.gif"));

  // Opened on a page with a box, the caret is in it.
  TPagedWizard opened(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opened.dialog));
  EXPECT_TRUE(opened.combo->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == opened.combo);
}

// Without a default button, Enter presses the button with the focus and
// nothing while a box has it.
TEST(DialogKeys, EnterPressesTheFocusedButtonOfADialogWithoutADefault) {
  QDialog dialog;
  auto* row = new QHBoxLayout(&dialog);
  auto* box = new QLineEdit(&dialog);
  row->addWidget(box);
  QString pressed;
  QPushButton* buttons[2];
  for (int i = 0; i < 2; ++i) {
    buttons[i] = new QPushButton(QStringLiteral("b%1").arg(i), &dialog);
    buttons[i]->setAutoDefault(false);
    row->addWidget(buttons[i]);
    QObject::connect(buttons[i], &QPushButton::clicked, &dialog, [&pressed, i] { pressed = QStringLiteral("b%1").arg(i); });
  }
  EnterPressesTheFocusedButton(&dialog);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  buttons[1]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(buttons[1], Qt::Key_Return);
  EXPECT_EQ(pressed, QStringLiteral("b1"));
  pressed.clear();
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(pressed, QString()) << "no button is the default";
  EXPECT_TRUE(dialog.isVisible());
  for (QPushButton* b : buttons) EXPECT_FALSE(b->isDefault());
}

// A tag dialog's row: a box, its picture button (Browse), OK the default,
// with Enter kept by the dialog.
struct TPictureButtonRow {
  QDialog dialog;
  QLineEdit* box;
  QToolButton* browse;
  QPushButton* ok;
  QString pressed;

  TPictureButtonRow() {
    auto* row = new QHBoxLayout(&dialog);
    box = new QLineEdit(&dialog);
    row->addWidget(box);
    browse = new QToolButton(&dialog);
    browse->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(browse);
    ok = new QPushButton(QStringLiteral("OK"), &dialog);
    row->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [this] { pressed = QStringLiteral("ok"); });
    EnterPressesTheFocusedButton(&dialog);
    dialog.show();
    dialog.activateWindow();
  }
};

// Enter on the focused picture button presses it, not OK; elsewhere OK.
TEST(DialogKeys, EnterOnAFocusedPictureButtonPressesItNotTheDefault) {
  const struct {
    const char* focus;
    int key;
    const char* pressed;
  } cases[] = {
      {"browse", Qt::Key_Return, "browse"},
      {"browse", Qt::Key_Enter, "browse"},
      {"box", Qt::Key_Return, "ok"},
      {"ok", Qt::Key_Return, "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(c.key));
    TPictureButtonRow form;
    QObject::connect(form.browse, &QToolButton::clicked, &form.dialog, [&form] { form.pressed = QStringLiteral("browse"); });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    QWidget* focus = QByteArray(c.focus) == "browse" ? static_cast<QWidget*>(form.browse)
                     : QByteArray(c.focus) == "box"  ? static_cast<QWidget*>(form.box)
                                                     : static_cast<QWidget*>(form.ok);
    focus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focus, Qt::Key(c.key), c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(form.pressed, QString::fromLatin1(c.pressed));
    EXPECT_TRUE(form.ok->isDefault()) << "the default stays where the dialog put it";
  }
}

// Back from the window a picture button pressed by its keys opened (a
// chooser, a wizard), the box beside it has the caret: Enter then presses
// OK, not the button once more.
TEST(DialogKeys, BackFromWhatAPictureButtonOpenedTheBoxHasTheCaret) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Space");
    TPictureButtonRow form;
    int opened = 0;
    QObject::connect(form.browse, &QToolButton::clicked, &form.dialog, [&] {
      ++opened;
      QDialog chooser(&form.dialog);
      QTimer::singleShot(300, &chooser, &QDialog::accept);
      chooser.exec();
    });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    form.browse->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.browse, key);
    EXPECT_EQ(opened, 1);
    // The window manager gives the dialog back its activation.
    form.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.box; }, 3000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(form.pressed, QStringLiteral("ok"));
  }
}

}  // namespace
