// Reads arbitrary bytes as a page, lays the document out at a width taken
// from the input's first two bytes and draws it on a recording canvas, then
// asks the hit tests about a few points: every input must end without
// crashing or hanging.
#include "scout/uReaderParser.h"
#include "scout/uScoutModel.h"

#include <cstddef>
#include <cstdint>

using namespace tabrix::scout;

namespace {

class TQuietSink : public TScoutErrorSink {
 public:
  void ShowError(const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Widths from 0 up to 4095, so narrow and ordinary widths both come up.
  const int32_t width = ((data[0] << 8) | data[1]) & 0x0FFF;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
  TFakeTextMeasurer measurer;
  TLocalScoutHost host(QStringLiteral("http://fuzz.test/page.htm"));
  host.Aborted = true;
  TQuietSink sink;
  TSectionList document(&host, &measurer);
  document.ErrorSink = &sink;
  PrepareDocument(document);
  document.ViewImages = (data[0] & 0x80) != 0;
  TAnchorList anchors;
  THtmlParser parser(document, anchors);
  try {
    parser.ParseHTMLBuffer(bytes);
  } catch (const EParseError&) {
  }
  int32_t maxWidth = 0;
  int32_t pos = 0;
  const int32_t height = document.Layout(0, width, maxWidth, pos);
  document.SelStart = pos / 3;
  document.SelEnd = pos - pos / 3;
  TRecordingCanvas canvas;
  document.Draw(canvas, QRect(0, 0, qMax(1, maxWidth), qMax(1, qMin(height, 100000))), width, 0, 0);
  document.ApplyControlPlacements();
  for (int32_t y : {0, height / 2, height - 1}) {
    std::unique_ptr<TUrlTarget> link;
    document.HotSpotAt(width / 2, link, y);
    TCell* cell = nullptr;
    int32_t caretHeight = 0, caretY = 0, caretX = 0;
    const int32_t at = document.CursorAt(width / 3, cell, caretHeight, caretY, caretX, y);
    int32_t px = 0, py = 0;
    if (at >= 0) document.PositionToPoint(at, py, px);
  }
  document.SelectedTextLength();
  return 0;
}
