// A new user's web site from start to finish with the real program, on a
// desktop whose session bus has no keyring: the WebSite Wizard with an
// Internet Site added on the way, a restart, and a publish to a real FTP
// server on loopback that asks for the password once. Also a file handed
// over by a further copy while a dialog is up, and the wizard's options
// reached by their keys.

#include "DesktopFixture.h"
#include "ftp/PyFtpd.h"
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class NewUserSiteDesktopTest : public DesktopFixture {
 protected:
  // A window of that name has the focus within timeoutMs of now; how long
  // it took goes to tookMs.
  static bool Answers(const QString& name, qint64& tookMs, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    const bool ok = WaitActive(name, timeoutMs);
    tookMs = clock.elapsed();
    return ok;
  }
  // The Internet Site Wizard's two boxes of its server and login pages:
  // the page gives its first box the caret, Tab goes to the second.
  static void FillServerWizardPage(const QString& first, const QString& second) {
    Type(first);
    Key(QStringLiteral("Tab"));
    Type(second);
  }
  // A wizard's Finish that stores a password: with no keyring there the
  // program says so at once, without waiting for one, the first time in a
  // session only; the notice is closed.
  static void FinishWithoutKeyring(const QString& finishKey, bool firstTime) {
    Key(finishKey);
    if (!firstTime) return;
    qint64 took = 0;
    ASSERT_TRUE(Answers(QStringLiteral("Warning"), took));
    EXPECT_LT(took, 1000) << "Finish waited for a keyring";
    Key(QStringLiteral("Return"));
  }
  // A session bus without a keyring, as on a desktop without GNOME or
  // KDE, a sandbox, and a real server on loopback serving its "served"
  // folder to the user newbie, taking data at bytesPerSecond (0: at once).
  struct TNewbieDesktop {
    bool Start(QString& why, int bytesPerSecond = 0) {
      if (!bus.Start(why)) return false;
      served = box.Path(QStringLiteral("served"));
      QDir().mkpath(served);
      if (ftpd.Start(served, QStringLiteral("newbie"), QStringLiteral("s3cret"), bytesPerSecond)) return true;
      why = ftpd.Error();
      return false;
    }
    tabrix::test::PrivateSessionBus bus;
    TSandbox box;
    QString served;
    tabrix::test::TPyFtpd ftpd;
  };
  // The WebSites panel's button of that place in its row, clicked.
  static void WebSitesButton(const TProgram& program, int index) {
    const QRect main = WindowGeometry(program.MainWindow());
    Click(main.topLeft() + QPoint(17 + 23 * index, 158));
  }
  // No keyring on the session bus, as on a desktop without GNOME or KDE.
  static void StartWithoutKeyring(tabrix::test::PrivateSessionBus& bus) {
    QString why;
    ASSERT_TRUE(bus.Start(why)) << why.toStdString();
  }
  // The sandbox's folder for a web site, made.
  static QString SiteFolder(const TSandbox& box) {
    const QString site = box.File(QStringLiteral("site"));
    EXPECT_TRUE(QDir().mkpath(site));
    return site;
  }
  static void ShowWebSitesPanel(const TProgram& program) {
    ActivateWindow(program.MainWindow());
    Key({QStringLiteral("alt+v"), QStringLiteral("r"), QStringLiteral("w")});
    QThread::msleep(1000);
  }
  // The WebSite Wizard opened from the WebSites panel, a new web site
  // chosen, and its name and base folder typed on their page.
  static void NameANewWebSite(const TProgram& program, const QString& name, const QString& folder) {
    ShowWebSitesPanel(program);
    WebSitesButton(program, 0);
    ASSERT_TRUE(WaitActive(QStringLiteral("WebSite Wizard"))) << "the wizard button";
    Key({QStringLiteral("Return"), QStringLiteral("Return")});  // the welcome, a new web site
    QThread::msleep(500);
    Key(QStringLiteral("alt+n"));
    Type(name);
    Key(QStringLiteral("alt+b"));
    Type(folder);
  }
};

