// The Preferences dialog's pages: every control against its setting through
// a fresh store, the rules between controls, the numbers held in range once
// typing is over, the background grid's cell, the extension list, and Cancel
// leaving everything as it was with the preview running again.

#include "common/fDirList.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/RegStore.h"
#include "scout/uScout.h"
#include "shell/uShellServices.h"
#include "styles/fNewOptions.h"
#include "styles/uPreferencesPages.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QStackedWidget>
#include <QMap>
#include <QLabel>
#include <QGroupBox>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Records the preview's suspensions and resumptions.
class ScoutRecorder final : public TMainWindowParts {
 public:
  // Counts through references because the recorder is handed over to InstallMainWindowParts. The
  // numbers live in the fixture and can be read whatever happens to the recorder.
  explicit ScoutRecorder(int& suspended, int& resumed) : suspended_(suspended), resumed_(resumed) {}
  void SuspendScoutSettings() override { ++suspended_; }
  void ResumeScoutSettings() override { ++resumed_; }

 private:
  int& suspended_;
  int& resumed_;
};

// Key presses as the keyboard sends them.
void TypeKeys(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

class PreferencesTest : public FreshRegistryTest {
 protected:
  // Releasing the options makes the next TabrixOptions call start from this test's fresh registry
  // and not from values held since an earlier test.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    InstallMainWindowParts(std::make_unique<ScoutRecorder>(suspended_, resumed_));
  }
  // The options are released before the registry fixture ends, so none are carried into the next
  // test.
  void TearDown() override {
    InstallMainWindowParts(nullptr);
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  // Reads the registry directly, past the options object, so a test sees what was really stored. A
  // missing key or value gives an invalid QVariant, whose text is empty.
  static QVariant Stored(const QString& key, const QString& name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + key) || !reg.ValueExists(name))
      return {};
    return reg.ReadValueAsText(name);
  }
  int suspended_ = 0;
  int resumed_ = 0;
};

// One control with its default, a new value and the exact text expected in the registry. The shown
// value and the stored text can differ.
struct FieldCase {
  const char* control;
  QVariant def;    // what the control shows on a fresh store
  QVariant value;  // what the user sets
  const char* key;
  const char* name;
  const char* stored;  // the stored text after OK
};

// A row per kind of control and per rule of the stored layout: inverted
// boxes, an item index stored plus one, folders read from one setting and
// written to another, the preview's own values and ranges.
const FieldCase kFieldCases[] = {
    {"chkSplash", false, true, "Options\\General", "Animation", "0"},
    {"chkCurrDir", true, false, "Options\\General", "UseCurrentDir", "0"},
    {"txtUndoLevel", 10, 250, "Options\\General", "UndoLevel", "250"},
    {"txtSaveRate", 10, 30, "Options\\Save", "AutoSaveRate", "30"},
    {"chkMultiTrix", false, true, "Options\\Save", "AllowMultiTrix", "1"},
    {"chkBackgroundImage", false, true, "Options\\General", "UseBGImage", "1"},
    {"editBackgroundImage", QString(), QStringLiteral("/tmp/bg.png"), "Options\\General", "BGImage", "/tmp/bg.png"},
    {"chkCursor", false, true, "Options\\General", "AnimCursor", "1"},
    {"spinRightM", 80, 132, "Options\\Editing", "RightMarginSize", "132"},
    {"chkWordWrap", true, false, "Options\\Appearance", "WordWrap", "0"},
    {"chkPContainer", false, true, "Options\\General", "ParaContainer", "1"},
    {"cmbLineNumbers", 2, 0, "Options\\Editing", "LineGutterNumber", "1"},
    {"chkTagColour", false, true, "Options\\Editing", "TagColour", "1"},
    {"txtDocExt", QStringLiteral("html"), QStringLiteral("htm"), "Options\\Editing", "HTMLFileExt", "htm"},
    {"radCodeMode", 0, 2, "Options\\Editing", "CodeCompletionMode", "2"},
    {"trackCode", 1000, 2500, "Options\\Editing", "CodeCompletionDelay", "2500"},
    {"chkLowMem", true, false, "Options\\Editing", "LowMemDoc", "1"},
    {"chkScoutRefresh", false, true, "Options\\Scout", "ScoutRefresh", "1"},
    {"numScoutRefresh", 10, 45, "Options\\Scout", "ScoutRefreshRate", "45"},
    {"chkScoutSave", true, false, "Options\\Scout", "ScoutRefreshSave", "0"},
    {"spinSize", 10, 500, "Options\\Scout", "SizeLimit", "500"},
    {"txtTemplates", QString(), QStringLiteral("/srv/tpl"), "Options\\Directories", "TemplateDir", "/srv/tpl"},
    {"txtPublished", QString(), QStringLiteral("/srv/pub"), "Options\\Directories", "PublishDir", "/srv/pub"},
    {"radFileFormat", 0, 1, "Options\\Publish", "FileFormat", "1"},
    {"chkPubDir", false, true, "Options\\Publish", "UsePublishDir", "1"},
};

