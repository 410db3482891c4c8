/*
 * Cuts, searches, replaces and splits texts and reads integers, with no state kept between calls.
 * Positions pass between the routines 1-based with 0 for absent, while QString counts from 0,
 * hence the many +1 and -1 steps. The searches that ignore case run on folded copies, and the cuts
 * are then made in the original at the same offsets, so a folding must never change a text's
 * length. PlainPos does most of the finding and SubText applies the range rule for most cuts.
 */
#include "common/uTextUtils.h"

#include "common/uTextSearch.h"

#include <array>

namespace tabrix {

// ---- case folding

QString AsciiLowerCase(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(ushort(c.unicode() + ('a' - 'A')));
  return out;
}

QString LocaleLowerCase(const QString& text) {
  QString out = text;
  // Lowering unit by unit keeps the length; QString::toLower may lengthen a text, and the
  // positions PosNoCase finds in the folded copy would then be off.
  for (QChar& c : out) c = c.toLower();
  return out;
}

// ---- cutting and copying

QString SubText(const QString& text, int start, int count) {
  // Raising start does not shorten count: start -1 with count 3 still gives the first three
  // characters.
  if (start < 1) start = 1;
  if (count <= 0 || start > text.size()) return QString();
  return text.mid(start - 1, count);
}

QString LeftText(const QString& text, int n) { return SubText(text, 1, n); }

QString RightText(const QString& text, int n) {
  if (n <= 0) return QString();
  // With n = 10 and four characters the start is -5, which SubText raises to 1, so the whole text
  // comes back.
  return SubText(text, int(text.size()) - n + 1, n);
}

QString DropRightText(const QString& text, int n) { return SubText(text, 1, int(text.size()) - n); }

QString CutAtFirstDot(const QString& text) {
  const int p = PlainPos(QStringLiteral("."), text);
  return p ? LeftText(text, p - 1) : text;
}

QString CutAtLastDot(const QString& text) {
  const int p = BackPos(0, text, QStringLiteral("."));
  return p ? LeftText(text, p - 1) : text;
}

QString TextBefore(const QString& text, const QString& separator) {
  const int p = PlainPos(AsciiLowerCase(separator), AsciiLowerCase(text));
  return p ? LeftText(text, p - 1) : text;
}

QString TextAfter(const QString& text, const QString& separator) {
  const int p = PlainPos(AsciiLowerCase(separator), AsciiLowerCase(text));
  return p ? text.mid(p - 1 + separator.size()) : text;
}

QString TextBetween(const QString& text, const QString& first, const QString& second) {
  // An absent first leaves the whole text to TextBefore, so "x;y" with "[" and ";" gives "x",
  // where ExtractBetween would give the empty text.
  return TextBefore(TextAfter(text, first), second);
}

QString ExtractSpan(const QString& text, const QString& startMarker, const QString& endMarker) {
  const QString folded = AsciiLowerCase(text);
  const int s = PlainPos(AsciiLowerCase(startMarker), folded);
  if (!s) return QString();
  // The search starts on the start marker itself, so when both markers are the same text, the span
  // is that one marker.
  const int e = PlainPos(AsciiLowerCase(endMarker), folded, s - 1);
  if (!e) return QString();
  return SubText(text, s, e + int(endMarker.size()) - s);
}

QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker) {
  const QString folded = AsciiLowerCase(text);
  const int s = PlainPos(AsciiLowerCase(startMarker), folded);
  if (!s) return QString();
  const int from = s + int(startMarker.size());  // first character after the start marker
  const int e = PlainPos(AsciiLowerCase(endMarker), folded, from - 1);
  if (!e) return QString();
  // For "a<b>c" with "<" and ">", s is 2, from 3 and e 4, which gives "b". Adjacent markers give a
  // count of 0 and the same empty text as a missing marker.
  return SubText(text, from, e - from);
}

