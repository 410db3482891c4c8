/*
 * Rewrites an HTML page by a web site's publishing rules and saves the result, in place or to a
 * temporary file. The settings are read from the web-site file into a rules value; PublishDocument
 * loads the source into a text document, edits it there and saves it as its last step, so a stop
 * or a failed load leaves the target untouched. Replacements and line joining work on the plain
 * text first, then links, extended characters and tag case are changed through the document's
 * elements. The stop callback is polled between the steps.
 */
#include "website/uPublishTransforms.h"

#include "common/uEntityTable.h"
#include "common/uPathUtils.h"
#include "common/uPublishText.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uComponentErrors.h"
#include "components/uHTMLTextDocument.h"

#include <QFile>
#include <QStringList>

namespace tabrix {

namespace {

// The attributes whose values are addresses of other files.
const QStringList& LinkAttributes() {
  static const QStringList names = {
      QStringLiteral("href"),     QStringLiteral("src"),      QStringLiteral("background"),
      QStringLiteral("lowsrc"),   QStringLiteral("dynsrc"),   QStringLiteral("action"),
      QStringLiteral("usemap"),   QStringLiteral("code"),     QStringLiteral("codebase"),
      QStringLiteral("archive"),  QStringLiteral("data"),     QStringLiteral("longdesc"),
      QStringLiteral("cite"),     QStringLiteral("poster"),
  };
  return names;
}

// From pos up to and including the first ";" or blank, but not past end.
QString CandidateAt(const QString& text, qsizetype pos, qsizetype end) {
  // For "&amp;x" this gives "&amp;", for "&b c" it gives "&b " with the blank. Without a
  // terminator everything up to end is returned, and the caller judges whether that is a
  // reference.
  qsizetype stop = pos;
  while (stop < end) {
    const QChar c = text.at(stop);
    ++stop;
    if (c == u';' || c == u' ') break;
  }
  return text.mid(pos, stop - pos);
}

// pos must lie below end, because the character there is read without a check.
bool StartsReference(const QString& text, qsizetype pos, qsizetype end) {
  return text.at(pos) == u'&' && IsEntityText(CandidateAt(text, pos, end));
}

// The ALT text with its extended characters replaced; counts them.
QString ConvertAltText(const QString& alt, int& count) {
  QString out;
  out.reserve(alt.size());
  for (qsizetype i = 0; i < alt.size();) {
    if (StartsReference(alt, i, alt.size())) {
      // The reference is copied whole and skipped, so its "&" never reaches the conversion below
      // and is not escaped twice.
      const QString reference = CandidateAt(alt, i, alt.size());
      out += reference;
      i += reference.size();
      continue;
    }
    const QChar c = alt.at(i++);
    const QString entity = NeedsEntity(c) ? EntityForChar(c) : QString();
    // A character the table has no entity for stays as it is and is not counted.
    if (entity.isEmpty()) {
      out += c;
    } else {
      out += entity;
      ++count;
    }
  }
  return out;
}

// An unset callback means the run is never stopped.
bool Stopped(const TPublishCallbacks& callbacks) { return callbacks.Stopped && callbacks.Stopped(); }

void Status(const TPublishCallbacks& callbacks, const QString& text) {
  if (callbacks.Status) callbacks.Status(text);
}

}  // namespace

TPublishRules TPublishRules::FromFile(const TWebSiteFile* file) {
  TPublishRules rules;
  if (!file) return rules;
  rules.Publish = !file->NoPublish();
  rules.RemoveCR = file->RemoveCR();
  rules.ReplaceSlash = file->ReplaceSlash();
  rules.ExtChar = file->ExtChar();
  rules.TagCase = file->TagCase();
  rules.FileFormat = file->FileFormat();
  LoadReplaceRules(file, rules.Replace);
  return rules;
}

int LoadReplaceRules(const TWebSiteFile* file, std::vector<TReplaceRule>& list) {
  // Cleared first, so a null file leaves an empty list and gives 0 rather than keeping old rules.
  list.clear();
  if (file) list = file->ReplaceRules();
  return int(list.size());
}

int ReplaceSlashInLinks(HTMLTextDocument& doc) {
  int changed = 0;
  for (int pos = 0; pos < doc.Length();) {
    int start = 0;
    const THTMLElement element = doc.GetElementAt(pos, start);
    // An element without length would leave pos where it is and loop forever.
    if (element.Length <= 0) break;
    const int next = start + element.Length;
    if (element.Type == etTag) {
      const QString tag = doc.GetTextRange(start, next);
      if (tag.contains(u'\\')) {
        QString rebuilt = tag;
        for (const QString& name : LinkAttributes()) {
          // Read from rebuilt, not tag, so that a second link attribute in the same tag keeps the
          // change made to the first.
          QString value = GetWholeTagAttribute(rebuilt, name);
          if (!value.contains(u'\\')) continue;
          SetWholeTagAttribute(rebuilt, name, value.replace(u'\\', u'/'));
          ++changed;
        }
        if (rebuilt != tag) {
          doc.ReplaceText(start, element.Length, rebuilt);
          // The walk resumes after the new text; the old end no longer holds if the tag's length
          // changed.
          pos = start + int(rebuilt.size());
          continue;
        }
      }
    }
    pos = next;
  }
  return changed;
}

int ConvertExtendedChars(HTMLTextDocument& doc, const std::function<bool()>& stopped) {
  int count = 0;
  int i = 0;
  while (i < doc.Length()) {
    // Asked once per element. Elements already converted stay changed in the document, and the
    // count covers just those.
    if (stopped && stopped()) break;
    int start = 0;
    const THTMLElement element = doc.GetElementAt(i, start);
    if (element.Length <= 0) break;
    const int end = start + element.Length;
    if (element.Type == etText) {
      // The run is rebuilt whole and put back in one change.
      const QString run = doc.GetTextRange(start, end);
      QString rebuilt;
      int converted = 0;
      qsizetype copied = 0;
      for (qsizetype j = i - start; j < run.size(); ++j) {
        const QChar c = run.at(j);
        if (c.unicode() <= 32 || !NeedsEntity(c)) continue;
        if (StartsReference(run, j, run.size())) continue;
        const QString entity = EntityForChar(c);
        if (entity.isEmpty()) continue;
        // Copies the untouched stretch since the last replacement. In "aéb" with "&eacute;" for é,
        // j is 1: "a" and the entity are added, copied becomes 2, and the tail "b" follows after
        // the loop. The walk then goes on 10 characters after start, not 3.
        rebuilt += QStringView(run).mid(copied, j - copied);
        rebuilt += entity;
        copied = j + 1;
        ++converted;
      }
      if (converted == 0) {
        i = end;
        continue;
      }
      rebuilt += QStringView(run).mid(copied);
      doc.ReplaceText(start, element.Length, rebuilt);
      count += converted;
      i = start + int(rebuilt.size());
      continue;
    }
    if (element.Type == etTag) {
      const QString tag = doc.GetTextRange(start, end);
      // The cheap search for "alt" may also match elsewhere in the tag; the attribute read below
      // decides.
      if (ElementKindOfTag(tag) == QLatin1String("Image") && tag.contains(QLatin1String("alt"), Qt::CaseInsensitive)) {
        const QString alt = GetTagAttribute(tag, QStringLiteral("alt"));
        int converted = 0;
        const QString rebuilt = alt.isEmpty() ? alt : ConvertAltText(alt, converted);
        if (converted > 0) {
          QString newTag = tag;
          SetTagAttribute(newTag, QStringLiteral("alt"), rebuilt);
          doc.ReplaceText(start, element.Length, newTag);
          count += converted;
          i = start + int(newTag.size());
          continue;
        }
      }
    }
    i = end;
  }
  return count;
}

bool PublishDocument(const TPublishRules& rules, const QString& source, const QString& target,
                     const TPublishCallbacks& callbacks, QString* error) {
  Status(callbacks, QStringLiteral("Publishing Document..."));
  // A stop gives true, just as success does, so the caller must ask its own stop flag whether
  // target was written.
  if (Stopped(callbacks)) return true;
  HTMLTextDocument doc;
  try {
    doc.LoadFromFile(source);
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  QString text = doc.Text();
  if (!text.isEmpty()) {
    // Rules run in list order on the same text, so a later rule also sees what an earlier one put
    // in.
    for (const TReplaceRule& rule : rules.Replace) {
      if (Stopped(callbacks)) return true;
      Status(callbacks, QStringLiteral("AutoReplacing Text..."));
      if (const std::optional<QString> replacement = RuleReplacement(rule))
        ReplaceAllCounting(text, rule.From, *replacement);
    }
    // Done after the rules, so line ends brought in by a replacement are removed too.
    if (rules.RemoveCR) RemoveLineEnds(text);
    if (text != doc.Text()) doc.SetText(text);
  }
  if (Stopped(callbacks)) return true;
  if (rules.ReplaceSlash) ReplaceSlashInLinks(doc);
  if (rules.ExtChar) {
    Status(callbacks, QStringLiteral("Converting Extended Characters..."));
    // A stop in here leaves the document partly converted; the check that follows keeps it from
    // being saved.
    ConvertExtendedChars(doc, callbacks.Stopped);
  }
  if (Stopped(callbacks)) return true;
  if (rules.TagCase == 1) doc.MakeAllNameUpper();
  if (rules.TagCase == 2) doc.MakeAllNameLower();
  // Just the low seven bits choose the line ends: 129 gives 1, the same as 1 itself.
  doc.SetEOLType(rules.FileFormat & 0x7F);
  try {
    // The source's name decides whether the text is written as HTML, as a
    // temporary target's own name does not tell.
    doc.SaveToFile(target, source);
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

QString PublishToTempFile(const TPublishRules& rules, const QString& file, const TPublishCallbacks& callbacks,
                          QString* error) {
  const QString target = MakeTempFileName(GetTempFolder(), error);
  if (target.isEmpty()) return {};
  // A stop returns the name, as empty would read as a failure. The caller owns the file, must
  // remove it, and must check for a stop before using its content.
  if (Stopped(callbacks)) return target;
  if (!PublishDocument(rules, file, target, callbacks, error)) {
    QFile::remove(target);
    return {};
  }
  return target;
}

}  // namespace tabrix
