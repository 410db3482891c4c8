/*
 * Works out from the document's text what the caret stands in, and pairs and describes tags.
 * CompletionContextAt reads back from the caret and sorts what it finds into a tag name, an
 * attribute or a value. CompletionItems and RequestKindFor take that result with the syntax tables
 * and give a word list or a chooser request. ElementTipAt reuses the same context, after moving
 * the position to the end of the word under it. FindMatchingTag steps through the document's
 * elements instead, counting nesting. Nothing is kept between calls.
 */
#include "components/uHTMLEditCompletion.h"

#include "components/uHTMLEditLexer.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"

#include <algorithm>

namespace tabrix {

namespace {

// How far back a tag being typed is looked for.
constexpr int MaxTagLookBack = 4096;

// The scans below rely on "=" and both quotes ending a name, so that a value is not taken into the
// attribute name before it.
bool IsNameChar(QChar c) { return !c.isSpace() && c != u'=' && c != u'>' && c != u'<' && c != u'/' && c != u'"' && c != u'\''; }

// The text from the "<" of the tag that is open at the end of text, or empty.
QStringView OpenTag(QStringView text) {
  const qsizetype open = text.lastIndexOf(u'<');
  if (open < 0) return {};
  QChar quote;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    // Inside quotes only the same quote character ends the value, so the ">" in <a title="x>y does
    // not close the tag.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return {};
    }
  }
  return text.mid(open);
}

// Keeps the lookup's own order. An empty prefix matches every name, and a null lookup (an unknown
// tag) adds nothing.
void AddMatching(QStringList& out, const THTMLSyntaxLookup* lookup, const QString& prefix, bool skipClosing) {
  if (!lookup) return;
  for (int i = 0; i < lookup->ElementCount(); ++i) {
    const QString name = lookup->ElementName(i);
    if (skipClosing && name.startsWith(u'/')) continue;
    if (name.startsWith(prefix, Qt::CaseInsensitive)) out << name;
  }
}

}  // namespace

TCompletionContext CompletionContextAt(const HTMLTextDocument& document, int pos) {
  TCompletionContext context;
  const int from = std::max(0, pos - MaxTagLookBack);
  // The views taken below point into this string, so it must outlive them; the context gets its
  // own copies.
  const QString before = document.GetTextRange(from, pos);
  const QStringView tag = OpenTag(before);
  if (tag.isEmpty()) return context;
  // The document position of the "<". With pos 50 and the open tag "<a hr" (5 characters) base is
  // 45, so the prefix "hr" at index 3 starts at 48.
  const int base = pos - static_cast<int>(tag.size());
  int i = 1;
  if (i < tag.size() && tag[i] == u'/') ++i;
  int end = i;
  while (end < tag.size() && IsNameChar(tag[end])) ++end;
  // The name reaches the caret, so it is still being typed. A lone "<" gives an empty prefix, and
  // in "</b" the prefix starts after the slash.
  if (end == tag.size()) {
    context.Kind = ckTagName;
    context.PrefixStart = base + i;
    context.Prefix = tag.mid(i).toString();
    return context;
  }
  context.Tag = tag.mid(i, end - i).toString();
  // Walk the attributes to find what the end of the text is part of.
  i = end;
  const int n = static_cast<int>(tag.size());
  QString attribute;
  while (i < n) {
    if (tag[i].isSpace()) {
      ++i;
      continue;
    }
    int nameEnd = i;
    while (nameEnd < n && IsNameChar(tag[nameEnd])) ++nameEnd;
    if (nameEnd == n) {
      context.Kind = ckAttribute;
      context.PrefixStart = base + i;
      context.Prefix = tag.mid(i).toString();
      return context;
    }
    if (nameEnd > i) attribute = tag.mid(i, nameEnd - i).toString();
    i = nameEnd;
    while (i < n && tag[i].isSpace()) ++i;
    if (i < n && tag[i] == u'=') {
      ++i;
      while (i < n && tag[i].isSpace()) ++i;
      const bool quoted = i < n && (tag[i] == u'"' || tag[i] == u'\'');
      const int valueStart = quoted ? i + 1 : i;
      int valueEnd = valueStart;
      if (quoted) {
        const qsizetype close = tag.indexOf(tag[i], valueStart);
        // n + 1 stands for a missing closing quote. A value whose closing quote is the last
        // character gives n, and the test below must tell the two apart.
        valueEnd = close < 0 ? n + 1 : static_cast<int>(close) + 1;
      } else {
        while (valueEnd < n && !tag[valueEnd].isSpace()) ++valueEnd;
      }
      // The value is still being written when it runs to the end unclosed.
      if (quoted ? valueEnd > n : valueEnd == n) {
        context.Kind = ckValue;
        context.Attribute = attribute;
        context.Quoted = quoted;
        context.PrefixStart = base + valueStart;
        context.Prefix = tag.mid(valueStart).toString();
        return context;
      }
      i = valueEnd;
    } else if (i < n && !IsNameChar(tag[i])) {
      // Without this step a character that is neither "=" nor part of a name would hold the loop
      // in place.
      ++i;  // "/" or a stray quote
    }
  }
  // The caret follows white space, a finished value or a skipped character, as in "<a ", so a new
  // attribute can start here with nothing typed yet.
  context.Kind = ckAttribute;
  context.PrefixStart = pos;
  return context;
}

