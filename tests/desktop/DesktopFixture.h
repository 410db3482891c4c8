#pragma once
// The desktop suites' fixture: the window manager started once per suite,
// and the steps a user's hands take in the real program.

#include "XDesktop.h"
#include "support/FixtureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tabrix::desktop {

inline bool UnderCI() { return !qEnvironmentVariableIsEmpty("CI"); }

inline QString& DesktopProblem() {
  static QString problem;
  return problem;
}

class DesktopFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DesktopProblem().clear();
    QString error;
    if (!QFileInfo(TProgram::Path()).isExecutable()) DesktopProblem() = TProgram::Path() + QStringLiteral(" is missing");
    else if (!StartWindowManager(error)) DesktopProblem() = error;
  }
  static void TearDownTestSuite() { StopWindowManager(); }

  void SetUp() override {
    if (DesktopProblem().isEmpty()) return;
    if (UnderCI()) FAIL() << "the desktop did not start under CI: " << DesktopProblem().toStdString();
    GTEST_SKIP() << "the desktop did not start: " << DesktopProblem().toStdString();
  }

  // The editor's background is a colour no other part of the screen shows,
  // so that the editor can be found in the screen's picture.
  static constexpr QRgb kEditorBack = 0xFFF200;
  static QByteArray Page() { return "<html>\n<body>\n<p>first</p>\n<p>second</p>\n<p>third</p>\n</body>\n</html>\n"; }
  // The site file "home/Internet/NAME.tis" of a server on loopback; `more`
  // holds further lines of its section.
  static bool WriteInternetSite(const TSandbox& box, const QString& name, quint16 port, const QString& login,
                                const QString& more) {
    if (!QDir().mkpath(box.Path(QStringLiteral("home/Internet")))) return false;
    QFile site(box.Path(QStringLiteral("home/Internet/") + name + QStringLiteral(".tis")));
    if (!site.open(QIODevice::WriteOnly)) return false;
    return site.write(QStringLiteral("[Internet Site]\nName=%1\nServer=127.0.0.1\nPort=%2\nLogin=%3\n%4")
                          .arg(name)
                          .arg(port)
                          .arg(login, more)
                          .toUtf8()) > 0;
  }
  // A point in the empty part of the Internet Files panel's tree, below its
  // nodes, from the main window's top right corner: the panel is first
  // shown docked on the right.
  static constexpr QPoint kInternetTree{-100, 280};
  // Shows the Internet Files panel and, from its first node (the Internet
  // root), opens the site below it by keys; its password box comes next.
  static void OpenFirstInternetSite(const QString& mainWindow) {
    ActivateWindow(mainWindow);
    Key({QStringLiteral("alt+v"), QStringLiteral("r"), QStringLiteral("i")});
    QThread::msleep(1000);
    Click(WindowGeometry(mainWindow).topRight() + kInternetTree);
    Key({QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Right")});
  }
  // Settings for a run with the page alone: no blank page beside it.
  static void PageAlone(TSandbox& box) {
    box.AddSettings(QStringLiteral("[Options\\Appearance]\n\"Back Colour\"=\"FFF200\"\n"
                                   "[Options\\Save]\n\"NewDocAtStartup\"=dword:00000000\n"));
  }

  // The program started on page.html, with that page alone.
  static std::unique_ptr<TProgram> StartOnPage(TSandbox& box) {
    PageAlone(box);
    box.Write(QStringLiteral("page.html"), Page());
    return Start(box, {box.File(QStringLiteral("page.html"))});
  }

  // Starts the program on the arguments; MainWindow() is empty when it did
  // not come up.
  static std::unique_ptr<TProgram> Start(const TSandbox& box, const QStringList& args) {
    auto program = std::make_unique<TProgram>(box, args);
    EXPECT_TRUE(program->WaitStarted()) << "the program did not start: " << program->Output().toStdString()
                                        << "\nsettings:\n" << box.Settings().toStdString();
    return program;
  }

  // The editor's area on the screen: where its background colour shows.
  static QRect EditorArea(const QImage& screen) {
    QRect area;
    for (int y = 0; y < screen.height(); y += 2)
      for (int x = 0; x < screen.width(); x += 2)
        if ((screen.pixel(x, y) & 0xFFFFFF) == kEditorBack) area |= QRect(x, y, 2, 2);
    return area;
  }

  // Saves the active document with its key and waits until the file holds
  // what check wants.
  static bool SaveAndCheck(const TSandbox& box, const QString& name, const std::function<bool(const QByteArray&)>& check) {
    Key(QStringLiteral("ctrl+s"));
    return WaitUntil([&] { return check(box.Read(name)); }, 5000);
  }
  static bool SaveAndWaitFor(const TSandbox& box, const QString& name, const QByteArray& wanted) {
    return SaveAndCheck(box, name, [&](const QByteArray& text) { return text.contains(wanted); });
  }

  // File > Exit by its keys: the program ends, with status 0, within
  // timeoutMs.
  static void Exit(TProgram& program, int timeoutMs = 20000) {
    ActivateWindow(program.MainWindow());
    const int shown = program.Windows().size();
    Key(QStringLiteral("alt+f"));
    ASSERT_TRUE(program.WaitMoreWindows(shown));
    Key(QStringLiteral("x"));
    EXPECT_EQ(program.WaitEnded(timeoutMs), 0) << program.Output().toStdString();
  }

  // Closes what a key opened over the main window (a dialog, a menu, a
  // message) and gives the main window the focus again.
  static void CloseOpened(TProgram& program, int shown) {
    for (int i = 0; i < 3 && program.Windows().size() > shown; ++i) {
      Key(QStringLiteral("Escape"));
      if (program.WaitWindows(shown, 3000)) break;
    }
    if (program.Windows().size() > shown) Key(QStringLiteral("alt+F4"));
    program.WaitWindows(shown, 3000);
    ActivateWindow(program.MainWindow());
    // A menu closed by Escape leaves the menu bar taking the keys until a
    // second Escape; in the editor that key does nothing.
    Key(QStringLiteral("Escape"));
  }

  // A manual page installed on the machine (material no one here wrote),
  // read whole; empty when it is missing, which fails the test under CI and
  // skips it elsewhere.
  static QByteArray InstalledManual(const QString& path) {
    QFile source(path);
    if (source.open(QIODevice::ReadOnly)) return source.readAll();
    if (UnderCI()) ADD_FAILURE() << path.toStdString() << " is missing: run tools/install-deps.sh";
    else [&] { GTEST_SKIP() << path.toStdString() << " is missing"; }();
    return {};
  }

  // Opens a menu of the main window by its key, then the item its further
  // keys name; true once a window whose name holds window has the focus.
  static bool ChooseMenuItem(TProgram& program, const QString& menu, const QStringList& items, const QString& window) {
    const int shown = program.Windows().size();
    Key(menu);
    if (!program.WaitMoreWindows(shown)) return false;
    for (const QString& item : items) {
      Key(item);
      QThread::msleep(300);
    }
    return WaitActive(window);
  }

  // The keys open a save dialog over the window owner; file is typed into
  // it, the question about replacing that file answered No (its picture
  // taken as picture) and the dialog, which stays after a refused name,
  // closed. True when owner has the focus again.
  static bool RefuseToReplace(const QString& owner, const QStringList& keys, const QString& file,
                              const QString& picture) {
    Key(keys);
    if (!WaitUntil([&] { return ActiveWindow() != owner; }, 10000)) return false;
    QThread::msleep(500);
    Type(file);
    Key(QStringLiteral("Return"));
    QThread::msleep(800);
    Screen(picture);
    Key(QStringLiteral("n"));
    QThread::msleep(500);
    for (int i = 0; i < 3 && ActiveWindow() != owner; ++i) {
      Key(QStringLiteral("Escape"));
      WaitUntil([&] { return ActiveWindow() == owner; }, 3000);
    }
    return ActiveWindow() == owner;
  }

  // The key opens a file dialog; file is typed into it and taken.
  static void ChooseFile(TProgram& program, const QString& key, const QString& file) {
    const int shown = program.Windows().size();
    Key(key);
    ASSERT_TRUE(program.WaitMoreWindows(shown)) << "the file dialog opens";
    Type(file);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(program.WaitWindows(shown)) << "the file dialog closes";
  }

  // The name of the window with the focus, once a window of that name has
  // it.
  static bool WaitActive(const QString& name, int timeoutMs = 10000) {
    return WaitUntil([&] { return WindowName(ActiveWindow()).contains(name); }, timeoutMs);
  }
};

}  // namespace tabrix::desktop
