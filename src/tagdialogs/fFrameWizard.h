#pragma once
// "Frames Wizard": rows or columns, then a miniature of the frame set on
// which frames are split, deleted, resized and given their properties.

#include "tagdialogs/uFrameLayout.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace tabrix {

class TBrinEdit;
class TFramePanel;

class TfrmFrameWizard : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmFrameWizard(QWidget* parent = nullptr);

  TFrameLayout Layout;
  QString TagText;
  QString DocumentFile;  ///< for the frame URL's chooser

  bool Dragging = false;
  int DragX = 0, DragY = 0;
  bool ForceSelect = false;
  /// The sizing cursor the frame under the mouse shows.
  TFrameEdge Hover = TFrameEdge::None;

  const std::vector<TFramePanel*>& Panels() const { return panels_; }

  void NextButtClick();
  void BackButtClick();
  void FinishButtClick();
  void cmbRowColChange();
  void btnAddClick();
  void btnDelClick();
  void MakeStartPanels();
  void PanelClick(TFramePanel* panel);
  void PanelMouseDown(TFramePanel* panel, QMouseEvent* event);
  void PanelMouseMove(TFramePanel* panel, QMouseEvent* event);
  void PanelMouseUp(TFramePanel* panel, QMouseEvent* event);

  QStackedWidget* pages;
  QComboBox* cmbRowCol;
  QLabel* imgRowCol;
  QSpinBox* spnNum;
  QWidget* pnlMain;
  QPushButton *btnAdd, *btnDel;
  QLineEdit *txtName, *txtURL;
  QToolButton* spdImgFile;
  QComboBox* cmbScrolling;
  QCheckBox* chkResize;
  TBrinEdit *txtMarginH, *txtMarginW;
  QLineEdit *txtHeight, *txtWidth;
  QPushButton *btnHelp, *BackButt, *NextButt, *FinishButt, *CancelButt;

 private:
  /// The panels mirror the layout: one per frame, in its place and colour.
  void SyncPanels();
  /// The selected frame's values in the controls, and Add and Delete.
  void ShowSelected();
  void WriteSelected();
  void spdImgFileClick();

  std::vector<TFramePanel*> panels_;
  bool showing_ = false;
};

}  // namespace tabrix
