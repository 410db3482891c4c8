// Edit Tag at the caret in the real program under X, as a user reaches it:
// the caret put inside a tag with the keys, the pop-up menu opened with the
// Menu key, its Edit … Tag item chosen, the dialog OK'd, the page saved with
// Ctrl+S; the file on disk is then compared byte for byte. The pictures are
// kept with the suite's others.

#include "DesktopFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class TagEditDesktopTest : public DesktopFixture {
 protected:
  // A page holding a link, an image, a nested list, a form field and a BODY
  // whose handler holds "=>", each written as pages are, not as the
  // dialogs write.
  static QByteArray Page() {
    return "<html>\n"
           "<head><title>Edit in place</title></head>\n"
           "<body onload=\"init(x => x + 1)\" class=\"page\">\n"
           "<p><a href=\"https://example.org/a?b=1&amp;c=2\" class=\"ext\" id=\"l1\">link</a></p>\n"
           "<p><img src=\"pic.png\" alt=\"old\" class=\"logo\" width=\"12\"></p>\n"
           "<ul class=\"toc\">\n"
           "  <li><a href=\"#a\">A</a>\n"
           "    <ol start=\"0\">\n"
           "      <li id=\"x\">one</li>\n"
           "      <li>two</li>\n"
           "    </ol>\n"
           "  </li>\n"
           "  <li>B</li>\n"
           "</ul>\n"
           "<form action=\"/s\"><input type=\"checkbox\" id=\"menu\" name=\"m\" checked></form>\n"
           "</body>\n"
           "</html>\n";
  }

  // The program on a copy of the page, with the page alone.
  static std::unique_ptr<TProgram> StartOnPage(TSandbox& box, const QByteArray& page = Page()) {
    box.AddSettings(QStringLiteral("[Options\\Save]\n\"NewDocAtStartup\"=dword:00000000\n"));
    box.Write(QStringLiteral("page.html"), page);
    auto program = std::make_unique<TProgram>(box, QStringList{box.File(QStringLiteral("page.html"))});
    EXPECT_TRUE(program->WaitStarted()) << "the program did not start: " << program->Output().toStdString();
    return program;
  }

  // The caret on line (from 1), after column characters.
  static void PutCaret(int line, int column) {
    QStringList keys{QStringLiteral("ctrl+Home")};
    for (int i = 1; i < line; ++i) keys << QStringLiteral("Down");
    keys << QStringLiteral("Home");
    for (int i = 0; i < column; ++i) keys << QStringLiteral("Right");
    Key(keys);
  }

  // Opens the tag's dialog from the pop-up menu the Menu key shows at the
  // caret; true when a window named title then has the focus.
  static bool OpenEditTag(TProgram& program, const QString& title, const QString& picture) {
    const int shown = program.Windows().size();
    Key(QStringLiteral("Menu"));
    if (!program.WaitMoreWindows(shown)) {
      ADD_FAILURE() << "the Menu key shows no pop-up menu";
      return false;
    }
    Screen(picture + QStringLiteral("-menu"));
    // Edit … Tag is the menu's first item.
    Key({QStringLiteral("Down"), QStringLiteral("Return")});
    const bool opened = WaitUntil([&] { return WindowName(ActiveWindow()).contains(title); }, 10000);
    Screen(picture + QStringLiteral("-dialog"));
    if (!opened) ADD_FAILURE() << "no window named " << title.toStdString() << " has the focus; the active one is "
                               << WindowName(ActiveWindow()).toStdString();
    // The dialog fills its fields once it shows; keys come at a person's
    // speed.
    QThread::msleep(500);
    return opened;
  }

  // The dialog closes and the main window has the focus again.
  static bool BackInTheEditor(TProgram& program) {
    return WaitUntil([&] { return ActiveWindow() == program.MainWindow(); }, 10000);
  }

  // Saves with Ctrl+S after a marker typed at the page's end, so that the
  // save surely writes, and waits for the file to hold it.
  static QByteArray SaveWithMarker(const TSandbox& box) {
    Key(QStringLiteral("ctrl+End"));
    Type(QStringLiteral("Z"));
    Key(QStringLiteral("ctrl+s"));
    QByteArray saved;
    WaitUntil(
        [&] {
          saved = box.Read(QStringLiteral("page.html"));
          return saved.endsWith("Z");
        },
        5000);
    return saved;
  }
};

