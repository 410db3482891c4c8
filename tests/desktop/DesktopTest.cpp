// The real program under a real X server with a window manager and a
// session bus, driven as a user's hands drive it: keys and clicks through
// xdotool, with the screen's pictures and the files on disk as evidence.
// The pictures are kept in the "pictures" folder beside the suite (or in
// TABRIX_DESKTOP_PICTURES) for a reviewer to look at.

#include "DesktopFixture.h"
#include "support/InstalledMaterial.h"
#include "support/AddressSpace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tabrix::desktop;
using tabrix::test::MappedBytesOf;

namespace {

class DesktopTest : public DesktopFixture {
 protected:
  // A web-site file over the sandbox's "files" folder, made by the site tool.
  static bool MakeWebSiteFile(const TSandbox& box, const QString& site) {
    QProcessEnvironment toolEnv = box.Environment();
    toolEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return RunTool(QStringLiteral(TABRIX_WSITE),
                   {QStringLiteral("set"), site, QStringLiteral("Directories\\Documents"), QStringLiteral("string"),
                    box.Path(QStringLiteral("files"))},
                   20000, &toolEnv)
        .Ok;
  }

  // A page of 120 MB in the user's folder, ending "</BODY></HTML>\n".
  static void WriteLargePage(const TSandbox& box, const QString& name) {
    const QByteArray line = "<P>A line of a very large page, with <B>bold</B> and <A HREF=\"x.html\">a link</A>.</P>\n";
    QByteArray page = "<HTML><BODY>\n";
    page.reserve((120 << 20) + 1024);
    while (page.size() < (120 << 20)) page += line;
    box.Write(name, page + "</BODY></HTML>\n");
  }

  // The program started on a large page asks before it opens it: yes.
  static bool AnswerYesToTheLargePage(TProgram& program) {
    const auto asked = [&] {
      for (const QString& window : program.Windows())
        if (WindowName(window) == QLatin1String("Confirm")) return true;
      return false;
    };
    if (!WaitUntil(asked, 30000)) return false;
    Key(QStringLiteral("Return"));
    return true;
  }
  // Yes to the question, then wait until the page is shown.
  static bool ConfirmLargePage(TProgram& program) {
    return AnswerYesToTheLargePage(program) && program.WaitStarted(120000);
  }
};

// After Preferences > OK, unchanged or with a setting of the editing
// window changed, the editor still paints what is typed, and a click moves
// the caret where it is seen.
TEST_F(DesktopTest, EditorPaintsAfterPreferencesOk) {
  struct Case {
    const char* name;
    QStringList keys;   // on the Editing Window page
    QString stored;     // what the settings file must then hold
  } cases[] = {
      {"unchanged", {}, {}},
      {"word-wrap-off", {QStringLiteral("alt+w")}, QStringLiteral("\"WordWrap\"=dword:00000000")},
      // Each letter reaches its one control: Alt+P ticks the print margin's
      // box, Alt+M goes to its width.
      {"print-margin-60",
       {QStringLiteral("alt+p"), QStringLiteral("alt+m"), QStringLiteral("ctrl+a"), QStringLiteral("6"),
        QStringLiteral("0")},
       QStringLiteral("\"RightMarginSize\"=dword:0000003c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSandbox box;
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());

    const int shown = program->Windows().size();
    Key(QStringLiteral("alt+e"));
    ASSERT_TRUE(program->WaitMoreWindows(shown)) << "Alt+E opens the Edit menu";
    Key(QStringLiteral("s"));
    ASSERT_TRUE(WaitActive(QStringLiteral("Preferences")));
    // The keys come at once, OK straight after them.
    if (!c.keys.isEmpty()) {
      Type(QStringLiteral("Editing"));  // the page tree finds the page as it is typed
      Key(c.keys);
    }
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Preferences closes";
    if (!c.stored.isEmpty()) {
      EXPECT_TRUE(WaitUntil([&] { return box.Settings().contains(c.stored); }, 5000)) << "the change was applied: " << box.Settings().toStdString();
    }

    const QImage before = Screen();
    const QRect editor = EditorArea(before);
    ASSERT_GT(editor.width(), 100) << "the editor shows on the screen";
    const QString line = QStringLiteral("Painted after Preferences");
    Type(line);
    EXPECT_TRUE(WaitUntil([&] { return ChangedPixels(before, Screen(), editor) > 150; }, 5000))
        << "the typed line shows in the editor";
    Screen(QStringLiteral("preferences-ok-") + QLatin1String(c.name));

    // A click at the start of the first line, then a key: it lands there
    // and shows there.
    const QPoint first = editor.topLeft() + QPoint(2, 6);
    Click(first);
    const QImage clicked = Screen();
    Type(QStringLiteral("Q"));
    EXPECT_TRUE(WaitUntil(
        [&] {
          const QRect changed = ChangedArea(clicked, Screen(), editor);
          return !changed.isEmpty() && changed.top() <= first.y() + 12 && changed.bottom() >= first.y() - 12;
        },
        5000))
        << "what is typed after the click shows at the click";
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "Q<html>")) << box.Read(QStringLiteral("page.html")).toStdString();
    EXPECT_TRUE(box.Read(QStringLiteral("page.html")).contains(line.toUtf8()));
  }
}

