#include "components/uHTMLEditLexer.h"

#include "components/uHTMLEditCompletion.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tabrix {

namespace {

// Where a name inside a tag ends: at white space, "=", ">" or "/".
int NameEnd(QStringView tag, int i) {
  const int n = static_cast<int>(tag.size());
  while (i < n) {
    const QChar c = tag[i];
    if (c.isSpace() || c == u'=' || c == u'>' || c == u'/') break;
    ++i;
  }
  return i;
}

// UTF-16 code units of well-formed UTF-8: a unit for each character's first
// byte, two for a character beyond the basic plane. Eight bytes of ASCII,
// the common case, are counted at once.
int Utf16Length(const char* bytes, long length) {
  const auto units = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return int((byte & 0xC0) != 0x80) + int(byte >= 0xF0);
  };
  int count = 0;
  long i = 0;
  for (std::uint64_t word = 0; i + 8 <= length; i += 8) {
    std::memcpy(&word, bytes + i, 8);
    if (!(word & 0x8080808080808080ULL)) {
      count += 8;
      continue;
    }
    for (long k = i; k < i + 8; ++k) count += units(bytes[k]);
  }
  for (; i < length; ++i) count += units(bytes[i]);
  return count;
}

void Push(std::vector<TStyleRun>& out, int length, int style) {
  if (length <= 0) return;
  if (!out.empty() && out.back().Style == style) {
    out.back().Length += length;
  } else {
    out.push_back({length, style});
  }
}

}  // namespace

QStringView TagNameOf(QStringView tag) {
  int i = tag.startsWith(u'<') ? 1 : 0;
  if (i < tag.size() && tag[i] == u'/') ++i;
  return tag.mid(i, NameEnd(tag, i) - i);
}

int Utf8Length(QStringView text) {
  int bytes = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // A surrogate pair is four bytes: two for each half.
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
  }
  return bytes;
}

THTMLEditLexer::THTMLEditLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString THTMLEditLexer::description(int style) const {
  if (style >= 0 && style < HighlightClassCount) return QStringLiteral("Class %1").arg(style);
  if (style >= FirstTagStyle && style < nextTagStyle_) return QStringLiteral("Tag %1").arg(style);
  return QString();
}

void THTMLEditLexer::SetTagColors(const QString& tagName, const QColor& text, const QColor& back) {
  const quint64 key = (quint64(text.rgb()) << 32) | back.rgb();
  int style = colorPairStyles_.value(key, -1);
  if (style < 0) {
    // Scintilla's styles end at 255; further pairs share the last one.
    style = nextTagStyle_ <= 255 ? nextTagStyle_++ : 255;
    colorPairStyles_.insert(key, style);
    setColor(text, style);
    setPaper(back, style);
    setFont(font(hcTag), style);
  }
  tagStyles_.insert(tagName.toUpper(), style);
}

int THTMLEditLexer::TagStyle(QStringView tagName) const {
  return tagStyles_.value(tagName.toString().toUpper(), hcTag);
}


int THTMLEditLexer::Classify(int from, int to, int& first, std::vector<TStyleRun>& out,
                             std::vector<TFoldMark>* folds) const {
  first = from;
  if (!document_) return 0;
  const int length = document_->Length();
  int elementStart = 0;
  THTMLElement element = document_->GetElementAt(from, elementStart);
  if (element.Type == etTag && highlightStyle_ != hsNone) first = elementStart;
  int pos = first;
  while (pos < length && pos < to) {
    element = document_->GetElementAt(pos, elementStart);
    const int elementEnd = elementStart + element.Length;
    if (element.Type == etNone || element.Length <= 0) break;
    if (element.Type == etTag && folds) {
      const QString tag = document_->GetTextRange(elementStart, elementEnd);
      const QString name = TagNameOf(tag).toString();
      if (!tag.endsWith(u"/>") && ClosingTagRequired(syntax_, name))
        folds->push_back({elementStart, tag.startsWith(u"</") ? -1 : 1});
    }
    if (highlightStyle_ == hsNone) {
      Push(out, std::min(elementEnd, to) - pos, hcPlain);
      pos = std::min(elementEnd, to);
    } else if (element.Type == etTag) {
      const QString tag = document_->GetTextRange(elementStart, elementEnd);
      if (highlightStyle_ == hsTag) {
        Push(out, element.Length, TagStyle(TagNameOf(tag)));
      } else {
        for (const THighlightRun& run : HighlightTag(tag, syntax_)) Push(out, run.Length, run.Class);
      }
      pos = elementEnd;
    } else {
      // Text, comments and errors are one class throughout, so a long one is
      // coloured only as far as asked.
      const int style = element.Type == etComment ? hcComment : element.Type == etError ? hcError : hcText;
      Push(out, std::min(elementEnd, to) - pos, style);
      pos = std::min(elementEnd, to);
    }
  }
  return pos - first;
}

