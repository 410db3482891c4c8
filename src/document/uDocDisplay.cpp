/*
 * Carries the settings over to an editing view: font, colours, margins, gutter and the auto-save
 * timer. SetDisplay is the full pass; it freezes painting, then calls ShowGutter and
 * ApplySyntaxColors within that freeze. LoadTagColors is a separate step that SetDisplay does not
 * take, and it reads the colours of single tags from the registry section instead of the settings
 * object. The highlight classes are addressed by number, and a table ties classes 1 to 13 to their
 * three settings.
 */
#include "document/uDocDisplay.h"

#include <QFont>
#include <QStringList>
#include <QTimer>

#include "common/uColorText.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"

namespace tabrix {

namespace {

// The same number as the Tag row of kClassColours, so LoadTagColors and ApplySyntaxColors write to
// one class and the later call wins.
constexpr int kTagClass = 4;

struct TClassColours {
  int n;
  TOption back, text, style;
};

// Pastes the element's name into three option names: the row (4, Tag) reads ColorTagBack,
// ColorTagText and ColorTagStyle.
#define TABRIX_CLASS_ROW(n, Elem) \
  { n, TOption::Color##Elem##Back, TOption::Color##Elem##Text, TOption::Color##Elem##Style }
constexpr TClassColours kClassColours[] = {
    TABRIX_CLASS_ROW(1, Text),       TABRIX_CLASS_ROW(2, Operator),  TABRIX_CLASS_ROW(3, Error),
    TABRIX_CLASS_ROW(4, Tag),        TABRIX_CLASS_ROW(5, Attribute), TABRIX_CLASS_ROW(6, Comment),
    TABRIX_CLASS_ROW(7, String),     TABRIX_CLASS_ROW(8, Integer),   TABRIX_CLASS_ROW(9, Enum),
    TABRIX_CLASS_ROW(10, Color),     TABRIX_CLASS_ROW(11, URL),      TABRIX_CLASS_ROW(12, Invisible),
    TABRIX_CLASS_ROW(13, Selection),
};
#undef TABRIX_CLASS_ROW

void SetTagClassColours(THTMLEditView& view, const QString& back, const QString& text) {
  view.SetHighlightBackColor(kTagClass, ColorFromHexText(back));
  view.SetHighlightTextColor(kTagClass, ColorFromHexText(text));
}

QString OrElse(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

}  // namespace

// What is restored is the view's own switch, not what it inherits: with a
// frozen parent the view reads as frozen too, and switching it off by hand
// again would keep it from painting once the parent thaws.
TFrozenView::TFrozenView(THTMLEditView& view) : view_(view), updates_(!view.testAttribute(Qt::WA_ForceUpdatesDisabled)) {
  view_.setUpdatesEnabled(false);
}

// Freezes may nest: an inner one finds the view already switched off, records that and leaves it
// off, so painting resumes only when the outermost one ends.
TFrozenView::~TFrozenView() { view_.setUpdatesEnabled(updates_); }

// Going through the separate channels keeps the byte order inside TColor out of the QColor.
QColor ColorFromHexText(const QString& text) {
  const TColor c = HexToColor(text);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Four bookmark widths plus one character width for each digit; without numbers, one character
// width remains. With a bookmark width of 5 and a character width of 8, four digits give 8 * 4 +
// 20 = 52, and no numbers give 28.
int GutterWidth(const THTMLEditView& view, bool lineNumbers, int digits) {
  const int base = 4 * view.BookmarkWidth();
  return view.GutterFontWidth() * (lineNumbers ? digits : 1) + base;
}

// Hiding changes the view alone. The settings keep the line-number choice, so showing the gutter
// again brings back the same digits.
void ShowGutter(THTMLEditView& view, const TTabrixOptions& options, bool shown) {
  if (!shown) {
    view.SetIndentSize(view.GutterFontWidth());
    view.SetShowLineNumber(false);
    view.SetLeftMarginVisible(false);
    return;
  }
  const bool numbers = options.LineGutter();
  view.SetIndentSize(GutterWidth(view, numbers, options.LineGutterNumber()));
  view.SetShowLineNumber(numbers);
  view.SetLeftMarginVisible(true);
}

// With 0 the stored digit count is left as it was and just the on/off setting changes, so the last
// width is still known when numbers are turned on again.
void SetGutterLineNumbers(THTMLEditView& view, TTabrixOptions& options, int digits) {
  const bool numbers = digits > 0;
  if (numbers) options.SetLineGutterNumber(digits);
  options.SetLineGutter(numbers);
  view.SetIndentSize(GutterWidth(view, numbers, digits));
  view.SetShowLineNumber(numbers);
}

bool SetDisplay(THTMLEditView& view, const TTabrixOptions& options, QTimer* autoSaveTimer) {
  const TFrozenView frozen(view);
  QFont font = view.EditFont();
  font.setFamily(options.ViewFontName());
  // A size of zero or less leaves the view's present size, as QFont takes positive point sizes
  // only.
  if (options.ViewFontSize() > 0) font.setPointSize(options.ViewFontSize());
  view.SetEditFont(font);

  view.SetHighlightBackColor(0, ColorFromHexText(options.ViewBackColour()));
  // Read back from class 0, so that class has to be coloured first; the view's ground and its
  // plain text then share one background.
  view.SetBackColor(view.GetHighlightBackColor(0));
  view.SetHighlightTextColor(0, ColorFromHexText(options.ViewTextColour()));
  view.SetAutoIndentEnabled(options.EditAutoIndent());
  view.SetDragDropEdit(options.EditDrag());
  view.SetSmoothRefresh(options.EditSmooth());
  view.SetCodeCompletion(options.CodeCompletionOn());
  view.SetCodeCompletionMode(options.CodeCompletionMode());
  view.SetCodeCompletionTimeDelay(options.CodeCompletionDelay());

  const bool gutter = options.ShowGutter();
  ShowGutter(view, options, gutter);

  view.SetRightMarginVisible(options.EditRightM());
  view.SetRightMargin(options.EditRightMSize());
  if (view.ColumnMax() != options.EditColMax()) view.SetColumnMax(options.EditColMax());
  if (view.TabSize() != options.EditTabSize()) view.SetTabSize(options.EditTabSize());
  view.SetAutoHint(options.HTMLToolTips());
  view.SetAutoDoc(options.HTMLCoolTips());
  view.SetAutoCloseBracket(options.HTMLCloseTag());
  view.SetGutterBitmapVisible(options.ImageGutter());

  if (autoSaveTimer) {
    // The setting counts minutes and QTimer milliseconds: 5 becomes 300000. Starting a running
    // timer begins its wait anew, so applying the display also postpones the next auto-save.
    autoSaveTimer->setInterval(options.AutoSaveTime() * 60000);
    // A rate of zero or less would fire the timer without a pause.
    if (options.AutoSave() && options.AutoSaveTime() > 0)
      autoSaveTimer->start();
    else
      autoSaveTimer->stop();
  }
  ApplySyntaxColors(view, options);
  return gutter;
}

void ApplySyntaxColors(THTMLEditView& view, const TTabrixOptions& options) {
  for (const TClassColours& row : kClassColours) {
    const QString back = options.Get(row.back).toString();
    const QString text = options.Get(row.text).toString();
    const int style = options.Get(row.style).toInt();
    if (!back.isEmpty()) view.SetHighlightBackColor(row.n, ColorFromHexText(back));
    if (!text.isEmpty()) view.SetHighlightTextColor(row.n, ColorFromHexText(text));
    if (style >= 0) view.SetHighlightFontStyle(row.n, style);
  }
  // Classes 14 and 15 take a font style but no colours from the settings, which is why they stand
  // outside the table.
  if (options.ColorLineNoStyle() >= 0) view.SetHighlightFontStyle(14, options.ColorLineNoStyle());
  if (options.ColorCollapsedStyle() >= 0) view.SetHighlightFontStyle(15, options.ColorCollapsedStyle());
}

void LoadTagColors(THTMLEditView& view, const TTabrixOptions& options, bool tagHighlighting) {
  TTabrixReg& reg = TabrixReg();
  QStringList lines;
  // The lines are copied out first, so the section is closed again before any colour is applied,
  // whether or not it could be opened.
  if (reg.OpenSection(QString(rkHTMLTags) + QLatin1Char('\\') + rkTagColor, false)) reg.GetValueLines(lines);
  reg.CloseSection();
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString name = line.left(eq);
    const QString value = line.mid(eq + 1);
    // The text colour comes first: "FF0000,FFFF00" is red text on yellow. Without a comma the
    // whole value is the text colour and the background stays empty. SetTagClassColours takes the
    // two the other way round, background first.
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    const QString text = comma < 0 ? value : value.left(comma);
    const QString back = comma < 0 ? QString() : value.mid(comma + 1);
    // The Default entry is no tag name and never reaches SetTagColors. It fills in for each tag
    // class colour the settings leave empty, and is passed over when tag highlighting is off.
    if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
      view.SetTagColors(name, ColorFromHexText(text), ColorFromHexText(back));
    else if (tagHighlighting)
      SetTagClassColours(view, OrElse(options.ColorTagBack(), back), OrElse(options.ColorTagText(), text));
  }
  if (tagHighlighting)
    view.viewport()->update();
  else
    SetTagClassColours(view, OrElse(options.ColorTagBack(), QStringLiteral("FFFFFF")),
                       OrElse(options.ColorTagText(), QStringLiteral("0000FF")));
}

}  // namespace tabrix
