#pragma once
// The lower layer of the viewer's reader: it reads characters from a file, a
// text or a list of lines, folds line ends, skips comments, and hands out one
// symbol at a time (a tag with its attributes, a run of text, a decoded
// entity, an odd character, the end of the input). Text is Unicode; files
// are read as UTF-8 when they are valid UTF-8, else as Windows-1252.
//
// One lexer serves one parse; the parser that drives it owns it, so parses
// never share state.

#include "platform/RegularFile.h"
#include "scout/uReaderTables.h"
#include "scout/uScoutTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace tabrix::scout {

/// Raised when the input ends inside a comment or a "<!" declaration.
class EParseError : public std::runtime_error {
 public:
  explicit EParseError(const std::string& message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromStdString(what()); }
};

/// Raised when a file source cannot be read.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const QString& fileName)
      : std::runtime_error(("Can't read file " + fileName).toStdString()), FileName(fileName) {}
  QString FileName;
};

/// The character that stands for the end of the input. In HTML a character
/// of code 26 in the input ends it too.
inline constexpr char16_t kEndOfInput = 26;

class TSourceFile;

/// The largest file the viewer reads.
inline constexpr qint64 kMaxSourceBytes = kLargestPageBytes;

/// Whether the viewer can read the file: a regular one (a FIFO or a device
/// names no document) of at most kMaxSourceBytes. Anything else is shown as
/// missing, at once.
bool IsReadableSource(const QString& fileName);
/// What the user is told of a file the viewer does not read: that it is too
/// large (a regular file over kMaxSourceBytes), else "Can't locate file: "
/// and its name.
QString UnreadableSourceText(const QString& fileName);

class THtmlLexer {
 public:
  THtmlLexer();
  ~THtmlLexer();
  THtmlLexer(const THtmlLexer&) = delete;
  THtmlLexer& operator=(const THtmlLexer&) = delete;

  enum class TSourceKind { File, Buffer, Strings };
  /// How the input is read: HTML skips comments and declarations and stops
  /// at a character 26; plain text keeps every character as written.
  enum class TInputMode { Html, PlainText };

  /// Starts reading a file. Raises EInOutError when it cannot be read. A
  /// long file is decoded piece by piece as it is read, never held whole.
  void OpenFile(const QString& fileName, TInputMode mode = TInputMode::Html);
  /// Starts reading a text.
  void OpenBuffer(const QString& text, TInputMode mode = TInputMode::Html);
  /// Starts reading bytes (a fetched page): UTF-8 when they are valid UTF-8,
  /// else Windows-1252.
  void OpenBytes(const QByteArray& bytes, TInputMode mode = TInputMode::Html);
  /// Starts reading a list of lines, each ending with a line end.
  void OpenStrings(const QStringList& lines, TInputMode mode = TInputMode::Html);

  // The state the parser reads.
  TSourceKind SourceKind = TSourceKind::Buffer;
  /// The character under the reading position, with line ends folded to CR
  /// and tabs turned into blanks; kEndOfInput at the end.
  QChar CurrentChar{kEndOfInput};
  /// CurrentChar with a to z in upper case.
  QChar UpperChar{kEndOfInput};
  TSymbol CurrentSymbol = EofSy;
  /// The text that belongs to the symbol: the text run, the decoded entity,
  /// the odd character.
  QString TokenText;
  /// 1 to 6 for a heading tag written with its digit, else 0.
  int32_t HeadingLevel = 0;
  /// The attributes of the last tag whose attributes are kept.
  TAttributeList Attributes;
  /// Set by the parser inside PRE and for text files: white space is kept.
  bool InPre = false;
  /// When set and raised (from any thread), the input ends at the next
  /// symbol: a reading that is no longer wanted stops early.
  const std::atomic<bool>* StopFlag = nullptr;

  /// The next raw character of the source; kEndOfInput at the end.
  QChar ReadSourceChar();
  /// The next character into CurrentChar and UpperChar, line ends and tabs
  /// converted.
  void ReadNextChar();
  /// Like ReadNextChar, but skips comments and declarations in HTML. Raises
  /// EParseError when the input ends inside one.
  void NextChar();
  /// Advances past blanks and line ends.
  void SkipBlanks();
  /// Reads the next symbol into CurrentSymbol and TokenText.
  void GetSymbol();
  /// Reads the next symbol inside TEXTAREA, where entities and tags other
  /// than its end tag stay text.
  void GetTextAreaSymbol();

  /// Skips everything up to and including the end tag of the (upper-case)
  /// name, as written, without reading comments or tags on the way; then
  /// reads the next character. Used for the contents of SCRIPT and STYLE.
  void SkipRawContent(const QString& upperName);

  /// True when CurrentChar is the end of the input.
  bool AtEnd() const { return CurrentChar.unicode() == kEndOfInput; }

  // The steps of GetSymbol, for the parser's own loops.
  void ReadTag();
  bool ReadAttribute(TSymbol& symbol, int32_t& number, QString& text);
  void ReadEntity();
  bool ReadText();

 private:
  void Start(const QString& text, TSourceKind kind, TInputMode mode);
  void SetCurrent(QChar c);
  QChar ReadSkippingChar();
  void SkipCommentOrDeclaration();
  void SkipComment();
  // Letters A to Z in upper case, the first 150 of them kept; valid until
  // the next call.
  QStringView ReadLetters();
  bool ReadQuotedValue(QString& text, int32_t& number);
  bool ReadNumberValue(QString& text, int32_t& number);
  void ReadWordValue(QString& text);
  // Collects the digits (or letters and digits) of a reference; when one
  // more than `limit` arrives the reference is not decoded: TokenText
  // becomes the prefix and all that was read, and the answer is false.
  bool ReadEntityPart(bool digitsOnly, int limit, const QString& prefix, QString& part);
  bool SkipSemicolon();
  void ReadNumericEntity();
  void ReadNamedEntity();
  void ReadTextAreaTag();
  void ReadTextAreaText();

  // Ends the input here.
  void EndSource();
  // The next piece of a file into source_; false at the end of the input.
  bool NextPiece();

  QString letters_;
  // The text, or the piece of the file being read.
  QString source_;
  int position_ = 0;
  // The file the pieces come from; nullptr once it is read or for a text.
  std::unique_ptr<TSourceFile> file_;
  TInputMode mode_ = TInputMode::Html;
  bool hasPushed_ = false;
  QChar pushedChar_;
};

/// One line describing the current symbol: its name, then the heading
/// level, the text (in quotes, control characters as \xNN) and the kept
/// attributes as they apply. For tools and tests.
QString DescribeSymbol(const THtmlLexer& lexer);

/// Reads symbols from a freshly opened lexer to the end of the input, one line
/// each; an EParseError adds a last line "Error: " and its message.
QStringList ReadSymbolStream(THtmlLexer& lexer);

/// The character a numeric reference n stands for: Windows-1252 for 128 to
/// 159 (as documents of that code page meant them), Latin-1 otherwise.
QChar NumericEntityChar(int n);

}  // namespace tabrix::scout
