#pragma once
// The link check of a web site: every HTML document of the site (or of one
// folder, or chosen documents) is read tag by tag; each link and referenced
// file is classified, local ones are tested at once, and the results go into
// an item model with two roots: "Errors" (broken and unverified links) and
// "Resources" (existing files outside the base folder). Remote links can
// then be verified over FTP or HTTP (a HEAD request, no redirects followed);
// outside resources can be collected into the site's "Resources" folder with
// each reference rewritten.
//
// Each result node owns its result object: deleting the node frees it. A
// new check, collection or edit first stops a verification, and the
// verification holds its nodes by persistent index, so no freed node is
// ever touched.

#include <QObject>
#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace tabrix {

class ISiteWindows;
class TBrindleFTP;
class THttpCli;
class TLongOperation;
struct TFoundLink;
class TLinkPageReader;
class TLinkPageScanPool;
struct TLinkPageScan;
struct TLinkScanRules;
class TSiteWalk;
class TWebSiteFile;
class TWebSiteLocks;

/// Link kinds of one tag.
enum TLinkKind : quint8 {
  lkLocalApplet = 0,
  lkLocalEmbed = 1,
  lkLocalSound = 2,
  lkRemoteLink = 3,
  lkLocalLink = 4,
  lkRemoteImage = 5,
  lkLocalImage = 6,
  lkOtherLink = 7,
  lkAnchor = 8,
  lkLocalCustom = 9,
  lkRemoteCustom = 10,
  lkNotALink = 11,
};

/// States of a link result (its state image).
enum TLinkState { lsUnverified = 1, lsOK = 2, lsFailed = 3, lsVerifying = 10 };

/// One use of a link in a document.
struct TResourceDetails {
  quint8 Kind = lkNotALink;
  QString Document;   ///< full path
  QString Key;
  QString Link;       ///< the attribute value as written
  QString TagText;    ///< the whole tag
  int Position = 0;   ///< the tag's first position in the document
  QString Attribute;  ///< the attribute the link was read from, lower case
};

/// One result: a link or an outside resource, with a record per use.
class TCustomDocList {
 public:
  virtual ~TCustomDocList() = default;
  std::vector<TResourceDetails> Details;
  QString Key;
  int ImageIndex = 0;
  int StateIndex = 0;
  QString Link;  ///< as first found

  const TResourceDetails* GetDetails(int index) const {
    return index >= 0 && index < int(Details.size()) ? &Details[size_t(index)] : nullptr;
  }
  int GetCount() const { return int(Details.size()); }
  void Delete(int index) {
    if (index >= 0 && index < int(Details.size())) Details.erase(Details.begin() + index);
  }
  void AddDocument(const TResourceDetails& details) { Details.push_back(details); }
};

class TLinkDocList : public TCustomDocList {
 public:
  quint8 Kind = lkNotALink;
  QString Message;  ///< the test's result text
};

class TResourceDocList : public TCustomDocList {};

/// A node of the results tree, owning its result.
class TCheckResultItem : public QStandardItem {
 public:
  explicit TCheckResultItem(std::unique_ptr<TCustomDocList> result);
  TCustomDocList* Result() const { return result_.get(); }
  TLinkDocList* LinkResult() const { return dynamic_cast<TLinkDocList*>(result_.get()); }
  /// Sets the state image (and the role views read it from).
  void SetState(int state);
  int State() const;
  /// The text a node of this result shows.
  void RefreshText();

 private:
  std::unique_ptr<TCustomDocList> result_;
};

/// Data roles of the results tree.
enum TCheckRole { crImageIndex = Qt::UserRole + 1, crStateIndex, crMessage };

enum class etSnifferState { ssIdle, ssParsing, ssVerifying };

/// A URL with any "user:password@" part masked, for showing.
QString MaskUrlPassword(const QString& url);

class TLinkChecker : public QObject {
  Q_OBJECT

 public:
  /// The results of a check by key, in the order first found.
  template <typename T>
  struct TKeyedList {
    std::vector<std::unique_ptr<T>> Items;
    QHash<QString, T*> Index;
    T* Find(const QString& key) const { return Index.value(key, nullptr); }
    T* Add(std::unique_ptr<T> item) {
      T* added = item.get();
      Index.insert(added->Key, added);
      Items.push_back(std::move(item));
      return added;
    }
  };
  using TLinkMap = TKeyedList<TLinkDocList>;
  using TResourceMap = TKeyedList<TResourceDocList>;

