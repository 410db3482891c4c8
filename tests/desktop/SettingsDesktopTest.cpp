// What a user sets in the real program and expects to find again: values
// changed on the Preferences pages by their keys and confirmed with OK are
// stored, come back at the next start and survive a second OK unchanged;
// Cancel stores nothing; a number typed out of range is held in range.

#include "DesktopFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class SettingsDesktopTest : public DesktopFixture {
 protected:
  // Edit > Preferences by its keys, the page chosen by typing its name into
  // the page tree, the keys given there, then OK (Return) or Cancel
  // (Escape). True once the main window has the focus again.
  static bool SetPreferences(TProgram& program, const QString& page, const QStringList& keys, bool ok = true) {
    ActivateWindow(program.MainWindow());
    if (!ChooseMenuItem(program, QStringLiteral("alt+e"), {QStringLiteral("s")}, QStringLiteral("Preferences")))
      return false;
    if (!page.isEmpty()) Type(page);
    Key(keys);
    QThread::msleep(300);
    Key(ok ? QStringLiteral("Return") : QStringLiteral("Escape"));
    return WaitUntil([&] { return ActiveWindow() == program.MainWindow(); }, 10000);
  }
};

struct PageChange {
  const char* page;
  QStringList keys;
  QStringList stored;  // lines the settings file holds afterwards
};

TEST_F(SettingsDesktopTest, PreferencesSetByKeysComeBackAfterARestart) {
  const PageChange changes[] = {
      // 500 undo levels are more than the box takes: 300 are stored.
      {"General",
       {QStringLiteral("alt+b"), QStringLiteral("alt+u"), QStringLiteral("ctrl+a"), QStringLiteral("5"),
        QStringLiteral("0"), QStringLiteral("0")},
       {QStringLiteral("\"BrowserRefresh\"=dword:00000001"), QStringLiteral("\"UndoLevel\"=dword:0000012c")}},
      {"Editing",
       {QStringLiteral("alt+t"), QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("alt+x")},
       {QStringLiteral("\"TabSize\"=dword:0000000c"), QStringLiteral("\"MaximizedDoc\"=dword:00000000")}},
      {"HTML", {QStringLiteral("alt+e")}, {QStringLiteral("\"ToolTips\"=dword:00000000")}},
      {"Publishing",
       {QStringLiteral("alt+u"), QStringLiteral("alt+x")},
       {QStringLiteral("\"FileFormat\"=dword:00000001"), QStringLiteral("\"ExtChar\"=dword:00000001")}},
  };
  TSandbox box;
  QStringList wanted;
  {
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    for (const PageChange& change : changes) {
      SCOPED_TRACE(change.page);
      ASSERT_TRUE(SetPreferences(*program, QLatin1String(change.page), change.keys)) << "Preferences closes";
      wanted += change.stored;
    }
    // Cancel after a change on a page already set stores nothing.
    ASSERT_TRUE(SetPreferences(*program, QStringLiteral("Editing"),
                               {QStringLiteral("alt+t"), QStringLiteral("ctrl+a"), QStringLiteral("7")}, false));
    Exit(*program);
  }
  for (const QString& line : wanted)
    EXPECT_TRUE(box.Settings().contains(line)) << line.toStdString() << " in\n" << box.Settings().toStdString();

  // The next start shows them; OK there without a change keeps every one.
  {
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    ASSERT_TRUE(SetPreferences(*program, {}, {}));
    Exit(*program);
  }
  for (const QString& line : wanted)
    EXPECT_TRUE(box.Settings().contains(line)) << line.toStdString() << " after a second run in\n"
                                               << box.Settings().toStdString();
}

}  // namespace

namespace {

// Pages in folders whose names hold blanks, a comma and letters beyond
// ASCII, and one reached through a linked folder: opening that page again
// by its real name brings its window forward (a second window on it would
// let one save undo another), and the program's end records each page once,
// so that the next start opens both again.
TEST_F(SettingsDesktopTest, PagesUnderOddNamesAndLinkedFoldersReopenOnce) {
  TSandbox box;
  PageAlone(box);
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("my pages, été"))) && QDir().mkpath(box.File(QStringLiteral("real"))));
  const QString odd = box.Write(QStringLiteral("my pages, été/a b,é.html"), Page());
  box.Write(QStringLiteral("real/two.html"), Page());
  ASSERT_TRUE(QFile::link(box.File(QStringLiteral("real")), box.File(QStringLiteral("linked"))));
  const QString linked = box.File(QStringLiteral("linked/two.html"));
  {
    auto program = Start(box, {odd});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    ChooseFile(*program, QStringLiteral("ctrl+o"), linked);
    ASSERT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(linked); }, 10000));
    ActivateWindow(program->MainWindow());
    ChooseFile(*program, QStringLiteral("ctrl+o"), box.File(QStringLiteral("real/two.html")));
    QThread::msleep(1000);
    EXPECT_TRUE(WindowName(program->MainWindow()).contains(linked))
        << "the window already open on the file comes forward: " << WindowName(program->MainWindow()).toStdString();
    Exit(*program);
  }
  const auto reopened = [&] {
    const QString settings = box.Settings();
    const qsizetype at = settings.indexOf(QStringLiteral("\"FilesToOpen\"="));
    return at < 0 ? QString() : settings.mid(at, settings.indexOf(QLatin1Char('\n'), at) - at);
  };
  const QString recorded = reopened();
  EXPECT_TRUE(recorded.contains(QStringLiteral("a b,é.html"))) << recorded.toStdString();
  EXPECT_TRUE(recorded.contains(linked)) << recorded.toStdString();
  EXPECT_FALSE(recorded.contains(QStringLiteral("real/two.html"))) << recorded.toStdString();

  // The next start, on no page, opens both again: its end records them as before.
  {
    auto program = Start(box, {});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    Exit(*program);
  }
  EXPECT_EQ(reopened(), recorded);
}

}  // namespace

