#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uShortcutList.h"
#include "common/uUIChores.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/uMarkupInserts.h"
#include "panels/fTagsPanelLists.h"
#include "panels/uMacroFile.h"
#include "platform/Registry.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "styles/fCustomise.h"
#include "styles/uCustomise.h"
#include "StyleTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <deque>
#include <map>

using namespace tabrix;
using namespace tabrix::test;

namespace {

const QString kToolbars = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Toolbars");

// A record as a test writes and reads it: its caption and its entries, each
// "Type:Caption" ("SEP" alone for a separator).
struct TRecord {
  QString Caption;
  QStringList Entries;
};

// Every key and value below a key, a line each, for comparing whole trees.
void DumpKey(TRegistry& reg, const QString& path, QStringList& lines) {
  if (!reg.OpenKey(path, false)) return;
  for (const QString& name : reg.GetValueNames()) lines << path + QLatin1Char(':') + name + QLatin1Char('=') + reg.ReadValueAsText(name);
  for (const QString& key : reg.GetKeyNames()) DumpKey(reg, path + QLatin1Char('\\') + key, lines);
}

QStringList Dump() {
  TRegistry reg;
  QStringList lines;
  DumpKey(reg, kToolbars, lines);
  return lines;
}

class CustomizeToolbarsTest : public FreshOptionsTest {
 protected:
  void Seed(const QList<TRecord>& records) {
    TTabrixOptions& options = TabrixOptions();
    for (int n = 1; n <= records.size(); ++n) {
      const TRecord& record = records.at(n - 1);
      options.SetToolbarCaption(n, record.Caption);
      options.SetToolbarVisible(n, QStringLiteral("1"));
      for (int m = 0; m < record.Entries.size(); ++m) {
        const QString entry = record.Entries.at(m);
        if (entry == QLatin1String("SEP")) {
          options.SetToolbarButtonType(n, m, entry);
          continue;
        }
        options.SetToolbarButtonType(n, m, entry.section(QLatin1Char(':'), 0, 0));
        options.SetToolbarButtonCaption(n, m, entry.section(QLatin1Char(':'), 1));
      }
      options.SetToolbarButtonCount(n, qint32(record.Entries.size()));
    }
    options.SetTotalToolbars(qint32(records.size()));
  }

  static QStringList Entries(int n) {
    TTabrixOptions& options = TabrixOptions();
    QStringList entries;
    for (int m = 0; m < options.GetToolbarButtonCount(n); ++m) {
      const QString type = options.GetToolbarButtonType(n, m);
      entries << (type == QLatin1String("SEP") ? type : type + QLatin1Char(':') + options.GetToolbarButtonCaption(n, m));
    }
    return entries;
  }

  static QStringList RowNames(const TCustomiseModel& model) {
    QStringList names;
    for (const TToolbarButton& button : model.Row) names << button.ButtonName;
    return names;
  }

  // A model over the seeded records, showing the named toolbar, whose
  // questions take the queued answers (No when none is left).
  void Open(const QString& shown = QString()) {
    QList<TListedToolbar> listed;
    const int total = TabrixOptions().TotalToolbars();
    for (int n = 1; n <= total; ++n) listed.append({TabrixOptions().GetToolbarCaption(n), true});
    model_.AskYesNo = [this](const QString& question) {
      asked_ << question;
      if (answers_.empty()) return false;
      const bool answer = answers_.front();
      answers_.pop_front();
      return answer;
    };
    model_.Warn = [this](const QString& warning) { asked_ << warning; };
    model_.AskToolbarName = [this]() -> std::optional<QString> {
      if (names_.empty()) return std::nullopt;
      const QString name = names_.front();
      names_.pop_front();
      return name;
    };
    model_.FormShow(listed, TempPath(QStringLiteral("TXMacros.mac")), nullptr);
    for (int i = 0; i < model_.Toolbars.size(); ++i)
      if (model_.Toolbars[i].Caption == shown) model_.Select(i);
  }

