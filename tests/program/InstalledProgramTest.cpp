// The program as a user starts it: the real main window with every part
// installed as the entry point installs it. No service slot may still hold
// the stand-in that answers before start-up, no stand-in may answer when a
// user reaches the pieces once left as stand-ins, and those pieces are
// reached the way a user reaches them.

#include "program/StartedProgram.h"
#include "shell/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "common/ServiceSlot.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDefList.h"
#include "document/fDoc.h"
#include "document/fToolTip.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "ftp/fRemoteDlg.h"
#include "mainie/uMainIEInstall.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "program/uProgramParts.h"
#include "scout/fMainScout.h"
#include "scout/uFrameScout.h"
#include "shell/fDlg.h"
#include "shell/uMainCommands.h"
#include "shell/uNavigation.h"
#include "shell/uResourceParts.h"
#include "shell/uShellServices.h"
#include "styles/fNewOptions.h"
#include "styles/fSyntaxManager.h"
#include "common/HETreeView.h"
#include "website/fServerWizard.h"
#include "common/CToolPanel.h"
#include "common/uScrambler.h"
#include "common/uShortcutList.h"
#include "ftp/PyFtpd.h"
#include "ftp/uFtpProgress.h"
#include "ftp/uInternetFiles.h"
#include "imaging/fThumbnailToHTML.h"
#include "imaging/Wizard.h"
#include "panels/fInternetFilesPanel.h"
#include "panels/fKitbagzPanel.h"
#include "panels/fLocalFilesPanel.h"
#include "panels/fWebSitesPanel.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"
#include "platform/PTShellList.h"
#include "platform/PTShellTree.h"
#include "shell/uResourceManager.h"
#include "support/FixtureCheck.h"
#include "support/ScopedTrash.h"
#include "website/WebSiteTestSupport.h"
#include "website/fProject.h"
#include "website/uInternetSite.h"
#include "website/uProject.h"
#include "uStartProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QMenuBar>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Slots the started program fills only when the user first builds the piece
// that serves them, each with the reason.
const std::map<std::string, std::string> kFilledLater = {
    {"InternetFiles", "the Internet Files panel makes its model when the panel is built"},
    {"InternetFilesSortOrder", "the Internet Files model installs it when it is made"},
    {"WebSiteTaskSortOrder", "the web site's model installs its task columns' order when it is made, before any "
                             "task list can be sorted"},
};

// Runs the modal forms shown while it lives through check, recording each
// form's class; message boxes get answer. A form answers what check closed
// it with, Cancel when it left it open.
class ScopedForms {
 public:
  explicit ScopedForms(std::function<void(QDialog&)> check = {}, int answer = mrCancel) : answers_(answer) {
    previous_ = SetModalHook([this, check](QDialog& dialog) {
      shown << QString::fromLatin1(dialog.metaObject()->className());
      dialog.setResult(QDialog::Rejected);
      if (check) check(dialog);
      return dialog.result();
    });
  }
  ~ScopedForms() { SetModalHook(previous_); }
  const std::vector<MessageDlgRequest>& Asked() const { return answers_.Asked(); }

  QStringList shown;

 private:
  ScopedMessageAnswer answers_;
  ModalHook previous_;
};

void WritePicture(const QString& file, QColor colour) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(file));
}

bool HasPixel(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

class InstalledProgramTest : public StartedProgramTest {
 protected:
  void BeforeStart() override { reachedBefore_ = StandInsReached().size(); }
  void TearDown() override {
    EXPECT_EQ(StandInsReached().mid(reachedBefore_), QStringList{}) << "stand-ins answered in the started program";
    StartedProgramTest::TearDown();
  }

  qsizetype reachedBefore_ = 0;
};

TEST_F(InstalledProgramTest, EveryServiceSlotHoldsTheRealService) {
  std::set<std::string> seen;
  for (const TServiceSlotState& slot : ServiceSlotStates()) {
    seen.insert(slot.Name);
    if (kFilledLater.count(slot.Name)) continue;
    EXPECT_FALSE(slot.StandIn) << slot.Name << " still holds its stand-in";
  }
  for (const char* name : {"MainWindowServices", "PreferencesServices", "DocumentNeighbours", "PropertySheetHost",
                           "ShellExtensions", "TagDialogs", "InternetSiteDialogs", "DialogPreview", "MDI"})
    EXPECT_TRUE(seen.count(name)) << name << " is not registered";
}

TEST_F(InstalledProgramTest, HelpKeysOpenTheHelpAsHelpContentsDoes) {
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  ASSERT_NE(doc, nullptr);
  QTest::keyClick(doc->rtfDoc(), Qt::Key_F1);
  Trigger("mnuHelpContents");
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages[0], pages[1]) << "F1 in the editor opens what Help > Contents opens";

  // The definition list's Help opens its own page through the same routine.
  pages.clear();
  ScopedForms forms([](QDialog& dialog) {
    if (auto* form = qobject_cast<TfrmDefList*>(&dialog)) form->btnHelp->click();
  });
  TTagDialogFields fields;
  TagDialogs().DefList(fields);
  EXPECT_EQ(forms.shown, QStringList{"tabrix::TfrmDefList"});
  EXPECT_EQ(pages, QStringList{HelpPageForContext(191)});

  // Ctrl+Enter goes to the property sheet, never to a stand-in's message.
  QTest::keyClick(doc->rtfDoc(), Qt::Key_Return, Qt::ControlModifier);
}

