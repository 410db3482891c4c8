// Feeds arbitrary bytes to the viewer's lexer in every reading mode: it must
// end on every input without crashing or hanging.
#include "platform/TextFile.h"
#include "scout/uReaderLexer.h"

#include <cstddef>
#include <cstdint>

using namespace tabrix::scout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      tabrix::DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))).text;
  {
    THtmlLexer lexer;
    lexer.OpenBuffer(text);
    ReadSymbolStream(lexer);
  }
  {
    THtmlLexer lexer;
    lexer.OpenStrings(text.split(QLatin1Char('\n')));
    lexer.InPre = true;
    ReadSymbolStream(lexer);
  }
  try {
    THtmlLexer lexer;
    lexer.OpenBuffer(text);
    lexer.NextChar();
    do lexer.GetTextAreaSymbol();
    while (lexer.CurrentSymbol != EofSy);
  } catch (const EParseError&) {
  }
  {
    THtmlLexer lexer;
    lexer.OpenBuffer(text, THtmlLexer::TInputMode::PlainText);
    for (lexer.NextChar(); !lexer.AtEnd();) lexer.NextChar();
  }
  int32_t color = 0;
  ParseColor(text.left(40), color);
  return 0;
}