  TCustomiseModel model_;
  std::deque<bool> answers_;
  std::deque<QString> names_;
  QStringList asked_;
};

TEST_F(CustomizeToolbarsTest, DroppedButtonsWriteTheirEntries) {
  Seed({{"Mine", {}}, {"Other", {"Defined:Bold"}}});
  // A name an earlier entry left beyond the count.
  TabrixOptions().SetToolbarButtonCaption(1, 2, QStringLiteral("Find"));
  Open(QStringLiteral("Mine"));
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Undo"));
  // The Undo list's entry follows Undo in the record but shows no button.
  EXPECT_EQ(Entries(1), QStringList({"Defined:Undo", "Defined:UndoDown"}));
  ASSERT_EQ(model_.Row.size(), 1);
  EXPECT_EQ(model_.Row[0].Width, 33);

  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("SEP"));
  model_.DropOnRow(TPaletteKind::Tags, QStringLiteral("TABLE"));
  model_.DropOnRow(TPaletteKind::Macros, QStringLiteral("{Signature}"));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Undo", "Defined:UndoDown", "SEP", "TAGS:TABLE", "Macro:{Signature}"}));
  // A separator keeps no name, not even the one left there.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kToolbars + QStringLiteral("\\Toolbar1\\Button2"), false));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Caption")));