// Every member of the tag dialogs opens its own form, none the stand-in.
TEST_F(InstalledProgramTest, EveryTagDialogOpensItsForm) {
  TfrmDoc* doc = Open(QStringLiteral("page.htm"), "<HTML><BODY>text</BODY></HTML>");
  ASSERT_NE(doc, nullptr);
  const QString picture = TempPath(QStringLiteral("pic.png"));
  WritePicture(picture, Qt::red);
  ITagDialogs& dialogs = TagDialogs();
  std::vector<std::pair<QString, std::function<void()>>> calls;
#define TABRIX_CALL_TAG_DIALOG(name, caption)            \
  calls.emplace_back(QStringLiteral(caption), [&] {      \
    TTagDialogFields fields;                             \
    fields.DocumentFile = doc->FileName();               \
    dialogs.name(fields);                                \
  });
  TABRIX_TAG_FIELD_DIALOGS(TABRIX_CALL_TAG_DIALOG)
#undef TABRIX_CALL_TAG_DIALOG
  calls.emplace_back(QStringLiteral("Insert Hyperlink"), [&] {
    TLinkDialogFields fields;
    fields.DocumentFile = doc->FileName();
    dialogs.Link(fields);
  });
  calls.emplace_back(QStringLiteral("Font"), [&] {
    TFontDialogFields fields;
    dialogs.FontDlg(fields);
  });
  calls.emplace_back(QStringLiteral("Tables Wizard"), [&] { dialogs.TableWizard(); });
  calls.emplace_back(QStringLiteral("Document Properties"), [&] {
    TDocumentHeadFields fields;
    fields.DocumentFile = doc->FileName();
    dialogs.DocProperties(fields);
  });
  calls.emplace_back(QStringLiteral("Meta"), [&] {
    TDocumentHeadFields fields;
    fields.DocumentFile = doc->FileName();
    dialogs.Meta(fields);
  });
  calls.emplace_back(QStringLiteral("ImageLab"), [&] {
    TImageLabFields fields;
    fields.ImageText = QStringLiteral("SRC=\"") + QUrl::fromLocalFile(picture).toString() + QLatin1Char('"');
    dialogs.ImageLab(fields);
  });
  for (const auto& [caption, call] : calls) {
    ScopedForms forms;
    call();
    EXPECT_FALSE(forms.shown.isEmpty()) << caption.toStdString() << " showed no form";
  }
  dialogs.AddNoFramesSection(*doc);
  EXPECT_TRUE(doc->Text().contains(QLatin1String("NOFRAMES"), Qt::CaseInsensitive)) << doc->Text().toStdString();
}

// Over an image tag the tip is the thumbnail window, kept on the screen
// however near its edge the mouse stands.
TEST_F(InstalledProgramTest, HoveringAnImageTagShowsItsThumbnailOnTheScreen) {
  WritePicture(TempPath(QStringLiteral("pic.png")), Qt::red);
  TfrmDoc* doc = Open(QStringLiteral("tip.htm"), "<IMG SRC=\"pic.png\">");
  ASSERT_NE(doc, nullptr);
  QWidget* viewport = doc->rtfDoc()->viewport();
  const QRect screen = main_->screen()->geometry();
  const auto tagPoint = [&] { return viewport->mapToGlobal(doc->rtfDoc()->PointFromPosition(3) + QPoint(2, 4)); };
  // The tag near the screen's bottom-right corner.
  main_->move(main_->pos() + screen.bottomRight() - QPoint(4, 4) - tagPoint());
  QCoreApplication::processEvents();
  const QPoint global = tagPoint();
  ASSERT_TRUE(screen.contains(global));
  QHelpEvent hint(QEvent::ToolTip, viewport->mapFromGlobal(global), global);
  QCoreApplication::sendEvent(viewport, &hint);
  auto* tip = qobject_cast<TfrmTooltip*>(main_->ImageTip.data());
  ASSERT_NE(tip, nullptr) << "no thumbnail tip";
  EXPECT_TRUE(tip->isVisible());
  EXPECT_TRUE(screen.contains(tip->frameGeometry())) << "the tip leaves the screen";
  EXPECT_TRUE(HasPixel(tip->Thumbnail(), Qt::red));
  delete tip;
}

