#pragma once
// The Kitbagz panel: the user's tools, the desktop entries of the program
// folder's "kitbags", as a file list with buttons to create a tool, to open
// the tools' download page and to switch the view. A double-click runs a
// tool as the Kitbagz menu does.

#include "panels/uFilePanelsRules.h"

#include <QObject>

class QMenu;
class QToolButton;

namespace tabrix {

class TPTShellList;
class TToolPanel;
class TfrmMain;

class TKitbagzPanel : public QObject {
  Q_OBJECT

 public:
  TKitbagzPanel(TfrmMain& main, TToolPanel& panel);
  static TKitbagzPanel* Instance();

  QToolButton *spdCreateKitbag = nullptr, *spdDownloadKitbagz = nullptr, *spdKitbagzView = nullptr;
  TPTShellList* ptKitbags = nullptr;
  QMenu* popKitbagz = nullptr;

  /// Shows the style and makes the view button name it.
  void SetViewStyle(int style);
  void spdKitbagzViewClick();
  void popKitbagzRemoveClick();
  void RestoreKitbagsState();
  void SaveKitbagsState();

 private:
  TToolPanel& panel_;
};

}  // namespace tabrix
