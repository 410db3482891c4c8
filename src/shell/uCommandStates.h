#pragma once
// Which commands can act, worked out from a snapshot of the document
// situation. The toolbar side and the menu side are computed apart: the
// toolbar commands whenever the states are refreshed, each menu's items
// when that menu opens. Neither keeps anything between calls.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tabrix {

/// What the command states are computed from.
struct TCommandSituation {
  /// The main window is closing: the toolbar refresh does nothing.
  bool Closing = false;
  int DocumentCount = 0;
  // The active document's state; read only when DocumentCount > 0.
  bool Dirty = false;
  QString FileName;
  int SelLength = 0;
  bool CanUndo = false;
  bool CanRedo = false;
  QString LastUndoDescription;
  QString LastRedoDescription;
  /// The caption of its end-of-line button: "win", "unix" or "mac".
  QString EOLCaption;
  bool ClipboardHasText = false;
  bool WebSitesPanelExists = false;
  bool WebSiteOpen = false;
  /// The WebSites panel's close button is enabled.
  bool WebSiteCloseEnabled = false;
  /// A partner link is configured.
  bool PartnerAvailable = false;

  bool HasDocument() const { return DocumentCount > 0; }
};

/// The toolbar side: the commands set, in the order they are set (a
/// command may be set twice, the last setting holds; a command missing
/// keeps its state), and the main form's own controls.
struct TToolbarStates {
  /// False when nothing is to be changed at all (the window is closing).
  bool Apply = true;
  std::vector<std::pair<int, bool>> Commands;
  /// The caret-position panel is cleared.
  bool ClearCaret = false;
  /// The bookmark box, the line-number edit, their paint boxes and spin button.
  bool NavigationControls = false;
  bool UndoList = false;
  bool RedoList = false;
  bool StyleBox = false;
  bool PartnerVisible = false;
  bool PartnerEnabled = false;
};

TToolbarStates ToolbarStates(const TCommandSituation& situation);

/// One item's new state; what is not set stays as it is.
struct TMenuItemState {
  QString Name;
  std::optional<bool> Enabled;
  std::optional<bool> Visible;
  std::optional<bool> Checked;
  std::optional<QString> Caption;
};

/// The states of the items of one menu (by its name: "mnuFile", "mnuEdit",
/// "mnuInsert", "mnuFormat", "mnuFormatConvert", "mnuFormatUnix",
/// "mnuFormatCSS", "mnuWindow") as its open handler sets them, in order.
std::vector<TMenuItemState> MenuStates(const QString& menu, const TCommandSituation& situation);

/// The save indicator's two images: "not saved" and "saved".
struct TSaveIndicator {
  bool NotSaved = false;
  bool Saved = false;
};

/// Shown for an open document: "not saved" while there is no active
/// document or it is dirty, "saved" otherwise; both hidden when show is
/// false or no document is open.
TSaveIndicator SaveIndicatorState(bool show, const TCommandSituation& situation, bool hasActive);

}  // namespace tabrix
