#pragma once
// "Font": one FONT element's face (a font or a font group), size, colour
// and styles with a live sample; and "Edit Degradable Font List", the
// editor of the font groups.

#include "tagdialogs/uFontModels.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tabrix {

class ISampleView;
class TBrinColourPicker;

class TfrmFontDlg : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmFontDlg(QWidget* parent = nullptr);
  ~TfrmFontDlg() override;

  THTMLFont HTMLFont;
  TFontFaceList Faces;

  /// Refills the face box from the settings and the screen fonts.
  void FillFontNames();
  /// HTMLFont into the controls.
  void LoadFontState();
  void cmbFontNameChange(int index);
  /// The FONT markup of HTMLFont shown as the sample.
  void UpdateSample();
  /// The sample page's text.
  QString SampleHtml() const;
  void btnMacroClick();
  void btnEditFontClick();
  void done(int result) override;

  QComboBox* cmbFontName;
  QComboBox* cmbFontSize;
  TBrinColourPicker* pnlColor;
  QCheckBox *chkBold, *chkItalic, *chkUnderline, *chkSuperscript, *chkSubscript;
  QPushButton *btnEditFont, *btnMacro;

 private:
  std::unique_ptr<ISampleView> sample_;
  bool loading_ = false;
};

class TfrmFontDegrade : public TTagDialog {
  Q_OBJECT
 public:
  explicit TfrmFontDegrade(QWidget* parent = nullptr);
  ~TfrmFontDegrade() override;

  TFontGroupEditor Editor;

  /// Selects the group of that name (none when there is no such group) and
  /// loads it.
  void SelectGroup(const QString& name);
  void done(int result) override;

  QComboBox* cmbFontGroup;
  QListWidget* lstFonts;
  QListWidget* lstSelectedFonts;
  TBrinCombo* cmbFonts;
  QToolButton *spdAddGroup, *spdRemoveGroup, *spdUp, *spdDown, *spdAddFont, *spdRemoveFont;

 private:
  void ShowGroup();
  void UpdateButtons();
  std::unique_ptr<ISampleView> sample_;
};

}  // namespace tabrix
