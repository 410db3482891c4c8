// Keys a user types straight after a command, in the real program: none is
// lost while the window the command brought forward settles, and Enter
// reaches the button a wizard's page means.

#include "DesktopFixture.h"
#include "support/InstalledMaterial.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tabrix::desktop;

namespace {

class DesktopKeys : public DesktopFixture {
 protected:
  // The Image Wizard opened from the Insert Image dialog by keys, past its
  // introduction to the file page.
  static bool ImageWizardFilePage() {
    Key({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+shift+i")});
    if (!WaitActive(QStringLiteral("Insert Image"))) return false;
    QThread::msleep(500);
    // Past the open button to the Wizard button beside the file box.
    Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    if (!WaitActive(QStringLiteral("Image Wizard"))) return false;
    QThread::msleep(500);
    Key(QStringLiteral("Return"));
    return true;
  }

  // Spelling by keys over a page holding "Thsi" alone, for which the
  // machine's American dictionary suggests "Thai", "Th si", "Th-si",
  // "This": F7, then the keys that answer the word; once the check's end
  // is told, the page saved holds written.
  void SpellThsiByKeys(const QList<QStringList>& answer, const QString& picture, const QByteArray& written) {
    TSandbox box;
    PageAlone(box);
    box.Write(QStringLiteral("page.html"), "<html>\n<body>\n<p>Thsi</p>\n</body>\n</html>\n");
    auto program = Start(box, {box.File(QStringLiteral("page.html"))});
    ASSERT_FALSE(program->MainWindow().isEmpty());
    Key(QStringLiteral("F7"));
    ASSERT_TRUE(WaitActive(QStringLiteral("Spelling"))) << "F7 opens no Spelling dialog";
    QThread::msleep(800);
    // The screen once the word's answer is chosen, before it is given.
    for (qsizetype i = 0; i < answer.size(); ++i) {
      Key(answer[i]);
      if (i == 0) Screen(picture);
    }
    // The check's end is told in a message.
    ASSERT_TRUE(WaitUntil([&] { return !WindowName(ActiveWindow()).contains(QStringLiteral("Spelling")); }, 10000))
        << "the keys answered the word";
    QThread::msleep(300);
    if (ActiveWindow() != program->MainWindow()) Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), written)) << box.Read(QStringLiteral("page.html")).toStdString();
  }
};

// Ctrl+W closes the page in front; what is typed at once goes whole into
// the page brought forward, not into a button of its window while its
// refresh is still to come.
TEST_F(DesktopKeys, ClosingAPageLeavesTheKeysToThePageBroughtForward) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\Save]\n\"AllowMultiTrix\"=dword:00000001\n"));
  box.Write(QStringLiteral("A.html"), Page());
  box.Write(QStringLiteral("B.html"), Page());
  auto program = Start(box, {box.File(QStringLiteral("A.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QProcessEnvironment env = box.Environment();
  EXPECT_EQ(RunTool(TProgram::Path(), {box.File(QStringLiteral("B.html"))}, 20000, &env).Code, 0);
  ASSERT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("B.html")); }, 10000));
  ActivateWindow(program->MainWindow());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // B again in front, then closed with the keys straight after.
    if (round > 1) {
      ASSERT_EQ(RunTool(TProgram::Path(), {box.File(QStringLiteral("B.html"))}, 20000, &env).Code, 0);
      ASSERT_TRUE(
          WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("B.html")); }, 10000));
      ActivateWindow(program->MainWindow());
    }
    Key(QStringLiteral("ctrl+w"));
    const QString typed = QStringLiteral("typed%1").arg(round);
    Type(typed);
    EXPECT_TRUE(WaitUntil([&] { return WindowName(program->MainWindow()).contains(QStringLiteral("A.html")); }, 5000));
    Screen(QStringLiteral("closed-and-typed-%1").arg(round));
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("A.html"), typed.toUtf8())) << box.Read(QStringLiteral("A.html")).toStdString();
    EXPECT_EQ(box.Read(QStringLiteral("B.html")), Page()) << "nothing went into the closed page";
  }
}

