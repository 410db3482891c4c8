// Toolbar customisation and the Kitbagz menu in the running main window:
// Customize makes a new toolbar that the window builds after OK and leaves
// the toolbars alone after Escape; a tool dropped into the tools folder
// appears in the Kitbagz menu and runs from it and from the panel's call.

#include "StyleTestSupport.h"
#include "common/DesktopEntry.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "shell/ShellTestSupport.h"
#include "shell/uShellServices.h"
#include "shell/uToolbars.h"
#include "styles/fCustomise.h"
#include "styles/uCustomiseInstall.h"
#include "styles/uKitbagz.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class ToolbarsMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    home_ = std::make_unique<ScopedStyleHome>();
    SeedEarlierRun();
    SeedToolbars();
    TabrixOptions().SetStartWithNewDoc(false);
    main_ = Create();
    InstallCustomiseAndKitbagz(*main_);
    RunDeferredStartup(*main_);
  }
  void TearDown() override {
    SetModalHook({});
    InputBoxHook().Install(nullptr);
    main_.reset();
    InstallMainWindowParts(nullptr);
    home_.reset();
    MainWindowTest::TearDown();
  }

  // Two toolbars as an earlier run left them.
  static void SeedToolbars() {
    TTabrixOptions& options = TabrixOptions();
    const char* const records[][3] = {{"File", "New", "Open"}, {"Edit", "Cut", "Copy"}};
    for (int n = 1; n <= 2; ++n) {
      options.SetToolbarCaption(n, QString::fromLatin1(records[n - 1][0]));
      options.SetToolbarVisible(n, QStringLiteral("1"));
      options.SetToolbarDockedTo(n, QStringLiteral("d97Top"));
      for (int m = 0; m < 2; ++m) {
        options.SetToolbarButtonCaption(n, m, QString::fromLatin1(records[n - 1][m + 1]));
        options.SetToolbarButtonType(n, m, QStringLiteral("Defined"));
      }
      options.SetToolbarButtonCount(n, 2);
    }
    options.SetTotalToolbars(2);
  }

  // Customize from the toolbars' pop-up menu, the dialog driven by drive.
  void Customize(const std::function<void(TfrmCustomise&)>& drive) {
    SetModalHook([&](QDialog& dialog) {
      auto* form = qobject_cast<TfrmCustomise*>(&dialog);
      if (!form) return mrCancel;
      form->show();
      QCoreApplication::processEvents();
      drive(*form);
      QCoreApplication::processEvents();
      return form->result() == QDialog::Accepted ? mrOk : mrCancel;
    });
    QAction* custom = main_->Toolbars->popToolbar()->findChild<QAction*>(QStringLiteral("Custom"));
    ASSERT_TRUE(custom);
    custom->trigger();
  }

  static void DropItem(TfrmCustomise& form, TPaletteKind kind, const QString& name) {
    QMimeData data;
    data.setData(QStringLiteral("application/x-tabrix-palette"), QByteArray::number(int(kind)) + ' ' + name.toUtf8());
    QWidget* viewport = form.scrollToolbar->viewport();
    const QPointF at(viewport->width() - 4, 10);
    // Entered first: the application takes a drop only where a drag entered.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
  }

  TToolbar97* UserToolbar(const QString& caption) const {
    for (TToolbar97* bar : main_->Toolbars->Toolbars())
      if (bar->Caption() == caption) return bar;
    return nullptr;
  }

  std::unique_ptr<ScopedStyleHome> home_;
  std::unique_ptr<TfrmMain> main_;
};

TEST_F(ToolbarsMainWindowTest, NewToolbarWithATagAndAMacroIsBuiltAfterOk) {
  InputBoxHook().Install([](const TInputBoxRequest& request) -> std::optional<QString> {
    EXPECT_EQ(request.caption, QStringLiteral("New Toolbar"));
    return QStringLiteral("Mine");
  });
  Customize([](TfrmCustomise& form) {
    EXPECT_EQ(form.lstToolbars->count(), 2);
    form.btnNew->click();
    EXPECT_EQ(form.lblToolbar->text(), QStringLiteral("Mine"));
    DropItem(form, TPaletteKind::Tags, QStringLiteral("B"));
    DropItem(form, TPaletteKind::Macros, QStringLiteral("{Signature}"));
    DropItem(form, TPaletteKind::Functions, QStringLiteral("Bold"));
    PressKey(&form, Qt::Key_Return);
  });
  TToolbar97* bar = UserToolbar(QStringLiteral("Mine"));
  ASSERT_TRUE(bar);
  QStringList texts;
  for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) texts << button->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("<B>"))) << texts.join(' ').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("{Sig..}"))) << texts.join(' ').toStdString();
}

