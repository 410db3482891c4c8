/*
 * Downloads a page, stores its pictures beside it and points its tags at the local copies.
 * GrabPage drives it all: it loads the source into the document, steps through the tags with
 * NextElement, reserves a file name through LocalFileFor, fetches into that file and rewrites the
 * tag in place. Two collections remember which addresses have a file and which failed, so a
 * repeated address is not fetched again. Cancel may arrive while a fetch runs, so the flag is
 * tested again after each one. Load, document and standard exceptions end up as text in the
 * result.
 */
#include "scout/uPageGrabber.h"

#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "components/uHTMLTextDocument.h"
#include "scout/uImageCache.h"
#include "scout/uScoutUrls.h"
#include "scout/uWebScout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace tabrix::scout {

TPageGrabber::TPageGrabber(IGrabFetcher& fetcher, HTMLSyntaxManager* manager)
    : fetcher_(fetcher), document_(new HTMLTextDocument) {
  document_->SetSyntaxManager(manager);
}

TPageGrabber::~TPageGrabber() { delete document_; }

// The flag is set before the abort, so a fetch that returns because of it already finds the grab
// cancelled. Nothing in this class clears the flag again.
void TPageGrabber::Cancel() {
  cancelled_ = true;
  fetcher_.Abort();
}

void TPageGrabber::Show(const QString& text) {
  if (OnCurrentFile) OnCurrentFile(text);
}

void TPageGrabber::NextElement(const HTMLTextDocument& document, int& pos, int& newPos, QString& tagText) {
  tagText.clear();
  const int length = document.Length();
  int i = pos;
  while (i < length - 1) {
    int start = -1;
    THTMLElement element;
    try {
      element = document.GetElementAt(i, start);
    } catch (...) {
      // An element that cannot be read counts as none, and the scan goes on one character further.
      start = -1;
    }
    if (start < 0 || start > i || element.Length <= 0) {
      // Nothing readable here: one character on.
      ++i;
      newPos = i;
      continue;
    }
    pos = start;
    // Moves at least one character even when the element ends before i: start 10, length 5 and i =
    // 20 give 21, not 15.
    const int next = qMax(start + element.Length, i + 1);
    if (element.Type != etTag) {
      i = next;
      newPos = i;
      continue;
    }
    // A tag that ends within one character of the document's end takes the text up to that end:
    // length 100, start 90 and element length 9 give 100, not 99.
    const int end = start + element.Length + 1 >= length ? length : start + element.Length;
    const QString text = document.GetTextRange(start, end);
    newPos = start + element.Length;
    if (!text.trimmed().isEmpty()) {
      tagText = text;
      return;
    }
    i = next;
  }
}

QString TPageGrabber::PageFileName(const QString& url) {
  QString name = ExtractRemoteName(url);
  const QString bare = url.trimmed();
  // When the name is all that follows the scheme, it is the host and not a file, so the default
  // name is used.
  if (name.isEmpty() || bare.compare(QStringLiteral("http://") + name, Qt::CaseInsensitive) == 0 ||
      bare.compare(QStringLiteral("https://") + name, Qt::CaseInsensitive) == 0)
    name = QStringLiteral("index.htm");
  // A query or a fragment is no part of a file's name.
  name = name.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
  if (name.isEmpty()) name = QStringLiteral("index.htm");
  // This comes after the query is cut off, so a dot inside a query does not count as an extension:
  // "list?v=1.2" becomes "list.htm".
  if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".htm");
  return name;
}

// Slashes, backslashes and colons are dropped like all other special characters, so no folder part
// survives: "../my pic.gif" becomes "..mypic.gif" and then "mypic.gif".
QString TPageGrabber::SafeLocalName(const QString& name, const QString& fallback) {
  QString safe;
  for (const QChar c : name) {
    const ushort u = c.unicode();
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                       u == '-' || u == '_';
    if (plain) safe += c;
  }
  while (safe.startsWith(QLatin1Char('.'))) safe.remove(0, 1);
  return safe.isEmpty() ? fallback : safe.left(200);
}

// Reserves a name by creating the empty file at once. isNew tells the caller that the file still
// has to be filled; an address met before returns its name with isNew false.
QString TPageGrabber::LocalFileFor(const QString& url, const QString& wanted, bool& isNew) {
  isNew = false;
  if (const auto found = fileOfAddress_.constFind(url); found != fileOfAddress_.constEnd()) return *found;
  const QFileInfo info(wanted);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
  for (int n = 1; n < 10000; ++n) {
    // The number goes before the last extension: "logo.gif", then "logo-2.gif", "logo-3.gif".
    const QString name = n == 1 ? wanted : base + QStringLiteral("-") + QString::number(n) + suffix;
    const QString path = JoinPath(TargetFolder, name);
    QFile file(path);
    // Made new, or not at all: a file that is there already is never replaced.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      file.close();
      fileOfAddress_.insert(url, name);
      isNew = true;
      return name;
    }
    // When the open failed although no such file exists, the name was not the obstacle, and trying
    // further numbers would not help.
    if (!QFileInfo::exists(path)) return QString();  // the folder itself refuses
  }
  return QString();
}

