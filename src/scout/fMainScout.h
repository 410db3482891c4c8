#pragma once
// The main window with the built-in preview: below the document area a pane
// shows the active document through a TFrameScout, with a separator the user
// drags, a small toolbar (options, back, forward, stop, reload, download, an
// address box, and maximize preview / maximize editor / restore split), a
// pair of pixel rulers and a box for the page's width. The pane's logic
// lives in TPreviewPaneLogic; this class maps it onto widgets.
//
// Every internal caller reaches the browser through the eight operations
// this class introduces (ArrangePreview ... NavigatePreview), so a window
// that previews through another browser replaces only those.

#include "scout/uPreviewPane.h"
#include "shell/fMain.h"

#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QRubberBand;
class QScrollArea;
class QToolButton;

namespace tabrix {
class TURLHistory;
class TfrmDoc;
}  // namespace tabrix

namespace tabrix::scout {

class TFrameScout;
class TBrinRuler;

/// How a document window's text goes to the preview.
struct TDocumentPushOptions {
  bool KeepPositions = true;
  /// Errors are shown (the user asked).
  bool Report = false;
  /// The window's text is what the preview holds once it is shown, so that
  /// an unchanged window sends it no second time.
  bool Remember = true;
};

class TfrmMainScout : public TfrmMain {
  Q_OBJECT

 public:
  explicit TfrmMainScout(const QStringList& params, QWidget* parent = nullptr);
  ~TfrmMainScout() override;

  void FormCreate() override;
  void timConfigTimer() override;
  bool FormClose() override;

  // TfrmMain's operations, each followed by the pane's own work.
  void ResourcePanelDockChange(QObject* sender) override;
  void ResourceDocksChanged(int mode) override;
  void popNetscapeViewClick(QObject* sender) override;
  void popNetscapePopup(QObject* sender) override;
  void popIEViewClick(QObject* sender) override;
  void popIEPopup(QObject* sender) override;
  void ResourcePanelVisibleChanged(QObject* sender) override;
  void ToggleLeftResourceTabs(QObject* sender) override;
  void ToggleRightResourceTabs(QObject* sender) override;
  void ToggleLeftResourceManager(QObject* sender) override;
  void ToggleRightResourceManager(QObject* sender) override;
  void ActiveFormChange(QObject* sender) override;
  void ClientWndProc(QEvent* message) override;

  // The preview's own operations.
  virtual void ArrangePreview(int mode);
  virtual void ExpandPreviewToolbar(bool full);
  virtual void StopPreview();
  virtual void PreviewBack();
  virtual void PreviewForward();
  virtual void GetPreviewURL(QString& url);
  virtual void GetPreviewSource(QString& text);
  /// Opens an address in the preview; false with the reason in error when
  /// it could not be opened. While the browser or the help viewer is busy
  /// the address waits and opens once they are free.
  virtual bool NavigatePreview(const QString& url, QString* error = nullptr);
  /// True once the preview has shown a page, has nothing left to load and
  /// no push waits.
  virtual bool PreviewSettled() const;
  /// Says on the status line what the preview shows where its file cannot
  /// be written: the page as saved (shown), or nothing new.
  virtual void SayUnwrittenPreview(const QString& say, bool shown);

  /// Pushes a text to the preview, keeping the views' positions unless a
  /// link was followed meanwhile. Behind a busy browser it waits and runs
  /// once with the latest text. report: errors are shown (the user asked).
  /// False when nothing was queued (no document, or the pane is hidden).
  bool RefreshPreview(const QString& fileName, const QString& text, bool report = false);
  /// Pushes a document window's text, unless it is unchanged since that
  /// window's last push and the preview still holds it. False when nothing
  /// could be queued (no document, or the pane is hidden).
  bool RefreshDocument(TfrmDoc& doc);
  /// Pushes the active document when it changed since the last push.
  void UpdatePreview();
  /// A document was saved under another name: a preview showing it follows
  /// it to its new preview file, and the address box names the new file.
  void DocumentRenamed(const QString& oldName, const QString& newName);
  /// A preview file no open document writes to any more (its document was
  /// closed or saved elsewhere): a push of it that waits is dropped, and one
  /// being written leaves no file behind.
  void PreviewFileLeft(const QString& file);
  void ShowPlaceholderIfNoDocuments(bool closing);
  void ShowPlaceholderPage();
  void LoadPreviewText(const QString& fileName, const QString& text);
  bool IsPreviewVisible() const;
  /// Gives the keys to the page the preview shows (a click anywhere in the
  /// pane that no control of it took for itself).
  void FocusPreview();
  void SetPreviewDeferredPaint(bool value);
  TFrameScout* PreviewBrowser() const;
  /// True while a push waits for the browser.
  bool PreviewPushWaiting() const { return pending_.Waiting() || writing_; }
  /// The placeholder page's file.
  static QString PlaceholderFile();

  // --- handlers the controls call (also driven by tests)
  void btnScoutClick();
  void btnRulerClick();
  void btnShowScoutClick();
  void btnRefreshClick();
  void btnGetPageClick();
  void btnScoutMaxClick();
  void btnScoutMinClick();
  void btnScoutRestoreClick();
  void popScoutRefreshClick();
  void mnu640Click();
  void mnu800Click();
  void mnu1024Click();
  void mnuScreenClick();
  void cmbURLClick();
  void cmbURLDragDrop(QObject* source);
  void WidthEditChange();
  void ViewerResized();
  void d97BottomResize();
  void PreviewHistoryChange();

