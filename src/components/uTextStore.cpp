#include "components/uTextStore.h"

#include <algorithm>

namespace tabrix {

namespace {

// A match that starts in the piece before a boundary and ends in the piece
// after it: searched in a small string made of both sides of the boundary.
struct TBoundary {
  QString text;
  int start = 0;  // document position of text[0]
  int split = 0;  // index in text where the second piece begins
};

TBoundary MakeBoundary(QStringView before, int beforeStart, QStringView after, int needle) {
  const int left = std::min<int>(needle - 1, static_cast<int>(before.size()));
  const int right = std::min<int>(needle - 1, static_cast<int>(after.size()));
  TBoundary b;
  b.text = before.right(left).toString();
  b.text.append(after.left(right));
  b.start = beforeStart + static_cast<int>(before.size()) - left;
  b.split = left;
  return b;
}

// Position of a match inside the boundary string that really crosses it.
int SearchBoundary(const TBoundary& b, QStringView needle, bool forward, Qt::CaseSensitivity cs) {
  const int n = static_cast<int>(needle.size());
  if (forward) {
    for (qsizetype at = QStringView(b.text).indexOf(needle, 0, cs); at >= 0;
         at = QStringView(b.text).indexOf(needle, at + 1, cs)) {
      if (at < b.split && at + n > b.split) return b.start + static_cast<int>(at);
    }
    return -1;
  }
  for (qsizetype at = QStringView(b.text).lastIndexOf(needle, -1, cs); at >= 0;
       at = at > 0 ? QStringView(b.text).lastIndexOf(needle, at - 1, cs) : -1) {
    if (at < b.split && at + n > b.split) return b.start + static_cast<int>(at);
  }
  return -1;
}

}  // namespace

namespace {

// Counts of each kind of line end, to tell which one a file uses.
struct TLineEndCounts {
  qsizetype windows = 0, unix = 0, mac = 0;
  int Type() const {
    if (unix > windows && unix >= mac) return eolUnix;
    if (mac > windows && mac > unix) return eolMac;
    return eolWindows;
  }
};

// Copies n bytes to out with every line end as CR LF, counting the kinds;
// out must have room for 2 * n bytes. Returns the end of what was written.
char* CopyWithWindowsLineEnds(const char* d, qsizetype n, char* out, TLineEndCounts& counts) {
  for (qsizetype i = 0; i < n; ++i) {
    const char c = d[i];
    if (c != '\r' && c != '\n') {
      *out++ = c;
      continue;
    }
    if (c == '\r' && i + 1 < n && d[i + 1] == '\n') {
      ++counts.windows;
      ++i;
    } else if (c == '\r') {
      ++counts.mac;
    } else {
      ++counts.unix;
    }
    *out++ = '\r';
    *out++ = '\n';
  }
  return out;
}

}  // namespace

void MakeWindowsLineEnds(QString& text) {
  const QChar* d = text.constData();
  const qsizetype n = text.size();
  // Every lone CR or LF grows by one character.
  qsizetype lone = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c == '\r') {
      if (i + 1 < n && d[i + 1] == u'\n') {
        ++i;
      } else {
        ++lone;
      }
    } else if (c == '\n') {
      ++lone;
    }
  }
  if (lone == 0) return;
  QString out(n + lone, Qt::Uninitialized);
  QChar* o = out.data();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c == '\r' || c == '\n') {
      *o++ = u'\r';
      *o++ = u'\n';
      if (c == '\r' && i + 1 < n && d[i + 1] == u'\n') ++i;
    } else {
      *o++ = d[i];
    }
  }
  text = std::move(out);
}

QString ToWindowsLineEnds(QStringView text) {
  QString out = text.toString();
  MakeWindowsLineEnds(out);
  return out;
}

QString FromWindowsLineEnds(const QString& text, int type) {
  if (type != eolUnix && type != eolMac) return text;
  QString out = text;
  out.replace(QStringLiteral("\r\n"), type == eolUnix ? QStringLiteral("\n") : QStringLiteral("\r"));
  return out;
}

TTextStore::TTextStore() { SetText(QStringView()); }

QString TTextStore::Text() const { return Range(0, Length()); }

QString TTextStore::Range(int start, int end) const {
  start = std::clamp(start, 0, Length());
  end = std::clamp(end, start, Length());
  QString out;
  out.reserve(end - start);
  ForEachPiece(start, end, [&](QStringView piece, int) {
    out.append(piece);
    return true;
  });
  return out;
}

QChar TTextStore::At(int pos) const {
  const int b = offsets_.Find(pos);
  return blocks_[static_cast<size_t>(b)].at(pos - offsets_.Start(b));
}

void TTextStore::SetText(QStringView text, bool windowsLineEnds) {
  std::vector<QString> blocks;
  for (qsizetype at = 0; at < text.size();) {
    qsizetype end = std::min<qsizetype>(text.size(), at + kTargetBlock);
    if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') ++end;  // keep CR LF together
    blocks.push_back(text.mid(at, end - at).toString());
    if (windowsLineEnds) MakeWindowsLineEnds(blocks.back());
    at = end;
  }
  SetBlocks(std::move(blocks));
}