// QScintilla colours from the last coloured place up to what it shows, so a
// jump far ahead would colour everything between. That stretch gets a
// placeholder style at once and is coloured for real when it comes into
// view (StyleShown); with folding on, its lines still get their fold levels,
// which carry from line to line, from a walk that only looks at tag names.
void THTMLEditLexer::styleText(int start, int end) {
  if (!view_ || !document_) return;
  // Asked while the view and the server differ (a scroll a change causes
  // before both hold it, or a change the server refused for want of memory):
  // places would not map between them, and colouring by the server's text
  // could run past the view's end. QScintilla asks again for what is still
  // uncoloured.
  if (!view_->HoldsServerText()) return;
  if (lazy_ && end - start > 2 * LazyTail) {
    QsciScintilla* sci = editor();
    const int tail = static_cast<int>(sci->SendScintilla(
        QsciScintillaBase::SCI_POSITIONFROMLINE, sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - LazyTail)));
    if (tail > start) {
      if (folding_) FoldBytes(start, tail);
      startStyling(start);
      setStyling(tail - start, PlaceholderStyle);
      start = tail;
    }
  }
  StyleBytes(start, end);
}

void THTMLEditLexer::FoldBytes(int start, int end) {
  const int from = view_->CharFromByte(start);
  const int to = view_->CharFromByte(end);
  int elementStart = 0;
  THTMLElement element = document_->GetElementAt(from, elementStart);
  const int first = element.Type == etTag ? elementStart : from;
  const int length = document_->Length();
  std::vector<TFoldMark> folds;
  int pos = first;
  if (syntax_) {
    // The walk only looks at the stretch's tags, each read into one buffer:
    // the text between them is never copied.
    const int last = std::min(length, to + 1);
    QString text;
    // A page names few tags many times: each name is looked up once a walk.
    std::vector<std::pair<QString, bool>> required;
    const auto closingRequired = [&](QStringView name) {
      for (const auto& [known, answer] : required)
        if (known == name) return answer;
      const QString key = name.toString();
      const bool answer = ClosingTagRequired(syntax_, key);
      if (required.size() < 64) required.emplace_back(key, answer);
      return answer;
    };
    document_->WalkElements(first, last, [&](int start, const THTMLElement& each) {
      if (each.Type == etNone || each.Length <= 0) return false;
      const int end = start + each.Length;
      if (each.Type == etTag && end <= last) {
        document_->CopyTextRange(start, end, text);
        const QStringView tag(text);
        if (!tag.endsWith(u"/>") && closingRequired(TagNameOf(tag)))
          folds.push_back({start, tag.startsWith(u"</") ? -1 : 1});
      }
      pos = end;
      return true;
    });
  }
  pos = std::max(pos, to);
  SetFoldLevels(first, std::min(pos, length) - first, folds);
}

void THTMLEditLexer::StyleShown(int start, int end) {
  QsciScintilla* sci = editor();
  if (!sci || !view_ || !document_ || !view_->HoldsServerText()) return;
  const long endStyled = sci->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
  end = static_cast<int>(std::min<long>(end, endStyled));
  // A stretch left in the placeholder style starts at a line's start.
  int from = -1, to = -1;
  const long firstLine = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  const long lastLine = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end);
  for (long line = firstLine; line <= lastLine; ++line) {
    const int lineStart = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    if (lineStart >= end) break;
    if (sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, lineStart) != PlaceholderStyle) continue;
    if (from < 0) from = lineStart;
    to = static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
  }
  if (from < 0) return;
  StyleBytes(from, std::min<int>(to, end));
  startStyling(static_cast<int>(endStyled));  // what follows is as it was
}