// File > Open with the program's own dialog previews the page named in the
// viewer: its pictures shown, nothing fetched from the web, links inert.
TEST_F(InstalledProgramTest, TheOpenDialogPreviewsAPageWithItsPicturesAndInertLinks) {
  TabrixOptions().SetUseCustomFileDialog(true);
  TabrixOptions().SetDlgPreview(true);
  WritePicture(TempPath(QStringLiteral("red.png")), Qt::red);
  const QString page = TempPath(QStringLiteral("shown.html"));
  WriteTestFile(page, "<HTML><BODY><IMG SRC=\"red.png\" WIDTH=40 HEIGHT=40><A HREF=\"other.html\">away</A></BODY></HTML>");
  bool checked = false;
  ScopedForms forms([&](QDialog& dialog) {
    auto* form = qobject_cast<TMyFrmOpenDlg*>(&dialog);
    if (!form) return;
    checked = true;
    auto* browser = form->findChild<scout::TFrameScout*>(QStringLiteral("ctlHTML"));
    ASSERT_NE(browser, nullptr) << "the preview is not the viewer";
    EXPECT_FALSE(browser->WebActive());
    if (!form->spdPreview->isChecked()) form->spdPreview->click();
    QTest::keyClicks(form->FileNameEdt, page);
    ASSERT_TRUE(WaitFor([&] { return form->ctlHTML()->LoadedFile() == page && !browser->IsProcessing(); }));
    form->show();
    EXPECT_TRUE(WaitFor([&] { return HasPixel(browser->grab().toImage(), Qt::red); })) << "no picture in the preview";
    bool handled = false;
    browser->HotSpotClick(browser->GetActiveView(), TempPath(QStringLiteral("other.html")), handled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_EQ(browser->GetDocumentName(), page) << "a link click left the page";
  });
  Trigger("mnuFileOpen");
  EXPECT_TRUE(checked) << forms.shown.join(QLatin1Char(' ')).toStdString();
}

// File > Open Remote: "Add Internet Site" from the site list's pop-up runs
// the wizard; the pop-up offers the site items on a site.
TEST_F(InstalledProgramTest, OpenRemoteAddsAnInternetSiteThroughTheWizard) {
  bool remoteShown = false;
  ScopedForms forms([&](QDialog& dialog) {
    auto* remote = dynamic_cast<TfrmRemoteDlg*>(&dialog);
    if (!remote) return;
    remoteShown = true;
    auto* list = remote->findChild<QTreeWidget*>(QStringLiteral("lvMain"));
    auto* menu = remote->findChild<QMenu*>(QStringLiteral("popList"));
    EXPECT_NE(remote->findChild<QWidget*>(QStringLiteral("ptiServers")), nullptr);
    ASSERT_TRUE(list && menu && list->topLevelItemCount() > 0) << "the site list or its pop-up is missing";
    list->setCurrentItem(list->topLevelItem(0));
    emit menu->aboutToShow();
    auto* add = remote->findChild<QAction*>(QStringLiteral("popAddSite"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    for (const char* name : {"popOpenSite", "popRemoveSite", "popModifySite", "popOpen"}) {
      auto* item = remote->findChild<QAction*>(QString::fromLatin1(name));
      EXPECT_TRUE(item && !item->isVisible()) << name;
    }
    add->trigger();
  });
  Trigger("mnuFileOpenRemote");
  EXPECT_TRUE(remoteShown);
  EXPECT_TRUE(forms.shown.contains(QStringLiteral("tabrix::TfrmServerWizard"))) << forms.shown.join(' ').toStdString();
}

// File > Save Remote asks for the remote name in the remote dialog; cancelled,
// nothing is sent and the page stays as it was.
TEST_F(InstalledProgramTest, SaveRemoteAsksForTheRemoteNameInTheRemoteDialog) {
  TfrmDoc* doc = Open(QStringLiteral("remote.html"), "<P>remote</P>\r\n");
  ASSERT_NE(doc, nullptr);
  bool asked = false;
  ScopedForms forms([&asked](QDialog& dialog) {
    auto* remote = dynamic_cast<TfrmRemoteDlg*>(&dialog);
    asked = asked || (remote && remote->Model.SaveMode());
  });
  Trigger("mnuFileSaveRemote");
  EXPECT_TRUE(asked) << forms.shown.join(' ').toStdString();
  EXPECT_EQ(ReadTestFile(TempPath(QStringLiteral("remote.html"))), QByteArray("<P>remote</P>\r\n"));
}

// An external preview with no browser chosen offers the Preferences dialog,
// which opens.
TEST_F(InstalledProgramTest, PreviewWithoutABrowserOpensThePreferences) {
  Open(QStringLiteral("page.htm"), "<HTML></HTML>");
  TRegistry reg;
  reg.DeleteKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers);
  TabrixOptions().SetLastBrowserUsed(QString());
  ScopedForms forms({}, mrYes);
  Trigger("mnuFilePreview");
  ASSERT_FALSE(forms.Asked().empty());
  EXPECT_TRUE(forms.Asked().front().text.startsWith(QLatin1String("You need to select a browser")));
  EXPECT_TRUE(forms.shown.contains(QStringLiteral("tabrix::TfrmNewOptions"))) << forms.shown.join(' ').toStdString();
}

// The syntax file manager's trees sort each level once when filled; a node
// put in afterwards stays where it is put.
TEST_F(InstalledProgramTest, TheSyntaxFileManagersTreesSortOnceAndKeepLaterNodesWherePut) {
  int checked = 0;
  ScopedForms forms([&checked](QDialog& dialog) {
    auto* form = qobject_cast<TfrmSyntaxManager*>(&dialog);
    if (!form) return;
    ++checked;
    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(form->treeHTML), static_cast<QTreeWidget*>(form->treeTemplate)}) {
      auto* sorting = qobject_cast<THETreeView*>(tree);
      ASSERT_NE(sorting, nullptr) << tree->objectName().toStdString();
      EXPECT_EQ(sorting->SortType(), stNone);
    }
    QTreeWidget* tree = form->treeTemplate;
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) shown << tree->topLevelItem(i)->text(0);
    ASSERT_FALSE(shown.isEmpty()) << "the shipped template gives no tags";
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(shown, sorted);
    new QTreeWidgetItem(tree, {QStringLiteral("AAAA")});
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("AAAA"));
  });
  auto* item = main_->menuBar()->findChild<QAction*>(QStringLiteral("mnuToolsSyntaxManager"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(checked, 1) << forms.shown.join(' ').toStdString();
}

// ---------------------------------------------------------------- the site and file panels

// The started program's panels and remote files, as a user reaches them: the
// keyring is one in memory, so that no case writes to the desktop's.
class InstalledPanelsTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    previousKeyring_ = InstallKeyring(&keyring_);
    QDir(InternetSitesFolder()).removeRecursively();
    InstalledProgramTest::SetUp();
  }
  void TearDown() override {
    InstalledProgramTest::TearDown();
    QDir(InternetSitesFolder()).removeRecursively();
    InstallKeyring(previousKeyring_);
  }
  // The panel as its View menu item shows it.
  template <typename Panel>
  Panel& Show(TResourcePanel which) {
    TToolPanel* panel = main_->Resources->Panel(which);
    if (!Panel::Instance() || !panel || !panel->PanelVisible()) main_->Resources->ViewPanelClick(which);
    EXPECT_NE(Panel::Instance(), nullptr);
    QTest::qWait(50);
    return *Panel::Instance();
  }
  // A site file for the server on loopback.
  static void WriteSite(const QString& name, quint16 port) {
    QDir().mkpath(InternetSitesFolder());
    TIniFile ini(InternetSitesFolder() + QLatin1Char('/') + name + QStringLiteral(".tis"));
    ini.SetAutoSave(false);
    const QString section = QStringLiteral("Internet Site");
    ini.WriteString(section, QStringLiteral("Name"), name);
    ini.WriteString(section, QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    ini.WriteString(section, QStringLiteral("Port"), QString::number(port));
    ini.WriteString(section, QStringLiteral("Login"), QStringLiteral("web"));
    ini.WriteString(section, QStringLiteral("Password"), ScramblePassword(QStringLiteral("pw"), QStringLiteral("ENC")));
    ini.WriteString(section, QStringLiteral("TimeOut"), QStringLiteral("5"));
    ini.UpdateFile();
  }
  // Keys as a user's hands give them, to the list's view.
  static void Press(TPTShellList* list, Qt::Key key) {
    QWidget* view = list->View();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, key);
    QTest::qWait(20);
  }
  // The texts of a tree view's rows below parent.
  static QStringList Rows(QTreeView* tree, const QModelIndex& parent = {}) {
    QStringList texts;
    for (int row = 0; row < tree->model()->rowCount(parent); ++row) texts << tree->model()->index(row, 0, parent).data().toString();
    return texts;
  }
  // Opens the web site in the WebSites panel and selects the folder node of
  // that name under its root.
  TWebSitesPanel& OpenSiteAt(const QString& siteFile, const QString& folder) {
    TWebSitesPanel& panel = Show<TWebSitesPanel>(TResourcePanel::Projects);
    EXPECT_TRUE(panel.Project()->OpenWebSite(siteFile));
    QTest::qWait(50);
    const QModelIndex root = panel.tvProjects->model()->index(0, 0);
    panel.tvProjects->expand(root);
    QTest::qWait(20);
    for (int row = 0; row < panel.tvProjects->model()->rowCount(root); ++row) {
      const QModelIndex node = panel.tvProjects->model()->index(row, 0, root);
      if (node.data().toString() == folder) panel.tvProjects->setCurrentIndex(node);
    }
    QTest::qWait(50);
    return panel;
  }

  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
};