namespace {

// The main window comes back as it was left: maximised, with the bounds it
// had before kept for later; or at its place and size. The preview's view,
// made after the window shows, makes the window anew on the screen, which
// must not cost it its maximised state.
TEST_F(SettingsDesktopTest, TheWindowComesBackMaximisedOrAtItsPlace) {
  const QString bounds = QStringLiteral("\"Left\"=dword:00000063\n\"Top\"=dword:0000003c\n"
                                        "\"Height\"=dword:00000258\n\"Width\"=dword:00000320\n");
  for (const bool maximised : {true, false}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    TSandbox box;
    box.AddSettings(QStringLiteral("[Config\\Main]\n\"Maximized\"=dword:0000000%1\n").arg(int(maximised)) + bounds);
    // The second run starts on the layout of panels and toolbars the first left.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      auto program = StartOnPage(box);
      ASSERT_FALSE(program->MainWindow().isEmpty());
      QThread::msleep(1500);
      const QString state = WindowProperty(program->MainWindow(), QStringLiteral("_NET_WM_STATE"));
      EXPECT_EQ(state.contains(QStringLiteral("MAXIMIZED_HORZ")), maximised) << state.toStdString();
      if (!maximised) {
        const QRect at = WindowGeometry(program->MainWindow());
        EXPECT_EQ(at.size(), QSize(800, 600));
      }
      Exit(*program);
      EXPECT_TRUE(box.Settings().contains(QStringLiteral("\"Maximized\"=dword:0000000%1\n").arg(int(maximised)) + bounds))
          << box.Settings().toStdString();
    }
  }
}

}  // namespace

namespace {

// Keys kept for tags from an earlier run work after the start; one stored
// with the key of Save (a list edited by hand, or kept from before Save had
// that key) leaves Save its key, so that the page is still saved by it.
TEST_F(SettingsDesktopTest, StoredTagKeysWorkAndLeaveSaveItsKey) {
  TSandbox box;
  // Save As's line marks a list as the program's own: without it the
  // defaults would replace the list.
  box.AddSettings(QStringLiteral("[HTMLTags\\TagShortCuts]\n\"Save File}}\"=\"16467\"\n\"Save As}}\"=\"24659\"\n"
                                 "\"EM\"=\"8308\"\n\"H1\"=\"16467\"\n"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Key(QStringLiteral("ctrl+End"));
  Type(QStringLiteral("kept"));
  Key(QStringLiteral("shift+F5"));
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) {
    return text.contains("kept<EM></EM>") || text.contains("kept<em></em>");
  })) << box.Read(QStringLiteral("page.html")).toStdString();
  Exit(*program);
}

}  // namespace

namespace {

// A settings file holding a key path a hundred thousand levels deep (made
// by hand, or damaged) is read with that line left out: the program starts,
// says in a box that lines were left out and where the file as it was is
// kept, and shows what the rest of the file holds (the editor's colour);
// the next start reads a whole file and says nothing.
TEST_F(SettingsDesktopTest, AKeyPathThousandsOfLevelsDeepIsLeftOutAndTheProgramStarts) {
  TSandbox box;
  box.AddSettings(QLatin1Char('[') + QStringList(100000, QStringLiteral("k")).join(QLatin1Char('\\')) +
                  QStringLiteral("]\n\"v\"=\"deep\"\n"));
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), Page());
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    TProgram program(box, {box.File(QStringLiteral("page.html"))});
    if (run == 1) {
      ASSERT_TRUE(WaitActive(QStringLiteral("Warning"), 30000)) << program.Output().toStdString();
      Screen(QStringLiteral("deep-settings-key"));
      Key(QStringLiteral("Return"));
    }
    ASSERT_TRUE(program.WaitStarted()) << program.Output().toStdString();
    EXPECT_FALSE(EditorArea(program.Picture()).isEmpty()) << "the editor's colour the settings hold";
    EXPECT_EQ(program.Output().contains(QLatin1String("skipped 1 damaged line(s) of the settings file")), run == 1)
        << program.Output().toStdString();
    Exit(program);
  }
  EXPECT_TRUE(QFileInfo::exists(box.Path(QStringLiteral("registry.reg.damaged"))));
  EXPECT_FALSE(box.Settings().contains(QLatin1String("\\k\\k\\k"))) << box.Settings().left(2000).toStdString();
}

}  // namespace