QString ReplaceBetweenMarkers(const QString& text, const QString& startMarker, const QString& endMarker,
                              const QString& newText) {
  // Needs its own branch: PlainPos never finds an empty marker, and the path below would drop the
  // text when the start marker is absent, while TextBefore keeps it.
  if (endMarker.isEmpty()) return TextBefore(text, startMarker) + newText;
  const QString folded = AsciiLowerCase(text);
  const int s = PlainPos(AsciiLowerCase(startMarker), folded);
  if (!s) return newText;
  const QString head = LeftText(text, s - 1);
  const int afterStart = s - 1 + int(startMarker.size());  // index just past the start marker
  const int e = PlainPos(AsciiLowerCase(endMarker), folded, afterStart);
  const QString tail = e ? text.mid(e - 1 + endMarker.size()) : QString();
  return head + newText + tail;
}

// ---- searching

int PlainPos(const QString& sub, const QString& text, qsizetype fromIndex) {
  if (sub.isEmpty()) return 0;
  const qsizetype i = text.indexOf(sub, fromIndex);
  return i < 0 ? 0 : int(i) + 1;
}

int PosFrom(const QString& sub, const QString& text, int start) {
  if (start > text.size()) return 0;
  // Start 0 must not become index -1, which indexOf would count from the end of the text.
  return PlainPos(sub, text, start < 1 ? 0 : start - 1);
}

int BackPos(int start, const QString& text, const QString& sub) {
  if (sub.isEmpty()) return 0;
  if (start == 0) start = int(text.size() - sub.size());
  const qsizetype lastPossible = text.size() - sub.size();  // 0-based
  const qsizetype from = std::min<qsizetype>(start - 1, lastPossible);
  // A negative index would make lastIndexOf count from the end. For "ab" in "abab", start 0
  // becomes 2 and from 1, so the result is 1; start 3 gives 3.
  if (from < 0) return 0;
  const qsizetype i = text.lastIndexOf(sub, from);
  return i < 0 ? 0 : int(i) + 1;
}

int PosNoCase(const QString& pattern, const QString& text) {
  const QString p = LocaleLowerCase(pattern);
  const QString t = LocaleLowerCase(text);
  // An empty pattern takes the PlainPos branch and gives 0, not the 1 that HorspoolPos returns for
  // it.
  return p.size() < 9 ? PlainPos(p, t) : HorspoolPos(p, t);
}

int HorspoolPos(const QString& pattern, const QString& text) {
  const qsizetype m = pattern.size();
  const qsizetype n = text.size();
  if (m == 0) return 1;
  // One shift per low byte of a character. Characters that share a low byte
  // share the smallest shift among them, which never skips a match.
  std::array<qsizetype, 256> shift;
  shift.fill(m);
  // The last pattern character is left out, as its shift of 0 would stall the search. Later places
  // overwrite earlier ones with smaller shifts: "abcab" gives a = 1, b = 3, c = 2 and 5 for the
  // other slots.
  for (qsizetype i = 0; i + 1 < m; ++i) shift[pattern[i].unicode() & 0xFF] = m - 1 - i;
  qsizetype i = m - 1;  // 0-based index of the text character under the pattern's last one
  while (i < n) {
    qsizetype k = 0;
    while (k < m && text[i - k] == pattern[m - 1 - k]) ++k;
    if (k == m) return int(i - m + 1) + 1;
    // The shift depends on the text character under the pattern's end, wherever the mismatch was.
    // Looking for "abcab" in "xxabcab", i starts at 4 on "c", moves by 2 to 6 and matches, giving
    // 3.
    i += shift[text[i].unicode() & 0xFF];
  }
  return 0;
}

// ---- replacing

QString ReplaceScanningInput(const QString& text, const QString& find, const QString& replacement,
                             const FoldedSearch& search, const Folding& fold) {
  // HorspoolPos, for one, answers an empty needle with 1; done would then never advance and the
  // loop would not end.
  if (find.isEmpty()) return text;
  const QString foldedText = fold(text);
  const QString foldedFind = fold(find);
  QString out;
  qsizetype done = 0;  // characters of the input already copied or replaced
  // The search must return a position counted in the whole haystack, not from done, since p is
  // used directly as an offset into the original.
  for (int p; (p = search(foldedFind, foldedText, done)) != 0;) {
    out += QStringView(text).mid(done, p - 1 - done);
    out += replacement;
    done = p - 1 + find.size();
  }
  out += QStringView(text).mid(done);
  return out;
}