QStringList CompletionItems(const TCompletionContext& context, const HTMLSyntaxManager* syntax) {
  QStringList items;
  if (!syntax) return items;
  const THTMLSyntaxLookup* tags = syntax->TagLookup();
  switch (context.Kind) {
    case ckTagName:
      AddMatching(items, tags, context.Prefix, true);
      break;
    case ckAttribute:
      AddMatching(items, tags->Lookup(context.Tag), context.Prefix, false);
      break;
    case ckValue: {
      const THTMLSyntaxLookup* tag = tags->Lookup(context.Tag);
      const THTMLSyntaxLookup* attribute = tag ? tag->Lookup(context.Attribute) : nullptr;
      if (attribute && attribute->ValueType() == svtEnumerated) AddMatching(items, attribute, context.Prefix, false);
      break;
    }
    default:
      break;
  }
  return items;
}

bool CompletionStartsByItself(int mode, int kind) {
  switch (kind) {
    case ckAttribute:
    case ckValue: return mode == cmActive || mode == cmTagActive;
    case ckTagName: return mode == cmTagActive;
    default: return false;
  }
}

int RequestKindFor(const TCompletionContext& context, const HTMLSyntaxManager* syntax) {
  if (context.Kind != ckValue || !syntax) return rqNone;
  const QString tag = context.Tag.toUpper();
  const QString attribute = context.Attribute.toUpper();
  // Tested before the attribute's type, so FACE asks for a font whatever type the syntax gives it.
  if (attribute == u"FACE") return rqFont;
  const int type = syntax->AttributeType(context.Tag, context.Attribute);
  if (type == svtColor) return rqColor;
  if (type != svtURL) return rqNone;
  // From here the value is a URL and the first match wins: CODEBASE gives a directory on any tag,
  // while HREF on A falls through to rqURL.
  if (attribute == u"CODEBASE") return rqDirectory;
  if (tag == u"APPLET" && attribute == u"CODE") return rqJava;
  if (tag == u"BGSOUND") return rqSound;
  if ((tag == u"FRAME" || tag == u"IFRAME") && attribute == u"SRC") return rqHTML;
  if (attribute == u"BACKGROUND" || attribute == u"LOWSRC" || (attribute == u"SRC" && (tag == u"IMG" || tag == u"INPUT")))
    return rqPicture;
  return rqURL;
}

