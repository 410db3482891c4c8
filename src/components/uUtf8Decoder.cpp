#include "components/uUtf8Decoder.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tabrix {

int TLineEndCounts::Type() const {
  if (unix > windows && unix >= mac) return eolUnix;
  if (mac > windows && mac > unix) return eolMac;
  return eolWindows;
}

TLineEndCounts CountLineEnds(QStringView text) {
  TLineEndCounts counts;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      ++counts.unix;
    } else if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      ++counts.windows;
      ++i;
    } else if (text[i] == u'\r') {
      ++counts.mac;
    }
  }
  return counts;
}

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

#ifdef __SSE2__
// Widens the 16-byte groups at p that hold only ASCII other than CR and LF;
// stops at the first group holding anything else, with that group's plain
// prefix already written. out always has room for a whole group: it never
// runs ahead of the input by more than the line ends already doubled.
void WidenPlainAscii(const unsigned char*& p, const unsigned char* end, char16_t*& out) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special = _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) {
      const int plain = __builtin_ctz(static_cast<unsigned>(mask));
      p += plain;
      out += plain;
      return;
    }
    p += 16;
    out += 16;
  }
}
#endif

// Decodes the multi-byte character at p (Unicode's table of well-formed
// byte sequences); false when it is not one.
bool DecodeMultiByte(const unsigned char*& p, const unsigned char* end, char16_t*& out) {
  const unsigned char lead = p[0];
  int trail = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  if (end - p <= trail || p[1] < low || p[1] > high) return false;
  for (int k = 1; k <= trail; ++k) {
    if (!IsContinuation(p[k])) return false;
    code = (code << 6) | (p[k] & 0x3F);
  }
  p += trail + 1;
  if (code >= 0x10000) {
    *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    *out++ = static_cast<char16_t>(code);
  }
  return true;
}

}  // namespace

qsizetype DecodeUtf8WithWindowsLineEnds(const char* bytes, qsizetype n, char16_t* out, TLineEndCounts& counts) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + n;
  char16_t* const first = out;
  while (p < end) {
#ifdef __SSE2__
    WidenPlainAscii(p, end, out);
    if (p == end) break;
#endif
    const unsigned char c = *p;
    if (c >= 0x80) {
      if (!DecodeMultiByte(p, end, out)) return -1;
      continue;
    }
    ++p;
    if (c != '\r' && c != '\n') {
      *out++ = c;
      continue;
    }
    if (c == '\n') {
      ++counts.unix;
    } else if (p < end && *p == '\n') {
      ++counts.windows;
      ++p;
    } else {
      ++counts.mac;
    }
    *out++ = u'\r';
    *out++ = u'\n';
  }
  return out - first;
}

}  // namespace tabrix
