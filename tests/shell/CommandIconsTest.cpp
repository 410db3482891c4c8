// What a new user sees first: the toolbars' pictures come from the icon table
// (the desktop's theme, Breeze behind it, or a glyph of our own), no two
// buttons of a bar alike; the window's title is the program's alone; the
// page's editor has the keys once the window has started.

#include "ShellTestSupport.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uOptions.h"
#include "common/uToolbar97.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "shell/fMain.h"
#include "shell/uCommandIcons.h"
#include "shell/uCommandRouting.h"
#include "shell/uDocumentParts.h"
#include "shell/uInitialise.h"
#include "shell/uMainCommands.h"
#include "shell/uToolbars.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

using test::MainWindowTest;

// A split button's arrow beside its command is alike on every split button.
bool IsDropArrow(const QString& icon) { return icon == QLatin1String("arrow-down"); }

TEST(CommandIcons, EveryToolbarCommandHasAPictureOfTheTable) {
  UseDesktopIconTheme();
  QStringList missing;
  for (const TCommandIcon& row : CommandIcons()) {
    const QString name = QString::fromUtf8(row.Icon);
    // A name of ours alone is drawn by the program's own glyph.
    if (name.startsWith(QLatin1String("tabrix-"))) continue;
    if (ThemeIconName(name).isEmpty()) missing << QString::fromLatin1(row.Key) + QLatin1Char('=') + name;
  }
  EXPECT_TRUE(missing.isEmpty()) << "not in the theme: " << missing.join(QLatin1Char(' ')).toStdString();
  // Glyph names and command keys reach the same row; unknown ones reach none.
  EXPECT_EQ(CommandIconName(QStringLiteral("bmpNew")), "document-new");
  EXPECT_EQ(CommandIconName(QStringLiteral("icoUndo")), "edit-undo");
  EXPECT_EQ(CommandIconName(QStringLiteral("bmpHeading")), "*H1");
  EXPECT_EQ(CommandIconName(QStringLiteral("bmpNoSuchGlyph")), QString());
  EXPECT_TRUE(CommandIcon(QStringLiteral("bmpNoSuchGlyph")).isNull());
  // Larger buttons get larger pictures, not a small one in the middle.
  for (const char* name : {"document-new", "*H1"})
    for (int size : {22, 32}) EXPECT_EQ(IconOfName(QString::fromUtf8(name)).pixmap(size).width(), size) << name;
}

// Whether a glyph's text spells its caption in letters: each letter found in
// the caption in turn, the first at the start of one of its words ("Th" of
// "Thesaurus", "QT" of "Quick Table", "HD" of "Head").
bool SpellsCaption(const QString& glyph, const QString& caption) {
  if (glyph.isEmpty() || !std::all_of(glyph.begin(), glyph.end(), [](QChar c) { return c.isLetter(); })) return false;
  const QString upper = caption.toUpper();
  const QString wanted = glyph.toUpper();
  for (qsizetype start = 0; start < upper.size(); ++start) {
    if (upper.at(start) != wanted.at(0) || (start > 0 && upper.at(start - 1).isLetter())) continue;
    qsizetype at = start + 1;
    qsizetype matched = 1;
    for (; at < upper.size() && matched < wanted.size(); ++at)
      if (upper.at(at) == wanted.at(matched)) ++matched;
    if (matched == wanted.size()) return true;
  }
  return false;
}