  /// file: the open web site; locks may be null; stop: the web-site
  /// operations' shared stop flag; windows null: the program's own.
  TLinkChecker(TWebSiteFile& file, TWebSiteLocks* locks, bool& stop, ISiteWindows* windows = nullptr,
               QObject* parent = nullptr);
  ~TLinkChecker() override;

  // --- what the checks ask outside; each has the program's own default
  /// Asked after a check found problems, unless the results page shows:
  /// true to show it.
  std::function<bool()> OfferResults;
  /// Makes the files page (0) or the results page (1) active.
  std::function<void(int page)> ShowWebSitePage;
  /// Whether the results page shows now.
  std::function<bool()> ResultsPageShowing;
  /// The status line.
  std::function<void(const QString&)> OnStatus;
  /// Whether the closing messages are shown (the command-line tool prints
  /// its own).
  bool ShowMessages = true;
  /// How long a remote verification may take.
  int VerifyTimeOutMs = 10000;

  // --- the results
  QStandardItemModel* Results() const { return model_; }
  QStandardItem* GetBrokenLinksRoot() const;
  QStandardItem* GetExternalResourcesRoot() const;
  etSnifferState SnifferState() const { return state_; }
  /// True while a check, a verification or a collection runs: they keep
  /// the event loop going and use the site's file and locks meanwhile.
  bool AtWork() const { return operation_ || state_ != etSnifferState::ssIdle; }

  // --- checking
  /// The whole site (recurse) or one folder's documents; the number of
  /// problems found.
  int CheckFolder(const QString& folder, bool recurse);
  /// Chosen documents; append keeps the earlier results. count is added to.
  int CheckListDocument(const QString& file, int count, bool append);
  void ReportCheckResult(int count);
  /// The pages of the last check that were too large to be read (larger
  /// than the largest page, or reading on past it), in the order met.
  const QStringList& PagesTooLarge() const { return tooLarge_; }
  /// What the user is told of them: the pages relative to the base folder.
  QString TooLargeText() const;
  int CheckAndCollateFolder(const QString& folder, bool recurse);
  int CheckAndCollateFile(const QString& file);
  void CheckDirectoryTree(const QString& folder, TLinkMap& links, bool recurse, TResourceMap& resources);
  void CheckDocumentFile(const QString& file, TLinkMap& links, TResourceMap& resources);
  /// Classifies one tag: the link kind, the link as written, its offset in
  /// the tag and the attribute it came from. uploadTags: the web site's
  /// custom tags (lower-case name, lower-case attribute).
  static quint8 CollectDocumentLinks(QStringView tagText, const std::vector<std::pair<QString, QString>>& uploadTags,
                                     QString& link, int& offset, QString& attribute);

  // --- verifying
  void VerifyLinks(QStandardItem* node);
  bool VerifyRemoteLink(const QString& url, QString& message);
  bool VerifyFtpLink(const QString& url, QString& message);
  bool VerifyHttpLink(const QString& url, QString& message);
  static void ParseFtpUrl(const QString& url, QString& user, QString& path, QString& port, QString& host,
                          QString& password);
  /// Stops a verification (and the FTP transfer of a download in progress).
  void StopOperation();
  /// The FTP client of the operation in progress, so that Stop reaches it.
  void SetFtpInProgress(TBrindleFTP* ftp) { ftpInProgress_ = ftp; }

  // --- housekeeping
  void RemoveCheckResult(QStandardItem* node);
  void PruneResultsTimerTick();
  QTimer& PruneTimer() { return pruneTimer_; }

  // --- collecting and editing
  void CollectResources(QStandardItem* node);
  /// Collects every use of the node's resource; true when all were handled
  /// (the node is then deleted).
  bool CollectResource(QStandardItem* node);
  static bool CopyResourceFile(const QString& source, QString& target);
  /// The tag with the detail's attribute pointing at target, relative to the
  /// document.
  static QString RewriteLinkPath(const TResourceDetails& details, const QString& target);
  bool ReplaceLinkInDocuments(int position, const QString& document, const QString& newTag, const QString& oldTag);
  /// The Edit WebSite Resource dialog for one result (edit mode, or collect
  /// mode for an outside resource's node).
  void EditCheckResult(QStandardItem* node);
  /// The dialog; false when cancelled. Tests replace it.
  std::function<bool(class TEditErrorModel& model)> RunEditDialog;
  /// Whether a document may be changed now: not checked out by another
  /// running copy. Names it in the status line when not.
  bool MayChange(const QString& document);
  QString BaseFolder() const { return base_; }
  ISiteWindows& Windows() const { return *windows_; }
  void ShowCheckStatus(const QString& text);

