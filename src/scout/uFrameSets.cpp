/*
 * Builds a tree of widgets for a frames document and keeps it laid out, loaded and resizable by
 * mouse. A set divides its area into rows or columns; each child is another set or a frame, and a
 * frame holds a view or the nested set its own document declared. Declared sizes are first turned
 * into shares and then into widget geometry and border positions, so the first pass has to run
 * before the second. Mouse events climb from the widget hit to the set that owns the border. The
 * top set holds what the whole tree shares: names, views, the running drag and the load counters.
 * Nodes must be detached from those lists before they are deleted.
 */
#include "scout/uFrameSets.h"

#include "common/uPathUtils.h"
#include "scout/uFrameScout.h"
#include "scout/uFrameSetReader.h"
#include "scout/uReaderLexer.h"
#include "scout/uScoutUrls.h"
#include "scout/uWebScout.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QRubberBand>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

namespace tabrix::scout {

namespace {

constexpr int kMaxAnchor = 255;
constexpr int kMaxSizeDigits = 20;
// In pixels: the pointer may be up to 4 away from a border to catch it, while the outer edge test
// below it takes distances under 4.
constexpr int kBorderReach = 4;
constexpr int kEdgeReach = 4;
constexpr int kMaxPixels = 5000;
// Weights and percentages share the negative half of one int16_t. Weights take -1 to -99 and
// percentages -101 to -1000, so a weight of 100 would read as a percentage.
constexpr int kMaxWeight = 99;
constexpr int kMaxPercentCode = 1000;

/// The extension as the file tests see it: from the last "." after every
/// "/", "\" and ":", lower-cased and cut to five characters.
QString FileKind(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                        name.lastIndexOf(QLatin1Char(':'))});
  if (dot < 0 || dot < separator) return {};
  // Five characters are the dot and four letters: ".jpeg" stays whole, while ".shtml" becomes
  // ".shtm" and matches none of the kinds tested below.
  return name.mid(dot).toLower().left(5);
}

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

/// A FRAME's SRC as the name its frame loads: against the reader's BASE when
/// the document has one, else against the declaring document's folder.
QString ResolveSource(const QString& value, const QString& baseFolder, const QString& base) {
  const QString source = HtmlTrim(value);
  if (source.isEmpty()) return {};
  // For a document from the network the source stays a URL and is not turned into a local name.
  if (IsRemoteURL(baseFolder)) return CombineURL(base.isEmpty() ? baseFolder : base, source);
  const QString name = LocalFileName(source);
  if (IsAbsoluteName(name)) return name;
  if (base.isEmpty()) return ResolveLinkPath(AsFolder(baseFolder), name, QString());
  // With this BASE value, a relative name is taken from the process's current directory, not from
  // the document's folder.
  if (base.compare(QLatin1String("DosPath"), Qt::CaseInsensitive) == 0) return QFileInfo(name).absoluteFilePath();
  // A local BASE gives its folder.
  return ResolveLinkPath(FolderPart(LocalFileName(base)), name, QString());
}

/// The page a frame shows when its document cannot be shown; the name is
/// escaped so that it cannot change the markup.
QByteArray ErrorPage(const QString& name, const QString& why = {}) {
  QString page = QStringLiteral("<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load ") + name.toHtmlEscaped();
  // The cut covers the fixed markup and the escaped name together; the reason below has its own
  // limit, applied before escaping.
  page = page.left(255);
  if (!why.isEmpty()) page += QStringLiteral("<p>") + why.left(255).toHtmlEscaped();
  return page.toUtf8();
}

// Null for a widget that is no frame node, which is what ends the climb from parent to parent.
TFrameBase* AsNode(QWidget* widget) { return qobject_cast<TFrameBase*>(widget); }

}  // namespace

// --- sizes and names -----------------------------------------------------------

std::vector<int16_t> ParseFrameSizes(const QString& value) {
  // Pixels are stored as they are, weights negated, percentages as -(100 + n): "100,2*,25%" gives
  // 100, -2, -125. An empty value gives an empty list, not one entry.
  std::vector<int16_t> dims;
  if (value.isEmpty()) return dims;
  qsizetype at = 0;
  // Past the end this yields a carriage return, which matches none of the separators, instead of
  // reading outside the string.
  const auto current = [&]() -> QChar { return at < value.size() ? value.at(at) : QChar(u'\r'); };
  const auto atEnd = [&] { return at >= value.size(); };
  for (;;) {
    // Up to a digit, "*", "," or the end.
    while (!atEnd() && !IsDigit(current()) && current() != u'*' && current() != u',') ++at;
    // An entry without a number counts as "*", weight 1. So "," gives two equal shares, and "100,"
    // gives 100 and -1.
    int16_t dim = -1;
    if (!atEnd() && IsDigit(current())) {
      QString digits;
      while (!atEnd() && IsDigit(current()) && digits.size() < kMaxSizeDigits) digits += current(), ++at;
      bool ok = false;
      const int32_t parsed = digits.toInt(&ok);
      // A number too large for an int, such as 9999999999, ends the parse with an exception, not
      // with a clipped size.
      if (!ok) throw EFrameSizeError(digits);
      // Zero is raised to 1, so a stored pixel size is positive. ArrangeFrames relies on that when
      // it divides by the sum of the pixel sizes.
      const int32_t n = std::max(1, parsed);
      while (!atEnd() && current() != u'%' && current() != u'*' && current() != u',') ++at;
      if (!atEnd() && current() == u'*') {
        dim = int16_t(-std::min(kMaxWeight, n));
        ++at;
      } else if (!atEnd() && current() == u'%') {
        dim = int16_t(-std::min(kMaxPercentCode, n + 100));
        ++at;
      } else {
        // The limit also keeps the value within int16_t: 40000 becomes 5000.
        dim = int16_t(std::min(n, kMaxPixels));
      }
    } else if (!atEnd() && current() == u'*') {
      ++at;
    }
    dims.push_back(dim);
    while (!atEnd() && current() != u',') ++at;
    // Entries beyond kMaxFrames are dropped, since SetRowsCols copies the whole list into the
    // fixed array Dims.
    if (atEnd() || int(dims.size()) >= kMaxFrames) break;
    ++at;  // the comma starts the next entry
  }
  return dims;
}

