#include "components/uTextEncoder.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tabrix {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

#ifdef __SSE2__
// Narrows the 16-character groups at p that hold only ASCII (and no CR when
// crs is set); stops at the first group holding anything else, with that
// group's plain prefix already written. out has room for a whole group: a
// group is written only where its characters will need at least as many
// bytes.
void NarrowPlainAscii(const char16_t*& p, const char16_t* end, char*& out, bool crs) {
  const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    // Units above 0xFF saturate to 0 or 0xFF: never a CR.
    const __m128i bytes = _mm_packus_epi16(a, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, notAscii), zero),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, notAscii), zero));
    unsigned special = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFFu;
    if (crs) special |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (special != 0) {
      const int plain = __builtin_ctz(special);
      p += plain;
      out += plain;
      return;
    }
    p += 16;
    out += 16;
  }
}
#endif

char* PutUtf8(char32_t code, char* out) {
  if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

}  // namespace

TTextEncoder::TTextEncoder(TextEncoding encoding, int eolType)
    : utf8_(encoding != TextEncoding::Windows1252),
      bom_(encoding == TextEncoding::Utf8Bom),
      convert_(eolType == eolUnix || eolType == eolMac),
      lineEnd_(eolType == eolUnix ? '\n' : '\r') {}

char* TTextEncoder::Start(char* out) {
  started_ = true;
  if (!bom_) return out;
  *out++ = '\xEF';
  *out++ = '\xBB';
  *out++ = '\xBF';
  return out;
}

// What waits from the end of the last piece, joined with the start of this
// one where the two make one line end or one character.
char* TTextEncoder::TakeHeld(QStringView& piece, char* out) {
  const char16_t held = held_;
  held_ = 0;
  const bool joined = !piece.isEmpty() && (held == u'\r' ? piece.front() == u'\n' : IsLowSurrogate(piece.front().unicode()));
  if (held == u'\r') {
    *out++ = joined ? lineEnd_ : '\r';
  } else if (joined) {
    out = PutUtf8(QChar::surrogateToUcs4(held, piece.front().unicode()), out);
  } else {
    *out++ = '?';  // half a pair, as QString::toUtf8 writes it
  }
  if (joined) piece = piece.mid(1);
  return out;
}

char* TTextEncoder::Add(QStringView piece, char* out) {
  if (!started_) out = Start(out);
  if (held_ != 0 && !piece.isEmpty()) out = TakeHeld(piece, out);
  const char16_t* p = piece.utf16();
  const char16_t* const end = p + piece.size();
  while (p < end) {
#ifdef __SSE2__
    NarrowPlainAscii(p, end, out, convert_);
    if (p == end) break;
#endif
    const char16_t c = *p++;
    if (c < 0x80 && !(c == u'\r' && convert_)) {
      *out++ = static_cast<char>(c);
    } else if (c == u'\r') {
      if (p == end) {
        held_ = c;
      } else if (*p == u'\n') {
        *out++ = lineEnd_;
        ++p;
      } else {
        *out++ = '\r';
      }
    } else if (!utf8_) {
      char byte = 0;
      if (!ToWindows1252(c, byte)) return nullptr;
      *out++ = byte;
    } else if (IsHighSurrogate(c)) {
      if (p == end) {
        held_ = c;
      } else if (IsLowSurrogate(*p)) {
        out = PutUtf8(QChar::surrogateToUcs4(c, *p++), out);
      } else {
        *out++ = '?';
      }
    } else if (IsLowSurrogate(c)) {
      *out++ = '?';
    } else {
      out = PutUtf8(c, out);
    }
  }
  return out;
}

char* TTextEncoder::Finish(char* out) {
  if (!started_) out = Start(out);
  if (held_ != 0) {
    *out++ = held_ == u'\r' ? '\r' : '?';
    held_ = 0;
  }
  return out;
}

}  // namespace tabrix
