#include "components/uTextStore.h"

#include "components/uLargeMemory.h"
#include "components/uTextEncoder.h"
#include "platform/AtomicSave.h"
#include "platform/RegularFile.h"

#include <QFileDevice>
#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tabrix {

namespace {

// A match that starts in the piece before a boundary and ends after it,
// however many short pieces it spans: searched in a small string made of the
// end of the piece before and as much of the pieces after as a match can reach.
struct TBoundary {
  QString text;
  int start = 0;  // document position of text[0]
  int split = 0;  // index in text where the piece after the boundary begins
};

// pieceAt(k) gives the k-th piece (k < count); the boundary lies before piece k.
template <class PieceAt>
TBoundary MakeBoundary(int k, int count, int beforeEnd, int needle, PieceAt&& pieceAt) {
  const QStringView before = pieceAt(k - 1);
  const int left = std::min<int>(needle - 1, static_cast<int>(before.size()));
  TBoundary b;
  b.text = before.right(left).toString();
  for (int i = k; i < count && b.text.size() < left + needle - 1; ++i) {
    b.text.append(pieceAt(i).left(left + needle - 1 - b.text.size()));
  }
  b.start = beforeEnd - left;
  b.split = left;
  return b;
}

// Position of the first (or last) match in the boundary string that starts
// before the boundary and so crosses it, or -1.
int SearchBoundary(const TBoundary& b, QStringView needle, bool forward, Qt::CaseSensitivity cs) {
  const QStringView text(b.text);
  if (b.split == 0) return -1;
  const qsizetype at = forward ? text.indexOf(needle, 0, cs) : text.lastIndexOf(needle, b.split - 1, cs);
  return at >= 0 && at < b.split ? b.start + static_cast<int>(at) : -1;
}

// Writes text into blocks of the target size, for edits that rebuild a run
// of blocks in one pass.
class TBlockWriter {
 public:
  explicit TBlockWriter(int blockSize) : blockSize_(blockSize) {}

  void Append(QStringView text) {
    while (!text.isEmpty()) {
      if (at_ == end_) Flush();
      const qsizetype n = std::min<qsizetype>(text.size(), end_ - at_);
      std::copy_n(text.data(), n, at_);
      at_ += n;
      text = text.mid(n);
    }
  }

  std::vector<QString> Finish() {
    Flush();
    return std::move(blocks_);
  }

 private:
  void Flush() {
    if (!current_.isNull()) {
      current_.resize(at_ - current_.constData());
      if (!current_.isEmpty()) blocks_.push_back(std::move(current_));
    }
    current_ = QString(blockSize_, Qt::Uninitialized);
    at_ = current_.data();
    end_ = at_ + blockSize_;
  }

  int blockSize_;
  std::vector<QString> blocks_;
  QString current_;
  QChar* at_ = nullptr;
  QChar* end_ = nullptr;
};

}  // namespace

int CountLineFeeds(QStringView text) {
  const char16_t* p = text.utf16();
  const char16_t* const end = p + text.size();
  qsizetype count = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi16('\n');
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    count += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, lf)))) / 2;
    p += 8;
  }
#endif
  for (; p < end; ++p) count += *p == u'\n';
  return static_cast<int>(count);
}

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

bool TTextStore::SaveAtomically(const QString& fileName, TextEncoding encoding, int eolType, bool& unfit,
                                QString* error) const {
  return SaveFileAtomically(
      fileName,
      [&](int fd) {
        TFileFiller file(fd);
        return WriteEncoded(
            encoding, eolType, [&file](QByteArrayView bytes) { return file.Write(bytes.data(), bytes.size()); },
            unfit);
      },
      error);
}

bool TTextStore::WriteEncoded(TextEncoding encoding, int eolType, const std::function<bool(QByteArrayView)>& write,
                              bool& unfit) const {
  unfit = false;
  TTextEncoder encoder(encoding, eolType);
  // The bytes go out in writes of about this size: each write costs a
  // system call, and the buffer is used again for the next.
  constexpr qsizetype kWrite = 1 << 20;
  const std::unique_ptr<char[]> buffer(new char[kWrite + TTextEncoder::MaxBytes(kMaxBlock)]);
  char* const first = buffer.get();
  char* out = first;
  bool ok = true;
  ForEachPiece(0, Length(), [&](QStringView piece, int) {
    for (qsizetype at = 0; ok && at < piece.size(); at += kMaxBlock) {
      out = encoder.Add(piece.mid(at, kMaxBlock), out);
      if (!out) {
        unfit = true;
        ok = false;
      } else if (out - first >= kWrite) {
        ok = write(QByteArrayView(first, out - first));
        out = first;
      }
    }
    return ok;
  });
  if (!ok) return false;
  out = encoder.Finish(out);
  return out == first || write(QByteArrayView(first, out - first));
}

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

