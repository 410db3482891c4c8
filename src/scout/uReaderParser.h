#pragma once
// The upper layer of the viewer's reader: it turns the lexer's symbols into
// the document model (text sections, spaces, rules, list items, tables,
// forms, image maps) and reads text files as preformatted lines. It never
// reports malformed HTML; misplaced tags are skipped.
//
// All state of a parse lives in one THtmlParser, so two views can read
// pages side by side.

#include "scout/uReaderLexer.h"
#include "scout/uScoutDocFonts.h"
#include "scout/uScoutModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <bitset>
#include <memory>
#include <vector>

namespace tabrix::scout {

class TSection;
class TListBoxFormControlObj;
class TTextAreaFormControlObj;

/// Raised by the file entry points when the file cannot be read; the
/// message says why (UnreadableSourceText).
class EFileNotFound : public std::runtime_error {
 public:
  explicit EFileNotFound(const QString& fileName)
      : std::runtime_error(UnreadableSourceText(fileName).toStdString()), FileName(fileName) {}
  QString Message() const { return QString::fromStdString(what()); }
  QString FileName;
};

/// The named anchors of a document: the name upper-cased and the section
/// that holds it.
struct TAnchor {
  QString Name;
  TSectionBase* Section = nullptr;
};
class TAnchorList : public std::vector<TAnchor> {
 public:
  /// The section of the first anchor of the name (compared upper-cased).
  TSectionBase* Find(const QString& name) const;
};

/// Symbols that end a loop and are left to its caller.
using TStopSet = std::bitset<256>;

class THtmlParser {
 public:
  /// Nesting limits: deeper tables, lists and quotes read as if their start
  /// and end tags were absent.
  static constexpr int kMaxTableDepth = 16;
  static constexpr int kMaxListDepth = 32;
  /// Fonts the reader stacks at most, the base font included.
  static constexpr int kFontStackSize = 25;

  /// A parser filling the document (which the caller has emptied and given
  /// its defaults) and the anchor list.
  THtmlParser(TSectionList& document, TAnchorList& anchorNames);
  ~THtmlParser();

  // The entry points. Those reading from memory pass an EParseError (an
  // unterminated comment) on after keeping what was read; the file entry
  // points keep what was read and swallow it. Unreadable files raise
  // EFileNotFound.
  void ParseHTMLBuffer(const QByteArray& buffer);
  void ParseHTMLStrings(const QStringList& lines);
  void ParseHTMLFile(const QString& fileName);
  void ParseTextFile(const QString& fileName);
  void ParseTextStrings(const QStringList& lines);
  /// A flag that, once raised, ends the parse under way as if the input
  /// ended there (what was read is kept).
  void SetStopFlag(const std::atomic<bool>* flag) { Lexer.StopFlag = flag; }

  /// The TITLE text and BASE's HREF and TARGET of the last parse.
  QString Title;
  QString Base;
  QString BaseTarget;

 protected:
  // The pieces a frame-set reader shares: starting a parse on an opened
  // lexer, and the TITLE and BASE elements.
  void StartParse();
  void ReadTitle();
  void ReadBase();
  THtmlLexer Lexer;

 private:
  struct TStackedFont {
    TMyFont Font;
    TSymbol PushedBy;
  };

  void Run(bool text);
  void FinishParse();
  void GetSymbol() { Lexer.GetSymbol(); }
  TSymbol Sym() const { return Lexer.CurrentSymbol; }
  bool Ended() const { return Lexer.CurrentSymbol == EofSy || bodyEnded_; }
  bool SwallowIgnoredEnd();

  TMyFont& Top() { return fonts_.back().Font; }
  bool PushFont(TSymbol by);
  bool PopBackTo(TSymbol kind);
  /// The flag a style tag turns on or off: bold, italic or underline; no
  /// flag for any other symbol.
  struct TStyleChange {
    bool TReaderStyle::*flag = nullptr;
    bool on = false;
  };
  static TStyleChange StyleChangeOf(TSymbol symbol);
  void ChangeFont();
  void EnsureSection(int level);
  void NewSection(int level, uint8_t alignment);
  void CloseSection();
  uint8_t ParagraphAlignment() const;

  void BodyLoop(const TStopSet& stop);
  bool CommonElement(int level);
  void ListLoop(int level, TSymbol kind, const TStopSet& stop);
  void StartList(int level, TSymbol kind, const TStopSet& stop);
  void TableLoop();
  void PreLoop(int level);
  void TextFileLoop();
  void OptionLoop(TListBoxFormControlObj* control);
  void TextAreaLoop(TTextAreaFormControlObj* control);
  void MapLoop(bool readNext);
  void SkipRawContent(TSymbol kind);
  bool FontRule(TSymbol symbol, bool preformatted);
  bool BigSmallRule(TSymbol symbol);
  void StartLink(const QString& href, const QString& target);
  void EndLink();
  void AddAnchor(const QString& name);

  TSectionList& document_;
  TAnchorList& anchors_;
  TCell* cell_ = nullptr;
  std::unique_ptr<TSection> section_;
  std::vector<TStackedFont> fonts_;
  TUrlTarget link_;
  bool inLink_ = false;
  uint8_t alignment_ = 1;
  int32_t baseFontSize_ = 3;
  bool bodyEnded_ = false;
  bool bodySeen_ = false;
  int tableDepth_ = 0;
  int listDepth_ = 0;
  int ignoredTables_ = 0;
  int ignoredLists_ = 0;
};

}  // namespace tabrix::scout