// Each row makes a round trip: read the default, set and write a value, check the raw registry
// text, then drop the options and read again. For cmbLineNumbers, index 0 is stored as "1" and
// must come back as 0; clearing chkLowMem stores "1" because that box is inverted.
TEST_F(PreferencesTest, EveryControlReadsItsDefaultAndWritesItsSetting) {
  for (const FieldCase& row : kFieldCases) {
    SCOPED_TRACE(row.control);
    const QString control = QLatin1String(row.control);
    {
      // The pages work on the options object, so this block ends their life before the options are
      // released below.
      TPreferencesPages pages(TabrixOptions());
      pages.Read();
      // Folder defaults lie in the program folder: only their ends are checked.
      if (row.def.isValid() && !row.def.toString().isEmpty()) {
        EXPECT_EQ(pages.Value(control), row.def);
      }
      pages.SetValue(control, row.value);
      pages.Write();
    }
    EXPECT_EQ(Stored(QLatin1String(row.key), QLatin1String(row.name)).toString(), QLatin1String(row.stored));
    // Without this the second read could be answered from values in memory, and the stored text
    // would not be put to the test.
    ReleaseTabrixOptions();
    TPreferencesPages again(TabrixOptions());
    again.Read();
    EXPECT_EQ(again.Value(control), row.value);
  }
}

// The fallback differs by setting: mode 7 and gutter 9 show the first choice, undo level -5 is
// raised to 1, and the refresh rate "soon", which is no number, shows the default 10.
TEST_F(PreferencesTest, BadStoredValuesShowTheFallback) {
  TTabrixOptions& options = TabrixOptions();
  options.SetCodeCompletionMode(7);
  options.SetUndoLevel(-5);
  options.SetLineGutterNumber(9);
  TRegistry reg;
  // Written through the registry because the setting needs text that is not a number.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\Options\\Scout"), true));
  reg.WriteString(QStringLiteral("ScoutRefreshRate"), QStringLiteral("soon"));
  reg.CloseKey();

  TPreferencesPages pages(options);
  pages.Read();
  EXPECT_EQ(pages.Value(QStringLiteral("radCodeMode")), 0);  // Passive
  EXPECT_EQ(pages.Value(QStringLiteral("txtUndoLevel")), 1);
  EXPECT_EQ(pages.Value(QStringLiteral("cmbLineNumbers")), 0);
  EXPECT_EQ(pages.Value(QStringLiteral("numScoutRefresh")), 10);
  // Writing the pages also repairs the store: the shown fallback 0 replaces the bad mode 7.
  pages.Write();
  EXPECT_EQ(options.CodeCompletionMode(), 0);
}

