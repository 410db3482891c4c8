// The upload window, the remote Open/Save dialog and the save of a remote
// document, against a real server and the scripted one on loopback.

#include "PasswordAnswers.h"
#include "RemoteFilesSupport.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "common/uHelpContext.h"
#include "document/uMDI.h"
#include "ftp/fFTPProperties.h"
#include "ftp/fLoginPassword.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/fUpload.h"
#include "ftp/uRemoteDocuments.h"
#include "platform/AppPaths.h"
#include "support/ScopedEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>

using namespace tabrix;
using namespace tabrix::test;

namespace {

TEST_F(RemoteFilesTest, UploadWindowCancelDuringAConnectToASilentServer) {
  TFakeFtpServer silent;
  silent.Greeting.clear();
  TfrmUpload form;
  form.Session.ServerDetails.Server = QStringLiteral("127.0.0.1");
  form.Session.ServerDetails.Port = silent.Port();
  form.Session.ServerDetails.TimeOut = 30;
  ScopedMessageAnswer answer;
  QTimer::singleShot(300, form.butCancel, &QPushButton::click);
  form.show();
  ASSERT_TRUE(ServeFor(10000, [&] { return form.Session.ConnectDone; }));
  EXPECT_FALSE(form.Session.ConnectedOK);
  EXPECT_TRUE(answer.Asked().empty());
  EXPECT_EQ(form.lblFTPStatus->text(), QStringLiteral(" Connection to Web Server cancelled."));
}

TEST_F(RemoteFilesTest, UploadWindowWrongPasswordVanishedFileAndTextMode) {
  TFakeFtpServer fake;
  fake.Reply(QStringLiteral("PASS"), "530 Login incorrect\r\n");
  {
    TfrmUpload form;
    form.Session.ServerDetails = {QStringLiteral("localhost"), QStringLiteral("u"), QStringLiteral("bad"), {},
                                  fake.Port(), 5};
    ScopedMessageAnswer answer;
    form.show();
    ASSERT_TRUE(ServeFor(10000, [&] { return form.Session.ConnectDone; }));
    EXPECT_FALSE(form.Session.ConnectedOK);
    ASSERT_EQ(answer.Asked().size(), 2u);
    EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Tabrix couldn't log in")));
    EXPECT_EQ(answer.Asked()[0].buttons, mbOK | mbHelp);
    EXPECT_EQ(answer.Asked()[1].text,
              QStringLiteral("Couldn't log in.  Please check that the UserName and Password are correct."));
  }
  fake.Reply(QStringLiteral("PASS"), "230 Logged in\r\n");
  TfrmUpload form;
  form.Session.ServerDetails = {QStringLiteral("localhost"), QStringLiteral("u"), QStringLiteral("p"), {},
                                fake.Port(), 5};
  form.show();
  ASSERT_TRUE(ServeFor(10000, [&] { return form.Session.ConnectDone; }));
  ASSERT_TRUE(form.Session.ConnectedOK);
  // The status names the server as typed, not an address.
  ScopedMessageAnswer answer;
  form.Session.LocalFileName = dir_.filePath(QStringLiteral("gone.htm"));
  form.Session.RemoteFileName = QStringLiteral("/gone.htm");
  EXPECT_FALSE(form.Session.UploadSingleFile());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Could not find file: ") + dir_.filePath(QStringLiteral("gone.htm")));
  EXPECT_NE(form.Session.Status(), QStringLiteral(" Upload Completed."));

  WriteBytes(dir_.filePath(QStringLiteral("page.bin")), "<p>text</p>\r\n");
  form.Session.LocalFileName = dir_.filePath(QStringLiteral("page.bin"));
  form.Session.RemoteFileName = QStringLiteral("/page.bin");
  EXPECT_TRUE(form.Session.UploadSingleFile());
  EXPECT_EQ(form.Session.Status(), QStringLiteral(" Upload Completed."));
  EXPECT_TRUE(fake.Commands.contains(QStringLiteral("TYPE A")));
  EXPECT_FALSE(fake.Commands.contains(QStringLiteral("TYPE I")));
}

TEST_F(RemoteSiteTest, RemoteDialogListsMatchesAndTransfers) {
  WriteBytes(Served(QStringLiteral("www/index.htm")), "<p>old</p>");
  WriteBytes(Served(QStringLiteral("www/page.html")), "<p>page</p>");
  WriteBytes(Served(QStringLiteral("www/logo.gif")), "GIF89a");
  WriteBytes(Served(QStringLiteral("www/hidden.asp")), "<% %>");
  QDir().mkpath(Served(QStringLiteral("www/images")));
  QFile::link(Served(QStringLiteral("www/images")), Served(QStringLiteral("www/pictures")));
  WriteSite(QStringLiteral("/www"));

  TRemoteDlgModel open;
  open.Filter = QStringLiteral("HTML Files|*.htm;*.html|All Files (*.*)|*.*");
  open.FileTypes();
  open.LoadSites();
  ASSERT_EQ(open.Rows().size(), 2u);
  EXPECT_EQ(open.Rows()[1].Caption, QStringLiteral("test site"));
  ASSERT_TRUE(open.ConnectRemoteSite(0));
  EXPECT_EQ(open.PathItems(), (QStringList{QStringLiteral("/"), QStringLiteral("/www/")}));
  QStringList shown;
  for (const auto& row : open.Rows()) shown << row.Caption + QLatin1Char(':') + row.Type.left(4);
  EXPECT_EQ(shown.mid(0, 2), (QStringList{QStringLiteral("pictures:Symb"), QStringLiteral("images:File")}));
  QStringList files;
  for (const auto& row : open.Rows())
    if (row.Kind == 2) files << row.Caption;
  files.sort();
  EXPECT_EQ(files, (QStringList{QStringLiteral("index.htm"), QStringLiteral("page.html")}));

  // A typed name the mask hides is still found; Open downloads into a
  // private working copy of its own.
  {
    ScopedMessageAnswer answer(mrYes);
    open.NameTyped(QStringLiteral("hidden.asp"));
    EXPECT_EQ(open.CloseQuery(), TRemoteClose::Close);
  }
  open.NameTyped(QStringLiteral("page.html"));
  ASSERT_EQ(open.CloseQuery(), TRemoteClose::Close);
  ASSERT_TRUE(open.Transfer());
  EXPECT_EQ(open.RemoteFile, QStringLiteral("/www/page.html"));
  EXPECT_TRUE(open.LocalFile.startsWith(PrivateTempDir())) << open.LocalFile.toStdString();
  EXPECT_TRUE(open.LocalFile.endsWith(QStringLiteral(".html")));
  EXPECT_EQ(ReadBytes(open.LocalFile), QByteArray("<p>page</p>"));
  EXPECT_EQ(open.SiteInfo.Password, kSitePassword);
  {
    ScopedMessageAnswer answer;
    open.NameTyped(QStringLiteral("nothere.htm"));
    EXPECT_EQ(open.CloseQuery(), TRemoteClose::Stay);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked()[0].text.contains(QStringLiteral("This file cannot be found.")));
  }
  open.UpOneLevel();
  EXPECT_EQ(open.PathItems(), QStringList{QStringLiteral("/")});
  open.UpOneLevel();
  EXPECT_FALSE(open.SiteShown());