// Alt+F and Alt+E open their menus and put no letter into the page.
TEST_F(DesktopTest, AltKeysOpenTheMenusAndTypeNothing) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  for (const char* key : {"alt+f", "alt+e"}) {
    SCOPED_TRACE(key);
    Key(QString::fromLatin1(key));
    EXPECT_TRUE(program->WaitMoreWindows(shown)) << "the menu opens";
    Screen(QStringLiteral("menu-") + QLatin1String(key));
    CloseOpened(*program, shown);
  }
  Key(QStringLiteral("ctrl+End"));
  Type(QStringLiteral("z"));
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) { return text == Page() + "z"; }))
      << box.Read(QStringLiteral("page.html")).toStdString();
}

// Every key the File, Edit and Format menus show does its work with the
// caret in the editor: a window opens, or the page changes.
TEST_F(DesktopTest, MenuShortcutsWorkFromTheEditor) {
  TSandbox box;
  PageAlone(box);
  // A browser that notes each page it is asked to show.
  const QString browser = box.Write(QStringLiteral("browser"), "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n");
  QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  box.AddSettings(QStringLiteral("[Options\\Browsers]\n\"Fake\"=\"%1\"\n").arg(browser));
  const QString name = QStringLiteral("page.html");
  box.Write(name, "<p>caf\xC3\xA9 wrod</p>\n");
  auto program = Start(box, {box.File(name)});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();

  // Keys whose command opens a window.
  for (const char* key : {"ctrl+n", "ctrl+o", "ctrl+shift+s", "ctrl+p", "ctrl+shift+p", "ctrl+f", "ctrl+r", "F7",
                          "shift+F7", "ctrl+shift+d", "ctrl+shift+m", "F2"}) {
    SCOPED_TRACE(key);
    Key(QString::fromLatin1(key));
    EXPECT_TRUE(program->WaitMoreWindows(shown)) << "a window opens";
    CloseOpened(*program, shown);
  }
  // F9 shows the page in the browser, once.
  Key(QStringLiteral("F9"));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo(browser + QStringLiteral(".log")).size() > 0; }, 5000));
  QThread::msleep(500);
  QFile log(browser + QStringLiteral(".log"));
  EXPECT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll().count('\n'), 1) << "the browser starts once";
  CloseOpened(*program, shown);

  // Keys whose command changes the page, each checked in the saved file.
  const auto has = [](const char* pattern) {
    return [re = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption)](
               const QByteArray& text) { return re.match(QString::fromUtf8(text)).hasMatch(); };
  };
  const auto lacks = [&has](const char* pattern) {
    return [match = has(pattern)](const QByteArray& text) { return !text.isEmpty() && !match(text); };
  };
  const auto empty = [](const QByteArray& text) { return text.trimmed().isEmpty(); };
  const auto twice = [](const QByteArray& text) { return text.count("&eacute;") == 2; };
  struct Step {
    QStringList keys;
    std::function<bool(const QByteArray&)> saved;
    bool tells = false;  // a message says what was done
  } steps[] = {
      {{QStringLiteral("ctrl+a"), QStringLiteral("ctrl+shift+x")}, has("caf&eacute;"), true},
      {{QStringLiteral("ctrl+End"), QStringLiteral("ctrl+b")}, has("<(b|strong)>")},
      {{QStringLiteral("ctrl+i")}, has("<(i|em)>")},
      {{QStringLiteral("ctrl+u")}, has("<u>")},
      {{QStringLiteral("ctrl+z")}, lacks("<u>")},
      {{QStringLiteral("ctrl+y")}, has("<u>")},
      {{QStringLiteral("ctrl+a"), QStringLiteral("ctrl+x")}, empty},
      {{QStringLiteral("ctrl+v")}, has("(?s)caf&eacute;.*<u>")},
      {{QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")}, twice},
      {{QStringLiteral("ctrl+a"), QStringLiteral("Delete")}, empty},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys.join(QLatin1Char(' ')).toStdString());
    Key(step.keys);
    if (step.tells) {
      EXPECT_TRUE(program->WaitMoreWindows(shown)) << "the message shows";
      CloseOpened(*program, shown);
    }
    if (!SaveAndCheck(box, name, step.saved)) {
      ADD_FAILURE() << box.Read(name).toStdString();
      Screen(QStringLiteral("failed-") + step.keys.join(QLatin1Char('-')));
    }
  }
  // Ctrl+W closes the saved page.
  EXPECT_TRUE(WindowName(program->MainWindow()).contains(name));
  Key(QStringLiteral("ctrl+w"));
  EXPECT_TRUE(WaitUntil([&] { return !WindowName(program->MainWindow()).contains(name); }, 5000));
}

