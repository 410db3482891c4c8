#pragma once
// Colouring of the edit view: THTMLEditLexer turns the document's highlight
// runs into QScintilla styles, gives tags their own colours in tag
// highlighting, and sets the fold levels of blocks.
//
// Styles: highlight class n (0 ... 13) is style n. Line numbers (class 14)
// and collapsed blocks (class 15) are Scintilla's own line-number and
// fold-text styles. Tag highlighting gives each distinct colour pair of
// SetTagColors a style of its own from FirstTagStyle upwards, so tags that
// share colours share a style.

#include "components/uHTMLHighlighter.h"

#include <QColor>
#include <QHash>
#include <QStringView>
#include <Qsci/qscilexercustom.h>
#include <vector>

namespace tabrix {

class HTMLSyntaxManager;
class HTMLTextDocument;
class THTMLEditView;

// The classes the document's runs do not use: plain text (all text when
// highlighting is off), and those coloured through QScintilla's own parts.
constexpr int hcPlain = 0;
constexpr int hcInvisible = 12;
constexpr int hcSelection = 13;
constexpr int hcLineNumber = 14;
constexpr int hcCollapsed = 15;
constexpr int HighlightClassCount = 16;

/// HighlightStyle values.
enum THighlightStyle : int { hsNone = 0, hsSyntax = 1, hsTag = 2 };

/// One coloured run: length characters of one class (or tag style).
struct TStyleRun {
  int Length;
  int Style;
};

/// A block opening (+1) or closing (-1) at a character.
struct TFoldMark {
  int Position;
  int Delta;
};

/// The tag name of a tag's text ("<B ...>" and "</B>" both give "B").
QStringView TagNameOf(QStringView tag);

/// Number of UTF-8 bytes of text (what a run takes in QScintilla).
int Utf8Length(QStringView text);

class THTMLEditLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  static constexpr int FirstTagStyle = 40;
  /// The style of text not coloured yet because it was not shown.
  static constexpr int PlaceholderStyle = 31;
  /// Bytes coloured for real before the place QScintilla shows.
  static constexpr int LazyTail = 65536;

  explicit THTMLEditLexer(QObject* parent = nullptr);

  /// The view whose positions styleText converts, and its document.
  void SetView(THTMLEditView* view) { view_ = view; }
  void SetDocument(const HTMLTextDocument* document) { document_ = document; }
  void SetSyntaxManager(const HTMLSyntaxManager* syntax) { syntax_ = syntax; }
  void SetHighlightStyle(int style) { highlightStyle_ = style; }
  /// Whether lines get fold levels: a tag whose closing is required opens a
  /// block that its closing tag ends.
  void SetFolding(bool on) { folding_ = on; }
  /// Whether a long stretch QScintilla has not shown may stay uncoloured
  /// (off while printing, which shows everything).
  void SetLazy(bool on) { lazy_ = on; }
  int HighlightStyle() const { return highlightStyle_; }

  /// The colours of one tag name in tag highlighting.
  void SetTagColors(const QString& tagName, const QColor& text, const QColor& back);
  /// The style tags with this name get in tag highlighting.
  int TagStyle(QStringView tagName) const;

  /// The runs from the start of the element holding from (or from itself
  /// inside a text, comment or error element) up to at least to; first is
  /// the character the runs begin at. The runs' total length is returned.
  int Classify(int from, int to, int& first, std::vector<TStyleRun>& out,
               std::vector<TFoldMark>* folds = nullptr) const;

  const char* language() const override { return "HTML"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  /// Colours for real the lines of [start, end) (bytes) still in the
  /// placeholder style; called before they are painted.
  void StyleShown(int start, int end);

 private:
  void StyleBytes(int start, int end);
  // Sets the fold levels of the lines of [start, end) (bytes) without
  // colouring them.
  void FoldBytes(int start, int end);
  void SetFoldLevels(int first, int count, const std::vector<TFoldMark>& folds);
  void SetFoldLevel(long line, int level);

  THTMLEditView* view_ = nullptr;
  const HTMLTextDocument* document_ = nullptr;
  const HTMLSyntaxManager* syntax_ = nullptr;
  int highlightStyle_ = hsSyntax;
  bool folding_ = false;
  bool lazy_ = true;
  QHash<QString, int> tagStyles_;       // upper-case tag name -> style
  QHash<quint64, int> colorPairStyles_;  // text and back colour -> style
  int nextTagStyle_ = FirstTagStyle;
};

}  // namespace tabrix