void SplitAtHash(const QString& name, QString& path, QString& anchor) {
  const qsizetype hash = name.indexOf(QLatin1Char('#'));
  if (hash < 0) {
    path = name;
    anchor.clear();
    return;
  }
  // The anchor keeps its "#", so path + anchor gives the name again: "a.htm#top" splits into
  // "a.htm" and "#top". The path is written before the anchor is cut, so path must not be the same
  // string as name.
  path = name.left(hash);
  anchor = name.mid(hash).left(kMaxAnchor);
}

bool IsImageFile(const QString& name) {
  const QString kind = FileKind(name);
  return kind == QLatin1String(".gif") || kind == QLatin1String(".jpg") || kind == QLatin1String(".jpeg") ||
         kind == QLatin1String(".bmp") || kind == QLatin1String(".png");
}

bool IsHTMLFile(const QString& name) {
  const QString kind = FileKind(name);
  // A name ending in "/" counts as HTML, as a folder URL has no extension to judge by.
  return name.endsWith(QLatin1Char('/')) || kind == QLatin1String(".htm") || kind == QLatin1String(".html");
}

bool IsTextFile(const QString& name) { return FileKind(name) == QLatin1String(".txt"); }

QString LocalFileName(const QString& name) {
  if (URLScheme(name) == QLatin1String("file")) {
    const QUrl url(name);
    // A file URL that Qt does not regard as local falls through to the plain conversion below.
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return FileURLToDosName(name);
}

// Anything with a scheme counts as absolute too, so ResolveSource does not put a folder in front
// of a full URL.
bool IsAbsoluteName(const QString& name) { return name.startsWith(QLatin1Char('/')) || !URLScheme(name).isEmpty(); }

QString AsFolder(const QString& folder) {
  // An empty folder becomes "/".
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Keeps the final slash. Without a slash, lastIndexOf gives -1 and the result is empty.
QString FolderPart(const QString& name) { return name.left(name.lastIndexOf(QLatin1Char('/')) + 1); }

// --- TFrameBase -----------------------------------------------------------------

TFrameBase::TFrameBase(QWidget* parent, TFrameSet* masterSet, TSubFrameSet* ownerSet)
    : QFrame(parent), MasterSet(masterSet), OwnerSet(ownerSet) {
  // Without tracking, Qt reports moves only while a button is down, and the cursor could not
  // change when hovering over a border.
  setMouseTracking(true);
}

TFrameBase* TFrameBase::ParentNode() const { return AsNode(parentWidget()); }

void TFrameBase::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The node hit passes itself as sender and its own coordinates. The sender stays the same on the
  // way up, because the cursor is set and read on the widget under the mouse.
  BorderMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TFrameBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  BorderMouseMove(this, event->modifiers(), p.x(), p.y());
}

void TFrameBase::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  BorderMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
}

// --- TFrame -----------------------------------------------------------------------

TFrame::TFrame(TSubFrameSet* owner, const QString& baseFolder, TFrameSet* masterSet, const TAttributeList* attributes)
    : TFrameBase(owner, masterSet, owner), FromNetwork(IsRemoteURL(baseFolder)) {
  setFrameStyle(QFrame::NoFrame);
  if (attributes) {
    for (const auto& attribute : *attributes) {
      switch (attribute->Symbol) {
        case AttName: FrameName = attribute->Text; break;
        // Uses the BASE read so far: the source is resolved once, when the frame is built, and a
        // BASE read later does not change it.
        case AttSrc: Source = ResolveSource(attribute->Text, baseFolder, masterSet->Reading.Base); break;
        case AttNoResize: NoResize = true; break;
        case AttScrolling: NoScroll = attribute->Text.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0; break;
        default: break;
      }
    }
  }
  // Names are stored in upper case, as FindFrame looks them up. When two frames share a name, the
  // later one takes the entry.
  if (!FrameName.isEmpty() && masterSet->FrameNames) (*masterSet->FrameNames)[FrameName.toUpper()] = this;
}

TFrame::~TFrame() { Detach(); }

void TFrame::Detach() {
  // Runs once: the code that frees a frame calls it first, and the destructor calls it again.
  if (detached_) return;
  detached_ = true;
  if (MasterSet->FrameNames && !FrameName.isEmpty()) {
    const auto found = MasterSet->FrameNames->find(FrameName.toUpper());
    // The entry may by now belong to a later frame of the same name, which must keep it.
    if (found != MasterSet->FrameNames->end() && found->second == this) MasterSet->FrameNames->erase(found);
  }
  if (View && MasterSet->Views) {
    std::erase(*MasterSet->Views, View);
    if (MasterSet->ActiveView == View) MasterSet->ActiveView = nullptr;
  }
  // Reaches the frames below while the top set's lists still exist; the nested widgets themselves
  // are deleted later, as children.
  if (NestedSet) NestedSet->Detach();
}