TEST_F(PreferencesTest, NumbersAreHeldInRangeOnlyWhenTypingIsOver) {
  struct Case {
    const char* text;
    int min, max, expected;
  } cases[] = {
      {"0", 1, 300, 1}, {"", 1, 300, 1}, {"20", 1, 300, 20}, {"999", 1, 300, 300},
      {"2", 3, 60, 3},  {"15", 3, 60, 15}, {"x", 3, 60, 3},
      // Too many digits for any number: still far above or below.
      {"99999999999999999999", 1, 300, 300}, {"-99999999999999999999", 1, 300, 1}, {"9x9", 1, 300, 1},
  };
  // The last argument is the value for text that is not a number, here the minimum, so "x" and
  // "9x9" give 3 and 1. Real numbers go to the nearer limit: 999 becomes 300.
  for (const Case& c : cases) EXPECT_EQ(ClampNumber(QLatin1String(c.text), c.min, c.max, c.min), c.expected) << c.text;

  TfrmNewOptions dialog;
  auto* undo = dialog.findChild<QLineEdit*>(QStringLiteral("txtUndoLevel"));
  auto* refresh = dialog.findChild<QLineEdit*>(QStringLiteral("numScoutRefresh"));
  dialog.show();
  // Focus changes only take effect in an active window, and the range check below depends on the
  // box losing focus.
  QApplication::setActiveWindow(&dialog);
  dialog.SelectPage(QStringLiteral("General"));
  undo->setFocus();
  undo->clear();
  TypeKeys(undo, QStringLiteral("0"));
  EXPECT_EQ(undo->text(), QStringLiteral("0"));  // not while typing
  refresh->setFocus();                           // leaving the box
  EXPECT_EQ(undo->text(), QStringLiteral("1"));
  refresh->clear();
  // The lone 1 has to survive, as it is the first half of 15. Correcting it at each key would make
  // some numbers impossible to type.
  TypeKeys(refresh, QStringLiteral("1"));
  EXPECT_EQ(refresh->text(), QStringLiteral("1"));
  TypeKeys(refresh, QStringLiteral("5"));
  // Accepting ends the typing as well, so 15 is stored although the box was not left first.
  dialog.accept();
  EXPECT_EQ(TabrixOptions().UndoLevel(), 1);
  EXPECT_EQ(Stored(QStringLiteral("Options\\Scout"), QStringLiteral("ScoutRefreshRate")).toString(), QStringLiteral("15"));
}

TEST_F(PreferencesTest, BoxesThatExcludeEachOther) {
  TfrmNewOptions dialog;
  const auto box = [&](const char* name) { return dialog.findChild<QCheckBox*>(QLatin1String(name)); };
  // Each pair is tried both ways: ticking the second box clears the first, and ticking the first
  // again clears the second.
  for (const auto& [one, other] : {std::pair{"chkBackgroundColor", "chkBackgroundImage"},
                                   std::pair{"chkHighLight", "chkTagColour"}}) {
    box(one)->setChecked(true);
    box(other)->setChecked(true);
    EXPECT_FALSE(box(one)->isChecked()) << one;
    box(one)->setChecked(true);
    EXPECT_FALSE(box(other)->isChecked()) << other;
  }
}

TEST_F(PreferencesTest, BackgroundColourMarksItsCell) {
  // The text is matched to a cell regardless of case. Only an exact colour counts: 00FF01 matches
  // none and gets cell 8, as do "zz" and the empty text.
  const std::pair<const char*, int> cases[] = {{"FF0000", 9}, {"ff0000", 9}, {"00FF01", 8}, {"zz", 8}, {"", 8},
                                               {"000000", 0}, {"FFFFFF", 15}};
  for (const auto& [text, cell] : cases) {
    TabrixOptions().SetBackgroundColor(QLatin1String(text));
    TfrmNewOptions dialog;
    EXPECT_EQ(dialog.colorBackground->MarkedCell(), cell) << text;
  }
  TfrmNewOptions dialog;
  // The opposite direction: accepting turns the marked cell 12 back into its colour text.
  dialog.colorBackground->SetMarkedCell(12);
  dialog.accept();
  EXPECT_EQ(TabrixOptions().BackgroundColor(), QStringLiteral("0000FF"));
}

