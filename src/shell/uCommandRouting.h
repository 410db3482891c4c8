#pragma once
// Routing of the main window's menu items and built-in toolbar commands to
// the active document, the file-level routines and the other pieces. A
// guarded command does nothing at all while no document is open; the
// others run whatever is open. Widget-free: the menus and toolbars only
// pass the name of the item or the number of the command they show.

#include "shell/uCommandTargets.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tabrix {

/// One command: the menu item and/or the toolbar command that start it.
struct TCommandRoute {
  /// The menu item's name (or the main form control's, for the partner
  /// button); empty for a command only the toolbar has.
  QString MenuItem;
  /// The toolbar command's number; -1 for a command only the menu has.
  int Toolbar = -1;
  /// Does nothing while no document is open.
  bool Guarded = true;
  /// Shows the hourglass while it runs.
  bool Hourglass = false;
  /// The work; the document is null only for an unguarded command run
  /// without a document.
  std::function<void(IDocumentCommands*)> Action;
  /// The key under which a toolbar record places the command's button;
  /// empty for a command no record places.
  QString Key;
  /// The name of the button's picture among the program's bitmaps.
  QString Glyph;
  /// The button's tooltip, "|" and its status text; without "|" both.
  QString Hint;
  /// The menu item's shortcut in portable text; empty for none.
  QString Shortcut;
};

/// What a toolbar shows of a command: its number, the key that places it,
/// its glyph and its hint. A bare number (-1 for a menu-only command)
/// gives a command no button face.
struct TToolbarFace {
  TToolbarFace(int number) : Number(number) {}  // NOLINT: a bare number reads as the face
  TToolbarFace(int number, const char* key, const char* glyph, const char* hint)
      : Number(number), Key(key), Glyph(glyph), Hint(hint) {}
  int Number = -1;
  const char* Key = "";
  const char* Glyph = "";
  const char* Hint = "";
};

class TCommandRouter {
 public:
  TCommandRouter();

  /// Runs the command of the menu item (or named control); false when the
  /// name has none.
  bool MenuItemClick(const QString& name);
  /// Runs the toolbar command; sender is the clicked button, when there is
  /// one. False when the number has no command here.
  bool ToolbarCommandClick(int command, QWidget* sender = nullptr);

  const std::vector<TCommandRoute>& Routes() const { return routes_; }
  /// The route of a toolbar command; null when the number has none.
  const TCommandRoute* ToolbarRoute(int command) const;
  /// The toolbar command a button key places (compared with case); -1 for none.
  int CommandOfKey(const QString& key) const;

  /// The heading pop-up of the toolbar; the menus install it. Runs only
  /// while a document is open.
  std::function<void(QWidget* button)> HeadingPopup;

  /// Toolbar New: the clicked control is disabled while a new document is
  /// made from the normal template, and enabled again afterwards.
  void buttNewClick(QWidget* sender);
  /// The style box's list: the styles found in the active document.
  QStringList cmbStylesDropDown();
  /// Applies the chosen style's sample to the active document.
  void cmbStylesChange(const QString& style);
  /// The undo (true) or redo list anchored below the given screen point.
  void ShowUndoList(bool undo, QPoint at);
  /// The status bar's save indicator was double-clicked.
  void pnlSaveDblClick();
  /// Window > Close All, then the command states.
  void mnuFileCloseAllClick();

  /// "Document Formatted: n changes were made." or, for n ≤ 0, "No
  /// changes were made to the current document."
  static QString ChangesReport(int changes);

 private:
  void Run(const TCommandRoute& route, QWidget* sender);
  void AddRoutes();
  void AddRoute(QString item, const TToolbarFace& toolbar, bool guarded, bool hourglass,
                std::function<void(IDocumentCommands*)> action);
  void RemoveCarriageReturns(IDocumentCommands& doc);
  void InsertTabrixLink(IDocumentCommands& doc);
  void buttTXXOpenClick();
  void ButtStyleCreateClick();

  std::vector<TCommandRoute> routes_;
  // The clicked control of the command that runs.
  QWidget* sender_ = nullptr;
};

/// The link snippet the toolbar's Tabrix link inserts: a comment line and
/// the maker's button linking to its home page.
QString TabrixLinkSnippet();

}  // namespace tabrix
