// The program as a user starts it: the real main window with every part
// installed as the entry point installs it. No service slot may still hold
// the stand-in that answers before start-up; and the pieces once left as
// stand-ins are reached the way a user reaches them.

#include "shell/ShellTestSupport.h"
#include "common/ServiceSlot.h"
#include "common/uHelpContext.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/fToolTip.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "ftp/fRemoteDlg.h"
#include "platform/MessageDlg.h"
#include "program/uProgramParts.h"
#include "scout/fMainScout.h"
#include "shell/fDlg.h"
#include "shell/mainie/uMainIEInstall.h"
#include "shell/uMainCommands.h"
#include "shell/uNavigation.h"
#include "shell/uResourceParts.h"
#include "website/fServerWizard.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Slots the started program fills only when the user first builds the piece
// that serves them, each with the reason.
const std::map<std::string, std::string> kFilledLater = {
    {"PropertySheetHost", "the HTML Property Sheet panel installs it when the panel is built"},
    {"InternetFiles", "the Internet Files panel makes its model when the panel is built"},
    {"InternetFilesSortOrder", "the Internet Files model installs it when it is made"},
};

class InstalledProgramTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SeedEarlierRun();
    TabrixOptions().SetStartWithNewDoc(true);
    InstallStartupDialogs();
    scout::InstallMainScout();
    mainie::InstallMainIE();
    app_.InitialiseApplication({QStringLiteral("tabrix")});
    ASSERT_FALSE(app_.Terminated);
    ASSERT_NE(app_.frmMain, nullptr);
    main_ = app_.frmMain;
    InstallProgramParts(*main_);
    main_->show();
    ASSERT_TRUE(WaitFor([this] { return main_->StartupComplete; }, 20000));
  }
  void TearDown() override {
    if (main_ && main_->StartupComplete) main_->close();
    MainWindowTest::TearDown();
  }

  TTabrixApplication app_;
  TfrmMain* main_ = nullptr;
};

TEST_F(InstalledProgramTest, EveryServiceSlotHoldsTheRealService) {
  std::set<std::string> seen;
  for (const TServiceSlotState& slot : ServiceSlotStates()) {
    seen.insert(slot.Name);
    const auto later = kFilledLater.find(slot.Name);
    if (later != kFilledLater.end()) continue;
    EXPECT_FALSE(slot.StandIn) << slot.Name << " still holds its stand-in";
  }
  for (const char* name : {"MainWindowServices", "DocumentNeighbours", "ShellExtensions", "TagDialogs",
                           "InternetSiteDialogs", "DialogPreview", "MDI"})
    EXPECT_TRUE(seen.count(name)) << name << " is not registered";
}

TEST_F(InstalledProgramTest, OnceLeftAsStandInsThePiecesAreReachedAsAUserReachesThem) {
  // F1 in the editor opens the help's contents.
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  ASSERT_NE(doc, nullptr);
  QTest::keyClick(doc->rtfDoc(), Qt::Key_F1);
  EXPECT_EQ(pages, QStringList{HelpPageForContext(0)});

  // The image tip is the thumbnail window.
  const QString picture = TempPath(QStringLiteral("pic.png"));
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  QWidget* tip = ImageTipWindows().ShowImageTip(main_, picture, QPoint(5, 5));
  EXPECT_NE(qobject_cast<TfrmTooltip*>(tip), nullptr);
  delete tip;

  // The file dialog's preview is the viewer.
  TMyOpenDlg component;
  TMyFrmOpenDlg form(component, false, true);
  QWidget* preview = form.findChild<QWidget*>(QStringLiteral("ctlHTML"));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->inherits("tabrix::scout::TFrameScout")) << preview->metaObject()->className();

  // File > Open Remote: "Add Internet Site" from the site list's pop-up runs
  // the wizard.
  bool wizardShown = false, remoteShown = false;
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    if (qobject_cast<TfrmServerWizard*>(&dialog)) {
      wizardShown = true;
      return int(QDialog::Rejected);
    }
    auto* remote = dynamic_cast<TfrmRemoteDlg*>(&dialog);
    if (!remote) return int(QDialog::Rejected);
    remoteShown = true;
    auto* list = remote->findChild<QTreeWidget*>(QStringLiteral("lvMain"));
    auto* menu = remote->findChild<QMenu*>(QStringLiteral("popList"));
    EXPECT_NE(remote->findChild<QWidget*>(QStringLiteral("ptiServers")), nullptr);
    if (!list || !menu || list->topLevelItemCount() == 0) {
      ADD_FAILURE() << "the site list or its pop-up is missing";
      return int(QDialog::Rejected);
    }
    list->setCurrentItem(list->topLevelItem(0));
    emit menu->aboutToShow();
    QAction* add = remote->findChild<QAction*>(QStringLiteral("popAddSite"));
    EXPECT_TRUE(add && add->isVisible());
    if (add) add->trigger();
    return int(QDialog::Rejected);
  });
  main_->Commands->Item(QStringLiteral("mnuFileOpenRemote"))->trigger();
  SetModalHook(previous);
  EXPECT_TRUE(remoteShown);
  EXPECT_TRUE(wizardShown);
}

}  // namespace