namespace {

QString NoFolding(const QString& text) { return text; }

QString ReplaceFolded(const QString& text, const QString& find, const QString& replacement, bool fold) {
  return ReplaceScanningInput(text, find, replacement, PlainPos, fold ? AsciiLowerCase : NoFolding);
}

}  // namespace

QString ReplaceAllText(const QString& text, const QString& find, const QString& replacement) {
  return ReplaceFolded(text, find, replacement, true);
}

QString ReplaceEveryText(const QString& text, const QString& find, const QString& replacement) {
  return ReplaceFolded(text, find, replacement, true);
}

QString ReplaceAllOpt(const QString& text, const QString& find, const QString& replacement, bool fold) {
  return ReplaceFolded(text, find, replacement, fold);
}

// ---- splitting and numbers

void SplitAtEvery(const QString& text, const QString& separator, QStringList& list,
                  const std::function<int(const QString&, const QString&)>& find) {
  list.clear();
  QString rest = text;
  while (!rest.isEmpty()) {
    const int p = find(separator, rest);
    if (!p) {
      list << rest;
      return;
    }
    list << rest.left(p - 1);
    // The rest shrinks only by what find reports, so find must answer 0 for an empty separator or
    // this loop never ends.
    rest = rest.mid(p - 1 + separator.size());
  }
}

// Cut from an offset rather than from a shrinking copy: a long clipboard
// text of many lines would otherwise be copied once per line.
void SplitToList(const QString& text, const QString& separator, QStringList& list) {
  list.clear();
  // indexOf finds an empty separator at from itself, so the loop below would add empty pieces
  // forever.
  if (separator.isEmpty()) {
    if (!text.isEmpty()) list << text;
    return;
  }
  qsizetype from = 0;
  while (from < text.size()) {
    const qsizetype at = text.indexOf(separator, from);
    if (at < 0) {
      list << text.mid(from);
      return;
    }
    list << text.mid(from, at - from);
    from = at + separator.size();
  }
}

QStringList SplitAtRecordSeparator(const QString& text, bool allowDuplicates) {
  QStringList list;
  auto add = [&](const QString& piece) {
    // The first spelling stays, and without duplicates at most one empty piece is kept.
    if (allowDuplicates || !list.contains(piece, Qt::CaseInsensitive)) list << piece;
  };
  const QChar separator(30);
  QString rest = text;
  for (qsizetype p; (p = rest.indexOf(separator)) >= 0;) {
    add(rest.left(p));
    rest = rest.mid(p + 1);
  }
  if (!rest.isEmpty()) add(rest);
  return list;
}

int IntMin(int a, int b) { return a < b ? a : b; }
int IntMax(int a, int b) { return a > b ? a : b; }

int ClampInt(int value, int minimum, int maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

namespace {

// The value of one digit in the base (10 or 16), -1 when it is none.
int DigitValue(QChar c, int base) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (base == 16 && u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (base == 16 && u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

bool TryStrToInt(const QString& text, int& value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
  int base = 10;
  if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // Rejects an empty text, a lone sign and a bare prefix such as "0x".
  if (i >= n) return false;
  quint64 magnitude = 0;
  for (; i < n; ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * quint64(base) + quint64(digit);
    // Checking after each digit keeps the product within 64 bits, however many digits follow.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    const quint32 bits = quint32(magnitude);
    // Negation wraps in 32 bits, so "-$FFFFFFFF" gives 1.
    value = negative ? int(quint32(0) - bits) : int(bits);
    return true;
  }
  if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return false;
  // Negated in 64 bits because 2147483648, allowed after a minus, does not fit in an int.
  value = negative ? int(-qint64(magnitude)) : int(magnitude);
  return true;
}

int StrToInt(const QString& text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

int StrToIntOr(const QString& text, int def) {
  int value = 0;
  return TryStrToInt(text, value) ? value : def;
}

int LeadingDigitsValue(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    negative = text[i++] == QLatin1Char('-');
  // Unsigned arithmetic makes the wrap well defined: "4294967297" gives 1. Blanks are not skipped
  // here, so " 5" gives 0, while "-12px" gives -12.
  quint32 value = 0;
  for (; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i)
    value = value * 10u + quint32(text[i].unicode() - '0');
  return negative ? int(quint32(0) - value) : int(value);
}

}  // namespace tabrix