TEST_F(PreferencesTest, ViewerChoiceIsTheBuiltInOneWithoutABrowserControl) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\Options\\Scout"), true));
  // Stores the other viewer on purpose. The dialog must still show the built-in one in a disabled
  // box, and accepting must write the setting back as 0.
  reg.WriteBool(QStringLiteral("UseIEScout"), true);
  reg.CloseKey();
  TfrmNewOptions dialog;
  auto* viewer = dialog.findChild<QComboBox*>(QStringLiteral("cmbIE"));
  EXPECT_FALSE(viewer->isEnabled());
  EXPECT_EQ(viewer->currentText(), QStringLiteral("Tabrix Viewer"));
  dialog.accept();
  EXPECT_EQ(Stored(QStringLiteral("Options\\Scout"), QStringLiteral("UseIEScout")).toString(), QStringLiteral("0"));
}

// Extensions are compared without their leading dot and without regard to case, so ".HTM" is a
// duplicate of htm, and "." counts as empty.
TEST_F(PreferencesTest, ExtensionsAreComparedWithTheDialogsOwnList) {
  TPreferencesPages pages(TabrixOptions());
  pages.Extensions = {QStringLiteral("htm"), QStringLiteral("html")};
  EXPECT_FALSE(pages.AddExtension(QStringLiteral(".HTM")));
  EXPECT_FALSE(pages.AddExtension(QString()));
  EXPECT_FALSE(pages.AddExtension(QStringLiteral(".")));
  EXPECT_TRUE(pages.AddExtension(QStringLiteral("php")));
  EXPECT_FALSE(pages.AddExtension(QStringLiteral("PHP")));  // twice in one session
  // Index 0 is htm. When it is added again it goes to the end, which is why the expected order is
  // html, php, htm.
  pages.RemoveExtension(0);
  EXPECT_TRUE(pages.AddExtension(QStringLiteral("htm")));  // removed, then back
  EXPECT_EQ(pages.Extensions, (QStringList{QStringLiteral("html"), QStringLiteral("php"), QStringLiteral("htm")}));
  pages.Write();
  QStringList stored;
  TabrixOptions().GetExtensions(stored);
  EXPECT_EQ(stored, pages.Extensions);
}

TEST_F(PreferencesTest, CancelStoresNothingAndResumesThePreview) {
  TabrixOptions();  // made: it stores the default extensions and filters
  // Taken only after the options exist, because creating them already writes defaults that would
  // otherwise look like changes made by the dialog.
  const QString before = TRegStore::Instance().Serialize();
  {
    TfrmNewOptions dialog;
    // Building the dialog is enough to suspend the preview; it need not be shown.
    EXPECT_EQ(suspended_, 1);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkCurrDir"))->setChecked(false);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtDocExt"))->setText(QStringLiteral("xhtml"));
    dialog.reject();
    EXPECT_EQ(resumed_, 1);
  }
  EXPECT_EQ(resumed_, 1);  // once, not again when freed
  EXPECT_EQ(TRegStore::Instance().Serialize(), before);
  { TfrmNewOptions neverShown; }
  // A dialog that was neither accepted nor rejected resumes the preview when it is destroyed, so
  // each suspension has one resumption.
  EXPECT_EQ(resumed_, 2);
}