  // Save: "index" and Enter finds index.htm; the upload replaces it.
  WriteBytes(dir_.filePath(QStringLiteral("upload.tmp")), "<p>new</p>");
  TRemoteDlgModel save;
  save.SetSaveMode(true);
  save.Filter = QStringLiteral("HTML Files|*.htm;*.html");
  save.DefaultExt = QStringLiteral("htm");
  save.LocalFile = dir_.filePath(QStringLiteral("upload.tmp"));
  save.FileTypes();
  save.LoadSites();
  ASSERT_TRUE(save.ConnectRemoteSite(0));
  save.NameTyped(QStringLiteral("index"));
  ASSERT_EQ(save.CloseQuery(), TRemoteClose::Close);
  EXPECT_EQ(save.FileName, QStringLiteral("index.htm"));
  ASSERT_TRUE(save.Transfer());
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("www/index.htm"))), QByteArray("<p>new</p>"));
  save.LocalFile = dir_.filePath(QStringLiteral("vanished.tmp"));
  EXPECT_FALSE(save.Transfer());

  TRemoteDlgModel folder;
  folder.DirectoryMode = true;
  folder.FileTypes();
  folder.LoadSites();
  ASSERT_TRUE(folder.ConnectRemoteSite(0));
  ASSERT_TRUE(folder.ChangeDirectory(QStringLiteral("images")));
  ASSERT_EQ(folder.CloseQuery(), TRemoteClose::Close);
  EXPECT_EQ(folder.RemoteFile, QStringLiteral("/www/images"));
}

// A page opened from a folder whose name holds a double quote, beside one
// named as far as the quote, keeps the path of its own folder: that is
// where it is saved back to.
TEST_F(RemoteSiteTest, APageOpenedFromAFolderNamedWithAQuoteKeepsItsFoldersPath) {
  WriteBytes(Served(QStringLiteral("pages/news/item-7.html")), "sibling item");
  WriteBytes(Served(QStringLiteral("pages/news\"2024/item-7.html")), "quoted item");
  WriteSite(QStringLiteral("/pages"));
  TRemoteDlgModel open;
  open.Filter = QStringLiteral("All Files (*.*)|*.*");
  open.FileTypes();
  open.LoadSites();
  ASSERT_TRUE(open.ConnectRemoteSite(0));
  ASSERT_TRUE(open.ChangeDirectory(QStringLiteral("news\"2024")));
  EXPECT_EQ(open.PathItems().last(), QStringLiteral("/pages/news\"2024/"));
  open.NameTyped(QStringLiteral("item-7.html"));
  ASSERT_EQ(open.CloseQuery(), TRemoteClose::Close);
  ASSERT_TRUE(open.Transfer());
  EXPECT_EQ(open.RemoteFile, QStringLiteral("/pages/news\"2024/item-7.html"));
  EXPECT_EQ(ReadBytes(open.LocalFile), QByteArray("quoted item"));
}