// A page opened from the file manager is in front when the program is up,
// and the keys typed then go into it, not into the start-up's blank page.
TEST_F(DesktopTest, PageOnTheCommandLineTakesTheKeys) {
  TSandbox box;
  const QString name = QStringLiteral("A.html");
  box.Write(name, Page());
  auto program = Start(box, {box.File(name)});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Screen(QStringLiteral("command-line-page"));
  EXPECT_TRUE(WindowName(program->MainWindow()).contains(box.File(name)));
  Type(QStringLiteral("typed into A"));
  EXPECT_TRUE(SaveAndWaitFor(box, name, "typed into A")) << box.Read(name).toStdString();
}

// With one copy allowed, a further copy hands its file to the running one,
// which opens it as it would open it from its own command line: a web-site
// file as the web site, a page as a page, a picture not at all.
TEST_F(DesktopTest, AFurtherCopyHandsItsFileOverByKind) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  box.Write(QStringLiteral("A.html"), Page());
  box.Write(QStringLiteral("B.html"), Page());
  QImage photo(16, 16, QImage::Format_RGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(box.File(QStringLiteral("photo.png"))));
  const QByteArray photoBytes = box.Read(QStringLiteral("photo.png"));
  const QString site = box.File(QStringLiteral("site.tws"));
  ASSERT_TRUE(MakeWebSiteFile(box, site));

  auto program = Start(box, {box.File(QStringLiteral("A.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QProcessEnvironment env = box.Environment();
  const auto handOver = [&](const QString& file) {
    const TToolResult further = RunTool(TProgram::Path(), {file}, 20000, &env);
    EXPECT_EQ(further.Code, 0) << "the further copy ends at once: " << further.Err.toStdString();
  };
  handOver(site);
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(QStringLiteral("site.chk"))); }, 10000))
      << "the web site is opened";
  EXPECT_FALSE(WindowName(program->MainWindow()).contains(QStringLiteral("site.tws"))) << "not as a page";
  handOver(box.File(QStringLiteral("photo.png")));
  // Handed over after the picture, so handled after it too.
  handOver(box.File(QStringLiteral("B.html")));
  EXPECT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("B.html")); }, 10000));
  Screen(QStringLiteral("handed-over"));
  ActivateWindow(program->MainWindow());
  Key(QStringLiteral("ctrl+w"));
  EXPECT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("A.html")); }, 5000))
      << "the page before is in front again, no picture as text";
  // Typed at once: keys that come while the page brought forward refreshes
  // its preview reach it all the same.
  Type(QStringLiteral("after"));
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("A.html"), "after"));
  EXPECT_EQ(box.Read(QStringLiteral("photo.png")), photoBytes);
}

