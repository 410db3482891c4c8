#pragma once
// The preview pane's logic, without widgets: where the pane sits in the
// room below the document area, the separator's drag and clamps, the three
// pane modes, the full and compact toolbar, the ruler and the page width,
// when a document is pushed, what the address box shows after a history
// change, and the queue that holds a refresh while the browser is busy.
//
// Coordinates are those of the main window's centre: RoomTop is where the
// document area begins, RoomBottom where the bottom toolbar dock begins.

#include "components/uTextStore.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tabrix::scout {

inline constexpr int kSeparatorHeight = 7;
inline constexpr int kBevelHeight = 2;
inline constexpr int kFullToolbarHeight = 22;
inline constexpr int kCompactToolbarHeight = 8;
/// The vertical ruler's width; the horizontal ruler's zero sits there.
inline constexpr int kRulerSize = 20;
inline constexpr int kMinPageWidth = 1;
inline constexpr int kMaxPageWidth = 10000;

/// 0 the preview maximized, 1 the editor maximized, 2 the split view.
enum TPaneMode : int { pmPreviewMax = 0, pmEditorMax = 1, pmSplit = 2 };

/// What one toolbar form shows.
struct TToolbarForm {
  bool Full = true;
  int Height = kFullToolbarHeight;
  bool NavigationVisible = true;  // back, forward, stop
  bool AddressVisible = true;     // the address box and the download button
  bool RefreshOnRightPanel = false;
  QString RefreshGlyph, ShowScoutGlyph, MinGlyph, MaxGlyph, RestoreGlyph;
};
TToolbarForm ToolbarForm(bool full);

class TPreviewPaneLogic {
 public:
  // --- the room and the pane
  int RoomTop = 0;
  int RoomBottom = 600;
  int Top = 0;
  int Height = 0;
  bool Visible = false;
  int ToolbarHeight = kFullToolbarHeight;
  bool BevelVisible = true;

  int SavedTop = 0;
  bool Dragging = false;
  /// Only the vertical coordinate: the drag position relative to the separator.
  int DragPos = 0;
  TPaneMode PaneMode = pmSplit;
  /// While false (a move or size of the window under way), bottom changes
  /// do not rearrange the pane.
  bool LayoutEnabled = true;

  /// The wanted top (Top + DragPos) within the allowed range; limited tells
  /// whether it had to be moved.
  int ClampSplitTop(bool* limited = nullptr) const;
  /// Ends a drag (or applies DragPos): the top clamped, the bottom kept.
  /// Unless keep, the new top is remembered and the split mode set.
  void EndSeparatorDrag(bool keep);
  void BeginSeparatorDrag();
  /// The drag moved to y (relative to the separator); a position beyond the
  /// clamps keeps the last one.
  void MoveSeparatorDrag(int y);

  /// Places the pane: mode 0 only spans it; 2 first sets its top (below the
  /// active document window when one is open, else two thirds down); 1 and
  /// 2 then reach it down to the room's bottom.
  void ArrangePreview(int mode, std::optional<int> documentBottom);
  void SetPaneMode(TPaneMode mode);
  void MaximizePreview();
  void MinimizePreview();
  /// The split position remembered before.
  void RestoreSplit();
  /// The status bar's toggle.
  void ShowPane(bool shown);
  /// The room's bottom moved.
  void BottomResized();
  /// The toolbar changed form; the editor stays maximized when it was.
  TToolbarForm ExpandToolbar(bool full);
  bool ToolbarFull() const { return ToolbarHeight == kFullToolbarHeight; }

  // --- the ruler and the page width
  int PageWidth = 500;
  /// The splitter's position recorded when the ruler was hidden.
  int SavedViewerWidth = 0;
  bool RulerShown = true;
  /// The splitter's left edge while the ruler shows.
  int SplitterLeft() const { return kRulerSize + PageWidth; }
  /// Shows or hides the rulers; shown again, the page gets back its width.
  void ApplyRuler(bool shown);

  /// What the width box does with a text: the page width to set (none for a
  /// text that is not a number) and what the box shows afterwards.
  struct TWidthChange {
    std::optional<int> Width;
    std::optional<QString> BoxText;
  };
  static TWidthChange WidthEditChange(const QString& text);
};

/// Whether the active document is pushed to the preview by an update.
struct TPushQuery {
  bool HasDocument = false;
  bool DocumentSetup = false;
  bool PaneVisible = false;
  bool DisableSize = false;
  int FileSizeLimitKB = 10;
  int DocumentLength = 0;
  bool ScoutDirty = false;
};
bool ShouldPushDocument(const TPushQuery& query);

