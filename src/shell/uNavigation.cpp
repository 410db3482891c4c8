/*
 * Moves the caret of the active document for the main window's jump buttons, line box and bookmark
 * box, shows a picture tip over image tags, and puts a colour picker button in the status bar.
 * TMainNavigation receives signals and events and calls the navigator, which asks for the document
 * afresh, reads or writes the boxes and moves the caret. Shell commands arrive through
 * TMainWindowExtensions, which hands its jumps to the same TMainNavigation. InstallNavigation ties
 * these together and has to run once the main window's toolbars exist, because the controls are
 * connected only at that moment.
 */
#include "shell/uNavigation.h"

#include "common/ServiceSlot.h"
#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagUtils.h"
#include "common/uToolbar97.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/fToolTip.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uShellMenus.h"
#include "shell/uToolbars.h"
#include "shell/uPictures.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <optional>

namespace tabrix {

// ---------------------------------------------------------------------------
// The jumps

template <typename F>
void TNavigator::Navigate(F jump) {
  // With no document the jump is dropped before the boxes are touched.
  INavigationDocument* doc = document_();
  if (!doc) return;
  // The boxes are off while the caret moves and come back on only after focus has gone to the
  // document.
  boxes_.SetBoxesEnabled(false);
  try {
    jump(*doc);
  } catch (...) {
    // A throwing jump must not leave the boxes disabled, so they are enabled before the exception
    // travels on to the caller.
    boxes_.SetBoxesEnabled(true);
    throw;
  }
  doc->FocusAndShowCaret();
  boxes_.SetBoxesEnabled(true);
}

void TNavigator::GotoTop() {
  Navigate([](INavigationDocument& doc) { doc.SelectRange(0, 0); });
}

void TNavigator::GotoBottom() {
  Navigate([](INavigationDocument& doc) { doc.SelectRange(doc.DocLength(), 0); });
}

void TNavigator::GotoHead() {
  Navigate([](INavigationDocument& doc) {
    // Without a match the caret stays put, though Navigate still gives the document the focus. The
    // 6 is the length of the searched tag: found at 20, the caret goes to 26, just behind it.
    const int p = doc.FindText(QStringLiteral("<HEAD>"), 0);
    if (p >= 0) doc.SetCaretPos(p + 6);
  });
}

void TNavigator::GotoBody() {
  Navigate([](INavigationDocument& doc) { doc.GotoBodyStart(); });
}

void TNavigator::GotoMatching() {
  Navigate([](INavigationDocument& doc) { doc.GotoMatching(doc.GetSelStart()); });
}

// Searches from the end of the selection in both directions. The search comes before Navigate, so
// when nothing is found neither the boxes nor the focus change.
void TNavigator::ElementJump(int type, bool forward) {
  INavigationDocument* doc = document_();
  if (!doc) return;
  const int from = doc->GetSelEnd();
  const int p = forward ? doc->FindNextElement(type, from) : doc->FindPrevElement(type, from);
  if (p < 0) return;
  // Navigate fetches the document again, and TMainNavigation then rebuilds the adapter that doc
  // points to. The lambda therefore uses the reference it is given, and doc must not be used after
  // this call.
  Navigate([p](INavigationDocument& d) { d.SelectRange(p, 0); });
}

void TNavigator::ResetLineBox(INavigationDocument& doc) { boxes_.SetLineText(QString::number(doc.GetCurrentLine())); }

void TNavigator::editLineNoMouseDown() {
  if (INavigationDocument* doc = document_()) ResetLineBox(*doc);
}

// Accepts the main Return key and the keypad's Enter. A box with only blanks is not empty here; it
// goes on to GoToLineNumber, which fails to read a number and puts the current line back.
void TNavigator::editLineNoKeyUp(int key) {
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !boxes_.LineText().isEmpty()) GoToLineNumber();
}

// Steps from the number in the box, or from the current line when the box is blank. With 12 in the
// box and a step of 1 it writes 13 and jumps there; with 1 and a step of -1 it writes 0, which
// GoToLineNumber refuses and replaces with the current line.
void TNavigator::SpinLine(int step) {
  INavigationDocument* doc = document_();
  if (!doc) return;
  if (boxes_.LineText().trimmed().isEmpty()) ResetLineBox(*doc);
  bool ok = false;
  const int line = boxes_.LineText().trimmed().toInt(&ok);
  if (ok) boxes_.SetLineText(QString::number(line + step));
  GoToLineNumber();
}

