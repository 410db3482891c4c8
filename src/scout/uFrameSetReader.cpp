#include "scout/uFrameSetReader.h"

#include "scout/uFrameSets.h"
#include "scout/uReaderLexer.h"

namespace tabrix::scout {

namespace {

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

  /// Reads to the end or the first body element; true when a FRAMESET came.
  bool Read() {
    bool result = false;
    if (set_) set_->MasterSet->Reading = TFrameSetReading();
    try {
      Lexer.NextChar();
      GetSymbol();
      while (Sym() != EofSy) {
        const TSymbol symbol = Sym();
        if (StartsBody(symbol)) break;
        if (symbol == TagFrameSet) {
          if (!set_) return true;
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

bool ReadFile(TSubFrameSet* set, const QString& fileName) {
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
