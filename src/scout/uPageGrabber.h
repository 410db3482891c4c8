#pragma once
// Downloading a web page with its images: the page is fetched into a
// document server, its tags are walked one by one, every image a tag names
// (the SRC of an image tag, the BACKGROUND of any other tag) is fetched into
// the target folder and the tag pointed at the local copy, and the page is
// saved beside them.
//
// A file is fetched before its tag is rewritten: one that could not be
// fetched leaves its tag as it was and is reported at the end. Local names
// keep only letters, digits, ".", "-" and "_", never start with ".", and
// never replace a file that is there already or that another address got
// ("-2", "-3" go before the extension); an address met again reuses its file.
// A page on disk has its pictures copied; a page from the web has only its
// http and https addresses fetched, so it never gets a local file copied.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {
class HTMLSyntaxManager;
class HTMLTextDocument;
}  // namespace tabrix

namespace tabrix::scout {

/// What the grab fetches through.
class IGrabFetcher {
 public:
  virtual ~IGrabFetcher() = default;
  /// The page's text; raises (EScoutLoadError or std::exception) on failure.
  virtual QString FetchPage(const QString& url) = 0;
  /// A name of the page resolved against the page's base: an address, or
  /// a local file's path for a page on disk.
  virtual QString ResolveLink(const QString& link) = 0;
  /// Puts what url names into the file: fetched from the web, or copied
  /// when url is a local file's path. False when it did not arrive.
  virtual bool FetchToFile(const QString& url, const QString& fileName) = 0;
  virtual void Abort() = 0;
};

struct TGrabResult {
  bool Saved = false;
  bool Cancelled = false;
  /// Why the grab ended early; empty when it did not.
  QString Error;
  /// The local names of the files fetched, in order.
  QStringList Fetched;
  /// The addresses that could not be fetched.
  QStringList Failed;
  /// The page's full file name once saved.
  QString PageFile;
};

class TPageGrabber {
 public:
  explicit TPageGrabber(IGrabFetcher& fetcher, HTMLSyntaxManager* manager = nullptr);
  ~TPageGrabber();

  QString TargetFolder;
  QString PageURL;
  /// The name the page is saved under (made safe and unique as the
  /// pictures' are); empty: the last part of PageURL.
  QString PageName;
  /// What the dialog's label shows: the address being fetched; empty when idle.
  std::function<void(const QString&)> OnCurrentFile;

  /// Stops the grab: the transfer under way is aborted, nothing more is
  /// fetched, and the page is not saved.
  void Cancel();
  bool Cancelled() const { return cancelled_; }

  TGrabResult GrabPage();

  /// The next tag at or after pos: pos receives its start, newPos the
  /// position after it, tagText its text (empty when none is left). The scan
  /// always moves on, whatever the elements report.
  static void NextElement(const HTMLTextDocument& document, int& pos, int& newPos, QString& tagText);
  /// The page's own file name before it is made unique: the address's last
  /// part, "index.htm" for a bare host or a folder, ".htm" added without a dot.
  static QString PageFileName(const QString& url);
  /// The name reduced to letters, digits, ".", "-" and "_", leading dots
  /// taken off; fallback when nothing is left.
  static QString SafeLocalName(const QString& name, const QString& fallback);

  HTMLTextDocument& Document() { return *document_; }

 private:
  /// A file of its own in the target folder for the address, created empty
  /// so that nothing else takes its name; the same file for an address met
  /// again. Empty when none could be made.
  QString LocalFileFor(const QString& url, const QString& wanted, bool& isNew);
  void Show(const QString& text);

  IGrabFetcher& fetcher_;
  HTMLTextDocument* document_;
  bool cancelled_ = false;
  QHash<QString, QString> fileOfAddress_;
  QSet<QString> failedAddresses_;
};

}  // namespace tabrix::scout
