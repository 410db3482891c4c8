#include "website/uPageTags.h"

#include "components/uHTMLTextDocument.h"
#include "components/uUtf8Decoder.h"

#include <QFile>
#include <algorithm>

namespace tabrix {

bool TPageTags::Load(const QString& fileName) {
  bool needsLoad = false;
  return Read(fileName, true, needsLoad);
}

bool TPageTags::LoadUtf8(const QString& fileName, bool& needsLoad) {
  needsLoad = false;
  return Read(fileName, false, needsLoad);
}

bool TPageTags::Read(const QString& fileName, bool useServer, bool& needsLoad) {
  // The buffers keep their room from page to page.
  text_.resize(0);
  elements_.clear();
  QFile file(fileName);
  // Read whole into the own buffer: the device's buffer would only copy it twice.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  bool decoded = false;
  if (!file.isSequential() && ReadBytes(file)) {
    // Well-formed UTF-8, the usual case, is decoded here as the document
    // server decodes it; anything else goes through the server itself.
    text_.resize(2 * bytes_.size());
    TLineEndCounts counts;
    const qsizetype written = DecodeUtf8WithWindowsLineEnds(bytes_.constData(), bytes_.size(),
                                                            reinterpret_cast<char16_t*>(text_.data()), counts);
    decoded = written >= 0;
    if (decoded) {
      text_.resize(written);
      if (text_.startsWith(QChar(0xFEFF))) text_.remove(0, 1);  // the byte-order mark is no text
    }
  } else if (file.error() != QFileDevice::NoError) {
    return false;
  }
  if (!decoded) {
    if (!useServer) {
      needsLoad = true;
      text_.resize(0);
      return false;
    }
    file.close();
    HTMLTextDocument doc;
    try {
      doc.LoadFromFile(fileName);
    } catch (const std::exception&) {
      text_.resize(0);
      return false;
    }
    text_ = doc.Text();
  }
  Split();
  return true;
}

bool TPageTags::ReadBytes(QFile& file) {
  const qint64 size = file.size();
  bytes_.resize(size);
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(bytes_.data() + got, size - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  bytes_.resize(got);
  if (got == size) bytes_ += file.readAll();  // what was added since it was measured
  return file.error() == QFileDevice::NoError;
}

void TPageTags::Split() {
  const QStringView text(text_);
  const int length = Length();
  for (int pos = 0; pos < length;) {
    THTMLElement element;
    if (!ScanHTMLElement(text, pos, true, element) || element.Length <= 0) break;
    elements_.push_back({pos, element});
    pos += element.Length;
  }
}

QString TPageTags::Range(int start, int end) const {
  start = std::clamp(start, 0, Length());
  end = std::clamp(end, start, Length());
  return text_.mid(start, end - start);
}

THTMLElement TPageTags::ElementAt(int index, int& start) const {
  start = -1;
  if (index < 0 || index >= Length() || elements_.empty()) return {};
  const auto after = std::upper_bound(elements_.begin(), elements_.end(), index,
                                      [](int at, const TPlacedElement& e) { return at < e.Start; });
  const TPlacedElement& holding = *(after - 1);
  if (index >= holding.Start + holding.Element.Length) return {};
  start = holding.Start;
  return holding.Element;
}

void TPageTags::NextTag(int& elementLength, QString& tagText, int& position) const {
  tagText.clear();
  elementLength = 0;
  int start = 0;
  if (ElementAt(position, start).Length <= 0) return;
  // The elements tile the text: from the one holding position, each in turn.
  auto it = std::upper_bound(elements_.begin(), elements_.end(), position,
                             [](int at, const TPlacedElement& e) { return at < e.Start; }) -
            1;
  for (; it != elements_.end(); ++it) {
    position = it->Start;
    if (it->Element.Type == etTag) {
      QString text = text_.mid(it->Start, it->Element.Length);
      if (!text.trimmed().isEmpty()) {
        tagText = std::move(text);
        elementLength = it->Element.Length;
        return;
      }
    }
    position = it->Start + it->Element.Length;
  }
}

}  // namespace tabrix