// A web-site file handed over while a dialog is up waits until the dialog
// has closed: the documents behind the dialog stay, the dialog's OK still
// works, and then the site opens and the window comes forward.
TEST_F(DesktopTest, AFileHandedOverWhileADialogIsUpOpensAfterIt) {
  TSandbox box;
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  QImage picture(12, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(box.File(QStringLiteral("pic.png"))));
  const QString site = box.File(QStringLiteral("site.tws"));
  ASSERT_TRUE(MakeWebSiteFile(box, site));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Key(QStringLiteral("ctrl+shift+i"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Insert Image")));
  const QProcessEnvironment env = box.Environment();
  const TToolResult further = RunTool(TProgram::Path(), {site}, 20000, &env);
  EXPECT_EQ(further.Code, 0) << further.Err.toStdString();
  QThread::msleep(1500);
  EXPECT_FALSE(QFileInfo::exists(box.File(QStringLiteral("site.chk")))) << "opened behind the dialog";
  EXPECT_TRUE(WindowName(ActiveWindow()).contains(QStringLiteral("Insert Image")));
  Type(QStringLiteral("pic.png"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(box.File(QStringLiteral("site.chk"))); }, 10000))
      << "the web site opens once the dialog has closed";
  ASSERT_TRUE(program->Running()) << program->Output().toStdString();
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "pic.png")) << box.Read(QStringLiteral("page.html")).toStdString();
}