// The Internet Site Wizard and the Internet Server Properties, opened from
// the Internet Files panel's buttons, open their own help pages.
TEST_F(InstalledPanelsTest, TheInternetSiteFormsOpenTheirOwnHelp) {
  TInternetSite site;
  site.Name = QStringLiteral("Home");
  site.Server = QStringLiteral("ftp.example.com");
  ASSERT_TRUE(QDir().mkpath(InternetSiteFolder()));
  ASSERT_TRUE(WriteInternetSite(InternetSitePath(site.Name), site, true));
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  TInternetFilesPanel& panel = Show<TInternetFilesPanel>(TResourcePanel::Internet);
  ScopedForms forms([](QDialog& dialog) {
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(button, nullptr) << dialog.metaObject()->className();
    EXPECT_TRUE(button->text() == QStringLiteral("&Help"));
    button->click();
  });
  panel.spdFTPWizard->click();
  QStandardItem* node = panel.Model()->FindSiteNode(site.Name);
  ASSERT_NE(node, nullptr);
  // A click on the site, as a user's.
  const QModelIndex index = panel.IndexOf(node);
  panel.tvInternet->scrollTo(index);
  QTest::mouseClick(panel.tvInternet->viewport(), Qt::LeftButton, {}, panel.tvInternet->visualRect(index).center());
  ASSERT_TRUE(WaitFor([&] { return panel.spdFTPProperties->isEnabled(); }));
  panel.spdFTPProperties->click();
  EXPECT_EQ(forms.shown, (QStringList{QStringLiteral("tabrix::TfrmServerWizard"), QStringLiteral("tabrix::TfrmFTPServer")}));
  ASSERT_EQ(pages, (QStringList{HelpPageForContext(277), HelpPageForContext(281)}));
  EXPECT_TRUE(pages[0].endsWith(QLatin1String("/277.html")) && pages[1].endsWith(QLatin1String("/281.html")))
      << "the pages the wizard's text promises ship: " << pages.join(' ').toStdString();
}