// The site list's pop-up offers what fits the selected row; its site items
// reach the installed site dialogs; the column widths come back next time.
TEST_F(RemoteSiteTest, RemoteDialogPopUpFollowsTheRowAndColumnWidthsComeBack) {
  struct TRecordingSiteDialogs final : IInternetSiteDialogs {
    QStringList calls;
    bool AddInternetSite() override {
      calls << QStringLiteral("add");
      return false;
    }
    void ModifyInternetSite(const FTP_SITE_INFO& site) override { calls << QStringLiteral("modify ") + site.SiteFile; }
  } dialogs;
  InstallInternetSiteDialogs(&dialogs);
  QDir().mkpath(Served(QStringLiteral("www/images")));
  const QString siteFile = WriteSite(QStringLiteral("/www"));
  TfrmRemoteDlg form;
  form.Prepare();
  const auto shown = [&form] {
    emit form.popList->aboutToShow();
    QStringList names;
    for (QAction* item : form.popList->actions())
      if (item->isVisible()) names << item->objectName();
    return names;
  };
  EXPECT_TRUE(shown().isEmpty()) << "nothing selected";
  form.lvMain->setCurrentItem(form.lvMain->topLevelItem(0));
  EXPECT_EQ(shown(), QStringList{"popAddSite"});
  form.popAddSite->trigger();
  form.lvMain->setCurrentItem(form.lvMain->topLevelItem(1));
  EXPECT_EQ(shown(), (QStringList{"popOpenSite", "popRemoveSite", "popModifySite"}));
  form.popModifySite->trigger();
  EXPECT_EQ(dialogs.calls, (QStringList{"add", "modify " + siteFile}));
  form.popOpenSite->trigger();
  ASSERT_TRUE(form.Model.SiteShown());
  ASSERT_GT(form.lvMain->topLevelItemCount(), 0);
  form.lvMain->setCurrentItem(form.lvMain->topLevelItem(0));
  EXPECT_EQ(shown(), QStringList{"popOpen"});
  InstallInternetSiteDialogs(nullptr);
  EXPECT_NE(form.findChild<QPushButton*>(QStringLiteral("butHelp")), nullptr);

  form.Model.SaveViewSettings({150, 60, 90});
  EXPECT_EQ(TRemoteDlgModel::StoredColumnWidths(), (QList<int>{150, 60, 90}));
  TfrmRemoteDlg next;
  EXPECT_EQ(next.lvMain->columnWidth(0), 150);
  EXPECT_EQ(next.lvMain->columnWidth(2), 90);
}

// The details show each date as the server wrote it, whole and in sight,
// even where a narrower column was kept from before.
TEST_F(RemoteSiteTest, RemoteDialogShowsEveryDateWholeInItsDetails) {
  WriteBytes(Served(QStringLiteral("www/index.htm")), "i");
  QDir().mkpath(Served(QStringLiteral("www/images")));
  WriteSite(QStringLiteral("/www"));
  TfrmRemoteDlg{}.Model.SaveViewSettings({150, 60, 90, 20});
  TfrmRemoteDlg form;
  form.Prepare();
  form.show();
  form.lvMain->setCurrentItem(form.lvMain->topLevelItem(1));
  form.popOpenSite->trigger();
  ASSERT_TRUE(form.Model.SiteShown());
  form.butDetails->click();
  QCoreApplication::processEvents();
  ASSERT_GT(form.lvMain->topLevelItemCount(), 0);
  EXPECT_FALSE(form.lvMain->topLevelItem(0)->text(3).isEmpty());
  EXPECT_EQ(CutTexts(*form.lvMain, 3), QStringList());
}

TEST_F(RemoteSiteTest, RemoteDialogSaysWhyASiteCannotBeOpened) {
  WriteSite({}, QStringLiteral("wrong"));
  TRemoteDlgModel dialog;
  dialog.LoadSites();
  ScopedPasswordAnswers typed({TLoginPasswordAnswer{QStringLiteral("wrong too"), false}});
  ScopedMessageAnswer answer;
  EXPECT_FALSE(dialog.ConnectRemoteSite(0));
  EXPECT_FALSE(dialog.SiteShown());
  EXPECT_EQ(typed.asked.size(), 1u);
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Tabrix couldn't log in")));
}

