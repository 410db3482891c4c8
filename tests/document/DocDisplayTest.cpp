/*
 * Checks how the stored editor settings reach an HTML view and how the button bar controls that
 * view. Free functions such as SetDisplay and LoadTagColors read the options and push them onto
 * the view, so tests set options first, call the function and then read the view back. Clicks go
 * through TDocViewButtonsLogic, which changes the view, while TDocViewButtons shows the logic's
 * state as widgets. The last tests put views in a real window, because focus and frozen painting
 * depend on the parent.
 */
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocDisplay.h"
#include "document/uDocViewButtons.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QTimer>
#include <QToolButton>

namespace tabrix {
namespace {

using test::FreshRegistryTest;

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255), kBlack(0, 0, 0);

class DocDisplayTest : public FreshRegistryTest {
 protected:
  void WriteTagColor(const QString& name, const QString& value) {
    TTabrixReg& reg = TabrixReg();
    // The section must be open for the write. A failed ASSERT returns only from this helper, so
    // the calling test would still go on.
    ASSERT_TRUE(reg.OpenSection(QString(rkHTMLTags) + "\\" + rkTagColor, true));
    reg.WriteString(name, value);
    reg.CloseSection();
  }
  // The expected indent is one font width per digit plus four bookmark widths; three digits give
  // three font widths and the same four bookmark widths.
  int Gutter(int digits) const { return view.GutterFontWidth() * digits + 4 * view.BookmarkWidth(); }

