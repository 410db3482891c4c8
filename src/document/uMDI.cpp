#include "document/uMDI.h"

#include "common/ServiceSlot.h"
#include "document/fDoc.h"
#include "platform/AtomicSave.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

namespace tabrix {

namespace {

TMDI*& Installed() {
  static TMDI* mdi = nullptr;
  return mdi;
}

bool closingAll = false;

TfrmDoc* DocOf(QMdiSubWindow* sub) {
  if (!sub) return nullptr;
  auto* doc = qobject_cast<TfrmDoc*>(sub->widget());
  return doc && !doc->Closed() ? doc : nullptr;
}

// Sets a flag for the lifetime of the guard and clears it after, however it ends.
class TBusyFlag {
 public:
  explicit TBusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~TBusyFlag() { flag_ = false; }
  TBusyFlag(const TBusyFlag&) = delete;
  TBusyFlag& operator=(const TBusyFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TMDI* MDI() { return Installed(); }

void InstallMDI(TMDI* mdi) { Installed() = mdi; }

bool ClosingAll() { return closingAll; }

TClosingAllScope::TClosingAllScope() { closingAll = true; }

TClosingAllScope::~TClosingAllScope() { closingAll = false; }

namespace {
bool closingUnasked = false;
}  // namespace

bool ClosingUnasked() { return closingUnasked; }

TUnaskedCloseScope::TUnaskedCloseScope() { closingUnasked = true; }

TUnaskedCloseScope::~TUnaskedCloseScope() { closingUnasked = false; }

TMDI::TMDI(QMdiArea* area, QTabBar* tabPages, QObject* parent) : QObject(parent), area_(area), tabs_(tabPages) {
  connect(tabs_, &QTabBar::tabBarClicked, this, &TMDI::TabClicked);
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (TfrmDoc* doc = DocOf(sub)) {
      doc->FormActivate();
      activated_ = doc;
      // The keys typed now go to its editor: the window's own choice of a
      // control would be the first button of its bar, and the deferred
      // refresh comes too late for the first keys.
      if (!ClosingAll()) doc->FocusEditor();
    }
  });
}

// The area lists its windows oldest activation first; the list wants the
// window focused last at index 0.
static QList<TfrmDoc*> DocumentsByFocus(QMdiArea* area) {
  QList<TfrmDoc*> docs;
  if (!area) return docs;
  const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = subs.crbegin(); it != subs.crend(); ++it)
    if (TfrmDoc* doc = DocOf(*it)) docs.append(doc);
  return docs;
}

TfrmDoc* TMDI::ActivatedDocument() const { return activated_; }

int TMDI::Count() const { return static_cast<int>(DocumentsByFocus(area_).size()); }

TfrmDoc* TMDI::Documents(int index) const {
  const QList<TfrmDoc*> docs = DocumentsByFocus(area_);
  return index >= 0 && index < docs.size() ? docs.at(index) : nullptr;
}

TfrmDoc* TMDI::ActiveDocument() const {
  if (!area_) return nullptr;
  if (TfrmDoc* doc = DocOf(area_->activeSubWindow())) return doc;
  // Without a focused window (the program is in the background) the window
  // activated last is still the one commands work on.
  return Documents(0);
}

TfrmDoc* TMDI::FindByFileName(const QString& fileName) const {
  const QString wanted = CleanTypedName(fileName);
  TfrmDoc* found = nullptr;
  const QList<TfrmDoc*> docs = DocumentsByFocus(area_);
  for (TfrmDoc* doc : docs)
    if (doc->FileName() == wanted) found = doc;
  if (found || wanted.isEmpty()) return found;
  // Another name of a file already open (a folder reached through a link, a
  // hard link) is that window too: two windows on one file would let a save
  // from one undo what the other saved.
  const TFileStamp file = ReadFileStamp(wanted);
  if (!file.Exists()) return found;
  for (TfrmDoc* doc : docs)
    if (!doc->FileName().isEmpty() && ReadFileStamp(doc->FileName()).SameFileAs(file)) found = doc;
  return found;
}

QMdiSubWindow* TMDI::Adopt(TfrmDoc* doc, bool maximised) {
  QMdiSubWindow* sub = area_->addSubWindow(doc);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The window menu's keys (Ctrl+W to close) would make the main menu's
  // same keys ambiguous, and then neither runs; the main menu has them all.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* action : menu->actions()) action->setShortcut(QKeySequence());
  if (maximised) sub->showMaximized();
  else sub->show();
  return sub;
}

void TMDI::DocumentCreated(TfrmDoc*) {}

void TMDI::AddTab(const QString& caption, TfrmDoc* doc) {
  const int index = tabs_->addTab(caption);
  tabs_->setTabData(index, QVariant::fromValue<QObject*>(doc));
}

TfrmDoc* TMDI::TabDocument(int index) const {
  return qobject_cast<TfrmDoc*>(tabs_->tabData(index).value<QObject*>());
}

int TMDI::FirstTabOf(TfrmDoc* doc) const {
  for (int i = 0; i < tabs_->count(); ++i)
    if (TabDocument(i) == doc) return i;
  return -1;
}

void TMDI::RemoveTab(TfrmDoc* doc) {
  if (!tabs_) return;
  const int index = FirstTabOf(doc);
  if (index >= 0) tabs_->removeTab(index);
}

void TMDI::DocumentClosed(TfrmDoc* doc) {
  TBusyFlag busy(busy_);
  RemoveTab(doc);
}

int TMDI::TabIndexOf(TfrmDoc* doc) const {
  int found = -1;
  for (int i = 0; i < tabs_->count(); ++i)
    if (TabDocument(i) == doc) found = i;
  return found;
}

void TMDI::RenameTab(TfrmDoc* doc, const QString& caption) {
  const int index = TabIndexOf(doc);
  if (index >= 0) tabs_->setTabText(index, caption);
}

void TMDI::SelectTab(TfrmDoc* doc) {
  if (busy_ || !doc) return;
  TBusyFlag busy(busy_);
  const int index = FirstTabOf(doc);
  if (index >= 0) tabs_->setCurrentIndex(index);
}

void TMDI::BringToFront(TfrmDoc* doc) {
  if (!doc) return;
  TBusyFlag busy(busy_);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget())) {
    area_->setActiveSubWindow(sub);
    sub->raise();
  }
  doc->setFocus();
}

void TMDI::TabClicked(int index) {
  if (busy_ || ClosingAll() || index < 0) return;
  if (startupComplete_ && !startupComplete_()) return;
  BringToFront(TabDocument(index));
}

int TMDIListQuery::Count() const { return MDI() ? MDI()->Count() : 0; }

static TfrmDoc* Active() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

QString TMDIListQuery::ActiveText() const {
  TfrmDoc* doc = Active();
  return doc ? doc->Text() : QString();
}

int TMDIListQuery::SelStart() const {
  TfrmDoc* doc = Active();
  return doc ? doc->GetSelStart() : 0;
}

int TMDIListQuery::SelLength() const {
  TfrmDoc* doc = Active();
  return doc ? doc->GetSelLength() : 0;
}

QString TMDIListQuery::ActiveFileName() const {
  TfrmDoc* doc = Active();
  return doc ? doc->FileName() : QString();
}

void TMDIListQuery::SetSelection(int start, int length) {
  if (TfrmDoc* doc = Active()) doc->SelectRange(start, length);
}

namespace {
const TServiceSlotRegistration registered{"MDI", [] { return Installed() == nullptr; }};
}  // namespace

}  // namespace tabrix
