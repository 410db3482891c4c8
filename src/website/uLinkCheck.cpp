#include "website/uLinkCheck.h"

#include "common/uPathUtils.h"
#include "platform/Threads.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocumentServices.h"
#include "ftp/uBrinFTP.h"
#include "platform/FileOps.h"
#include "platform/HttpCli.h"
#include "platform/MessageDlg.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "website/uLongOperation.h"
#include "website/uPageTags.h"
#include "website/uProject.h"
#include "website/uProjectLocks.h"
#include "website/uPublisher.h"
#include "website/uSiteWindows.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <shared_mutex>
#include <cstring>
#include <thread>

namespace tabrix {

namespace {

QString Clean(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

bool StartsWithCi(const QString& text, QLatin1String prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); }

// A link to another host: a scheme of the web or FTP, or a protocol-relative
// "//host/...".
bool IsRemoteAddress(const QString& link) {
  return StartsWithCi(link, QLatin1String("http://")) || StartsWithCi(link, QLatin1String("https://")) ||
         StartsWithCi(link, QLatin1String("ftp://")) || link.startsWith(QLatin1String("//"));
}

bool IsFileUrl(const QString& link) { return StartsWithCi(link, QLatin1String("file://")); }

// A link that names a local file: a file URL, or a path without a scheme.
bool IsLocal(const QString& link) {
  return IsFileUrl(link) || (!link.contains(QLatin1String("://")) && !link.startsWith(QLatin1String("//")));
}

// The tag's name: from after "<" to the first white space, ">" or "/".
QStringView TagName(QStringView tagText) {
  const QStringView t = tagText.trimmed();
  qsizetype end = 1;
  while (end < t.size()) {
    const QChar c = t.at(end);
    if (c.isSpace() || c == u'>' || c == u'/') break;
    ++end;
  }
  return t.size() > 1 ? t.sliced(1, end - 1) : QStringView();
}

// A link's file part: without "?query" (the fragment is split off before).
QString WithoutQuery(const QString& link) {
  const qsizetype cut = link.indexOf(u'?');
  return cut < 0 ? link : link.left(cut);
}

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

// A fragment every page has: "#" alone, and "#top" where no anchor has
// that name, lead a browser to the top of the page.
bool IsDocumentTop(const QString& name) {
  return name.isEmpty() || name.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
}

// A link's value as the tag gives it. The plain reader knows only double
// quotes: a value in single quotes ('#part', 'My Page.html') is read whole,
// as publishing reads it, not as "'#part'" or "'My".
QString LinkValue(QStringView tagText, const QString& attribute) {
  const QStringView plain = TagAttributeView(tagText, attribute);
  if (!plain.startsWith(u'\'')) return plain.toString();
  return GetWholeTagAttribute(tagText.toString(), attribute);
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

QString MaskUrlPassword(const QString& url) {
  if (!url.contains(u'@')) return url;  // most results: no need for the expression
  // The user part runs to the last "@" before the host: a password may
  // hold "@" itself.
  static const QRegularExpression userinfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)([^/?#]*)@"));
  const QRegularExpressionMatch m = userinfo.match(url);
  if (!m.hasMatch()) return url;
  const QString info = m.captured(2);
  const qsizetype colon = info.indexOf(u':');
  const QString shown = colon < 0 ? info : info.left(colon) + QStringLiteral(":***");
  return m.captured(1) + shown + u'@' + url.mid(m.capturedEnd(0));
}

// ---------------------------------------------------------------------------
// Result nodes

TCheckResultItem::TCheckResultItem(std::unique_ptr<TCustomDocList> result) : result_(std::move(result)) {
  setEditable(false);
  setData(result_->ImageIndex, crImageIndex);
  SetState(result_->StateIndex);
  RefreshText();
}

void TCheckResultItem::SetState(int state) {
  result_->StateIndex = state;
  // An outside resource shows no state image.
  if (LinkResult()) setData(state, crStateIndex);
}

int TCheckResultItem::State() const { return result_->StateIndex; }

void TCheckResultItem::RefreshText() {
  if (auto* link = LinkResult()) {
    setText(MaskUrlPassword(result_->Key));
    setData(MaskUrlPassword(link->Message), crMessage);
  } else {
    setText(FileNameOf(result_->Key));
  }
}

// ---------------------------------------------------------------------------
// The anchors of the files a check looked into, read once per check.

struct TLinkChecker::TAnchorCache {
  QHash<QString, QSet<QString>> Files;
  // Links to an anchor of a page not read yet: settled once the walk is over,
  // by then most such pages were read for their own links.
  struct TPending {
    TLinkDocList* Entry;
    QString Target, Anchor, Link;
  };
  std::vector<TPending> Pending;
};

namespace {

bool IsAsciiSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char16_t AsciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c; }

// Every NAME and ID value of the text's tags, whatever their quoting: behind
// each "<" and letter, up to the next ">", every white space followed by
// "name" or "id", "=" (white space around it allowed) and a value in double
// quotes, single quotes or none.
QSet<QString> ReadAnchors(QStringView text) {
  QSet<QString> anchors;
  const qsizetype n = text.size();
  auto at = [&](qsizetype i) { return i < n ? AsciiLower(text[i].unicode()) : char16_t(0); };
  for (qsizetype lt = text.indexOf(u'<'); lt >= 0; lt = text.indexOf(u'<', lt + 1)) {
    const char16_t first = at(lt + 1);
    if (first < 'a' || first > 'z') continue;
    qsizetype gt = text.indexOf(u'>', lt + 2);
    if (gt < 0) gt = n;
    for (qsizetype i = lt + 2; i < gt; ++i) {
      if (!IsAsciiSpace(text[i].unicode())) continue;
      qsizetype j = i + 1;
      if (at(j) == 'n' && at(j + 1) == 'a' && at(j + 2) == 'm' && at(j + 3) == 'e') {
        j += 4;
      } else if (at(j) == 'i' && at(j + 1) == 'd') {
        j += 2;
      } else {
        continue;
      }
      while (j < n && IsAsciiSpace(text[j].unicode())) ++j;
      if (j >= n || text[j] != u'=') continue;
      ++j;
      while (j < n && IsAsciiSpace(text[j].unicode())) ++j;
      if (j >= n) continue;
      const QChar quote = text[j];
      if (quote == u'"' || quote == u'\'') {
        const qsizetype close = text.indexOf(quote, j + 1);
        if (close >= 0) anchors.insert(text.sliced(j + 1, close - j - 1).toString());
        continue;
      }
      qsizetype end = j;
      while (end < n) {
        const QChar c = text[end];
        if (IsAsciiSpace(c.unicode()) || c == u'>' || c == u'"' || c == u'\'') break;
        ++end;
      }
      if (end > j) anchors.insert(text.sliced(j, end - j).toString());
    }
  }
  return anchors;
}

}  // namespace

namespace {

// The first "<base" of a text, in any case (as a case-insensitive search
// finds it), looking only behind each "<".
qsizetype FindBaseTag(QStringView text) {
  static const char16_t kName[] = u"base";
  for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 4 < text.size(); at = text.indexOf(u'<', at + 1)) {
    bool same = true;
    for (int i = 0; i < 4 && same; ++i) same = text[at + 1 + i].toCaseFolded() == QChar(kName[i]);
    if (same) return at;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading pages. A page is read, and each of its links tested as far as the
// page alone tells, on a worker thread; the main thread then merges the
// pages into the check's lists one after the other in the order of the
// walk, so the results, their order and the anchors read are those of a walk
// that reads one page after the other.

/// One link of a page, tested as far as the page alone tells.
struct TFoundLink {
  enum TAnchorTest : quint8 { atNone, atOtherPage };
  quint8 Kind = lkNotALink;      ///< as the tag gave it
  quint8 TestKind = lkNotALink;  ///< a base href may make a local link remote
  TAnchorTest AnchorTest = atNone;
  int Position = 0;
  int Image = 0;
  int State = lsUnverified;
  QString TagText, Written, Attribute;
  QString Key, Message;  ///< no key: nothing to test
  /// An anchor of another page, tested by the merge against the anchors
  /// read so far: the page, the name, the link for the message.
  QString AnchorTarget, AnchorName, AnchorLink;
  QString ResourcePath;  ///< the file outside the base folder it names, if any
};

struct TLinkPageScan {
  QString File;
  bool Read = false;
  bool NeedsLoad = false;       ///< not UTF-8: read again on the main thread
  bool TooLarge = false;        ///< larger than any page, or reading on past it: not read
  bool AnchorsUsable = false;   ///< no NAME or ID value holds a line break
  QSet<QString> Anchors;        ///< of the text as read (CR LF line ends)
  int Length = 0;
  std::vector<TFoundLink> Links;
};

/// What the readers of one check learnt of the file system: whether each
/// path exists, asked once per check whichever thread asks.
class TExistsCache {
 public:
  bool Exists(const QString& path) {
    {
      std::shared_lock lock(mutex_);
      auto it = known_.constFind(path);
      if (it != known_.constEnd()) return *it;
    }
    const bool exists = QFileInfo::exists(path);
    std::unique_lock lock(mutex_);
    known_.insert(path, exists);
    return exists;
  }

 private:
  std::shared_mutex mutex_;
  QHash<QString, bool> known_;
};

struct TLinkScanRules {
  QString Base;
  std::vector<std::pair<QString, QString>> UploadTags;
  std::shared_ptr<TExistsCache> Known = std::make_shared<TExistsCache>();
};

/// Reads pages for one thread; keeps its buffers and what it learnt of the
/// file system from page to page.
class TLinkPageReader {
 public:
  explicit TLinkPageReader(const TLinkScanRules& rules) : rules_(rules) {}
  /// mainThread: a page that is not UTF-8 may go through the document server.
  void Scan(TLinkPageScan& scan, bool mainThread);

 private:
  /// anchors: the page's own, which decide its links to its own anchors.
  void TestLink(TFoundLink& found, const QString& file, const QString& baseHref, const QSet<QString>& anchors);
  QString OutsideResource(const QString& file, const QString& link, quint8 kind);
  /// A link of file resolved against its folder (the site folder for "/"
  /// links) and cleaned; a tag's link is resolved for its test and again
  /// for the resources.
  QString Target(const QString& file, const QString& link);
  bool Exists(const QString& path);

  const TLinkScanRules& rules_;
  TPageTags page_;
  QHash<QString, bool> exists_;
  struct {
    QString File, Link, Path;
  } last_;
};

QString TLinkPageReader::Target(const QString& file, const QString& link) {
  if (file != last_.File || link != last_.Link)
    last_ = {file, link, ResolveLinkFile(file, link, rules_.Base, [this](const QString& path) { return Exists(path); })};
  return last_.Path;
}

bool TLinkPageReader::Exists(const QString& path) {
  // The thread's own answers first: asking the shared ones takes a lock.
  auto it = exists_.constFind(path);
  if (it == exists_.constEnd()) it = exists_.insert(path, rules_.Known->Exists(path));
  return *it;
}

void TLinkPageReader::Scan(TLinkPageScan& scan, bool mainThread) {
  const QString& file = scan.File;
  scan.Read = false;
  scan.NeedsLoad = false;
  scan.Links.clear();
  scan.TooLarge = false;
  // A folder may hold a FIFO, a device or a file that never ends under a
  // page's name: none is read, and one too large to be a page is named.
  if (!IsRegularFileWithin(file, kLargestPageBytes)) {
    scan.TooLarge = IsRegularFileOver(file, kLargestPageBytes);
    return;
  }
  const bool loaded = mainThread ? page_.Load(file) : page_.LoadUtf8(file, scan.NeedsLoad);
  scan.TooLarge = page_.TooLarge();
  if (!loaded || page_.Length() == 0) return;
  scan.Read = true;
  scan.Length = page_.Length();
  const QString& text = page_.Text();
  scan.Anchors = ReadAnchors(text);
  scan.AnchorsUsable = std::none_of(scan.Anchors.cbegin(), scan.Anchors.cend(), [](const QString& anchor) {
    return anchor.contains(u'\r') || anchor.contains(u'\n');
  });
  QString baseHref;
  const qsizetype p = FindBaseTag(text);
  if (p >= 0) {
    int start = 0;
    const THTMLElement element = page_.ElementAt(int(p) + 2, start);
    if (element.Type == etTag) baseHref = GetTagAttribute(page_.Range(start, start + element.Length), QStringLiteral("href"));
  }
  scan.Links.reserve(64);  // a page holds a few dozen links: no growing copies
  page_.ForEachTag([&](int start, QStringView tag) {
    TFoundLink found;
    int offset = 0;
    found.Kind = TLinkChecker::CollectDocumentLinks(tag, rules_.UploadTags, found.Written, offset, found.Attribute);
    if (found.Kind == lkNotALink) return;
    TestLink(found, file, baseHref, scan.Anchors);
    if (baseHref.isEmpty()) found.ResourcePath = OutsideResource(file, found.Written, found.Kind);
    // A link found OK is no result, and every use of its key tests the
    // same: it needs no merging.
    if (found.State == lsOK && found.AnchorTest == TFoundLink::atNone) found.Key.clear();
    if (found.Key.isEmpty() && found.ResourcePath.isEmpty()) return;
    found.Position = start;
    found.TagText = tag.toString();
    scan.Links.push_back(std::move(found));
  });
}

void TLinkPageReader::TestLink(TFoundLink& found, const QString& file, const QString& baseHref,
                               const QSet<QString>& anchors) {
  quint8 kind = found.Kind;
  if (kind == lkNotALink || kind == lkOtherLink || found.Written.isEmpty()) return;
  const QString& written = found.Written;
  QString link = IsFileUrl(written) ? FileUrlToPath(written) : written;
  QString message = QStringLiteral("Unverified Resource");
  int state = lsUnverified;
  int image = 1;
  QString key;

  auto ownAnchor = [&](const QString& name, const QString& shown) {
    const bool present = anchors.contains(name) || IsDocumentTop(name);
    state = present ? lsOK : lsFailed;
    message = present ? QStringLiteral("Internal Document Link OK")
                      : QStringLiteral("Cannot find Internal Document Link ") + Quoted(shown);
  };

  // The test of a local file; a base href turns the link into an address.
  auto local = [&](const QString& okText, const QString& failText, quint8 remoteKind, int remoteImage) {
    const QString target = Target(file, WithoutQuery(link));
    if (baseHref.isEmpty() || Exists(target)) {
      key = target;
      const bool exists = Exists(target);
      state = exists ? lsOK : lsFailed;
      message = exists ? okText : failText + Quoted(written);
    } else {
      link = JoinRemotePath(ExtractRemoteFolder(baseHref), link);
      key = link;
      kind = remoteKind;
      image = remoteImage;
    }
  };

  switch (kind) {
    case lkLocalImage:
      image = 5;
      local(QStringLiteral("Local Image OK"), QStringLiteral("Cannot find Local Image "), lkRemoteImage, 8);
      break;
    case lkRemoteImage:
      image = 8;
      key = link;
      break;
    case lkRemoteLink:
      image = 7;
      key = link;
      break;
    case lkRemoteCustom:
      image = 25;
      key = link;
      break;
    case lkLocalEmbed:
      image = 24;
      local(QStringLiteral("Embedded Local File OK"), QStringLiteral("Cannot find Local Embedded File "), lkRemoteLink, 25);
      break;
    case lkLocalSound:
      image = 24;
      local(QStringLiteral("Local Background Sound File OK"), QStringLiteral("Cannot find Local Background Sound File "),
            lkRemoteLink, 25);
      break;
    case lkLocalCustom:
      image = 24;
      local(QStringLiteral("Local Custom Link OK"), QStringLiteral("Cannot find Custom Link "), lkRemoteCustom, 25);
      break;
    case lkLocalApplet:
      image = 24;
      if (!link.endsWith(QLatin1String(".class"), Qt::CaseInsensitive)) link += QStringLiteral(".class");
      local(QStringLiteral("Local Applet File OK"), QStringLiteral("Cannot find Local Applet File "), lkRemoteLink, 25);
      break;
    case lkAnchor:
      image = 4;
      key = file + link;
      ownAnchor(link.mid(1), link.mid(1));
      break;
    case lkLocalLink: {
      image = 4;
      QString anchor;
      const qsizetype hash = link.indexOf(u'#');
      if (hash >= 0) {
        anchor = link.mid(hash + 1);
        link.truncate(hash);
      }
      const QString target = Target(file, WithoutQuery(link));
      if (!baseHref.isEmpty() && !Exists(target)) {
        key = JoinRemotePath(ExtractRemoteFolder(baseHref), written);
        kind = lkRemoteLink;
        image = 7;
        break;
      }
      // One text in two folders names two targets: the key is the target.
      key = anchor.isEmpty() ? target : target + u'#' + anchor;
      if (!Exists(target)) {
        state = lsFailed;
        message = QStringLiteral("Cannot find Local file ") + Quoted(link) + anchor;
      } else if (anchor.isEmpty()) {
        state = lsOK;
        message = QStringLiteral("Local Link OK");
      } else if (target == file || IsDocumentTop(anchor)) {
        ownAnchor(anchor, link);
      } else {
        found.AnchorTest = TFoundLink::atOtherPage;
        found.AnchorTarget = target;
        found.AnchorName = anchor;
        found.AnchorLink = link;
      }
      break;
    }
    default:
      return;
  }
  found.TestKind = kind;
  found.Image = image;
  found.State = state;
  found.Key = key;
  found.Message = message;
}

QString TLinkPageReader::OutsideResource(const QString& file, const QString& link, quint8 kind) {
  switch (kind) {
    case lkLocalApplet:
    case lkLocalEmbed:
    case lkLocalSound:
    case lkLocalLink:
    case lkLocalImage:
    case lkLocalCustom:
      break;
    default:
      return {};
  }
  QString target = link;
  const qsizetype hash = target.indexOf(u'#');
  if (hash >= 0) target.truncate(hash);
  if (target.isEmpty()) return {};
  const QString path = Target(file, WithoutQuery(target));
  return TWebSitePublisher::IsOutsideWebSite(rules_.Base, path) ? path : QString();
}

/// Reads the pages of a walk on worker threads, each page once, as soon as
/// the walk names it, and hands them over in the order of the walk.
class TLinkPageScanPool {
 public:
  explicit TLinkPageScanPool(const TLinkScanRules& rules) : rules_(rules) {
    // The main thread merges while the workers read: leave it a core.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 2, 8);
    // Where no thread can be made, pages are read by the thread that takes
    // them.
    for (int i = 0; i < threads; ++i) {
      std::thread thread;
      if (!MakeThread(thread, [this] { Work(); })) break;
      threads_.push_back(std::move(thread));
    }
  }
  ~TLinkPageScanPool() {
    {
      std::lock_guard lock(mutex_);
      cancel_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  TLinkPageScanPool(const TLinkPageScanPool&) = delete;
  TLinkPageScanPool& operator=(const TLinkPageScanPool&) = delete;

  void Add(const QString& page) {
    {
      std::lock_guard lock(mutex_);
      pages_ << page;
      done_.emplace_back();
    }
    wake_.notify_one();
  }

  /// Hands a merged page back: the workers free it, not the main thread.
  void Recycle(std::unique_ptr<TLinkPageScan> scan) {
    std::lock_guard lock(mutex_);
    spent_.push_back(std::move(scan));
  }

  /// Page index (added before) once it is read; null when stopped() said
  /// so while waiting. Memory a reader found none of ends the check here,
  /// on the main thread, as the main thread's own would.
  std::unique_ptr<TLinkPageScan> Take(qsizetype index, const std::function<bool()>& stopped) {
    std::unique_lock lock(mutex_);
    if (threads_.empty()) {
      if (!here_) here_ = std::make_unique<TLinkPageReader>(rules_);
      while (!done_[size_t(index)] && !memoryOut_) ScanNext(*here_, lock);
    }
    while (!done_[size_t(index)]) {
      if (memoryOut_) throw std::bad_alloc();
      ready_.wait_for(lock, std::chrono::milliseconds(10));
      if (done_[size_t(index)]) break;
      lock.unlock();
      if (stopped()) return nullptr;
      lock.lock();
    }
    return std::move(done_[size_t(index)]);
  }

 private:
  void Work() {
    TLinkPageReader reader(rules_);
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return cancel_ || next_ < pages_.size(); });
      if (cancel_) return;
      ScanNext(reader, lock);
    }
  }

  // Reads the next page named; the lock is held before and after.
  void ScanNext(TLinkPageReader& reader, std::unique_lock<std::mutex>& lock) {
    const qsizetype index = next_++;
    const QString page = pages_.at(index);
    std::vector<std::unique_ptr<TLinkPageScan>> spent;
    spent.swap(spent_);
    lock.unlock();
    spent.clear();
    // A reader that finds no memory ends the check, not the program:
    // nothing thrown may leave a thread.
    std::unique_ptr<TLinkPageScan> scan;
    try {
      scan = std::make_unique<TLinkPageScan>();
      scan->File = page;
      reader.Scan(*scan, false);
    } catch (const std::bad_alloc&) {
      scan.reset();
    }
    lock.lock();
    if (scan) done_[size_t(index)] = std::move(scan);
    else memoryOut_ = true;
    ready_.notify_all();
  }

  const TLinkScanRules& rules_;
  // Reads for the thread that takes the pages where no worker could be made.
  std::unique_ptr<TLinkPageReader> here_;
  std::mutex mutex_;
  std::condition_variable wake_, ready_;
  // Guarded by mutex_:
  QStringList pages_;
  std::deque<std::unique_ptr<TLinkPageScan>> done_;
  std::vector<std::unique_ptr<TLinkPageScan>> spent_;
  qsizetype next_ = 0;
  bool cancel_ = false;
  bool memoryOut_ = false;
  std::vector<std::thread> threads_;
};

void TLinkChecker::NotePageAnchors(const TLinkPageScan& scan) {
  // The page holds CR LF line ends, which only a NAME or ID value holding a
  // line break could tell apart from the file's own.
  if (scan.AnchorsUsable && !anchors_->Files.contains(scan.File)) anchors_->Files.insert(scan.File, scan.Anchors);
}

void TLinkChecker::SettlePendingAnchors() {
  for (const TAnchorCache::TPending& p : anchors_->Pending) {
    const bool found = HasAnchor(p.Target, p.Anchor);
    p.Entry->StateIndex = found ? lsOK : lsFailed;
    p.Entry->Message = found ? QStringLiteral("Internal Document Link OK")
                             : QStringLiteral("Cannot find Internal Document Link ") + Quoted(p.Link);
  }
  anchors_->Pending.clear();
}

bool TLinkChecker::HasAnchor(const QString& file, const QString& anchor) {
  auto it = anchors_->Files.find(file);
  if (it == anchors_->Files.end()) {
    // A link may name a FIFO, a device or a file that never ends: only a
    // regular page's text is read, and what is none holds no anchor.
    const std::optional<QByteArray> bytes = ReadRegularFile(file, kLargestPageBytes);
    it = anchors_->Files.insert(file, ReadAnchors(bytes ? DecodeText(*bytes).text : QString()));
  }
  return it->contains(anchor);
}

// ---------------------------------------------------------------------------

TLinkChecker::TLinkChecker(TWebSiteFile& file, TWebSiteLocks* locks, bool& stop, ISiteWindows* windows, QObject* parent)
    : QObject(parent),
      file_(file),
      locks_(locks),
      stop_(stop),
      windows_(windows ? windows : &ProgramSiteWindows()),
      model_(new QStandardItemModel(this)),
      anchors_(std::make_unique<TAnchorCache>()) {
  base_ = Clean(TWebSiteProperties(&file_).GetHTMLDirectory());
  for (const char* name : {"Errors", "Resources"}) {
    auto* root = new QStandardItem(QString::fromLatin1(name));
    root->setEditable(false);
    root->setData(9, crImageIndex);
    model_->appendRow(root);
  }
  OfferResults = [] {
    return MessageDlg(QStringLiteral("Tabrix has found External Resources or Unverified Links. Would you like to view "
                                     "them now?"),
                      mtConfirmation, mbYes | mbNo) == mrYes;
  };
  pruneTimer_.setSingleShot(true);
  pruneTimer_.setInterval(10000);
  connect(&pruneTimer_, &QTimer::timeout, this, &TLinkChecker::PruneResultsTimerTick);
  blinkTimer_.setInterval(500);
  connect(&blinkTimer_, &QTimer::timeout, this, &TLinkChecker::BlinkTick);
  RunEditDialog = [](TEditErrorModel& model) { return RunEditErrorDialog(model); };
}

TLinkChecker::~TLinkChecker() { StopOperation(); }

QStandardItem* TLinkChecker::GetBrokenLinksRoot() const { return model_->item(0); }
QStandardItem* TLinkChecker::GetExternalResourcesRoot() const { return model_->item(1); }

void TLinkChecker::SetSnifferState(etSnifferState state) {
  if (state_ == state) return;
  state_ = state;
  emit SnifferStateChanged();
}

bool TLinkChecker::Stopped() {
  if (operation_) {
    operation_->Pump();
  } else {
    PumpEventsThrottled(lastPump_);
  }
  return stop_;
}

void TLinkChecker::Status(const QString& text) {
  if (operation_) operation_->Progress().ShowStatus(text);
}

void TLinkChecker::ShowCheckStatus(const QString& text) {
  if (OnStatus) OnStatus(QStringLiteral("  ") + text);
}

// The marks that keep the site and the program from closing while a task
// runs; they come off however the task ends, a throw included, so no mark
// outlives the task nor points at its finished progress window.
class TLinkChecker::TWorkMarks {
 public:
  explicit TWorkMarks(TLinkChecker& checker, std::optional<etSnifferState> state = std::nullopt)
      : checker_(checker), setsState_(state.has_value()) {
    if (state) checker_.SetSnifferState(*state);
  }
  ~TWorkMarks() {
    Release();
    if (setsState_) checker_.SetSnifferState(etSnifferState::ssIdle);
  }
  TWorkMarks(const TWorkMarks&) = delete;
  TWorkMarks& operator=(const TWorkMarks&) = delete;
  /// The progress window the task reports to, until Release or the end.
  void Hold(TLongOperation& operation) { checker_.operation_ = &operation; }
  void Release() { checker_.operation_ = nullptr; }

 private:
  TLinkChecker& checker_;
  bool setsState_;
};

void TLinkChecker::Begin() {
  StopVerification();
  const TWebSiteProperties site(&file_);
  base_ = Clean(site.GetHTMLDirectory());
  extensions_ = site.LoadExtensions();
  uploadTags_.clear();
  for (const TUploadTag& tag : file_.UploadTags())
    uploadTags_.emplace_back(tag.Tag.toLower(), tag.Attribute.toLower());
  anchors_->Files.clear();
  anchors_->Pending.clear();
  // What the last check learnt of the file system is not trusted again.
  reader_.reset();
}

void TLinkChecker::StopVerification() {
  if (state_ != etSnifferState::ssVerifying) return;
  StopOperation();
}

// ---------------------------------------------------------------------------
// Checking

int TLinkChecker::CheckFolder(const QString& folder, bool recurse) {
  Begin();
  tooLarge_.clear();
  int problems = 0;
  {
    TWorkMarks marks(*this, etSnifferState::ssParsing);
    TLongOperation operation(stop_, QStringLiteral("Checking WebSite..."), {});
    marks.Hold(operation);
    GetBrokenLinksRoot()->removeRows(0, GetBrokenLinksRoot()->rowCount());
    GetExternalResourcesRoot()->removeRows(0, GetExternalResourcesRoot()->rowCount());
    problems = CheckAndCollateFolder(Clean(folder), recurse);
    marks.Release();
    ShowCheckStatus(QStringLiteral("WebSite Check Completed."));
  }
  ReportCheckResult(problems);
  return problems;
}

int TLinkChecker::CheckListDocument(const QString& file, int count, bool append) {
  if (stop_ || !QFileInfo(file).isFile()) return count;
  Begin();
  if (!append) tooLarge_.clear();
  {
    TWorkMarks marks(*this, etSnifferState::ssParsing);
    TLongOperation operation(stop_, QStringLiteral("Checking WebSite..."), {});
    marks.Hold(operation);
    if (!append) {
      GetBrokenLinksRoot()->removeRows(0, GetBrokenLinksRoot()->rowCount());
      GetExternalResourcesRoot()->removeRows(0, GetExternalResourcesRoot()->rowCount());
    }
    count += CheckAndCollateFile(Clean(QFileInfo(file).absoluteFilePath()));
    marks.Release();
    ShowCheckStatus(QStringLiteral("WebSite Check Completed."));
  }
  if (!append) ReportCheckResult(count);
  return count;
}

QString TLinkChecker::TooLargeText() const {
  const QStringList& pages = tooLarge_;
  QString text = QStringLiteral("These pages are larger than %1 MB; their links were not checked:")
                     .arg(kLargestPageBytes / (1024 * 1024));
  constexpr int kShown = 10;
  for (int i = 0; i < pages.size() && i < kShown; ++i)
    text += QStringLiteral("\r\n") + QDir::toNativeSeparators(QDir(base_).relativeFilePath(pages.at(i)));
  if (pages.size() > kShown) text += QStringLiteral("\r\n...");
  return text;
}

void TLinkChecker::ReportCheckResult(int count) {
  if (stop_ || !ShowMessages) return;
  if (!tooLarge_.isEmpty()) MessageDlg(TooLargeText(), mtWarning, mbOK);
  if (count > 0) {
    if (ResultsPageShowing && ResultsPageShowing()) return;
    if (OfferResults && OfferResults() && ShowWebSitePage) ShowWebSitePage(1);
  } else if (tooLarge_.isEmpty()) {
    MessageDlg(QStringLiteral("Tabrix did not find any problems."), mtInformation, mbOK);
  }
}

int TLinkChecker::CheckAndCollateFolder(const QString& folder, bool recurse) {
  if (!QFileInfo(folder).isDir()) return 0;
  TLinkMap links;
  TResourceMap resources;
  Status(QStringLiteral("Checking Documents..."));
  if (!stop_) CheckDirectoryTree(folder, links, recurse, resources);
  SettlePendingAnchors();
  Status(QStringLiteral("Collating Results..."));
  return Collate(links, resources, false);
}

int TLinkChecker::CheckAndCollateFile(const QString& file) {
  TLinkMap links;
  TResourceMap resources;
  Status(QStringLiteral("Checking Documents..."));
  if (!stop_) CheckDocumentFile(file, links, resources);
  SettlePendingAnchors();
  Status(QStringLiteral("Collating Results..."));
  return Collate(links, resources, true);
}

// A single document lists what a folder check lists: links that are not OK,
// and outside resources that exist.
int TLinkChecker::Collate(TLinkMap& links, TResourceMap& resources, bool singleFile) {
  int added = 0;
  for (auto& link : links.Items) {
    if (singleFile && stop_) break;
    if (link->StateIndex == lsOK) continue;
    GetBrokenLinksRoot()->appendRow(new TCheckResultItem(std::move(link)));
    ++added;
  }
  for (auto& resource : resources.Items) {
    if (singleFile && stop_) break;
    if (!QFileInfo(resource->Key).isFile()) continue;
    GetExternalResourcesRoot()->appendRow(new TCheckResultItem(std::move(resource)));
    ++added;
  }
  emit ResultsCollated();
  return added;
}

// The pages of a folder (and its folders when recurse) in the order of the
// walk: a folder's own pages first, then each folder below it in turn. Each
// goes to the readers at once.
bool TLinkChecker::ListPages(const QString& folder, bool recurse, TLinkPageScanPool& pool, qsizetype& count,
                             TSiteWalk& walk) {
  // A linked folder that leads back to one the walk is inside holds pages
  // listed already.
  const TSiteWalk::TInside inside(walk, folder);
  if (!inside) return !Stopped();
  QStringList files, folders;
  if (!TTabrixProject::ListDirectory(folder, files, folders) || Stopped()) return !stop_;
  for (const QString& file : files)
    if (MatchesExtensions(QFileInfo(file).fileName(), extensions_)) {
      pool.Add(Clean(file));
      ++count;
    }
  if (recurse)
    for (const QString& sub : folders)
      if (Stopped() || !ListPages(sub, recurse, pool, count, walk)) break;
  return !stop_;
}

void TLinkChecker::CheckDirectoryTree(const QString& folder, TLinkMap& links, bool recurse, TResourceMap& resources) {
  const TLinkScanRules rules{base_, uploadTags_};
  TLinkPageScanPool pool(rules);
  qsizetype count = 0;
  TSiteWalk walk;
  if (!ListPages(folder, recurse, pool, count, walk)) return;
  anchors_->Files.reserve(anchors_->Files.size() + count);
  for (qsizetype i = 0; i < count; ++i) {
    if (Stopped()) return;
    std::unique_ptr<TLinkPageScan> scan = pool.Take(i, [this] { return Stopped(); });
    if (!scan) return;
    MergePage(*scan, links, resources);
    pool.Recycle(std::move(scan));
  }
}

void TLinkChecker::CheckDocumentFile(const QString& file, TLinkMap& links, TResourceMap& resources) {
  if (stop_) return;
  TLinkPageScan scan;
  scan.File = file;
  ScanOnMainThread(scan);
  MergePage(scan, links, resources);
}

void TLinkChecker::ScanOnMainThread(TLinkPageScan& scan) {
  // Each check starts without a reader (Begin): the rules hold for the check.
  if (!reader_) {
    readerRules_ = std::make_unique<TLinkScanRules>(TLinkScanRules{base_, uploadTags_});
    reader_ = std::make_unique<TLinkPageReader>(*readerRules_);
  }
  reader_->Scan(scan, true);
}

void TLinkChecker::MergePage(TLinkPageScan& scan, TLinkMap& links, TResourceMap& resources) {
  if (stop_) return;
  if (operation_) operation_->Progress().ShowFileStatus(QDir(base_).relativeFilePath(scan.File));
  Status(QStringLiteral("Checking Document..."));
  if (scan.NeedsLoad) ScanOnMainThread(scan);
  if (scan.TooLarge) tooLarge_.append(scan.File);
  if (!scan.Read) return;
  NotePageAnchors(scan);
  for (TFoundLink& found : scan.Links) {
    if (Stopped()) break;
    if (!stop_) CheckDocumentLinks(scan, found, links);
    if (!stop_) CollectDocumentResource(scan, found, resources);
    if (operation_) operation_->SetBar(found.Position, scan.Length);
  }
}

quint8 TLinkChecker::CollectDocumentLinks(QStringView tagText,
                                          const std::vector<std::pair<QString, QString>>& uploadTags, QString& link,
                                          int& offset, QString& attribute) {
  link.clear();
  offset = -1;
  attribute.clear();
  const QStringView tagName = TagName(tagText);
  // The names looked for are short ASCII: the tag's name folded into a few
  // bytes once, then compared byte-wise (most tags are none of them).
  char folded[8] = {};
  const bool shortName = tagName.size() < qsizetype(sizeof folded);
  for (qsizetype i = 0; shortName && i < tagName.size(); ++i) {
    const char16_t c = tagName[i].unicode();
    folded[i] = c < 0x80 ? char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) : '\x7f';
  }
  auto is = [&](const char* name) { return shortName && std::strcmp(folded, name) == 0; };
  // The attribute names are shared, not made for each tag.
  static const QString kSrc = QStringLiteral("src"), kCode = QStringLiteral("code"), kHref = QStringLiteral("href"),
                       kBackground = QStringLiteral("background");
  auto read = [&](const QString& attr) {
    attribute = attr;
    link = LinkValue(tagText, attr);
    offset = link.isEmpty() ? -1 : int(tagText.indexOf(link));
  };
  quint8 kind = lkNotALink;
  if (is("img")) {
    read(kSrc);
    kind = IsLocal(link) ? lkLocalImage : lkRemoteImage;
  } else if (is("applet")) {
    read(kCode);
    kind = IsLocal(link) ? lkLocalApplet : lkNotALink;
  } else if (is("embed")) {
    read(kSrc);
    kind = IsLocal(link) ? lkLocalEmbed : lkNotALink;
  } else if (is("bgsound")) {
    read(kSrc);
    kind = IsLocal(link) ? lkLocalSound : lkNotALink;
  } else if (is("a") || is("area")) {
    read(kHref);
    if (link.isEmpty()) {
      kind = lkNotALink;
    } else if (IsRemoteAddress(link)) {
      kind = lkRemoteLink;
    } else if (IsFileUrl(link)) {
      kind = lkLocalLink;
    } else if (StartsWithCi(link, QLatin1String("mailto:"))) {
      kind = lkOtherLink;
    } else if (!link.contains(QLatin1String("://"))) {
      if (StartsWithCi(link, QLatin1String("javascript:")))
        kind = lkOtherLink;
      else
        kind = link.startsWith(u'#') ? lkAnchor : lkLocalLink;
    } else {
      kind = lkOtherLink;
    }
  } else if (is("body")) {
    read(kBackground);
    kind = link.isEmpty() ? lkNotALink : IsLocal(link) ? lkLocalImage : lkRemoteImage;
  } else if (is("frame") || is("iframe") || is("script")) {
    read(kSrc);
    kind = link.isEmpty() ? lkNotALink : IsRemoteAddress(link) ? lkRemoteLink : IsLocal(link) ? lkLocalLink : lkOtherLink;
  } else if (is("table") || is("td") || is("th")) {
    read(kBackground);
    kind = IsLocal(link) ? lkLocalImage : lkRemoteImage;
  } else {
    const QString name = uploadTags.empty() ? QString() : tagName.toString().toLower();
    for (const auto& [tag, attr] : uploadTags) {
      if (tag != name || attr.isEmpty()) continue;
      attribute = attr;
      link = LinkValue(tagText, attr);
      if (link.isEmpty()) continue;
      offset = int(tagText.indexOf(link));
      kind = IsLocal(link) ? lkLocalCustom : lkRemoteCustom;
      break;
    }
  }
  if (kind == lkNotALink || kind == lkOtherLink) attribute.clear();
  return kind;
}

void TLinkChecker::CheckDocumentLinks(const TLinkPageScan& scan, const TFoundLink& found, TLinkMap& links) {
  if (found.Key.isEmpty()) return;
  TLinkDocList* entry = links.Find(found.Key);
  if (!entry) {
    // Only a new result needs the anchor test.
    int state = found.State;
    QString message = found.Message;
    bool pending = false;
    if (found.AnchorTest == TFoundLink::atOtherPage) {
      if (!anchors_->Files.contains(found.AnchorTarget)) {
        pending = true;  // settled once the walk is over, when most pages were read
      } else {
        const bool present = HasAnchor(found.AnchorTarget, found.AnchorName);
        state = present ? lsOK : lsFailed;
        message = present ? QStringLiteral("Internal Document Link OK")
                          : QStringLiteral("Cannot find Internal Document Link ") + Quoted(found.AnchorLink);
      }
    }
    auto created = std::make_unique<TLinkDocList>();
    created->Link = found.Written;
    created->Kind = found.TestKind;
    created->StateIndex = state;
    created->ImageIndex = found.Image;
    created->Key = found.Key;
    created->Message = message;
    entry = links.Add(std::move(created));
    if (pending) anchors_->Pending.push_back({entry, found.AnchorTarget, found.AnchorName, found.AnchorLink});
  }
  // The results show no link found OK: its uses need not be kept.
  if (entry->StateIndex == lsOK) return;
  entry->AddDocument(
      {found.TestKind, scan.File, entry->Key, found.Written, found.TagText, found.Position, found.Attribute});
}

void TLinkChecker::CollectDocumentResource(const TLinkPageScan& scan, const TFoundLink& found,
                                           TResourceMap& resources) {
  if (found.ResourcePath.isEmpty()) return;
  TResourceDocList* entry = resources.Find(found.ResourcePath);
  if (!entry) {
    auto created = std::make_unique<TResourceDocList>();
    created->Link = found.Written;
    created->StateIndex = 6;
    created->ImageIndex = 6;
    created->Key = found.ResourcePath;
    entry = resources.Add(std::move(created));
  }
  entry->AddDocument(
      {found.Kind, scan.File, entry->Key, found.Written, found.TagText, found.Position, found.Attribute});
}

// ---------------------------------------------------------------------------
// Verifying

void TLinkChecker::VerifyLinks(QStandardItem* node) {
  if (!node) return;
  pruneTimer_.stop();
  TWorkMarks marks(*this, etSnifferState::ssVerifying);
  verifyStop_ = false;
  ShowCheckStatus(QStringLiteral("Verifying Resource..."));
  QList<QPersistentModelIndex> nodes;
  if (node->parent() == nullptr) {
    for (int i = 0; i < node->rowCount(); ++i) nodes << QPersistentModelIndex(node->child(i)->index());
  } else {
    nodes << QPersistentModelIndex(node->index());
  }
  for (const QPersistentModelIndex& index : nodes) {
    if (verifyStop_) break;
    VerifyNode(index);
  }
  ShowCheckStatus(QStringLiteral("Link Verification Completed."));
  pruneTimer_.start();
}

void TLinkChecker::VerifyNode(const QPersistentModelIndex& index) {
  auto item = [&]() -> TCheckResultItem* {
    return index.isValid() ? dynamic_cast<TCheckResultItem*>(model_->itemFromIndex(index)) : nullptr;
  };
  TCheckResultItem* node = item();
  if (!node || !node->LinkResult() || node->Result()->Details.empty()) return;
  TLinkDocList* result = node->LinkResult();
  const TResourceDetails first = result->Details.front();
  const quint8 kind = result->Kind;
  auto finish = [&](int state, const QString& message) {
    blinking_.remove(index);
    if (TCheckResultItem* still = item()) {
      still->SetState(state);
      still->LinkResult()->Message = message;
      still->RefreshText();
    }
  };
  if (kind == lkRemoteLink || kind == lkRemoteImage) {
    if (verifyStop_) return;
    node->SetState(lsVerifying);
    blinking_.insert(index);
    blinkTimer_.start();
    QString message;
    bool ok = false;
    try {
      ok = VerifyRemoteLink(first.Key, message);
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    }
    if (ok) {
      finish(lsOK, QStringLiteral("Remote Link Verified OK."));
    } else {
      finish(verifyStop_ ? lsUnverified : lsFailed, message);
    }
  } else if (kind == lkLocalLink || kind == lkLocalImage) {
    node->SetState(lsVerifying);
    QString link = first.Link;
    if (IsFileUrl(link)) link = FileUrlToPath(link);
    const qsizetype hash = link.indexOf(u'#');
    if (hash >= 0) link.truncate(hash);
    const bool exists = QFileInfo::exists(ResolveLinkFile(first.Document, WithoutQuery(link), base_));
    finish(exists ? lsOK : lsFailed,
           exists ? QStringLiteral("Local Link Verified OK.") : QStringLiteral("Cannot find Local Link."));
  }
  if (blinking_.isEmpty()) blinkTimer_.stop();
}

void TLinkChecker::BlinkTick() {
  blinkOn_ = !blinkOn_;
  for (const QPersistentModelIndex& index : std::as_const(blinking_))
    if (index.isValid()) model_->setData(index, blinkOn_ ? lsVerifying : 0, crStateIndex);
}

bool TLinkChecker::VerifyRemoteLink(const QString& url, QString& message) {
  if (StartsWithCi(url, QLatin1String("ftp://"))) return VerifyFtpLink(url, message);
  if (StartsWithCi(url, QLatin1String("http://")) || StartsWithCi(url, QLatin1String("https://")))
    return VerifyHttpLink(url, message);
  if (url.startsWith(QLatin1String("//"))) return VerifyHttpLink(QStringLiteral("http:") + url, message);
  return false;
}

void TLinkChecker::ParseFtpUrl(const QString& url, QString& user, QString& path, QString& port, QString& host,
                               QString& password) {
  if (!StartsWithCi(url, QLatin1String("ftp://"))) return;
  QString rest = url.mid(6);
  const qsizetype slash = rest.indexOf(u'/');
  const qsizetype at = rest.lastIndexOf(u'@', slash < 0 ? -1 : slash);
  if (at >= 0) {
    user = rest.left(at);
    const qsizetype colon = user.indexOf(u':');
    if (colon >= 0) {
      password = user.mid(colon + 1);
      user = user.left(colon);
    }
    rest = rest.mid(at + 1);
  }
  const qsizetype cut = rest.indexOf(u'/');
  if (cut < 0) {
    host = rest;
    return;
  }
  host = rest.left(cut);
  const qsizetype colon = host.indexOf(u':');
  if (colon >= 0) {
    port = host.mid(colon + 1);
    host = host.left(colon);
  }
  path = rest.mid(cut + 1);
}

bool TLinkChecker::VerifyFtpLink(const QString& url, QString& message) {
  message = QStringLiteral("Badly formed FTP Link.");
  ShowCheckStatus(QStringLiteral("Verifying ") + MaskUrlPassword(url));
  QString user, path, port, host, password;
  ParseFtpUrl(url, user, path, port, host, password);
  if (host.isEmpty()) return false;
  TBrindleFTP ftp;
  ftp.SetTimeOut(VerifyTimeOutMs);
  ftpInProgress_ = &ftp;
  struct Unregister {
    TBrindleFTP*& slot;
    ~Unregister() { slot = nullptr; }
  } unregister{ftpInProgress_};
  ftp.SetServer(host);
  if (user.isEmpty()) {
    ftp.SetUserName(QStringLiteral("anonymous"));
    ftp.SetUserPassword(QApplication::applicationName());
  } else {
    ftp.SetUserName(user);
    ftp.SetUserPassword(password);
  }
  if (!port.isEmpty()) {
    bool ok = false;
    const int number = port.toInt(&ok);
    if (!ok || number <= 0 || number > 65535) return false;
    ftp.SetPort(number);
  }
  if (verifyStop_ || !ftp.Connect()) {
    message = ftp.GetLastErrorString();
    return false;
  }
  const bool found = path.isEmpty() || ftp.FileExists(path);
  ftp.Disconnect();
  if (!found) message = QStringLiteral("Remote FTP File not found on Server.");
  return found;
}

bool TLinkChecker::VerifyHttpLink(const QString& url, QString& message) {
  ShowCheckStatus(QStringLiteral("Verifying ") + MaskUrlPassword(url));
  if (!http_) {
    http_ = std::make_unique<THttpCli>();
    http_->FollowRelocation = false;
  }
  THttpCli& http = *http_;
  if (http.State() != hsReady) http.Abort();
  bool timedOut = false;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &timer, [&] {
    timedOut = true;
    http.Abort();
  });
  http.URL = url;
  timer.start(VerifyTimeOutMs);
  bool failed = false;
  try {
    http.Head();
  } catch (const EHttpException& e) {
    failed = true;
    message = http.ReasonPhrase().isEmpty() ? e.Message : http.ReasonPhrase();
  }
  timer.stop();
  if (verifyStop_) return false;
  if (timedOut) {
    message = QStringLiteral("Link Verifier timed out before contacting Web Host.");
    return false;
  }
  if (failed) return false;
  message = http.ReasonPhrase();
  return http.StatusCode() == 200;
}

void TLinkChecker::StopOperation() {
  verifyStop_ = true;
  if (http_) http_->Abort();
  if (ftpInProgress_) ftpInProgress_->Abort();
}

// ---------------------------------------------------------------------------
// Housekeeping

void TLinkChecker::RemoveNode(QStandardItem* node) {
  if (QStandardItem* parent = node->parent()) parent->removeRow(node->row());
}

void TLinkChecker::RemoveCheckResult(QStandardItem* node) {
  auto* item = dynamic_cast<TCheckResultItem*>(node);
  if (item && item->State() == lsOK && !blinking_.contains(QPersistentModelIndex(item->index()))) RemoveNode(item);
}

void TLinkChecker::PruneResultsTimerTick() {
  if (state_ == etSnifferState::ssVerifying) return;
  QStandardItem* root = GetBrokenLinksRoot();
  for (int i = root->rowCount() - 1; i >= 0; --i) {
    auto* item = dynamic_cast<TCheckResultItem*>(root->child(i));
    if (item && item->State() == lsOK) root->removeRow(i);
  }
}

// ---------------------------------------------------------------------------
// Collecting

bool TLinkChecker::MayChange(const QString& document) {
  if (!locks_ || !locks_->IsFileCheckedOut(document)) return true;
  const QString owner = locks_->GetFileCheckOwner(document);
  if (owner == locks_->Id()) return true;
  ShowCheckStatus(QDir(base_).relativeFilePath(document) + QStringLiteral(" is checked out by ") + owner + u'.');
  return false;
}

void TLinkChecker::CollectResources(QStandardItem* node) {
  if (!node) return;
  StopVerification();
  base_ = Clean(TWebSiteProperties(&file_).GetHTMLDirectory());
  stop_ = false;
  if (node->parent() != nullptr) {
    auto* item = dynamic_cast<TCheckResultItem*>(node);
    if (!item) return;
    TEditErrorModel model(*this, *item->Result(), true);
    if (RunEditDialog && RunEditDialog(model) && !model.EditFilesUsed() && model.FullyHandled()) RemoveNode(item);
    return;
  }
  if (node != GetExternalResourcesRoot()) return;
  {
    TWorkMarks marks(*this);
    TLongOperation operation(stop_, QStringLiteral("Collecting Resources..."), {});
    marks.Hold(operation);
    for (int i = node->rowCount() - 1; i >= 0 && !Stopped(); --i) CollectResource(node->child(i));
  }
  ShowCheckStatus(QStringLiteral("Resource Collection Completed."));
}

bool TLinkChecker::CollectResource(QStandardItem* node) {
  auto* item = dynamic_cast<TCheckResultItem*>(node);
  if (!item) return false;
  TCustomDocList& result = *item->Result();
  for (int i = result.GetCount() - 1; i >= 0 && !stop_; --i) {
    const TResourceDetails details = result.Details[size_t(i)];
    if (!MayChange(details.Document)) continue;
    const QString folder = JoinPath(base_, QStringLiteral("Resources"));
    QDir().mkpath(folder);
    QString target = JoinPath(folder, FileNameOf(details.Key));
    if (stop_ || !CopyResourceFile(details.Key, target)) {
      ShowCheckStatus(QStringLiteral("Error copying file."));
      continue;
    }
    const QString newTag = RewriteLinkPath(details, target);
    if (!stop_ && QFileInfo(details.Document).isFile() &&
        ReplaceLinkInDocuments(details.Position, details.Document, newTag, details.TagText)) {
      result.Delete(i);
      ShowCheckStatus(QStringLiteral("Resource Collected."));
    } else {
      QFile::remove(target);
    }
  }
  // A resource leaves the list only when every document was rewritten.
  if (result.GetCount() > 0) return false;
  RemoveNode(item);
  return true;
}

bool TLinkChecker::CopyResourceFile(const QString& source, QString& target) {
  const QFileInfo info(target);
  const QString folder = info.path(), stem = info.completeBaseName(), suffix = info.suffix();
  for (int n = 1; QFileInfo::exists(target); ++n)
    target = JoinPath(folder, stem + u'_' + QString::number(n) + (suffix.isEmpty() ? QString() : u'.' + suffix));
  return CopyFileSafely(source, target) == TCopyResult::Copied;
}

QString TLinkChecker::RewriteLinkPath(const TResourceDetails& details, const QString& target) {
  QString tag = details.TagText;
  const QString attribute = details.Attribute.isEmpty()
                                ? (details.Kind == lkLocalImage ? QStringLiteral("src") : QStringLiteral("href"))
                                : details.Attribute;
  SetTagAttribute(tag, attribute, MakeRelativePath(details.Document, target));
  return tag;
}

bool TLinkChecker::ReplaceLinkInDocuments(int position, const QString& document, const QString& newTag,
                                          const QString& oldTag) {
  if (!QFileInfo(document).isFile()) return false;
  // A page linked to a file elsewhere would be rewritten there: it stays as
  // it is, and so does the result that names it.
  if (!TSiteWalk::LiesInside(document, base_)) {
    ShowCheckStatus(QStringLiteral("Not changed: ") + document + QStringLiteral(" links to a file outside the WebSite's folder."));
    return false;
  }
  const TFileStamp before = ReadFileStamp(document);
  HTMLTextDocument doc;
  doc.SetSyntaxManager(DocumentNeighbours().SyntaxManager());
  bool replaced = false;
  try {
    doc.LoadFromFile(document);
    int at = -1;
    if (doc.GetTextRange(position, position + int(oldTag.size())) == oldTag) {
      at = position;
    } else if (doc.Length() > 0) {
      at = doc.FindString(0, doc.Length() - 1, oldTag, true, false, true);
    }
    if (at >= 0) {
      doc.ReplaceText(at, int(oldTag.size()), newTag);
      doc.SaveToFile(document);
      replaced = true;
    }
  } catch (const std::exception&) {
    return false;
  }
  if (replaced) windows_->FileWritten(document, before);
  if (replaced && windows_->IsOpen(document)) {
    int at = -1;
    if (windows_->TextBetween(document, position, position + int(oldTag.size())) == oldTag) {
      at = position;
    } else {
      at = windows_->FindTextFrom(document, oldTag, 0, false, false);
    }
    if (at >= 0) windows_->ReplaceRange(document, at, int(oldTag.size()), newTag);
  }
  return replaced;
}

void TLinkChecker::EditCheckResult(QStandardItem* node) {
  auto* item = dynamic_cast<TCheckResultItem*>(node);
  if (!item) return;
  StopVerification();
  base_ = Clean(TWebSiteProperties(&file_).GetHTMLDirectory());
  TEditErrorModel model(*this, *item->Result(), false);
  const QString before = item->Result()->Key;
  if (!RunEditDialog || !RunEditDialog(model) || model.EditFilesUsed()) return;
  if (item->Result()->Key == before && item->Result()->GetCount() > 0) return;
  if (item->parent() == GetExternalResourcesRoot() || item->Result()->GetCount() == 0) {
    RemoveNode(item);
    return;
  }
  item->SetState(lsUnverified);
  item->RefreshText();
}

// ---------------------------------------------------------------------------
// The Edit WebSite Resource dialog's logic

TEditErrorModel::TEditErrorModel(TLinkChecker& checker, TCustomDocList& result, bool collect)
    : checker_(checker), result_(result), collect_(collect), start_(result.Key) {
  NewText = result.Key;
}

QStringList TEditErrorModel::Captions() const {
  QStringList captions;
  const QString base = checker_.BaseFolder();
  for (const TResourceDetails& d : result_.Details)
    captions << (TWebSitePublisher::IsOutsideWebSite(base, d.Document) ? d.Document : QDir(base).relativeFilePath(d.Document));
  return captions;
}

QString TEditErrorModel::LabelText() const {
  return collect_ ? QStringLiteral("Collect Resource :") : QStringLiteral("Replace Resource :");
}
QString TEditErrorModel::AllCaption() const {
  return collect_ ? QStringLiteral("Collect for All Pages") : QStringLiteral("Update in All Pages");
}
QString TEditErrorModel::SelectedCaption() const {
  return collect_ ? QStringLiteral("Collect for Selected Pages") : QStringLiteral("Update in Selected Pages");
}

void TEditErrorModel::SelectItems(const QList<int>& rows) {
  Selected = rows;
  AllPages = false;
}

QList<int> TEditErrorModel::Chosen() const {
  QList<int> rows;
  for (int i = 0; i < result_.GetCount(); ++i)
    if (AllPages || Selected.contains(i)) rows << i;
  return rows;
}

bool TEditErrorModel::Update() {
  fully_ = false;
  if (!collect_ && NewText == start_) return false;
  const QList<int> chosen = Chosen();
  bool partly = chosen.size() < result_.GetCount();
  QList<int> handled;
  QString collected;
  for (int k = int(chosen.size()) - 1; k >= 0; --k) {
    const int i = chosen.at(k);
    TResourceDetails& d = result_.Details[size_t(i)];
    if (!checker_.MayChange(d.Document)) {
      partly = true;
      continue;
    }
    QString newTag;
    if (collect_) {
      if (collected.isEmpty()) {
        const QString folder = JoinPath(checker_.BaseFolder(), QStringLiteral("Resources"));
        QDir().mkpath(folder);
        collected = JoinPath(folder, QFileInfo(d.Key).fileName());
        if (!TLinkChecker::CopyResourceFile(d.Key, collected)) {
          MessageDlg(QStringLiteral("Tabrix was unable to collect the External Resource."), mtError, mbOK);
          return false;
        }
      }
      newTag = TLinkChecker::RewriteLinkPath(d, collected);
    } else {
      const QString newLink = QFileInfo(NewText).isFile() && QFileInfo(NewText).isAbsolute()
                                  ? MakeRelativePath(d.Document, NewText)
                                  : NewText;
      newTag = d.TagText;
      if (d.Attribute.isEmpty()) {
        newTag = ReplaceAllText(d.TagText, d.Link, newLink);
      } else {
        SetTagAttribute(newTag, d.Attribute, newLink);
      }
      if (checker_.ReplaceLinkInDocuments(d.Position, d.Document, newTag, d.TagText)) {
        d.TagText = newTag;
        d.Key = NewText;
        d.Link = newLink;
        handled << i;
      } else {
        partly = true;
      }
      continue;
    }
    if (checker_.ReplaceLinkInDocuments(d.Position, d.Document, newTag, d.TagText)) {
      handled << i;
    } else {
      partly = true;
    }
  }
  if (!partly) {
    fully_ = true;
    if (!collect_) result_.Key = NewText;
    if (collect_) result_.Details.clear();
    return true;
  }
  // What was handled leaves the result; what is left stays listed.
  std::sort(handled.begin(), handled.end(), std::greater<int>());
  for (int i : handled) result_.Delete(i);
  return false;
}

void TEditErrorModel::EditFiles() {
  editFiles_ = true;
  const QList<int> chosen = Chosen();
  for (int k = int(chosen.size()) - 1; k >= 0; --k) {
    const TResourceDetails& d = result_.Details[size_t(chosen.at(k))];
    if (!QFileInfo(d.Document).isFile()) continue;
    int at = d.Position;
    if (!d.TagText.isEmpty()) {
      const qsizetype inTag = d.TagText.indexOf(d.Link);
      at = inTag >= 0 ? d.Position + int(inTag) : d.Position;
    }
    checker_.Windows().OpenAndSelect(d.Document, at, int(d.Link.size()));
  }
}

}  // namespace tabrix
