/*
 * Checks the style editor on three levels: the model that turns a style into named field values
 * and back, the model's saving with its checks and questions, and the form that shows those fields
 * in widgets. PopulateFields goes from style to fields and ReadAllFields goes back, so a style
 * sent through both has to come out equal. The save and form tests share a fixture with a style
 * home and a model, and look in the library for the result. A ScopedMessageAnswer records the
 * message boxes, so it has to exist before the call that asks.
 */
#include "panels/fTagsPanelLists.h"
#include "styles/fStyles.h"
#include "styles/uStyleEditor.h"
#include "styles/uStyleSheet.h"
#include "StyleTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QCheckBox>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// The fonts and tags are fixed here, so results do not depend on the machine. The lists do not
// limit a style: EveryField's tag A is not among them and still comes back.
TStyleEditorModel Model() {
  return TStyleEditorModel({QStringLiteral("Verdana"), QStringLiteral("Arial")}, {QStringLiteral("P")});
}

/// A style that sets every field the editor shows to a value it offers.
TStyleSheet EveryField() {
  TStyleSheet s;
  s.Name = QStringLiteral("Full");
  s.Tag = QStringLiteral("A");
  s.ClassName = QStringLiteral("note");
  // The order is font, three sizes each with its unit, what the text applies to, alignment, case,
  // white space, then red, green and blue.
  s.Text = {QStringLiteral("Verdana"), 12, QStringLiteral("px"), 14, QStringLiteral("pt"), 3, QStringLiteral("%"),
            QStringLiteral("First Line"), QStringLiteral("Justify"), QStringLiteral("UpperCase"), QStringLiteral("Pre"),
            10, 20, 30};
  s.Container = {40, QStringLiteral("in"), 50, QStringLiteral("cm"), QStringLiteral("SuperScript")};
  // Padding and Margin are both reached as TCSSSides, so one list of four number and unit pairs
  // fills either. The numbers run from 1 to 8 over the two, so a value on the wrong side breaks
  // the comparison.
  static_cast<TCSSSides&>(s.Padding) = {1, QStringLiteral("px"), 2, QStringLiteral("pt"), 3, QStringLiteral("mm"), 4, QStringLiteral("pc")};
  static_cast<TCSSSides&>(s.Margin) = {5, QStringLiteral("in"), 6, QStringLiteral("cm"), 7, QStringLiteral("%"), 8, QStringLiteral("px")};
  s.Border = {QStringLiteral("Thin"),   QStringLiteral("Medium"), QStringLiteral("Thick"), QStringLiteral("Thin"),
              QStringLiteral("Dotted"), QStringLiteral("Solid"),  QStringLiteral("Ridge"), QStringLiteral("Outset")};
  s.Background = {QStringLiteral("file:///img/bg.png"), 200, 100, 0, 4, 9, QStringLiteral("mm"), 11, QStringLiteral("pt")};
  s.Float = {QStringLiteral("Right"), QStringLiteral("Both")};
  s.Spacing = {2, QStringLiteral("px"), 3, QStringLiteral("pt")};
  s.List = {QStringLiteral("LowerRoman"), QStringLiteral("file:///img/dot.gif"), QStringLiteral("Inside")};
  s.Anchor.State = 1;
  // Bold and italic may stand beside one decoration. Underline is the only decoration set, because
  // a second one such as Blink would not be shown and would be lost on the way back.
  s.Effects.Bold = 1;
  s.Effects.Italic = 1;
  s.Effects.Underline = 1;
  return s;
}

// Sends a filled style through PopulateFields and ReadAllFields. Whole sheets are compared, so a
// control that is shown but not read back, or tied to the wrong field, makes them differ.
TEST(StyleEditorModelTest, EveryControlCarriesItsFieldThereAndBack) {
  const TStyleEditorModel model = Model();
  const TStyleSheet style = EveryField();
  const TStyleFields fields = model.PopulateFields(style);
  EXPECT_EQ(fields.text(QStringLiteral("pnlFontColour")), QStringLiteral("10,20,30"));
  EXPECT_TRUE(fields.checked(QStringLiteral("radVisited")));
  EXPECT_TRUE(fields.checked(QStringLiteral("radFixed")));
  EXPECT_TRUE(model.ReadAllFields(fields) == style);
  // Every control the model names has a place in the fields.
  for (const TStyleControl& control : TStyleEditorModel::Controls()) {
    // Checks and radios are kept as checked names, so only the other kinds of control need an
    // entry in Text.
    if (control.Kind == TStyleControlKind::Check || control.Kind == TStyleControlKind::Radio) continue;
    EXPECT_TRUE(fields.Text.contains(control.Name)) << control.Name.toStdString();
  }
}