TEST(CommandIcons, GlyphsSpellingACaptionAreFound) {
  const struct {
    const char* glyph;
    const char* caption;
    bool spells;
  } cases[] = {
      {"Th", "Thesaurus", true},    {"QT", "Quick Table", true}, {"DH", "Dynamic HTML animate", true},
      {"HD", "Go to the Head Tag", true}, {"BR", "Insert Break", true}, {"()", "Find Matching Character", false},
      {"ab", "Style Combobox", false}, {"TL", "Insert Link", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpellsCaption(QString::fromLatin1(c.glyph), QString::fromLatin1(c.caption)), c.spells) << c.glyph;
}

class CommandIconsWindow : public MainWindowTest {};

// A command's own glyph says what it does: a tag it writes ("BR", as the
// syntax knows it) may be spelled, its caption's letters may not.
TEST_F(CommandIconsWindow, NoCommandIsPicturedByItsCaptionsLetters) {
  HTMLSyntaxManager syntax;
  syntax.Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
  ASSERT_TRUE(syntax.TagLookup());
  auto main = Create();
  TCommandRouter& router = main->Commands->Router();
  int glyphs = 0;
  for (int index = 0; index < kToolbarCommandCount; ++index) {
    const TCommandRoute* route = router.ToolbarRoute(index);
    if (!route) continue;
    const QString icon = CommandIconName(route->Glyph);
    if (!icon.startsWith(QLatin1Char('*'))) continue;
    ++glyphs;
    const QString text = icon.mid(1);
    const QString caption = route->Hint.section(QLatin1Char('|'), 0, 0).section(QStringLiteral(" ("), 0, 0).trimmed();
    if (syntax.TagLookup()->Lookup(text)) continue;
    EXPECT_FALSE(SpellsCaption(text, caption)) << route->Key.toStdString() << ": " << text.toStdString() << " of \""
                                               << caption.toStdString() << '"';
  }
  EXPECT_GT(glyphs, 0);
}

// The first run builds the default toolbars: every command button shows a
// picture of the table, and within a bar each picture is its own.
TEST_F(CommandIconsWindow, DefaultToolbarsShowDistinctPictures) {
  TabrixOptions().SetStartWithNewDoc(false);
  auto main = Create();
  RunDeferredStartup(*main);
  TCommandRouter& router = main->Commands->Router();
  for (int index = 0; index < kToolbarCommandCount; ++index) {
    if (const TCommandRoute* route = router.ToolbarRoute(index)) {
      EXPECT_FALSE(CommandIconName(route->Glyph).isEmpty()) << "command " << index << " " << route->Key.toStdString();
    }
  }
  int bars = 0;
  for (TToolbar97* bar : main->Toolbars->Toolbars()) {
    QMap<QString, QString> seen;
    for (QWidget* control : bar->Controls()) {
      auto* button = qobject_cast<QAbstractButton*>(control);
      const QString key = control->property("ToolbarKey").toString();
      if (!button || key.isEmpty()) continue;
      const QString icon = RecordedIconName(button);
      EXPECT_FALSE(icon.isEmpty()) << bar->Caption().toStdString() << ": " << key.toStdString();
      EXPECT_FALSE(button->icon().isNull()) << key.toStdString();
      if (icon.isEmpty() || IsDropArrow(icon)) continue;
      EXPECT_FALSE(seen.contains(icon)) << bar->Caption().toStdString() << ": " << key.toStdString() << " looks like "
                                        << seen.value(icon).toStdString();
      seen.insert(icon, key);
    }
    if (!seen.isEmpty()) ++bars;
  }
  EXPECT_GE(bars, 6);
}

// Qt appends a display name to every title the program sets; the main
// window's caption already holds the product's name.
TEST(ApplicationNames, NoDisplayNameIsAppendedToTitles) {
  const QString before = QCoreApplication::applicationName();
  NameApplication();
  EXPECT_EQ(QCoreApplication::applicationName(), "Tabrix Professional 5");
  // A display name set apart would stay when the name changes.
  QCoreApplication::setApplicationName(QStringLiteral("probe"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
  QCoreApplication::setApplicationName(before);
}

// Once the deferred start-up is done, keys go to the page without a click
// first: the window is the active one, also where nothing activated it when
// it was shown (an X server without a window manager), so its menu keys
// work, and its editor holds the window's focus.
TEST_F(CommandIconsWindow, ActiveDocumentHasTheKeysAfterStartup) {
  SeedEarlierRun();
  TabrixOptions().SetStartWithNewDoc(true);
  auto main = Create();
  InstallDocumentWindows(*main);
  main->show();
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &elsewhere; }));
  ASSERT_TRUE(test::WaitFor([&] { return main->StartupComplete; }));
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == main.get(); }));
  ASSERT_TRUE(test::WaitFor([&] { return MDI() && MDI()->ActiveDocument(); }));
  TfrmDoc* doc = MDI()->ActiveDocument();
  QWidget* focused = main->focusWidget();
  ASSERT_TRUE(focused);
  QWidget* editor = doc->rtfDoc();
  EXPECT_TRUE(focused == editor || editor->isAncestorOf(focused))
      << focused->metaObject()->className() << " " << focused->objectName().toStdString();
}

}  // namespace
}  // namespace tabrix
