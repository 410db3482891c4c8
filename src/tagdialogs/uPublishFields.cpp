/*
 * Turns the publish fields in a page, written as {{COMMAND KIND[[first]][[second]]}}, into their
 * values, and builds such fields for insertion. ExpandPublishFields starts the recursive Expand,
 * which collects the fields of a text, gets every value in order, expands fields inside those
 * values and then joins the pieces. One TExpansionWork goes through all levels and carries the
 * shared limits and the files already read. Prompts, clock and version texts come in through
 * TPublishFieldServices, and Standard supplies the program's own set.
 */
#include "tagdialogs/uPublishFields.h"

#include "common/MainWindowServices.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "common/uTextUtils.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <vector>

namespace tabrix {

namespace {

const QString kOpen = QStringLiteral("{{");
const QString kClose = QStringLiteral("}}");
const QString kGroupOpen = QStringLiteral("[[");
const QString kGroupClose = QStringLiteral("]]");

// The text after the first marker (case ignored); all of it when absent.
QString After(const QString& text, const QString& marker) {
  const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
  return at < 0 ? text : text.mid(at + marker.size());
}

// The text before the first marker; all of it when absent.
QString Before(const QString& text, const QString& marker) {
  const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
  return at < 0 ? text : text.left(at);
}

// The path a FILE field names.
QString FieldFilePath(const QString& name, const QString& documentPath) {
  const QString unquoted = StripQuotes(name);
  // The builder writes full paths; anything else is taken from the
  // document's folder (with the "\" of older templates read as "/").
  return QDir::isAbsolutePath(unquoted)
             ? unquoted
             : ResolveLinkPath(documentPath, QString(unquoted).replace(QLatin1Char('\\'), QLatin1Char('/')), QString());
}

QString FileValue(const QString& path, const QString& name) {
  QString text;
  // Only a regular file of a size a page can take is read: a device or a
  // pipe would never end, and a huge file is no part of a page.
  const QFileInfo info(path);
  if (info.isFile() && info.size() <= kPublishFieldMaxOutput && LoadTextFile(path, text)) return text;
  // The page is published: it names the file as the field gives it, never
  // the author's own folders.
  return QStringLiteral("File \"%1\" not found.").arg(StripQuotes(name));
}

// The item is lowered first, so captions from PublishAutoItems such as "Date" match the lower-case
// names here; a new caption needs a branch here too. An item without a branch expands to nothing.
QString AutoValue(const TPublishField& field, const QString& documentPath, const TPublishFieldServices& services) {
  const QString item = field.Argument1.toLower();
  if (item == QLatin1String("date")) {
    // A missing clock gives an invalid time, and the field then becomes empty.
    const QDateTime now = services.Now ? services.Now() : QDateTime();
    return now.isValid() ? QLocale::system().toString(now.date(), QLocale::ShortFormat) : QString();
  }
  if (item == QLatin1String("time")) {
    const QDateTime now = services.Now ? services.Now() : QDateTime();
    return now.isValid() ? QLocale::system().toString(now.time(), QLocale::LongFormat) : QString();
  }
  // Version "5" with revision "2" gives "5.2"; without a revision there is no trailing dot.
  if (item == QLatin1String("tabrix version"))
    return services.Revision.isEmpty() ? services.Version : services.Version + QLatin1Char('.') + services.Revision;
  if (item == QLatin1String("windows version")) return services.SystemVersion ? services.SystemVersion() : QString();
  if (item == QLatin1String("tabrix registered company")) return services.RegisteredCompany;
  if (item == QLatin1String("tabrix registered user")) return services.RegisteredUser;
  if (item == QLatin1String("relative")) {
    // Here the first argument is the word "relative" itself and the second is the destination, so
    // an empty second argument leaves a visible note in the page.
    if (field.Argument2.isEmpty()) return QStringLiteral("[Relative link building a destination]");
    return MakeRelativePath(documentPath, field.Argument2);
  }
  return {};
}

// Only A to Z change; other letters stay as they are, so the comparison does not depend on the
// locale.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool StartsWithIgnoringAsciiCase(QStringView text, QStringView prefix) {
  // This test also keeps the loop from reading past the end of text.
  if (text.size() < prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i)
    if (AsciiLower(text[i].unicode()) != AsciiLower(prefix[i].unicode())) return false;
  return true;
}

// start and length cover the field with both pairs of braces, and refer to the text of the Expand
// call that found it, not to the whole page.
struct TFoundField {
  qsizetype start;
  qsizetype length;
  TPublishField parsed;
};

// What one expansion may still do, and the files it has read.
struct TExpansionWork {
  // fields and output add up over all nesting levels, so many small nested expansions meet the
  // same limits as one large one. files is keyed by resolved path, so a file named by several
  // fields is read once per run.
  int fields = 0;
  qsizetype output = 0;
  bool exceeded = false;
  QHash<QString, QString> files;
};

const QString kTooFar = QStringLiteral("The publish fields of this page expand too far to finish.");

QString FieldValue(const TPublishField& field, const QString& documentPath, const TPublishFieldServices& services,
                   TExpansionWork& work) {
  // Only FILE values are remembered. Other kinds are worked out for every field, so two equal
  // INPUT fields ask twice.
  if (field.Kind.compare(QLatin1String("FILE"), Qt::CaseInsensitive) != 0)
    return ExpandPublishField(field, documentPath, services);
  const QString path = FieldFilePath(field.Argument1, documentPath);
  const auto known = work.files.constFind(path);
  if (known != work.files.constEnd()) return *known;
  return *work.files.insert(path, FileValue(path, field.Argument1));
}

// Expands one text and, through recursion, the values put into it. count grows by one for each
// field given a value, nested ones included. Until the text is complete, result.Text is still the
// input, and that is what every failure returns.
TPublishExpansion Expand(const QString& text, const QString& command, const QString& documentPath, int& count,
                         const TPublishFieldServices& services, int depth, TExpansionWork& work) {
  TPublishExpansion result;
  result.Text = text;
  const auto tooFar = [&result, &work] {
    // The flag is kept apart from Ok because an unreadable field also clears Ok, while only a run
    // over the limits makes ExpandPublishFields put the count back.
    work.exceeded = true;
    result.Ok = false;
    result.Error = kTooFar;
    return result;
  };
  // Each "{{" is a possible field start; the command after it is compared
  // in place, its ASCII letters in either case, so the page is never copied
  // to be searched.
  const QString start = kOpen + command;
  std::vector<TFoundField> fields;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(kOpen, from);
    if (at < 0) break;
    if (!StartsWithIgnoringAsciiCase(QStringView(text).mid(at), start)) {
      // The search moves on by one character, not two: in "{{{PUBLISH" the first position does not
      // match, but the field starting at the second brace is still found.
      from = at + 1;
      continue;
    }
    // The first "}}" after the command ends the field, whatever stands between. When there is
    // none, the rest stays plain text and the fields found so far are still expanded.
    const qsizetype end = text.indexOf(kClose, at + start.size());
    if (end < 0) break;
    TFoundField found{at, end + kClose.size() - at, {}};
    const QString fieldText = text.mid(found.start, found.length);
    // One unreadable field stops the call before any value of this text is fetched, so the user is
    // not asked for input that would then be dropped.
    if (!ParsePublishField(fieldText, found.parsed)) {
      result.Ok = false;
      result.Error = QStringLiteral("The publish field %1 cannot be read: it has no [[...]] argument.").arg(fieldText);
      return result;
    }
    fields.push_back(std::move(found));
    from = end + kClose.size();
  }
  if (fields.empty()) return result;

