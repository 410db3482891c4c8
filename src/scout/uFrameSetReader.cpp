#include "scout/uFrameSetReader.h"

#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "scout/uFrameSets.h"
#include "scout/uReaderLexer.h"

#include <QFile>

namespace tabrix::scout {

namespace {

// Whether a page is a frames document shows near its start: the first
// element of a body settles it. A long page is first read only this far.
constexpr qint64 kPrefixBytes = 64 * 1024;

bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

bool StartsBody(TSymbol symbol) {
  switch (symbol) {
    case TagBody: case TagP: case TagH: case TagHR: case TagOL: case TagUL: case TagDir: case TagMenu:
    case TagDL: case TagAddress: case TagBlockQuote: case TagPre: case TagImg: case TagTable: case TagForm:
      return true;
    default:
      return false;
  }
}

/// One reading of a document: the lexer and what the frame sets need of it.
class TFrameSetReader {
 public:
  TFrameSetReader(TSubFrameSet* set, const QString& documentName) : set_(set), documentName_(documentName) {}

  THtmlLexer Lexer;
  /// Whether the reading stopped at the first element of a body.
  bool ReachedBody = false;

  /// Reads to the end or the first body element; true when a FRAMESET came.
  /// Reading a head only, the first FRAMESET ends it unread.
  bool Read(bool headOnly = false) {
    bool result = false;
    ReachedBody = false;
    if (set_) set_->MasterSet->Reading = TFrameSetReading();
    try {
      Lexer.NextChar();
      GetSymbol();
      while (Sym() != EofSy) {
        const TSymbol symbol = Sym();
        if (StartsBody(symbol)) {
          ReachedBody = true;
          break;
        }
        if (symbol == TagFrameSet) {
          if (!set_) return true;
          if (headOnly) break;
          FrameSetLoop(*set_, 1);
          result = true;
          GetSymbol();
        } else if (set_ && symbol == TagTitle) {
          ReadTitle();
        } else if (set_ && symbol == TagBase) {
          ReadBase();
        } else if (symbol == TagNoFrames) {
          // What NOFRAMES holds never makes the document a page, whether it
          // is read or only tested.
          SkipNoFrames();
          GetSymbol();
        } else {
          GetSymbol();
        }
      }
    } catch (const EParseError&) {
      // What was read before the open comment stands.
    }
    Lexer.Attributes.FreeAll();
    return result;
  }

 private:
  TSymbol Sym() const { return Lexer.CurrentSymbol; }
  void GetSymbol() { Lexer.GetSymbol(); }

  void ReadTitle() {
    QString& title = set_->MasterSet->Reading.Title;
    title.clear();
    GetSymbol();
    while (Sym() == TextSy) {
      title += Lexer.TokenText;
      GetSymbol();
    }
  }

  void ReadBase() {
    TFrameSetReading& reading = set_->MasterSet->Reading;
    for (const auto& attribute : Lexer.Attributes) {
      if (attribute->Symbol == AttHref) reading.Base = attribute->Text;
      else if (attribute->Symbol == AttTarget) reading.BaseTarget = attribute->Text;
    }
    GetSymbol();
  }

  void SkipNoFrames() {
    while (Sym() != EndNoFrames && Sym() != EofSy) GetSymbol();
  }

  /// The elements of one FRAMESET, up to its end tag. FRAMESET tags too deep
  /// or beyond a full set are skipped with their end tags; their frames then
  /// belong to this set while it has room.
  void FrameSetLoop(TSubFrameSet& set, int depth) {
    set.SetRowsCols(Lexer.Attributes);
    int skipped = 0;
    GetSymbol();
    while (Sym() != EofSy) {
      const TSymbol symbol = Sym();
      if (symbol == EndFrameSet) {
        if (skipped == 0) break;
        --skipped;
      } else if (symbol == TagFrameSet) {
        TSubFrameSet* nested = depth < kMaxFrameSetDepth ? set.AddFrameSet() : nullptr;
        if (nested) FrameSetLoop(*nested, depth + 1);
        else ++skipped;
      } else if (symbol == TagFrame) {
        set.AddFrame(&Lexer.Attributes, documentName_);
      } else if (symbol == TagNoFrames) {
        SkipNoFrames();
      }
      GetSymbol();
    }
    set.CompleteFrameSet();
  }

  TSubFrameSet* set_;
  QString documentName_;
};

// The head of a long page, cut before its last "<" so that no tag name is
// cut short; empty when the file is no longer than the head or unreadable.
QByteArray ReadHead(const QString& fileName) {
  QFile file;
  if (!OpenRegularFile(file, fileName) || file.size() <= kPrefixBytes) return QByteArray();
  QByteArray head = file.read(kPrefixBytes);
  const qsizetype cut = head.lastIndexOf('<');
  if (cut > 0) head.truncate(cut);
  return head;
}

bool ReadFile(TSubFrameSet* set, const QString& fileName) {
  // A long page is settled by its head when a body starts there: the rest
  // is neither read nor decoded. What the head read is kept only where its
  // encoding cannot matter (the head is UTF-8 while the whole file may not be).
  if (const QByteArray head = ReadHead(fileName); !head.isEmpty()) {
    TFrameSetReader reader(set, fileName);
    reader.Lexer.OpenBytes(head);
    const bool frames = reader.Read(true);
    if (frames) return true;
    if (reader.ReachedBody) {
      if (!set) return false;
      const TFrameSetReading& reading = set->MasterSet->Reading;
      if (IsAscii(reading.Title) && IsAscii(reading.Base) && IsAscii(reading.BaseTarget)) return false;
    }
  }
  TFrameSetReader reader(set, fileName);
  try {
    reader.Lexer.OpenFile(fileName);
  } catch (const EInOutError&) {
    return false;
  }
  return reader.Read();
}

bool ReadBuffer(TSubFrameSet* set, const QString& text, const QString& documentName) {
  TFrameSetReader reader(set, documentName);
  reader.Lexer.OpenBuffer(text);
  return reader.Read();
}

}  // namespace

bool ParseFrameSetFile(TSubFrameSet& set, const QString& fileName) { return ReadFile(&set, fileName); }

bool ParseFrameSetBuffer(TSubFrameSet& set, const QString& text, const QString& documentName) {
  return ReadBuffer(&set, text, documentName);
}

bool IsFrameSetFile(const QString& fileName) { return ReadFile(nullptr, fileName); }

bool IsFrameSetBuffer(const QString& text) { return ReadBuffer(nullptr, text, QString()); }

}  // namespace tabrix::scout