// A password kept for a site (in the keyring, in an older site file, or
// typed at the wizard's Finish) that the server refuses brings the password
// box, as when none is kept, with Keep ticked: the one typed replaces the
// kept one once the server took it, and another site of the same server
// and user opens with it without asking again.
TEST_F(RemoteSiteTest, AKeptPasswordTheServerRefusesIsAskedForAndTheOneTypedReplacesIt) {
  const QString account = SitePasswordAccount(QStringLiteral("test site"), QStringLiteral("127.0.0.1"), server.Port(), kSiteUser);
  enum class TKept { Keyring, SiteFile, AtFinish };
  for (const TKept kept : {TKept::Keyring, TKept::SiteFile, TKept::AtFinish}) {
    SCOPED_TRACE(kept == TKept::Keyring ? "kept in the keyring"
                 : kept == TKept::SiteFile ? "kept in an older site file"
                                           : "typed at the wizard's Finish");
    keyring = TMemoryKeyring();
    SessionSecrets() = TMemoryKeyring();
    RemoveSitesFolder();
    const QString file = WriteSite({}, kept == TKept::SiteFile ? QStringLiteral("old") : QString());
    if (kept == TKept::Keyring)
      keyring.Store(QStringLiteral("Tabrix"), account, QStringLiteral("old"), QStringLiteral("test site"));
    if (kept == TKept::AtFinish) {
      TSiteInfo site;
      site.SiteFile = file;
      site.Server = QStringLiteral("127.0.0.1");
      site.Port = server.Port();
      site.Login = kSiteUser;
      KeepGivenPassword(SiteLoginAccount(site), QStringLiteral("old"));
    }
    WriteSiteFile(QStringLiteral("same account.tis"), {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                                       {QStringLiteral("Port"), QString::number(server.Port())},
                                                       {QStringLiteral("Login"), kSiteUser}});
    ScopedPasswordAnswers typed({TLoginPasswordAnswer{kSitePassword, true}});
    ScopedMessageAnswer boxes;
    TRemoteDlgModel dialog;
    dialog.LoadSites();
    ASSERT_EQ(dialog.SiteCaption(1), QStringLiteral("test site"));
    EXPECT_TRUE(dialog.ConnectRemoteSite(1));
    ASSERT_EQ(typed.asked.size(), 1u);
    EXPECT_EQ(typed.asked[0].Site, QStringLiteral("test site"));
    EXPECT_TRUE(typed.asked[0].Replacing);
    EXPECT_EQ(typed.asked[0].Why, RefusedPasswordReason(false)) << "the box says why it came back";
    EXPECT_EQ(keyring.Read(QStringLiteral("Tabrix"), account).secret, kSitePassword);
    TRemoteDlgModel other;
    other.LoadSites();
    ASSERT_EQ(other.SiteCaption(0), QStringLiteral("same account"));
    EXPECT_TRUE(other.ConnectRemoteSite(0));
    EXPECT_EQ(typed.asked.size(), 1u) << "asked once for the server and user";
    // The next session opens the site with the password that replaced the
    // kept one.
    SessionSecrets() = TMemoryKeyring();
    TRemoteDlgModel later;
    later.LoadSites();
    EXPECT_TRUE(later.ConnectRemoteSite(1));
    EXPECT_EQ(typed.asked.size(), 1u);
    EXPECT_TRUE(boxes.Asked().empty()) << boxes.Asked()[0].text.toStdString();
  }
}

// The password box as keys meet it: Keep taken by its access key with Enter
// pressed at once after it is kept; the box that comes back after a refusal
// says why; Keep is offered only where a keyring can keep it.
TEST(LoginPasswordBoxTest, KeepByItsKeyThenEnterAtOnceIsKeptAndARefusalSaysWhy) {
  const struct {
    const char* name;
    bool offerKeep;
    QString why;
  } cases[] = {
      {"first asking, a keyring there", true, QString()},
      {"after a refusal", true, RefusedPasswordReason(false)},
      {"no keyring", false, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmLoginPassword box(TLoginPasswordRequest{QStringLiteral("site"), QStringLiteral("user"), c.offerKeep, false, c.why});
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    auto* why = box.findChild<QLabel*>(QStringLiteral("lblWhy"));
    EXPECT_EQ(why != nullptr && why->isVisible(), !c.why.isEmpty());
    if (why) {
      EXPECT_EQ(why->text(), c.why);
    }
    EXPECT_EQ(box.chkKeep->isVisible(), c.offerKeep);
    QTest::keyClicks(box.edtPassword, QStringLiteral("s3cret"));
    // Back to back, with no time for the button's pressed look between.
    if (c.offerKeep) QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.Answer().Password, QStringLiteral("s3cret"));
    EXPECT_EQ(box.Answer().Keep, c.offerKeep);
  }
}

