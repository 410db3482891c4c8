#pragma once
// The document list: the one place through which the program finds the open
// document windows and keeps the document tabs in step with them. It keeps
// no list of its own: the windows are the sub-windows of the main window's
// MDI area, and the tabs are the entries of the tab bar below it
// (tabPages), each carrying its window.
//
// Index 0 is the window that had the focus last. Tabs stay in the order the
// windows received them.

#include "common/DocumentListQuery.h"

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabBar>
#include <functional>

class QMdiSubWindow;

namespace tabrix {

class TfrmDoc;

class TMDI : public QObject {
  Q_OBJECT

 public:
  /// The MDI area holding the windows and the tab bar of their tabs; the
  /// caller keeps both alive at least as long as this object.
  TMDI(QMdiArea* area, QTabBar* tabPages, QObject* parent = nullptr);

  QMdiArea* Area() const { return area_; }
  QTabBar* tabPages() const { return tabs_; }

  int Count() const;
  /// The window at index (0 = focused last), or null outside 0 ... Count - 1.
  TfrmDoc* Documents(int index) const;
  /// The active window, or null when none is open.
  TfrmDoc* ActiveDocument() const;
  /// The window whose activation was handled last: activating it again (as
  /// when the program comes back to the foreground) refreshes nothing.
  TfrmDoc* ActivatedDocument() const;
  /// The window holding exactly that file name (file names differ by case
  /// here), else one holding another name of that same existing file; of
  /// two, the one focused longer ago. Null when none.
  TfrmDoc* FindByFileName(const QString& fileName) const;

  /// Puts a new window into the MDI area, maximised unless maximised is false.
  QMdiSubWindow* Adopt(TfrmDoc* doc, bool maximised);
  /// Called once for each new window; nothing to do here.
  void DocumentCreated(TfrmDoc* doc);
  void AddTab(const QString& caption, TfrmDoc* doc);
  void RemoveTab(TfrmDoc* doc);
  void DocumentClosed(TfrmDoc* doc);
  /// The last tab of the window, -1 when it has none.
  int TabIndexOf(TfrmDoc* doc) const;
  void RenameTab(TfrmDoc* doc, const QString& caption);
  /// Selects the window's tab; nothing while Busy.
  void SelectTab(TfrmDoc* doc);
  /// Activates the window and gives it the focus.
  void BringToFront(TfrmDoc* doc);
  /// The tab bar was clicked: brings the tab's window forward, once the
  /// program has finished starting.
  void TabClicked(int index);
  /// Answers whether the program has finished starting; until one is set,
  /// it has.
  void SetStartupComplete(std::function<bool()> startupComplete) { startupComplete_ = std::move(startupComplete); }

  /// True while the list itself changes the selection or the windows.
  bool Busy() const { return busy_; }

 private:
  TfrmDoc* TabDocument(int index) const;
  int FirstTabOf(TfrmDoc* doc) const;

  QPointer<QMdiArea> area_;
  QPointer<QTabBar> tabs_;
  bool busy_ = false;
  std::function<bool()> startupComplete_;
  QPointer<TfrmDoc> activated_;
};

/// The shared routines' view of the installed document list.
class TMDIListQuery final : public IDocumentListQuery {
 public:
  int Count() const override;
  QString ActiveText() const override;
  int SelStart() const override;
  int SelLength() const override;
  void SetSelection(int start, int length) override;
  QString ActiveFileName() const override;
};

/// The installed document list; null before the main window installs one.
TMDI* MDI();
/// Installs the list (the caller keeps it alive); nullptr removes it.
void InstallMDI(TMDI* mdi);

/// True while every document is being closed; activation and tab clicks
/// wait meanwhile.
bool ClosingAll();

/// Marks the closing of every document for its own lifetime.
class TClosingAllScope {
 public:
  TClosingAllScope();
  ~TClosingAllScope();
  TClosingAllScope(const TClosingAllScope&) = delete;
  TClosingAllScope& operator=(const TClosingAllScope&) = delete;
};

/// True while documents close without asking whether to save: the end of a
/// program told to end (a signal), where no one answers. Their changes not
/// saved are let go.
bool ClosingUnasked();

/// Closes documents unasked for its own lifetime.
class TUnaskedCloseScope {
 public:
  TUnaskedCloseScope();
  ~TUnaskedCloseScope();
  TUnaskedCloseScope(const TUnaskedCloseScope&) = delete;
  TUnaskedCloseScope& operator=(const TUnaskedCloseScope&) = delete;
};

}  // namespace tabrix
