/*
 * Turns document elements into coloured runs. HighlightRange walks the elements under a range,
 * sends each tag whole through a lexer and gives any other element a single run, then shifts the
 * results to document positions and clips them to the range. The lexer classes an attribute's
 * value by the kind its syntax definition gives, or by its look when the attribute is unknown.
 */
#include "components/uHTMLHighlighter.h"

#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"

#include <QRegularExpression>

namespace tabrix {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Each character refused here has its own branch in TTagLexer::Run, so a name stops where another
// branch can go on.
bool IsNameChar(QChar c) { return !IsBlank(c) && c != u'=' && c != u'>' && c != u'<' && c != u'/' && c != u'"' && c != u'\''; }

// Types other than svtInteger and svtProportional use the list pattern. "-5" passes only as
// svtInteger, "50%" as proportional or list, and "50%, *" only as list.
bool LooksLikeNumber(QStringView value, int type) {
  static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
  static const QRegularExpression proportional(QStringLiteral("^\\d+(\\.\\d+)?[%*]?$|^\\*$"));
  static const QRegularExpression list(QStringLiteral("^\\s*(\\d+(\\.\\d+)?[%*]?|\\*)(\\s*,\\s*(\\d+(\\.\\d+)?[%*]?|\\*))*\\s*$"));
  const QRegularExpression& pattern = type == svtInteger ? integer : type == svtProportional ? proportional : list;
  return pattern.match(value.toString()).hasMatch();
}

bool LooksLikeColor(QStringView value, const HTMLSyntaxManager* syntax) {
  const QString text = value.toString();
  return IsHexColorText(text) || (syntax != nullptr && syntax->ColorValueLookup()->Lookup(text) != nullptr);
}

// The class of an attribute's value, by the kind its attribute takes.
int ValueClass(QStringView value, int type, const HTMLSyntaxManager* syntax, const THTMLSyntaxLookup* attribute) {
  switch (type) {
    case svtEnumerated:
      // The allowed values are entries of the attribute's own lookup; a value not found there
      // shows as a string.
      return attribute != nullptr && attribute->Lookup(value.toString()) != nullptr ? hcEnumerated : hcString;
    case svtInteger:
    case svtProportional:
    case svtMultiInteger: return LooksLikeNumber(value, type) ? hcInteger : hcString;
    case svtColor: return LooksLikeColor(value, syntax) ? hcColor : hcString;
    case svtURL: return hcURL;
    default: break;
  }
  // Unknown attribute: judge by the look of the value.
  if (LooksLikeNumber(value, svtMultiInteger)) return hcInteger;
  // Without a syntax manager only the hex form counts, so a colour name under an unknown attribute
  // stays a string.
  if (LooksLikeColor(value, nullptr)) return hcColor;
  return hcString;
}

// Methods take an index into the tag and return the next one. Every character passes through Take
// once, which keeps the runs free of gaps. The tag is only a view, so its text must outlive the
// lexer.
class TTagLexer {
 public:
  TTagLexer(QStringView tag, const HTMLSyntaxManager* syntax) : tag_(tag), syntax_(syntax) {}

  std::vector<THighlightRun> Run() {
    int i = 0;
    const int n = static_cast<int>(tag_.size());
    // Taken without a look at the text, so the tag must not be empty.
    i = Take(i, 1, hcOperator);  // "<"
    if (i < n && (tag_[i] == u'/' || tag_[i] == u'!' || tag_[i] == u'?')) i = Take(i, 1, hcOperator);
    const int nameEnd = Skip(i, IsNameChar);
    const QString name = tag_.mid(i, nameEnd - i).toString();
    i = Take(i, nameEnd - i, hcTag);
    const THTMLSyntaxLookup* tagLookup = syntax_ != nullptr ? syntax_->TagLookup()->Lookup(name) : nullptr;
    const THTMLSyntaxLookup* attribute = nullptr;
    int type = -1;
    while (i < n) {
      const QChar c = tag_[i];
      if (IsBlank(c)) {
        // Blanks share the class of the tag name: in "<p id" the "p" and the blank become one run
        // at 1 of length 2.
        i = Take(i, Skip(i, IsBlank) - i, hcTag);
      } else if (c == u'>' || c == u'/' || c == u'<') {
        i = Take(i, 1, hcOperator);
      } else if (c == u'=') {
        i = Take(i, 1, hcOperator);
        i = Take(i, Skip(i, IsBlank) - i, hcTag);
        if (i < n) i = Value(i, type, attribute);
        // The attribute serves one value only; a later one must not be classed by it.
        attribute = nullptr;
        type = -1;
      } else if (c == u'"' || c == u'\'') {
        i = Take(i, Quoted(i) - i, hcString);  // a value without its attribute
      } else {
        // At least one name character stands here, so the loop moves on.
        const int end = Skip(i, IsNameChar);
        const QString attributeName = tag_.mid(i, end - i).toString();
        attribute = tagLookup != nullptr ? tagLookup->Lookup(attributeName) : nullptr;
        type = attribute != nullptr ? attribute->ValueType() : -1;
        i = Take(i, end - i, hcAttribute);
      }
    }
    // Moves the runs out, so a lexer is good for one call.
    return std::move(runs_);
  }