namespace {

struct TTagInfo {
  bool isTag = false;
  bool closing = false;
  bool selfClosing = false;
  QString name;
};

TTagInfo TagInfoAt(const HTMLTextDocument& document, int pos, int& start, int& length) {
  TTagInfo info;
  const THTMLElement element = document.GetElementAt(pos, start);
  // Set before the early return, because FindMatchingTag also steps over text and comments by this
  // length.
  length = element.Length;
  if (element.Type != etTag) return info;
  const QString tag = document.GetTextRange(start, start + element.Length);
  info.isTag = true;
  info.closing = tag.startsWith(u"</");
  info.selfClosing = tag.endsWith(u"/>");
  info.name = TagNameOf(tag).toString().toUpper();
  return info;
}

}  // namespace

// Walks forward from an opening tag and backward from a closing one. Tags of the same direction
// raise depth, opposite ones lower it, and the opposite one met at depth 0 is the pair. In
// "<B>a<B>b</B>c</B>" from 0, the tag at 4 makes depth 1, the one at 8 brings it back to 0, and 13
// is returned.
int FindMatchingTag(const HTMLTextDocument& document, int pos) {
  int start = 0, length = 0;
  const TTagInfo here = TagInfoAt(document, pos, start, length);
  if (!here.isTag || here.selfClosing || here.name.isEmpty()) return -1;
  int depth = 0;
  const int total = document.Length();
  int at = here.closing ? start - 1 : start + length;
  while (at >= 0 && at < total) {
    int elementStart = 0, elementLength = 0;
    const TTagInfo other = TagInfoAt(document, at, elementStart, elementLength);
    if (other.isTag && !other.selfClosing && other.name == here.name) {
      if (other.closing == here.closing) {
        ++depth;
      } else if (depth-- == 0) {
        return elementStart;
      }
    }
    // At least one character forward, so an element of length 0 cannot stall the walk.
    at = here.closing ? elementStart - 1 : elementStart + std::max(1, elementLength);
  }
  return -1;
}

// A tag without an entry in the pair table counts as not needing its closing tag. The lexer's fold
// marks rest on this answer too, so a change here also changes which blocks fold.
bool ClosingTagRequired(const HTMLSyntaxManager* syntax, const QString& tagName) {
  if (!syntax || tagName.isEmpty()) return false;
  const THTMLSyntaxLookup* pair = syntax->TagPairLookup()->Lookup(tagName);
  return pair && pair->AlwaysRequired();
}

QString ElementTipAt(const HTMLTextDocument& document, const HTMLSyntaxManager* syntax, int pos, bool errors,
                     bool descriptions) {
  int start = 0;
  const THTMLElement element = document.GetElementAt(pos, start);
  if (element.Type == etError) {
    if (!errors) return QString();
    return document.GetTextRange(start, start + 4) == u"<!--"
               ? QStringLiteral("Comment without its end: \"-->\" is missing.")
               : QStringLiteral("Tag without its end: \">\" is missing.");
  }
  if (element.Type != etTag || !descriptions || !syntax) return QString();
  // The context at the end of the word under pos names what the word is.
  const QString tag = document.GetTextRange(start, start + element.Length);
  // With pos on the "r" of <a href="x">, end moves from 4 to 7, so the context's prefix is the
  // whole word "href" and can be looked up as a name.
  int end = pos - start;
  while (end < tag.size() && IsNameChar(tag[end])) ++end;
  const TCompletionContext context = CompletionContextAt(document, start + end);
  // While a tag name is being read the context leaves Tag empty and holds the name in Prefix.
  const THTMLSyntaxLookup* tagLookup =
      syntax->TagLookup()->Lookup(context.Kind == ckTagName ? context.Prefix : context.Tag);
  if (!tagLookup || context.Kind == ckNone) return QString();
  if (context.Kind == ckTagName) return tagLookup->Description();
  const THTMLSyntaxLookup* attribute = tagLookup->Lookup(context.Kind == ckAttribute ? context.Prefix : context.Attribute);
  return attribute ? attribute->Description() : QString();
}

}  // namespace tabrix