// File > Open Remote, "Add Internet Site", the wizard finished: the new site
// is in the Internet Files tree at once, under its root, ready to connect.
TEST_F(InstalledPanelsTest, ASiteAddedFromOpenRemoteShowsInInternetFilesAtOnce) {
  TInternetFilesPanel& panel = Show<TInternetFilesPanel>(TResourcePanel::Internet);
  size_t sitesAfterAdding = 0;
  ScopedForms forms([&](QDialog& dialog) {
    if (auto* remote = dynamic_cast<TfrmRemoteDlg*>(&dialog)) {
      auto* list = remote->findChild<QTreeWidget*>(QStringLiteral("lvMain"));
      ASSERT_TRUE(list && list->topLevelItemCount() == 1) << "only Add Internet Site";
      list->setCurrentItem(list->topLevelItem(0));
      emit remote->findChild<QMenu*>(QStringLiteral("popList"))->aboutToShow();
      remote->findChild<QAction*>(QStringLiteral("popAddSite"))->trigger();
      sitesAfterAdding = remote->Model.Sites().size();
    } else if (auto* wizard = qobject_cast<TfrmServerWizard*>(&dialog)) {
      wizard->btnNext->click();
      QTest::keyClicks(wizard->edtName, QStringLiteral("Home"));
      QTest::keyClicks(wizard->edtAddress, QStringLiteral("ftp.example.com"));
      wizard->btnNext->click();
      QTest::keyClicks(wizard->edtLogin, QStringLiteral("web"));
      QTest::keyClicks(wizard->edtPassword, QStringLiteral("pw"));
      wizard->btnNext->click();
      ASSERT_FALSE(wizard->btnFinish->isHidden()) << "on the final page";
      wizard->btnFinish->click();
    }
  });
  Trigger("mnuFileOpenRemote");
  EXPECT_EQ(forms.shown.size(), 2);
  EXPECT_EQ(forms.shown.value(1), QStringLiteral("tabrix::TfrmServerWizard")) << forms.shown.join(' ').toStdString();
  EXPECT_EQ(sitesAfterAdding, 1u) << "the remote dialog lists the new site";
  ASSERT_TRUE(QFileInfo::exists(InternetSitePath(QStringLiteral("Home"))));
  const QModelIndex root = panel.tvInternet->model()->index(0, 0);
  EXPECT_EQ(Rows(panel.tvInternet, root), QStringList{QStringLiteral("Home")}) << "the panel's tree shows it";
  QStandardItem* node = panel.Model()->FindSiteNode(QStringLiteral("Home"));
  ASSERT_NE(node, nullptr);
  ASSERT_NE(panel.Model()->SiteOfNode(node), nullptr);
  EXPECT_EQ(panel.Model()->SiteOfNode(node)->SiteFile, QFileInfo(InternetSitePath(QStringLiteral("Home"))).absoluteFilePath());
  EXPECT_FALSE(panel.Model()->Connected());
}

// Del in the Local Files list asks, then moves the selection to the desktop
// trash; No keeps it.
TEST_F(InstalledPanelsTest, DelInTheLocalFilesListTrashesTheSelectionAfterTheQuestion) {
  const test::ScopedTrash trash(TempPath(QStringLiteral("trash")));
  const QString folder = TempPath(QStringLiteral("local"));
  WriteTestFile(folder + QStringLiteral("/gone.gif"), "gone");
  WriteTestFile(folder + QStringLiteral("/kept.gif"), "kept");
  TLocalFilesPanel& panel = Show<TLocalFilesPanel>(TResourcePanel::Files);
  ASSERT_TRUE(panel.ptTree->NavigateTo(folder));
  ASSERT_TRUE(WaitFor([&] { return panel.ptList->ItemPaths().size() == 2; }))
      << panel.ptList->Folder().toStdString() << " " << panel.ptList->ItemPaths().join(' ').toStdString() << " "
      << panel.ptList->Filter().toStdString();
  // A click on the file, as a user's, in the icon view.
  QAbstractItemView* view = panel.ptList->View();
  QModelIndex item;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    if (index.data().toString() == QLatin1String("gone.gif")) item = index;
  }
  ASSERT_TRUE(item.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  ASSERT_EQ(panel.ptList->SelectedPaths(), QStringList{folder + QStringLiteral("/gone.gif")});
  {
    ScopedMessageAnswer no(mrNo);
    Press(panel.ptList, Qt::Key_Delete);
    ASSERT_EQ(no.Asked().size(), 1u) << "Del asks first";
  }
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/gone.gif"))) << "No keeps the file";
  {
    ScopedMessageAnswer yes(mrYes);
    Press(panel.ptList, Qt::Key_Delete);
    EXPECT_EQ(yes.Asked().size(), 1u);
  }
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/gone.gif")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kept.gif")));
  EXPECT_EQ(trash.Trashed(), QStringList{QStringLiteral("gone.gif")});
}

// Backspace moves a file list up a folder, but a list bound to a folder (the
// site's, the Kitbagz folder) never goes above it; the Local Files list,
// bound to none, still goes up.
TEST_F(InstalledPanelsTest, BackspaceInAFileListStopsAtTheFolderItIsBoundTo) {
  const QString siteFile = test::MakeSite(TempPath(QStringLiteral("ws")));
  const QString site = QDir::cleanPath(TempPath(QStringLiteral("ws/site")));
  TWebSitesPanel& sites = OpenSiteAt(siteFile, QStringLiteral("a"));
  ASSERT_TRUE(WaitFor([&] { return sites.lvWSFiles->Folder() == site + QStringLiteral("/a"); }))
      << sites.lvWSFiles->Folder().toStdString();
  TKitbagzPanel& kitbagz = Show<TKitbagzPanel>(TResourcePanel::Kitbags);
  const QString tools = kitbagz.ptKitbags->Folder();
  ASSERT_FALSE(tools.isEmpty());
  const QString local = QDir::cleanPath(TempPath(QStringLiteral("up/sub")));
  QDir().mkpath(local);
  TLocalFilesPanel& files = Show<TLocalFilesPanel>(TResourcePanel::Files);
  ASSERT_TRUE(files.ptTree->NavigateTo(local));
  ASSERT_TRUE(WaitFor([&] { return files.ptList->Folder() == local; }));

  struct Case {
    const char* list;
    TPTShellList* shell;
    QStringList after;  // the folder after each Backspace
  };
  const Case cases[] = {
      {"WebSites", sites.lvWSFiles, {site, site}},
      {"Kitbagz", kitbagz.ptKitbags, {tools}},
      {"Local Files", files.ptList, {TempPath(QStringLiteral("up"))}},
  };
  for (const Case& c : cases) {
    for (const QString& expected : c.after) {
      Press(c.shell, Qt::Key_Backspace);
      EXPECT_EQ(c.shell->Folder(), QDir::cleanPath(expected)) << c.list;
    }
  }
  EXPECT_EQ(sites.lvWSFiles->ItemPaths().contains(TempPath(QStringLiteral("ws/Site.tws"))), false)
      << "the WebSites list never shows what lies beside the site";
}

