/*
 * Supplies the shared parts the tag dialogs are built from: button rows, a fixed window size,
 * history boxes, file choice, wizard paging and a one-line prompt. A dialog derives from
 * TTagDialog and adds its buttons through AddButtonRow or AddWizardButtons, the latter paired with
 * a TWizardPager that switches pages and swaps Next for Finish. Two small event filters, each
 * owned by the widget it watches, add behaviour without subclassing that widget.
 */
#include "tagdialogs/uTagDialogFrame.h"

#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandIcons.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace tabrix {

QString HTMLFileFilter() {
  return QStringLiteral(
      "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files (*.asp)|*.asp|"
      "Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
}

QIcon DialogGlyph(const QString& name) {
  // The command's own icon wins; the glyph in the resources is used only when CommandIcon returns
  // a null one.
  if (QIcon themed = CommandIcon(name); !themed.isNull()) return themed;
  return QIcon(QStringLiteral(":/glyphs/") + name + QStringLiteral(".png"));
}

TTagDialog::TTagDialog(const QString& objectName, const QString& caption, int helpContext, QWidget* parent)
    : QDialog(parent), helpContext_(helpContext) {
  setObjectName(objectName);
  EnterPressesTheFocusedButton(this);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  setSizeGripEnabled(false);
}

namespace {

// Holds a window at the size its layout gives it once shown, and at a
// larger one when the layout later needs more.
class TFixedSize final : public QObject {
 public:
  static constexpr const char* kName = "tabrixFixedSize";
  explicit TFixedSize(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    // Fixed before the window is mapped, so that the window manager offers
    // no resize or maximize from the start.
    if (event->type() == QEvent::Show) Fix();
    else if (event->type() == QEvent::LayoutRequest && !pending_) {
      pending_ = true;
      // The filter runs before the window has handled the request, so the size is worked out once
      // control is back in the event loop. The pending flag folds a burst of requests into one
      // call.
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Fix();
      });
    }
    return false;
  }

 private:
  void Fix() {
    if (!window_->isVisible()) return;
    // Grows but does not shrink: a window of 300 x 200 whose layout needs 320 x 180 becomes 320 x
    // 200. A hidden window is skipped above and gets its size from the next Show event.
    const QSize size = window_->size().expandedTo(window_->minimumSizeHint());
    if (window_->minimumSize() != size || window_->maximumSize() != size) window_->setFixedSize(size);
  }

  QWidget* window_;
  bool pending_ = false;
};

}  // namespace

void KeepFixedSize(QWidget& window) {
  // The named child marks a window that already has its filter, so calling this again does
  // nothing. The window owns the filter and deletes it.
  if (!window.findChild<QObject*>(QLatin1String(TFixedSize::kName), Qt::FindDirectChildrenOnly)) new TFixedSize(&window);
}