bool TTextStore::ReadEncodedText(QIODevice& device, TextEncoding& encoding, int& eolType, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  const qint64 start = device.pos();
  if (ReadUtf8(device, eolType)) {
    encoding = Length() > 0 && At(0) == QChar(0xFEFF) ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    if (encoding == TextEncoding::Utf8Bom) Replace(0, 1, QStringView());  // the mark is not text
    return true;
  }
  // Not UTF-8 (or not a plain file): read whole and decoded by the general
  // decoder, which settles the encoding.
  if (!device.seek(start)) return false;
  // A size that says nothing of what the file reads (procfs, FUSE) does not
  // bound the read: the larger of it and the largest page does.
  QByteArray bytes;
  if (!ReadOnWithin(device, bytes, std::max(device.size() - start, kLargestPageBytes))) {
    if (tooLarge) *tooLarge = true;
    return false;
  }
  const auto* file = qobject_cast<QFileDevice*>(&device);
  if (file && file->error() != QFileDevice::NoError) return false;
  const TextFileContents contents = DecodeText(bytes);
  SetText(contents.text, true);
  eolType = CountLineEnds(contents.text).Type();
  encoding = contents.encoding;
  return true;
}

bool TTextStore::ReadUtf8(QIODevice& device, int& eolType) {
  // The file is read in pieces into one small buffer and decoded into one
  // string sized once for the worst case (each byte a character, each line
  // end doubled); pages that the text does not reach are never touched.
  const qint64 size = device.size() - device.pos();
  if (device.isSequential() || size < 0 || size > (1LL << 29)) return false;
  const std::shared_ptr<void> text = AllocateLarge(static_cast<size_t>(2 * size + 16) * sizeof(char16_t));
  char16_t* const out = static_cast<char16_t*>(text.get());
  std::vector<std::pair<qsizetype, qsizetype>> parts;  // of each block in text
  TLineEndCounts counts;
  std::vector<int> lineFeeds;
  constexpr qsizetype kChunk = 1 << 16;
  std::vector<char> chunk(kChunk);
  qsizetype held = 0, written = 0, read = 0;
  for (bool atEnd = false; !atEnd || held > 0;) {
    if (!atEnd) {
      const qint64 got = device.read(chunk.data() + held, kChunk - held);
      if (got < 0) return false;
      atEnd = got == 0;
      held += got;
      read += got;
      if (read > size) return false;  // grew while read: the general path copes
      if (!atEnd && held < kChunk) continue;
    }
    qsizetype at = 0;
    while (at < held) {
      qsizetype end = std::min(held, at + kTargetBlock);
      while (end < held && (static_cast<unsigned char>(chunk[end]) & 0xC0) == 0x80 && end - at < kTargetBlock + 3) ++end;
      if (end < held && chunk[end - 1] == '\r' && chunk[end] == '\n') ++end;
      // The last piece of the buffer may be cut inside a character or a
      // CR LF: it waits for the next read.
      if (end == held && !atEnd && held - at < kTargetBlock + 4) break;
      const qsizetype lineEndsBefore = counts.windows + counts.unix + counts.mac;
      const qsizetype n = DecodeUtf8WithWindowsLineEnds(chunk.data() + at, end - at, out + written, counts);
      if (n < 0) return false;
      parts.emplace_back(written, n);
      lineFeeds.push_back(static_cast<int>(counts.windows + counts.unix + counts.mac - lineEndsBefore));
      written += n;
      at = end;
    }
    std::copy(chunk.begin() + at, chunk.begin() + held, chunk.begin());
    held -= at;
  }
  std::vector<QString> blocks;
  blocks.reserve(parts.size());
  for (const auto& [from, n] : parts) blocks.push_back(QString::fromRawData(reinterpret_cast<const QChar*>(out + from), n));
  SetBlocks(std::move(blocks), std::move(lineFeeds));
  loaded_ = text;
  eolType = counts.Type();
  return true;
}

void TTextStore::SetBlocks(std::vector<QString>&& blocks) {
  std::vector<int> lineFeeds;
  lineFeeds.reserve(blocks.size());
  for (const QString& block : blocks) lineFeeds.push_back(CountLineFeeds(block));
  SetBlocks(std::move(blocks), std::move(lineFeeds));
}