  // Every value first (the input boxes come one after the other), then the
  // text is put together with each value at its own field's place.
  const QString nestedMarker = kOpen + command;
  std::vector<QString> values;
  values.reserve(fields.size());
  for (const TFoundField& field : fields) {
    // The count is raised before the test, so the field that reaches the limit exactly still
    // passes and the next one stops the run.
    if (++work.fields > kPublishFieldMaxFields) return tooFar();
    QString value = FieldValue(field.parsed, documentPath, services, work);
    ++count;
    // depth starts at 0, so with a limit of 3 the levels 0, 1 and 2 are expanded and a field in a
    // value found at level 2 stays as text. This also ends a file that includes itself.
    if (depth + 1 < kPublishFieldDepth && value.contains(nestedMarker)) {
      TPublishExpansion nested = Expand(value, command, documentPath, count, services, depth + 1, work);
      if (!nested.Ok) {
        result.Ok = false;
        result.Error = nested.Error;
        return result;
      }
      value = std::move(nested.Text);
    }
    values.push_back(std::move(value));
  }
  QString out;
  qsizetype size = text.size();
  // A text of 50 characters with a 20-character field whose value has 5 comes to 35. Knowing the
  // size beforehand lets the limits be tested before any room is reserved.
  for (std::size_t i = 0; i < fields.size(); ++i) size += values[i].size() - fields[i].length;
  // Every text put together counts, nested ones too: the bound is on the
  // work, not only on the page that comes out.
  work.output += size;
  if (size > kPublishFieldMaxOutput || work.output > kPublishFieldMaxOutput) return tooFar();
  out.reserve(size);
  // done marks the end of the last field copied. Offsets refer to the untouched input, so values
  // of other lengths do not shift the later fields.
  qsizetype done = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out.append(QStringView(text).mid(done, fields[i].start - done));
    out.append(values[i]);
    done = fields[i].start + fields[i].length;
  }
  out.append(QStringView(text).mid(done));
  result.Text = std::move(out);
  return result;
}

}  // namespace

