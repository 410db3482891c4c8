#pragma once
// Frame sets: the tree of panels a frames document divides the browser into.
// The top TFrameSet holds nested TSubFrameSets (for nested FRAMESET elements
// and for frame documents that are frame sets themselves) and TFrame leaves,
// each holding one TWebScout view or one nested set. The sizes a FRAMESET
// declares become pixel sizes here; borders are found and dragged with the
// mouse; one frame can be navigated by a link; and a whole tree sleeps while
// the browser's history keeps it and wakes when the history returns to it.
//
// A set keeps at most 20 children: further FRAME and FRAMESET tags are
// ignored. One tree loads at most kMaxFrameDocuments frame documents; frames
// beyond that stay empty, so a document that includes itself many times over
// ends quickly.

#include "scout/uScoutTypes.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <array>
#include <map>
#include <stdexcept>
#include <vector>

class QRubberBand;

namespace tabrix::scout {

class TFrameScout;
class TFrameSet;
class TSubFrameSet;
class TWebScout;

inline constexpr int kMaxFrames = 20;
/// How deep frame documents nest below the top document.
inline constexpr int kMaxFrameNesting = 4;
/// Frame documents one tree loads at most.
inline constexpr int kMaxFrameDocuments = 128;

/// A ROWS or COLS number too large for an integer.
class EFrameSizeError : public std::runtime_error {
 public:
  explicit EFrameSizeError(const QString& digits)
      : std::runtime_error(("'" + digits + "' is not a valid integer value").toStdString()) {}
};

/// The declared sizes of a ROWS or COLS value, at most 20: 0 to 5000 pixels,
/// -1 to -99 a weight ("n*"), -101 to -1000 a percentage p as -(p + 100).
/// Raises EFrameSizeError for a number too long for a 32-bit integer.
std::vector<int16_t> ParseFrameSizes(const QString& value);

/// Cuts at the first "#": the part before it and the rest from "#" on (at
/// most 255 characters).
void SplitAtHash(const QString& name, QString& path, QString& anchor);
bool IsImageFile(const QString& name);
/// A name ending in "/" or with ".htm" or ".html".
bool IsHTMLFile(const QString& name);
bool IsTextFile(const QString& name);

/// A local name for a name that may be a file URL (escapes decoded).
QString LocalFileName(const QString& name);
/// Starts with "/" or with a scheme: resolving leaves it as it is.
bool IsAbsoluteName(const QString& name);
/// The folder name with a "/" at its end.
QString AsFolder(const QString& folder);
/// The part of a name up to and including its last "/".
QString FolderPart(const QString& name);

/// The common base of frames and sets: where the tree's mouse handling and
/// loading go through.
class TFrameBase : public QFrame {
  Q_OBJECT
 public:
  TFrameBase(QWidget* parent, TFrameSet* masterSet, TSubFrameSet* ownerSet);

  TFrameSet* MasterSet;
  TSubFrameSet* OwnerSet;

  virtual void BorderMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) = 0;
  virtual void BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) = 0;
  virtual void BorderMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) = 0;
  virtual bool HasNoResize() = 0;
  virtual void LoadFrameSource(TFrameScout* viewer) = 0;
  virtual void ReloadFrameSource(qint64 position) = 0;
  virtual void SaveFrameState() = 0;
  virtual void ArrangeFrames(int x, int y, int width, int height) = 0;

  /// Takes the node and everything below it out of the top set's lists of
  /// names and views; done before a node is freed.
  virtual void Detach() = 0;

 protected:
  /// The same call on the parent panel, in its coordinates.
  TFrameBase* ParentNode() const;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFrame : public TFrameBase {
  Q_OBJECT
 public:
  /// A frame of owner, declared by a FRAME tag with attributes (none for a
  /// frame made up by the set) in the document whose folder (or URL folder)
  /// is baseFolder.
  TFrame(TSubFrameSet* owner, const QString& baseFolder, TFrameSet* masterSet, const TAttributeList* attributes);
  ~TFrame() override;

  bool NoScroll = false;
  TWebScout* View = nullptr;
  qint64 SavedPosition = 0;
  TSubFrameSet* NestedSet = nullptr;
  QString Source;
  QString FrameName;
  bool NoResize = false;
  /// Declared in a document that came from the network: never loads a
  /// local file.
  bool FromNetwork = false;
  /// No document: the panel's mouse events go to the browser's own handlers.
  bool EmptyPanel = false;

  void BorderMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) override;
  void BorderMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  bool HasNoResize() override { return NoResize; }
  void LoadFrameSource(TFrameScout* viewer) override;
  void ReloadFrameSource(qint64 position) override;
  void SaveFrameState() override;
  void ArrangeFrames(int x, int y, int width, int height) override;
  void Detach() override;

  void CreateView();
  void LoadFrameText(const QString& text);
  /// Shows name in this frame (a link targeted at it). Raises
  /// EScoutLoadError for a local file that does not exist.
  void LoadFrameURL(const QString& name, const QString& anchor);
  /// The view has ended a load: a page that a link brought into the set's
  /// only frame and that was read in the background gives the set its title
  /// and base now.
  void ViewRead();
  void RestorePosition(const QString& name, qint64 position);
  /// Frees the view or the nested set.
  void FreeContent();
  /// Fits the view or the nested set into the frame.
  void PlaceContent();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool BeginLoad(TFrameScout* viewer);
  /// The set's title and base are the only view's.
  void TakeViewHead();
  bool takeHeadWhenRead_ = false;
  /// The error page for name, with why it could not be shown when known.
  void ShowErrorPage(const QString& name, const QString& why = {});
  void SetLoadedBevel();
  bool detached_ = false;
};