  // The row is laid out from left 2 with gaps of 2.
  EXPECT_EQ(model_.ButtonLeft(1), 2 + 33 + 2);
  EXPECT_EQ(model_.ButtonLeft(2), 2 + 33 + 2 + 13 + 2);
  EXPECT_EQ(model_.GetRightMost(), 2 + 33 + 2 + 13 + 2 + 40 + 2 + 40);
  EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(CustomizeToolbarsTest, ButtonFacesFollowTheirKind) {
  struct Case {
    TPaletteKind kind;
    const char* name;
    const char* caption;
    const char* hint;
    int width;
  } cases[] = {
      {TPaletteKind::Tags, "TABLE", "<TAB..>", "TABLE", 40},
      {TPaletteKind::Tags, "P", "<P>", "", 40},
      {TPaletteKind::Tags, "DIV", "<DIV>", "", 40},
      {TPaletteKind::Macros, "{Signature}", "{Sig..}", "{Signature}", 40},
      {TPaletteKind::Macros, "{Sig}", "{Sig}", "", 40},
      {TPaletteKind::Functions, "Embed", "", "Embeded Object", 30},
      {TPaletteKind::Functions, "Combo", "", "Style Combobox", 150},
      {TPaletteKind::Functions, "LineNo", "", "Go to Line Number", 83},
      {TPaletteKind::Functions, "Error", "", "Go to the Previous / Next Error", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TToolbarButton> button = MakeToolbarButton(c.kind, QString::fromLatin1(c.name));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(button->Hint, QString::fromLatin1(c.hint));
    EXPECT_EQ(button->Width, c.width);
  }
  EXPECT_FALSE(MakeToolbarButton(TPaletteKind::Functions, QStringLiteral("UndoDown")));
  EXPECT_EQ(CustomiseFunctions().size(), 64);
  EXPECT_EQ(CustomiseImageNames().size(), 68);
}

// Every button's glyph and every picture of the list is drawn by the
// program's pictures (a theme icon or a drawing of our own), none by a
// compiled tile of letters.
TEST_F(CustomizeToolbarsTest, EveryGlyphAndListPictureIsDrawn) {
  InstallProgramPictures();
  QStringList names;
  for (const TCustomiseFunction& function : CustomiseFunctions()) {
    if (function.Name != QLatin1String("SEP")) names << QStringLiteral("bmp") + function.Name;
    names << function.Image;
  }
  names << CustomiseImageNames();
  QStringList missing;
  for (const QString& name : names) {
    if (ProgramIcon(name).isNull() || !ShowsAPicture(ResourceBitmap(name)) || PictureKind(name) == TPictureKind::Bitmap)
      missing << name;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

TEST_F(CustomizeToolbarsTest, ButtonOnAnotherToolbarMovesOnlyWhenTheUserSaysSo) {
  Seed({{"Mine", {"Defined:Bold"}}, {"Other", {"Defined:Undo", "Defined:UndoDown", "Defined:Cut"}}});
  Open(QStringLiteral("Mine"));

  answers_ = {false};
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Undo"));
  EXPECT_EQ(asked_, QStringList({"This button already exists on the Other Toolbar. Do you wish to move it?"}));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Bold"}));
  EXPECT_EQ(Entries(2), QStringList({"Defined:Undo", "Defined:UndoDown", "Defined:Cut"}));

  // Refused, but dropped on a separator it is added all the same.
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("SEP"));
  answers_ = {false};
  EXPECT_TRUE(model_.DropOnButton(TPaletteKind::Functions, QStringLiteral("Undo"), 1));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Bold", "Defined:Undo", "Defined:UndoDown", "SEP"}));

  // Yes takes Undo off the other toolbar with its list's entry.
  model_.DeleteButton(1);
  answers_ = {true};
  EXPECT_TRUE(model_.DropOnButton(TPaletteKind::Functions, QStringLiteral("Undo"), 0));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Undo", "Defined:UndoDown", "Defined:Bold", "SEP"}));
  EXPECT_EQ(Entries(2), QStringList({"Defined:Cut"}));

  // A button on the shown toolbar itself: moving it shows the row anew and
  // the drop lands before the same target.
  answers_ = {true};
  EXPECT_TRUE(model_.DropOnButton(TPaletteKind::Functions, QStringLiteral("Undo"), 2));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Bold", "Defined:Undo", "Defined:UndoDown", "SEP"}));
  EXPECT_EQ(RowNames(model_), QStringList({"Bold", "Undo", "SEP"}));

  // A button takes no item of its own name.
  EXPECT_FALSE(model_.DropOnButton(TPaletteKind::Functions, QStringLiteral("Bold"), 0));
}

TEST_F(CustomizeToolbarsTest, MovingButtonsAlongTheRow) {
  struct Case {
    int from, to;
    const char* expected;
  } cases[] = {
      {2, 0, "Cut Bold Copy Paste"},   // the third onto the first: it goes first
      {0, 2, "Copy Cut Bold Paste"},   // the first onto the third: it goes behind it
      {1, -1, "Bold Cut Paste Copy"},  // onto the empty part: to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Seed({{"Mine", {"Defined:Bold", "Defined:Copy", "Defined:Cut", "Defined:Paste"}}});
    Open(QStringLiteral("Mine"));
    if (c.to < 0) model_.DragToEnd(c.from);
    else model_.MoveButton(c.from, c.to);
    EXPECT_EQ(RowNames(model_).join(' '), QString::fromLatin1(c.expected));
    QStringList stored;
    for (const QString& entry : Entries(1)) stored << entry.section(':', 1);
    EXPECT_EQ(stored.join(' '), QString::fromLatin1(c.expected));
  }
}

TEST_F(CustomizeToolbarsTest, ShowingAToolbarKeepsEveryEntryName) {
  Seed({{"Mine", {"TAGS:BLINKY", "Macro:{Gone}", "Defined:Redo", "Defined:RedoDown", "Defined:Nothing", "SEP"}}});
  Open(QStringLiteral("Mine"));
  // Neither palette holds the tag or the macro: they show under their names.
  EXPECT_EQ(RowNames(model_), QStringList({"BLINKY", "{Gone}", "Redo", "SEP"}));
  EXPECT_EQ(model_.Row[0].Caption, QStringLiteral("<BLI..>"));
  model_.DropOnRow(TPaletteKind::Tags, QStringLiteral("B"));
  // A name of no function has no button and leaves the record with the next write.
  EXPECT_EQ(Entries(1), QStringList({"TAGS:BLINKY", "Macro:{Gone}", "Defined:Redo", "Defined:RedoDown", "SEP", "TAGS:B"}));
}

TEST_F(CustomizeToolbarsTest, NewToolbarNamesAreChecked) {
  Seed({{"Mine", {}}});
  Open(QStringLiteral("Mine"));
  names_ = {"my bar", "TOOLBARCONSTANT", "mine", "Fresh"};
  answers_ = {true};
  EXPECT_TRUE(model_.NewToolbar());
  EXPECT_EQ(asked_, QStringList({"The Toolbar name cannot contain spaces.", "The is not a valid Toolbar name.",
                                 "A Toolbar with the name mine already exists. Do you wish to choose another name?"}));
  ASSERT_EQ(TabrixOptions().TotalToolbars(), 2);
  TTabrixOptions& options = TabrixOptions();
  EXPECT_EQ(options.GetToolbarCaption(2), QStringLiteral("Fresh"));
  EXPECT_EQ(options.GetToolbarDockedTo(2), QStringLiteral("d97Top"));
  EXPECT_EQ(options.GetToolbarFloatLeft(2), QStringLiteral("381"));
  EXPECT_EQ(options.GetToolbarVisible(2), QStringLiteral("1"));
  EXPECT_EQ(options.GetToolbarButtonCount(2), 0);
  EXPECT_EQ(model_.Title, QStringLiteral("Fresh"));
  EXPECT_EQ(model_.Toolbars.size(), 2);

  // A name taken and No: nothing more is asked or added.
  asked_.clear();
  names_ = {"FRESH"};
  EXPECT_FALSE(model_.NewToolbar());
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(TabrixOptions().TotalToolbars(), 2);
}

TEST_F(CustomizeToolbarsTest, DeleteMovesLaterRecordsDown) {
  Seed({{"A", {"Defined:Bold"}}, {"B", {}}, {"C", {"Defined:Cut", "Defined:Copy"}}});
  Open(QStringLiteral("A"));
  model_.DeleteToolbar();
  ASSERT_EQ(TabrixOptions().TotalToolbars(), 2);
  EXPECT_EQ(TabrixOptions().GetToolbarCaption(1), QStringLiteral("B"));
  EXPECT_EQ(Entries(1), QStringList());
  EXPECT_EQ(TabrixOptions().GetToolbarCaption(2), QStringLiteral("C"));
  EXPECT_EQ(Entries(2), QStringList({"Defined:Cut", "Defined:Copy"}));
  EXPECT_FALSE(TRegistry().KeyExists(kToolbars + QStringLiteral("\\Toolbar3")));
  // The last toolbar is shown after it.
  EXPECT_EQ(model_.Title, QStringLiteral("C"));

  // A listed toolbar without a record only leaves the list.
  model_.Toolbars.append({QStringLiteral("Ghost"), true});
  model_.Select(2);
  const QStringList before = Dump();
  model_.DeleteToolbar();
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(model_.Toolbars.size(), 2);
}

TEST_F(CustomizeToolbarsTest, CancelPutsEveryRecordBackExactly) {
  Seed({{"A", {"Defined:Bold", "Defined:Undo", "Defined:UndoDown"}}, {"B", {}}, {"C", {"TAGS:TABLE", "SEP"}}});
  // Stale keys: an entry beyond the count and a record beyond the total.
  TabrixOptions().SetToolbarButtonCaption(3, 5, QStringLiteral("Stale"));
  TabrixOptions().SetToolbarCaption(9, QStringLiteral("Leftover"));
  const QStringList before = Dump();

  Open(QStringLiteral("A"));
  // Delete past the record with no buttons, then change what is left.
  model_.DeleteToolbar();
  model_.Select(0);
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Redo"));
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("SEP"));
  model_.Select(1);
  model_.DeleteButton(0);
  model_.MoveButton(0, 0);
  names_ = {"Extra"};
  model_.NewToolbar();
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Cut"));
  model_.SetShown(0, false);
  ASSERT_NE(Dump(), before);

  model_.Cancel();
  EXPECT_EQ(Dump(), before);
}

// A backup that failed part-way is never put back over the records: Cancel
// keeps them as they are and says so, as the form did when it opened.
TEST_F(CustomizeToolbarsTest, CancelAfterABackupThatFailedPartWayKeepsTheRecords) {
  Seed({{"A", {"Defined:Bold"}}, {"B", {"Defined:Undo"}}, {"C", {"TAGS:TABLE"}}});
  int copied = 0;
  model_.CopyRecord = [&copied](const QString& from, const QString& to) {
    if (++copied >= 2) return false;
    TRegistry reg;
    reg.MoveKey(from, to, false);
    return true;
  };
  Open(QStringLiteral("A"));
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_TRUE(asked_[0].startsWith(QStringLiteral("The toolbars could not be backed up"))) << asked_[0].toStdString();
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Redo"));
  const QStringList changed = Dump();
  model_.Cancel();
  EXPECT_EQ(Dump(), changed);
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_EQ(asked_[1], asked_[0]);
}

// A backup the settings file cannot take is said with the store's own
// reason when the form opens. The file's folder is a file: that stops root too.
TEST_F(CustomizeToolbarsTest, ABackupTheSettingsFileCannotTakeIsSaidWithItsReason) {
  BlockSettingsSaves(TempPath(QStringLiteral("blocker")));
  Seed({{"A", {"Defined:Bold"}}});
  QCoreApplication::processEvents();  // the seeding is tried, and fails, first
  ScopedMessageAnswer boxes;
  Open(QStringLiteral("A"));
  QCoreApplication::processEvents();
  ExpectOneSettingsWriteBox(boxes.Asked());
  // The backup in memory still lets Cancel undo this session's changes.
  const QStringList before = Dump();
  model_.DropOnRow(TPaletteKind::Functions, QStringLiteral("Redo"));
  model_.Cancel();
  EXPECT_EQ(Dump(), before);
}

TEST_F(CustomizeToolbarsTest, PalettesComeFromTheMacroFileAndTheTags) {
  QFile file(TempPath(QStringLiteral("TXMacros.mac")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Forms\r\n}{Zeta}}{{<b>{{}}</b>\r\n}{Alpha}}{{line one\x1eline two{{}}\r\nNo macro here\r\n");
  file.close();
  HTMLSyntaxManager manager;
  for (const char* tag : {"TABLE", "A", "P"}) manager.TagLookup()->CreateChildLookup(QString::fromLatin1(tag));
  Seed({{"Mine", {}}});
  TCustomiseModel model;
  model.FormShow({{QStringLiteral("Mine"), true}}, file.fileName(), manager.TagLookup());
  EXPECT_EQ(model.Macros, QStringList({"{Alpha}", "{Zeta}"}));
  EXPECT_EQ(model.Tags, QStringList({"A", "P", "TABLE"}));
  EXPECT_FALSE(model.FunctionCaptions.contains(QStringLiteral("  Launch Linkbot")));
  EXPECT_EQ(model.FunctionCaptions.size(), 64);
  EXPECT_EQ(model.Note, QStringLiteral("The Colors Toolbar is not customizable."));

  // No macro file and no syntax manager: empty palettes, the dialog opens.
  TCustomiseModel bare;
  bare.FormShow({{QStringLiteral("Mine"), true}}, TempPath(QStringLiteral("none.mac")), nullptr);
  EXPECT_TRUE(bare.Macros.isEmpty());
  EXPECT_TRUE(bare.Tags.isEmpty());
  EXPECT_EQ(bare.Title, QStringLiteral("Mine"));
}

TEST_F(CustomizeToolbarsTest, ALoneLineFeedInsideAMacroIsOneMacroForEveryReader) {
  // Written before the line-break mark: CR LF ends the lines, a lone LF is
  // a break inside the paragraph macro's text.
  const QString path = TempPath(QStringLiteral("TXMacros.mac"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("}{Rule}}{{<HR>{{}}\r\nBlocks\r\n}{Para}}{{<P>\n{{}}\n</P>\r\n}{Quote}}{{<Q>{{}}</Q>\r\n");
  file.close();
  const std::map<QString, std::pair<QString, QString>> expected{
      {QStringLiteral("Rule"), {QStringLiteral("<HR>"), QString()}},
      {QStringLiteral("Para"), {QStringLiteral("<P>\r\n"), QStringLiteral("\r\n</P>")}},
      {QStringLiteral("Quote"), {QStringLiteral("<Q>"), QStringLiteral("</Q>")}},
  };

  // The document window's Macros menu.
  const QStringList lines = ReadMacroLines(path);
  QStringList menu;
  for (const TMacroMenuItem& item : MacroMenuItems(lines))
    menu << (item.IsCategory ? item.Caption : item.Category + QLatin1Char('>') + item.Caption);
  EXPECT_EQ(menu, QStringList({">Rule", "Blocks", "Blocks>Para", "Blocks>Quote"}));
  for (const auto& [name, texts] : expected) {
    const std::optional<TMacroTexts> inserted = FindMacro(lines, name);
    ASSERT_TRUE(inserted) << name.toStdString();
    EXPECT_EQ(inserted->Before, texts.first) << name.toStdString();
    EXPECT_EQ(inserted->After, texts.second) << name.toStdString();
  }

  // The Macros panel, and the shortcut keys and toolbar buttons that run
  // its macros.
  TMacroTree tree;
  ASSERT_TRUE(tree.Load(path));
  std::map<QString, std::pair<QString, QString>> panel;
  for (const TMacro& macro : tree.Macros()) panel[macro.Name] = {macro.Before, macro.After};
  EXPECT_EQ(panel, expected);
  SetMacroLineLookup([&tree](const QString& treeText) { return MacroLineForKey(tree, treeText); });
  EXPECT_EQ(MacroKeyText(QStringLiteral("}{{Para}"), QStringLiteral("x")), QStringLiteral("<P>\r\nx\r\n</P>"));
  SetMacroLineLookup(nullptr);

  // The toolbar palette.
  Seed({{"Mine", {}}});
  TCustomiseModel model;
  model.FormShow({{QStringLiteral("Mine"), true}}, path, nullptr);
  EXPECT_EQ(model.Macros, QStringList({"{Para}", "{Quote}", "{Rule}"}));
}

// The palette shows each function with the picture its button has on a bar:
// a picture of the icon table, never a box of the caption's letters.
TEST_F(CustomizeToolbarsTest, PaletteShowsEachFunctionAsItsButtonLooks) {
  TfrmCustomise form(QList<TListedToolbar>{{QStringLiteral("Mine"), true}});
  // The functions come first; the launch items after them go when the form is shown.
  ASSERT_GE(form.lvFunctions->count(), CustomiseFunctions().size());
  for (int i = 0; i < CustomiseFunctions().size(); ++i) {
    const TCustomiseFunction& function = CustomiseFunctions().at(i);
    SCOPED_TRACE(function.Name.toStdString());
    const std::optional<TToolbarButton> made = MakeToolbarButton(TPaletteKind::Functions, function.Name);
    ASSERT_TRUE(made);
    EXPECT_FALSE(CommandIconName(made->Glyph).isEmpty());
    TRowButton button(*made, 0, nullptr);
    const QImage onBar = button.icon().pixmap(16).toImage();
    const QImage inPalette = form.lvFunctions->item(i)->icon().pixmap(16).toImage();
    EXPECT_FALSE(inPalette.isNull());
    EXPECT_EQ(inPalette, onBar);
  }
}

// The form: a drop on the row and closing with Escape.
TEST_F(CustomizeToolbarsTest, FormTakesDropsAndEscapeCancels) {
  Seed({{"Mine", {"Defined:Bold"}}});
  const QStringList before = Dump();
  TfrmCustomise form(QList<TListedToolbar>{{QStringLiteral("Mine"), true}});
  form.FormShow(TempPath(QStringLiteral("none.mac")), nullptr);
  form.show();
  ASSERT_EQ(form.RowButtons().size(), 1);

  auto drop = [&](const QString& text, QPoint at) {
    QMimeData data;
    data.setText(text);
    QWidget* viewport = form.scrollToolbar->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(drop(QStringLiteral("Undo"), QPoint(200, 10)));
  EXPECT_TRUE(drop(QStringLiteral("#1"), QPoint(5, 10)));  // Undo onto Bold
  ASSERT_EQ(form.RowButtons().size(), 2);
  EXPECT_EQ(form.RowButtons()[0]->ButtonName, QStringLiteral("Undo"));
  EXPECT_EQ(form.RowButtons()[1]->geometry(), QRect(2 + 33 + 2, 2, 30, 29));
  EXPECT_EQ(Entries(1), QStringList({"Defined:Undo", "Defined:UndoDown", "Defined:Bold"}));
  EXPECT_FALSE(drop(QStringLiteral("no such item"), QPoint(200, 10)));

  PressKey(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Dump(), before);
}

}  // namespace