namespace {

// The real progress window, watched: each made is counted and its Cancel kept.
class TWatchedProgress final : public IFtpProgress {
 public:
  TWatchedProgress(std::unique_ptr<IFtpProgress> real, std::function<void()>& cancel) : real_(std::move(real)), cancel_(cancel) {}
  void Show(std::function<void()> cancel) override {
    cancel_ = cancel;
    if (real_) real_->Show(std::move(cancel));
  }
  void SetCaption(const QString& caption) override {
    if (real_) real_->SetCaption(caption);
  }
  void StartFile(const QString& name, qint64 size, bool upload) override {
    if (real_) real_->StartFile(name, size, upload);
  }
  void ShowProgress(qint64 done, qint64 ms) override {
    if (real_) real_->ShowProgress(done, ms);
  }
  void EndFile() override {
    if (real_) real_->EndFile();
  }
  void Close() override {
    if (real_) real_->Close();
  }

 private:
  std::unique_ptr<IFtpProgress> real_;
  std::function<void()>& cancel_;
};

}  // namespace

// Remote files dropped on a folder of the site tree are fetched under the
// transfer progress window, whose Cancel ends the walk.
TEST_F(InstalledPanelsTest, RemoteFilesDroppedOnASiteFolderComeUnderTheProgressWindow) {
  QTemporaryDir served;
  ASSERT_TRUE(served.isValid());
  for (const char* name : {"a.htm", "b.htm", "c.htm"})
    WriteTestFile(served.path() + QLatin1Char('/') + QLatin1String(name), QByteArray("remote ") + name);
  test::TPyFtpd server;
  TABRIX_NEED_FIXTURE(server.Start(served.path(), QStringLiteral("web"), QStringLiteral("pw")),
                      "the FTP server did not start: " + server.Error());
  WriteSite(QStringLiteral("test"), server.Port());
  std::function<void()> cancel;
  int windows = 0;
  TFtpProgressFactory real = InstallFtpProgressFactory({});
  InstallFtpProgressFactory([&](QWidget* owner) -> std::unique_ptr<IFtpProgress> {
    ++windows;
    return std::make_unique<TWatchedProgress>(real ? real(owner) : nullptr, cancel);
  });

  TInternetFilesPanel& remote = Show<TInternetFilesPanel>(TResourcePanel::Internet);
  QStandardItem* siteNode = remote.Model()->FindSiteNode(QStringLiteral("test"));
  ASSERT_NE(siteNode, nullptr);
  remote.tvInternet->setCurrentIndex(remote.IndexOf(siteNode));
  remote.tvInternet->expand(remote.IndexOf(siteNode));
  ASSERT_TRUE(WaitFor([&] { return remote.Model()->Connected() && siteNode->rowCount() > 0; }));
  remote.tvInternet->setCurrentIndex(remote.IndexOf(siteNode->child(0)));
  remote.tvInternetClick();
  ASSERT_TRUE(WaitFor([&] { return remote.Model()->List().rowCount() == 3; }));
  remote.lvInternetFiles->selectAll();
  QMimeData* dragged = nullptr;
  ASSERT_TRUE(QMetaObject::invokeMethod(remote.lvInternetFiles, "DragData", Q_RETURN_ARG(QMimeData*, dragged)));
  std::unique_ptr<QMimeData> data(dragged);
  ASSERT_TRUE(data);

  const QString siteFile = test::MakeSite(TempPath(QStringLiteral("ws")));
  TWebSitesPanel& sites = OpenSiteAt(siteFile, QStringLiteral("b"));
  const QModelIndex target = sites.tvProjects->currentIndex();
  ASSERT_EQ(target.data().toString(), QStringLiteral("b"));
  sites.tvProjects->scrollTo(target);
  const QPoint at = sites.tvProjects->visualRect(target).center();
  QObject::connect(remote.Model(), &TInternetFiles::LogLineAdded, remote.Model(), [&](const QString& line) {
    if (line.startsWith(QLatin1String("RETR")) && cancel) {
      auto once = std::move(cancel);
      cancel = nullptr;
      once();
    }
  });
  QWidget* viewport = sites.tvProjects->viewport();
  QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  ASSERT_TRUE(move.isAccepted()) << "the folder takes the remote files";
  QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  QObject::disconnect(remote.Model(), &TInternetFiles::LogLineAdded, remote.Model(), nullptr);
  InstallFtpProgressFactory(real);

  EXPECT_EQ(windows, 1) << "the walk runs under the progress window";
  EXPECT_TRUE(main_->isEnabled()) << "the window closed and gave the main window back";
  const QString folder = TempPath(QStringLiteral("ws/site/b"));
  const QStringList fetched = QDir(folder).entryList(QDir::Files);
  EXPECT_LT(fetched.size(), 2) << "Cancel during the first file ends the walk: " << fetched.join(' ').toStdString();
}

