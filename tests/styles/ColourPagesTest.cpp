// The Appearance and Syntax Colors pages: where a click in the sample lands,
// the editor background carried to the classes that shared it, the classes
// drawn outside the text, the style buttons, and the stored layout of the
// editor font with its two crossed value names.

#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "shell/uShellServices.h"
#include "styles/fNewOptions.h"
#include "styles/uPreferencesColours.h"
#include "styles/uPreferencesLists.h"
#include "StyleTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QLabel>
#include <QToolButton>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class ColourPagesTest : public FreshOptionsTest {
 protected:
  // Turns an element name into its index in the pages' list, the number that ClickAt returns and
  // ElementDisplay takes. A name that is not listed gives -1.
  static int Item(const TColourPages& pages, const char* name) {
    return int(pages.ElementNames().indexOf(QLatin1String(name)));
  }
};

TEST_F(ColourPagesTest, ClickPositionsChooseTheirElement) {
  const QString text = SyntaxSampleText();
  // The sample's landmarks where the table puts them.
  EXPECT_EQ(text.indexOf(QStringLiteral("TOP")), 115);
  // If the sample text is edited, these checks fail along with the table below and show that its
  // positions have moved.
  EXPECT_EQ(text.indexOf(QStringLiteral("#00FF00")), 91);
  EXPECT_EQ(text.indexOf(QStringLiteral("Selected Text")), 57);
  EXPECT_EQ(text.size(), 178);
  // The pairs probe the edges of the ranges, and an empty name means that no element is there.
  // Comment still holds at 16, 17 belongs to nothing and Tag begins by 18. The text is 178 long,
  // yet 178 still counts as Error, being the place just after the last character; 179 is past it.
  const std::pair<int, const char*> cases[] = {
      {0, "Comment"},      {16, "Comment"},       {17, ""},           {18, "Tag"},       {24, ""},
      {25, "Text"},        {39, "Collapsed Text Block"}, {56, "Selection"}, {69, "Selection"}, {70, ""},
      {72, "Invisible character"}, {73, ""},     {80, "Attribute"},  {91, "Color Value"}, {99, ""},
      {102, "Invisible character"}, {104, "Tag"}, {115, "Enum Value"}, {125, "String Value"}, {141, "Integer Value"},
      {155, "URL Value"},  {162, "Tag"},          {170, "Error"},     {178, "Error"},     {179, ""},
  };
  for (const auto& [position, name] : cases) EXPECT_EQ(SampleElementAt(position), QLatin1String(name)) << position;
}

TEST_F(ColourPagesTest, EveryElementNameIsAClassOfTheView) {
  THTMLEditView appearance, sample;
  TColourPages pages(appearance, sample, nullptr);
  // The view has one format more than there are names to choose from, so the two counts are not
  // meant to be equal.
  EXPECT_EQ(sample.FormatCount(), 16);
  EXPECT_EQ(pages.ElementNames().size(), 15);
  // Runs through the whole sample and one step beyond its end, so a name misspelt in the position
  // table is found wherever it is used.
  for (int position = 0; position < 180; ++position) {
    const QString name = SampleElementAt(position);
    if (!name.isEmpty()) {
      EXPECT_GE(Item(pages, name.toLatin1().constData()), 0) << name.toStdString();
    }
  }
}

TEST_F(ColourPagesTest, AClickInTheSampleChoosesTheElementAndKeepsTheSelection) {
  THTMLEditView appearance, sample;
  TColourPages pages(appearance, sample, nullptr);
  pages.ShowSyntaxColours();
  EXPECT_EQ(sample.text(), SyntaxSampleText());
  EXPECT_EQ(pages.ClickAt(116), Item(pages, "Enum Value"));
  // The selection is part of the sample: it shows the Selection colours, so a click must not move
  // it. It starts at 57 and covers the 13 characters of "Selected Text", hence 70.
  EXPECT_EQ(sample.SelectionStart(), 57);
  EXPECT_EQ(sample.SelectionEnd(), 70);
  EXPECT_EQ(pages.ClickAt(93), Item(pages, "Color Value"));
  // Position 100 lies between two elements, and -1 tells the caller to leave the choice as it is.
  EXPECT_EQ(pages.ClickAt(100), -1);
  // The collapsed block's line is hidden; the selection's is not.
  EXPECT_FALSE(sample.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 3));
  EXPECT_TRUE(sample.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 4));
}

TEST_F(ColourPagesTest, MouseOnTopInTheDialogsSampleChoosesEnumValue) {
  TfrmNewOptions dialog;
  dialog.show();
  dialog.SelectPage(QStringLiteral("Syntax Colors"));
  // Lets the pending layout happen first, because the point of a character is only meaningful once
  // the view has its size.
  QCoreApplication::processEvents();
  QWidget* viewport = dialog.htmlSample->viewport();
  // One pixel right and down puts the click inside the character instead of on its corner.
  const QPoint at = dialog.htmlSample->PointFromPosition(116) + QPoint(1, 1);
  // A click needs both events. On release the left button is still the cause, but no button is
  // held any more.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &click);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.cmbSyntaxElement->currentText(), QStringLiteral("Enum Value"));
  EXPECT_EQ(dialog.htmlSample->SelectionStart(), 57);
}

