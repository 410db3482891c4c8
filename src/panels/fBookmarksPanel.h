#pragma once
// The Bookmarks / Favorites panel: the browser bookmarks converted once into
// a folder of small link files, and the favourites folder of Internet
// shortcuts, one shown at a time. A double-click, the Insert button or a
// drag onto a document inserts the link.

#include "panels/uFilePanelsRules.h"

#include <QObject>

class QComboBox;
class QMenu;
class QToolButton;

namespace tabrix {

class TPTShellList;
class TToolPanel;
class TfrmMain;

class TBookmarksPanel : public QObject {
  Q_OBJECT

 public:
  TBookmarksPanel(TfrmMain& main, TToolPanel& panel);
  static TBookmarksPanel* Instance();

  QToolButton *spdInsertBookmark = nullptr, *spdNSUpOne = nullptr, *spdIEUpOne = nullptr;
  QComboBox* cmbBookmarks = nullptr;
  TPTShellList *ptlstNSFaves = nullptr, *ptlstIEFaves = nullptr;
  QMenu *popNetscape = nullptr, *popIE = nullptr;

  void cmbBookmarksChange(int index);
  void spdNSUpOneClick();
  void spdInsertBookmarkClick();
  /// A double-click (or Insert) on a list's selected item.
  void ptlstNSFavesDblClick();
  void ptlstIEFavesDblClick();
  void popNSReloadClick();
  void UpdateUpButtons();

 private:
  void BuildControls();
  TfrmMain& main_;
  TToolPanel& panel_;
};

}  // namespace tabrix
