// Feeds arbitrary bytes to the viewer's reader as a page and as a text file,
// then lays the document out, copies it and dumps it: every input must end
// without crashing or hanging.
#include "scout/uReaderParser.h"
#include "scout/uScoutDump.h"
#include "scout/uScoutModel.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

using namespace tabrix::scout;

namespace {

class TQuietSink : public TScoutErrorSink {
 public:
  void ShowError(const QString&) override {}
};

void Exercise(TSectionList& document) {
  int32_t maxWidth = 0;
  int32_t pos = 0;
  document.Layout(0, 600, maxWidth, pos);
  document.SelStart = 0;
  document.SelEnd = pos;
  document.SelectedTextLength();
  document.FindText(0, QStringLiteral("a"), false);
  TFakeTextMeasurer measurer;
  TSectionList copy(nullptr, &measurer);
  for (const auto& section : document) copy.AddSection(section->CreateFrom(copy));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TFakeTextMeasurer measurer;
  TLocalScoutHost host(QStringLiteral("http://fuzz.test/page.htm"));
  host.Aborted = true;
  TQuietSink sink;
  {
    TSectionList document(&host, &measurer);
    document.ErrorSink = &sink;
    PrepareDocument(document);
    TAnchorList anchors;
    THtmlParser parser(document, anchors);
    try {
      parser.ParseHTMLBuffer(bytes);
    } catch (const EParseError&) {
    }
    Exercise(document);
    DumpDocument(document, parser.Title, anchors);
  }
  {
    TSectionList document(&host, &measurer);
    document.ErrorSink = &sink;
    PrepareDocument(document);
    TAnchorList anchors;
    THtmlParser parser(document, anchors);
    parser.ParseTextStrings(QString::fromUtf8(bytes).split(QLatin1Char('\n')));
    DumpDocument(document, parser.Title, anchors);
  }
  return 0;
}
