/*
 * Provides small helpers for text, paths, colour texts, form placement and scrambled passwords,
 * many of them passing straight to the common units. Some build on one another: ReplaceAllStr
 * searches through FindTextFast, RGBTextToColor cuts its text with SplitByDelimiter, and
 * ReadRegIniBool relies on TextToBool. SaveFormPosition and LoadFormPosition are a pair that must
 * keep the same section, value names and state words.
 */
#include "common/brindle.h"

#include "common/uPathCore.h"
#include "common/uPathUtils.h"
#include "common/uScrambler.h"
#include "common/uTextSearch.h"
#include "common/uTextUtils.h"

#include <QWidget>

namespace tabrix {

// ---- text

QString MidText(const QString& text, int start, int count) {
  // The full length is at least as many characters as remain from any start, so it serves as "to
  // the end".
  if (count == -1) count = int(text.size());
  return SubText(text, start, count);
}

QString LeftChars(const QString& text, int n) { return LeftText(text, n); }
QString RightChars(const QString& text, int n) { return RightText(text, n); }
QString DropRightChars(const QString& text, int n) { return DropRightText(text, n); }

int FindNoCase(const QString& pattern, const QString& text) { return PosNoCase(pattern, text); }
int FindTextFast(const QString& pattern, const QString& text) { return HorspoolPos(pattern, text); }

namespace {

// Stands in for the case folding that ReplaceScanningInput expects, so a case-sensitive search
// compares the text as it is.
QString Unfolded(const QString& text) { return text; }

// The plain search, or the fast one for long patterns, from a 0-based index.
int CaseSensitiveFrom(const QString& find, const QString& text, qsizetype fromIndex) {
  if (find.size() <= 8) return PlainPos(find, text, fromIndex);
  const int p = FindTextFast(find, text.mid(fromIndex));
  // p is 1-based within the cut text, so adding the 0-based start gives a 1-based position in the
  // whole: a start of 10 and a hit at 3 give 13. A miss must stay 0, or it would look like a hit
  // at fromIndex.
  return p ? p + int(fromIndex) : 0;
}

}  // namespace

QString ReplaceAllStr(const QString& text, const QString& find, const QString& replacement, bool caseSensitive) {
  // The two modes differ in the search and the folding they hand over: this one searches the text
  // as given, the other runs the plain search with LocaleLowerCase as its folding.
  if (caseSensitive) return ReplaceScanningInput(text, find, replacement, CaseSensitiveFrom, Unfolded);
  return ReplaceScanningInput(text, find, replacement, PlainPos, LocaleLowerCase);
}

int SplitByDelimiter(const QString& text, const QVariant& delimiter, QStringList& list) {
  // A null delimiter becomes a text of one character with code 0, not an empty text. An empty
  // delimiter is reported as not found by the function below.
  const QString separator = delimiter.isNull() ? QString(QChar(0)) : delimiter.toString();
  SplitAtEvery(text, separator, list, [](const QString& s, const QString& rest) {
    return s.isEmpty() ? 0 : FindNoCase(s, rest);
  });
  // "a,b,c" cut at "," has three pieces and returns 2.
  return int(list.size()) - 1;
}

QString QuoteText(const QString& text) {
  const QChar quote(QLatin1Char('"'));
  // Both ends are judged on the text as given, so the empty text gets two.
  QString out = text;
  // A text with a quote at one end gets only the missing one. A text that is a single quote both
  // starts and ends with it and stays as it is.
  if (!text.startsWith(quote)) out.prepend(quote);
  if (!text.endsWith(quote)) out.append(quote);
  return out;
}

QString RemoveSuffix(const QString& text, const QString& suffix) {
  if (suffix.isEmpty() || suffix.size() > text.size()) return text;
  // "Report.TXT" without ".txt" gives "Report"; a suffix equal to the whole text leaves the empty
  // text.
  if (AsciiLowerCase(text.right(suffix.size())) != AsciiLowerCase(suffix)) return text;
  return text.left(text.size() - suffix.size());
}

bool TextToBool(const QString& text) {
  const QString t = AsciiLowerCase(text);
  return t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1");
}

QString BoolToText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

bool IsIntegerText(const QVariant& value) {
  int n = 0;
  return TryStrToInt(value.toString(), n);
}

int ParseIntDefault(const QString& text, int def) { return StrToIntOr(text, def); }

QChar DigitKeyFilter(QChar key) {
  const ushort u = key.unicode();
  return (u >= '0' && u <= '9') || u == 8 ? key : QChar(0);
}

// ---- paths

QString RelativePath(const QString& base, const QString& target) {
  if (base.isEmpty()) return target;
  if (target.isEmpty()) return QString();
  const QChar slash(QLatin1Char('/')), backslash(QLatin1Char('\\'));
  QString b = base;
  // A folder's own last part must count as a level.
  if (b.endsWith(slash) || b.endsWith(backslash)) b = JoinPathSep(b, QStringLiteral("dummy.dum"));
  // Judged on base as given, and "/" wins when both kinds occur. Base "/a/b" with target "\a\c"
  // therefore compares "/a/b" with "/a/c"; without the replacements the two would share no folder.
  const QChar separator = base.contains(slash) ? slash : backslash;
  const QChar other = separator == slash ? backslash : slash;
  QString t = target;
  b.replace(other, separator);
  t.replace(other, separator);
  return RelativeTo(b, t, separator);
}

// ---- colour texts

QString ColorToHexTriplet(TColor color) { return ColorToHex(ColorToRGB(color)); }

TColor HexTripletToColor(const QString& text) {
  // The "$" prefix makes StrToInt read hexadecimal. "FF8000" splits into $FF, $80 and $00, that is
  // 255, 128 and 0; characters after the sixth are ignored.
  auto pair = [&](int at) { return StrToInt(QLatin1Char('$') + text.mid(at, 2)); };
  return RGBToColor(pair(0), pair(2), pair(4));
}

QString ColorToRGBText(TColor color) {
  TRGBRecord rgb;
  ColorToRGBRecord(color, rgb);
  return QStringLiteral("%1,%2,%3").arg(rgb.Red).arg(rgb.Green).arg(rgb.Blue);
}

void ColorToRGBRecord(TColor color, TRGBRecord& record) {
  const TColor c = ColorToRGB(color);
  record = TRGBRecord{RedOf(c), GreenOf(c), BlueOf(c)};
}

TColor RGBTextToColor(const QString& text) {
  QStringList parts;
  // The result is the index of the last piece, so three parts give 2. "10,20" gives 1 and raises;
  // a fourth part is ignored.
  if (SplitByDelimiter(text, QStringLiteral(","), parts) < 2)
    throw EConvertError(QStringLiteral("'%1' is not a colour of three numbers").arg(text));
  return RGBToColor(StrToInt(parts[0]), StrToInt(parts[1]), StrToInt(parts[2]));
}

// ---- settings views and form placement

bool ReadRegIniBool(TRegIniFile& view, const QString& section, const QString& ident, const QString& defaultText) {
  // The default passes through the same conversion as a stored value, so "yes" gives true and any
  // text TextToBool does not know gives false.
  return TextToBool(view.ReadString(section, ident, defaultText));
}

namespace {

// Kept as text because it is the default handed to ReadString; LoadFormPosition compares its
// number.
const QString kNotStored = QStringLiteral("-999");

QString FormSection(const QString& formName) { return QStringLiteral("Form Positions\\") + formName; }

}  // namespace

bool SaveFormPosition(TRegIniFile& view, const QWidget& form, const QString& formName) {
  // Minimised is tested first, since a window can carry both states at once; such a form is stored
  // as "Min".
  const QString state = form.isMinimized()   ? QStringLiteral("Min")
                        : form.isMaximized() ? QStringLiteral("Max")
                                             : QStringLiteral("Normal");
  const QString section = FormSection(formName);
  // A form's place is one record: another copy's save never mixes into it.
  view.Store().KeepWhole(SplitRegPath(view.FileName() + QLatin1Char('\\') + section));
  try {
    view.WriteInteger(section, QStringLiteral("Top"), form.y());
    view.WriteInteger(section, QStringLiteral("Left"), form.x());
    view.WriteInteger(section, QStringLiteral("Width"), form.width());
    view.WriteInteger(section, QStringLiteral("Height"), form.height());
    view.WriteString(section, QStringLiteral("Window State"), state);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool LoadFormPosition(TRegIniFile& view, QWidget& form, const QString& formName) {
  const QString section = FormSection(formName);
  const int notStored = kNotStored.toInt();
  // A bound edited by hand into something that is no number counts as not
  // stored, so the form still opens.
  auto bound = [&](const char* ident) {
    // The marker is returned explicitly on failure, so nothing depends on what a failed conversion
    // leaves in value.
    int value = notStored;
    return TryStrToInt(view.ReadString(section, QLatin1String(ident), kNotStored), value) ? value : notStored;
  };
  const int top = bound("Top"), left = bound("Left"), width = bound("Width"), height = bound("Height");

  bool result = false;
  const QString state = AsciiLowerCase(view.ReadString(section, QStringLiteral("Window State"), QString()));
  // Only the minimised and maximised flags are replaced; other state flags, such as full screen,
  // are kept.
  const Qt::WindowStates others = form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == QLatin1String("max")) form.setWindowState(others | Qt::WindowMaximized);
  if (state == QLatin1String("min")) form.setWindowState(others | Qt::WindowMinimized);
  if (state == QLatin1String("normal")) form.setWindowState(others);
  result = state == QLatin1String("max") || state == QLatin1String("min") || state == QLatin1String("normal");
  // A minimised or maximised form gets no bounds. This tests the form itself, so it also returns
  // for one that was already so with no state stored, and result is then false.
  if (form.isMinimized() || form.isMaximized()) return result;

  // A missing Top makes the result false even when the state was "Normal"; the other bounds are
  // still applied if present.
  if (top == notStored)
    result = false;
  else
    form.move(form.x(), top);
  // Each call changes one bound and takes the other from the form, so a missing Width, for
  // instance, keeps the present width while Height is applied.
  if (left != notStored) form.move(left, form.y());
  if (width != notStored) form.resize(width, form.height());
  if (height != notStored) form.resize(form.width(), height);
  return result;
}

// ---- stored passwords

QByteArray ApplyScrambleKey(const QByteArray& bytes) { return ApplyPasswordKey(bytes); }

QString ScrambleText(const QString& text, const QString& mode) { return ScramblePassword(text, mode); }

}  // namespace tabrix