TEST(StyleEditorModelTest, ShowingAStyleForgivesCaseAndKeepsAnUnknownFont) {
  const TStyleEditorModel model = Model();
  TStyleSheet s;
  s.Text.FontFamily = QStringLiteral("Some Uninstalled Face");
  s.Text.Align = QStringLiteral("center");
  s.Text.Transform = QStringLiteral("[none]");
  s.Text.FontSize = 0;
  // 300 is outside 0 to 255, so the colour box stays empty instead of showing a clipped colour.
  // The -1 parts below mean no colour.
  s.Text.Red = 300;
  s.Background.Red = s.Background.Green = s.Background.Blue = -1;
  s.Effects.Blink = s.Effects.Underline = 1;
  s.Anchor.State = 7;
  const TStyleFields fields = model.PopulateFields(s);
  EXPECT_EQ(fields.text(QStringLiteral("cmbFont")), QStringLiteral("Some Uninstalled Face"));
  EXPECT_EQ(fields.text(QStringLiteral("cmbAlign")), QStringLiteral("Center"));
  EXPECT_EQ(fields.text(QStringLiteral("cmbCase")), QStringLiteral("none"));
  EXPECT_EQ(fields.text(QStringLiteral("seditSize")), QString());
  EXPECT_EQ(fields.text(QStringLiteral("pnlFontColour")), QString());
  EXPECT_EQ(fields.text(QStringLiteral("pnlBackgroundColor")), QString());
  // Of the decorations only the first one set shows.
  EXPECT_TRUE(fields.checked(QStringLiteral("chkBlink")));
  EXPECT_FALSE(fields.checked(QStringLiteral("chkUnderline")));
  EXPECT_FALSE(fields.checked(QStringLiteral("radNormal")));
  // Saved again unchanged, the font is the style's own.
  EXPECT_EQ(model.ReadAllFields(fields).Text.FontFamily, QStringLiteral("Some Uninstalled Face"));
}

// Reads boxes that are empty or hold no usable number or colour. ReadAllFields does not fail on
// them but puts a default in the style.
TEST(StyleEditorModelTest, ReadingEmptyAndBadBoxes) {
  const TStyleEditorModel model = Model();
  // Text and background differ on bad input: "nonsense" reads as 0, 0, 0 for the text but as 255,
  // 255, 255 for the background. Hex works with or without the #, so "#FF8000" gives 255, 128, 0
  // and "0080ff" gives 0, 128, 255. In "256,0,0" the first part is over 255, and the result is 0,
  // 0, 0.
  const struct {
    const char* font;
    const char* back;
    int fr, fg, fb, br, bg, bb;
  } colours[] = {
      {"", "", -1, -1, -1, -1, -1, -1},  // an empty colour is no colour, for the text too
      {"12,34,56", "#FF8000", 12, 34, 56, 255, 128, 0},
      {"nonsense", "nonsense", 0, 0, 0, 255, 255, 255},
      {"256,0,0", "0080ff", 0, 0, 0, 0, 128, 255},
  };
  for (const auto& c : colours) {
    TStyleFields fields = model.ClearFields();
    fields.Text[QStringLiteral("pnlFontColour")] = QLatin1String(c.font);
    fields.Text[QStringLiteral("pnlBackgroundColor")] = QLatin1String(c.back);
    fields.Text[QStringLiteral("seditSize")] = QStringLiteral("abc");
    const TStyleSheet s = model.ReadAllFields(fields);
    EXPECT_EQ(std::tie(s.Text.Red, s.Text.Green, s.Text.Blue), std::tie(c.fr, c.fg, c.fb)) << c.font;
    EXPECT_EQ(std::tie(s.Background.Red, s.Background.Green, s.Background.Blue), std::tie(c.br, c.bg, c.bb)) << c.back;
    EXPECT_EQ(s.Text.FontSize, 0);
    // These boxes were left as ClearFields set them, so this is what a cleared editor saves:
    // repeat 0, state 0, the font "none" and the unit "pt".
    EXPECT_EQ(s.Background.Repeat, 0);
    EXPECT_EQ(s.Anchor.State, 0);
    EXPECT_EQ(s.Text.FontFamily, QStringLiteral("none"));
    EXPECT_EQ(s.Padding.LeftUnit, QStringLiteral("pt"));
  }
}