void TFrame::BorderMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  // Adding the frame's position turns the point into the parent's coordinates: x 3 in a frame
  // placed at 200 becomes 203.
  if (TFrameBase* parent = ParentNode()) parent->BorderMouseDown(sender, button, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) {
  // Stopping the move here means no border is looked up and no split cursor is set from this
  // frame.
  if (NoResize) return;
  if (TFrameBase* parent = ParentNode()) parent->BorderMouseMove(sender, shift, x + this->x(), y + this->y());
}

void TFrame::BorderMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (TFrameBase* parent = ParentNode()) parent->BorderMouseUp(sender, button, shift, x + this->x(), y + this->y());
}

void TFrame::mousePressEvent(QMouseEvent* event) {
  // A frame that loaded nothing has no view to take the mouse, so its events go to the viewer and
  // border dragging does not start from it.
  if (!EmptyPanel) return TFrameBase::mousePressEvent(event);
  MasterSet->Viewer->EmptyFrameMouse(event->type(), event->button(), event->modifiers(), event->position().toPoint());
}

void TFrame::mouseMoveEvent(QMouseEvent* event) {
  if (!EmptyPanel) return TFrameBase::mouseMoveEvent(event);
  MasterSet->Viewer->EmptyFrameMouse(event->type(), event->button(), event->modifiers(), event->position().toPoint());
}

void TFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (!EmptyPanel) return TFrameBase::mouseReleaseEvent(event);
  MasterSet->Viewer->EmptyFrameMouse(event->type(), event->button(), event->modifiers(), event->position().toPoint());
}

void TFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceContent();
}

void TFrame::PlaceContent() {
  if (View) View->setGeometry(contentsRect());
  if (NestedSet) {
    NestedSet->setGeometry(contentsRect());
    // Called directly because setGeometry sends no immediate resize event to a hidden widget, nor
    // any when the size is unchanged.
    NestedSet->ResizeFrames();
  }
}

void TFrame::SetLoadedBevel() {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  // The bevel shrinks contentsRect, so the content must be placed again to stay inside it.
  PlaceContent();
}

void TFrame::ArrangeFrames(int x, int y, int width, int height) {
  // Only a nested set has shares to work out; a view gets its place from PlaceContent.
  if (NestedSet) NestedSet->ArrangeFrames(x, y, width, height);
}

void TFrame::CreateView() {
  // A frame keeps one view for successive documents. Calling this again neither connects the
  // signals twice nor lists the view twice.
  if (View) return;
  TFrameScout* viewer = MasterSet->Viewer;
  View = new TWebScout(this);
  View->OwnerFrame = this;
  // Hover moves over the view's edge reach the frame, which finds borders.
  View->setMouseTracking(true);
  View->setFocusPolicy(Qt::StrongFocus);
  View->OnHotSpotClick = [viewer](TWebScout* sender, const QString& src, bool& handled) {
    viewer->HotSpotClick(sender, src, handled);
  };
  connect(View, &TWebScout::OnHotSpotCovered, viewer, &TFrameScout::HotSpotCovered);
  connect(View, &TWebScout::OnProcessing, viewer, &TFrameScout::ViewProcessing);
  TFrameSet* master = MasterSet;
  // The frame is the context object, so the connection ends with the frame even though the lambda
  // holds the top set.
  connect(View, &TWebScout::OnEnter, this, [master](TWebScout* view) { master->ViewEnter(view); });
  if (NoScroll) View->SetScrollBars(ssNone);
  if (MasterSet->Views) MasterSet->Views->push_back(View);
  viewer->SetUpView(View);
  View->setGeometry(contentsRect());
  View->show();
}

bool TFrame::BeginLoad(TFrameScout*) {
  // NestLevel counts the loads now running inside one another, DocumentsLoaded those begun since
  // the last reset. Together they end a document that frames itself, directly or through others;
  // the frame that hits a limit stays an empty panel.
  if (Source.isEmpty() || MasterSet->NestLevel >= kMaxFrameNesting ||
      MasterSet->DocumentsLoaded >= kMaxFrameDocuments) {
    EmptyPanel = true;
    return false;
  }
  EmptyPanel = false;
  ++MasterSet->DocumentsLoaded;
  return true;
}

void TFrame::ShowErrorPage(const QString& name, const QString& why) {
  // A failure can come after the nested set was created. It is taken down first, so the frame does
  // not hold both a set and a view.
  if (NestedSet) {
    NestedSet->Detach();
    delete NestedSet;
    NestedSet = nullptr;
  }
  CreateView();
  try {
    View->LoadBuffer(ErrorPage(name, why));
  } catch (const std::exception&) {
    // The error page itself has nothing that can fail to load.
  }
}

