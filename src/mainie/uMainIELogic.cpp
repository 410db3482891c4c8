#include "mainie/uMainIELogic.h"

#include "common/uPathUtils.h"
#include "components/uOwnTextFile.h"
#include "components/uTextStore.h"
#include "document/uDocumentFiles.h"
#include "mainie/uWebEngineBrowser.h"
#include "scout/uPreviewPane.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <exception>
#include <limits>

namespace tabrix::mainie {

const QString kOnlyLocalOrWeb = QStringLiteral("Only local files and web addresses can be previewed.");

namespace {

// A local file's address is its path; compare them as paths, so that a
// doubled or trailing separator does not make two names of one file differ.
bool SameLocation(const QString& a, const QString& b) {
  if (a == b) return true;
  if (a.isEmpty() || b.isEmpty() || !QDir::isAbsolutePath(a) || !QDir::isAbsolutePath(b)) return false;
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool IsWebAddress(const QString& address) {
  const QString scheme = QUrl(address).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

bool IsPreviewableAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return false;
  if (QDir::isAbsolutePath(trimmed) && !trimmed.contains(QLatin1String("://"))) return true;
  const QUrl url(trimmed);
  if (!url.isValid()) return false;
  return IsWebAddress(trimmed) || url.scheme().toLower() == QLatin1String("file");
}

QString PercentageText(qint64 progress, qint64 progressMax) {
  if (progressMax <= 0) return {};
  // The product is taken wider than its factors; a figure that does not fit
  // back into 64 bits gives no text.
  const __int128 percent = static_cast<__int128>(progress) * 100 / progressMax;
  if (percent > std::numeric_limits<qint64>::max() || percent < std::numeric_limits<qint64>::min()) return {};
  return QString::number(static_cast<qint64>(percent)) + QLatin1Char('%');
}

TMainIELogic::TMainIELogic(IMainIEHost& host, IBrowserControl& browser) : host_(host), browser_(browser) {}

void TMainIELogic::BeforeNavigate(const QString&, bool& cancel) {
  if (!host_.PreviewVisible()) cancel = true;
}

void TMainIELogic::NewWindow(bool& handled) { handled = true; }

void TMainIELogic::CommandStateChange(int command, bool enable) {
  if (command == kCommandForward) ForwardEnabled = enable;
  else if (command == kCommandBack) BackEnabled = enable;
  else return;
  host_.StateChanged();
}

void TMainIELogic::DownloadBegin() {
  AbortEnabled = true;
  host_.StateChanged();
}

void TMainIELogic::DownloadComplete() {
  AbortEnabled = false;
  host_.StateChanged();
}

void TMainIELogic::ProgressChange(qint64 progress, qint64 progressMax) {
  PercentageVisible = progress > 0;
  if (PercentageVisible && progressMax > 0) PercentageCaption = PercentageText(progress, progressMax);
  host_.StateChanged();
}

void TMainIELogic::StatusTextChange(const QString& text) {
  QString shown = LinkShownAs(text);
  // A link into the page itself (an anchor) names the document, not the
  // preview file its text is shown from.
  QString previewFile, fileName;
  if (QDir::isAbsolutePath(shown) && host_.DocumentCount() > 0 && host_.ActiveDocument(&previewFile, &fileName, nullptr) &&
      !fileName.isEmpty()) {
    const qsizetype cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (SameLocation(cut < 0 ? shown : shown.left(cut), previewFile))
      shown = fileName + (cut < 0 ? QString() : shown.mid(cut));
  }
  // No link pointed at: what the page shown is, as the status line said.
  if (shown.isEmpty()) shown = PageStatus;
  host_.ShowStatus(shown);
}

void TMainIELogic::NavigateComplete(const QString& url) {
  QString previewFile, fileName;
  // The placeholder names no page of the user's, whatever is open
  // meanwhile: the box is emptied, never left naming a page gone.
  if (SameLocation(url, PlaceholderFile)) {
    host_.SetAddressText(QString());
  } else if (SameLocation(url, DefaultPreviewFile)) {
    host_.SetAddressText(QStringLiteral("Untitled"));
  } else if (host_.DocumentCount() <= 0 || !host_.ActiveDocument(&previewFile, &fileName, nullptr)) {
    host_.SetAddressText(url);
  } else if (SameLocation(url, previewFile) || SameLocation(url, fileName)) {
    // The page's own file stands for its preview file where that cannot be
    // written.
    host_.SetAddressText(fileName);
  }
  if (fileName.isEmpty() || !SameLocation(url, fileName)) PageStatus.clear();
  // The placeholder page leaves the box empty.
  if (SameLocation(host_.AddressText(), PlaceholderFile)) host_.SetAddressText(QString());
}

void TMainIELogic::Enter() {
  QString previewFile, fileName;
  std::shared_ptr<const TTextStore> text;
  if (host_.DocumentCount() <= 0 || !host_.ActiveDocument(&previewFile, &fileName, &text) || !text) return;
  // Written piece by piece from the document's snapshot, as the preview's
  // pushes write it: a long page is never copied whole at each focus.
  QString error;
  bool unfit = false;
  try {
    // Said as the preview says it: where the preview file cannot be
    // written, the page shows as saved, and why.
    if (!SaveOwnTextFile(*text, previewFile, TextEncoding::Utf8, eolWindows, unfit, &error)) {
      const scout::TUnwrittenPreview instead = scout::PreviewOfUnwrittenFile(fileName, QFileInfo(fileName).isFile(), error);
      if (SameLocation(browser_.LocationURL(), instead.Show)) PageStatus = instead.Say;
      host_.ShowStatus(instead.Say);
    }
  } catch (const std::bad_alloc&) {
    SayNotEnoughMemoryToOpen(fileName.isEmpty() ? previewFile : fileName);
  }
}

void TMainIELogic::StopPreview() {
  if (host_.PreviewVisible()) browser_.Stop();
}

void TMainIELogic::PreviewBack() { browser_.GoBack(); }

void TMainIELogic::PreviewForward() { browser_.GoForward(); }

QString TMainIELogic::PreviewURL() const { return browser_.LocationURL(); }

void TMainIELogic::PreviewSource(QString& text,
                                 const std::function<bool(const QString& url, QString& text)>& fetch) const {
  const QString url = browser_.LocationURL();
  if (url.isEmpty()) return;
  QString fetched;
  if (IsWebAddress(url)) {
    if (fetch && fetch(url, fetched)) text = fetched;
    return;
  }
  const QString path = QDir::isAbsolutePath(url) ? url : QUrl(url).toLocalFile();
  if (!path.isEmpty() && QFileInfo(path).isFile() && LoadTextFile(path, fetched)) text = fetched;
}

bool TMainIELogic::Navigate(const QString& address) {
  // Refused before the engine sees it; the status line says why.
  if (!IsPreviewableAddress(address)) {
    host_.ShowStatus(kOnlyLocalOrWeb);
    return false;
  }
  if (!host_.PreviewVisible()) return false;
  try {
    // A page whose script never ends holds every later load back.
    if (browser_.Loading() && browser_.LoadingForMs() > StuckLoadMs) browser_.FreshPage();
    browser_.Navigate(address.trimmed());
    return true;
  } catch (...) {
    // The control's failures are not the user's business here.
  }
  return false;
}

}  // namespace tabrix::mainie