// A close asked for while an Internet Files listing waits on a server that
// answered LIST and then fell silent is refused in words that name the
// work under way: the Internet Site's, not a web site's.
TEST_F(InstalledPanelsTest, ACloseDuringAnInternetFilesListingNamesTheInternetSitesWork) {
  QTemporaryDir served;
  ASSERT_TRUE(served.isValid());
  test::TPyFtpd server;
  qputenv("TABRIX_FTPD_STALL_LIST", "1");
  const bool serving = server.Start(served.path(), QStringLiteral("web"), QStringLiteral("pw"));
  qunsetenv("TABRIX_FTPD_STALL_LIST");
  TABRIX_NEED_FIXTURE(serving, "the FTP server did not start: " + server.Error());
  WriteSite(QStringLiteral("silent"), server.Port());
  TInternetFilesPanel& remote = Show<TInternetFilesPanel>(TResourcePanel::Internet);
  QStandardItem* siteNode = remote.Model()->FindSiteNode(QStringLiteral("silent"));
  ASSERT_NE(siteNode, nullptr);

  ScopedMessageAnswer answers;
  bool tried = false, closed = true;
  // Logged in, the model is busy with the start folder's listing: the
  // close comes then, and the listing is stopped as its Cancel would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (tried || !remote.Model()->Connected() || !remote.Model()->Busy()) return;
    tried = true;
    closed = main_->close();
    remote.Model()->StopWork();
  });
  closer.start(50);
  remote.tvInternet->setCurrentIndex(remote.IndexOf(siteNode));
  remote.tvInternet->expand(remote.IndexOf(siteNode));
  ASSERT_TRUE(WaitFor([&] { return tried && !remote.Model()->Busy(); }, 30000)) << "no listing was under way";
  closer.stop();

  EXPECT_FALSE(closed);
  EXPECT_TRUE(main_->isVisible());
  ASSERT_FALSE(answers.Asked().empty());
  EXPECT_EQ(answers.Asked().front().text.toStdString(),
            "Tabrix cannot close while work on the Internet Site is under way.\n\n"
            "Wait until it has finished, or stop it, and try again.");
}

// WebSite Properties refuses a local upload folder that is the site's own
// folder or holds it, and takes one beside it.
TEST_F(InstalledPanelsTest, WebSitePropertiesRefuseAnUploadFolderHoldingTheSite) {
  const QString siteFile = test::MakeSite(TempPath(QStringLiteral("ws")));
  TWebSitesPanel& panel = OpenSiteAt(siteFile, QStringLiteral("a"));
  QDir().mkpath(TempPath(QStringLiteral("ws/out")));
  const struct {
    QString folder;
    bool refused;
  } cases[] = {
      {TempPath(QStringLiteral("ws")), true},
      {TempPath(QStringLiteral("ws/site")), true},
      {TempPath(QStringLiteral("ws/out")), false},
  };
  for (const auto& c : cases) {
    int result = -1;
    ScopedForms forms([&](QDialog& dialog) {
      auto* form = qobject_cast<TfrmProject*>(&dialog);
      if (!form) return;
      form->chkLocal->setChecked(true);
      form->txtUpload->setText(c.folder);
      form->butOK->click();
      result = form->result();
    });
    panel.spdWebSiteProp->click();
    EXPECT_EQ(forms.shown, QStringList{QStringLiteral("tabrix::TfrmProject")});
    EXPECT_EQ(result, c.refused ? int(QDialog::Rejected) : int(QDialog::Accepted)) << c.folder.toStdString();
    bool warned = false;
    for (const MessageDlgRequest& asked : forms.Asked()) warned = warned || asked.text.startsWith("The local upload folder");
    EXPECT_EQ(warned, c.refused) << c.folder.toStdString();
    const bool stored = QDir::cleanPath(panel.Project()->GetLocalUploadDir()) == QDir::cleanPath(c.folder);
    EXPECT_EQ(stored, !c.refused) << c.folder.toStdString();
  }
}

// The remote dialog's site box shows the connected site's folder chain right
// after that site's item, and the items keep their meaning: the other site
// below the chain is still that site.
TEST_F(InstalledPanelsTest, TheRemoteDialogPutsTheFolderChainAfterTheConnectedSite) {
  QTemporaryDir served;
  ASSERT_TRUE(served.isValid() && QDir(served.path()).mkpath(QStringLiteral("www")));
  test::TPyFtpd server;
  TABRIX_NEED_FIXTURE(server.Start(served.path(), QStringLiteral("web"), QStringLiteral("pw")),
                      "the FTP server did not start: " + server.Error());
  WriteSite(QStringLiteral("alpha"), server.Port());
  WriteSite(QStringLiteral("beta"), server.Port());
  QStringList chain, other;
  QString current;
  ScopedForms forms([&](QDialog& dialog) {
    auto* remote = dynamic_cast<TfrmRemoteDlg*>(&dialog);
    if (!remote) return;
    remote->show();
    auto* list = remote->findChild<QTreeWidget*>(QStringLiteral("lvMain"));
    auto* box = remote->findChild<QComboBox*>(QStringLiteral("ptiServers"));
    ASSERT_TRUE(list && box);
    const auto open = [list](const QString& caption) {
      const QList<QTreeWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << caption.toStdString();
      list->setCurrentItem(found.first());
      emit list->itemActivated(found.first(), 0);
      QTest::qWait(20);
    };
    const auto items = [box] {
      QStringList texts;
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
      return texts;
    };
    open(QStringLiteral("alpha"));
    open(QStringLiteral("www"));
    chain = items();
    current = box->currentText();
    const int beta = box->findText(QStringLiteral("beta"));
    ASSERT_GE(beta, 0);
    box->setCurrentIndex(beta);
    emit box->activated(beta);
    other = items();
    remote->hide();
  });
  Trigger("mnuFileOpenRemote");
  const QString root = QStringLiteral("Internet Sites (FTP)"), add = QStringLiteral("Add Internet Site");
  EXPECT_EQ(chain, (QStringList{root, add, QStringLiteral("alpha"), QStringLiteral("/"), QStringLiteral("www"), QStringLiteral("beta")}));
  EXPECT_EQ(current, QStringLiteral("www"));
  EXPECT_EQ(other, (QStringList{root, add, QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("/")}))
      << "picking beta below alpha's chain connects beta";
}