// AnchorEnabled takes the exact tag A: a lower-case a and a longer tag that begins with A are both
// turned down.
TEST(StyleEditorModelTest, EnablingRules) {
  EXPECT_TRUE(TStyleEditorModel::AnchorEnabled(QStringLiteral("A")));
  EXPECT_FALSE(TStyleEditorModel::AnchorEnabled(QStringLiteral("a")));
  EXPECT_FALSE(TStyleEditorModel::AnchorEnabled(QStringLiteral("ABBR")));
  TStyleFields fields;
  // Blink goes on first, bold does not disturb it, and underline then pushes it out. Unchecking
  // underline later does not bring blink back.
  TStyleEditorModel::CheckDecoration(fields, QStringLiteral("chkBlink"), true);
  TStyleEditorModel::CheckDecoration(fields, QStringLiteral("chkBold"), true);
  TStyleEditorModel::CheckDecoration(fields, QStringLiteral("chkUnderline"), true);
  EXPECT_EQ(fields.Checked, QSet<QString>({QStringLiteral("chkBold"), QStringLiteral("chkUnderline")}));
  TStyleEditorModel::CheckDecoration(fields, QStringLiteral("chkUnderline"), false);
  EXPECT_EQ(fields.Checked, QSet<QString>({QStringLiteral("chkBold")}));
}

// Gives the save tests a style home, a model and ready-made fields. GoogleTest builds a new
// fixture for each test, so home_ is set up again and the tests can count on an empty library.
class StyleEditorSaveTest : public FreshOptionsTest, protected StyleLibraryFiles {
 protected:
  TStyleFields Named(const char* name, const char* tag, const char* cls) {
    TStyleFields fields = model_.ClearFields();
    fields.Text[QStringLiteral("editStyleName")] = QLatin1String(name);
    fields.Text[QStringLiteral("cmbTags")] = QLatin1String(tag);
    fields.Text[QStringLiteral("editClass")] = QLatin1String(cls);
    return fields;
  }
  ScopedStyleHome home_;
  TStyleEditorModel model_ = Model();
};

// Takes SaveStyle through a refusal with a warning, a save without a question and a No to the
// replace question. The order matters, because the question needs the file Vis from the step
// before.
TEST_F(StyleEditorSaveTest, SaveChecksAndTheReplaceQuestion) {
  // Boxes that hold just spaces count as empty. The focus output names the box to return to; when
  // tag and class are both missing, that is the class.
  const struct {
    const char *name, *tag, *cls, *warning, *focus;
  } refused[] = {
      {"  ", "P", "", "To save this style, you need to enter a Style Name.", "editStyleName"},
      {"Body", " ", " ", "To save this style, you need to enter either a Class Name or a Tag.", "editClass"},
  };
  for (const auto& r : refused) {
    ScopedMessageAnswer ok;
    QString focus;
    EXPECT_FALSE(model_.SaveStyle(Named(r.name, r.tag, r.cls), &focus));
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked()[0].text, QLatin1String(r.warning));
    EXPECT_EQ(focus, QLatin1String(r.focus));
  }
  {
    // A class without a tag is enough to save, and with no Vis in the library yet there is nothing
    // to replace.
    ScopedMessageAnswer none;
    EXPECT_TRUE(model_.SaveStyle(Named(" Vis ", "", "visited")));
    EXPECT_TRUE(none.Asked().empty());
  }
  // The name is trimmed for the question, the file and the style itself.
  EXPECT_EQ(ListStyles(), QStringList({"Vis"}));
  TStyleSheet read;
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Vis"), read));
  EXPECT_EQ(read.Name, QStringLiteral("Vis"));
  EXPECT_EQ(read.ClassName, QStringLiteral("visited"));
  {
    // "Vis  " is trimmed to Vis before the lookup, so it meets the file saved above. The answer No
    // makes SaveStyle return false.
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(model_.SaveStyle(Named("Vis  ", "B", "")));
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_EQ(no.Asked()[0].text, QStringLiteral("Replace the existing style - Vis ?"));
  }
  // The refused save carried the tag B, so an empty tag proves that the file kept its old content.
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Vis"), read));
  EXPECT_EQ(read.Tag, QString());
  // A name held only by an older ".txs" file is saved without a question.
  WriteBytes(Lib(QStringLiteral("Old.txs")), "old");
  ScopedMessageAnswer none;
  EXPECT_TRUE(model_.SaveStyle(Named("Old", "P", "")));
  EXPECT_TRUE(none.Asked().empty());
}

