#include "website/uRemoteDates.h"

#include <QStringList>

namespace tabrix {

namespace {

int MonthOfName(const QString& name) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m)
    if (name.compare(QLatin1String(names[m]), Qt::CaseInsensitive) == 0) return m + 1;
  return 0;
}

// "hh:mm" with an optional "AM"/"PM" after it (NT); -1 when it is none.
bool ParseClock(QString text, int& hour, int& minute) {
  text = text.trimmed().toUpper();
  int add = -1;  // -1 no marker, 0 AM, 12 PM
  if (text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"))) {
    add = text.endsWith(QLatin1String("PM")) ? 12 : 0;
    text.chop(2);
    text = text.trimmed();
  }
  const qsizetype colon = text.indexOf(u':');
  if (colon <= 0) return false;
  bool okH = false, okM = false;
  hour = text.left(colon).toInt(&okH);
  minute = text.mid(colon + 1).toInt(&okM);
  if (!okH || !okM || minute < 0 || minute > 59) return false;
  if (add >= 0) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + add;  // 12 AM is midnight, 12 PM noon
  }
  return hour >= 0 && hour <= 23;
}

std::optional<QDateTime> Make(int year, int month, int day, int hour, int minute) {
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return QDateTime(date, QTime(hour, minute));
}

}  // namespace

std::optional<QDateTime> ParseListingDate(const QString& text, bool nt, const QDateTime& now) {
  const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
  if (nt) {
    // MM-DD-YY hh:mm followed by AM or PM, with or without a blank.
    if (parts.isEmpty()) return std::nullopt;
    const QStringList mdy = parts.at(0).split(u'-');
    if (mdy.size() != 3) return std::nullopt;
    bool okM = false, okD = false, okY = false;
    const int month = mdy.at(0).toInt(&okM), day = mdy.at(1).toInt(&okD);
    int year = mdy.at(2).toInt(&okY);
    if (!okM || !okD || !okY) return std::nullopt;
    if (mdy.at(2).size() <= 2) {
      // The century that puts the date nearest to now, at most a year ahead.
      year += now.date().year() / 100 * 100;
      if (year > now.date().year() + 1) year -= 100;
    }
    int hour = 0, minute = 0;
    if (!ParseClock(parts.mid(1).join(QString()), hour, minute)) return std::nullopt;
    return Make(year, month, day, hour, minute);
  }
  // Month name, day, and hh:mm or a year.
  if (parts.size() < 3) return std::nullopt;
  const int month = MonthOfName(parts.at(0));
  bool okD = false;
  const int day = parts.at(1).toInt(&okD);
  if (month == 0 || !okD) return std::nullopt;
  if (!parts.at(2).contains(u':')) {
    bool okY = false;
    const int year = parts.at(2).toInt(&okY);
    if (!okY) return std::nullopt;
    return Make(year, month, day, 12, 0);
  }
  int hour = 0, minute = 0;
  if (!ParseClock(parts.at(2), hour, minute)) return std::nullopt;
  std::optional<QDateTime> when = Make(now.date().year(), month, day, hour, minute);
  // A listing without a year shows the last months: a date more than a day
  // ahead of now belongs to last year.
  if (when && *when > now.addDays(1)) when = Make(now.date().year() - 1, month, day, hour, minute);
  return when;
}

TListedVerdict CompareWithListed(const QDateTime& local, const std::optional<QDateTime>& remote, qint64 offsetSeconds) {
  if (!remote || !local.isValid()) return TListedVerdict::Newer;
  const QDateTime remoteInOurClock = remote->addSecs(-offsetSeconds);
  if (local.addSecs(60) <= remoteInOurClock) return TListedVerdict::NotNewer;
  if (local >= remoteInOurClock.addSecs(60)) return TListedVerdict::Newer;
  return TListedVerdict::Unsure;
}

std::optional<QDateTime> ParseExactTime(const QString& reply) {
  const QString text = reply.trimmed();
  if (!text.startsWith(QLatin1String("213 "))) return std::nullopt;
  const QString stamp = text.mid(4).trimmed();
  const QString whole = stamp.section(u'.', 0, 0);
  if (whole.size() != 14) return std::nullopt;
  for (const QChar c : whole)
    if (!c.isDigit()) return std::nullopt;
  const QDate date = QDate::fromString(whole.left(8), QStringLiteral("yyyyMMdd"));
  const QTime time = QTime::fromString(whole.mid(8), QStringLiteral("HHmmss"));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  QDateTime when(date, time, Qt::UTC);
  const QString fraction = stamp.section(u'.', 1);
  if (!fraction.isEmpty()) {
    bool ok = false;
    const int ms = (fraction + QStringLiteral("00")).left(3).toInt(&ok);
    if (!ok) return std::nullopt;
    when = when.addMSecs(ms);
  }
  return when;
}

bool IsNewerThanExact(const QDateTime& local, const QDateTime& remote, qint64 offsetMs) {
  if (!local.isValid() || !remote.isValid()) return true;
  // The stamps are cut to the second on both sides of the offset.
  constexpr qint64 kSameMomentMs = 2000;
  return local.addMSecs(kSameMomentMs) > remote.addMSecs(-offsetMs);
}

}  // namespace tabrix