void TFrame::LoadFrameSource(TFrameScout* viewer) {
  if (!BeginLoad(viewer)) return;
  const bool image = IsImageFile(Source);
  const bool text = IsTextFile(Source);
  const bool local = !IsRemoteURL(Source);
  QString name = Source;
  QString anchor;
  // Images, text files and URLs keep their "#" part in the name; for a local page the anchor is
  // put back when the view loads it.
  if (local && !image && !text) SplitAtHash(Source, name, anchor);
  // Raised for the whole load, including nested ones, and lowered once at the end. The handlers
  // below do not return early, so a failed load leaves the count balanced.
  ++MasterSet->NestLevel;
  name = viewer->ResolveLink(name);
  try {
    // A document from the network never shows a local file in its frames.
    // What is no readable file (a FIFO, a device, a folder, a file that never
    // ends) is missing: it is neither tested nor waited for.
    if (local && FromNetwork) throw EScoutLoadError(QStringLiteral("Can't locate file: ") + name);
    if (local) RequireReadableSource(name);
    QString fetched;
    bool isFrameSet = false;
    if (local && !image && !text) {
      isFrameSet = IsFrameSetFile(name);
    } else if (!local && !image) {
      // A page that could not be fetched shows the viewer's error page, not
      // an empty frame.
      if (!viewer->FetchURLToString(name, fetched)) throw EScoutLoadError(viewer->FetchFailureText(name));
      // A remote name ending in .txt is shown as it is, even when its text contains FRAMESET tags.
      isFrameSet = !text && IsFrameSetBuffer(fetched);
    }
    if (isFrameSet) {
      // Parsing creates the child frames and LoadFrameSource then fills them. HasNoResize comes
      // last, because a child's own document may bring in further fixed frames.
      NestedSet = new TSubFrameSet(this, MasterSet, OwnerSet);
      setFrameStyle(QFrame::NoFrame);
      NestedSet->setGeometry(contentsRect());
      NestedSet->show();
      if (local) ParseFrameSetFile(*NestedSet, name);
      else ParseFrameSetBuffer(*NestedSet, fetched, name);
      NestedSet->LoadFrameSource(viewer);
      NestedSet->HasNoResize();
    } else {
      CreateView();
      if (!local && image) View->OpenString(name, QStringLiteral("<img src=\"%1\">").arg(name.toHtmlEscaped()));
      else if (!local) View->OpenString(name, fetched);
      else if (image) View->LoadImageFile(name);
      else if (text) View->LoadTextFile(name);
      else View->LoadFile(name + anchor);
      View->SetBase(MasterSet->Base);
    }
  } catch (const EScoutLoadError& e) {
    // The page says why, as the viewer's own message does.
    ShowErrorPage(name, e.Message);
  } catch (const std::exception&) {
    ShowErrorPage(name);
  }
  --MasterSet->NestLevel;
}

// For text the viewer already holds: nothing is fetched, and no test for a frames document is
// made, since the caller has made it.
void TFrame::LoadFrameText(const QString& text) {
  TFrameScout* viewer = MasterSet->Viewer;
  if (!BeginLoad(viewer)) return;
  ++MasterSet->NestLevel;
  const QString name = viewer->ResolveLink(Source);
  try {
    CreateView();
    View->OpenString(name, text);
    View->SetBase(MasterSet->Base);
  } catch (const std::exception&) {
    ShowErrorPage(name);
  }
  --MasterSet->NestLevel;
}

void TFrame::LoadFrameURL(const QString& name, const QString& anchor) {
  TFrameScout* viewer = MasterSet->Viewer;
  QString old, oldAnchor;
  SplitAtHash(Source, old, oldAnchor);
  // An empty name means the current document, so a bare anchor only moves within it.
  const QString n = name.isEmpty() ? old : name;
  const bool same = n.compare(old, Qt::CaseInsensitive) == 0;
  const bool html = IsHTMLFile(n);
  const bool image = IsImageFile(n);
  const bool text = IsTextFile(n);
  const bool remote = IsRemoteURL(n);
  // Other kinds of file are ignored, and the current content stays.
  if (!html && !image && !text) return;
  // Checked before anything is changed, so an exception here leaves the frame as it was.
  if (!remote && !same) RequireReadableSource(n);
  QString fetched;
  bool isFrameSet = false;
  if (!same) {
    if (remote) isFrameSet = viewer->FetchURLToString(n, fetched) && IsFrameSetBuffer(fetched);
    else isFrameSet = IsFrameSetFile(n);
  }
  // An existing view is reused unless the target is another frames document. A frame without a
  // view, or one turning into a set, is rebuilt further down.
  if (View && (same || !isFrameSet)) {
    const qint64 pos = View->GetPosition();
    const QString oldTitle = View->GetTitle();
    if (same) {
      View->JumpToAnchor(anchor);
      View->AddToHistory(old, oldTitle, View->FileType(), pos);
    } else {
      if (remote && html) View->OpenString(n, fetched);
      else if (!remote && html) View->LoadFile(n + anchor);
      else if (!remote && image) View->LoadImageFile(n);
      else if (!remote && text) View->LoadTextFile(n + anchor);
      View->SetBase(MasterSet->Base);
    }
    // With a single view in the whole tree this frame is the page itself, so its name and head
    // become the top set's and the viewer records the step in its history.
    if (MasterSet->Views && MasterSet->Views->size() == 1) {
      MasterSet->DocumentName = View->GetDocumentName();
      TakeViewHead();
      // A long page read in the background has its title and base once it is in.
      takeHeadWhenRead_ = View->Reading();
      viewer->AddHistoryEntry(old, oldTitle, pos);
    }
    Source = n;
    return;
  }
  FreeContent();
  Source = n;
  // The document limit counts per navigation; without the reset, following links would slowly use
  // it up.
  MasterSet->DocumentsLoaded = 0;
  LoadFrameSource(viewer);
  if (NestedSet) {
    // The nested set was created during the load, after the last layout pass, and has no shares
    // yet.
    NestedSet->ArrangeFrames(0, 0, contentsRect().width(), contentsRect().height());
    NestedSet->ResizeFrames();
  } else if (View) {
    SetLoadedBevel();
    if (!anchor.isEmpty()) View->JumpToAnchor(anchor);
  }
}

void TFrame::TakeViewHead() {
  MasterSet->Title = View->GetTitle();
  MasterSet->Base = View->GetBase();
  MasterSet->BaseTarget = View->GetBaseTarget();
}