void TNavigator::GoToLineNumber() {
  INavigationDocument* doc = document_();
  if (!doc) return;
  bool ok = false;
  const int line = boxes_.LineText().trimmed().toInt(&ok);
  const int p = ok && line >= 1 ? doc->GetLineStart(line - 1) : -1;
  if (p < 0) {
    ResetLineBox(*doc);
    return;
  }
  Navigate([p](INavigationDocument& d) { d.SelectRange(p, 0); });
}

// Document names carry the nine-character prefix "Bookmark ", which is cut off for display:
// "Bookmark 1,Bookmark 2" fills the box with 1 and 2. Without a document the box is emptied.
void TNavigator::cmbBookMarkEnter() {
  QStringList names;
  if (INavigationDocument* doc = document_()) {
    for (const QString& name : doc->GetBookmarkNames().split(QLatin1Char(','), Qt::SkipEmptyParts))
      names << name.mid(9);
  }
  boxes_.SetBookmarkNames(names);
}

void TNavigator::cmbBookMarkChange() {
  INavigationDocument* doc = document_();
  if (!doc) return;
  // Puts back the prefix that cmbBookMarkEnter removed; the two must stay in step or the names no
  // longer match.
  doc->GotoBookmark(QStringLiteral("Bookmark ") + boxes_.BookmarkText());
  doc->FocusAndShowCaret();
}

// ---------------------------------------------------------------------------
// The image tip

