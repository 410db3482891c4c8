#pragma once
// Operations over many documents or files of a web site at once: the
// WebSite-Wide Replace modes (the BODY tag, the HEAD block, find and
// replace) over a folder tree or chosen files, and copying dropped folders
// and files into a web-site folder. A document open in a window is changed
// there too; a document another running copy has checked out, and a page
// that links to a file outside the site's folder, are left alone and named.

#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

class ISiteWindows;
class TDocPropertiesModel;
class TLongOperation;
class TMetaModel;
class TSiteWalk;
class TWebSiteLocks;

/// What the WebSite-Wide Replace dialog keeps.
class TWSReplaceModel {
 public:
  enum Mode { rmBody = 0, rmInformation = 1, rmText = 2, rmPublishing = 3 };
  int ReplaceMode = rmText;
  QString FindText;
  QString ReplaceText;
  bool CaseSensitive = false;
  bool WholeWord = false;
  /// The text panel's OK: the message that keeps the dialog open, or empty.
  QString Validate() const;
  static QString Intro() {
    return QStringLiteral("You have currently selected the following directory or file for replacement. You can "
                          "select your editing method from the buttons below.");
  }
};

class TSiteReplacer {
 public:
  /// base: the site's base folder; locks may be null; stop: the web-site
  /// operations' shared stop flag; windows null: the program's own.
  TSiteReplacer(const QString& base, const QStringList& extensions, TWebSiteLocks* locks, bool& stop,
                ISiteWindows* windows = nullptr);

  /// Told of each document left alone because another copy has it.
  std::function<void(const QString& document, const QString& owner)> OnSkipped;
  /// Told of each document the Body mode saved changed.
  std::function<void(const QString& document)> OnChanged;
  /// Whether the closing boxes are shown (the command-line tool prints its
  /// own).
  bool ShowMessages = true;

  // --- the modes over a scope: a folder with every folder below it, or
  // chosen files. Each returns the number of changes (Text) or of documents
  // changed (Body, Information).
  int ReplaceTextInTree(const QString& folder, const QString& find, bool wholeWord, bool matchCase,
                        const QString& replace);
  int ReplaceTextInFiles(const QStringList& files, const QString& find, bool wholeWord, bool matchCase,
                         const QString& replace);
  /// The Body mode: what the user set in body goes into each document's
  /// own BODY tag, whose other attributes stay; an image the dialog names
  /// is placed relative to each document.
  int UpdateBodyInScope(const QString& folder, const QStringList& files, const TDocPropertiesModel& body);
  int UpdateHeadInScope(const QString& folder, const QStringList& files, TMetaModel& meta);
  /// The closing message of a Text run.
  static QString ClosingMessage(int changes);

  // --- one document
  int ReplaceTextInDocument(const QString& file, const QString& find, bool wholeWord, bool matchCase,
                            const QString& replace);
  /// Replaces the first start ("<BODY") ... ">" by newTag; true when saved.
  bool UpdateDocumentBody(const QString& file, const QString& start, const QString& newTag);
  /// The same with the tag that build makes of the one the document has.
  bool UpdateDocumentBody(const QString& file, const QString& start,
                          const std::function<QString(const QString& ownTag)>& build);
  /// The image address background as the document file gets it: a file
  /// URL or an absolute path becomes relative to the document; anything
  /// else stays as it is.
  static QString BackgroundFor(const QString& file, const QString& background);
  /// Rebuilds the HEAD block from the Meta settings; true when saved.
  bool UpdateDocumentHead(const QString& file, TMetaModel& meta);

  const QStringList& Skipped() const { return skipped_; }
  /// The pages of the last run left unchanged because their real file lies
  /// outside the site's folder (a link to a file elsewhere).
  const QStringList& Outside() const { return outside_; }
  /// What the user is told of them; empty when there are none.
  QString OutsideText() const;

 private:
  bool IsHTML(const QString& file) const;
  bool MayChange(const QString& file);
  void Walk(const QString& folder, const QStringList& files, const std::function<void(const QString&)>& each);
  void WalkTree(const QString& folder, TSiteWalk& walk, const std::function<void(const QString&)>& each);
  bool Stopped();

  QString base_;
  QStringList extensions_;
  TWebSiteLocks* locks_;
  bool& stop_;
  ISiteWindows* windows_;
  QStringList skipped_;
  QStringList outside_;
  TLongOperation* operation_ = nullptr;
  qint64 lastPump_ = 0;
};

/// Copying dropped folders and files into a web-site folder.
class TSiteCopier {
 public:
  explicit TSiteCopier(bool& stop) : stop_(stop) {}
  /// Copies the folder tree source into targetParent, asking before it
  /// replaces files of a folder that exists (Yes, No, Cancel, All). A folder
  /// is never copied into itself or below itself.
  void CopyFolder(const QString& source, const QString& targetParent);
  int CopyFolderTree(const QString& source, const QString& targetParent, int answer, int depth = 0);
  /// Copies files into folder, asking before each replacement.
  void CopyFilesToFolder(const QString& folder, const QStringList& files);

 private:
  /// Names the files a copy could not write, if any.
  void ReportFailures() const;

  bool& stop_;
  TLongOperation* operation_ = nullptr;
  QStringList failed_;
};

}  // namespace tabrix