void TTextStore::SetBlocks(std::vector<QString>&& blocks, std::vector<int>&& lineFeeds) {
  blocks_ = std::move(blocks);
  loaded_.reset();
  if (blocks_.empty()) {
    blocks_.emplace_back();
    lineFeeds.assign(1, 0);
  }
  std::vector<int> sizes;
  sizes.reserve(blocks_.size());
  for (const QString& block : blocks_) sizes.push_back(static_cast<int>(block.size()));
  offsets_.Reset(std::move(sizes));
  lineFeeds_.Reset(std::move(lineFeeds));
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

TTextStore::TReplaced TTextStore::Replace(int start, int count, QStringView text) {
  const int first = offsets_.Find(start);
  const int firstStart = offsets_.Start(first);
  QString& block = blocks_[static_cast<size_t>(first)];
  const int offset = start - firstStart;
  const int size = static_cast<int>(block.size());
  // Most edits stay inside one block and leave it small enough.
  if (offset + count <= size && size - count + text.size() <= kMaxBlock) {
    if (size - count + text.size() == 0 && offsets_.Count() > 1) return ReplaceBlocks(first, first + 1, {});
    // The block changes in a copy: the old one is kept to go back.
    TReplaced replaced;
    replaced.blocks_.push_back(block);
    replaced.sizes_.push_back(size);
    replaced.lineFeeds_.push_back(lineFeeds_.Size(first));
    QString changed = block;
    changed.replace(offset, count, text.data(), text.size());
    const int lineFeeds = CountLineFeeds(text) - CountLineFeeds(QStringView(block).mid(offset, count));
    block = std::move(changed);
    lineFeeds_.Grow(first, lineFeeds);
    offsets_.Grow(first, static_cast<int>(text.size()) - count);
    replaced.first_ = first;
    replaced.count_ = 1;
    return replaced;
  }
  const int last = offsets_.Find(std::max(start, start + count - 1));
  const int lastStart = offsets_.Start(last);
  const QString& lastBlock = blocks_[static_cast<size_t>(last)];
  // Written straight into fresh blocks: a page-wide change never becomes
  // one string of the page here.
  TBlockWriter writer(kTargetBlock);
  writer.Append(QStringView(block).left(offset));
  writer.Append(text);
  writer.Append(QStringView(lastBlock).mid(std::min<int>(start + count - lastStart, lastBlock.size())));
  return ReplaceBlocks(first, last + 1, writer.Finish());
}

TTextStore::TReplaced TTextStore::ReplaceEach(const std::vector<int>& starts, int count, QStringView texts,
                                              int length, QString* removed) {
  if (starts.empty()) return {};
  const int first = offsets_.Find(starts.front());
  const int last = offsets_.Find(std::max(starts.back(), starts.back() + count - 1));
  const bool shared = texts.size() == length;
  // Copies the old text from `from` up to `to`, block by block.
  int block = first;
  int blockStart = offsets_.Start(first);
  const auto copy = [&](int from, int to, auto&& write) {
    while (from < to) {
      while (from >= blockStart + offsets_.Size(block)) blockStart += offsets_.Size(block++);
      const int n = std::min(to, blockStart + offsets_.Size(block)) - from;
      write(QStringView(blocks_[static_cast<size_t>(block)]).mid(from - blockStart, n));
      from += n;
    }
  };
  TBlockWriter writer(kTargetBlock);
  const auto write = [&](QStringView piece) { writer.Append(piece); };
  int pos = offsets_.Start(first);
  for (size_t i = 0; i < starts.size(); ++i) {
    const int at = starts[i];
    copy(pos, at, write);
    if (removed) copy(at, at + count, [&](QStringView piece) { removed->append(piece); });
    writer.Append(shared ? texts : texts.mid(static_cast<qsizetype>(i) * length, length));
    pos = at + count;
  }
  copy(pos, offsets_.Start(last) + offsets_.Size(last), write);
  return ReplaceBlocks(first, last + 1, writer.Finish());
}

TTextStore::TReplaced TTextStore::ReplaceBlocks(int firstBlock, int lastBlock, std::vector<QString>&& fresh) {
  if (fresh.empty() && offsets_.Count() == lastBlock - firstBlock) fresh.emplace_back();  // an empty document still has one block
  std::vector<int> sizes, lineFeeds;
  sizes.reserve(fresh.size());
  lineFeeds.reserve(fresh.size());
  for (const QString& block : fresh) {
    sizes.push_back(static_cast<int>(block.size()));
    lineFeeds.push_back(CountLineFeeds(block));
  }
  TReplaced replaced;
  const size_t old = static_cast<size_t>(lastBlock - firstBlock);
  replaced.blocks_.reserve(old);
  replaced.sizes_.reserve(old);
  replaced.lineFeeds_.reserve(old);
  // All the room first: past it nothing can fail, so a change that runs out
  // of memory leaves the text as it was. The room stays, so putting the old
  // blocks back needs none.
  const size_t count = blocks_.size() - old + fresh.size();
  blocks_.reserve(count);
  offsets_.Reserve(count);
  lineFeeds_.Reserve(count);
  for (int b = firstBlock; b < lastBlock; ++b) {
    replaced.blocks_.push_back(std::move(blocks_[static_cast<size_t>(b)]));
    replaced.sizes_.push_back(offsets_.Size(b));
    replaced.lineFeeds_.push_back(lineFeeds_.Size(b));
  }
  replaced.first_ = firstBlock;
  replaced.count_ = static_cast<int>(fresh.size());
  blocks_.erase(blocks_.begin() + firstBlock, blocks_.begin() + lastBlock);
  blocks_.insert(blocks_.begin() + firstBlock, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  offsets_.Replace(firstBlock, lastBlock, sizes);
  lineFeeds_.Replace(firstBlock, lastBlock, lineFeeds);
  return replaced;
}

void TTextStore::PutBack(TReplaced&& replaced) noexcept {
  if (replaced.first_ < 0) return;
  const auto at = blocks_.begin() + replaced.first_;
  blocks_.erase(at, at + replaced.count_);
  blocks_.insert(blocks_.begin() + replaced.first_, std::make_move_iterator(replaced.blocks_.begin()),
                 std::make_move_iterator(replaced.blocks_.end()));
  offsets_.Replace(replaced.first_, replaced.first_ + replaced.count_, replaced.sizes_);
  lineFeeds_.Replace(replaced.first_, replaced.first_ + replaced.count_, replaced.lineFeeds_);
}

int TTextStore::LineStart(int line) const {
  if (line <= 0) return 0;
  if (line > lineFeeds_.Total()) return Length();
  // The block holding the line-th LF, then that LF inside it.
  const int b = lineFeeds_.Find(line - 1);
  int remaining = line - lineFeeds_.Start(b);
  const QString& block = blocks_[static_cast<size_t>(b)];
  for (qsizetype at = block.indexOf(u'\n');; at = block.indexOf(u'\n', at + 1)) {
    if (--remaining == 0) return offsets_.Start(b) + static_cast<int>(at) + 1;
  }
}

std::vector<int> TTextStore::MatchesAcross(int block, int blockStart, QStringView text,
                                           Qt::CaseSensitivity cs) const {
  const TBoundary b = MakeBoundary(block, offsets_.Count(), blockStart, static_cast<int>(text.size()),
                                   [&](int i) { return QStringView(blocks_[static_cast<size_t>(i)]); });
  std::vector<int> found;
  for (qsizetype at = b.text.indexOf(text, 0, cs); at >= 0 && at < b.split; at = b.text.indexOf(text, at + 1, cs)) {
    found.push_back(b.start + static_cast<int>(at));
  }
  return found;
}

int TTextStore::Find(int from, int last, QStringView text, bool forward, Qt::CaseSensitivity cs) const {
  const int n = static_cast<int>(text.size());
  from = std::max(from, 0);
  const int end = std::min(last + 1, Length());
  if (n == 0 || end - from < n) return -1;
  std::vector<std::pair<QStringView, int>> pieces;
  ForEachPiece(from, end, [&](QStringView piece, int pieceStart) {
    pieces.emplace_back(piece, pieceStart);
    return true;
  });
  const int count = static_cast<int>(pieces.size());
  const auto pieceAt = [&](int i) { return pieces[static_cast<size_t>(i)].first; };
  // Matches that cross into piece k start before it, after every match
  // inside piece k-1 and before every match inside piece k.
  const auto across = [&](int k, bool ahead) {
    if (k == 0 || n == 1) return -1;
    return SearchBoundary(MakeBoundary(k, count, pieces[static_cast<size_t>(k)].second, n, pieceAt), text, ahead, cs);
  };
  if (forward) {
    for (int k = 0; k < count; ++k) {
      if (const int hit = across(k, true); hit >= 0) return hit;
      const auto& [piece, pieceStart] = pieces[static_cast<size_t>(k)];
      if (const qsizetype at = piece.indexOf(text, 0, cs); at >= 0) return pieceStart + static_cast<int>(at);
    }
    return -1;
  }
  for (int k = count; k-- > 0;) {
    const auto& [piece, pieceStart] = pieces[static_cast<size_t>(k)];
    if (const qsizetype at = piece.lastIndexOf(text, -1, cs); at >= 0) return pieceStart + static_cast<int>(at);
    if (const int hit = across(k, false); hit >= 0) return hit;
  }
  return -1;
}

}  // namespace tabrix
