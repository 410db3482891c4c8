/*
 * Drives two editor views that share one text document: one shows the chosen font and base
 * colours, the other a highlighted sample with colours and a style for each element class. The
 * sample view itself holds the element settings until WriteColours copies them into the options.
 * ShowAppearance and ShowSyntaxColours each replace the shared text, so the matching one has to
 * run when its page is shown. Items count from 0 and leave out class 0, the base text, hence the
 * item + 1 in the element methods.
 */
#include "styles/uPreferencesColours.h"

#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocDisplay.h"
#include "styles/uPreferencesLists.h"

namespace tabrix {

namespace {

struct TClassSettings {
  TOption back, text, style;
};

// Classes 1 to 13, in class order.
#define TABRIX_CLASS_SETTINGS(Elem) {TOption::Color##Elem##Back, TOption::Color##Elem##Text, TOption::Color##Elem##Style}
// The position is the class number less one: Tag, the fourth entry, is class 4. WriteColours
// counts along this table, so an entry moved or inserted would store colours under the wrong
// settings.
const TClassSettings kClasses[] = {
    TABRIX_CLASS_SETTINGS(Text),      TABRIX_CLASS_SETTINGS(Operator), TABRIX_CLASS_SETTINGS(Error),
    TABRIX_CLASS_SETTINGS(Tag),       TABRIX_CLASS_SETTINGS(Attribute), TABRIX_CLASS_SETTINGS(Comment),
    TABRIX_CLASS_SETTINGS(String),    TABRIX_CLASS_SETTINGS(Integer),  TABRIX_CLASS_SETTINGS(Enum),
    TABRIX_CLASS_SETTINGS(Color),     TABRIX_CLASS_SETTINGS(URL),      TABRIX_CLASS_SETTINGS(Invisible),
    TABRIX_CLASS_SETTINGS(Selection),
};
#undef TABRIX_CLASS_SETTINGS

// These two follow the 13 classes of the table and have only their font style stored.
constexpr int kLineNumberClass = 14;
constexpr int kCollapsedClass = 15;

// The two classes drawn outside the text have no colours to choose here.
bool WithoutColours(const QString& name) {
  // Matched by the name the view reports, so the texts here must agree with its class names.
  return name.compare(QLatin1String("Line number"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("Collapsed text block"), Qt::CaseInsensitive) == 0;
}

// Where the selection of the sample stands: "Selected Text".
constexpr int kSelectionStart = 57;
// The end is exclusive: 70 - 57 = 13, the length of "Selected Text". Both offsets depend on the
// exact sample text.
constexpr int kSelectionEnd = 70;

}  // namespace

QStringList PreferenceFontSizes() {
  QStringList sizes;
  // Gives 7 to 12 in steps of one and 14 to 48 in steps of two, 24 sizes in all.
  for (int size = 7; size <= 12; ++size) sizes << QString::number(size);
  for (int size = 14; size <= 48; size += 2) sizes << QString::number(size);
  return sizes;
}

TColourPages::TColourPages(THTMLEditView& appearance, THTMLEditView& sample, HTMLSyntaxManager* syntax)
    : appearance_(appearance), sample_(sample), document_(std::make_unique<HTMLTextDocument>()) {
  if (syntax) document_->SetSyntaxManager(syntax);
  sample_.SetDocument(document_.get());
  // The sample shows every class, whatever the documents use.
  sample_.SetHighlightStyle(hsSyntax);
  sample_.SetDisplayAll(!sample_.DisplayAll());
  sample_.SetIndentSize(sample_.BookmarkWidth() * 3 + sample_.GutterFontWidth() * 4);
  appearance_.SetDocument(document_.get());
  appearance_.SetDisplayAll(!appearance_.DisplayAll());
}

TColourPages::~TColourPages() {
  // The views are only referenced and can outlive this object, while document_ dies with it, so
  // both must let go of it first.
  sample_.SetDocument(nullptr);
  appearance_.SetDocument(nullptr);
}

QStringList TColourPages::ElementNames() const {
  QStringList names;
  for (int n = 1; n < sample_.FormatCount(); ++n) names << sample_.GetHighlightClassName(n);
  return names;
}

void TColourPages::ApplyStoredColours(const TTabrixOptions& options) { ApplySyntaxColors(sample_, options); }

void TColourPages::ReadAppearance(const TTabrixOptions& options, const QStringList& fontNames) {
  FontName = options.ViewFontName();
  const int size = options.ViewFontSize();
  // A size that is not offered becomes 0, "no choice": a stored 13 leaves the view's size alone,
  // and WriteFont then keeps the 13.
  FontSize = PreferenceFontSizes().contains(QString::number(size)) ? size : 0;
  QFont font = appearance_.EditFont();
  // A font that is not in the list is not applied, but FontName still holds it, so saving does not
  // lose the stored name.
  if (fontNames.contains(FontName)) font.setFamily(FontName);
  if (FontSize > 0) font.setPointSize(FontSize);
  appearance_.SetEditFont(font);
  TextColour = ColorFromHexText(options.ViewTextColour());
  BackColour = ColorFromHexText(options.ViewBackColour());
  appearance_.SetHighlightTextColor(0, TextColour);
  appearance_.SetHighlightBackColor(0, BackColour);
  // The view's background is separate from the back colour of class 0, so both have to be set.
  appearance_.SetBackColor(appearance_.GetHighlightBackColor(0));
}

void TColourPages::SetFontName(const QString& name) {
  FontName = name;
  QFont font = appearance_.EditFont();
  font.setFamily(name);
  appearance_.SetEditFont(font);
}

void TColourPages::SetFontSize(int size) {
  if (size <= 0) return;
  FontSize = size;
  QFont font = appearance_.EditFont();
  font.setPointSize(size);
  appearance_.SetEditFont(font);
}

void TColourPages::SetEditorTextColour(const QColor& colour) {
  TextColour = colour;
  appearance_.SetHighlightTextColor(0, colour);
}

void TColourPages::SetEditorBackColour(const QColor& colour) {
  // Kept to find the classes that shared the former background. When white becomes grey, a class
  // on white turns grey too, while one on yellow stays yellow.
  const QColor old = BackColour;
  BackColour = colour;
  appearance_.SetHighlightBackColor(0, colour);
  appearance_.SetBackColor(colour);
  for (int n = 1; n < sample_.FormatCount(); ++n)
    if (sample_.GetHighlightBackColor(n) == old) sample_.SetHighlightBackColor(n, colour);
}

void TColourPages::ShowAppearance() { document_->SetText(QStringLiteral("Aa Bb Cc Xx Yy Zz")); }

void TColourPages::ShowSyntaxColours() {
  // Only the family is taken over; the sample keeps its own size.
  QFont font = sample_.EditFont();
  font.setFamily(appearance_.EditFont().family());
  sample_.SetEditFont(font);
  // The base colour setters do not change class 0 of the sample, so it catches up here.
  sample_.SetHighlightBackColor(0, BackColour);
  sample_.SetHighlightTextColor(0, TextColour);
  document_->SetText(SyntaxSampleText());
  // Must follow SetText, as the range counts in the new text. It ends at 57, just where the
  // selection starts.
  sample_.CollapseRange(40, 57);
  sample_.ResetView();
  SelectSampleText();
}

// "Selected Text" selected, with the sample's left edge in view.
void TColourPages::SelectSampleText() {
  sample_.SetSelection(kSelectionStart, kSelectionEnd);
  // Selecting can scroll the view sideways to the caret; an offset of 0 brings the left edge back.
  sample_.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0UL, 0L);
}

TColourPages::TElementDisplay TColourPages::ElementDisplay(int item) const {
  TElementDisplay display;
  const int n = item + 1;
  // For the two classes without colours, text and back keep their defaults; the style is filled in
  // for every class.
  display.coloursEnabled = !WithoutColours(sample_.GetHighlightClassName(n));
  if (display.coloursEnabled) {
    display.text = sample_.GetHighlightTextColor(n);
    display.back = sample_.GetHighlightBackColor(n);
  }
  display.style = sample_.GetHighlightFontStyle(n);
  return display;
}

void TColourPages::SetElementTextColour(int item, const QColor& colour) { sample_.SetHighlightTextColor(item + 1, colour); }

void TColourPages::SetElementBackColour(int item, const QColor& colour) { sample_.SetHighlightBackColor(item + 1, colour); }

void TColourPages::SetStyleBit(int item, int bit, bool on) {
  const int n = item + 1;
  const int style = sample_.GetHighlightFontStyle(n);
  // Touches only the given bits: style 1 with bit 2 on gives 3, and taking bit 1 off again gives
  // 2.
  sample_.SetHighlightFontStyle(n, on ? style | bit : style & ~bit);
}

int TColourPages::ClickAt(int position) {
  const QString name = SampleElementAt(position);
  // Restores the selection that the sample is meant to show. The result is -1 both when no element
  // is found and when its name is not in the list.
  SelectSampleText();
  return name.isEmpty() ? -1 : int(ElementNames().indexOf(name));
}

void TColourPages::WriteFont(TTabrixOptions& options) const {
  // An empty name or a size of 0 means nothing was chosen, so the stored value stays.
  if (!FontName.isEmpty()) options.SetViewFontName(FontName);
  if (FontSize > 0) options.SetViewFontSize(FontSize);
}

void TColourPages::WriteColours(TTabrixOptions& options) const {
  options.SetViewTextColour(ColourToHexText(TextColour));
  options.SetViewBackColour(ColourToHexText(BackColour));
  // Runs in step with kClasses, starting at 1 because class 0 was stored above as the view
  // colours.
  int n = 1;
  for (const TClassSettings& settings : kClasses) {
    options.Set(settings.back, ColourToHexText(sample_.GetHighlightBackColor(n)));
    options.Set(settings.text, ColourToHexText(sample_.GetHighlightTextColor(n)));
    options.Set(settings.style, sample_.GetHighlightFontStyle(n));
    ++n;
  }
  options.SetColorLineNoStyle(sample_.GetHighlightFontStyle(kLineNumberClass));
  options.SetColorCollapsedStyle(sample_.GetHighlightFontStyle(kCollapsedClass));
}

}  // namespace tabrix