QString ImageTipFile(const QString& elementText, const QString& documentFile) {
  if (ElementKindOfTag(elementText) != QLatin1String("Image")) return {};
  QString src = GetTagAttribute(elementText, QStringLiteral("SRC")).trimmed();
  if (src.isEmpty()) return {};
  QString file;
  if (src.contains(QLatin1String("file://"), Qt::CaseInsensitive)) file = FileUrlToPath(src);
  else file = ResolveLinkPath(documentFile, src, QString());
  // The file has to exist as a regular file on disk, so a broken link or a folder gives an empty
  // result, which the caller takes as no tip.
  return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

namespace {

// The tip window with the picture's thumbnail, placed at the hint position
// and kept on the screen.
class TThumbnailImageTips final : public IImageTipWindows {
 public:
  QWidget* ShowImageTip(QWidget* owner, const QString& fileName, QPoint at) override {
    auto* tip = new TfrmTooltip(owner);
    tip->ShowImage(fileName, at);
    tip->show();
    return tip;
  }
};

// Created on first call, so installing or asking for a service works even during the start-up of
// other static objects.
TServiceSlot<IImageTipWindows, TThumbnailImageTips>& TipSlot() {
  static TServiceSlot<IImageTipWindows, TThumbnailImageTips> slot;
  return slot;
}

}  // namespace

IImageTipWindows& ImageTipWindows() { return TipSlot().Get(); }
void InstallImageTipWindows(IImageTipWindows* windows) { TipSlot().Install(windows); }

// ---------------------------------------------------------------------------
// The main window's controls

namespace {

TfrmDoc* ActiveDoc() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }

// A thin adapter that holds a plain pointer and does not own the document. It is meant for a
// single command; TMainNavigation::Document makes a new one for every request.
class TDocumentNavigation final : public INavigationDocument {
 public:
  explicit TDocumentNavigation(TfrmDoc* doc) : doc_(doc) {}
  int DocLength() override { return doc_->DocLength(); }
  int GetSelStart() override { return doc_->GetSelStart(); }
  int GetSelEnd() override { return doc_->GetSelEnd(); }
  void SelectRange(int start, int length) override { doc_->SelectRange(start, length); }
  void SetCaretPos(int position) override { doc_->SetCaretPos(position); }
  int FindText(const QString& text, int start) override { return doc_->FindTextFrom(text, start, false, false); }
  void GotoBodyStart() override { doc_->GotoBodyStart(); }
  void GotoMatching(int position) override { doc_->GotoMatching(position); }
  int FindNextElement(int type, int position) override { return doc_->FindNextElement(type, position); }
  int FindPrevElement(int type, int position) override { return doc_->FindPrevElement(type, position); }
  int GetCurrentLine() override { return doc_->GetCurrentLine(); }
  int GetLineStart(int line) override { return doc_->GetLineStart(line); }
  QString GetBookmarkNames() override {
    QString names;
    doc_->GetBookmarkNames(names);
    return names;
  }
  void GotoBookmark(const QString& name) override { doc_->GotoBookmark(name); }
  void FocusAndShowCaret() override {
    // Qt gives a widget the keyboard focus only once its window is active, so the window is
    // activated before the editor is focused.
    if (QWidget* window = doc_->window()) window->activateWindow();
    doc_->rtfDoc()->setFocus(Qt::OtherFocusReason);
    doc_->rtfDoc()->ScrollCaretIntoView();
  }

 private:
  TfrmDoc* doc_;
};

// Binds the controls to a navigator and answers the main window's jumps,
// its external preview and its Recent menu.
class TMainNavigation final : public QObject, public INavigationBoxes {
 public:
  explicit TMainNavigation(TfrmMain& main)
      : QObject(&main), main_(&main), navigator_([this] { return Document(); }, *this) {
    setObjectName(QStringLiteral("MainNavigation"));
    TMainToolbars* bars = main.Toolbars;
    // Without toolbars nothing below is connected, and the application-wide filter that drives the
    // image tips is not installed either.
    if (!bars) return;
    connect(bars->btnNextTag, &QToolButton::clicked, this, [this] { Run(&TNavigator::NextTag); });
    connect(bars->btnPreviousTag, &QToolButton::clicked, this, [this] { Run(&TNavigator::PreviousTag); });
    connect(bars->btnNextError, &QToolButton::clicked, this, [this] { Run(&TNavigator::NextError); });
    connect(bars->btnPreviousError, &QToolButton::clicked, this, [this] { Run(&TNavigator::PreviousError); });
    connect(bars->editLineNo, &QLineEdit::returnPressed, this,
            [this] { Quietly([this] { navigator_.editLineNoKeyUp(Qt::Key_Return); }); });
    bars->editLineNo->installEventFilter(this);
    bars->cmbBookMark->installEventFilter(this);
    connect(bars->cmbBookMark, &QComboBox::activated, this, [this] { Run(&TNavigator::cmbBookMarkChange); });
    // The spin box serves only as a pair of arrows: it rests at 0, and the wide range leaves room
    // on both sides. An up click arrives as 1, a down click as -1, and the sign picks the
    // direction.
    bars->spinLineNo->setRange(-1000000, 1000000);
    bars->spinLineNo->setValue(0);
    connect(bars->spinLineNo, &QSpinBox::valueChanged, this, [this, bars](int value) {
      {
        // Without the blocker, setting 0 would signal again with value 0, which is not above 0 and
        // would run a down click after every step.
        const QSignalBlocker block(bars->spinLineNo);
        bars->spinLineNo->setValue(0);
      }
      Run(value > 0 ? &TNavigator::spinLineNoUpClick : &TNavigator::spinLineNoDownClick);
    });
    // Tooltip events go to whichever widget is under the mouse, so they are caught at the
    // application and sorted out in eventFilter.
    qApp->installEventFilter(this);
  }

  TNavigator& Navigator() { return navigator_; }

  QString LineText() override { return Bars() ? Bars()->editLineNo->text() : QString(); }
  void SetLineText(const QString& text) override {
    if (Bars()) Bars()->editLineNo->setText(text);
  }
  void SetBookmarkNames(const QStringList& names) override {
    if (!Bars()) return;
    const QSignalBlocker block(Bars()->cmbBookMark);
    Bars()->cmbBookMark->clear();
    Bars()->cmbBookMark->addItems(names);
    // No entry is left chosen, so the box does not present the first bookmark as the current one.
    Bars()->cmbBookMark->setCurrentIndex(-1);
  }
  QString BookmarkText() override { return Bars() ? Bars()->cmbBookMark->currentText() : QString(); }
  void SetBoxesEnabled(bool enabled) override {
    if (!Bars()) return;
    Bars()->editLineNo->setEnabled(enabled);
    Bars()->cmbBookMark->setEnabled(enabled);
  }

  void Run(void (TNavigator::*jump)()) {
    Quietly([this, jump] { (navigator_.*jump)(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    TMainToolbars* bars = Bars();
    if (bars && watched == bars->editLineNo && event->type() == QEvent::MouseButtonPress)
      Quietly([this] { navigator_.editLineNoMouseDown(); });
    else if (bars && watched == bars->cmbBookMark && event->type() == QEvent::FocusIn)
      Quietly([this] { navigator_.cmbBookMarkEnter(); });
    else if (event->type() == QEvent::ToolTip && OverEditor(watched))
      return AppShowHint(static_cast<QHelpEvent*>(event));
    // Presses and focus changes are only observed; the widget must still receive them to work
    // normally.
    return false;
  }

 private:
  TMainToolbars* Bars() const { return main_ ? main_->Toolbars : nullptr; }
  INavigationDocument* Document() {
    // Until start-up is complete there is no document for the navigator, so early clicks do
    // nothing.
    TfrmDoc* doc = main_ && main_->StartupComplete ? ActiveDoc() : nullptr;
    if (!doc) return nullptr;
    // The returned pointer is good only until the next call, which replaces the adapter in the
    // same storage.
    adapter_.emplace(doc);
    return &*adapter_;
  }
  template <typename F>
  static void Quietly(F work) {
    // Exceptions must not escape into Qt's signal and event code, which is not built to pass them
    // through.
    try {
      work();
    } catch (const std::exception&) {
      // A jump that fails leaves the document where it was.
    }
  }
  static bool OverEditor(QObject* watched) {
    // The event may reach a child of the editor, such as its viewport, so the parents are searched
    // by object name.
    for (QObject* o = watched; o; o = o->parent())
      if (o->objectName() == QLatin1String("rtfDoc")) return true;
    return false;
  }

  // Over the editor an image tag shows its picture in place of a hint; no
  // other hint shows there while image tips are on.
  bool AppShowHint(QHelpEvent* event) {
    if (!main_ || !TabrixOptions().HTMLImageTips()) return false;
    // Returning true swallows the event, so a tip already recorded in ImageTip is neither doubled
    // nor covered by an ordinary hint.
    if (main_->ImageTip) return true;
    TfrmDoc* doc = ActiveDoc();
    if (!doc) return true;
    const QString file = ImageTipFile(doc->GetElementTextAtPoint(event->globalPos()), doc->FileName());
    if (!file.isEmpty()) main_->ImageTip = ImageTipWindows().ShowImageTip(main_, file, event->globalPos());
    return true;
  }

  QPointer<TfrmMain> main_;
  TNavigator navigator_;
  std::optional<TDocumentNavigation> adapter_;
};

class TMainWindowExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;

  void PreviewDocument() override {
    if (TShellMenus* menus = Menus()) menus->buttPreviewClick(PreviewButton());
  }
  void GotoMatching() override { Run(&TNavigator::GotoMatching); }
  void GotoTop() override { Run(&TNavigator::GotoTop); }
  void GotoBottom() override { Run(&TNavigator::GotoBottom); }
  void GotoHead() override { Run(&TNavigator::GotoHead); }
  void GotoBody() override { Run(&TNavigator::GotoBody); }
  void RebuildRecentMenu() override {
    if (TShellMenus* menus = Menus()) menus->RebuildRecentMenu();
    // The wrapped extensions must hear of the rebuild as well, after the shell's own menu is done.
    TForwardingExtensions::RebuildRecentMenu();
  }

  // This object outlives the window, so both pointers are guarded: they turn null when their
  // targets are destroyed, and the commands then do nothing.
  QPointer<TfrmMain> Main;
  QPointer<QObject> Navigation;

 private:
  TShellMenus* Menus() { return Main ? ShellMenusOf(*Main) : nullptr; }
  void Run(void (TNavigator::*jump)()) {
    // The cast relies on InstallNavigation storing nothing but a TMainNavigation here.
    if (Navigation) static_cast<TMainNavigation*>(Navigation.data())->Run(jump);
  }
  QWidget* PreviewButton() {
    // Climbs from the widget under the mouse to the nearest tool button; the result is null when
    // the command came from elsewhere, for example the keyboard.
    for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w; w = w->parentWidget())
      if (qobject_cast<QToolButton*>(w)) return w;
    return nullptr;
  }
};

void BindQuickColour(TfrmMain& main) {
  auto* button = new QToolButton(&main);
  button->setObjectName(QStringLiteral("btnQuickColor"));
  button->setToolTip(QStringLiteral("Quick Color Picker"));
  button->setAccessibleName(button->toolTip());
  button->setIcon(ProgramIcon(QStringLiteral("bmpColor")));
  button->setAutoRaise(true);
  main.statusBar()->addPermanentWidget(button);
  QObject::connect(button, &QToolButton::clicked, button, [button] {
    QWidget* picker = ColourControls().CreateQuickColour();
    if (!picker) return;
    QScreen* screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // The picker's final size is needed for the placement in the next step, so it is laid out
    // before it is moved.
    picker->adjustSize();
    picker->move(QuickColourFromButton(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()), picker->size(), area));
    picker->show();
    picker->raise();
  });
}

}  // namespace

void InstallNavigation(TfrmMain& main) {
  auto* navigation = new TMainNavigation(main);
  BindQuickColour(main);
  // Kept for the whole run: the pieces installed later keep a reference to
  // the extensions they wrap.
  static TMainWindowExtensions* extensions = nullptr;
  // A repeated call while this object is still the current one only redirects its two pointers.
  // Wrapping it again would make it forward to itself through a second layer and rebuild the
  // recent menu twice.
  if (!extensions || &ShellExtensions() != extensions) {
    extensions = new TMainWindowExtensions(ShellExtensions());
    InstallShellExtensions(extensions);
  }
  extensions->Main = &main;
  extensions->Navigation = navigation;
}

}  // namespace tabrix