// The Insert Image dialog takes the first keys typed into it as the
// picture's name.
TEST_F(DesktopTest, InsertImageTakesTheFirstKeys) {
  TSandbox box;
  QImage picture(12, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(box.File(QStringLiteral("pic.png"))));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Key(QStringLiteral("ctrl+shift+i"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Insert Image")));
  Type(QStringLiteral("pic.png"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "pic.png")) << box.Read(QStringLiteral("page.html")).toStdString();
}

// The Frames Wizard's second page pictures the arrangement "Arrange frames
// by:" chooses: Down in that drop-down turns Rows into Columns, and the
// window then changes over a picture's area, not over a word or two.
TEST_F(DesktopTest, TheFramesWizardPicturesRowsAndThenColumns) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  Key(QStringLiteral("ctrl+shift+f"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Frames Wizard")));
  const QString wizard = ActiveWindow();
  QThread::msleep(500);
  // Past the introduction; the drop-down has the keys on the second page.
  Key(QStringLiteral("Return"));
  QThread::msleep(800);
  const QRect area = WindowGeometry(wizard);
  const QImage rows = Screen(QStringLiteral("frames-wizard-rows"));
  Key(QStringLiteral("Down"));
  QThread::msleep(800);
  const QImage columns = Screen(QStringLiteral("frames-wizard-columns"));
  // Two words in place of each other change a few hundred pixels; the two
  // pictures of three frames thousands.
  EXPECT_GT(ChangedPixels(rows, columns, area), 2000) << "changed: " << ChangedArea(rows, columns, area).width() << "x"
                                                      << ChangedArea(rows, columns, area).height();
  Key(QStringLiteral("Up"));
  QThread::msleep(800);
  EXPECT_EQ(ChangedPixels(rows, Screen(QStringLiteral("frames-wizard-rows-again")), area), 0)
      << "Rows again shows the rows picture";
  CloseOpened(*program, shown);
}

// Pixels of one colour inside area.
int PixelsOfColour(const QImage& screen, const QRect& area, QRgb colour) {
  int count = 0;
  const QRect inside = area.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) count += (screen.pixel(x, y) | 0xFF000000u) == colour;
  return count;
}

// Insert > Table: the Tables Wizard's layout page draws each layout's table
// beside its option, and its cell page the chosen layout, whose frame grows
// when a spacing is typed.
TEST_F(DesktopTest, TheTablesWizardDrawsItsLayoutsAndTheCellDiagram) {
  // The colour the drawings give a table's frame around its cells.
  constexpr QRgb kFrame = 0xFF8A97AB;
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  Key(QStringLiteral("ctrl+shift+t"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Tables Wizard")));
  const QString wizard = ActiveWindow();
  QThread::msleep(500);
  Key(QStringLiteral("Return"));
  QThread::msleep(800);
  const QRect area = WindowGeometry(wizard);
  // Six tables of a few hundred frame pixels each; none without them.
  EXPECT_GT(PixelsOfColour(Screen(QStringLiteral("tables-wizard-layouts")), area, kFrame), 6 * 200);
  // Calendar, then on past the sizes and the colours.
  Key(QStringLiteral("alt+a"));
  for (int page = 0; page < 3; ++page) {
    Key(QStringLiteral("alt+shift+period"));
    QThread::msleep(500);
  }
  ASSERT_EQ(ActiveWindow(), wizard);
  const QImage cells = Screen(QStringLiteral("tables-wizard-cells"));
  const int frame = PixelsOfColour(cells, area, kFrame);
  Key(QStringLiteral("alt+s"));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("6"));
  QThread::msleep(800);
  EXPECT_GT(PixelsOfColour(Screen(QStringLiteral("tables-wizard-spacing")), area, kFrame), frame + 1000);
  CloseOpened(*program, shown);
}

// View > ImageLab, Open a real photograph, convert it to JPEG, Save As: the
// dialog starts beside the original, and typing the original's name asks
// before replacing it; No keeps the original as it was.
TEST_F(DesktopTest, ImageLabSaveAsOverTheOriginalAsksAndNoKeepsIt) {
  TSandbox box;
  const QString original = box.File(QStringLiteral("libsndfile.jpg"));
  ASSERT_TRUE(QFile::copy(tabrix::test::kInstalledPhotograph, original))
      << "real material missing";
  const QByteArray before = box.Read(QStringLiteral("libsndfile.jpg"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  ASSERT_TRUE(ChooseMenuItem(*program, QStringLiteral("alt+v"), {QStringLiteral("i")}, QStringLiteral("ImageLab")));
  const QString lab = ActiveWindow();
  Key(QStringLiteral("alt+p"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() != lab; }, 10000)) << "Open opens a file dialog";
  QThread::msleep(300);
  Type(original);
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == lab; }, 10000));
  // With Auto on, choosing JPEG converts after a moment.
  Key(QStringLiteral("alt+a"));
  Key(QStringLiteral("alt+j"));
  QThread::msleep(2000);
  EXPECT_TRUE(RefuseToReplace(lab, {QStringLiteral("alt+s")}, original, QStringLiteral("imagelab-replace-question")));
  EXPECT_EQ(box.Read(QStringLiteral("libsndfile.jpg")), before) << "the original was replaced unasked";
  CloseOpened(*program, shown);
  ASSERT_TRUE(program->Running()) << program->Output().toStdString();
}

// Format > Cascading Style Sheets > Insert Style Sheets, Insert Style, OK on
// a real page whose STYLE block holds its author's rules: the block the
// program writes keeps those rules, and the page saved holds them.
TEST_F(DesktopTest, InsertStyleSheetKeepsTheRulesOfThePagesOwnStyleBlock) {
  TSandbox box;
  QFile real(QStringLiteral("/usr/share/doc/libvorbis-dev/html/index.html"));
  ASSERT_TRUE(real.open(QIODevice::ReadOnly)) << "real material missing";
  const QByteArray page = real.readAll();
  ASSERT_TRUE(page.contains("font-family: Verdana"));
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), page);
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ASSERT_TRUE(ChooseMenuItem(*program, QStringLiteral("alt+o"), {QStringLiteral("s"), QStringLiteral("i")},
                             QStringLiteral("Insert Style Sheet")));
  Key(QStringLiteral("alt+i"));
  QThread::msleep(300);
  Key(QStringLiteral("alt+o"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) {
    return text.contains("Style Sheet definitions need to be commented") && text.contains("font-family: Verdana") &&
           text.contains("color: #3366cc;");
  })) << box.Read(QStringLiteral("page.html")).left(1500).toStdString();
}