// Uses a name that passes the model's own checks and is turned down by the file's. SaveStyle has
// to report that as an error, point to the name box and write nothing.
TEST_F(StyleEditorSaveTest, UnsafeNameIsRefusedAndShown) {
  ScopedMessageAnswer ok;
  QString focus;
  // A name with a dot is refused before (see the form's test); a folder
  // separator alone reaches the file's own check.
  QDir().mkpath(StyleLibraryDir() + QStringLiteral("sub"));
  // The folder sub exists by now, so a missing folder cannot be the reason the save fails.
  EXPECT_FALSE(model_.SaveStyle(Named("sub/escape", "P", ""), &focus));
  ASSERT_EQ(ok.Asked().size(), 1u);
  EXPECT_EQ(ok.Asked()[0].type, mtError);
  EXPECT_EQ(focus, QStringLiteral("editStyleName"));
  EXPECT_FALSE(QFile::exists(StyleLibraryDir() + QStringLiteral("sub/escape.tss")));
}

// ---- the form

class StyleEditorFormTest : public StyleEditorSaveTest {};

// Takes the round trip through the real widgets: style to fields, SetFields, Fields and back to a
// style. Then it works the controls to see the enabling and decoration rules act on the form.
TEST_F(StyleEditorFormTest, FormShowsAndReadsEveryControl) {
  TfrmStyles form;
  TStyleSheet style = EveryField();
  style.Text.FontFamily = QStringLiteral("Not A Font On This Machine");
  const TStyleFields fields = form.Model().PopulateFields(style);
  form.SetFields(fields);
  EXPECT_TRUE(form.Model().ReadAllFields(form.Fields()) == style);
  EXPECT_TRUE(form.Control(QStringLiteral("radVisited"))->isEnabled());
  EXPECT_TRUE(form.Control(QStringLiteral("seditXCoord"))->isEnabled());
  // Typing a lower-case "a" as the tag disables the anchor states.
  auto* tags = static_cast<QComboBox*>(form.Control(QStringLiteral("cmbTags")));
  // SetFields left A in the box. It is emptied first so that the typed a becomes the whole tag.
  tags->setEditText(QString());
  TypeKeys(tags, QStringLiteral("a"));
  EXPECT_FALSE(form.Control(QStringLiteral("radVisited"))->isEnabled());
  // Checking one decoration unchecks the one checked before.
  static_cast<QCheckBox*>(form.Control(QStringLiteral("chkStrikethrough")))->click();
  EXPECT_TRUE(form.Fields().checked(QStringLiteral("chkStrikethrough")));
  EXPECT_FALSE(form.Fields().checked(QStringLiteral("chkUnderline")));
  form.ClearFields();
  EXPECT_EQ(form.Fields(), form.Model().ClearFields());
  EXPECT_FALSE(form.Control(QStringLiteral("seditXCoord"))->isEnabled());
}