// The new toolbar's record asks for the start of the top dock's first row,
// which the default "File" toolbar fills past the top pane's edge: the new
// toolbar must still come out whole where the user sees it, under no other.
TEST_F(ToolbarsMainWindowTest, NewToolbarIsBuiltInSightAndUncovered) {
  main_->Toolbars->RestoreDefaultToolbars(false);
  QCoreApplication::processEvents();
  InputBoxHook().Install([](const TInputBoxRequest&) -> std::optional<QString> { return QStringLiteral("Mine"); });
  Customize([](TfrmCustomise& form) {
    form.btnNew->click();
    DropItem(form, TPaletteKind::Tags, QStringLiteral("B"));
    DropItem(form, TPaletteKind::Macros, QStringLiteral("{Signature}"));
    PressKey(&form, Qt::Key_Return);
  });
  QCoreApplication::processEvents();
  TToolbar97* bar = UserToolbar(QStringLiteral("Mine"));
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->DockedTo(), main_->Frame.d97Top);
  const auto inWindow = [&](const QWidget* widget) {
    return QRect(widget->mapTo(main_.get(), QPoint(0, 0)), widget->size());
  };
  const QRect placed = inWindow(bar);
  // Inside the top pane, so beside the tabbed toolbar and not beneath it.
  EXPECT_TRUE(inWindow(main_->Frame.d97Top->parentWidget()).contains(placed)) << placed.x() << "," << placed.y();
  EXPECT_FALSE(inWindow(main_->Frame.tabToolbar).intersects(placed));
  EXPECT_EQ(bar->visibleRegion().boundingRect(), bar->rect());
  for (TToolbar97* other : main_->Toolbars->Toolbars()) {
    if (other == bar || !other->isVisible()) continue;
    EXPECT_FALSE(inWindow(other).intersects(placed)) << other->Caption().toStdString();
  }
  // The taller toolbar area leaves the shown tab's toolbar under its strip.
  const QRect strip = inWindow(main_->Frame.tabToolbar->Tabs);
  for (TToolbar97* tab : main_->Toolbars->TabToolbars()) {
    if (!tab || !tab->isVisible()) continue;
    EXPECT_LE(inWindow(tab).top(), strip.bottom() + 4) << tab->Caption().toStdString();
  }
  // The record keeps what the dialog wrote.
  const int n = TabrixOptions().TotalToolbars();
  EXPECT_EQ(TabrixOptions().GetToolbarCaption(n), QStringLiteral("Mine"));
  EXPECT_EQ(TabrixOptions().GetToolbarDockRow(n), QStringLiteral("0"));
  EXPECT_EQ(TabrixOptions().GetToolbarDockPos(n), QStringLiteral("0"));
}

TEST_F(ToolbarsMainWindowTest, EscapeLeavesRecordsAndToolbarsAsTheyWere) {
  const int total = TabrixOptions().TotalToolbars();
  const int toolbars = int(main_->Toolbars->Toolbars().size());
  const QString firstCaption = TabrixOptions().GetToolbarCaption(1);
  Customize([](TfrmCustomise& form) {
    DropItem(form, TPaletteKind::Tags, QStringLiteral("B"));
    form.btnDelete->click();
    PressKey(&form, Qt::Key_Escape);
  });
  EXPECT_EQ(TabrixOptions().TotalToolbars(), total);
  EXPECT_EQ(TabrixOptions().GetToolbarCaption(1), firstCaption);
  EXPECT_EQ(int(main_->Toolbars->Toolbars().size()), toolbars);
}

TEST_F(ToolbarsMainWindowTest, KitbagzMenuRunsTheToolsOfItsFolder) {
  const QList<QAction*> top = main_->menuBar()->actions();
  ASSERT_GT(top.size(), 5);
  EXPECT_EQ(top.at(5)->text(), QStringLiteral("  &Kitbagz"));
  QMenu* menu = top.at(5)->menu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->actions().size(), 2);

  const QString script = AppDir() + QStringLiteral("record.sh");
  const QString out = AppDir() + QStringLiteral("ran.txt");
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\nmv \"$0.part\" \"${0%record.sh}ran.txt\"\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  TDesktopEntry entry;
  entry.Name = QStringLiteral("Recorder");
  entry.Exec = {script, QStringLiteral("$NAME"), QStringLiteral("%f")};
  const QString path = AppDir() + QStringLiteral("kitbags/Recorder.desktop");
  ASSERT_TRUE(WriteDesktopEntry(path, entry));
  ASSERT_TRUE(WaitFor([&] { return menu->findChild<QAction*>(QStringLiteral("kitbag:Recorder")) != nullptr; }));

  menu->findChild<QAction*>(QStringLiteral("kitbag:Recorder"))->trigger();
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(out); }));
  QFile ran(out);
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
  EXPECT_EQ(ran.readAll(), QByteArray("$NAME\n"));
  ran.close();
  QFile::remove(out);

  // The Kitbagz panel runs a tool the same way.
  MainWindowParts().RunKitbagTool(path);
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(out); }));
}

}  // namespace