TEST_F(ColourPagesTest, EditorBackgroundCarriesOverToClassesThatSharedIt) {
  THTMLEditView appearance, sample;
  TColourPages pages(appearance, sample, nullptr);
  pages.ApplyStoredColours(TabrixOptions());
  pages.ReadAppearance(TabrixOptions(), {});
  // White is the shared value the case rests on: classes whose background equals the editor's
  // follow it, and those with their own keep it.
  ASSERT_EQ(pages.BackColour, QColor(Qt::white));
  const int tag = Item(pages, "Tag"), error = Item(pages, "Error"), selection = Item(pages, "Selection");
  pages.SetEditorBackColour(Qt::black);
  EXPECT_EQ(pages.ElementDisplay(tag).back, QColor(Qt::black));
  // Error was red, not white, so the new editor background passes it by, while Tag and Selection
  // turn black.
  EXPECT_EQ(pages.ElementDisplay(error).back, QColor(Qt::red));
  EXPECT_EQ(appearance.GetHighlightBackColor(0), QColor(Qt::black));
  pages.WriteColours(TabrixOptions());
  // Colours are stored as six hexadecimal digits without a leading #.
  EXPECT_EQ(TabrixOptions().ViewBackColour(), QStringLiteral("000000"));
  EXPECT_EQ(TabrixOptions().ColorTagBack(), QStringLiteral("000000"));
  EXPECT_EQ(TabrixOptions().ColorErrorBack(), QStringLiteral("FF0000"));
  EXPECT_EQ(TabrixOptions().ColorSelectionBack(), QStringLiteral("000000"));
  (void)selection;
}

TEST_F(ColourPagesTest, LineNumbersHaveNoColoursButKeepTheirStyle) {
  TfrmNewOptions dialog;
  dialog.SelectPage(QStringLiteral("Syntax Colors"));
  dialog.cmbSyntaxElement->setCurrentText(QStringLiteral("Line number"));
  EXPECT_FALSE(dialog.lblTextColour->isEnabled());
  EXPECT_FALSE(dialog.lblBackColour->isEnabled());
  EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblSyntaxTextColour"))->isEnabled());
  // Only the colours are out of reach for line numbers. The italic set here must survive the
  // change to Tag and be stored as 2.
  dialog.btnItalic->click();
  dialog.cmbSyntaxElement->setCurrentText(QStringLiteral("Tag"));
  EXPECT_TRUE(dialog.lblTextColour->isEnabled());
  dialog.accept();
  EXPECT_EQ(TabrixOptions().ColorLineNoStyle(), 2);

  THTMLEditView appearance, sample;
  TColourPages pages(appearance, sample, nullptr);
  for (const char* name : {"Line number", "Collapsed Text Block"})
    EXPECT_FALSE(pages.ElementDisplay(Item(pages, name)).coloursEnabled) << name;
}

TEST_F(ColourPagesTest, BoldOnItalicStoresThreeAndRaisedAgainTwo) {
  // Has to be set before the dialog is built, since the button states checked next come from the
  // stored options.
  TabrixOptions().SetColorAttributeStyle(2);
  TfrmNewOptions dialog;
  dialog.cmbSyntaxElement->setCurrentText(QStringLiteral("Attribute"));
  EXPECT_TRUE(dialog.btnItalic->isChecked());
  EXPECT_FALSE(dialog.btnBold->isChecked());
  dialog.btnBold->click();
  // The style is a sum of bold 1 and italic 2, so bold on top of italic gives 3, and raising bold
  // again gives 2. The combo box index serves directly as the element index.
  EXPECT_EQ(dialog.Colours()->ElementDisplay(dialog.cmbSyntaxElement->currentIndex()).style, 3);
  dialog.btnBold->click();
  dialog.accept();
  EXPECT_EQ(TabrixOptions().ColorAttributeStyle(), 2);
}

TEST_F(ColourPagesTest, FontIsStoredUnderTheCrossedNamesAndAnUnlistedNameIsKept) {
  // Reads the raw value past TabrixOptions, whose accessors hide the crossing: the face is stored
  // under "Font Size" and the size under "Font Name".
  const auto stored = [](const char* name) {
    TRegistry reg;
    reg.OpenKeyReadOnly(QStringLiteral("\\") + rkProduct + QStringLiteral("\\Options\\Appearance"));
    return reg.ReadValueAsText(QLatin1String(name));
  };
  TabrixOptions().SetViewFontName(QStringLiteral("No Such Face 123"));
  TabrixOptions().SetViewFontSize(13);  // none of the sizes offered
  {
    TfrmNewOptions dialog;
    // Neither stored value is on offer, so both boxes show no choice. Accepting must then keep
    // what was stored instead of writing an empty name or size.
    EXPECT_EQ(dialog.cmbFontName->currentIndex(), -1);
    EXPECT_EQ(dialog.cmbFontSize->currentIndex(), -1);
    dialog.accept();
  }
  EXPECT_EQ(stored("Font Size"), QStringLiteral("No Such Face 123"));
  EXPECT_EQ(stored("Font Name"), QStringLiteral("13"));
  {
    TfrmNewOptions dialog;
    dialog.cmbFontSize->setCurrentText(QStringLiteral("16"));
    // Qt sends activated only for a choice made by the user, not for setCurrentText, so the signal
    // is sent by hand.
    emit dialog.cmbFontSize->activated(dialog.cmbFontSize->currentIndex());
    dialog.accept();
  }
  EXPECT_EQ(stored("Font Name"), QStringLiteral("16"));
  EXPECT_EQ(TabrixOptions().ViewFontSize(), 16);
}

}  // namespace