// Insert > Image Thumbnail Table over real pictures, into a thumbnail folder
// where no thumbnail can be written (each name is taken by a folder, which
// stops root as a read-only folder stops a user): Finish tells so, inserts
// no empty table and leaves the wizard open.
TEST_F(DesktopTest, AThumbnailTableNoThumbnailOfWhichCanBeWrittenIsToldNotInserted) {
  TSandbox box;
  ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("pics"))));
  for (const char* name : {"debian-logo", "openbox"}) {
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/pixmaps/%1.png").arg(QLatin1String(name)),
                            box.File(QStringLiteral("pics/%1.png").arg(QLatin1String(name)))))
        << "real material missing";
    ASSERT_TRUE(QDir().mkpath(box.File(QStringLiteral("thumbs/thumb_%1_png.gif").arg(QLatin1String(name)))));
  }
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  ASSERT_TRUE(ChooseMenuItem(*program, QStringLiteral("alt+i"), {QStringLiteral("m")},
                             QStringLiteral("Insert Image Thumbnail Table")));
  const QString wizard = ActiveWindow();
  Key(QStringLiteral("Return"));  // past the introduction
  QThread::msleep(300);
  Type(box.File(QStringLiteral("pics")));
  Key({QStringLiteral("Tab"), QStringLiteral("Tab")});
  Type(box.File(QStringLiteral("thumbs")));
  for (int page = 2; page <= 5; ++page) {
    Key(QStringLiteral("Return"));
    QThread::msleep(300);
  }
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() != wizard; }, 10000)) << "Finish tells nothing";
  QThread::msleep(300);
  Screen(QStringLiteral("thumbnails-not-written"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == wizard; }, 10000)) << "the wizard stays open";
  CloseOpened(*program, shown);
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) {
    return text.contains("<p>third</p>") && !text.contains("<TABLE");
  })) << box.Read(QStringLiteral("page.html")).toStdString();
}

// File > Exit and the window manager's close button end the program with
// status 0 after a save, again and again.
TEST_F(DesktopTest, ExitAndTheCloseButtonEndTheProgramCleanly) {
  for (const bool button : {false, true}) {
    for (int round = 1; round <= 5; ++round) {
      SCOPED_TRACE(testing::Message() << (button ? "close button" : "File > Exit") << ", round " << round);
      TSandbox box;
      auto program = StartOnPage(box);
      ASSERT_FALSE(program->MainWindow().isEmpty());
      const QByteArray typed = QStringLiteral("round %1 ").arg(round).toUtf8();
      Type(QString::fromUtf8(typed));
      ASSERT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), typed));
      if (button) {
        Click(CloseButton(program->MainWindow()));
      } else {
        const int shown = program->Windows().size();
        Key(QStringLiteral("alt+f"));
        ASSERT_TRUE(program->WaitMoreWindows(shown));
        Key(QStringLiteral("x"));
      }
      EXPECT_EQ(program->WaitEnded(), 0) << program->Output().toStdString();
    }
  }
}

// A unix socket that takes connections and never says a word, as a session
// bus that has stopped answering does.
class TSilentSocket {
 public:
  explicit TSilentSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || size_t(name.size()) >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 128) == 0;
  }
  ~TSilentSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Listening() const { return listening_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

// A session bus that takes the connection and then never answers is taken
// for none: the window is up within seconds, standard error says the copy
// runs without the single-instance guard, and File > Exit ends it.
TEST_F(DesktopTest, ASilentSessionBusHoldsUpNeitherTheStartNorTheExit) {
  TSandbox box;
  const QString socket = box.Path(QStringLiteral("silent-bus"));
  TSilentSocket bus(socket);
  ASSERT_TRUE(bus.Listening());
  box.SetVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), Page());
  TProgram program(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_TRUE(program.WaitStarted(8000)) << program.Output().toStdString();
  EXPECT_TRUE(program.Output().contains(QLatin1String("without the single-instance guard"))) << program.Output().toStdString();
  Exit(program);
}

