#pragma once
// "Tables Wizard": a whole table from one of six layouts, with its size,
// alignment, border, colours, spacing and cell texts. Finish puts the table
// in place of the active document's selection itself.

#include "tagdialogs/uTableModels.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace tabrix {

class TColorPanel;

class TfrmTableWizard : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmTableWizard(QWidget* parent = nullptr);
  TTableWizardModel Model;

  void ColorCells(const QColor& colour);
  void ColorBorderLight(const QColor& colour);
  void ColorBorderDark(const QColor& colour);

  QStackedWidget* pages;
  QLabel* imgWizard;
  QRadioButton *optClassicT, *optToolBarT, *optCalendarT, *optPresentT, *optHeadFootT, *optMarginT;
  std::vector<QLabel*> layoutPictures;  ///< beside the options, in their order
  QLineEdit *txtTableWidth, *txtTableHeight;
  QComboBox *cboWidthUnits, *cboHeightUnits, *cboTableAlignment;
  QStackedWidget* pnlOptions;
  QSpinBox *spnClassicRows, *spnClassicCols, *spnToolBarButtons, *spnCalenderYear, *spnCalendarRows;
  QSpinBox* spnBorderThickness;
  TColorPanel *pnlCellColor, *pnlBCLight, *pnlBCDark;
  TColorPanel *panbackground, *pantop, *colorMiddle, *colorBottom;
  TColorPanel *pnlCellColorSelect, *pnlBCLSelect, *pnlBCDSelect;
  QPushButton *btnColour, *btnColourLight, *btnColourDark, *btnRestore;
  QSpinBox *spnCellSpacing, *spnCellPadding;
  QLabel* Label4;
  QLabel* imgCellDiagram;  ///< left of the spacing and padding boxes
  QCheckBox *cbxCommentedText, *cbxPlainText;
  QPushButton *FinishButt, *BackButt, *CancelButt, *NextButt, *btnHelp;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NextButtClick();
  void BackButtClick();
  void FinishButtClick();
  void btnColourClick();
  void btnColourLightClick();
  void btnColourDarkClick();
  void btnRestoreClick();
  /// Asks the picker for a colour, preset with the panel's.
  void PickFor(TColorPanel* panel, void (TfrmTableWizard::*apply)(const QColor&));
  void ShowPage();
  /// The chosen layout with the spacing and padding the boxes hold.
  void DrawCellDiagram();
  void ReadControls();
  QList<TColorPanel*> SamplePanels() const;
};

}  // namespace tabrix