void TFrame::ViewRead() {
  // exchange clears the flag even when the other tests fail, so the head is taken at most once for
  // each load.
  if (!std::exchange(takeHeadWhenRead_, false) || !View || !MasterSet->Views || MasterSet->Views->size() != 1) return;
  TakeViewHead();
}

void TFrame::ReloadFrameSource(qint64 position) {
  if (Source.isEmpty()) return;
  if (NestedSet) {
    NestedSet->ReloadFrameSource(position);
    NestedSet->HasNoResize();
    return;
  }
  if (!View) return;
  try {
    if (IsRemoteURL(Source)) View->LoadURL(Source);
    else if (IsImageFile(Source)) View->LoadImageFile(Source);
    else if (IsTextFile(Source)) View->LoadTextFile(Source);
    else View->LoadFile(Source);
  } catch (const std::exception&) {
    View->LoadBuffer(ErrorPage(Source));
  }
  // A negative position asks for the one SaveFrameState stored.
  View->SetPosition(position < 0 ? SavedPosition : position);
  View->SetBase(MasterSet->Base);
}

void TFrame::SaveFrameState() {
  if (NestedSet) NestedSet->SaveFrameState();
  if (!View) return;
  // The view may have moved on from the declared source, so its present document is the one to
  // reload later. Name and position must be read before ClearDocument.
  Source = View->GetDocumentName();
  SavedPosition = View->GetPosition();
  View->ClearDocument();
}

void TFrame::RestorePosition(const QString&, qint64 position) {
  if (View) View->SetPosition(position);
}

void TFrame::FreeContent() {
  if (View) {
    // Unlisted before the delete, so that neither the list nor ActiveView is left pointing at a
    // freed view.
    if (MasterSet->Views) std::erase(*MasterSet->Views, View);
    if (MasterSet->ActiveView == View) MasterSet->ActiveView = nullptr;
    delete View;
    View = nullptr;
  } else if (NestedSet) {
    NestedSet->Detach();
    delete NestedSet;
    NestedSet = nullptr;
  }
}

// --- TSubFrameSet -----------------------------------------------------------------

TSubFrameSet::TSubFrameSet(QWidget* parent, TFrameSet* masterSet, TSubFrameSet* ownerSet)
    : TFrameBase(parent, masterSet, ownerSet) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
}

TSubFrameSet::~TSubFrameSet() = default;

void TSubFrameSet::Detach() {
  // Children only leave the shared lists here; Frames still holds them until they are deleted.
  for (TFrameBase* child : Frames) child->Detach();
}

void TSubFrameSet::SetRowsCols(const TAttributeList& attributes) {
  const TAttribute* rows = FindAttribute(attributes, AttRows);
  const TAttribute* cols = FindAttribute(attributes, AttCols);
  std::vector<int16_t> dims;
  // ROWS wins when both attributes are given, and COLS is then ignored.
  if (rows) {
    Rows = true;
    dims = ParseFrameSizes(rows->Text);
  } else if (cols) {
    dims = ParseFrameSizes(cols->Text);
  }
  if (!rows && !cols) return;
  Count = int(dims.size());
  // Dims, Sizes and Lines count from 1 while Frames counts from 0: child i - 1 has its size at i.
  // Lines[0] is the set's leading edge.
  for (int i = 0; i < Count; ++i) Dims[size_t(i + 1)] = dims[size_t(i)];
}

TFrame* TSubFrameSet::AddFrame(const TAttributeList* attributes, const QString& documentName) {
  // Callers must expect null: a full set takes no more children.
  if (IsFull()) return nullptr;
  QString baseFolder;
  if (IsRemoteURL(documentName)) baseFolder = ExtractURLBase(documentName);
  else if (!documentName.isEmpty()) baseFolder = QFileInfo(documentName).absolutePath();
  auto* frame = new TFrame(this, baseFolder, MasterSet, attributes);
  Frames.push_back(frame);
  // A provisional place covering the whole set, until ResizeFrames gives the child its share.
  frame->setGeometry(rect());
  frame->show();
  return frame;
}

TSubFrameSet* TSubFrameSet::AddFrameSet() {
  if (IsFull()) return nullptr;
  auto* set = new TSubFrameSet(this, MasterSet, this);
  Frames.push_back(set);
  set->setGeometry(rect());
  set->show();
  return set;
}

void TSubFrameSet::CompleteFrameSet() {
  const int frames = int(Frames.size());
  // Makes sizes and children agree. With "100,*" and three frames, the third gets weight 1; with
  // one frame, a blank one is added. The filling loop ends only if AddFrame succeeds, so Count
  // must stay within what the set can hold.
  for (int i = Count + 1; i <= frames; ++i) Dims[size_t(i)] = -1;
  Count = std::max(Count, frames);
  while (int(Frames.size()) < Count) AddFrame(nullptr, QString());
  Base = MasterSet->Reading.Base;
  BaseTarget = MasterSet->Reading.BaseTarget;
}

bool TSubFrameSet::HasNoResize() {
  bool any = false;
  for (size_t i = 0; i < Frames.size(); ++i) {
    if (Frames[i]->HasNoResize()) {
      any = true;
      // Child i lies between borders i and i + 1, so both are locked: the middle one of three
      // fixes 1 and 2. The result is passed up, so a fixed frame deep inside also locks the
      // borders around its set.
      Fixed[i] = true;
      if (i + 1 <= size_t(kMaxFrames)) Fixed[i + 1] = true;
    }
  }
  return any;
}