 signals:
  /// The state of the running check changed.
  void SnifferStateChanged();
  /// A check or collation filled the two roots: views show both expanded.
  void ResultsCollated();

 private:
  struct TAnchorCache;
  class TWorkMarks;
  void Begin();
  int Collate(TLinkMap& links, TResourceMap& resources, bool singleFile);
  bool ListPages(const QString& folder, bool recurse, TLinkPageScanPool& pool, qsizetype& count, TSiteWalk& walk);
  void ScanOnMainThread(TLinkPageScan& scan);
  /// Adds what was read of a page to the lists.
  void MergePage(TLinkPageScan& scan, TLinkMap& links, TResourceMap& resources);
  void CheckDocumentLinks(const TLinkPageScan& scan, const TFoundLink& found, TLinkMap& links);
  void CollectDocumentResource(const TLinkPageScan& scan, const TFoundLink& found, TResourceMap& resources);
  bool HasAnchor(const QString& file, const QString& anchor);
  /// Keeps the anchors of a page read for its links.
  void NotePageAnchors(const TLinkPageScan& scan);
  /// Tests the links to anchors of pages that were not read when found.
  void SettlePendingAnchors();
  void VerifyNode(const QPersistentModelIndex& index);
  bool Stopped();
  void Status(const QString& text);
  void SetSnifferState(etSnifferState state);
  void BlinkTick();
  void StopVerification();
  void RemoveNode(QStandardItem* node);

  TWebSiteFile& file_;
  TWebSiteLocks* locks_;
  bool& stop_;
  ISiteWindows* windows_;
  QStandardItemModel* model_;
  QString base_;
  QStringList tooLarge_;  // pages of the check too large to read
  std::vector<std::pair<QString, QString>> uploadTags_;
  QStringList extensions_;
  etSnifferState state_ = etSnifferState::ssIdle;
  bool verifyStop_ = false;
  QTimer pruneTimer_;
  QTimer blinkTimer_;
  QSet<QPersistentModelIndex> blinking_;
  bool blinkOn_ = false;
  std::unique_ptr<THttpCli> http_;
  TBrindleFTP* ftpInProgress_ = nullptr;
  std::unique_ptr<TAnchorCache> anchors_;
  // The main thread's reader, for single documents and pages that are not
  // UTF-8; its buffers stay from page to page.
  std::unique_ptr<TLinkScanRules> readerRules_;
  std::unique_ptr<TLinkPageReader> reader_;
  TLongOperation* operation_ = nullptr;
  qint64 lastPump_ = 0;
};

/// The Edit WebSite Resource dialog's logic: edit mode replaces a link in
/// the chosen documents, collect mode copies an outside resource into the
/// site's "Resources" folder and points the chosen documents at the copy.
class TEditErrorModel {
 public:
  TEditErrorModel(TLinkChecker& checker, TCustomDocList& result, bool collect);

  bool CollectMode() const { return collect_; }
  /// The list's captions: each document relative to the base folder when it
  /// lies inside.
  QStringList Captions() const;
  QString Caption() const { return QStringLiteral("Edit WebSite Resource"); }
  QString LabelText() const;
  QString AllCaption() const;
  QString SelectedCaption() const;

  QString NewText;  ///< the edit box
  bool AllPages = true;
  QList<int> Selected;  ///< list rows chosen when AllPages is off
  /// Selecting a list item checks "Selected Pages".
  void SelectItems(const QList<int>& rows);

  /// "&Update": true when every chosen document was handled and none left
  /// unchosen (the result is then fully handled).
  bool Update();
  /// "&Edit Files": opens each chosen document with the link selected.
  void EditFiles();
  bool EditFilesUsed() const { return editFiles_; }
  bool FullyHandled() const { return fully_; }
  const QString& StartText() const { return start_; }

 private:
  QList<int> Chosen() const;
  TLinkChecker& checker_;
  TCustomDocList& result_;
  bool collect_;
  QString start_;
  bool editFiles_ = false;
  bool fully_ = false;
};

/// Shows the Edit WebSite Resource dialog on the model; true after Update or
/// Edit Files, false after Cancel.
bool RunEditErrorDialog(TEditErrorModel& model);

}  // namespace tabrix