class TSubFrameSet : public TFrameBase {
  Q_OBJECT
 public:
  TSubFrameSet(QWidget* parent, TFrameSet* masterSet, TSubFrameSet* ownerSet);
  ~TSubFrameSet() override;

  QString Base;
  QString BaseTarget;
  QRect DragRect;
  bool Rows = false;
  std::vector<TFrameBase*> Frames;
  std::array<int16_t, kMaxFrames + 1> Dims{};
  std::array<int16_t, kMaxFrames + 1> Sizes{};
  std::array<int16_t, kMaxFrames + 1> Lines{};
  std::array<bool, kMaxFrames + 1> Fixed{};
  int Count = 0;
  int Total = 0;
  int BorderIndex = 0;
  /// The user dragged a border: arranging the set again keeps its sizes.
  bool Dragged = false;

  void BorderMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) override;
  void BorderMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  bool HasNoResize() override;
  void LoadFrameSource(TFrameScout* viewer) override;
  void ReloadFrameSource(qint64 position) override;
  void SaveFrameState() override;
  void ArrangeFrames(int x, int y, int width, int height) override;
  void Detach() override;
  virtual void ClearFrames();
  virtual void CompleteFrameSet();

  // The frame-set reader's callbacks.
  void SetRowsCols(const TAttributeList& attributes);
  /// A new frame at the end; nullptr when the set is full.
  TFrame* AddFrame(const TAttributeList* attributes, const QString& documentName);
  /// A nested FRAMESET at the end; nullptr when the set is full.
  TSubFrameSet* AddFrameSet();
  bool IsFull() const { return int(Frames.size()) >= kMaxFrames; }

  void ResizeFrames();
  bool NearOuterEdge(int x, int y) const;
  QRect GetDragRect(int x, int y);
  void TrackBorder(QWidget* sender, int x, int y);
  void ReplaceWithURL(const QString& name, const QString& anchor);
  void DrawDragLine(const QRect& rect);
  void HideDragLine();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  /// The arrays of a set emptied; the children stay.
  void ResetArrays();
  void FreeChildren();
  /// The point (in this set's coordinates) along the dragged set's axis,
  /// kept one pixel inside the neighbouring borders.
  int ClampedDragPosition(int x, int y);

 private:
  QRubberBand* dragLine_ = nullptr;
};

/// What the frame-set reader read of a document before its sets complete.
struct TFrameSetReading {
  QString Title;
  QString Base;
  QString BaseTarget;
};

class TFrameSet : public TSubFrameSet {
  Q_OBJECT
 public:
  explicit TFrameSet(TFrameScout* viewer);
  ~TFrameSet() override;

  QString Title;
  QString DocumentName;
  /// Frame names upper-cased; when two frames share a name the later owns it.
  std::map<QString, TFrame*>* FrameNames;
  std::vector<TWebScout*>* Views;
  TSubFrameSet* DragSet = nullptr;
  int LastWidth = 0;
  int LastHeight = 0;
  int NestLevel = 0;
  TWebScout* ActiveView = nullptr;
  TFrameScout* Viewer;
  /// Frame documents loaded into this tree since its last load began.
  int DocumentsLoaded = 0;
  TFrameSetReading Reading;

  void BorderMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y) override;
  void ClearFrames() override;
  void CompleteFrameSet() override;

  /// Raise EScoutLoadError for a file that does not exist (before anything
  /// changed), or EFrameSizeError for a size number too large.
  void LoadFile(const QString& fileName, const QString& anchor);
  /// The document the browser fetched into its HTTPBuffer, named url.
  void LoadBuffer(const QString& url, const QString& anchor);
  void FrameSetResize();
  void ViewEnter(TWebScout* view);
  TWebScout* GetActiveView() const;
  /// The frame of the name (any letter case), or nullptr.
  TFrame* FindFrame(const QString& name) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LoadChildren();
};

}  // namespace tabrix::scout