// The thumbnail-table wizard closed with Esc or its title bar while the
// table is built stops the build: nothing goes into the page.
TEST_F(InstalledPanelsTest, ClosingTheThumbnailWizardWhileItBuildsInsertsNothing) {
  TfrmDoc* doc = Open(QStringLiteral("page.htm"), "<HTML><BODY></BODY></HTML>");
  ASSERT_NE(doc, nullptr);
  const QString images = TempPath(QStringLiteral("pictures"));
  QDir().mkpath(images);
  for (int i = 0; i < 8; ++i) WritePicture(images + QStringLiteral("/p%1.png").arg(i), Qt::blue);
  TLocalFilesPanel& files = Show<TLocalFilesPanel>(TResourcePanel::Files);
  ASSERT_TRUE(files.ptTree->NavigateTo(images));
  const std::pair<const char*, std::function<void(QDialog&)>> closes[] = {
      {"Esc", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the title bar", [](QDialog& d) { d.close(); }},
  };
  for (const auto& entry : closes) {
    const char* how = entry.first;
    const auto& close = entry.second;
    const QString thumbs = TempPath(QStringLiteral("thumbs-") + QLatin1String(how).left(3));
    int result = -1;
    ScopedForms forms([&](QDialog& dialog) {
      auto* form = qobject_cast<TfrmThumbnailToHTML*>(&dialog);
      if (!form) return;
      form->show();
      form->txtDestDir->setText(thumbs);
      QPushButton* next = form->wizThumbNail->Button(TWizardButtonID::wbNext);
      for (int page = 0; page < 4; ++page) next->click();
      ASSERT_EQ(form->wizThumbNail->ActivePage(), form->WizardPage5);
      // The close comes while the first pictures are being made.
      QTimer::singleShot(0, form, [form, &close] { close(*form); });
      next->click();
      result = form->result();
      form->hide();
    });
    QMenu* popup = files.ptList->findChild<QMenu*>(QStringLiteral("popFileList"));
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    QAction* item = popup->findChild<QAction*>(QStringLiteral("mnuThumbsToHTML"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_EQ(forms.shown, QStringList{QStringLiteral("tabrix::TfrmThumbnailToHTML")}) << how;
    EXPECT_EQ(result, int(QDialog::Rejected)) << how;
    EXPECT_FALSE(doc->Text().contains(QLatin1String("<TABLE"), Qt::CaseInsensitive)) << how << ": " << doc->Text().toStdString();
    EXPECT_LT(QDir(thumbs).entryList(QDir::Files).size(), 8) << how << ": the build went on";
  }
}

// Every window of the started program, a document's corner included, shows
// the program's own icon.
TEST_F(InstalledProgramTest, WindowsShowTheProgramsIcon) {
  const QImage icon = QIcon(QStringLiteral(":/icons/tabrix.svg")).pixmap(32, 32).toImage();
  ASSERT_FALSE(icon.isNull()) << "the program's icon cannot be drawn";
  EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage(), icon);
  EXPECT_EQ(main_->windowIcon().pixmap(32, 32).toImage(), icon);
  TfrmDoc* doc = Open(QStringLiteral("page.htm"), "<HTML></HTML>");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->window()->windowIcon().pixmap(32, 32).toImage(), icon);
  QWidget* frame = doc->parentWidget();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->windowIcon().pixmap(32, 32).toImage(), icon);
}

}  // namespace

namespace {

// What a menu item or menu shows, without its access-key mark and dots.
QString PlainCaption(QString text) {
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text.trimmed();
}

// The fixed keys Tools > Shortcuts lists are the keys the window binds: a
// menu's entry names the letter its title marks, a menu item's entry the
// key the item has (none where it has none), so a tag is kept off exactly
// the keys that are taken.
TEST_F(InstalledProgramTest, TheShortcutListNamesTheKeysTheWindowBinds) {
  std::multimap<QString, QKeySequence> items;
  std::map<QString, QKeySequence> menus;
  for (QAction* top : main_->menuBar()->actions()) {
    if (!top->menu()) continue;
    const QString title = top->menu()->title();
    const qsizetype mark = title.indexOf(QLatin1Char('&'));
    if (mark >= 0 && mark + 1 < title.size())
      menus[PlainCaption(title)] = QKeySequence(Qt::ALT | Qt::Key(title.at(mark + 1).toUpper().unicode()));
    for (QAction* item : top->menu()->findChildren<QAction*>())
      if (!item->text().isEmpty()) items.emplace(PlainCaption(item->text()), item->shortcut());
  }
  int menusChecked = 0, itemsChecked = 0;
  for (const auto& [name, value] : DefaultShortcutTable()) {
    const QString owner = ShortcutOwner(QString::fromLatin1(name));
    const QKeySequence listed = value ? QKeySequence(KeyOfShortCut(value)) : QKeySequence();
    SCOPED_TRACE(owner.toStdString());
    if (owner.endsWith(QLatin1String(" Menu"))) {
      const auto menu = menus.find(owner.chopped(5));
      ASSERT_NE(menu, menus.end()) << "no such menu";
      EXPECT_EQ(menu->second, listed);
      ++menusChecked;
      continue;
    }
    const auto [first, last] = items.equal_range(owner);
    if (first == last) continue;  // a key of the editor's own
    bool bound = false;
    QStringList seen;
    for (auto it = first; it != last; ++it) {
      bound = bound || it->second == listed;
      seen << it->second.toString();
    }
    EXPECT_TRUE(bound) << "listed " << listed.toString().toStdString() << ", the window binds "
                       << seen.join(u',').toStdString();
    ++itemsChecked;
  }
  EXPECT_EQ(menusChecked, 9);
  EXPECT_GT(itemsChecked, 20);
}

}  // namespace
