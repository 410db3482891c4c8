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
#include "website/fServerWizard.h"

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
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
// form's class; message boxes get answer.
class ScopedForms {
 public:
  explicit ScopedForms(std::function<void(QDialog&)> check = {}, int answer = mrCancel) : answers_(answer) {
    previous_ = SetModalHook([this, check](QDialog& dialog) {
      shown << QString::fromLatin1(dialog.metaObject()->className());
      if (check) check(dialog);
      return int(QDialog::Rejected);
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

}  // namespace