// The test user's site on a loopback server.
TSiteInfo LoopbackSite(quint16 port) {
  TSiteInfo site;
  site.Server = QStringLiteral("127.0.0.1");
  site.Port = port;
  site.Login = kSiteUser;
  site.Password = kSitePassword;
  site.TimeOut = 5000;
  return site;
}

TEST_F(RemoteSiteTest, RemoteSaveKeepsThePageWholeUntilTheNewOneIsThere) {
  WriteBytes(Served(QStringLiteral("www/index.html")), "<p>old</p>");
  const TSiteInfo site = LoopbackSite(server.Port());
  {
    ScopedMessageAnswer answer;
    EXPECT_FALSE(UploadRemoteDocument(dir_.filePath(QStringLiteral("missing.htm")), QStringLiteral("/www/index.html"),
                                      site, true));
  }
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))), QStringList{QStringLiteral("index.html=<p>old</p>")});

  WriteBytes(dir_.filePath(QStringLiteral("copy.htm")), "<p>new</p>\r\n");
  ASSERT_TRUE(UploadRemoteDocument(dir_.filePath(QStringLiteral("copy.htm")), QStringLiteral("/www/index.html"), site,
                                   true));
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))),
            (QStringList{QStringLiteral("index.html.bak=<p>old</p>"), QStringLiteral("index.html=<p>new</p>\n")}));
  // Saved again: the older backup gives way.
  ASSERT_TRUE(UploadRemoteDocument(dir_.filePath(QStringLiteral("copy.htm")), QStringLiteral("/www/index.html"), site,
                                   true));
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))),
            (QStringList{QStringLiteral("index.html.bak=<p>new</p>\n"), QStringLiteral("index.html=<p>new</p>\n")}));
}

// A server that refuses renames takes the page stored directly, without
// the backup a rename would have kept; nothing staged is left behind.
TEST_F(RemoteSiteTest, ARemoteSaveToAServerThatWillNotRenameStoresThePageDirectly) {
  WriteBytes(Served(QStringLiteral("www/index.html")), "<p>old</p>");
  TPyFtpd refusing;
  {
    const ScopedEnv perm("TABRIX_FTPD_PERM", QByteArray("elradmwMT"));
    ASSERT_TRUE(refusing.Start(served.path(), kSiteUser, kSitePassword)) << refusing.Error().toStdString();
  }
  const TSiteInfo site = LoopbackSite(refusing.Port());
  ScopedMessageAnswer answer;
  for (const bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "with a backup" : "without a backup");
    const QByteArray text = backup ? "<p>newer</p>" : "<p>new</p>";
    WriteBytes(dir_.filePath(QStringLiteral("copy.htm")), text);
    EXPECT_TRUE(UploadRemoteDocument(dir_.filePath(QStringLiteral("copy.htm")), QStringLiteral("/www/index.html"), site,
                                     backup));
    EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))), QStringList{QStringLiteral("index.html=") + QString::fromUtf8(text)});
  }
  EXPECT_TRUE(answer.Asked().empty());
}

// Save Remote As stores the page under a name of its own beside the chosen
// one and renames it only once it is whole: a connection cut during the
// store leaves the server's page as it was, and the user is told.
TEST_F(RemoteFilesTest, SaveRemoteAsStagesThePageAndRenamesItWhenWhole) {
  QTemporaryDir work;
  WriteBytes(work.filePath(QStringLiteral("upload.htm")), "<p>new</p>");
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "the store is cut off" : "the store completes");
    TFakeFtpServer fake;
    fake.ListingData = "-rw-r--r--   1 web  users   10 Jan 10 12:00 page.htm\r\n";
    if (cut) {
      fake.On(QStringLiteral("STOR"), [](TFakeFtpServer& s, const QString&) {
        s.Send("150 Ready to receive\r\n");
        s.ConnectData();
        QTimer::singleShot(50, &s, [&s] {
          s.ResetData();
          s.Send("426 Connection closed; transfer aborted\r\n");
        });
      });
    }
    WriteSiteFile(QStringLiteral("fake.tis"), {{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                               {QStringLiteral("Port"), QString::number(fake.Port())},
                                               {QStringLiteral("Login"), QStringLiteral("u")},
                                               AnyPasswordKey()});
    TRemoteDlgModel save;
    save.SetSaveMode(true);
    save.Filter = QStringLiteral("HTML Files|*.htm;*.html");
    save.DefaultExt = QStringLiteral("htm");
    save.LocalFile = work.filePath(QStringLiteral("upload.htm"));
    save.FileTypes();
    save.LoadSites();
    ASSERT_TRUE(save.ConnectRemoteSite(0));
    save.NameTyped(QStringLiteral("page.htm"));
    ASSERT_EQ(save.CloseQuery(), TRemoteClose::Close);
    ScopedMessageAnswer answer;
    EXPECT_EQ(save.Transfer(), !cut);

    QString stored;
    for (const QString& command : fake.Commands)
      if (command.startsWith(QStringLiteral("STOR "))) stored = command.mid(5);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("~tx")) && stored.endsWith(QStringLiteral("-page.htm")))
        << stored.toStdString();
    EXPECT_EQ(fake.Commands.contains(QStringLiteral("RNFR ") + stored), !cut);
    EXPECT_EQ(fake.Commands.contains(QStringLiteral("RNTO page.htm")), !cut);
    EXPECT_FALSE(fake.Commands.contains(QStringLiteral("DELE page.htm")));
    if (cut) {
      EXPECT_TRUE(fake.Commands.contains(QStringLiteral("DELE ") + stored));
      ASSERT_EQ(answer.Asked().size(), 1u);
      EXPECT_TRUE(answer.Asked()[0].text.startsWith(QStringLiteral("Couldn't save page.htm.")))
          << answer.Asked()[0].text.toStdString();
    } else {
      EXPECT_EQ(fake.Stored, QByteArray("<p>new</p>"));
      EXPECT_TRUE(answer.Asked().empty());
    }
    save.Close();
  }
}