// "{{PUBLISH INPUT[[Name]][[Ann]]}}" gives the command PUBLISH, the kind INPUT and the arguments
// Name and Ann. field is cleared first, so nothing from an earlier call remains, even when the
// result is false.
bool ParsePublishField(const QString& fieldText, TPublishField& field) {
  field = TPublishField();
  field.Command = Before(After(fieldText, kOpen), QStringLiteral(" "));
  field.Kind = Before(After(fieldText, QStringLiteral(" ")), kGroupOpen);
  QStringList groups;
  qsizetype from = 0;
  while (true) {
    const qsizetype open = fieldText.indexOf(kGroupOpen, from);
    if (open < 0) break;
    const qsizetype close = fieldText.indexOf(kGroupClose, open + kGroupOpen.size());
    // A group that is never closed is dropped; the field is still readable if an earlier group was
    // complete.
    if (close < 0) break;
    groups << fieldText.mid(open + kGroupOpen.size(), close - open - kGroupOpen.size());
    from = close + kGroupClose.size();
  }
  if (groups.isEmpty()) return false;
  field.Argument1 = groups.value(0);
  // value() gives an empty string when there is no second group; groups after the second are
  // ignored.
  field.Argument2 = groups.value(1);
  return true;
}

// Gives the value of one field without expanding fields inside it; nesting, limits and remembered
// files belong to Expand. An unknown kind gives an empty text.
QString ExpandPublishField(const TPublishField& field, const QString& documentPath,
                           const TPublishFieldServices& services) {
  const QString kind = field.Kind.toUpper();
  if (kind == QLatin1String("FILE")) return FileValue(FieldFilePath(field.Argument1, documentPath), field.Argument1);
  if (kind == QLatin1String("AUTO")) return AutoValue(field, documentPath, services);
  if (kind == QLatin1String("INPUT")) {
    const std::optional<QString> typed = services.Input ? services.Input(field.Argument1, field.Argument2) : std::nullopt;
    // A cancelled box, an empty entry and a missing Input service all fall back to the preset in
    // the second argument.
    return typed && !typed->isEmpty() ? *typed : field.Argument2;
  }
  return {};
}

TPublishExpansion ExpandPublishFields(const QString& text, const QString& command, const QString& documentPath,
                                      int& count, const TPublishFieldServices& services) {
  TExpansionWork work;
  // The caller's count may already include other texts, so its value is kept and put back, not set
  // to zero, if the run is given up.
  const int before = count;
  TPublishExpansion result = Expand(text, command, documentPath, count, services, 0, work);
  if (work.exceeded) {
    // Nothing of a run that could not finish reaches the page.
    result.Text = text;
    count = before;
  }
  return result;
}

QString KernelVersionText() {
  // Missing parts are filled with 0 and anything after the third number is ignored:
  // "6.8.0-45-generic" gives "6.8.0" and "10.0" gives "10.0.0".
  static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
  const QRegularExpressionMatch match = leading.match(QSysInfo::kernelVersion());
  if (!match.hasMatch()) return {};
  QStringList parts;
  for (int i = 1; i <= 3; ++i) parts << (match.captured(i).isEmpty() ? QStringLiteral("0") : match.captured(i));
  return parts.join(QLatin1Char('.'));
}

TPublishFieldServices TPublishFieldServices::Standard() {
  TPublishFieldServices services;
  services.Input = [](const QString& prompt, const QString& preset) {
    return InputBox(MainWindowServices().MainWidget(), QStringLiteral("Please Enter Information"), prompt, preset);
  };
  services.Now = [] { return QDateTime::currentDateTime(); };
  services.SystemVersion = &KernelVersionText;
  // Version and revision are read once, when the set is made, while the prompt, the clock and the
  // system version are called during expansion.
  services.Version = TabrixOptions().Version;
  services.Revision = TabrixOptions().Revision;
  return services;
}

// With onPublish, how 1 and "Date" the result is "{{PUBLISH AUTO[[Date]]}}"; AUTO leaves second
// out, and any how besides 0 and 1 makes a FILE field. The arguments go in as given, so they must
// not contain "]]" or "}}", which ParsePublishField and Expand read as ends.
QString BuildPublishField(bool onPublish, int how, const QString& first, const QString& second) {
  QString text = kOpen + (onPublish ? QStringLiteral("PUBLISH ") : QStringLiteral("CREATE "));
  switch (how) {
    case 0:
      text += QStringLiteral("INPUT[[") + first + QStringLiteral("]][[") + second + QStringLiteral("]]");
      break;
    case 1:
      text += QStringLiteral("AUTO[[") + first + QStringLiteral("]]");
      break;
    default:
      text += QStringLiteral("FILE[[") + first + QStringLiteral("]][[") + second + QStringLiteral("]]");
      break;
  }
  return text + kClose;
}

QStringList PublishAutoItems() {
  return {QStringLiteral("Date"),
          QStringLiteral("Time"),
          QStringLiteral("Tabrix Version"),
          QStringLiteral("Windows Version"),
          QStringLiteral("Tabrix Registered Company"),
          QStringLiteral("Tabrix Registered User")};
}

}  // namespace tabrix
