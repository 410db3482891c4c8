#include "website/uPageTags.h"

#include "components/uHTMLTextDocument.h"
#include "components/uUtf8Decoder.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>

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
  tooLarge_ = false;
  QFile file;
  // Read whole into the own buffer: the device's buffer would only copy it
  // twice. Only a regular file is read: a FIFO or a device names no page.
  if (!OpenRegularFile(file, fileName, QIODevice::Unbuffered)) return false;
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
  } else if (tooLarge_ || file.error() != QFileDevice::NoError) {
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

bool TPageTags::LoadBytes(const QString& fileName, bool& needsLoad) {
  needsLoad = false;
  text_.resize(0);
  elements_.clear();
  bytesStart_ = 0;
  tooLarge_ = false;
  QFile file;
  if (!OpenRegularFile(file, fileName, QIODevice::Unbuffered)) return false;
  const bool read = !file.isSequential() && ReadBytes(file);
  if (!read || !QByteArrayView(bytes_).isValidUtf8()) {
    bytes_.resize(0);
    // What is not plain UTF-8 on disk is read as the document server reads it.
    needsLoad = !tooLarge_ && (read || file.isSequential());
    return false;
  }
  if (bytes_.startsWith("\xEF\xBB\xBF")) bytesStart_ = 3;  // the byte-order mark is no text
  return true;
}

namespace {

bool IsMarkupStartByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?';
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

}  // namespace

// The element split of ScanHTMLElement, on bytes: every character it looks
// at is ASCII, and no byte of a longer UTF-8 character is, so the elements
// end at the same characters and no text needs decoding.
bool TPageTags::NextTagInBytes(qsizetype& pos, QByteArrayView& tag) const {
  const char* d = bytes_.constData();
  const qsizetype n = bytes_.size();
  while (pos < n) {
    if (d[pos] != '<' || pos + 1 >= n || !IsMarkupStartByte(d[pos + 1])) {
      // A text run, up to the next "<" that starts markup.
      qsizetype from = pos + 1;
      pos = n;
      while (from < n) {
        const void* lt = std::memchr(d + from, '<', size_t(n - from));
        if (!lt) break;
        const qsizetype at = static_cast<const char*>(lt) - d;
        if (at + 1 < n && IsMarkupStartByte(d[at + 1])) {
          pos = at;
          break;
        }
        from = at + 1;
      }
      continue;
    }
    if (d[pos + 1] == '!' && n - pos >= 4 && std::memcmp(d + pos, "<!--", 4) == 0) {
      const qsizetype close = QByteArrayView(d, n).indexOf("-->", pos + 4);
      if (close < 0) return false;  // the rest is one unclosed comment
      pos = close + 3;
      continue;
    }
    // A tag: up to the first ">" outside a quoted value; a "<" first ends it
    // as markup that cannot be parsed.
    char quote = 0;
    char lastSignificant = 0;
    qsizetype i = pos + 1;
    for (; i < n; ++i) {
      const char c = d[i];
      if (quote != 0) {
        if (c == quote) {
          quote = 0;
          lastSignificant = c;
        }
        continue;
      }
      if (c == '>' || c == '<') break;
      if ((c == '"' || c == '\'') && lastSignificant == '=') quote = c;
      if (!IsBlankByte(c)) lastSignificant = c;
    }
    if (i >= n) return false;  // never closed: the rest cannot be parsed
    if (d[i] == '<') {
      pos = i;
      continue;
    }
    tag = QByteArrayView(d + pos, i + 1 - pos);
    pos = i + 1;
    return true;
  }
  return false;
}

QString TPageTags::DecodeTag(QByteArrayView tag) {
  QString text(2 * tag.size(), Qt::Uninitialized);
  TLineEndCounts counts;
  const qsizetype written =
      DecodeUtf8WithWindowsLineEnds(tag.data(), tag.size(), reinterpret_cast<char16_t*>(text.data()), counts);
  text.resize(written < 0 ? 0 : written);
  return text;
}

bool TPageTags::ReadBytes(QFile& file) {
  const qint64 size = file.size();
  if (size > kLargestPageBytes) {
    tooLarge_ = true;
    return false;
  }
  bytes_.resize(size);
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(bytes_.data() + got, size - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  bytes_.resize(got);
  // What was added since it was measured, up to the largest page: one that
  // reads on past it is taken as too large.
  if (got == size && !ReadOnWithin(file, bytes_, kLargestPageBytes)) {
    tooLarge_ = true;
    bytes_ = QByteArray();  // the room goes back: the next page is a page
    return false;
  }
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
