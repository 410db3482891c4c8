#pragma once
// The HTML Property Sheet panel: the property sheet over the active
// document's caret tag, and below it on a splitter the help pane showing
// the help page of the element or attribute the sheet reports. The sheet's
// file and colour requests are answered with the program's own dialogs.

#include <QPointer>
#include <QSplitter>
#include <QWidget>

class QMenu;

namespace tabrix::scout {
class TWebScout;
}

namespace tabrix {

using scout::TWebScout;
class TfrmMain;
class THTMLPropSheet;
struct TPropSheetRequest;

class TPropertySheetPanel : public QWidget {
  Q_OBJECT
 public:
  TPropertySheetPanel(TfrmMain& main, QWidget* parent = nullptr);

  QSplitter* splPSheet;
  THTMLPropSheet* propSheet;
  QWidget* pnlHelp;
  /// The help viewer, once made.
  QPointer<TWebScout> Viewer;
  /// The help pane's right-click menu: Back, Forward, Preview.
  QMenu* popScoutHelp;

  /// The sheet follows the active document's editing view.
  void FollowActiveDocument();
  void propSheetObjectChanged(int type, const QString& primary, const QString& secondary);
  void propSheetHelpStateChanged(bool on);
  void propSheetRequestURL(TPropSheetRequest& request, bool picture);
  void propSheetRequestColor(TPropSheetRequest& request);
  /// The help pane's menu: a page back or forward in its history, or the
  /// page shown in the external browser.
  void mnuScoutHelpBackClick();
  void mnuScoutHelpNextClick();
  void mnuScoutHelpPreviewClick();
  void RestorePropertySheetSplit();
  void SavePropertySheetSplit() const;

 private:
  TfrmMain& main_;
};

/// The panel, once built.
TPropertySheetPanel* PropertySheetPanel();
/// Installs the panel's builder, the help viewer and the documents' way to
/// the sheet (Ctrl+Enter, the caret's element, activation and closing).
void InstallPropertySheetPanel(TfrmMain& main);

}  // namespace tabrix