// Document windows with the remote documents' hooks, for one case.
struct TRemoteDocumentWindows {
  TRemoteDocumentWindows() {
    InstallMDI(&mdi);
    area.show();
    InstallRemoteDocuments();
  }
  ~TRemoteDocumentWindows() {
    InstallDocumentNeighbours(nullptr);
    InstallMDI(nullptr);
  }
  QMdiArea area;
  QTabBar tabs;
  TMDI mdi{&area, &tabs};
};

}  // namespace

// The road of a remote edit: File > Open Remote..., a change, Save.
TEST_F(RemoteSiteTest, OpenRemoteEditAndSaveKeepsTheOldPageAsBackup) {
  WriteBytes(Served(QStringLiteral("www/index.html")), "<html><body>old</body></html>");
  WriteSite(QStringLiteral("/www"));
  TRemoteDocumentWindows windows;
  TMDI& mdi = windows.mdi;
  const ModalHook previous = SetModalHook([](QDialog& form) {
    auto* dialog = dynamic_cast<TfrmRemoteDlg*>(&form);
    if (!dialog) return int(mrCancel);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
    dialog->lvMain->setCurrentItem(dialog->lvMain->topLevelItem(1));
    dialog->done(QDialog::Accepted);  // OK on the site list opens the site
    EXPECT_TRUE(dialog->Model.SiteShown());
    dialog->txtFileName->setText(QStringLiteral("index.html"));
    dialog->done(QDialog::Accepted);
    return dialog->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  OpenRemoteDocumentDialog();
  SetModalHook(previous);
  TfrmDoc* doc = mdi.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->InternetFile());
  EXPECT_EQ(doc->InternetFileName(), QStringLiteral("/www/index.html"));
  EXPECT_TRUE(doc->Text().contains(QStringLiteral("old")));
  doc->SetText(QStringLiteral("<html><body>new</body></html>"));
  EXPECT_TRUE(doc->Save());
  EXPECT_FALSE(doc->Dirty());
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))).join(QLatin1Char('|')).toStdString(),
            "index.html.bak=<html><body>old</body></html>|index.html=<html><body>new</body></html>");
}