/// What the address box shows after the browser's history changed.
struct TAddressQuery {
  QString Newest;               // the newest history entry; empty when none
  QString UntitledPreviewFile;  // the preview file of untitled documents
  bool HasDocument = false;
  QString ActivePreviewFile;
  QString ActiveFileName;
  QString BoxText;          // what the box shows now
  QString PlaceholderFile;  // the placeholder page's file
};
QString AddressAfterHistoryChange(const TAddressQuery& query);

/// What the preview shows when its file cannot be written beside the page
/// (a folder the user cannot write in, as an installed manual's): the
/// page's own file as saved, whose addresses reach what lies beside it as
/// the preview file's would; the status line says so. Without such a file
/// nothing new is shown, and the status line says why.
struct TUnwrittenPreview {
  QString Show;  // the file shown instead; empty: none
  QString Say;   // what the status line says
};
/// page is the document's file (empty: untitled), pageIsFile whether it is
/// a regular file now, error why the preview file was not written.
TUnwrittenPreview PreviewOfUnwrittenFile(const QString& page, bool pageIsFile, const QString& error);

/// One push waiting for a busy browser: the latest text wins, and it runs once.
class TPendingPush {
 public:
  struct TPush {
    QString FileName;
    QString Text;
    bool KeepPositions = true;
    /// Errors are shown (a push the user asked for).
    bool Report = false;
    /// The text is written to the file first; else the file is only opened.
    bool HasText = true;
    /// Another document's page than the one shown: it is shown from its top
    /// (the same preview file may hold both, one after the other).
    bool FromTop = false;
    /// A document's text taken as it stood (sharing its memory), in place
    /// of Text: nothing of it is copied until the file is written.
    std::shared_ptr<const TTextStore> Store;
    /// The document's own file (empty: untitled), shown when the preview
    /// file cannot be written.
    QString Page;
    /// The number of the document window whose text it is (see
    /// TfrmMainScout); 0 for a page that is no document's. A number is
    /// never given twice, so a window opened where a closed one lay in
    /// memory is never taken for it.
    quint64 Document = 0;
    /// The page shown while no document is open.
    bool Placeholder = false;
  };
  /// A push queued behind another takes its place with the newer text; what
  /// the one it replaces asked of the showing still holds: errors shown, a
  /// new page shown from its top, positions not kept.
  void Queue(TPush push) {
    if (pending_) {
      push.Report = push.Report || pending_->Report;
      push.FromTop = push.FromTop || pending_->FromTop;
      push.KeepPositions = push.KeepPositions && pending_->KeepPositions;
    }
    pending_ = std::move(push);
  }
  bool Waiting() const { return pending_.has_value(); }
  /// The push waiting; nullptr when none.
  const TPush* Next() const { return pending_ ? &*pending_ : nullptr; }
  std::optional<TPush> Take() {
    std::optional<TPush> push = std::move(pending_);
    pending_.reset();
    return push;
  }
  /// Remembers a push whose text was written and opened.
  void Shown(const TPush& push);
  /// Forgets it (the push failed, or the preview shows something else).
  void Forget() { shown_.reset(); }
  /// Whether the push would write and open again exactly what the last one
  /// did, for the same document, while the browser (naming shownName)
  /// still shows it; such a push that no user asked for is left out, so a
  /// page opened with the preview on is read and laid out once. Another
  /// document's push is never a repeat, whatever its file and text.
  bool Repeats(const TPush& push, const QString& shownName) const;

 private:
  /// The length of the push's text, and a hash of it that does not depend
  /// on how the text is held.
  static qsizetype TextLength(const TPush& push);
  static size_t TextHash(const TPush& push);
  struct TShown {
    quint64 Document = 0;
    QString FileName;
    qsizetype Length = 0;
    size_t Hash = 0;
  };
  std::optional<TPush> pending_;
  std::optional<TShown> shown_;
};

/// Whether a push of a document of length characters that no user asked
/// for is let through by the preview's size limit.
bool WithinPushLimit(bool disableSize, int fileSizeLimitKB, qint64 length);

/// The placeholder page shown while no document is open.
QString PlaceholderHTML();
/// Its file name in the program folder.
inline constexpr char kPlaceholderFile[] = "TXTMP.HTM";

}  // namespace tabrix::scout