// A page of 120 MB opened from the command line under a 3 GB limit on the
// address space (a user's ulimit -v): asked about and confirmed, it opens,
// takes the keys and is saved whole.
TEST_F(DesktopTest, ALargePageOpensAndIsSavedUnderALimitOnTheAddressSpace) {
  TSandbox box;
  box.LimitAddressSpace(3LL << 30);
  PageAlone(box);
  const QString name = QStringLiteral("big.html");
  WriteLargePage(box, name);
  TProgram program(box, {box.File(name)});
  ASSERT_TRUE(ConfirmLargePage(program)) << program.Output().toStdString();
  EXPECT_TRUE(WindowName(program.MainWindow()).contains(box.File(name)));
  Key(QStringLiteral("ctrl+End"));
  Type(QStringLiteral("typed at the end"));
  Key(QStringLiteral("ctrl+s"));
  EXPECT_TRUE(WaitUntil([&] { return box.Read(name).endsWith("</BODY></HTML>\ntyped at the end"); }, 30000));
  EXPECT_GT(box.Read(name).size(), 120 << 20);
  EXPECT_FALSE(program.Output().contains(QLatin1String("not enough memory"))) << program.Output().toStdString();
}

// A page of 120 MB opened from the command line, again and again, under a
// limit on the address space of three thousand million bytes (a machine
// short of memory): each time Yes to the question ends the open, the page
// shown or a message saying why not, and the program then answers File >
// Exit. The window never waits for good on a thread that could not be made.
TEST_F(DesktopTest, ALargePageOpenedOnYesUnderALimitOnTheAddressSpaceEndsEveryTime) {
  const QString name = QStringLiteral("big.html");
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE(run);
    TSandbox box;
    box.LimitAddressSpace(3000000000LL);
    PageAlone(box);
    WriteLargePage(box, name);
    TProgram program(box, {box.File(name)});
    ASSERT_TRUE(AnswerYesToTheLargePage(program)) << program.Output().toStdString();
    QString main, told;
    const bool ended = WaitUntil(
        [&] {
          for (const QString& window : program.Windows()) {
            const QString title = WindowName(window);
            if (title.contains(QLatin1String("Tabrix Professional")) && title.contains(box.File(name))) main = window;
            else if (title == QLatin1String("Error")) told = window;
          }
          return !main.isEmpty() || !told.isEmpty() || !program.Running();
        },
        120000);
    ASSERT_TRUE(ended) << "the open ended";
    ASSERT_TRUE(program.Running()) << program.Output().toStdString();
    Screen(QStringLiteral("large-page-under-a-limit-%1").arg(run));
    if (!told.isEmpty()) {
      ActivateWindow(told);
      Key(QStringLiteral("Return"));
    }
    ASSERT_TRUE(program.WaitStarted(60000)) << "the window answers";
    Exit(program, 60000);
  }
}

// The program left idle for longer than a pool thread used to wait for work,
// then held to what it has mapped and a few megabytes more (no room for
// another thread's stack): the keys scroll a page wider and longer than the
// editor, whose scroll bars Qt fills in pieces across the shared pool, and
// the window goes on answering: File > Exit ends it.
TEST_F(DesktopTest, TheWindowDrawsOnWhenNoThreadCanBeMadeAnyMore) {
  TSandbox box;
  PageAlone(box);
  QByteArray page = "<html><body><p>" + QByteArray("a long line of words ").repeated(300) + "</p>\n";
  page += QByteArray("<p>line</p>\n").repeated(300) + "</body></html>\n";
  box.Write(QStringLiteral("page.html"), page);
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  QThread::sleep(31);
  const qint64 pid = program->Pid();
  ASSERT_TRUE(LimitAddressSpaceOf(pid, MappedBytesOf(pid) + (6 << 20)));
  for (const char* key : {"ctrl+Home", "End", "ctrl+End", "Home"}) {
    Key(QString::fromLatin1(key));
    QThread::msleep(1000);
  }
  ASSERT_TRUE(LimitAddressSpaceOf(pid, std::numeric_limits<qint64>::max()));
  Screen(QStringLiteral("drawn-with-no-room-for-a-thread"));
  Exit(*program);
}