QPushButton* TTagDialog::AddButton(QBoxLayout* row, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  // Qt makes push buttons in a dialog auto-default, which would let a focused button take over as
  // the default from the one chosen with setDefault.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

TTagDialog::TWizardButtonRow TTagDialog::AddWizardButtons(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  TWizardButtonRow buttons;
  buttons.back = AddButton(row, QStringLiteral("butBack"), QStringLiteral("&<< Back"));
  buttons.next = AddButton(row, QStringLiteral("butNext"), QStringLiteral("Next >&>"));
  buttons.finish = AddButton(row, QStringLiteral("butFinish"), QStringLiteral("&Finish"));
  buttons.cancel = AddButton(row, QStringLiteral("butCancel"), QStringLiteral("&Cancel"));
  buttons.help = AddButton(row, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
  layout->addLayout(row);
  // Only Cancel is connected here; the caller connects the others through the returned struct.
  connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
  KeepWizardDefault(this, buttons.next, buttons.finish);
  return buttons;
}

// OK, Cancel and Help are connected already, but the row is in no layout yet: the caller must add
// it to one.
QBoxLayout* TTagDialog::AddButtonRow(const QString& okName, const QString& cancelName, const QString& helpName) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* ok = AddButton(row, okName, QStringLiteral("&OK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(AddButton(row, cancelName, QStringLiteral("&Cancel")), &QPushButton::clicked, this, &QDialog::reject);
  connect(AddButton(row, helpName, QStringLiteral("&Help")), &QPushButton::clicked, this,
          [this] { ShowHelpContext(helpContext_); });
  return row;
}

void TTagDialog::SetHelpContext(QWidget* control, int context) { SetControlHelpContext(control, context); }

TBrinCombo* MakeHistoryBox(QWidget* parent, const QString& name, const QString& regPath, const QString& regValue,
                           bool moveSelectedToTop, bool preventDuplicates) {
  auto* box = new TBrinCombo(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // Stops Qt from adding an entry by itself when Enter is pressed; new texts come in through
  // AddHistoryText instead.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->SetRegPath(regPath);
  box->RegValue = regValue;
  box->SetMaxItems(0);
  box->MoveSelectedToTop = moveSelectedToTop;
  box->PreventDuplicates = preventDuplicates;
  box->RegStore = true;
  box->Loaded();
  box->TrimToMaxItems();
  // Comes after loading, so the box opens blank whatever entries its list now holds.
  box->setEditText(QString());
  return box;
}

void AddHistoryText(TBrinCombo* box) {
  const QString text = box->currentText();
  // An empty text or one already listed leaves the list as it is. A new one goes to the top and is
  // then set as the edit text again, so the box still shows it.
  if (!text.isEmpty() && !box->Entries().contains(text)) {
    box->insertItem(0, text);
    box->setEditText(text);
  }
}

namespace {

class TSelectOnFocus final : public QObject {
 public:
  explicit TSelectOnFocus(QComboBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A box that is not editable has no line edit, hence the last test. The event is only
    // observed: returning false lets the box handle its focus as usual.
    if (watched == box_ && event->type() == QEvent::FocusIn && box_->lineEdit()) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // A click places the caret where it falls; back from the box's own
      // list the text stays as it was.
      if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason) box_->lineEdit()->selectAll();
    }
    return false;
  }

 private:
  QComboBox* box_;
};

}  // namespace

void SelectTextOnFocus(QComboBox* box) {
  if (box) new TSelectOnFocus(box);
}

bool ChooseLinkFile(QWidget* owner, const QString& documentFile, const QString& filter, bool preview, QString& result) {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(owner);
  dialog.OpenFile = true;
  dialog.Preview = preview;
  dialog.DefaultExt = options.DefaultDocExtension();
  dialog.Filter = filter;
  dialog.InitialDir = options.DocumentDirectory();
  dialog.Title = QStringLiteral("Choose File");
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofPathMustExist, TPTOpenOption::ptofFileMustExist};
  // Returning here leaves result untouched, so the caller keeps its old link after a cancel.
  if (!dialog.Execute() || dialog.Filename.isEmpty()) return false;
  // A saved document links its files relatively, so the link still works
  // once the site is published; an untitled one can only point at the file.
  if (documentFile.isEmpty()) {
    result = PathToFileUrl(dialog.Filename);
  } else {
    result = MakeRelativePath(documentFile, dialog.Filename);
    // Links need forward slashes: images\logo.png becomes images/logo.png.
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  }
  return true;
}

TWizardPager::TWizardPager(QStackedWidget* pages, QPushButton* back, QPushButton* next, QPushButton* finish, QObject* parent)
    : QObject(parent), pages_(pages), back_(back), next_(next), finish_(finish) {
  ShowFinish(false);
  back_->setEnabled(false);
}

// Sets only the page and Back, which is off on page 0. Next and Finish depend on the wizard's own
// rules, so the caller settles them with ShowFinish.
void TWizardPager::ShowPage(int index) {
  pages_->setCurrentIndex(index);
  back_->setEnabled(index > 0);
}

int TWizardPager::Current() const { return pages_->currentIndex(); }

void TWizardPager::ShowFinish(bool finish) {
  finish_->setVisible(finish);
  next_->setVisible(!finish);
}

// The one hook shared by the whole program. While it is set, InputBox returns its answer and opens
// no window.
TInputBoxHook& InputBoxHook() {
  static TInputBoxHook hook;
  return hook;
}

std::optional<QString> InputBox(QWidget* owner, const QString& caption, const QString& prompt, const QString& text) {
  if (InputBoxHook()) return InputBoxHook()({caption, prompt, text});
  QInputDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text);
  // Cancel gives nullopt, while OK on an empty line gives an empty string; callers can tell the
  // two apart.
  if (ShowModal(dialog) != mrOk) return std::nullopt;
  return dialog.textValue();
}

}  // namespace tabrix