void THTMLEditLexer::StyleBytes(int start, int end) {
  const int from = view_->CharFromByte(start);
  int to = view_->CharFromByte(end);
  if (view_->ByteFromChar(to) < end) ++to;  // end falls inside a character
  std::vector<TStyleRun> runs;
  std::vector<TFoldMark> folds;
  int first = from;
  const int count = Classify(from, to, first, runs, folding_ && syntax_ ? &folds : nullptr);
  if (count <= 0) return;
  if (folding_) SetFoldLevels(first, count, folds);
  const QString text = document_->GetTextRange(first, first + count);
  startStyling(view_->ByteFromChar(first));
  int offset = 0;
  for (const TStyleRun& run : runs) {
    setStyling(Utf8Length(QStringView(text).mid(offset, run.Length)), run.Style);
    offset += run.Length;
  }
}

// Each line's level is the depth of blocks at its start, marked as a header
// when more blocks open on it than close; the next line's level follows.
// Lines are coloured in order, so the first line's level is already set.
// A line's first character is carried from the line before, counting only
// that line's bytes, so the walk costs the length of the range once.
void THTMLEditLexer::SetFoldLevels(int first, int count, const std::vector<TFoldMark>& folds) {
  QsciScintilla* sci = editor();
  const long lineCount = sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  long line = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, view_->ByteFromChar(first));
  const long lastLine = sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, view_->ByteFromChar(first + count));
  int depth = line == 0 ? 0
                        : static_cast<int>(sci->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line) &
                                           QsciScintillaBase::SC_FOLDLEVELNUMBERMASK) -
                              QsciScintillaBase::SC_FOLDLEVELBASE;
  depth = std::max(0, depth);
  long lineByte = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  int lineStart = view_->CharFromByte(static_cast<int>(lineByte));
  // Each line's characters are counted in QScintilla's own bytes, read in
  // place: asking it line by line costs more than the rest of the walk.
  const long rangeByte = lineByte;
  const long rangeEnd = lastLine + 1 < lineCount
                            ? sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1)
                            : sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const char* bytes = reinterpret_cast<const char*>(
      sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, rangeByte, rangeEnd - rangeByte));
  // Each changed level asks for a repaint of the margin, and each request
  // wakes the event loop: on a long range that costs more than the walk.
  // The view asks once, at the end, unless it is painting now (it paints
  // after colouring, with the levels as set).
  QWidget* viewport = sci->viewport();
  const bool quiet = lastLine - line > 64 && viewport->updatesEnabled();
  if (quiet) viewport->setAttribute(Qt::WA_UpdatesDisabled, true);
  auto mark = folds.begin();
  for (; line <= lastLine; ++line) {
    const bool more = line + 1 < lineCount;
    const long nextByte = more ? sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1) : lineByte;
    const int lineEnd = more ? lineStart + Utf16Length(bytes + (lineByte - rangeByte), nextByte - lineByte)
                             : document_->Length();
    int sum = 0;
    while (mark != folds.end() && mark->Position < lineEnd) {
      if (mark->Position >= lineStart) sum += mark->Delta;
      ++mark;
    }
    const int header = sum > 0 ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0;
    SetFoldLevel(line, (QsciScintillaBase::SC_FOLDLEVELBASE + depth) | header);
    depth = std::max(0, depth + sum);
    lineByte = nextByte;
    lineStart = lineEnd;
  }
  // The line after the range starts at the depth reached: the next range
  // carries on from it.
  if (line < lineCount) SetFoldLevel(line, QsciScintillaBase::SC_FOLDLEVELBASE + depth);
  if (quiet) {
    viewport->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!viewport->paintingActive()) viewport->update();
  }
}

void THTMLEditLexer::SetFoldLevel(long line, int level) {
  // Every change of a level asks the view to repaint its margin; most lines
  // of a fresh page keep the level they have.
  QsciScintilla* sci = editor();
  if (sci->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line) != level)
    sci->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line, level);
}

}  // namespace tabrix