// A first start's welcome window runs by Enter alone: on its first page
// Enter presses the level button that has the focus (Tab moves it to the
// intermediate one), on every later page Next, and at the end Finish. The
// settings then are the intermediate user's: the HTML Tags panel shown,
// which the hardcore user's settings hide.
TEST_F(DesktopKeys, TheWelcomeWindowRunsByEnterAlone) {
  TSandbox box;
  PageAlone(box);
  box.AddSettings(QStringLiteral("[Options\\General]\n\"WelcomeMsgShown\"=dword:00000000\n"));
  box.Write(QStringLiteral("page.html"), Page());
  TProgram program(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_TRUE(WaitActive(QStringLiteral("Welcome to Tabrix"), 30000)) << program.Output().toStdString();
  QThread::msleep(500);
  Screen(QStringLiteral("welcome-first-page"));
  Key({QStringLiteral("Tab"), QStringLiteral("Return")});
  // Introduction, toolbars, panels, the preview's two pages, the last page.
  for (int page = 0; page < 6; ++page) {
    QThread::msleep(300);
    Key(QStringLiteral("Return"));
  }
  ASSERT_TRUE(program.WaitStarted()) << "the welcome window closed and the program started: "
                                     << program.Output().toStdString();
  // The value as the settings file holds it: the lines of the key's section.
  const auto shown = [&](const QString& key) {
    const QString settings = box.Settings();
    const qsizetype at = settings.indexOf(key + QStringLiteral("]\n"));
    return at >= 0 && settings.mid(at, settings.indexOf(QLatin1Char('['), at + 1) - at)
                          .contains(QStringLiteral("\"Visible\"=\"1\""));
  };
  EXPECT_TRUE(WaitUntil([&] { return shown(QStringLiteral("Config\\Resource\\Tags\\tpnlTags")); }, 10000))
      << box.Settings().toStdString();
}

// The Form Wizard's e-mail page has the caret in its address box: an
// address typed as soon as the page shows reaches the form, however the
// user came there (here by Enter, which leaves the focus on Next).
TEST_F(DesktopKeys, TheFormWizardTakesTheAddressTypedAtOnce) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Key({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+shift+o")});
  ASSERT_TRUE(WaitActive(QStringLiteral("Form Wizard")));
  QThread::msleep(500);
  // Introduction, elements, where the data goes: then the address at once.
  Key({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
  Type(QStringLiteral("me@example.org"));
  Screen(QStringLiteral("form-wizard-address"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Finish closes the wizard";
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "MAILTO:me@example.org"))
      << box.Read(QStringLiteral("page.html")).toStdString();
}

// Back's key goes back from each page of the Form Wizard that has Back, and
// Alt with a letter no control of the wizard or the window takes types
// nothing into the wizard's box or into the page.
TEST_F(DesktopKeys, BackKeysGoBackAndAltLettersTypeNothing) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  Key({QStringLiteral("ctrl+End"), QStringLiteral("alt+d")});
  Type(QStringLiteral("z"));
  Key(QStringLiteral("ctrl+shift+o"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Form Wizard")));
  QThread::msleep(500);
  const QString back = QStringLiteral("alt+less");  // "&<< Back"
  // Each Back undone by Enter, Next's key: a Back that did not go back
  // leaves the wizard a page further on, and the last Enter ends it early.
  const QStringList route[] = {
      {QStringLiteral("Return"), back},                            // elements, back to the introduction
      {QStringLiteral("Return"), QStringLiteral("Return"), back},  // where the data goes, back to the elements
      {QStringLiteral("Return"), QStringLiteral("Return"), back},  // the address, back to where it goes
  };
  int step = 0;
  for (const QStringList& keys : route) {
    Key(keys);
    QThread::msleep(300);
    Screen(QStringLiteral("form-wizard-back-%1").arg(++step));
  }
  Key(QStringLiteral("Return"));
  QThread::msleep(300);
  Type(QStringLiteral("visitor@example.org"));
  Key({QStringLiteral("alt+b"), QStringLiteral("alt+d")});
  Screen(QStringLiteral("form-wizard-alt-letters"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Finish closes the wizard";
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) {
    return text.startsWith(Page() + "z") && text.contains("MAILTO:visitor@example.org\"");
  })) << box.Read(QStringLiteral("page.html")).toStdString();
}

// Alt with a digit or a sign that no control of the Frames Wizard or the
// window takes types nothing into the wizard's name box or into the page;
// the wizard's "&<< Back" and "&Finish", the File menu's Alt+F and the
// AltGr key still do what they do. The keys typed after Finish land after
// the frame set.
TEST_F(DesktopKeys, AltWithADigitOrASignTypesNothingAndAccessKeysStillWork) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const QStringList altKeys = {QStringLiteral("alt+1"),         QStringLiteral("alt+7"),     QStringLiteral("alt+period"),
                               QStringLiteral("alt+greater"),   QStringLiteral("alt+semicolon"),
                               QStringLiteral("alt+slash"),     QStringLiteral("alt+shift+3")};
  Key(QStringLiteral("ctrl+End"));
  Type(QStringLiteral("a"));
  Key(altKeys);
  // AltGr with a letter of this keyboard's first level writes the letter.
  Key(QStringLiteral("ISO_Level3_Shift+k"));
  Type(QStringLiteral("b"));
  // Alt+F opens the File menu; Escape closes it.
  const int shown = program->Windows().size();
  Key(QStringLiteral("alt+f"));
  EXPECT_TRUE(program->WaitMoreWindows(shown)) << "Alt+F opened no menu";
  CloseOpened(*program, shown);
  Key(QStringLiteral("ctrl+shift+f"));
  ASSERT_TRUE(WaitActive(QStringLiteral("Frames Wizard")));
  QThread::msleep(500);
  // To the arrangement, Back by its sign, on again to the layout, whose
  // name box has the caret.
  Key(QStringLiteral("Return"));
  QThread::msleep(300);
  Key(QStringLiteral("alt+less"));  // "&<< Back"
  QThread::msleep(300);
  Key({QStringLiteral("Return"), QStringLiteral("Return")});
  QThread::msleep(500);
  Type(QStringLiteral("nav"));
  Key(altKeys);
  Key(QStringLiteral("ISO_Level3_Shift+k"));
  Type(QStringLiteral("x"));
  Screen(QStringLiteral("frames-wizard-alt-signs"));
  Key(QStringLiteral("alt+f"));  // "&Finish"
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Finish closes the wizard";
  QThread::msleep(300);
  Type(QStringLiteral("z"));
  Key(altKeys);
  Type(QStringLiteral("y"));
  QByteArray saved;
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [&](const QByteArray& text) {
    saved = text;
    saved.replace('\r', "");
    return saved.contains("</FRAMESET>\nzy");
  })) << saved.toStdString();
  EXPECT_TRUE(saved.startsWith("<html>\n")) << "typed before the page";
  EXPECT_TRUE(saved.contains("</html>\nakb<FRAMESET")) << "the page's own keys";
  EXPECT_TRUE(saved.contains("NAME=\"navkx\"")) << "the name box's keys";
}

// In the Spelling dialog the arrow keys choose among the suggestions as a
// click does: Change writes the word the list shows chosen.
TEST_F(DesktopKeys, TheSuggestionChosenWithTheArrowKeysIsTheWordChangeWrites) {
  // Into the list by its label's key, three down, then Tab to Change past
  // Ignore and Ignore All, and Space.
  SpellThsiByKeys({{QStringLiteral("alt+n"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")},
                   {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}},
                  QStringLiteral("spelling-chosen-by-keys"), "<p>This</p>");
}

// Enter on a focused button of the Spelling dialog presses it, as Space
// does, though the dialog has no default button: Alt+C, the first of the
// two buttons whose key it is, puts the focus on Change, and Enter changes
// the word to the suggestion chosen with Down, the second.
TEST_F(DesktopKeys, EnterOnTheFocusedChangeButtonOfTheSpellingDialogPressesIt) {
  SpellThsiByKeys({{QStringLiteral("alt+n"), QStringLiteral("Down"), QStringLiteral("alt+c")}, {QStringLiteral("Return")}},
                  QStringLiteral("spelling-change-focused"), "<p>Th si</p>");
}

// The Image Wizard's page "Where is the image…" has the caret in its file
// box when it shows: a name typed at once is the image Finish inserts.
TEST_F(DesktopKeys, TheImageWizardsFilePageTakesTheNameTypedAtOnce) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  // Past the introduction, then the name at once.
  ASSERT_TRUE(ImageWizardFilePage());
  Type(QStringLiteral("typed.gif"));
  Screen(QStringLiteral("image-wizard-file-typed"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Finish closes the wizard";
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "SRC=\"typed.gif\""))
      << box.Read(QStringLiteral("page.html")).toStdString();
}

// The Image Wizard's low resolution copy, its name chosen with the browse
// button onto a real photograph already there: the choice asks first, No
// keeps the copy's own name, and Finish leaves the photograph as it was.
TEST_F(DesktopKeys, TheImageWizardAsksBeforeItsCopyIsNamedOverAPhotograph) {
  TSandbox box;
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/pixmaps/openbox.png"), box.File(QStringLiteral("pic.png"))));
  const QString photo = box.File(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(QFile::copy(tabrix::test::kInstalledPhotograph, photo))
      << "real material missing";
  const QByteArray before = box.Read(QStringLiteral("photo.jpg"));
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  ASSERT_TRUE(ImageWizardFilePage());
  const QString wizard = ActiveWindow();
  Type(QStringLiteral("pic.png"));
  Key(QStringLiteral("alt+a"));
  for (int page = 0; page < 3; ++page) {
    QThread::msleep(300);
    Key(QStringLiteral("Return"));
  }
  QThread::msleep(300);
  // The copy ticked, then past its name box to the browse button.
  ASSERT_TRUE(RefuseToReplace(wizard, {QStringLiteral("alt+l"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                                        QStringLiteral("space")},
                              photo, QStringLiteral("image-wizard-copy-over-photo")));
  Key(QStringLiteral("alt+f"));
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Finish closes the wizard";
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "SRC=\"pic.png\"")) << box.Read(QStringLiteral("page.html")).toStdString();
  EXPECT_EQ(box.Read(QStringLiteral("photo.jpg")), before) << "the photograph was replaced by the copy";
  EXPECT_TRUE(QFileInfo::exists(box.File(QStringLiteral("pic_sm.jpg"))));
}

// Enter on the button that has the focus presses that button: a user who
// types an address, goes back to Cancel with Shift+Tab and presses Enter
// gets no link; Enter in the address box still puts one in.
TEST_F(DesktopKeys, EnterOnAFocusedCancelCancels) {
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  for (const char* address : {"gone.html", "kept.html"}) {
    const bool cancel = QByteArray(address) == "gone.html";
    SCOPED_TRACE(address);
    ActivateWindow(program->MainWindow());
    Key({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+shift+h")});
    ASSERT_TRUE(WaitActive(QStringLiteral("Insert Hyperlink")));
    QThread::msleep(500);
    Type(QString::fromLatin1(address));
    // From the address box back past Help to Cancel.
    if (cancel) Key({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")});
    QThread::msleep(300);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "Enter closes the dialog";
  }
  EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), "HREF=\"kept.html\""))
      << box.Read(QStringLiteral("page.html")).toStdString();
  EXPECT_FALSE(box.Read(QStringLiteral("page.html")).contains("gone.html"))
      << box.Read(QStringLiteral("page.html")).toStdString();
}

// Enter on a picture button beside a box presses that button, as Space
// does: a user who tabs to the Wizard button of the link or the image
// dialog and presses Enter gets the wizard, not the tag OK puts in.
TEST_F(DesktopKeys, EnterOnAFocusedPictureButtonPressesIt) {
  const struct {
    const char* open;
    const char* title;
    const char* opened;
  } cases[] = {
      {"ctrl+shift+h", "Insert Hyperlink", "Link Wizard"},
      {"ctrl+shift+i", "Insert Image", "Image Wizard"},
  };
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  const int shown = program->Windows().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ActivateWindow(program->MainWindow());
    Key({QStringLiteral("ctrl+End"), QString::fromLatin1(c.open)});
    ASSERT_TRUE(WaitActive(QString::fromLatin1(c.title)));
    QThread::msleep(500);
    // Past the box's first neighbour to the Wizard button beside it.
    Key({QStringLiteral("Tab"), QStringLiteral("Tab")});
    QThread::msleep(300);
    Key(QStringLiteral("Return"));
    EXPECT_TRUE(WaitActive(QString::fromLatin1(c.opened)))
        << "the window in front is " << WindowName(ActiveWindow()).toStdString();
    Screen(QStringLiteral("enter-on-wizard-button-") + QString::fromLatin1(c.opened).replace(QLatin1Char(' '), QLatin1Char('-')));
    CloseOpened(*program, shown);
  }
  // Nothing was put in: the page is saved as it was, with a marker typed at
  // its end so that the save writes.
  Key(QStringLiteral("ctrl+End"));
  Type(QStringLiteral("Z"));
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [](const QByteArray& text) { return text == Page() + "Z"; }))
      << box.Read(QStringLiteral("page.html")).toStdString();
}