  // This is a reference to the program-wide options, so a setting made in a test is also seen by
  // code that calls TabrixOptions() itself.
  TTabrixOptions& options = TabrixOptions();
  THTMLEditView view;
};

TEST_F(DocDisplayTest, SetDisplayAppliesTheSettings) {
  options.SetLineGutterNumber(3);
  options.SetEditTabSize(7);
  // Colour strings are hexadecimal red, green and blue, so this one must arrive as QColor(0, 0,
  // 128).
  options.SetViewBackColour("000080");
  options.SetColorStringText("FF0000");
  // The time is in minutes and the timer counts milliseconds: 2 gives 120000.
  options.SetAutoSaveTime(2);
  QTimer autoSave;
  EXPECT_TRUE(SetDisplay(view, options, &autoSave));
  EXPECT_TRUE(view.isEnabled());
  EXPECT_EQ(view.IndentSize(), Gutter(3));
  EXPECT_TRUE(view.ShowLineNumber());
  EXPECT_TRUE(view.LeftMarginVisible());
  EXPECT_EQ(view.TabSize(), 7);
  EXPECT_EQ(view.GetHighlightBackColor(0), QColor(0, 0, 128));
  EXPECT_EQ(view.GetHighlightTextColor(7), kRed);
  EXPECT_TRUE(autoSave.isActive());
  EXPECT_EQ(autoSave.interval(), 120000);

  options.SetShowGutter(false);
  options.SetAutoSave(false);
  EXPECT_FALSE(SetDisplay(view, options, &autoSave));
  // A hidden gutter still leaves an indent of one font width, so the text does not touch the edge.
  EXPECT_EQ(view.IndentSize(), view.GutterFontWidth());
  EXPECT_FALSE(view.ShowLineNumber());
  EXPECT_FALSE(view.LeftMarginVisible());
  EXPECT_FALSE(autoSave.isActive());

  options.SetAutoSave(true);
  // Zero minutes must stop the timer although auto-save is on, because a QTimer with interval 0
  // fires on every pass of the event loop.
  options.SetAutoSaveTime(0);
  SetDisplay(view, options, &autoSave);
  EXPECT_FALSE(autoSave.isActive());
}

TEST_F(DocDisplayTest, EmptyColourSettingKeepsTheViewsColour) {
  view.SetHighlightBackColor(6, kGreen);
  // An empty colour means that the setting has no say, and each half of the pair is decided alone:
  // the green background stays while the text turns blue.
  options.SetColorCommentBack("");
  options.SetColorCommentText("0000FF");
  ApplySyntaxColors(view, options);
  EXPECT_EQ(view.GetHighlightBackColor(6), kGreen);
  EXPECT_EQ(view.GetHighlightTextColor(6), kBlue);
}

TEST_F(DocDisplayTest, GutterLineNumbersAreStoredAndShownAtOnce) {
  options.SetLineGutter(false);
  SetGutterLineNumbers(view, options, 2);
  EXPECT_TRUE(options.LineGutter());
  EXPECT_EQ(options.LineGutterNumber(), 2);
  EXPECT_EQ(view.IndentSize(), Gutter(2));
  EXPECT_TRUE(view.ShowLineNumber());
  // Zero switches the numbers off but keeps the margin one digit wide, unlike hiding the gutter,
  // which shrinks it further.
  SetGutterLineNumbers(view, options, 0);
  EXPECT_FALSE(options.LineGutter());
  EXPECT_EQ(view.IndentSize(), Gutter(1));
  EXPECT_FALSE(view.ShowLineNumber());
}

TEST_F(DocDisplayTest, TagClassColoursByHighlightingAndSettings) {
  // An entry lists the text colour first and the background second, so Default gives green text on
  // black. The B entry is there to show that one tag's colours do not become those of the whole
  // class.
  WriteTagColor("B", "FF0000,FFFFFF");
  WriteTagColor("Default", "00FF00,000000");
  const struct {
    bool tagHighlighting;
    const char* back;  // the tag colour settings
    const char* text;
    QColor expectedBack, expectedText;
  } rows[] = {
      {true, "", "", kBlack, kGreen},            // the Default entry
      {true, "FF0000", "FFFFFF", kRed, kWhite},  // the settings win
      {false, "", "", kWhite, kBlue},            // off: settings, else white and blue
      {false, "FF0000", "000000", kRed, kBlack},
  };
  for (const auto& row : rows) {
    // Both options are set in every round, since the shared object would otherwise carry the
    // colours of the row before.
    options.SetColorTagBack(row.back);
    options.SetColorTagText(row.text);
    LoadTagColors(view, options, row.tagHighlighting);
    EXPECT_EQ(view.GetHighlightBackColor(4), row.expectedBack) << row.tagHighlighting << row.back;
    EXPECT_EQ(view.GetHighlightTextColor(4), row.expectedText) << row.tagHighlighting << row.text;
  }
}

TEST_F(DocDisplayTest, HighlightButtonsFormOneGroupWithAllUpAllowed) {
  TDocViewButtonsLogic logic(view, options);
  logic.SetStates(true, false, true, false, false, false, true);
  const struct {
    bool syntax;  // which button is clicked
    bool down;
    int style;
  } clicks[] = {
      {false, true, hsTag},     // pressing tag releases syntax
      {true, true, hsSyntax},   // and back
      {true, false, hsNone},    // both up
      {false, true, hsTag},
  };
  // The clicks build on each other, so their order matters: each row starts from the state the
  // previous one left. Releasing the pressed button gives hsNone, since the group does not force a
  // choice.
  for (const auto& c : clicks) {
    c.syntax ? logic.SyntaxClick(c.down) : logic.TagClick(c.down);
    EXPECT_EQ(logic.HighlightStyle(), c.style);
    EXPECT_EQ(view.HighlightStyle(), c.style);
    EXPECT_FALSE(logic.Syntax() && logic.Tag());
  }
}

TEST_F(DocDisplayTest, ViewButtonsSetTheView) {
  TDocViewButtonsLogic logic(view, options);
  logic.WordWrapClick(true);
  logic.FieldsClick(true);
  // A pressed insert button means overwrite mode, the reverse of what the method's name suggests.
  logic.InsertClick(true);
  EXPECT_TRUE(view.WordWrap());
  EXPECT_TRUE(view.DisplayAll());
  EXPECT_TRUE(view.Overwrite());
  logic.GutterClick(false);
  EXPECT_EQ(view.IndentSize(), view.GutterFontWidth());
  EXPECT_FALSE(view.LeftMarginVisible());
  logic.GutterClick(true);
  EXPECT_TRUE(view.LeftMarginVisible());
  EXPECT_TRUE(view.isEnabled());

  options.SetEditorToolbarLarge(true);
  logic.SetStates(true, false, true, false, false, false, true);
  // The click flips the stored toolbar setting too, so the choice outlasts this logic object.
  logic.ShowButtonsClick();
  EXPECT_FALSE(logic.ButtonsShown());
  EXPECT_FALSE(options.EditorToolbarLarge());
}

TEST_F(DocDisplayTest, DocumentWeightText) {
  const struct {
    qint64 bytes;
    const char* text;
  } rows[] = {{0, "0 Bytes "}, {1023, "1023 Bytes "}, {1024, "1Kb "}, {2047, "1Kb "}, {2048, "2Kb "}};
  // Kilobytes are whole and rounded down, so 2047 is still "1Kb ". The blank at the end belongs to
  // the text.
  for (const auto& row : rows) EXPECT_EQ(TDocViewButtonsLogic::DocWeightText(row.bytes), row.text);
}

TEST_F(DocDisplayTest, ButtonBarStartsAsTheSettingsSay) {
  options.SetEditorToolbarLarge(false);
  options.SetShowGutter(false);
  TDocViewButtons bar(view, options);
  // isHidden() is used because the bar is never shown in this test; isVisible() would be false for
  // every child and prove nothing.
  EXPECT_TRUE(bar.spdSyntax->isHidden());
  bar.ApplyDisplay();
  EXPECT_FALSE(bar.spdGutter->isChecked());
  options.SetShowGutter(true);
  bar.ApplyDisplay();
  EXPECT_TRUE(bar.spdGutter->isChecked());
  EXPECT_TRUE(view.LeftMarginVisible());
}

TEST_F(DocDisplayTest, ButtonBarMirrorsTheLogic) {
  options.SetEditorToolbarLarge(true);
  TDocViewButtons bar(view, options);
  bar.Logic().SetStates(true, false, true, false, false, false, true);
  // SetStates changes only the logic, and Refresh copies it to the buttons, so the click below
  // starts from a known picture.
  bar.Refresh();
  bar.spdTag->click();
  EXPECT_TRUE(bar.spdTag->isChecked());
  EXPECT_FALSE(bar.spdSyntax->isChecked());
  EXPECT_EQ(view.HighlightStyle(), hsTag);

  // Here the change comes from the view, and the button has to follow without being clicked.
  emit view.EditModeToggled(true);
  EXPECT_TRUE(bar.spdInsert->isChecked());

  int formatClicks = 0;
  bar.OnFormatClick = [&formatClicks] { ++formatClicks; };
  bar.spdFormat->click();
  EXPECT_EQ(formatClicks, 1);

  bar.btnShowButtons->click();
  EXPECT_TRUE(bar.spdSyntax->isHidden());
  EXPECT_TRUE(bar.lblDocWeight->isHidden());
  // The label takes its new text even while hidden, so it is right when the bar is opened again.
  bar.SetDocumentWeight(2048);
  EXPECT_EQ(bar.lblDocWeight->text(), "2Kb ");
}

}  // namespace
TEST_F(DocDisplayTest, ButtonsCarryTheirHintsAndTheWeightItsCaption) {
  TDocViewButtons bar(view, options);
  const std::pair<QWidget*, const char*> hints[] = {
      {bar.spdSyntax, "Syntax Highlighting"},  {bar.spdTag, "Tag Highlighting"},
      {bar.spdGutter, "Gutter"},               {bar.spdWordWrap, "Word Wrap"},
      {bar.spdFields, "Show Hidden Fields"},   {bar.spdInsert, "Overwrite Text"},
      {bar.spdFormat, "File end of line type"}, {bar.btnShowButtons, "Toggle Document options"},
      {bar.lblDocWeight, "Click to Refresh/Display the current documents weight"},
  };
  for (const auto& [widget, hint] : hints) EXPECT_EQ(widget->toolTip(), hint) << widget->objectName().toStdString();
  EXPECT_EQ(bar.lblDocWeight->text(), "Weight");
}