TextEncoding TTextStore::SetEncodedText(const QByteArray& bytes, int& eolType) {
  // Decoded a block at a time, so that a large file never exists as one
  // decoded string besides the blocks.
  const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const qsizetype n = bytes.size();
  const char* d = bytes.constData();
  std::vector<QString> blocks;
  TLineEndCounts counts;
  QByteArray piece;
  bool doubtful = false;
  for (qsizetype at = skip; at < n;) {
    qsizetype end = std::min(n, at + kTargetBlock);
    while (end < n && (static_cast<unsigned char>(d[end]) & 0xC0) == 0x80) ++end;  // not inside a character
    if (end < n && d[end - 1] == '\r' && d[end] == '\n') ++end;
    if (piece.size() < 2 * (end - at)) piece.resize(2 * (end - at));
    const char* written = CopyWithWindowsLineEnds(d + at, end - at, piece.data(), counts);
    blocks.push_back(QString::fromUtf8(piece.constData(), written - piece.constData()));
    // The quick decoder marks bad bytes with U+FFFD; only then is a strict
    // check needed (the file may hold that character itself).
    doubtful = doubtful || blocks.back().contains(QChar::ReplacementCharacter);
    at = end;
  }
  eolType = counts.Type();
  if (doubtful && DecodeText(bytes).encoding == TextEncoding::Windows1252) {
    SetText(DecodeWindows1252(bytes), true);
    return TextEncoding::Windows1252;
  }
  SetBlocks(std::move(blocks));
  return skip > 0 ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
}

void TTextStore::SetBlocks(std::vector<QString>&& blocks) {
  blocks_ = std::move(blocks);
  if (blocks_.empty()) blocks_.emplace_back();
  std::vector<int> sizes;
  sizes.reserve(blocks_.size());
  for (const QString& block : blocks_) sizes.push_back(static_cast<int>(block.size()));
  offsets_.Reset(std::move(sizes));
}

void TTextStore::CopyRange(int start, int end, QString& buffer) const {
  buffer.resize(std::max(0, end - start));
  QChar* out = buffer.data();
  ForEachPiece(start, end, [&](QStringView piece, int) {
    std::copy(piece.begin(), piece.end(), out);
    out += piece.size();
    return true;
  });
}

void TTextStore::Replace(int start, int count, QStringView text) {
  const int first = offsets_.Find(start);
  const int firstStart = offsets_.Start(first);
  QString& block = blocks_[static_cast<size_t>(first)];
  const int offset = start - firstStart;
  const int size = static_cast<int>(block.size());
  // Most edits stay inside one block and leave it small enough.
  if (offset + count <= size && size - count + text.size() <= kMaxBlock) {
    block.replace(offset, count, text.toString());
    offsets_.Grow(first, static_cast<int>(text.size()) - count);
    if (block.isEmpty() && offsets_.Count() > 1) Rechunk(first, first + 1, QString());
    return;
  }
  const int last = offsets_.Find(std::max(start, start + count - 1));
  const int lastStart = offsets_.Start(last);
  const QString& lastBlock = blocks_[static_cast<size_t>(last)];
  QString merged;
  merged.reserve(offset + text.size() + lastBlock.size());
  merged.append(QStringView(block).left(offset));
  merged.append(text);
  merged.append(QStringView(lastBlock).mid(std::min<int>(start + count - lastStart, lastBlock.size())));
  Rechunk(first, last + 1, merged);
}

void TTextStore::Rechunk(int firstBlock, int lastBlock, const QString& merged) {
  std::vector<QString> pieces;
  std::vector<int> sizes;
  for (qsizetype at = 0; at < merged.size(); at += kTargetBlock) {
    pieces.push_back(merged.mid(at, kTargetBlock));
    sizes.push_back(static_cast<int>(pieces.back().size()));
  }
  if (pieces.empty() && offsets_.Count() == lastBlock - firstBlock) {
    pieces.emplace_back();  // an empty document still has one block
    sizes.push_back(0);
  }
  blocks_.erase(blocks_.begin() + firstBlock, blocks_.begin() + lastBlock);
  blocks_.insert(blocks_.begin() + firstBlock, pieces.begin(), pieces.end());
  offsets_.Replace(firstBlock, lastBlock, sizes);
}

int TTextStore::Find(int from, int last, QStringView text, bool forward, Qt::CaseSensitivity cs) const {
  const int n = static_cast<int>(text.size());
  from = std::max(from, 0);
  const int end = std::min(last + 1, Length());
  if (n == 0 || end - from < n) return -1;
  if (forward) {
    int found = -1;
    QStringView previous;
    int previousStart = 0;
    ForEachPiece(from, end, [&](QStringView piece, int pieceStart) {
      if (!previous.isEmpty() && n > 1) {
        found = SearchBoundary(MakeBoundary(previous, previousStart, piece, n), text, true, cs);
        if (found >= 0) return false;
      }
      const qsizetype at = piece.indexOf(text, 0, cs);
      if (at >= 0) {
        found = pieceStart + static_cast<int>(at);
        return false;
      }
      previous = piece;
      previousStart = pieceStart;
      return true;
    });
    return found;
  }
  std::vector<std::pair<QStringView, int>> pieces;
  ForEachPiece(from, end, [&](QStringView piece, int pieceStart) {
    pieces.emplace_back(piece, pieceStart);
    return true;
  });
  for (size_t k = pieces.size(); k-- > 0;) {
    const auto& [piece, pieceStart] = pieces[k];
    const qsizetype at = piece.lastIndexOf(text, -1, cs);
    if (at >= 0) return pieceStart + static_cast<int>(at);
    if (k > 0 && n > 1) {
      const int hit = SearchBoundary(MakeBoundary(pieces[k - 1].first, pieces[k - 1].second, piece, n), text, false, cs);
      if (hit >= 0) return hit;
    }
  }
  return -1;
}

}  // namespace tabrix