TEST_F(PreferencesTest, CancelledFolderChooserLeavesTheEdit) {
  TfrmNewOptions dialog;
  auto* documents = dialog.findChild<QLineEdit*>(QStringLiteral("txtDocuments"));
  documents->setText(QStringLiteral("/keep/this"));
  // An empty optional stands for a cancelled chooser, and the edit must then keep its text.
  TScopedDialogHook<TDirListHook> cancel(DirListHook(), [](const QString&) { return std::optional<QString>(); });
  // Calls the click slot by name, so the test does not depend on the button's class.
  QMetaObject::invokeMethod(dialog.findChild<QObject*>(QStringLiteral("spdDocuments")), "click");
  EXPECT_EQ(documents->text(), QStringLiteral("/keep/this"));
  // Set while the first hook is still alive; from here on the chooser answers with /tmp.
  TScopedDialogHook<TDirListHook> choose(DirListHook(), [](const QString&) { return std::optional<QString>(QStringLiteral("/tmp")); });
  QMetaObject::invokeMethod(dialog.findChild<QObject*>(QStringLiteral("spdTemplates")), "click");
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtTemplates"))->text(), QStringLiteral("/tmp"));
}

// Enter on a focused "..." button opens its chooser, as Space does; the
// dialog stays open.
TEST_F(PreferencesTest, EnterOnAFocusedChooserButtonPressesIt) {
  TfrmNewOptions dialog;
  auto* chooser = dialog.findChild<QAbstractButton*>(QStringLiteral("spdTemplates"));
  ASSERT_NE(chooser, nullptr);
  // Turns the pages until the one with the button is current. isVisibleTo can be asked before the
  // dialog is shown, as it tells whether the button would be visible then.
  for (int page = 0; page < dialog.pageOptions->count() && !chooser->isVisibleTo(&dialog); ++page)
    dialog.pageOptions->setCurrentIndex(page);
  dialog.show();
  dialog.activateWindow();
  // Keyboard focus needs an active window, so the test waits for it before focusing the button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  TScopedDialogHook<TDirListHook> choose(DirListHook(), [](const QString&) { return std::optional<QString>(QStringLiteral("/tmp")); });
  chooser->setFocus(Qt::TabFocusReason);
  QTest::keyClick(chooser, Qt::Key_Return);
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtTemplates"))->text(), QStringLiteral("/tmp"));
  EXPECT_TRUE(dialog.isVisible());
  // Return could also have pressed the dialog's default button, which would have closed it as
  // accepted.
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(PreferencesTest, TreeSelectsEveryPageAndUnknownTextsNone) {
  TfrmNewOptions dialog;
  EXPECT_EQ(dialog.ActivePage(), QStringLiteral("tabPreferences"));
  const std::pair<const char*, const char*> pages[] = {
      {"File Filters", "tabFilters"},   {"Syntax Colors", "tabSyntaxColors"}, {"Code Completion", "tabCodeCompletion"},
      {"Browsers", "tabBrowsers"},      {"AutoReplace", "tabReplace"},       {"Dictionaries", "tabDictionary"}};
  for (const auto& [text, sheet] : pages) {
    dialog.SelectPage(QLatin1String(text));
    EXPECT_EQ(dialog.ActivePage(), QLatin1String(sheet));
  }
  // An unknown text leaves the page as it was, which is the last one chosen in the loop.
  dialog.SelectPage(QStringLiteral("Nowhere"));
  EXPECT_EQ(dialog.ActivePage(), QStringLiteral("tabDictionary"));
}

// Each page with the dialog's own buttons: no two controls a user sees
// together share a mnemonic, so that Alt and its letter reach the one
// control at once instead of moving between two.
TEST_F(PreferencesTest, EveryPageGivesEachMnemonicToOneControl) {
  TfrmNewOptions dialog;
  dialog.show();
  // Returns the letter after the first single "&" in lower case, or a null character if there is
  // none. A doubled "&&" is a literal ampersand and is skipped: "A && &B" gives b.
  const auto letter = [](const QString& text) -> QChar {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != QLatin1Char('&')) continue;
      if (text[i + 1] == QLatin1Char('&')) {
        ++i;
        continue;
      }
      return text[i + 1].toLower();
    }
    return {};
  };
  for (int page = 0; page < dialog.pageOptions->count(); ++page) {
    dialog.pageOptions->setCurrentIndex(page);
    // Started afresh for each page, since the same letter may be used again on another page.
    QMap<QChar, QStringList> owners;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
      // Leaves out controls on the other pages, while the buttons shared by all pages are counted
      // every time.
      if (!control->isVisibleTo(&dialog)) continue;
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
      else if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy()) text = label->text();
      else if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
      // Labels count only if they have a buddy, because without one their letter moves the focus
      // nowhere. The text stays empty for other widgets and yields no letter.
      if (const QChar key = letter(text); !key.isNull()) owners[key] << control->objectName() + QLatin1Char(' ') + text;
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
      EXPECT_EQ(it->size(), 1) << dialog.ActivePage().toStdString() << ": Alt+" << QString(it.key()).toStdString()
                               << " is shared by " << it->join(QStringLiteral(", ")).toStdString();
  }
}