TEST_F(DocDisplayTest, GutterAndDisplayChangesLeaveTheFocusInTheView) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  THTMLEditView* shown = new THTMLEditView(&window);
  auto* bar = new TDocViewButtons(*shown, options, &window);
  layout->addWidget(shown);
  layout->addWidget(bar);
  window.show();
  window.activateWindow();
  shown->setFocus();
  // Focus arrives through events, so the loop runs them until the view has it, giving up after 100
  // passes of at most 20 ms each.
  for (int i = 0; i < 100 && QApplication::focusWidget() != shown; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(QApplication::focusWidget(), shown);
  bar->spdGutter->click();
  // Qt moves the focus away from a widget that gets disabled, so any step that disables the view
  // for a moment must hand the focus back.
  EXPECT_EQ(QApplication::focusWidget(), shown);
  bar->ApplyDisplay();
  EXPECT_EQ(QApplication::focusWidget(), shown);
  EXPECT_TRUE(shown->isEnabled());
}

// Applying the settings while the whole window is frozen (as Preferences does
// for every open document) must leave the view painting once the window
// thaws; a view its owner froze stays frozen.
TEST_F(DocDisplayTest, SetDisplayUnderAFrozenWindowPaintsAgainWhenItThaws) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  THTMLEditView* shown = new THTMLEditView(&window);
  THTMLEditView* held = new THTMLEditView(&window);
  layout->addWidget(shown);
  layout->addWidget(held);
  // This freeze is set on the view itself, while the other view only inherits one from the window.
  // Both report updatesEnabled() as false during SetDisplay, so restoring that value blindly would
  // turn the inherited freeze into a lasting one.
  held->setUpdatesEnabled(false);
  window.setUpdatesEnabled(false);
  SetDisplay(*shown, options);
  SetDisplay(*held, options);
  window.setUpdatesEnabled(true);
  EXPECT_TRUE(shown->updatesEnabled());
  EXPECT_TRUE(shown->viewport()->updatesEnabled());
  EXPECT_FALSE(held->updatesEnabled());
  EXPECT_FALSE(held->viewport()->updatesEnabled());

  // Unfrozen, the view is painted again after the settings are applied.
  SetDisplay(*shown, options);
  EXPECT_TRUE(shown->viewport()->updatesEnabled());
}

}  // namespace tabrix