 private:
  template <class Pred>
  int Skip(int i, Pred pred) const {
    while (i < tag_.size() && pred(tag_[i])) ++i;
    return i;
  }

  int Quoted(int i) const {
    const qsizetype close = tag_.indexOf(tag_[i], i + 1);
    return close < 0 ? static_cast<int>(tag_.size()) : static_cast<int>(close) + 1;
  }

  int Value(int i, int type, const THTMLSyntaxLookup* attribute) {
    const bool quoted = tag_[i] == u'"' || tag_[i] == u'\'';
    // An unquoted value may hold "/", as in href=a/b. In "href=>" it is empty, Take adds nothing,
    // and the main loop handles the ">".
    int end = quoted ? Quoted(i) : Skip(i, [](QChar c) { return !IsBlank(c) && c != u'>'; });
    QStringView value = tag_.mid(i, end - i);
    // Quotes are dropped for classing only; the run still covers them. An unclosed value loses
    // just its opening quote.
    if (quoted) value = value.mid(1, value.size() >= 2 && value.back() == value.front() ? value.size() - 2 : value.size() - 1);
    return Take(i, end - i, ValueClass(value, type, syntax_, attribute));
  }

  // Adds a run, joining it to the previous one of the same class.
  int Take(int at, int length, int cls) {
    if (length <= 0) return at;
    if (!runs_.empty() && runs_.back().Class == cls && runs_.back().Start + runs_.back().Length == at) {
      runs_.back().Length += length;
    } else {
      runs_.push_back({at, length, cls});
    }
    return at + length;
  }

  QStringView tag_;
  const HTMLSyntaxManager* syntax_;
  std::vector<THighlightRun> runs_;
};

int ElementClass(int type) {
  switch (type) {
    case etComment: return hcComment;
    case etError: return hcError;
    default: return hcText;
  }
}

}  // namespace

std::vector<THighlightRun> HighlightTag(QStringView tag, const HTMLSyntaxManager* syntax) {
  return TTagLexer(tag, syntax).Run();
}

std::vector<THighlightRun> HighlightRange(const HTMLTextDocument& document, int start, int end) {
  std::vector<THighlightRun> runs;
  start = std::max(start, 0);
  // The clamp keeps look-ups inside the text; an empty or reversed range gives no runs.
  end = std::min(end, document.Length());
  int elementStart = 0;
  for (int pos = start; pos < end;) {
    const THTMLElement element = document.GetElementAt(pos, elementStart);
    const int elementEnd = elementStart + element.Length;
    std::vector<THighlightRun> parts;
    if (element.Type == etTag) {
      // The whole tag is lexed even if the range starts inside it, since a value's class depends
      // on the names before it.
      parts = HighlightTag(document.GetTextRange(elementStart, elementEnd), document.SyntaxManager());
    } else {
      parts.push_back({0, element.Length, ElementClass(element.Type)});
    }
    for (THighlightRun part : parts) {
      // With an element at 10, pos 15 and a distant end, a part at 3 of length 5 spans 13 to 18
      // and is cut to 15 to 18; a part ending by 15 is dropped.
      const int from = std::max(pos, elementStart + part.Start);
      const int to = std::min(end, elementStart + part.Start + part.Length);
      if (to > from) runs.push_back({from, to - from, part.Class});
    }
    pos = elementEnd;
  }
  return runs;
}

}  // namespace tabrix