// A box ticked by its letter has its new state at once, before the Return
// that may follow in the same instant.
TEST_F(PreferencesTest, ABoxTickedByItsLetterTakesItsStateAtOnce) {
  TfrmNewOptions dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.SelectPage(QStringLiteral("Editing Window"));
  auto* wrap = dialog.findChild<QCheckBox*>(QStringLiteral("chkWordWrap"));
  ASSERT_NE(wrap, nullptr);
  const bool before = wrap->isChecked();
  // Sends Alt+W to the focused widget, as the keyboard would, or to the dialog if nothing has the
  // focus.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_W, Qt::AltModifier);
  // Checked directly after the key with no event processing in between; a state set by a timer or
  // a queued call would still be the old one.
  EXPECT_EQ(wrap->isChecked(), !before) << "no later turn of the dialog needed";
  EXPECT_TRUE(wrap->hasFocus());
}

TEST_F(PreferencesTest, PreviewSettingsReachTheRunningRefreshTimer) {
  // Declared before the dialogs so that the preview settings outlive each of them.
  QObject owner;
  scout::TScout* preview = scout::CreateScoutSettings(&owner);
  ASSERT_FALSE(preview->Timer().isActive());
  {
    TfrmNewOptions dialog;
    dialog.findChild<QCheckBox*>(QStringLiteral("chkScoutRefresh"))->setChecked(true);
    dialog.findChild<QLineEdit*>(QStringLiteral("numScoutRefresh"))->setText(QStringLiteral("20"));
    dialog.accept();
  }
  EXPECT_TRUE(preview->Timer().isActive());
  // The box holds seconds and the timer milliseconds, so 20 becomes 20000.
  EXPECT_EQ(preview->Timer().interval(), 20000);
  EXPECT_TRUE(scout::TScout::Enabled());
  EXPECT_EQ(scout::TScout::Interval(), 20);

  // Cancel leaves the timer as it runs.
  {
    TfrmNewOptions dialog;
    // Unticks the box but rejects, so the running timer must not notice; the same change accepted
    // below stops it.
    dialog.findChild<QCheckBox*>(QStringLiteral("chkScoutRefresh"))->setChecked(false);
    dialog.reject();
  }
  EXPECT_TRUE(preview->Timer().isActive());
  {
    TfrmNewOptions dialog;
    dialog.findChild<QCheckBox*>(QStringLiteral("chkScoutRefresh"))->setChecked(false);
    dialog.accept();
  }
  EXPECT_FALSE(preview->Timer().isActive());
  EXPECT_FALSE(scout::TScout::Enabled());
}

TEST_F(PreferencesTest, HelpOpensThePreferencesPageThenThePageShown) {
  QStringList opened;
  TScopedDialogHook<THelpHook> help(HelpHook(), [&opened](const QString& page) {
    opened << page;
    return true;
  });
  TfrmNewOptions dialog;
  dialog.SelectPage(QStringLiteral("SCOUT"));
  dialog.findChild<QPushButton*>(QStringLiteral("btnHelp"))->click();
  // A single click asks for two pages, the general one for Preferences first and then the one for
  // the page shown.
  EXPECT_EQ(opened, QStringList({HelpPageForContext(369), HelpPageForContext(376)}));
}

}  // namespace
