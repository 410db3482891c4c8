// The started program with what reaches it from outside its own windows: the
// page on its command line, files handed over by further copies, the first
// folder its dialogs offer and the Local Files panel's keys.

#include "program/StartedProgram.h"
#include "common/CToolPanel.h"
#include "common/WebSiteQuery.h"
#include "common/uFileDialogs.h"
#include "platform/AppPaths.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "website/WebSiteTestSupport.h"
#include "website/uWebSiteParts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace tabrix;
using namespace tabrix::test;

namespace {

constexpr char kOpenAnyway[] = "Open it anyway?";

// A page over 50 MB on the command line, declined when asked.
class LargeCommandLinePageTest : public StartedProgramTest {
 protected:
  void BeforeStart() override {
    // Sparse: the size is what is asked about, and a declined page is never read.
    QFile page(Page());
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    ASSERT_TRUE(page.resize(60LL * 1024 * 1024));
    page.close();
    answers_ = std::make_unique<ScopedMessageAnswer>(mrNo);
  }
  QStringList Arguments() const override { return {QStringLiteral("tabrix"), Page()}; }
  QString Page() const { return TempPath(QStringLiteral("big.html")); }
  std::unique_ptr<ScopedMessageAnswer> answers_;
};

TEST_F(LargeCommandLinePageTest, IsAskedAboutOnceAndNotOpenedAfterNo) {
  int asked = 0;
  for (const MessageDlgRequest& request : answers_->Asked()) asked += request.text.endsWith(QLatin1String(kOpenAnyway));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(MDI()->FindByFileName(Page()), nullptr);
  answers_.reset();
}

// A page on the command line with a new blank page beside it: the page is
// in front when the start-up ends.
class CommandLinePageTest : public StartedProgramTest {
 protected:
  void BeforeStart() override { WriteTestFile(Page(), "<P>named</P>\r\n"); }
  QStringList Arguments() const override { return {QStringLiteral("tabrix"), Page()}; }
  QString Page() const { return TempPath(QStringLiteral("named.html")); }
};

TEST_F(CommandLinePageTest, EndsInFrontOfTheNewPage) {
  ASSERT_EQ(MDI()->Count(), 2);
  ASSERT_NE(MDI()->ActiveDocument(), nullptr);
  EXPECT_EQ(MDI()->ActiveDocument(), MDI()->FindByFileName(Page()));
}

// A copy of the program handing its file over while this one is in the
// middle of something: the file waits until the dialog has closed or the
// web site's work has ended, and is opened then.
class HandOverTest : public StartedProgramTest {
 protected:
  // Two sites, "first" and "second"; the first open in the program's project.
  TTabrixProject* OpenFirstOfTwoSites(QString& first, QString& second) {
    first = MakeSite(TempPath(QStringLiteral("first")));
    second = MakeSite(TempPath(QStringLiteral("second")));
    TTabrixProject* project = TabrixProject() ? TabrixProject() : CreateWebSiteProject(*main_);
    return project && project->OpenWebSite(first) ? project : nullptr;
  }
};

class BusySite final : public IWebSiteQuery {
 public:
  bool WebSitesPanelExists() const override { return true; }
  bool IsOpen() const override { return true; }
  QString HTMLDirectory() const override { return {}; }
  bool Busy() const override { return busy; }
  bool busy = true;
};

TEST_F(HandOverTest, AFileHandedOverWaitsForTheDialogOrTheSitesWorkAndOpensAfter) {
  for (const bool dialogUp : {true, false}) {
    SCOPED_TRACE(dialogUp ? "a modal dialog is up" : "the web site is busy");
    const QString handed = TempPath(dialogUp ? QStringLiteral("during-dialog.html") : QStringLiteral("during-work.html"));
    WriteTestFile(handed, "<P>handed over</P>\r\n");
    bool openedMeanwhile = true;
    if (dialogUp) {
      QDialog dialog(main_);
      QTimer::singleShot(0, &dialog, [&] {
        main_->TABRDDEExecuteMacro({handed});
        QTimer::singleShot(800, &dialog, [&] {
          openedMeanwhile = MDI()->FindByFileName(handed) != nullptr;
          dialog.reject();
        });
      });
      dialog.exec();
    } else {
      BusySite site;
      IWebSiteQuery& previous = WebSiteQuery();
      InstallWebSiteQuery(&site);
      main_->TABRDDEExecuteMacro({handed});
      QTest::qWait(800);
      openedMeanwhile = MDI()->FindByFileName(handed) != nullptr;
      site.busy = false;
      EXPECT_TRUE(WaitFor([&] { return MDI()->FindByFileName(handed) != nullptr; }, 5000));
      InstallWebSiteQuery(&previous);
    }
    EXPECT_FALSE(openedMeanwhile);
    EXPECT_TRUE(WaitFor([&] { return MDI()->FindByFileName(handed) != nullptr; }, 5000));
    EXPECT_EQ(MDI()->ActiveDocument(), MDI()->FindByFileName(handed));
  }
}

// The end the program is told to make (a signal) while the site is busy
// and a page holds changes not saved: the close waits for the site's work
// without a word, leaving a dialog shown meanwhile (the work's own) up;
// once the work is over the dialog is cancelled and the close comes asking
// nothing. The page's changes are let go, its file stays as it was.
TEST_F(HandOverTest, AnEndToldWaitsForTheSitesWorkThenCancelsTheDialogAndAsksNothing) {
  const QString page = TempPath(QStringLiteral("kept.html"));
  WriteTestFile(page, "<P>as saved</P>\r\n");
  ASSERT_TRUE(OpenDocument(page));
  MDI()->ActiveDocument()->SetText(QStringLiteral("<P>not saved</P>\r\n"));
  ASSERT_TRUE(MDI()->ActiveDocument()->Dirty());
  ScopedMessageAnswer answers(mrCancel);
  BusySite site;
  IWebSiteQuery& previous = WebSiteQuery();
  InstallWebSiteQuery(&site);
  main_->EndUnasked();
  QTest::qWait(800);
  EXPECT_TRUE(main_->isVisible()) << "the close waits for the site's work";
  EXPECT_TRUE(main_->StartupComplete);
  QDialog dialog(main_);
  bool upDuringWork = false;
  QElapsedTimer clock;
  QTimer::singleShot(500, &dialog, [&] {
    upDuringWork = dialog.isVisible();
    site.busy = false;
    clock.start();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(upDuringWork);
  EXPECT_LT(clock.elapsed(), 2000) << "the dialog is cancelled once the work is over";
  EXPECT_TRUE(WaitFor([&] { return !main_->StartupComplete && !main_->isVisible(); }, 5000));
  InstallWebSiteQuery(&previous);
  EXPECT_EQ(MDI()->Count(), 0);
  EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text.toStdString();
  EXPECT_EQ(ReadTestFile(page), QByteArray("<P>as saved</P>\r\n"));
}

// A web-site file handed over while the open site's error check runs (which
// keeps the event loop going with no dialog up): the check ends on the site
// it began with, its checker and locks whole, and the handed-over site opens
// after it.
TEST_F(HandOverTest, AWebSiteHandedOverDuringTheSiteCheckOpensAfterIt) {
  QString first, second;
  TTabrixProject* project = OpenFirstOfTwoSites(first, second);
  ASSERT_NE(project, nullptr);
  ScopedMessageAnswer answers(mrOk);
  QString openDuringCheck;
  // Runs at the check's first turn of the event loop.
  QTimer::singleShot(0, main_, [&] {
    main_->TABRDDEExecuteMacro({second});
    openDuringCheck = project->WebSiteFileName();
  });
  project->CheckFolder(project->GetProjectNode());
  EXPECT_EQ(openDuringCheck.toStdString(), first.toStdString());
  EXPECT_TRUE(WaitFor([&] { return project->WebSiteFileName() == second; }, 5000))
      << project->WebSiteFileName().toStdString();
}

// Closing the site, opening another, changing its folder or closing the
// program while the site's error check runs (the event loop going on with
// no dialog up): the site and the program stay, the user is told, the check
// ends on its site with its checker whole, and the new folder is taken up
// after it.
TEST_F(HandOverTest, TheSiteAndTheProgramStayWhileTheSiteCheckRuns) {
  QString first, second;
  TTabrixProject* project = OpenFirstOfTwoSites(first, second);
  ASSERT_NE(project, nullptr);
  ScopedMessageAnswer answers(mrOk);
  // A reopen empties the site's tree and fills it again.
  QSignalSpy emptied(project->tvProjects(), &QAbstractItemModel::modelReset);
  bool siteClosed = true, otherOpened = true, programClosed = true;
  QString openDuringCheck;
  QTimer::singleShot(0, main_, [&] {
    siteClosed = project->CloseWebSite();
    otherOpened = project->OpenWebSite(second);
    project->ReopenWebSite();
    programClosed = main_->close();
    openDuringCheck = project->WebSiteFileName();
  });
  project->CheckFolder(project->GetProjectNode());
  EXPECT_FALSE(siteClosed);
  EXPECT_FALSE(otherOpened);
  EXPECT_FALSE(programClosed);
  EXPECT_EQ(openDuringCheck.toStdString(), first.toStdString());
  EXPECT_TRUE(main_->isVisible());
  EXPECT_EQ(project->WebSiteFileName().toStdString(), first.toStdString());
  EXPECT_EQ(emptied.count(), 0);
  int told = 0;
  for (const MessageDlgRequest& request : answers.Asked()) told += request.text.contains(QLatin1String("under way"));
  EXPECT_EQ(told, 3);
  // After the check, the reopen asked for meanwhile comes, and closing goes.
  EXPECT_TRUE(WaitFor([&] { return emptied.count() > 0 && project->IsOpen() && !project->InUse(); }, 5000));
  EXPECT_EQ(project->WebSiteFileName().toStdString(), first.toStdString());
  EXPECT_TRUE(project->CloseWebSite());
  EXPECT_FALSE(project->IsOpen());
}

// A user who confirmed Preferences once (so dialogs start in the folder
// last used) and has saved nothing yet: Save As of a new page offers the
// documents folder, not the program's hidden data folder.
class FirstSaveAsTest : public StartedProgramTest {
 protected:
  void BeforeStart() override { TabrixOptions().SetDlgCurrentDir(true); }
};

TEST_F(FirstSaveAsTest, OpensInTheDocumentsFolder) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(QDir().mkpath(documents));
  // The folder is found once a run; an earlier case may have looked before
  // this one made it.
  ForgetUserDocumentsFolder();
  TfrmDoc* doc = MDI()->ActiveDocument();
  ASSERT_NE(doc, nullptr);
  QString offered;
  const TFileDialogHook::Function previous = FileDialogHook().Install([&offered](const TFileDialog& dialog) {
    offered = dialog.InitialDir;
    return TFileDialogAnswer{};
  });
  doc->SaveAs();
  FileDialogHook().Install(previous);
  EXPECT_EQ(offered.toStdString(), documents.toStdString());
  EXPECT_FALSE(offered.startsWith(AppDir())) << offered.toStdString();
}

// Backspace in the Local Files list goes up a folder: the list, the tree
// and the address box all show the parent.
class LocalFilesKeysTest : public StartedProgramTest {};

template <typename T>
T* Control(const char* name) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QLatin1String(name))
      if (auto* control = qobject_cast<T*>(widget)) return control;
  return nullptr;
}