TEST_F(NewUserSiteDesktopTest, AWebSiteMadeWithTheWizardsPublishesAfterARestartAskingThePasswordOnce) {
  TNewbieDesktop desktop;
  QString why;
  ASSERT_TRUE(desktop.Start(why)) << why.toStdString();
  TSandbox& box = desktop.box;
  const QString& served = desktop.served;
  const QString site = box.File(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(site));
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), Page());
  qint64 took = 0;
  {
    auto program = Start(box, {box.File(QStringLiteral("page.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(NameANewWebSite(*program, QStringLiteral("mysite"), site));
    Key(QStringLiteral("Return"));
    QThread::msleep(500);
    Key(QStringLiteral("alt+a"));  // Add Site, after its notice
    ASSERT_TRUE(WaitActive(QStringLiteral("Information")));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitActive(QStringLiteral("Internet Site Wizard")));
    Key(QStringLiteral("Return"));
    QThread::msleep(500);
    FillServerWizardPage(QStringLiteral("pyftp"), QStringLiteral("127.0.0.1"));
    Key(QStringLiteral("Return"));
    QThread::msleep(500);
    FillServerWizardPage(QStringLiteral("newbie"), QStringLiteral("s3cret"));
    Key(QStringLiteral("alt+a"));  // Advanced
    QThread::msleep(500);
    Key({QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
    Type(QString::number(desktop.ftpd.Port()));
    Key(QStringLiteral("Return"));
    QThread::msleep(500);
    Screen(QStringLiteral("new-user-site-server-wizard"));
    FinishWithoutKeyring(QStringLiteral("Return"), true);
    ASSERT_TRUE(WaitActive(QStringLiteral("WebSite Wizard"))) << "back in the WebSite Wizard";
    Screen(QStringLiteral("new-user-site-back-in-wizard"));
    for (int page = 0; page < 5; ++page) {  // server details, file types, uploads, overwriting, home page
      Key(QStringLiteral("Return"));
      QThread::msleep(400);
    }
    Screen(QStringLiteral("new-user-site-last-page"));
    FinishWithoutKeyring(QStringLiteral("alt+f"), false);
    ASSERT_TRUE(WaitActive(QStringLiteral("Confirm")));  // open the new web site?
    Key(QStringLiteral("y"));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(site + QStringLiteral("/mysite.chk")); }, 10000))
        << "the new web site is open";
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/index.html")));
    // The main window takes the mouse and the keys again.
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
    const QRect editor = EditorArea(Screen(QStringLiteral("new-user-site-made")));
    ASSERT_FALSE(editor.isEmpty());
    Click(editor.center());
    Key(QStringLiteral("ctrl+End"));
    Type(QStringLiteral("clicked"));
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "clicked"));
    Key({QStringLiteral("alt+f"), QStringLiteral("x")});
    EXPECT_EQ(program->WaitEnded(), 0) << program->Output().toStdString();
  }
  // After the restart the password is gone with the session: publishing
  // asks for it once, naming the site, and logs in with it.
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  // The WebSites panel and the web site come back as they were left; the
  // panel's tab is the second.
  Click(WindowGeometry(program->MainWindow()).topLeft() + QPoint(68, 90));
  QThread::msleep(1000);
  Screen(QStringLiteral("new-user-site-restarted"));
  WebSitesButton(*program, 4);
  ASSERT_TRUE(WaitActive(QStringLiteral("Confirm")));  // the whole site may take its time
  Key(QStringLiteral("y"));
  const bool asked = Answers(QStringLiteral("mysite"), took);
  Screen(QStringLiteral("new-user-site-publishing"));
  ASSERT_TRUE(asked) << "the password box; shown: " << WindowName(ActiveWindow()).toStdString();
  EXPECT_LT(took, 1000);
  Screen(QStringLiteral("new-user-site-password"));
  Type(QStringLiteral("s3cret"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(served + QStringLiteral("/index.html")); }, 30000))
      << "published";
  Screen(QStringLiteral("new-user-site-published"));
  EXPECT_FALSE(WindowName(ActiveWindow()).contains(QStringLiteral("mysite"))) << "asked once";
}