// Follows one style through New, Save, Edit, Cancel and Remove. The steps build on each other,
// because Edit and Remove act on the row that Save added.
TEST_F(StyleEditorFormTest, NewSaveEditAndRemove) {
  // A damaged tag file leaves the tag box empty; the editor works.
  QDir().mkpath(SyntaxFolder());
  WriteBytes(SyntaxFolder() + QStringLiteral("/HTMLSpec3_2.stx"), "TABRIX-SYNTAX\t1\nATTR\tX\tString\t\n");
  TfrmStyles form;
  form.FormActivate();
  EXPECT_FALSE(form.Editing());
  EXPECT_EQ(static_cast<QComboBox*>(form.Control(QStringLiteral("cmbTags")))->count(), 0);
  form.btnNewClick();
  ASSERT_TRUE(form.Editing());
  EXPECT_EQ(form.CurrentPanel(), QStringLiteral("Text"));
  static_cast<QLineEdit*>(form.Control(QStringLiteral("editStyleName")))->setText(QStringLiteral("Quote"));
  static_cast<QLineEdit*>(form.Control(QStringLiteral("editClass")))->setText(QStringLiteral("q"));
  static_cast<QLineEdit*>(form.Control(QStringLiteral("seditSize")))->setText(QStringLiteral("9"));
  form.btnSaveClick();
  EXPECT_FALSE(form.Editing());
  ASSERT_EQ(form.lstStyles->count(), 1);
  EXPECT_EQ(static_cast<QLineEdit*>(form.Control(QStringLiteral("editStyleName")))->text(), QString());

  form.lstStyles->setCurrentRow(0);
  form.btnEditClick();
  ASSERT_TRUE(form.Editing());
  EXPECT_EQ(static_cast<QLineEdit*>(form.Control(QStringLiteral("seditSize")))->text(), QStringLiteral("9"));
  // The font colour left empty stays empty.
  EXPECT_EQ(form.Fields().text(QStringLiteral("pnlFontColour")), QString());
  form.btnCancelClick();
  // Cancel keeps the row selected, so Remove acts on Quote without another setCurrentRow.
  form.btnRemoveClick();
  EXPECT_EQ(form.lstStyles->count(), 0);
  EXPECT_TRUE(ListStyles().isEmpty());
}

// The ban on these characters holds for new names only. The first half tries them on a new style;
// the second edits, saves and removes a file that already has a dotted name.
TEST_F(StyleEditorFormTest, NewDottedNamesAreRefusedWhileAnOlderDottedStyleIsEditedAndRemoved) {
  TfrmStyles form;
  form.FormActivate();
  // The boxes a script reaches by name.
  auto* name = form.findChild<QLineEdit*>(QStringLiteral("editStyleName"));
  auto* cls = form.findChild<QLineEdit*>(QStringLiteral("editClass"));
  ASSERT_TRUE(name && cls && form.findChild<QComboBox*>(QStringLiteral("cmbTags")));
  for (const char* refused : {"my.style", "say \"hi\"", "end*/"}) {
    SCOPED_TRACE(refused);
    ScopedMessageAnswer ok;
    // Each round needs its own New, since a refused save leaves the form editing until Cancel.
    form.btnNewClick();
    name->setText(QString::fromUtf8(refused));
    cls->setText(QStringLiteral("c"));
    form.btnSaveClick();
    ASSERT_EQ(ok.Asked().size(), 1u);
    EXPECT_EQ(ok.Asked()[0].text, QStringLiteral("A style name cannot hold \".\", a double quote or \"*/\"."));
    EXPECT_TRUE(form.Editing());
    EXPECT_TRUE(ListStyles().isEmpty());
    form.btnCancelClick();
  }
  // A file already in the library under a dotted name is listed by its whole
  // name, opens for editing, saves again under that name, and can be removed.
  TStyleSheet older;
  older.Name = QStringLiteral("old.style");
  older.Tag = QStringLiteral("P");
  // The file is written straight to the folder, because the editor would refuse to create this
  // name.
  WriteBytes(StyleLibraryDir() + QStringLiteral("old.style.tss"), TssFileBytes(older));
  form.FormActivate();
  ASSERT_EQ(form.lstStyles->count(), 1);
  EXPECT_EQ(form.lstStyles->item(0)->text(), QStringLiteral("old.style"));
  form.lstStyles->setCurrentRow(0);
  form.btnEditClick();
  ASSERT_TRUE(form.Editing());
  EXPECT_EQ(name->text(), QStringLiteral("old.style"));
  {
    // Saving under its own name still meets an existing file, so the replace question comes and
    // needs a Yes.
    ScopedMessageAnswer yes(mrYes);
    form.btnSaveClick();
    ASSERT_EQ(yes.Asked().size(), 1u);
    EXPECT_EQ(yes.Asked()[0].text, QStringLiteral("Replace the existing style - old.style ?"));
  }
  EXPECT_FALSE(form.Editing());
  EXPECT_EQ(ListStyles(), QStringList{"old.style"});
  form.lstStyles->setCurrentRow(0);
  ScopedMessageAnswer ok;
  form.btnRemoveClick();
  EXPECT_TRUE(ok.Asked().empty());
  EXPECT_EQ(form.lstStyles->count(), 0);
  EXPECT_FALSE(QFile::exists(StyleLibraryDir() + QStringLiteral("old.style.tss")));
}

}  // namespace
