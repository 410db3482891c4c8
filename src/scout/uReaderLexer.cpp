/*
 * Turns a page's source into symbols through stacked readers. ReadSourceChar draws raw characters
 * from source_, refilled piece by piece from a file; ReadNextChar folds line ends and tabs;
 * NextChar drops comments and declarations; GetSymbol looks at CurrentChar and hands over to the
 * tag, entity or text reader. CurrentChar runs one ahead: a reader starts on its own first
 * character and leaves CurrentChar on the first one after it. One pushed-back character serves the
 * lookahead of ReadNextChar and NextChar. After an Open call CurrentChar still stands for the end,
 * so NextChar has to run once before the first GetSymbol.
 */
#include "scout/uReaderLexer.h"

#include "common/uTextUtils.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

namespace tabrix::scout {

namespace {

// Longer text is handed out as several text symbols in a row.
constexpr int kMaxTextRun = 100;
constexpr int kMaxName = 150;
constexpr int kMaxEntityName = 6;
// With three digits at most the number stays below 1000, so toInt cannot overflow.
constexpr int kMaxEntityDigits = 3;
constexpr int kMaxTextAreaRun = 100;

const char* const kOpenComment = "Open Comment at End of HTML File";

bool IsAsciiLetter(QChar upper) { return upper >= u'A' && upper <= u'Z'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsBlankOrLineEnd(QChar c) { return c == u' ' || c == u'\r'; }

// Characters that end a run of text: control characters but CR, the end of
// the input, and the characters that start markup.
bool EndsText(QChar c) {
  const char16_t code = c.unicode();
  // Code 26 is caught here with the other control characters; that is what stops ReadText at the
  // end of the input.
  if (code < 32) return code != u'\r';
  return code == u'&' || code == u'<' || code == u'>';
}

// Keeps a run from ending between the two halves of a surrogate pair.
bool RunHasRoom(const QString& run, int limit, QChar next) {
  // The limit counts UTF-16 units: a run of 100 that ends in a high half still takes the low half
  // and closes at 101.
  if (run.size() < limit) return true;
  return run.size() == limit && run.back().isHighSurrogate() && next.isLowSurrogate();
}

QChar Upper(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

}  // namespace

QChar NumericEntityChar(int n) {
  if (n >= 128 && n <= 159) {
    // "&#150;" becomes the en dash, U+2013. Should the byte not decode to exactly one character,
    // the code itself is used below.
    const QString decoded = DecodeWindows1252(QByteArray(1, static_cast<char>(n)));
    if (decoded.size() == 1) return decoded.at(0);
  }
  return QChar(static_cast<char16_t>(n));
}

// A file read in pieces and decoded as DecodeText decodes it whole: UTF-8
// (without its byte-order mark) when all of it is valid UTF-8, else
// Windows-1252. Deciding reads the file once without keeping it; a long
// page then never lies in memory as bytes and text at once. Only a regular
// file of at most kMaxSourceBytes is read, and only as far as it reached
// when it was opened: a file that grows while it is read still ends.
class TSourceFile {
 public:
  bool Open(const QString& fileName) {
    if (!OpenRegularFile(file_, fileName)) return false;
    size_ = left_ = file_.size();
    if (size_ > kMaxSourceBytes) return false;
    // The check uses up the same file_ and left_ that ReadPiece needs, so Rewind has to come
    // between them.
    const bool utf8 = IsValidUtf8();
    if (!Rewind()) return false;
    if (utf8) {
      // left_ shrinks with the skipped mark, or Read would allow three bytes beyond the size found
      // at opening.
      if (file_.peek(3) == "\xEF\xBB\xBF") left_ -= file_.skip(3);
      // Only the mark at the start goes; one further in is a character.
      decoder_ = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    }
    return true;
  }

  /// The next piece of the text; empty at the end.
  QString ReadPiece() {
    // The decoder holds back a sequence cut by the end of a piece, so a very short read may decode
    // to nothing. NextPiece takes an empty piece for the end, hence another round.
    for (;;) {
      const QByteArray bytes = Read();
      if (bytes.isEmpty()) return {};
      QString piece = decoder_.isValid() ? decoder_.decode(bytes) : DecodeWindows1252(bytes);
      if (!piece.isEmpty()) return piece;
    }
  }

 private:
  static constexpr qint64 kPiece = 256 * 1024;

  // Whole sequences are checked a piece at a time: the bytes of one cut by
  // the piece's end go over to the next piece.
  bool IsValidUtf8() {
    // When a piece ends in E2 82, cut steps back over both bytes; they are carried and meet their
    // AC at the front of the next piece. A complete sequence at the end is carried too, four bytes
    // at most. What is left after the last piece must be valid by itself, so a file that ends
    // inside a sequence is not UTF-8.
    QByteArray carried;
    for (;;) {
      QByteArray bytes = Read();
      if (bytes.isEmpty()) return QByteArrayView(carried).isValidUtf8();
      if (!carried.isEmpty()) bytes.prepend(carried);
      qsizetype cut = bytes.size();
      // Back over continuation bytes to the lead byte of the last sequence.
      while (cut > 0 && bytes.size() - cut < 3 && (quint8(bytes[cut - 1]) & 0xC0) == 0x80) --cut;
      // Without a lead byte there, the piece ends in ASCII or in stray continuation bytes; it is
      // then checked whole and nothing is carried.
      if (cut > 0 && quint8(bytes[cut - 1]) >= 0xC0) --cut;
      else cut = bytes.size();
      if (!QByteArrayView(bytes.constData(), cut).isValidUtf8()) return false;
      carried = bytes.mid(cut);
    }
  }

  bool Rewind() {
    left_ = size_;
    return file_.seek(0);
  }

  // The next piece, up to the size the file had when it was opened.
  QByteArray Read() {
    // Once left_ is 0 this asks for no bytes and returns the empty array that the callers take for
    // the end; a failed read ends the file the same way.
    const QByteArray bytes = file_.read(std::min(kPiece, left_));
    left_ -= bytes.size();
    return bytes;
  }

  QFile file_;
  // Fixed by Open; Rewind sets left_ back to it for the second pass.
  qint64 size_ = 0;
  qint64 left_ = 0;
  // Invalid while the file is read as Windows-1252.
  QStringDecoder decoder_;
};

bool IsReadableSource(const QString& fileName) { return IsRegularFileWithin(fileName, kMaxSourceBytes); }

QString UnreadableSourceText(const QString& fileName) {
  return IsRegularFileOver(fileName, kMaxSourceBytes) ? TooLargeToReadText(fileName)
                                                      : QStringLiteral("Can't locate file: ") + fileName;
}

THtmlLexer::THtmlLexer() = default;
THtmlLexer::~THtmlLexer() = default;

void THtmlLexer::OpenFile(const QString& fileName, TInputMode mode) {
  auto file = std::make_unique<TSourceFile>();
  // Opening comes before Start, so a failure throws while the previous source and state are still
  // untouched.
  if (!file->Open(fileName)) throw EInOutError(fileName);
  Start(QString(), TSourceKind::File, mode);
  // Start drops file_, so the new file can be handed over only after it.
  file_ = std::move(file);
}

void THtmlLexer::OpenBuffer(const QString& text, TInputMode mode) { Start(text, TSourceKind::Buffer, mode); }

void THtmlLexer::OpenBytes(const QByteArray& bytes, TInputMode mode) {
  Start(DecodeText(bytes).text, TSourceKind::Buffer, mode);
}

void THtmlLexer::OpenStrings(const QStringList& lines, TInputMode mode) {
  QString text;
  for (const QString& line : lines) text += line + QLatin1Char('\r');
  Start(text, TSourceKind::Strings, mode);
}

// InPre and StopFlag are not reset here; they keep what the caller set.
void THtmlLexer::Start(const QString& text, TSourceKind kind, TInputMode mode) {
  file_.reset();
  source_ = text;
  position_ = 0;
  mode_ = mode;
  SourceKind = kind;
  hasPushed_ = false;
  if (mode == TInputMode::PlainText) {
    // A text file shows every character; code 26 must not pose as the end.
    source_.replace(QChar(kEndOfInput), QChar::ReplacementCharacter);
  }
  Attributes.FreeAll();
  TokenText.clear();
  CurrentSymbol = EofSy;
  HeadingLevel = 0;
  SetCurrent(QChar(kEndOfInput));
}

QChar THtmlLexer::ReadSourceChar() {
  if (position_ >= source_.size() && !NextPiece()) return QChar(kEndOfInput);
  const QChar c = source_.at(position_);
  if (c.unicode() == kEndOfInput) {
    // With the source emptied and the file dropped, later calls answer the end again, whatever
    // followed the character.
    EndSource();
    return c;
  }
  ++position_;
  return c;
}

bool THtmlLexer::NextPiece() {
  if (!file_) return false;
  source_ = file_->ReadPiece();
  position_ = 0;
  if (source_.isEmpty()) {
    file_.reset();
    return false;
  }
  // For a file, Start saw only an empty text, so the replacement has to be made in each piece.
  if (mode_ == TInputMode::PlainText) source_.replace(QChar(kEndOfInput), QChar::ReplacementCharacter);
  return true;
}

void THtmlLexer::EndSource() {
  file_.reset();
  source_.clear();
  position_ = 0;
}

void THtmlLexer::SetCurrent(QChar c) {
  CurrentChar = c;
  UpperChar = Upper(c);
}

void THtmlLexer::ReadNextChar() {
  QChar c;
  if (hasPushed_) {
    // The pushed character is raw, so it goes through the same folding as one from the source.
    c = pushedChar_;
    hasPushed_ = false;
  } else {
    c = ReadSourceChar();
  }
  if (c == u'\r' || c == u'\n') {
    // CR LF and LF CR give one CR, while CR CR gives two: the second is pushed back and begins a
    // line end of its own at the next call.
    const QChar next = ReadSourceChar();
    const bool pair = (c == u'\r' && next == u'\n') || (c == u'\n' && next == u'\r');
    if (!pair) {
      pushedChar_ = next;
      hasPushed_ = true;
    }
    c = QLatin1Char('\r');
  } else if (c == u'\t') {
    c = QLatin1Char(' ');
  }
  SetCurrent(c);
}

void THtmlLexer::NextChar() {
  for (;;) {
    ReadNextChar();
    if (mode_ == TInputMode::PlainText || CurrentChar != u'<') return;
    // ReadNextChar leaves nothing pushed back when it delivers "<", so the one slot is free for
    // this peek. When a comment is skipped instead, the loop reads on behind it: "a<!--x-->b"
    // arrives as "ab".
    const QChar next = ReadSourceChar();
    if (next != u'!') {
      pushedChar_ = next;
      hasPushed_ = true;
      return;
    }
    SkipCommentOrDeclaration();
  }
}

QChar THtmlLexer::ReadSkippingChar() {
  ReadNextChar();
  if (AtEnd()) throw EParseError(kOpenComment);
  return CurrentChar;
}

void THtmlLexer::SkipCommentOrDeclaration() {
  QChar c = ReadSkippingChar();
  if (c == u'-') {
    c = ReadSkippingChar();
    if (c == u'-') {
      SkipComment();
      return;
    }
  }
  while (c != u'>') c = ReadSkippingChar();
}

void THtmlLexer::SkipComment() {
  // The comment ends at two or more dashes, then optional blanks or line ends, then ">": "-- >"
  // closes it, "--x>" does not. The dashes of the opening do not count, so "<!-->" leaves it open.
  // A character that breaks the pattern is tested again from the top, which lets "-- -->" close at
  // its second pair.
  QChar c = ReadSkippingChar();
  for (;;) {
    if (c != u'-') {
      c = ReadSkippingChar();
      continue;
    }
    c = ReadSkippingChar();
    if (c != u'-') continue;
    do c = ReadSkippingChar();
    while (c == u'-');
    while (IsBlankOrLineEnd(c)) c = ReadSkippingChar();
    if (c == u'>') return;
  }
}

void THtmlLexer::SkipBlanks() {
  while (IsBlankOrLineEnd(CurrentChar)) NextChar();
}

void THtmlLexer::GetSymbol() {
  // Emptied, not freed: the next token fills the same buffer.
  TokenText.resize(0);
  // The relaxed load gives no ordering for other data of the thread that raised the flag. The
  // pushed character has to go as well, or it would be read after the end.
  if (StopFlag && StopFlag->load(std::memory_order_relaxed) && !AtEnd()) {
    EndSource();
    hasPushed_ = false;
    SetCurrent(QChar(kEndOfInput));
  }
  if (AtEnd()) {
    CurrentSymbol = EofSy;
  } else if (CurrentChar == u'<') {
    ReadTag();
  } else if (CurrentChar == u'&') {
    ReadEntity();
  } else if (ReadText()) {
    CurrentSymbol = TextSy;
  } else {
    // Reached by a ">" outside a tag or by a control character. Reading on past it keeps the parse
    // moving.
    CurrentSymbol = OtherChar;
    TokenText = CurrentChar;
    NextChar();
  }
}

void THtmlLexer::SkipRawContent(const QString& upperName) {
  const QString endTag = QStringLiteral("</") + upperName;
  // The number of characters of endTag matched so far. ReadNextChar is used while skipping because
  // NextChar would take a "<!" in the content for a comment and could raise EParseError.
  int matched = 0;
  while (!AtEnd()) {
    if (matched == endTag.size()) {
      // The whole name is matched: the tag ends at the next ">".
      if (CurrentChar == u'>') {
        NextChar();
        return;
      }
      // A letter before the ">" starts the search over: with the name SCRIPT, "</SCRIPTS>" does
      // not end the content, "</SCRIPT >" does.
      if (IsAsciiLetter(UpperChar)) matched = 0;
      else {
        ReadNextChar();
        continue;
      }
    }
    if (matched < endTag.size() && UpperChar == endTag.at(matched)) {
      ++matched;
    } else {
      // The character that broke the match may itself begin the end tag, as the second "<" in
      // "<</SCRIPT>".
      matched = UpperChar == u'<' ? 1 : 0;
    }
    ReadNextChar();
  }
}

bool THtmlLexer::ReadText() {
  while (!EndsText(CurrentChar) && RunHasRoom(TokenText, kMaxTextRun, CurrentChar)) {
    // Outside PRE, "a", blank, CR, blank, "b" gives "a b". Inside PRE each blank and CR goes into
    // the token.
    if (!InPre && IsBlankOrLineEnd(CurrentChar)) {
      TokenText += QLatin1Char(' ');
      SkipBlanks();
    } else {
      TokenText += CurrentChar;
      NextChar();
    }
  }
  return !TokenText.isEmpty();
}

void THtmlLexer::ReadTag() {
  NextChar();
  const bool endTag = CurrentChar == u'/';
  if (endTag) NextChar();
  const TTagSymbols symbols = LookupTag(ReadLetters());
  CurrentSymbol = endTag ? symbols.End : symbols.Start;
  // Blanks are passed before the digit is looked for, so "<H 2>" has level 2 like "<H2>".
  SkipBlanks();
  HeadingLevel = 0;
  if ((CurrentSymbol == TagH || CurrentSymbol == EndH) && UpperChar >= u'1' && UpperChar <= u'6') {
    HeadingLevel = UpperChar.unicode() - u'0';
    NextChar();
  }
  const bool keep = KeepsAttributes(CurrentSymbol);
  // A tag that keeps no attributes leaves the list of an earlier tag in place; its own are still
  // read, to get past them, and dropped.
  if (keep) Attributes.FreeAll();
  TSymbol symbol = AttUnknown;
  int32_t number = 0;
  QString text;
  // Ends at the first character that cannot begin a name, such as the "/" of "<BR />"; the rest up
  // to ">" is skipped below.
  while (ReadAttribute(symbol, number, text)) {
    if (keep) Attributes.Add(std::make_unique<TAttribute>(symbol, number, text));
  }
  while (!AtEnd() && CurrentChar != u'>') NextChar();
  if (!AtEnd()) NextChar();
}

QStringView THtmlLexer::ReadLetters() {
  // One buffer serves every tag and attribute name.
  letters_.resize(0);
  while (IsAsciiLetter(UpperChar)) {
    if (letters_.size() < kMaxName) letters_ += UpperChar;
    NextChar();
  }
  return letters_;
}

bool THtmlLexer::ReadAttribute(TSymbol& symbol, int32_t& number, QString& text) {
  symbol = AttUnknown;
  SkipBlanks();
  if (!IsAsciiLetter(UpperChar)) return false;
  symbol = LookupAttribute(ReadLetters());
  SkipBlanks();
  text.clear();
  // BORDER without a value counts as 1. An unquoted word as value leaves this number alone, since
  // ReadWordValue sets only the text.
  number = symbol == AttBorder ? 1 : 0;
  if (UpperChar != u'=') return true;
  NextChar();
  SkipBlanks();
  // The first two readers consume nothing when they answer false, so the next one starts on the
  // value's first character.
  if (!ReadQuotedValue(text, number) && !ReadNumberValue(text, number)) ReadWordValue(text);
  return true;
}

bool THtmlLexer::ReadQuotedValue(QString& text, int32_t& number) {
  if (CurrentChar != u'"' && CurrentChar != u'\'') return false;
  const QChar quote = CurrentChar;
  // ReadEntity below overwrites CurrentSymbol and TokenText; without the restore, ReadTag's symbol
  // would turn into a text symbol.
  const TSymbol savedSymbol = CurrentSymbol;
  const QString savedToken = TokenText;
  NextChar();
  QString value;
  // A ">" ends the value even without its closing quote, and is left for ReadTag to end the tag.
  // Line ends inside the value are dropped.
  while (!AtEnd() && CurrentChar != quote && CurrentChar != u'>') {
    if (CurrentChar == u'\r') {
      NextChar();
    } else if (CurrentChar == u'&') {
      ReadEntity();
      value += TokenText;
    } else {
      value += CurrentChar;
      NextChar();
    }
  }
  if (CurrentChar == quote) NextChar();
  CurrentSymbol = savedSymbol;
  TokenText = savedToken;
  text = HtmlTrim(value);
  QString digits = value;
  // Only a "%" whose first occurrence is the last character is cut: "50%" is converted as "50".
  // For an empty value both sides are -1, and chop leaves the empty string as it is.
  if (digits.indexOf(QLatin1Char('%')) == digits.size() - 1) digits.chop(1);
  number = StrToIntOr(digits, 0);
  return true;
}

bool THtmlLexer::ReadNumberValue(QString& text, int32_t& number) {
  if (UpperChar != u'+' && UpperChar != u'-' && !IsAsciiDigit(UpperChar)) return false;
  QString value(UpperChar);
  NextChar();
  while (!AtEnd() && CurrentChar != u' ' && CurrentChar != u'\r' && CurrentChar != u'%' && CurrentChar != u'>') {
    value += UpperChar;
    NextChar();
  }
  // Blanks may stand before the percent sign: "50 %" gives the text "50%" and is converted as
  // "50". Only the text tells that it was a percentage.
  SkipBlanks();
  number = StrToIntOr(value, 0);
  text = value;
  if (CurrentChar == u'%') {
    text += QLatin1Char('%');
    NextChar();
  }
  return true;
}

// Appends to the text ReadAttribute has cleared. References are not decoded here, unlike in quoted
// values.
void THtmlLexer::ReadWordValue(QString& text) {
  while (!AtEnd() && CurrentChar != u' ' && CurrentChar != u'\r' && CurrentChar != u'>') {
    text += CurrentChar;
    NextChar();
  }
}

void THtmlLexer::ReadEntity() {
  NextChar();
  CurrentSymbol = TextSy;
  if (CurrentChar == u'#') {
    NextChar();
    ReadNumericEntity();
  } else {
    ReadNamedEntity();
  }
}

bool THtmlLexer::ReadEntityPart(bool digitsOnly, int limit, const QString& prefix, QString& part) {
  while (IsAsciiDigit(CurrentChar) || (!digitsOnly && IsAsciiLetter(UpperChar))) {
    // "&#1234;" stops at the fourth digit with the token "&#1234"; the ";" is left to be read as
    // ordinary text.
    if (part.size() == limit) {
      TokenText = prefix + part + CurrentChar;
      NextChar();
      return false;
    }
    part += CurrentChar;
    NextChar();
  }
  return true;
}

bool THtmlLexer::SkipSemicolon() {
  if (CurrentChar != u';') return false;
  NextChar();
  return true;
}

void THtmlLexer::ReadNumericEntity() {
  const QString prefix = QStringLiteral("&#");
  QString digits;
  if (!ReadEntityPart(true, kMaxEntityDigits, prefix, digits)) return;
  const bool semicolon = SkipSemicolon();
  const int n = digits.toInt();
  // Codes 9, 10 and 32 to 255 are decoded, with 9 as a blank. Others come back as written:
  // "&#300;" stays "&#300;".
  if (!digits.isEmpty() && n <= 255 && (n == 9 || n == 10 || n >= 32)) {
    TokenText = n == 9 ? QString(QLatin1Char(' ')) : QString(NumericEntityChar(n));
  } else {
    TokenText = prefix + digits + (semicolon ? QStringLiteral(";") : QString());
  }
}

void THtmlLexer::ReadNamedEntity() {
  const QString prefix = QStringLiteral("&");
  QString name;
  if (!ReadEntityPart(false, kMaxEntityName, prefix, name)) return;
  const bool semicolon = SkipSemicolon();
  // The semicolon is optional for a known name; an unknown one is given back with it only if it
  // was there.
  if (const auto decoded = LookupEntity(name)) {
    TokenText = QChar(*decoded);
  } else {
    TokenText = prefix + name + (semicolon ? QStringLiteral(";") : QString());
  }
}

void THtmlLexer::GetTextAreaSymbol() {
  TokenText.clear();
  if (AtEnd()) {
    CurrentSymbol = EofSy;
  } else if (CurrentChar == u'\r') {
    // The line end is told by the symbol alone; TokenText stays empty.
    CurrentSymbol = EolSy;
    NextChar();
  } else if (CurrentChar == u'<') {
    ReadTextAreaTag();
  } else {
    ReadTextAreaText();
  }
}

void THtmlLexer::ReadTextAreaTag() {
  TokenText = QLatin1Char('<');
  NextChar();
  // The ">" is not consumed. After "<b>" the token is "<b" and the next text begins with ">";
  // after EndTextArea the ">" is likewise still the current character.
  while (!AtEnd() && CurrentChar != u' ' && CurrentChar != u'\r' && CurrentChar != u'>') {
    if (TokenText.size() < kMaxName) TokenText += CurrentChar;
    NextChar();
  }
  CurrentSymbol = TokenText.compare(QLatin1String("</textarea"), Qt::CaseInsensitive) == 0 ? EndTextArea : UnknownTag;
}

void THtmlLexer::ReadTextAreaText() {
  CurrentSymbol = TextSy;
  // GetTextAreaSymbol has ruled out the end, CR and "<", so at least one character is taken and
  // the reading advances.
  while (!AtEnd() && CurrentChar != u'\r' && CurrentChar != u'<' &&
         RunHasRoom(TokenText, kMaxTextAreaRun, CurrentChar)) {
    TokenText += CurrentChar;
    NextChar();
  }
}

namespace {

QString Escaped(const QString& text) {
  QString result;
  for (const QChar c : text) {
    // Quotes and backslashes are escaped too, so that a quote in the text cannot pass for the
    // closing one; a line feed becomes \x0a.
    if (c.unicode() < 32 || c == u'\\' || c == u'"') {
      result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

QString DescribeSymbol(const THtmlLexer& lexer) {
  QString line = SymbolName(lexer.CurrentSymbol);
  const bool heading = lexer.CurrentSymbol == TagH || lexer.CurrentSymbol == EndH;
  if (heading && lexer.HeadingLevel != 0) line += QStringLiteral(" level=%1").arg(lexer.HeadingLevel);
  if (!lexer.TokenText.isEmpty()) line += QStringLiteral(" \"%1\"").arg(Escaped(lexer.TokenText));
  // For other symbols the list may still hold an earlier tag's attributes.
  if (KeepsAttributes(lexer.CurrentSymbol)) {
    for (const auto& attribute : lexer.Attributes) {
      // The attribute's text is filled in last: a later arg call would replace a place marker such
      // as "%3" inside it.
      line += QStringLiteral(" %1=%2/\"%3\"")
                  .arg(SymbolName(attribute->Symbol))
                  .arg(attribute->Number)
                  .arg(Escaped(attribute->Text));
    }
  }
  return line;
}

QStringList ReadSymbolStream(THtmlLexer& lexer) {
  QStringList lines;
  try {
    // Inside the try because this first read can already meet an unclosed comment. The lines
    // gathered before an error are kept.
    lexer.NextChar();
    do {
      lexer.GetSymbol();
      lines << DescribeSymbol(lexer);
    } while (lexer.CurrentSymbol != EofSy);
  } catch (const EParseError& error) {
    lines << QStringLiteral("Error: ") + error.Message();
  }
  return lines;
}

}  // namespace tabrix::scout