// A close asked of the window manager during a publish is refused with a
// notice; after its OK the progress window, with its Cancel, is in front of
// the disabled main window rather than behind it.
TEST_F(NewUserSiteDesktopTest, AfterTheNoticeOfARefusedCloseThePublishingWindowIsInFront) {
  TNewbieDesktop desktop;
  QString why;
  // Slow enough that the publish is still under way at the end.
  ASSERT_TRUE(desktop.Start(why, 32 * 1024)) << why.toStdString();
  TSandbox& box = desktop.box;
  const QString site = box.File(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(site));
  box.Write(QStringLiteral("site/index.html"), "<a href=\"big.bin\">big</a>\n");
  box.Write(QStringLiteral("site/big.bin"), QByteArray(8 * 1024 * 1024, 'b'));
  QProcessEnvironment toolEnv = box.Environment();
  toolEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const TToolResult made =
      RunTool(QStringLiteral(TABRIX_WSITE),
              {QStringLiteral("new"), QStringLiteral("slow"), site, QStringLiteral("--server"), QStringLiteral("127.0.0.1"),
               QStringLiteral("--user"), QStringLiteral("newbie"), QStringLiteral("--port"), QString::number(desktop.ftpd.Port()),
               QStringLiteral("--upload"), QStringLiteral("0"), QStringLiteral("--homepage"), QStringLiteral("no")},
              20000, &toolEnv);
  ASSERT_TRUE(made.Ok) << made.Out.toStdString() << made.Err.toStdString();

  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ShowWebSitesPanel(*program);
  const QProcessEnvironment env = box.Environment();
  const TToolResult handed = RunTool(TProgram::Path(), {site + QStringLiteral("/slow.tws")}, 20000, &env);
  ASSERT_EQ(handed.Code, 0) << handed.Err.toStdString();
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(site + QStringLiteral("/slow.chk")); }, 10000))
      << "the web site is open";
  ActivateWindow(program->MainWindow());
  WebSitesButton(*program, 4);
  ASSERT_TRUE(WaitActive(QStringLiteral("Confirm")));  // the whole site may take its time
  Key(QStringLiteral("y"));
  ASSERT_TRUE(WaitActive(QStringLiteral("slow"), 30000)) << "the password box";
  Type(QStringLiteral("s3cret"));
  Key(QStringLiteral("Return"));
  QString progress;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const QString& window : program->Windows())
          if (WindowName(window).contains(QStringLiteral("Uploading file"))) progress = window;
        return !progress.isEmpty();
      },
      30000))
      << "the progress window";

  Click(CloseButton(program->MainWindow()));
  ASSERT_TRUE(WaitActive(QStringLiteral("Information"))) << "the notice";
  Screen(QStringLiteral("publish-close-refused"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == progress; }, 5000))
      << "in front: " << WindowName(ActiveWindow()).toStdString();
  Screen(QStringLiteral("publish-close-refused-after"));
  // The file's time goes on while the slow server takes it.
  QThread::msleep(1500);
  Screen(QStringLiteral("publish-close-refused-later"));
  ASSERT_TRUE(program->Running());
  // Its Cancel is there to take, and ends the publish.
  Key(QStringLiteral("alt+c"));
  EXPECT_TRUE(WaitUntil([&] { return !program->Windows().contains(progress); }, 10000)) << "cancelled";
}

