#include "document/uContextMenu.h"

#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uHTMLElements.h"

#include <QFileInfo>

namespace tabrix {

namespace {

class TClosedSpelling final : public IContextSpelling {
 public:
  bool IsOpen() const override { return false; }
  bool IsIgnored(const QString&) const override { return false; }
  bool Suggest(const QString&, QStringList&) override { return false; }
};

// Returned by reference, so InstallContextSpelling can assign to the static through the call.
IContextSpelling*& Installed() {
  static IContextSpelling* installed = nullptr;
  return installed;
}

// The engine's longest suggestion.
constexpr qsizetype kSuggestionLength = 64;

}  // namespace

IContextSpelling& ContextSpelling() {
  static TClosedSpelling standIn;
  return Installed() ? *Installed() : standIn;
}

void InstallContextSpelling(IContextSpelling* spelling) { Installed() = spelling; }

bool IsPlainWord(const QString& word) {
  // An empty word has no letter to fail the loop below and would pass it, so it is turned away
  // here.
  if (word.trimmed().isEmpty()) return false;
  for (const QChar c : word)
    if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
      return false;
  return true;
}

QString LinkedLocalFile(const QString& tagText, const QString& documentFile, const QString& siteFolder) {
  const TTagSpan tag = FindLinkTag(tagText);
  if (!tag.found() || tagText[tag.end - 1] != QLatin1Char('>')) return {};
  // The address as the page means it: "&amp;" in a file's name is "&".
  QString link = FileUrlToPath(MarkupValuePlain(GetWholeTagAttribute(tagText.mid(tag.start, tag.length()), QStringLiteral("HREF"))));
  // The fragment names a place inside the file and would spoil the lookup: "page.htm#top" is
  // resolved as "page.htm", and a link that is nothing but a fragment gives no file.
  const qsizetype hash = link.indexOf(QLatin1Char('#'));
  if (hash >= 0) link.truncate(hash);
  if (link.trimmed().isEmpty()) return {};
  const QString path = ResolveLinkPath(documentFile, link, siteFolder);
  return QFileInfo(path).isFile() ? path : QString();
}

TContextMenuPlan PlanContextMenu(const TContextPoint& point, IContextSpelling& spelling) {
  TContextMenuPlan plan;
  if (point.PastEnd) return plan;
  if (point.SelText.startsWith(QLatin1Char('#')) && point.SelText.size() == 7) plan.EditColor = true;
  // The recorded end is exclusive: an element at 10 with length 5 ends at 15.
  const auto record = [&](const QString& name) {
    plan.CaretElementName = name;
    plan.CaretElementType = point.ElementType;
    plan.CaretElementStart = point.ElementStart;
    plan.CaretElementEnd = point.ElementStart + point.ElementLength;
  };
  switch (point.ElementType) {
    case etTag:
    case etError:
      if (HasTagDialog(point.ElementText)) {
        const QString kind = ElementKindOfTag(point.ElementText);
        record(kind);
        plan.EditTag = true;
        plan.EditTagCaption = QStringLiteral("Edit ") + kind + QStringLiteral(" Tag");
        plan.PreviewImage = kind == QLatin1String("Image");
      }
      // Stands outside the dialog test, so a tag without a dialog can still offer its linked file.
      plan.OpenFileHint = LinkedLocalFile(point.ElementText, point.DocumentFile, point.SiteFolder);
      plan.OpenFile = !plan.OpenFileHint.isEmpty();
      break;
    case etComment:
      record(QStringLiteral("Remove Comment Tags"));
      plan.EditTag = true;
      plan.EditTagCaption = QStringLiteral("Remove Comment Tags");
      break;
    case etText:
      if (spelling.IsOpen() && IsPlainWord(point.Word) && !spelling.IsIgnored(point.Word)) {
        QStringList suggestions;
        if (spelling.Suggest(point.Word, suggestions))
          for (const QString& suggestion : suggestions)
            if (!suggestion.isEmpty()) plan.Suggestions << suggestion.left(kSuggestionLength);
      }
      break;
    default: break;
  }
  return plan;
}

}  // namespace tabrix