TEST_F(LocalFilesKeysTest, BackspaceShowsTheParentInTheListTheTreeAndTheAddress) {
  const QString top = TempPath(QStringLiteral("top"));
  const QString sub = top + QStringLiteral("/sub");
  ASSERT_TRUE(QDir().mkpath(sub));
  // Pages and pictures, so that the list shows some whatever its file type.
  for (const char* name : {"/parent.html", "/parent.gif", "/sub/child.html", "/sub/child.gif"})
    WriteTestFile(top + QLatin1String(name), "x");
  // The panel shown, as a click on its tab shows it.
  bool shown = false;
  for (QTabBar* tabs : main_->findChildren<QTabBar*>())
    for (int i = 0; i < tabs->count() && !shown; ++i)
      if (auto* panel = qobject_cast<TToolPanel*>(tabs->tabData(i).value<QObject*>());
          panel && panel->ButtonCaption() == QLatin1String("Local Files")) {
        tabs->setCurrentIndex(i);
        shown = true;
      }
  ASSERT_TRUE(shown);
  auto* list = Control<TPTShellList>("ptList");
  auto* tree = Control<TPTShellTree>("ptTree");
  auto* address = Control<QComboBox>("cmbDirFaves");
  ASSERT_TRUE(list && tree && address);
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }, 5000));
  address->setCurrentText(sub);
  ASSERT_TRUE(WaitFor([&] { return list->Folder() == sub && tree->SelectedFolder() == sub; }, 5000));
  QTest::keyClick(list->View(), Qt::Key_Backspace);
  EXPECT_TRUE(WaitFor([&] { return list->Folder() == top; }, 5000)) << list->Folder().toStdString();
  EXPECT_EQ(tree->SelectedFolder().toStdString(), top.toStdString());
  EXPECT_EQ(address->currentText().toStdString(), top.toStdString());
  EXPECT_TRUE(WaitFor([&] { return list->View()->model()->rowCount(list->View()->rootIndex()) > 0; }, 5000))
      << "the parent's file is listed";
}

}  // namespace