// A server that writes a quote inside a folder's name once in its 257
// reply, "media\" 7" beside "media": a page opened through File > Open
// Remote from that folder is saved back into it, by the path the dialog
// built from the names chosen, and so is one the dialog saves there, and
// Choose Directory gives that folder; the sibling keeps what it held.
// With the server's facts and without.
TEST_F(RemoteSiteTest, APageOpenedFromAFolderWhoseNameTheServerWritesWithALoneQuoteIsSavedBackThere) {
  const ScopedEnv undoubled("TABRIX_FTPD_UNDOUBLED_QUOTES", QByteArray("1"));
  const QString folder = QStringLiteral("media\" 7");
  TRemoteDocumentWindows windows;
  for (const bool facts : {true, false}) {
    SCOPED_TRACE(facts ? "the server tells" : "nothing tells");
    const ScopedEnv noFacts("TABRIX_FTPD_NO_FACTS", QByteArray(facts ? "0" : "1"));
    ASSERT_TRUE(server.Start(served.path(), kSiteUser, kSitePassword)) << server.Error().toStdString();
    ASSERT_TRUE(QDir(Served(QStringLiteral("www"))).removeRecursively());
    WriteBytes(Served(QStringLiteral("www/media/page.html")), "<p>sibling</p>");
    WriteBytes(Served(QStringLiteral("www/") + folder + QStringLiteral("/page.html")), "<p>quoted</p>");
    WriteSite(QStringLiteral("/www"));
    const ModalHook previous = SetModalHook([&folder](QDialog& form) {
      auto* dialog = dynamic_cast<TfrmRemoteDlg*>(&form);
      if (!dialog) return int(mrCancel);
      dialog->lvMain->setCurrentItem(dialog->lvMain->topLevelItem(1));
      dialog->done(QDialog::Accepted);  // OK on the site list opens the site
      for (const QString& caption : {folder, QStringLiteral("page.html")}) {
        const QList<QTreeWidgetItem*> rows = dialog->lvMain->findItems(caption, Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1) << caption.toStdString();
        if (rows.size() != 1) return int(mrCancel);
        emit dialog->lvMain->itemActivated(rows[0], 0);
      }
      return dialog->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    OpenRemoteDocumentDialog();
    SetModalHook(previous);
    TfrmDoc* doc = windows.mdi.ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->InternetFileName(), QStringLiteral("/www/") + folder + QStringLiteral("/page.html"));
    doc->SetText(QStringLiteral("<p>edited</p>"));
    EXPECT_TRUE(doc->Save());
    {
      ScopedMessageAnswer discard(mrNo);
      EXPECT_TRUE(doc->CloseDocument());
    }
    EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))).join(u'|').toStdString(),
              (folder + QStringLiteral("/page.html.bak=<p>quoted</p>|") + folder +
               QStringLiteral("/page.html=<p>edited</p>|media/page.html=<p>sibling</p>"))
                  .toStdString());

    // The dialog's Save into that folder names it as the folder chosen.
    WriteBytes(dir_.filePath(QStringLiteral("upload.tmp")), "<p>saved</p>");
    TRemoteDlgModel save;
    save.SetSaveMode(true);
    save.Filter = QStringLiteral("HTML Files|*.htm;*.html");
    save.LocalFile = dir_.filePath(QStringLiteral("upload.tmp"));
    save.FileTypes();
    save.LoadSites();
    ASSERT_TRUE(save.ConnectRemoteSite(0));
    ASSERT_TRUE(save.ChangeDirectory(folder));
    EXPECT_EQ(save.PathItems().last(), QStringLiteral("/www/") + folder + u'/');
    save.NameTyped(QStringLiteral("new.html"));
    {
      ScopedMessageAnswer create(mrYes);
      ASSERT_EQ(save.CloseQuery(), TRemoteClose::Close);
    }
    ASSERT_TRUE(save.Transfer());
    EXPECT_EQ(save.RemoteFile, QStringLiteral("/www/") + folder + QStringLiteral("/new.html"));
    EXPECT_EQ(ReadBytes(Served(QStringLiteral("www/") + folder + QStringLiteral("/new.html"))), QByteArray("<p>saved</p>"));
    EXPECT_EQ(TreeOf(Served(QStringLiteral("www/media"))), QStringList{QStringLiteral("page.html=<p>sibling</p>")});
    save.Close();

    // Choose Directory gives that folder too.
    TRemoteDlgModel chooser;
    chooser.DirectoryMode = true;
    chooser.FileTypes();
    chooser.LoadSites();
    ASSERT_TRUE(chooser.ConnectRemoteSite(0));
    ASSERT_TRUE(chooser.ChangeDirectory(folder));
    ASSERT_EQ(chooser.CloseQuery(), TRemoteClose::Close);
    EXPECT_EQ(chooser.RemoteFile, QStringLiteral("/www/") + folder);
    chooser.Close();
  }
}

// Two pages of one name from two folders, opened from the Internet Files
// list at once: each has its own working copy and goes back to its own
// folder, neither page taking the other's text.
TEST_F(RemoteSiteTest, TwoRemotePagesOfOneNameGoBackToTheirOwnFolders) {
  for (const char* folder : {"one", "two"})
    WriteBytes(Served(QStringLiteral("%1/index.html").arg(QLatin1String(folder))),
               QStringLiteral("<html><body>%1</body></html>").arg(QLatin1String(folder)).toUtf8());
  TRemoteDocumentWindows windows;
  Open();
  QList<TfrmDoc*> docs;
  for (const char* folder : {"/one", "/two"}) {
    QStandardItem* node = model->NodeOfPath(QLatin1String(folder));
    model->SetSelectedNode(node);
    model->SelectFolder(node);
    ASSERT_EQ(model->List().rowCount(), 1);
    model->EditRemoteFile(0);
    docs << windows.mdi.ActiveDocument();
    ASSERT_NE(docs.last(), nullptr);
    EXPECT_EQ(docs.last()->InternetFileName(), QLatin1String(folder) + QStringLiteral("/index.html"));
  }
  ASSERT_NE(docs[0], docs[1]);
  for (TfrmDoc* doc : docs) doc->SetText(doc->Text().replace(QStringLiteral("</body>"), QStringLiteral(" saved</body>")));
  for (TfrmDoc* doc : docs) EXPECT_TRUE(doc->Save());
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("one/index.html"))), QByteArray("<html><body>one saved</body></html>"));
  EXPECT_EQ(ReadBytes(Served(QStringLiteral("two/index.html"))), QByteArray("<html><body>two saved</body></html>"));
}