void TSubFrameSet::LoadFrameSource(TFrameScout* viewer) {
  // Frames freed by a child's load (a link's reload) leave the list as it is.
  const std::vector<TFrameBase*> children = Frames;
  for (TFrameBase* child : children) child->LoadFrameSource(viewer);
}

void TSubFrameSet::ReloadFrameSource(qint64 position) {
  for (TFrameBase* child : Frames) child->ReloadFrameSource(position);
}

void TSubFrameSet::SaveFrameState() {
  for (TFrameBase* child : Frames) child->SaveFrameState();
}

void TSubFrameSet::ArrangeFrames(int x, int y, int width, int height) {
  const int size = Rows ? height : width;
  // A nested set the user dragged keeps its proportions; the top set always
  // goes back to the declared sizes.
  if (!Dragged || MasterSet == this) {
    // Example for 600 pixels and "100,25%,*,2*": fixed 100, pct 25, weights 3. Of the 500 left,
    // 150 go to the percentage and 350 to the weights at 116 each, giving 100, 150, 116, 232.
    // Total is 598, and ResizeFrames scales that to the real width.
    int fixed = 0, pct = 0, weights = 0;
    for (int i = 1; i <= Count; ++i) {
      const int dim = Dims[size_t(i)];
      if (dim >= 0) fixed += dim;
      else if (dim <= -100) pct += -dim - 100;
      else weights += -dim;
    }
    int remain = size - fixed;
    for (int i = 1; i <= Count; ++i) {
      const int dim = Dims[size_t(i)];
      // Pixel sizes that fill or exceed the space are scaled to fit and the rest get nothing: 200
      // and 400 in 300 become 100 and 200.
      if (remain <= 0) Sizes[size_t(i)] = int16_t(dim >= 0 ? MulDiv(dim, size, fixed) : 0);
    }
    if (remain > 0) {
      // Percentages adding up to more than 100 share what is left in proportion: two of 80% in 600
      // ask for 960, are held to 600 and get 300 each.
      const int pctPixels = std::min(MulDiv(size, pct, 100), remain);
      remain -= pctPixels;
      const int unit = weights > 0 ? remain / weights : 0;
      for (int i = 1; i <= Count; ++i) {
        const int dim = Dims[size_t(i)];
        if (dim >= 0) Sizes[size_t(i)] = int16_t(dim);
        else if (dim <= -100) Sizes[size_t(i)] = int16_t(MulDiv(-dim - 100, pctPixels, pct));
        else Sizes[size_t(i)] = int16_t(-dim * unit);
      }
    }
    // Sizes are only shares of Total from here on. A dragged nested set skips this block and keeps
    // both as the drag left them.
    Total = 0;
    for (int i = 1; i <= Count; ++i) Total += Sizes[size_t(i)];
  }
  int offset = 0;
  for (int i = 1; i <= Count && i <= int(Frames.size()); ++i) {
    const int s = Sizes[size_t(i)];
    if (Rows) Frames[size_t(i - 1)]->ArrangeFrames(x, y + offset, width, s);
    else Frames[size_t(i - 1)]->ArrangeFrames(x + offset, y, s, height);
    offset += s;
  }
}

void TSubFrameSet::ResizeFrames() {
  if (Frames.empty()) return;
  const QRect r = rect();
  const int extent = Rows ? r.height() : r.width();
  int offset = 0;
  for (int i = 1; i <= int(Frames.size()) && i <= kMaxFrames; ++i) {
    // Scales each share to the present extent: 100 and 300 of 400 in 800 pixels give 200 and 600,
    // with Lines at 200 and 800. Shares adding up to less than the space are stretched the same
    // way. A Total of 0 gives zero sizes and avoids a division by zero.
    const int p = Total > 0 && i <= Count ? std::max(0, MulDiv(Sizes[size_t(i)], extent, Total)) : 0;
    TFrameBase* child = Frames[size_t(i - 1)];
    if (Rows) child->setGeometry(r.left(), r.top() + offset, r.width(), p);
    else child->setGeometry(r.left() + offset, r.top(), p, r.height());
    offset += p;
    Lines[size_t(i)] = int16_t(offset);
    // Hidden widgets hear of their size late: place what is inside now.
    if (auto* set = qobject_cast<TSubFrameSet*>(child)) set->ResizeFrames();
    else if (auto* frame = qobject_cast<TFrame*>(child)) frame->PlaceContent();
  }
}

void TSubFrameSet::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ResizeFrames();
}

bool TSubFrameSet::NearOuterEdge(int x, int y) const {
  // A border this close to the set's own edge lies between it and a sibling, so it belongs to the
  // parent.
  return std::abs(x) < kEdgeReach || std::abs(x - width()) < kEdgeReach || std::abs(y) < kEdgeReach ||
         std::abs(y - height()) < kEdgeReach;
}

int TSubFrameSet::ClampedDragPosition(int x, int y) {
  TSubFrameSet* drag = MasterSet->DragSet ? MasterSet->DragSet : this;
  // The point is in this set's coordinates but the dragged border may belong to another set, so it
  // is mapped through the common window.
  const QPoint p = drag == this ? QPoint(x, y) : drag->mapFrom(window(), mapTo(window(), QPoint(x, y)));
  const int pos = drag->Rows ? p.y() : p.x();
  const int index = drag->BorderIndex;
  // The border stays at least one pixel clear of its neighbours: between lines at 200 and 800 it
  // can move from 201 to 799.
  const int low = drag->Lines[size_t(index - 1)] + 1;
  const int high = drag->Lines[size_t(std::min(index + 1, kMaxFrames))] - 1;
  // When the neighbours touch, high falls below low, which std::clamp does not allow; the position
  // is then low.
  return std::clamp(pos, low, std::max(low, high));
}

