#pragma once
// What every tag dialog shares: its window with the OK, Cancel and Help
// buttons, history boxes, the file chooser for links, the wizard pager, the
// one-line input box and the glyphs of its buttons.

#include "common/brincomb.h"
#include "common/uDialogHook.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

class QBoxLayout;
class QPushButton;
class QStackedWidget;
class QLabel;

namespace tabrix {

/// The settings keys of the history boxes.
inline const QString kRecentKey5 = QStringLiteral("\\Software\\Brindle\\Tabrix5\\Config\\Recent");
inline const QString kRecentKey = QStringLiteral("\\Software\\Brindle\\Tabrix\\Config\\Recent");

/// The HTML file filter of the link choosers.
QString HTMLFileFilter();

/// A glyph of the dialogs' own ("bmpOpen", "bmpWizard").
QIcon DialogGlyph(const QString& name);

/// The window keeps the size its layout gives it: the user can neither
/// resize nor maximize it. It grows only where its layout needs more room (a
/// text's lines measured once shown, a part shown later).
void KeepFixedSize(QWidget& window);

/// A tag dialog's window: a fixed-size, centred dialog with its help context,
/// whose "What's This?" texts come from the controls' contexts.
class TTagDialog : public QDialog {
  Q_OBJECT
 public:
  TTagDialog(const QString& objectName, const QString& caption, int helpContext, QWidget* parent = nullptr);

  int HelpContext() const { return helpContext_; }

  /// A push button with an object name and a caption.
  QPushButton* AddButton(QBoxLayout* row, const QString& name, const QString& caption);
  /// OK (default, accepts), Cancel (rejects) and Help in a row at the right.
  QBoxLayout* AddButtonRow(const QString& okName = QStringLiteral("butOK"),
                           const QString& cancelName = QStringLiteral("butCancel"),
                           const QString& helpName = QStringLiteral("btnHelp"));
  /// A wizard's Back, Next, Finish, Cancel and Help in a row at the right of
  /// layout; Cancel rejects.
  struct TWizardButtonRow {
    QPushButton *back, *next, *finish, *cancel, *help;
  };
  TWizardButtonRow AddWizardButtons(QBoxLayout* layout);
  /// Gives the control a "What's This?" help context.
  static void SetHelpContext(QWidget* control, int context);

 protected:
  void KeepFixedSize() { tabrix::KeepFixedSize(*this); }

 private:
  int helpContext_;
};

/// A history box that loads its entries from the settings value.
TBrinCombo* MakeHistoryBox(QWidget* parent, const QString& name, const QString& regPath, const QString& regValue,
                           bool moveSelectedToTop, bool preventDuplicates);
/// Puts the box's text at the top of its entries when it is new (when the
/// box loses the focus).
void AddHistoryText(TBrinCombo* box);
/// The text of the editable box is selected whenever the box takes the focus
/// other than by a click (the dialog opening, Tab, its label's key), so that
/// what is typed then replaces it.
void SelectTextOnFocus(QComboBox* box);

/// The file chooser of the link dialogs: the chosen file relative to the
/// document with "/" separators, or a "file:///" URL for an untitled
/// document. False when cancelled.
bool ChooseLinkFile(QWidget* owner, const QString& documentFile, const QString& filter, bool preview, QString& result);

/// Pages shown one at a time with Back, Next and Finish: Finish stands in
/// front of Next on the last page of the chain.
class TWizardPager : public QObject {
  Q_OBJECT
 public:
  TWizardPager(QStackedWidget* pages, QPushButton* back, QPushButton* next, QPushButton* finish, QObject* parent = nullptr);
  void ShowPage(int index);
  int Current() const;
  /// Finish shown in Next's place (true) or Next shown (false).
  void ShowFinish(bool finish);

 private:
  QStackedWidget* pages_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* finish_;
};

/// The one-line input box: a caption, a prompt and a preset; nothing when
/// cancelled.
struct TInputBoxRequest {
  QString caption, prompt, text;
};
using TInputBoxHook = TDialogHook<TInputBoxRequest, std::optional<QString>>;
TInputBoxHook& InputBoxHook();
std::optional<QString> InputBox(QWidget* owner, const QString& caption, const QString& prompt, const QString& text);

}  // namespace tabrix