TGrabResult TPageGrabber::GrabPage() {
  TGrabResult result;
  // The destructor empties the label on each way out of GrabPage, early returns and exceptions
  // included.
  struct TIdle {
    TPageGrabber& grabber;
    ~TIdle() { grabber.Show(QString()); }
  } idle{*this};
  try {
    if (!QFileInfo(TargetFolder).isDir()) throw std::runtime_error("No such folder: " + TargetFolder.toStdString());
    Show(QStringLiteral("Downloading : ") + PageURL);
    const QString source = fetcher_.FetchPage(PageURL);
    if (cancelled_) {
      result.Cancelled = true;
      return result;
    }
    document_->SetText(source);
    int pos = 0;
    while (!cancelled_ && pos < document_->Length() - 1) {
      int newPos = pos;
      QString tag;
      NextElement(*document_, pos, newPos, tag);
      if (tag.isEmpty()) break;
      QString attribute;
      QString prefix;
      if (ElementKindOfTag(tag) == QLatin1String("Image")) {
        attribute = QStringLiteral("SRC");
        prefix = QStringLiteral("Downloading : \r\n");
      } else if (tag.toLower().contains(QLatin1String("background"))) {
        attribute = QStringLiteral("BACKGROUND");
        prefix = QStringLiteral("Downloading : ?");
      }
      const QString name = attribute.isEmpty() ? QString() : GetTagAttribute(tag, attribute);
      // A tag without a value names nothing to fetch and stays as it is.
      if (!name.trimmed().isEmpty()) {
        // Files and failures are remembered under the resolved address, so two spellings of one
        // link share a file.
        const QString url = fetcher_.ResolveLink(name);
        Show(prefix + url);
        bool isNew = false;
        const QString wanted = SafeLocalName(ExtractRemoteName(name), QStringLiteral("image"));
        // An address that failed before gets no file, which leaves its tag untouched without
        // another attempt.
        QString local = failedAddresses_.contains(url) ? QString() : LocalFileFor(url, wanted, isNew);
        if (!local.isEmpty() && isNew) {
          const QString path = JoinPath(TargetFolder, local);
          // A page from the web gets its pictures from the web only, never
          // a copy of a file on this computer, whatever its links resolve to.
          const bool mayFetch = IsFetchableURL(url) || MayReadLocalFiles(PageURL);
          if (mayFetch && fetcher_.FetchToFile(url, path) && !cancelled_) {
            result.Fetched << local;
          } else {
            // The empty file reserved above is removed and its entry forgotten; otherwise a later
            // tag with the same address would be pointed at a file that is gone.
            QFile::remove(path);
            fileOfAddress_.remove(url);
            local.clear();
            // A transfer broken off by Cancel is not reported as a failure of the address.
            if (!cancelled_) {
              failedAddresses_.insert(url);
              result.Failed << url;
            }
          }
        } else if (local.isEmpty() && !failedAddresses_.contains(url) && !cancelled_) {
          // Here no local file could be created at all, so the address is reported without a
          // fetch.
          failedAddresses_.insert(url);
          result.Failed << url;
        }
        if (!local.isEmpty()) {
          QString rewritten = tag;
          SetTagAttribute(rewritten, attribute, local);
          document_->ReplaceText(pos, int(tag.size()), rewritten);
          // The rewritten tag may differ in length, so the next position follows the new text: a
          // tag of 20 characters at 100 that grows to 26 continues at 126.
          newPos = pos + int(rewritten.size());
        }
      }
      // The loop ends only if each round moves forward, whatever position was reported.
      if (newPos <= pos) newPos = pos + 1;
      pos = newPos;
    }
    if (cancelled_) {
      result.Cancelled = true;
      return result;
    }
    bool isNew = false;
    const QString pageName = PageName.isEmpty() ? PageFileName(PageURL) : PageName;
    // The prefix keeps the page's entry apart from a picture with the same address. The name is
    // reserved after the pictures, so the page gives way to them when names clash.
    const QString page =
        LocalFileFor(QStringLiteral("page:") + PageURL, SafeLocalName(pageName, QStringLiteral("index.htm")), isNew);
    if (page.isEmpty()) throw std::runtime_error("Cannot create the page's file in " + TargetFolder.toStdString());
    // Set before saving, so that a save that throws leaves a name for the clean-up after the
    // handlers.
    result.PageFile = JoinPath(TargetFolder, page);
    document_->SaveToFile(result.PageFile);
    result.Saved = true;
  } catch (const EScoutLoadError& error) {
    result.Error = error.Message;
  } catch (const EDocumentError& error) {
    result.Error = error.Message();
  } catch (const std::exception& error) {
    result.Error = QString::fromLocal8Bit(error.what());
  }
  if (!result.Saved && !result.PageFile.isEmpty()) QFile::remove(result.PageFile);
  // Covers an abort that surfaced as an exception and so skipped the checks above.
  if (cancelled_) result.Cancelled = true;
  return result;
}

}  // namespace tabrix::scout
