// Feeds arbitrary bytes to the style-file readers (as a ".tss" and as a
// ".txs" file, writing what they accept as CSS) and, as a page, to the
// search for named styles and the placement of a STYLE block.
#include "platform/MessageDlg.h"
#include "platform/TextFile.h"
#include "styles/uCssWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void Setup() {
  static QTemporaryDir* home = nullptr;
  if (home) return;
  home = new QTemporaryDir;
  qputenv("TABRIX_HOME", home->path().toLocal8Bit());
  qputenv("TABRIX_DATA_DIR", (home->path() + QStringLiteral("/none")).toLocal8Bit());
  tabrix::SetMessageDlgHook([](const tabrix::MessageDlgRequest&) { return tabrix::mrOk; });
  // One library style, so the marker search has something to find.
  tabrix::TStyleSheet style;
  style.Name = QStringLiteral("Big");
  style.Tag = QStringLiteral("P");
  style.SaveStyleFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (bool tss : {true, false}) {
    tabrix::TStyleSheet style;
    const bool ok = tss ? tabrix::ReadTssStyleBytes(bytes, style, QStringLiteral("f.tss"))
                        : tabrix::ReadTxsStyleBytes(bytes, style, QStringLiteral("f.txs"));
    if (ok) {
      (void)tabrix::StyleRules(style, tabrix::TCssTarget::File);
      // What the ".tss" reader accepts reads back the same from its own bytes.
      tabrix::TStyleSheet again;
      if (!tabrix::ReadTssStyleBytes(tabrix::TssFileBytes(style), again, QStringLiteral("g.tss")) || !(again == style))
        std::abort();
    }
  }
  const QString page = tabrix::DecodeText(bytes).text;
  const QStringList names = tabrix::ListDocumentStyles(page);
  (void)tabrix::FindNamedStyles(page);
  const auto block = tabrix::CompileStyleBlock(names);
  if (!block) std::abort();
  (void)tabrix::PlaceStyleBlock(page, page.size() / 2, *block, true);
  return 0;
}