QRect TSubFrameSet::GetDragRect(int x, int y) {
  const int pos = ClampedDragPosition(x, y);
  TSubFrameSet* drag = MasterSet->DragSet ? MasterSet->DragSet : this;
  // A strip two pixels wide in the dragging set's coordinates, so it must be drawn on that set.
  drag->DragRect = drag->Rows ? QRect(0, pos - 1, drag->width(), 2) : QRect(pos - 1, 0, 2, drag->height());
  return drag->DragRect;
}

void TSubFrameSet::DrawDragLine(const QRect& rect) {
  if (!dragLine_) dragLine_ = new QRubberBand(QRubberBand::Line, this);
  dragLine_->setGeometry(rect);
  dragLine_->show();
  dragLine_->raise();
}

void TSubFrameSet::HideDragLine() {
  if (dragLine_) dragLine_->hide();
}

void TSubFrameSet::TrackBorder(QWidget* sender, int x, int y) {
  // During a drag only the line moves; BorderIndex must keep naming the border that was picked up.
  if (TSubFrameSet* drag = MasterSet->DragSet) {
    drag->DrawDragLine(GetDragRect(x, y));
    return;
  }
  const int pos = Rows ? y : x;
  int best = 9999;
  for (int k = 1; k <= Count - 1; ++k) {
    const int d = pos - Lines[size_t(k)];
    if (std::abs(d) < std::abs(best)) {
      // Frames of zero size put borders on the same spot. With borders 1 and 2 both at 200, a
      // pointer at 202 picks 2 and one at 198 keeps 1, so either can be pulled away from the
      // other.
      best = d;
      BorderIndex = k;
    } else if (std::abs(d) == std::abs(best) && d >= 0) {
      BorderIndex = k;
    }
  }
  // The split cursor is more than a hint: BorderMouseDown starts a drag only when the sender shows
  // it.
  if (std::abs(best) <= kBorderReach && !Fixed[size_t(BorderIndex)]) {
    sender->setCursor(Rows ? Qt::SplitVCursor : Qt::SplitHCursor);
  } else {
    sender->setCursor(MasterSet->Viewer->Cursor());
  }
}

void TSubFrameSet::BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) {
  TFrameBase* parent = ParentNode();
  // Near the outer edge the parent decides, except during a drag, when the line has to follow the
  // pointer right up to the edge.
  if (NearOuterEdge(x, y) && parent && !MasterSet->DragSet) {
    parent->BorderMouseMove(sender, shift, x + this->x(), y + this->y());
    return;
  }
  TrackBorder(sender, x, y);
}

void TSubFrameSet::BorderMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (button != Qt::LeftButton) return;
  if (NearOuterEdge(x, y)) {
    if (TFrameBase* parent = ParentNode()) parent->BorderMouseDown(sender, button, shift, x + this->x(), y + this->y());
    return;
  }
  // The hover before the press has already found the border and set the cursor, so this shape
  // stands for a movable border within reach.
  const Qt::CursorShape shape = sender->cursor().shape();
  if (shape != Qt::SplitVCursor && shape != Qt::SplitHCursor) return;
  // Only inner borders can be dragged: 0 and Count are the edges of the set.
  if (BorderIndex < 1 || BorderIndex >= Count) return;
  MasterSet->DragSet = this;
  DrawDragLine(GetDragRect(x, y));
}

void TSubFrameSet::BorderMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (button != Qt::LeftButton) return;
  if (MasterSet->DragSet == this) {
    const int pos = ClampedDragPosition(x, y);
    MasterSet->DragSet = nullptr;
    HideDragLine();
    Lines[size_t(BorderIndex)] = int16_t(pos);
    const int end = Lines[size_t(Count)];
    for (int i = 1; i <= Count; ++i) {
      // Turns the moved lines back into shares of the old Total: with Total 400 and lines at 300
      // and 800, the sizes become 150 and 250. ResizeFrames can then rebuild the same lines at any
      // extent.
      Sizes[size_t(i)] = int16_t(end > 0 ? MulDiv(Lines[size_t(i)] - Lines[size_t(i - 1)], Total, end) : 0);
    }
    Dragged = true;
    ResizeFrames();
    update();
  } else if (MasterSet->DragSet) {
    // The drag belongs to another set, so the release climbs until it reaches the one that started
    // it.
    if (TFrameBase* parent = ParentNode()) parent->BorderMouseUp(sender, button, shift, x + this->x(), y + this->y());
  }
}

void TSubFrameSet::ResetArrays() {
  // Dims, Sizes and Total are left alone: with Count at 0 they are not read, and they are filled
  // again for the next frames. Clearing Dragged is what lets ArrangeFrames recompute them.
  Count = 0;
  Rows = false;
  Fixed.fill(false);
  Lines.fill(0);
  Base.clear();
  BaseTarget.clear();
  Dragged = false;
  BorderIndex = 0;
}

void TSubFrameSet::FreeChildren() {
  while (!Frames.empty()) {
    TFrameBase* child = Frames.back();
    // Taken off the list before it is detached and deleted, so Frames does not hold a dying child.
    Frames.pop_back();
    child->Detach();
    delete child;
  }
}

void TSubFrameSet::ClearFrames() {
  FreeChildren();
  ResetArrays();
}