  TPreviewPaneLogic Pane;

  // --- components
  QToolButton* btnRuler = nullptr;
  QToolButton* btnScout = nullptr;
  QWidget* panBack = nullptr;
  QFrame* panScoutToolbarSeperator = nullptr;
  QWidget* panScoutToolbar = nullptr;
  QToolButton* btnShowScout = nullptr;
  QToolButton* btnBack = nullptr;
  QToolButton* btnForward = nullptr;
  QToolButton* btnAbort = nullptr;
  QToolButton* btnRefresh = nullptr;
  QToolButton* btnGetPage = nullptr;
  TURLHistory* cmbURL = nullptr;
  QWidget* panRightAlign = nullptr;
  QToolButton* btnScoutRestore = nullptr;
  QToolButton* btnScoutMin = nullptr;
  QToolButton* btnScoutMax = nullptr;
  QFrame* bevToolbar = nullptr;
  QScrollArea* scrViewer = nullptr;
  QWidget* panRulerBack = nullptr;
  TBrinRuler* rulerScoutH = nullptr;
  TBrinRuler* rulerScoutV = nullptr;
  QWidget* panScout = nullptr;
  QPointer<TFrameScout> ctlScout;
  QWidget* splitViewer = nullptr;
  QFrame* panViewWidth = nullptr;
  QLineEdit* editScoutWidth = nullptr;
  QWidget* panFiller = nullptr;
  QMenu* popScout = nullptr;
  QAction *popBack = nullptr, *popForward = nullptr, *popScoutRefresh = nullptr, *popScoutStop = nullptr,
          *popSource = nullptr;
  QMenu* popScoutWidth = nullptr;
  QAction *mnu640 = nullptr, *mnu800 = nullptr, *mnu1024 = nullptr, *mnuScreen = nullptr;
  /// The drag line across the separator.
  QRubberBand* DragLine = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetupPreviewControls();
  void LoadPreviewGlyphs();
  void HookPreviewEvents();
  void FreePreview();
  TfrmDoc* ActiveDocument() const;
  int DocumentCount() const;
  /// The name a downloaded page is saved under: the active document's own
  /// when url is its preview file; empty (the address's) otherwise.
  QString DownloadPageName(const QString& url) const;
  /// The room of the centre the pane shares with the document area.
  void MeasureRoom();
  /// Puts the logic's top, height and visibility onto the widgets.
  void ApplyPane();
  void ApplyToolbar(const TToolbarForm& form);
  void LayoutToolbar();
  void LayoutViewer();
  void SetPageWidth(int width);
  void SeparatorMouse(QEvent* event);
  void SplitterMouse(QEvent* event);
  void DrawSeparatorLine();
  void RunPendingPush();
  bool PreviewBusy() const;
  // Where the views stood before a push, put back after it unless a link
  // was followed meanwhile.
  struct TPlaces {
    QString Clicked;
    std::vector<qint64> Positions;
  };
  /// Queues a push of a page that is no document's own.
  void QueuePage(TPendingPush::TPush push);
  /// The document in front; none while no document is open.
  TfrmDoc* FrontDocument() const;
  /// Whether what the push shows belongs in front now: a document's text
  /// while that document is in front, the placeholder while none is open.
  bool BelongsInFront(const TPendingPush::TPush& push) const;
  /// Pushes the document in front, or the placeholder when none is open.
  void PushWhatBelongsInFront();
  /// Queues a push of the document's text as it stands.
  void QueueDocument(const QString& fileName, TfrmDoc& doc, TDocumentPushOptions options = {});
  /// One push: the text written (and let go) on a worker, then FinishPush.
  void StartPush(TPendingPush::TPush push);
  /// The file opened, positions put back; a failure shown when asked for.
  void FinishPush(const TPendingPush::TPush& push, const TPlaces& places, QString error, bool written);
  void ShowError(const QString& error);
  void EndSizeMove();
  void EnableViewPage(QObject* menu);

  TPendingPush pending_;
  // The document window whose text the last push carried; none when it
  // carried some other text.
  QPointer<TfrmDoc> docPushed_;
  // The document whose page the preview shows, whose places its updates keep.
  QPointer<TfrmDoc> docShown_;
  QTimer pushRetry_;
  // Pushes run once the command that asked for them has returned.
  QTimer pushSoon_;
  QTimer sizeMove_;
  bool pushing_ = false;
  // A push's text is being written to its file.
  bool writing_ = false;
  // The file being written, and whether it was let go meanwhile (read by
  // the writer once it has written, so that it removes what it wrote).
  QString writingFile_;
  std::shared_ptr<std::atomic<bool>> writingLeft_;
  bool placed_ = false;
  TToolbarForm form_;
  int splitterDragX_ = -1;
  // The address box was acted on in this turn of the event loop.
  bool clickedAddress_ = false;
};

/// Makes the window with the preview for the start-up, and the parts the
/// preview answers for: the settings object's chores and the document
/// windows' preview calls. Call before the application is initialised.
void InstallMainScout();
/// Puts the window's preview calls on top of the document windows' neighbours.
void InstallPreviewNeighbours(TfrmMainScout& main);
/// Once the deferred start-up is done and the preview has shown the active
/// document (or the placeholder), ready runs once.
void WhenPreviewShown(TfrmMain& main, std::function<void()> ready);

}  // namespace tabrix::scout