// A dialog or wizard page that asks for typing has the caret in the box
// typed first, and the text that box shows by design is selected: what is
// typed as soon as it shows replaces that text, and OK or Finish puts it in
// the page.
TEST_F(DesktopKeys, TheFirstBoxOfADialogTakesWhatIsTypedAtOnce) {
  const struct {
    const char* name;
    QStringList open;    // the keys that bring the dialog up, with its title
    const char* title;
    QStringList before;  // keys the dialog takes before the typing
    const char* typed;
    QStringList after;   // keys from the typing to OK
    const char* written;
  } cases[] = {
      {"the link's address over the preset http://", {QStringLiteral("ctrl+shift+h")}, "Insert Hyperlink", {},
       "about.html", {QStringLiteral("Return")}, "HREF=\"about.html\""},
      // Tab, Tab and Space press the Wizard button beside the address; Enter
      // leaves the wizard's first page for its server page.
      {"the link wizard's server", {QStringLiteral("ctrl+shift+h")}, "Insert Hyperlink",
       {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return")}, "srv.example",
       {QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")}, "HREF=\"http://srv.example\""},
      {"the list's items", {QStringLiteral("ctrl+shift+l")}, "Insert List", {}, "first item", {QStringLiteral("alt+o")},
       "<LI>first item"},
  };
  TSandbox box;
  auto program = StartOnPage(box);
  ASSERT_FALSE(program->MainWindow().isEmpty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActivateWindow(program->MainWindow());
    Key(QStringLiteral("ctrl+End"));
    Key(c.open);
    ASSERT_TRUE(WaitActive(QString::fromLatin1(c.title)));
    for (const QString& key : c.before) {
      Key(key);
      QThread::msleep(500);
    }
    Type(QString::fromLatin1(c.typed));
    Screen(QStringLiteral("typed-at-once-") + QString::fromLatin1(c.typed).replace(QLatin1Char(' '), QLatin1Char('-')));
    for (const QString& key : c.after) {
      Key(key);
      QThread::msleep(300);
    }
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000)) << "the dialog closes";
    EXPECT_TRUE(SaveAndWaitFor(box, QStringLiteral("page.html"), c.written))
        << box.Read(QStringLiteral("page.html")).toStdString();
  }
}

}  // namespace