// Keys typed on a page of 120 MB while the machine has little memory left
// for the program (its address space held to what it has mapped and a
// little more, from nothing to some megabytes): at the page's end, and over
// its last line and a part of the one above selected (the change removes a
// line while QScintilla colours the page's end). The program stays, a key
// is told at most once, a key not told went in, and a key that did not go
// in was told. Each page saved with memory back ends as the keys that went
// in made it.
TEST_F(DesktopTest, KeysTypedWithLittleMemoryLeftGoInOrAreToldOnce) {
  const qint64 kSpace = 3LL << 30;
  TSandbox box;
  box.LimitAddressSpace(kSpace);
  // Large blocks each get a mapping of their own, given back when freed, and
  // a thread started later takes no heap of its own: the limit bites as
  // memory running out does.
  box.SetVariable(QStringLiteral("MALLOC_MMAP_THRESHOLD_"), QStringLiteral("262144"));
  box.SetVariable(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
  PageAlone(box);
  const QString name = QStringLiteral("big.html");
  WriteLargePage(box, name);
  TProgram program(box, {box.File(name)});
  ASSERT_TRUE(ConfirmLargePage(program)) << program.Output().toStdString();
  const qint64 pid = program.Pid();
  // The page's last lines as the keys that went in leave them.
  QByteArray end = box.Read(name).right(200);
  end = end.mid(end.indexOf('\n') + 1);
  const struct {
    qint64 room;
    bool selectUp;  // the key replaces the last line and the line above but its first character
  } rounds[] = {{0, false},       {0, true},        {0, false},       {64 << 10, false},
                {64 << 10, true}, {1 << 20, false}, {8 << 20, false}, {64 << 20, true}};
  char key = 'a';
  for (const auto& [room, selectUp] : rounds) {
    SCOPED_TRACE(QStringLiteral("%1 typed with %2 bytes left%3")
                     .arg(QLatin1Char(key))
                     .arg(room)
                     .arg(selectUp ? QStringLiteral(", over a selection") : QString())
                     .toStdString());
    Key(QStringLiteral("ctrl+End"));
    if (selectUp) Key({QStringLiteral("shift+Up"), QStringLiteral("shift+Home"), QStringLiteral("shift+Right")});
    const qsizetype windows = program.Windows().size();
    ASSERT_TRUE(LimitAddressSpaceOf(pid, MappedBytesOf(pid) + room));
    Type(QString(QLatin1Char(key)));
    // What follows a key: the paints, the panels, a box told once it is over.
    QThread::msleep(1500);
    ASSERT_TRUE(MappedBytesOf(pid) > 0 && LimitAddressSpaceOf(pid, kSpace)) << program.Output().toStdString();
    int boxes = 0;
    while (boxes < 4 && WaitUntil([&] { return program.Windows().size() > windows; }, 1500)) {
      ++boxes;
      Key(QStringLiteral("Return"));
      ASSERT_TRUE(WaitUntil([&] { return program.Windows().size() <= windows; }, 5000));
    }
    EXPECT_LE(boxes, 1);
    qsizetype from = end.size();
    if (selectUp) from = end.lastIndexOf('\n', end.lastIndexOf('\n') - 1) + 2;
    const QByteArray typed = end.left(from) + key;
    Key(QStringLiteral("ctrl+s"));
    const bool wentIn = WaitUntil([&] { return box.Read(name).endsWith(typed); }, boxes ? 10000 : 30000);
    if (wentIn) {
      end = typed;
    } else {
      EXPECT_EQ(boxes, 1) << "a key that did not go in was not told";
      EXPECT_TRUE(box.Read(name).endsWith(end)) << "the page ends " << box.Read(name).right(60).toStdString();
    }
    ++key;
  }
  EXPECT_FALSE(program.Output().contains(QLatin1String("not enough memory to complete"))) << program.Output().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
