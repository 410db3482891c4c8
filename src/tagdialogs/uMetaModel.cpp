/*
 * Moves a page's TITLE, BASE and META entries between HEAD text and fields. ReadHead fills the
 * fields from HeadText and, for a single page, keeps a snapshot of them; BuildHeadText then edits
 * a copy of a head, replacing entries where they stand and appending missing ones. An entry whose
 * fields still equal the snapshot stays as the page wrote it, which works only if ReadHead ran
 * first. In web-site mode there is no snapshot, and KeptOverSite decides from empty fields and the
 * user's choice instead.
 */
#include "tagdialogs/uMetaModel.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "platform/AppPaths.h"

#include <QRegularExpression>

namespace tabrix {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The text after the first start marker up to the next end marker (case
// ignored); empty when either is missing.
QString Between(const QString& text, const QString& start, const QString& end) {
  const qsizetype at = text.indexOf(start, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype from = at + start.size();
  const qsizetype stop = text.indexOf(end, from, Qt::CaseInsensitive);
  return stop < 0 ? QString() : text.mid(from, stop - from);
}

// Where the tag that starts at start ends (just past its ">"), or the text's end.
qsizetype TagEnd(const QString& text, qsizetype start) {
  // The search runs on a copy that begins at start, so the span's end is relative and start is
  // added back.
  const TTagSpan span = FindFirstTag(text.mid(start));
  return span.found() ? start + span.end : text.size();
}

// The rest of the tag that begins with start (case ignored), after start and
// without its ">"; a quoted ">" does not end it. Empty when there is none.
QString EntryAfter(const QString& text, const QString& start) {
  const qsizetype at = text.indexOf(start, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype from = at + start.size();
  // TagEnd gets the position of the tag's own "<", not the place after start, because it looks for
  // a whole tag.
  const qsizetype end = TagEnd(text, at);
  if (end <= from) return {};
  QString rest = text.mid(from, end - from);
  if (rest.endsWith(QLatin1Char('>'))) rest.chop(1);
  return rest;
}

// Entries are recognised by this literal spelling: one space, this attribute first, double quotes.
// Only the letter case may differ, since the callers search without regard to case.
QString SearchText(const QString& form, const QString& name) {
  return QStringLiteral("<meta %1=\"%2\"").arg(form, name);
}

// The tag is left open here so that BuildHeadText can add CONTENT and the closing bracket.
QString StartText(bool useName, const QString& name) {
  return QStringLiteral("<META %1=\"%2\"").arg(useName ? QStringLiteral("NAME") : QStringLiteral("HTTP-EQUIV"), name);
}

// The last line gets a break too: "a" and "b" give "a\r\nb\r\n". ReadHead drops the empty line
// this leaves when the value is split again.
QString LinesText(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + kCrLf;
  return text;
}

// The delay and address of a refresh entry's CONTENT ("5; URL=next.html",
// "300"): the address is empty when the entry names none.
void ReadRefreshContent(const QString& content, QString& delay, QString& url) {
  // "5; URL=next.html" gives the delay "5" and, once the prefix up to "=" is gone, the address
  // "next.html". "5; next.html" gives the same two values, as the prefix is optional.
  const qsizetype semicolon = content.indexOf(QLatin1Char(';'));
  delay = (semicolon < 0 ? content : content.left(semicolon)).trimmed();
  url.clear();
  if (semicolon < 0) return;
  QString rest = content.mid(semicolon + 1).trimmed();
  if (rest.startsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    if (equals >= 0) rest = rest.mid(equals + 1).trimmed();
  }
  // Quotes go only as a matching pair; the size test keeps a lone quote from counting as both
  // ends.
  if (rest.size() >= 2 && (rest.front() == u'\'' || rest.front() == u'"') && rest.back() == rest.front()) rest = rest.mid(1, rest.size() - 2);
  url = rest;
}

}  // namespace

// An entry the head lacks leaves its field at the value it had. Redirection is different: for a
// single page it is set either way, from whether a refresh entry was found.
void TMetaModel::ReadHead() {
  const QString& head = HeadText;
  if (!WebSiteMode) {
    const TTagSpan title = FindTagNamed(head, QStringLiteral("title"));
    if (title.found()) {
      // A title that is never closed counts as having no text, so the rest of the head does not
      // end up in the box.
      const qsizetype end = head.indexOf(QStringLiteral("</title>"), title.end, Qt::CaseInsensitive);
      const QString text = end < 0 ? QString() : head.mid(title.end, end - title.end);
      if (!text.isEmpty()) Title = MarkupValuePlain(text);
    }
    const TTagSpan base = FindTagNamed(head, QStringLiteral("base"));
    if (base.found()) {
      const QString href = GetWholeTagAttribute(head.mid(base.start, base.length()), QStringLiteral("HREF"));
      if (!href.isEmpty()) Base = MarkupValuePlain(href);
    }
    const QString refresh = EntryAfter(head, QStringLiteral("<meta http-equiv=\"refresh\"")).trimmed();
    Redirection = !refresh.isEmpty();
    if (Redirection) {
      QString delay, url;
      ReadRefreshContent(MarkupValuePlain(GetWholeTagAttribute(QStringLiteral("<META ") + refresh + QLatin1Char('>'),
                                                               QStringLiteral("CONTENT"))),
                         delay, url);
      if (!url.isEmpty()) RedirectionURL = url;
      if (!delay.isEmpty()) {
        // "5" stays "5", while "soon" or "1.5" becomes "0". The snapshot is taken after this step,
        // so the adjusted delay does not count as an edit.
        bool ok = false;
        const int value = delay.toInt(&ok);
        Delay = QString::number(ok ? value : 0);
      }
    }
  }
  // Each entry is looked for as HTTP-EQUIV first and as NAME only when that finds nothing. One
  // entry found as NAME sets UseName for all four, so entries added later follow that spelling.
  for (const char* name : {"author", "description", "keywords", "distribution"}) {
    const QString key = QLatin1String(name);
    QString found = EntryAfter(head, SearchText(QStringLiteral("http-equiv"), key)).trimmed();
    if (found.isEmpty()) {
      found = EntryAfter(head, SearchText(QStringLiteral("name"), key)).trimmed();
      // The NAME form is the entries' spelling; a refresh beside them is
      // still the page's own and stays editable.
      if (!found.isEmpty()) UseName = true;
    }
    if (found.isEmpty()) continue;
    // Read as a whole tag, so that a "<" or ">" inside the quoted value
    // does not cut it.
    const QString content =
        MarkupValuePlain(GetWholeTagAttribute(QStringLiteral("<META ") + found + QLatin1Char('>'), QStringLiteral("CONTENT")));
    if (key == QLatin1String("author")) {
      Author = content;
    } else if (key == QLatin1String("description")) {
      if (!content.isEmpty()) Description = content;
    } else if (key == QLatin1String("keywords")) {
      if (!content.isEmpty()) {
        // "\r\n" comes first in the pattern so that it counts as one break; otherwise an empty
        // line would appear between every two keywords.
        Keywords = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (Keywords.size() > 1 && Keywords.last().isEmpty()) Keywords.removeLast();
      }
    } else {
      // Any value other than "local" is read as Global, so the field holds one of two spellings
      // after reading.
      Distribution = content.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Local")
                                                                                        : QStringLiteral("Global");
    }
  }
  hasRead_ = !WebSiteMode;
  // The order must follow the members of TReadFields: seven strings, the keyword list, then five
  // flags. Two strings swapped here would still compile but compare the wrong fields in Untouched.
  read_ = {Title,       Base,     Delay,      RedirectionURL,  Author,         Description,
           Distribution, Keywords, Redirection, UseName, KeywordsAsTyped, KeywordsLower, KeywordsUpper};
}

// Tells whether the fields behind one entry still hold what ReadHead found. Without a snapshot, or
// for a name not listed here, the answer is false and the entry is rewritten.
bool TMetaModel::Untouched(const char* entry) const {
  if (!hasRead_ || WebSiteMode) return false;
  // A box gives its lines back with "\n" alone.
  const auto same = [](QString a, QString b) {
    return a.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) == b.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  };
  const QLatin1String e(entry);
  if (e == QLatin1String("title")) return same(Title, read_.Title);
  if (e == QLatin1String("base")) return Base == read_.Base;
  if (e == QLatin1String("refresh"))
    return Redirection == read_.Redirection && Delay == read_.Delay && RedirectionURL == read_.RedirectionURL;
  // A changed UseName touches all four entries below, because their attribute has to be rewritten
  // even when the value is the same. Title, base and refresh are tested above this line since they
  // do not depend on it.
  if (UseName != read_.UseName) return false;
  if (e == QLatin1String("author")) return same(Author, read_.Author);
  if (e == QLatin1String("description")) return same(Description, read_.Description);
  // The case boxes count as part of the keywords: ticking one changes the written value although
  // the lines stay the same.
  if (e == QLatin1String("keywords"))
    return Keywords == read_.Keywords && KeywordsAsTyped == read_.KeywordsAsTyped && KeywordsLower == read_.KeywordsLower &&
           KeywordsUpper == read_.KeywordsUpper;
  if (e == QLatin1String("distribution")) return Distribution == read_.Distribution;
  return false;
}

bool TMetaModel::KeptOverSite(const QString& entry, bool empty) const {
  if (!WebSiteMode) return false;
  // Over a whole site the dialog opens on no page: a field left empty says
  // nothing about a page's own entry, and the distribution box starts at
  // Global, so only a choice made there, or another value, is the user's.
  if (entry == QLatin1String("distribution")) return !DistributionChosen && Distribution == TMetaModel().Distribution;
  return empty;
}

// Each ticked box adds a full copy of the lines, in the order typed, lower, upper. "Cat" with the
// first two ticked gives "Cat\r\n, cat\r\n"; with no box ticked the value is empty.
QString TMetaModel::KeywordsValue() const {
  QString value;
  if (KeywordsAsTyped) value = LinesText(Keywords);
  if (KeywordsLower) {
    if (!value.isEmpty()) value += QStringLiteral(", ");
    value += LinesText(Keywords).toLower();
  }
  if (KeywordsUpper) {
    if (!value.isEmpty()) value += QStringLiteral(", ");
    value += LinesText(Keywords).toUpper();
  }
  return value;
}

QString TMetaModel::BuildHeadText(const QString& head) const {
  // All edits go into this copy, and each step searches it afresh, because earlier replacements
  // shift the positions of what follows.
  QString h = head;
  if (!WebSiteMode) {
    const QString titleEntry = QStringLiteral("<TITLE>") + ElementContentText(Title) + QStringLiteral("</TITLE>");
    const TTagSpan title = FindTagNamed(h, QStringLiteral("title"));
    if (!title.found()) {
      h += titleEntry + kCrLf;
    } else if (!Untouched("title")) {
      const qsizetype close = h.indexOf(QStringLiteral("</title>"), title.end, Qt::CaseInsensitive);
      // 8 is the length of the closing title tag. Without one, only the opening tag is replaced
      // and the text after it stays.
      const qsizetype end = close < 0 ? title.end : close + 8;
      h.replace(title.start, end - title.start, titleEntry);
    }
    const QString base = Base.trimmed();
    const TTagSpan baseTag = FindTagNamed(h, QStringLiteral("base"));
    const QString baseEntry = QStringLiteral("<BASE HREF=\"") + AttributeValueText(Base) + QStringLiteral("\">");
    if (!baseTag.found()) {
      if (!base.isEmpty()) h += baseEntry + kCrLf;
    } else if (!Untouched("base")) {
      // A box holding only blanks removes the tag.
      h.replace(baseTag.start, baseTag.length(), base.isEmpty() ? QString() : baseEntry);
    }
  }
  // The head is lowered before the comparison, so the text looked for must be all lower case. The
  // test keeps a second run from adding the entry again.
  if (!h.toLower().contains(QLatin1String("<meta name=\"resource-type\" content=\"document\">")))
    h += QStringLiteral("<META NAME=\"resource-type\" CONTENT=\"document\">") + kCrLf;
  // The text looked for stops before the number, so an entry with another number also counts as
  // present and is kept.
  if (!h.toLower().contains(QLatin1String("<meta name=\"generator\" content=\"brindle software tabrix professional ")))
    h += QStringLiteral("<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">") + kCrLf;
  if (!WebSiteMode && Redirection) {
    bool ok = false;
    const int delay = Delay.trimmed().toInt(&ok);
    // A refresh without an address reloads the page itself after the delay;
    // it gains no empty URL, which would send the browser nowhere.
    const QString url = RedirectionURL.trimmed().isEmpty()
                            ? QString()
                            : QStringLiteral(" ;URL=") + AttributeValueText(RedirectionURL);
    // The address is filled in last, so a "%20" or "%1" inside it is not taken for a placeholder.
    // Delay "5" and "next.html" give "5 ;URL=next.html", which ReadRefreshContent splits into the
    // same two values.
    const QString entry = QStringLiteral("<META HTTP-EQUIV=\"refresh\" CONTENT=\"%1%2\">").arg(ok ? delay : 0).arg(url);
    const qsizetype at = h.indexOf(QStringLiteral("<meta http-equiv=\"refresh\""), 0, Qt::CaseInsensitive);
    if (at < 0) h += entry + kCrLf;
    else if (!Untouched("refresh")) h.replace(at, TagEnd(h, at) - at, entry);
  }
  // These names are also the keys that Untouched and KeptOverSite compare, so a new entry needs a
  // branch in Untouched or it is rewritten on every build.
  const std::pair<const char*, QString> entries[] = {{"author", Author},
                                                     {"description", Description},
                                                     {"keywords", KeywordsValue()},
                                                     {"distribution", Distribution}};
  for (const auto& [name, value] : entries) {
    const QString key = QLatin1String(name);
    const bool always = key == QLatin1String("distribution");
    // Keywords are judged by their lines, not by the joined value: one blank line with two case
    // boxes ticked gives "\r\n, \r\n", which trims to "," and would look filled.
    const bool empty = key == QLatin1String("keywords") ? LinesText(Keywords).trimmed().isEmpty() : value.trimmed().isEmpty();
    const QString entry = StartText(UseName, key) + QStringLiteral(" CONTENT=\"") + AttributeValueText(value) + QStringLiteral("\">");
    // Both spellings are searched whatever UseName says, so switching it replaces the existing
    // entry and does not add a second one.
    qsizetype at = h.indexOf(SearchText(QStringLiteral("name"), key), 0, Qt::CaseInsensitive);
    if (at < 0) at = h.indexOf(SearchText(QStringLiteral("http-equiv"), key), 0, Qt::CaseInsensitive);
    if (at >= 0) {
      if (Untouched(name) || KeptOverSite(key, empty)) continue;
      const qsizetype end = TagEnd(h, at);
      // An emptied field takes its tag out of the page, though the line break after it stays.
      // Distribution is replaced but never removed.
      h.replace(at, end - at, empty && !always ? QString() : entry);
    } else if (!empty || always) {
      h += entry + kCrLf;
    }
  }
  return h;
}

QString KeywordsFolder() { return JoinPath(AppDir(), QStringLiteral("keywords")); }

}  // namespace tabrix