// Each option of the WebSite Wizard's page on files already on the server
// answers to its own Alt+letter: the first key of a row chooses another
// option, the second the one the row wants, and the web-site file written
// at Finish keeps it.
TEST_F(NewUserSiteDesktopTest, EachOverwriteOptionOfTheWizardAnswersToItsOwnKey) {
  const struct {
    const char* name;
    QStringList keys;
    const char* stored;  // what the site tool reads back
  } cases[] = {
      {"only newer files", {QStringLiteral("alt+a"), QStringLiteral("alt+n")}, "UploadFileOption: 2"},
      {"always overwrite", {QStringLiteral("alt+n"), QStringLiteral("alt+o")}, "UploadFileOption: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSandbox box;
    const QString site = SiteFolder(box);
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    ASSERT_NO_FATAL_FAILURE(NameANewWebSite(*program, QStringLiteral("keys"), site));
    // The base folder, the server (none), its details, file types, uploads.
    for (int page = 0; page < 5; ++page) {
      Key(QStringLiteral("Return"));
      QThread::msleep(400);
    }
    Key(c.keys);
    Screen(QStringLiteral("website-wizard-overwrite-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
    Key(QStringLiteral("Return"));
    QThread::msleep(400);
    Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(WaitActive(QStringLiteral("Confirm")));  // open the new web site?
    Key(QStringLiteral("n"));
    const QString file = site + QStringLiteral("/keys.tws");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(file); }, 10000));
    QProcessEnvironment toolEnv = box.Environment();
    toolEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const TToolResult shown = RunTool(QStringLiteral(TABRIX_WSITE), {QStringLiteral("show"), file}, 20000, &toolEnv);
    EXPECT_TRUE(shown.Out.contains(c.stored)) << shown.Out.toStdString() << shown.Err.toStdString();
  }
}

// The two site wizards typed through as their pages come up, without a
// click: the WebSite Wizard opens its choice of how to start on the checked
// option, which the arrow keys change, and each page of boxes, here and in
// the Internet Site Wizard it opens, has the caret in its first box.
TEST_F(NewUserSiteDesktopTest, TheSiteWizardsPagesTakeWhatIsTypedAtOnce) {
  tabrix::test::PrivateSessionBus bus;
  ASSERT_NO_FATAL_FAILURE(StartWithoutKeyring(bus));
  TSandbox box;
  const QString site = SiteFolder(box);
  box.Write(QStringLiteral("site/old.html"), Page());  // a folder that has pages
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ShowWebSitesPanel(*program);
  WebSitesButton(*program, 0);
  ASSERT_TRUE(WaitActive(QStringLiteral("WebSite Wizard"))) << "the wizard button";
  const auto keys = [](const QStringList& typed) {
    for (const QString& key : typed) {
      Key(key);
      QThread::msleep(400);
    }
  };
  // The welcome; from a new web site down to one made of a local folder.
  keys({QStringLiteral("Return"), QStringLiteral("Down")});
  Screen(QStringLiteral("website-wizard-start-by-keys"));
  keys({QStringLiteral("Return")});
  Type(QStringLiteral("typed"));
  Key(QStringLiteral("Tab"));
  Type(site);
  keys({QStringLiteral("Return"), QStringLiteral("alt+a")});  // Add Site, after its notice
  ASSERT_TRUE(WaitActive(QStringLiteral("Information")));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Internet Site Wizard")));
  keys({QStringLiteral("Return")});
  Type(QStringLiteral("typedserver"));
  Key(QStringLiteral("Tab"));
  Type(QStringLiteral("127.0.0.1"));
  keys({QStringLiteral("Return")});
  Type(QStringLiteral("typeduser"));
  Key(QStringLiteral("Tab"));
  Type(QStringLiteral("pw"));
  keys({QStringLiteral("Return")});
  Screen(QStringLiteral("server-wizard-typed-through"));
  FinishWithoutKeyring(QStringLiteral("Return"), true);
  ASSERT_TRUE(WaitActive(QStringLiteral("WebSite Wizard"))) << "back in the WebSite Wizard";
  // Server details, file types, uploads, overwriting: then the last page.
  keys({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
        QStringLiteral("Return")});
  FinishWithoutKeyring(QStringLiteral("alt+f"), false);
  ASSERT_TRUE(WaitActive(QStringLiteral("Confirm")));  // open the new web site?
  Key(QStringLiteral("n"));
  const QString file = site + QStringLiteral("/typed.tws");
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(file); }, 10000)) << "the name typed at once names the web site";
  EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/index.html"))) << "made of the folder: no new home page";
  QProcessEnvironment toolEnv = box.Environment();
  toolEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const TToolResult shown = RunTool(QStringLiteral(TABRIX_WSITE), {QStringLiteral("show"), file}, 20000, &toolEnv);
  EXPECT_TRUE(shown.Out.contains("127.0.0.1") && shown.Out.contains("typeduser"))
      << shown.Out.toStdString() << shown.Err.toStdString();
}

