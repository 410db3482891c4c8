#pragma once
// How a document's editing view shows its text: the editor settings, the
// colours of the highlight classes and of single tags in tag highlighting,
// and the gutter. Each routine works on any view and the settings object, so
// the Preferences sample view uses them as well as the document windows.

#include <QColor>
#include <QString>

class QTimer;

namespace tabrix {

class THTMLEditView;
class TTabrixOptions;

/// Highlighting modes of the view.
inline constexpr int hsNone = 0;
inline constexpr int hsSyntax = 1;
inline constexpr int hsTag = 2;

/// The view left unpainted for as long as this lives and painted once at the
/// end. Unlike disabling it, this leaves the keyboard focus where it was.
class TFrozenView {
 public:
  explicit TFrozenView(THTMLEditView& view);
  ~TFrozenView();
  TFrozenView(const TFrozenView&) = delete;
  TFrozenView& operator=(const TFrozenView&) = delete;

 private:
  THTMLEditView& view_;
  bool updates_;
};

/// The colour of a six-digit RRGGBB text.
QColor ColorFromHexText(const QString& text);

/// The gutter's width with the bookmark column and, when lineNumbers is on,
/// room for digits numbers.
int GutterWidth(const THTMLEditView& view, bool lineNumbers, int digits);
/// Shows the gutter as the settings say (line numbers after LineGutter and
/// LineGutterNumber) or hides it down to the smallest width.
void ShowGutter(THTMLEditView& view, const TTabrixOptions& options, bool shown);
/// The line-number choice of the gutter menu: 0 hides the numbers, 1 to 4
/// shows that many digits. Stored at once, so later windows use it too.
void SetGutterLineNumbers(THTMLEditView& view, TTabrixOptions& options, int digits);

/// Applies every view setting to the view and the colours of its classes.
/// The view is not painted meanwhile and painted once at the end. When
/// autoSaveTimer is given it is enabled and timed as the auto-save settings
/// say. Returns whether the gutter is shown (the gutter button's state).
bool SetDisplay(THTMLEditView& view, const TTabrixOptions& options, QTimer* autoSaveTimer = nullptr);
/// Colours classes 1 to 15 from the settings; an empty colour setting keeps
/// the view's colour, a style below 0 keeps its style. Touches nothing else.
void ApplySyntaxColors(THTMLEditView& view, const TTabrixOptions& options);
/// Sets the colours of single tags from "HTMLTags\TagColor" (value per tag
/// name: "text,back"). With tag highlighting on, the "Default" entry colours
/// the tag class unless the settings give its colours; with it off the tag
/// class gets its colours from the settings (white on blue text by default).
void LoadTagColors(THTMLEditView& view, const TTabrixOptions& options, bool tagHighlighting);

}  // namespace tabrix