// Two Replace Alls by keys in a row over a real manual page: Ctrl+R, the
// text to find, Tab, its replacement, Alt+A, Enter on the count. The second
// time the dialog comes back, what is typed first goes into "Find what"
// again, not into "Replace with" where the last round ended, which would
// have replaced the first round's text by the word meant to be found.
TEST_F(DesktopKeys, ASecondReplaceAllByKeysFindsWhatWasTyped) {
  const QByteArray page = InstalledManual(QStringLiteral("/usr/share/doc/valgrind/html/manual-intro.html"));
  if (page.isEmpty()) return;
  ASSERT_TRUE(page.contains("Valgrind") && page.contains("framework"));
  TSandbox box;
  PageAlone(box);
  box.Write(QStringLiteral("page.html"), page);
  auto program = Start(box, {box.File(QStringLiteral("page.html"))});
  ASSERT_FALSE(program->MainWindow().isEmpty());
  for (const auto& [find, replacement] : {std::pair{"Valgrind", "VG"}, std::pair{"framework", "FRAMEWORK"}}) {
    SCOPED_TRACE(find);
    ActivateWindow(program->MainWindow());
    Key(QStringLiteral("ctrl+r"));
    ASSERT_TRUE(WaitActive(QStringLiteral("Replace")));
    QThread::msleep(500);
    Type(QString::fromLatin1(find));
    Key(QStringLiteral("Tab"));
    Type(QString::fromLatin1(replacement));
    Key(QStringLiteral("alt+a"));
    // The count is told in a message.
    ASSERT_TRUE(WaitActive(QStringLiteral("Information")));
    Screen(QStringLiteral("replace-all-") + QString::fromLatin1(find));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == program->MainWindow(); }, 10000));
  }
  // Match case is off: "valgrind" on a command line goes too.
  const QByteArray expected = QString::fromUtf8(page)
                                  .replace(QStringLiteral("Valgrind"), QStringLiteral("VG"), Qt::CaseInsensitive)
                                  .replace(QStringLiteral("framework"), QStringLiteral("FRAMEWORK"), Qt::CaseInsensitive)
                                  .toUtf8();
  EXPECT_TRUE(SaveAndCheck(box, QStringLiteral("page.html"), [&](const QByteArray& saved) { return saved == expected; }))
      << box.Read(QStringLiteral("page.html")).toStdString();
}