// The upload window closes as soon as a save ends: a save the server
// refuses says why afterwards (the server's answer to the store, never to
// the clean-up of the copy staged beside the page), and the page stays
// changed.
TEST_F(RemoteSiteTest, ARefusedRemoteSaveSaysWhyAndThePageStaysChanged) {
  WriteBytes(Served(QStringLiteral("www/index.html")), "<p>old</p>");
  WriteBytes(Served(QStringLiteral("www/folder.html/inside.html")), "inside");
  const QStringList before = TreeOf(Served(QStringLiteral("www")));
  TPyFtpd readOnly;
  {
    const ScopedEnv perm("TABRIX_FTPD_PERM", QByteArray("elr"));
    ASSERT_TRUE(readOnly.Start(served.path(), kSiteUser, kSitePassword)) << readOnly.Error().toStdString();
  }
  // A server that takes the data and then refuses the store, naming it.
  TFakeFtpServer overQuota;
  TFakeFileStore store(overQuota);
  store.Files[QStringLiteral("index.html")] = {"<p>old</p>", {}};
  store.Break(QStringLiteral("index.html"), TFakeFileStore::TFault::OverQuota);
  TRemoteDocumentWindows windows;
  struct TCase {
    const char* name;
    quint16 port;
    QString remote;
    QString told;
  };
  const std::vector<TCase> cases = {
      {"a store the account may not make", readOnly.Port(), QStringLiteral("/www/index.html"),
       QStringLiteral("550 Not enough privileges.")},
      {"a folder where the page goes", server.Port(), QStringLiteral("/www/folder.html"),
       QStringLiteral("Cannot upload /www/folder.html because a folder of this name already exists.")},
      {"a store refused once its data came", overQuota.Port(), QStringLiteral("/www/index.html"),
       QStringLiteral("552 index.html: Quota exceeded")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString copy = local.filePath(QStringLiteral("download.htm"));
    WriteBytes(copy, "<p>old</p>");
    TfrmDoc* doc = OpenRemoteDocument(copy, c.remote, LoopbackSite(c.port));
    ASSERT_NE(doc, nullptr);
    doc->SetText(QStringLiteral("<p>new</p>"));
    ScopedMessageAnswer answer;
    EXPECT_FALSE(doc->Save());
    EXPECT_TRUE(doc->Dirty());
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].text.toStdString(), ("Upload Failed. " + c.told).toStdString());
    ScopedMessageAnswer discard(mrNo);
    EXPECT_TRUE(doc->CloseDocument());
  }
  EXPECT_EQ(TreeOf(Served(QStringLiteral("www"))), before);
  EXPECT_EQ(store.Files.size(), 1u);  // the page, and no copy of ours beside it
}

TEST_F(RemoteFilesTest, PropertiesFormSendsTheBoxesItShows) {
  TFTPPropertiesModel entry;
  entry.FileName = QStringLiteral("cgi-bin");
  entry.Permissions = QStringLiteral("drwxr-x---");
  TfrmFTPProperties form(entry);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("cgi-bin Properties"));
  EXPECT_TRUE(form.boxes[5]->isChecked());
  EXPECT_FALSE(form.boxes[4]->isChecked());
  EXPECT_FALSE(form.boxes[6]->isChecked());
  form.boxes[6]->click();
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(entry.Mode, QStringLiteral("754"));

  TFTPPropertiesModel last;
  last.Permissions = QStringLiteral("-r--------");
  TfrmFTPProperties refusing(last);
  refusing.show();
  refusing.boxes[0]->click();
  ScopedMessageAnswer answer;
  refusing.accept();
  EXPECT_TRUE(refusing.isVisible());  // it stays open for another choice
  EXPECT_EQ(answer.Asked().size(), 1u);
  refusing.reject();
  EXPECT_TRUE(last.Mode.isEmpty());
}

// Help beside OK and Cancel opens the properties' own help page and leaves
// the permissions as they are.
TEST_F(RemoteFilesTest, PropertiesHelpOpensItsOwnPage) {
  QStringList pages;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&pages](const QString& page) {
    pages << page;
    return true;
  });
  TFTPPropertiesModel entry;
  entry.Permissions = QStringLiteral("-rw-r--r--");
  TfrmFTPProperties form(entry);
  form.show();
  auto* button = form.findChild<QPushButton*>(QStringLiteral("btnHelp"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("&Help"));
  button->click();
  EXPECT_EQ(pages, QStringList{HelpPageForContext(299)});
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(entry.Mode.isEmpty());
}