// Each dialog opened at the caret and OK'd untouched: the saved page is the
// page as it was (and the marker typed to make the save write).
TEST_F(TagEditDesktopTest, EditTagOkdUntouchedSavesThePageAsItWas) {
  struct Case {
    const char* name;
    int line, column;   // where the caret goes: inside the tag
    const char* title;  // the dialog's window
  } cases[] = {
      {"link", 4, 5, "Hyperlink"},
      {"image", 5, 6, "Image"},
      {"nested-list", 8, 7, "List"},
      {"outer-list", 6, 2, "List"},
      {"body", 3, 3, "Document Properties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSandbox box;
    auto program = StartOnPage(box);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    PutCaret(c.line, c.column);
    if (!OpenEditTag(*program, QString::fromLatin1(c.title), QStringLiteral("edit-tag-") + QLatin1String(c.name))) continue;
    // OK by its own letter: Cancel would leave the page as it was too.
    Key(QStringLiteral("alt+o"));
    ASSERT_TRUE(BackInTheEditor(*program)) << "the dialog closes on OK";
    EXPECT_EQ(SaveWithMarker(box), Page() + "Z");
  }
}

// The HTML Property Sheet over a real manual page: the caret in the LINK
// to the next chapter, after the word "Advanced" its title holds; a Replace
// All of that word by keys (it recurs further down, so the caret goes to
// the first hit, in the same tag) and its undo, which leaves the caret
// where it is; then Ctrl+Enter to the sheet and an ID typed there. The
// title keeps the word as the undo put it back: the sheet wrote the tag
// as it now is, not as it read it before the undo.
TEST_F(TagEditDesktopTest, APropertyTypedInTheSheetAfterAnUndoKeepsWhatTheUndoPutBack) {
  const QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/valgrind/html/manual-core.html"));
  if (page.isEmpty()) return;
  const QList<QByteArray> lines = page.split('\n');
  const QByteArray title = "understanding the Valgrind core: Advanced Topics\"";
  ASSERT_TRUE(lines.value(9).startsWith("<link rel=\"next\"") && lines.value(9).contains(title))
      << "the manual's tenth line links to the next chapter";
  TSandbox box;
  auto program = StartOnPage(box, page);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  PutCaret(10, 0);
  Key({QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("Left")});
  Key(QStringLiteral("ctrl+r"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Replace")));
  QThread::msleep(500);
  Type(QStringLiteral("Advanced"));
  Key(QStringLiteral("Tab"));
  Type(QStringLiteral("ADVANCED"));
  Key(QStringLiteral("alt+a"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Information")));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(BackInTheEditor(*program));
  Key(QStringLiteral("ctrl+z"));
  QThread::msleep(500);
  // The sheet takes the keys; Ctrl+Home goes to its first row, ID; a letter
  // typed in the value opens it.
  Key(QStringLiteral("ctrl+Return"));
  QThread::msleep(300);
  Key({QStringLiteral("ctrl+Home"), QStringLiteral("Right")});
  Type(QStringLiteral("nx"));
  Key(QStringLiteral("Return"));
  QThread::msleep(300);
  Screen(QStringLiteral("property-sheet-after-undo"));
  ActivateWindow(program->MainWindow());
  QList<QByteArray> saved;
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [&](const QByteArray& text) {
    saved = text.split('\n');
    return saved.value(9).contains("\"nx\"");
  })) << "the ID typed reaches the page";
  EXPECT_TRUE(saved.value(9).contains(title)) << saved.value(9).toStdString();
  ASSERT_EQ(saved.size(), lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i != 9) {
      EXPECT_EQ(saved[i], lines[i]) << "line " << i + 1;
    }
  }
}

// A colour chosen in Document Properties is saved even where it is the one
// the dialog showed: typed over the background colour as it stands, or the
// Default scheme chosen for a bare BODY.
TEST_F(TagEditDesktopTest, AColourChosenAsTheDialogShowedItIsSaved) {
  const QByteArray page = "<html>\n<body>\n<p>x</p>\n</body>\n</html>\n";
  const auto tabs = [](int n) { return QStringList(n, QStringLiteral("Tab")); };
  struct Case {
    const char* name;
    QStringList keys;  // from the dialog's first focus
    const char* typed;
    const char* body;
  } cases[] = {
      // Image box, its button, then the background colour's box.
      {"background", tabs(3), "C0C0C0", "<body BGCOLOR=\"#C0C0C0\">"},
      // Past the five colours, each a box and a button: the scheme box.
      {"default-scheme", tabs(13) << QStringLiteral("Down"), "",
       "<body BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSandbox box;
    auto program = StartOnPage(box, page);
    ASSERT_FALSE(program->MainWindow().isEmpty());
    PutCaret(2, 3);
    if (!OpenEditTag(*program, QStringLiteral("Document Properties"), QStringLiteral("chosen-") + QLatin1String(c.name)))
      continue;
    Key(c.keys);
    if (*c.typed) Type(QString::fromLatin1(c.typed));
    Screen(QStringLiteral("chosen-") + QLatin1String(c.name) + QStringLiteral("-set"));
    Key(QStringLiteral("alt+o"));
    ASSERT_TRUE(BackInTheEditor(*program)) << "the dialog closes on OK";
    EXPECT_EQ(SaveWithMarker(box), QByteArray(page).replace("<body>", c.body) + "Z");
  }
}

// The image's ALT typed into its dialog: the saved page differs in that
// value alone.
TEST_F(TagEditDesktopTest, AnAltTypedInTheImageDialogChangesOnlyTheAlt) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  PutCaret(5, 6);
  ASSERT_TRUE(OpenEditTag(*program, QStringLiteral("Image"), QStringLiteral("edit-tag-image-alt")));
  Key(QStringLiteral("alt+d"));
  Key(QStringLiteral("ctrl+a"));
  Type(QStringLiteral("new words"));
  Screen(QStringLiteral("edit-tag-image-alt-typed"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(BackInTheEditor(*program)) << "the dialog closes on OK";
  QByteArray expected = Page() + "Z";
  expected.replace("alt=\"old\"", "alt=\"new words\"");
  EXPECT_EQ(SaveWithMarker(box), expected);
}

// An image whose tag repeats its ALT, its description cleared in the
// dialog: the saved tag holds the empty ALT the dialog writes and no later
// copy, which a reader taking the last would still show.
TEST_F(TagEditDesktopTest, AClearedDescriptionLeavesNoLaterAltInTheImage) {
  const QByteArray page = "<html>\n<body>\n<p><img alt=a src=x.png alt=b></p>\n</body>\n</html>\n";
  TSandbox box;
  auto program = StartOnPage(box, page);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  PutCaret(3, 6);
  ASSERT_TRUE(OpenEditTag(*program, QStringLiteral("Image"), QStringLiteral("edit-tag-repeated-alt")));
  Key({QStringLiteral("alt+d"), QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
  Screen(QStringLiteral("edit-tag-repeated-alt-cleared"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(BackInTheEditor(*program)) << "the dialog closes on OK";
  EXPECT_EQ(SaveWithMarker(box), QByteArray(page).replace("<img alt=a src=x.png alt=b>", "<img alt=\"\" src=x.png>") + "Z");
}

// A link whose HREF follows other attributes, edited from the pop-up menu
// the Menu key shows: the dialog shows the address as the page means it
// and the link's text, and the saved page differs in those two alone (the
// page's own end tag stays as written).
TEST_F(TagEditDesktopTest, ALinkWithItsHrefLastIsEditedFromThePopUpMenu) {
  const QByteArray page = "<html>\n<body>\n<p><a class=\"ext\" target=\"_top\" href=\"a.cgi?x=1&amp;y=2\">old words</a></p>\n"
                          "</body>\n</html>\n";
  TSandbox box;
  auto program = StartOnPage(box, page);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  PutCaret(3, 6);
  ASSERT_TRUE(OpenEditTag(*program, QStringLiteral("Hyperlink"), QStringLiteral("edit-link-href-last")));
  // Five characters off the address's end: "1&y=2" as the page means it.
  Key({QStringLiteral("alt+u"), QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
       QStringLiteral("BackSpace"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
  Type(QStringLiteral("5&z=6"));
  Key({QStringLiteral("alt+d"), QStringLiteral("End")});
  Type(QStringLiteral(" more"));
  Screen(QStringLiteral("edit-link-href-last-typed"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(BackInTheEditor(*program)) << "the dialog closes on OK";
  QByteArray expected = page + "Z";
  expected.replace("x=1&amp;y=2", "x=5&amp;z=6");
  expected.replace("old words</a>", "old words more</a>");
  EXPECT_EQ(SaveWithMarker(box), expected);
}

}  // namespace