// The WebSites panel's Find and Replace, by the user's keys, over a site
// handed over by a second copy, whose folder holds a link back up the tree
// and a page that is a link to the user's file elsewhere: the panel shows
// the site at once, each page of the site is changed once, and the file
// elsewhere stays as it was and is named.
TEST_F(NewUserSiteDesktopTest, SiteWideReplaceChangesEachPageOnceThoughAFolderLinkLeadsBackUp) {
  TSandbox box;
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  // The site is the folder of the page: the page, an index, and a folder
  // with a page and a link to the folder above.
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("a"))));
  box.Write(QStringLiteral("index.html"), "<p>cat</p>\n");
  box.Write(QStringLiteral("a/page.html"), "<p>a cat</p>\n");
  ASSERT_TRUE(QFile::link(QStringLiteral(".."), box.File(QStringLiteral("a/up"))));
  const QString elsewhere = box.Path(QStringLiteral("private/notes.html"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).path()));
  {
    QFile notes(elsewhere);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("<p>my cat</p>\n");
  }
  ASSERT_TRUE(QFile::link(elsewhere, box.File(QStringLiteral("notes.html"))));
  // Made as the WebSite Wizard makes it, in the site's folder.
  QProcessEnvironment env = box.Environment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  ASSERT_TRUE(RunTool(QStringLiteral(TABRIX_WSITE),
                      {QStringLiteral("new"), QStringLiteral("site"),
                       QFileInfo(box.File(QStringLiteral("index.html"))).absolutePath(), QStringLiteral("--homepage"),
                       QStringLiteral("no")},
                      20000, &env)
                  .Ok);
  const QString site = box.File(QStringLiteral("site.tws"));
  const QProcessEnvironment programEnv = box.Environment();
  EXPECT_EQ(RunTool(TProgram::Path(), {site}, 20000, &programEnv).Code, 0);
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(QStringLiteral("site.chk"))); }, 10000));
  ActivateWindow(program->MainWindow());
  QThread::msleep(1000);
  // The panel the hand-over built shows the site at once.
  Screen(QStringLiteral("site-handed-over"));
  WebSitesButton(*program, 7);
  ASSERT_TRUE(WaitActive(QStringLiteral("WebSite-Wide Replace"))) << WindowName(ActiveWindow()).toStdString();
  Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});  // Text
  QThread::msleep(500);
  Type(QStringLiteral("cat"));
  Key(QStringLiteral("Tab"));
  Type(QStringLiteral("cats"));
  Key(QStringLiteral("alt+o"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Confirm"))) << WindowName(ActiveWindow()).toStdString();
  Key(QStringLiteral("y"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Information"))) << WindowName(ActiveWindow()).toStdString();
  Screen(QStringLiteral("site-replace-done"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Warning"))) << WindowName(ActiveWindow()).toStdString();
  Screen(QStringLiteral("site-replace-outside-named"));
  Key(QStringLiteral("Return"));
  QFile notes(elsewhere);
  ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
  EXPECT_EQ(notes.readAll(), "<p>my cat</p>\n");
  EXPECT_TRUE(QFileInfo(box.File(QStringLiteral("notes.html"))).isSymLink());
  EXPECT_EQ(box.Read(QStringLiteral("index.html")), "<p>cats</p>\n");
  EXPECT_EQ(box.Read(QStringLiteral("a/page.html")), "<p>a cats</p>\n");
  EXPECT_TRUE(QFileInfo(box.File(QStringLiteral("a/up"))).isSymLink());
}

}  // namespace