void TSubFrameSet::ReplaceWithURL(const QString& name, const QString& anchor) {
  ClearFrames();
  // The old document's BASE and target must not carry over: CompleteFrameSet copies them from
  // Reading.
  MasterSet->Reading = TFrameSetReading();
  MasterSet->DocumentsLoaded = 0;
  TFrame* frame = AddFrame(nullptr, QString());
  frame->Source = name + anchor;
  // Count is 0 after the reset, so the single frame gets weight 1 and fills the set.
  CompleteFrameSet();
  frame->LoadFrameSource(MasterSet->Viewer);
  ArrangeFrames(0, 0, width(), height());
  ResizeFrames();
  if (frame->NestedSet) {
    frame->NestedSet->ArrangeFrames(0, 0, frame->width(), frame->height());
    frame->NestedSet->ResizeFrames();
  } else if (frame->View) {
    frame->View->JumpToAnchor(anchor);
  }
}

// --- TFrameSet ---------------------------------------------------------------------

TFrameSet::TFrameSet(TFrameScout* viewer)
    : TSubFrameSet(viewer, nullptr, nullptr),
      FrameNames(new std::map<QString, TFrame*>),
      Views(new std::vector<TWebScout*>),
      Viewer(viewer) {
  // The base class is built with a null master, as this object is its own. It must be set before
  // frames are added, since they use it in their constructors.
  MasterSet = this;
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

TFrameSet::~TFrameSet() {
  // The frames' destructors skip lists that are gone.
  delete FrameNames;
  FrameNames = nullptr;
  delete Views;
  Views = nullptr;
  ActiveView = nullptr;
  // Freed here, not by the QWidget destructor, because Detach still reads this object's members
  // through MasterSet.
  FreeChildren();
}

void TFrameSet::BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers, int x, int y) {
  TrackBorder(sender, x, y);
  // The top set has no parent set to ask, so it tracks borders right up to its edge and puts the
  // viewer's cursor back when no inner border was found.
  if (!DragSet && (BorderIndex == 0 || BorderIndex == Count)) {
    sender->setCursor(Viewer->Cursor());
    setCursor(Viewer->Cursor());
  }
}

void TFrameSet::ClearFrames() {
  FreeChildren();
  ResetArrays();
  FrameNames->clear();
  Views->clear();
  // The set being dragged may just have been deleted.
  DragSet = nullptr;
  Title.clear();
  DocumentName.clear();
  LastWidth = LastHeight = 0;
  ActiveView = nullptr;
  DocumentsLoaded = 0;
}

void TFrameSet::CompleteFrameSet() {
  Title = Reading.Title;
  TSubFrameSet::CompleteFrameSet();
  // Works out the shares before the children load; their geometry follows in FrameSetResize.
  ArrangeFrames(0, 0, width(), height());
}

void TFrameSet::LoadChildren() {
  TSubFrameSet::LoadFrameSource(Viewer);
  // No widget has this size, so FrameSetResize does its work even though the window has not
  // changed. Nested sets that came with the load still need their layout.
  LastWidth = LastHeight = -1;
  FrameSetResize();
  HasNoResize();
}

void TFrameSet::LoadFile(const QString& fileName, const QString& anchor) {
  const QFileInfo info(fileName);
  // Comes before ClearFrames, so an exception leaves the frames shown so far in place.
  RequireReadableSource(fileName);
  ClearFrames();
  NestLevel = 0;
  DocumentName = info.absoluteFilePath();
  Reading = TFrameSetReading();
  if (!IsImageFile(fileName) && !IsTextFile(fileName) && ParseFrameSetFile(*this, DocumentName)) {
    LoadChildren();
    return;
  }
  // What is no frames document is shown in a single frame filling the set, so both cases share the
  // same tree.
  TFrame* frame = AddFrame(nullptr, QString());
  frame->Source = DocumentName + anchor;
  CompleteFrameSet();
  frame->LoadFrameSource(Viewer);
  LastWidth = LastHeight = -1;
  FrameSetResize();
}

void TFrameSet::LoadBuffer(const QString& url, const QString& anchor) {
  ClearFrames();
  NestLevel = 0;
  DocumentName = url;
  Reading = TFrameSetReading();
  if (ParseFrameSetBuffer(*this, Viewer->HTTPBuffer(), url)) {
    LoadChildren();
    return;
  }
  TFrame* frame = AddFrame(nullptr, QString());
  frame->Source = url + anchor;
  CompleteFrameSet();
  // The text is already in the viewer's buffer, so the page is not fetched a second time.
  frame->LoadFrameText(Viewer->HTTPBuffer());
  LastWidth = LastHeight = -1;
  FrameSetResize();
}

void TFrameSet::FrameSetResize() {
  // Both the loads and resizeEvent come here; an unchanged size is skipped unless a load has set
  // the marks to -1.
  if (width() == LastWidth && height() == LastHeight) return;
  ArrangeFrames(0, 0, width(), height());
  ResizeFrames();
  LastWidth = width();
  LastHeight = height();
}

void TFrameSet::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FrameSetResize();
}

void TFrameSet::ViewEnter(TWebScout* view) { ActiveView = view; }

TWebScout* TFrameSet::GetActiveView() const {
  // A sole view counts as active even if it was never entered. With several, it is the last one
  // entered, or null.
  if (Views && Views->size() == 1) return Views->front();
  return ActiveView;
}

TFrame* TFrameSet::FindFrame(const QString& name) const {
  if (!FrameNames || name.isEmpty()) return nullptr;
  const auto found = FrameNames->find(name.toUpper());
  return found == FrameNames->end() ? nullptr : found->second;
}

}  // namespace tabrix::scout
