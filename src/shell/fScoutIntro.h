#pragma once
// The welcome wizard of a first start: it asks the user's level and writes,
// before the main window is built, which Resource Manager panels show in
// which dock, which toolbars are visible, the editor's gutters and the
// preview's choice. TScoutIntroWizard holds the pages, the choices and the
// writes; TfrmScoutIntro is its form.

#include "shell/uResourceManager.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tabrix {

enum class TIntroPage {
  tabUserType,
  tabIntro,
  tabToolbars,
  tabIntermediate,
  tabLocal,
  tabPropertySheet,
  tabWebsites,
  tabHTMLTags,
  tabKitbagz,
  tabMacros,
  tabInternet,
  tabBookmarks,
  tabExtended,
  tabClipboard,
  tabScout,
  tabScout2,
  tabFinish
};

/// The machine's total physical memory in bytes; none when it cannot be read.
std::optional<std::uint64_t> TotalPhysicalMemory();

class TScoutIntroWizard {
 public:
  /// The panels in the order of the intermediate check list.
  static const std::array<TResourcePanel, kResourcePanelCount>& PanelOrder();
  /// The seven toolbar items: "File" ... "Color".
  static const QStringList& ToolbarItems();
  static const QStringList& Resolutions();

  /// Reads the memory and the browser control for the preview page.
  std::function<std::optional<std::uint64_t>()> Memory = TotalPhysicalMemory;
  int BrowserControlVersion = -1;

  // -- State the form shows
  TIntroPage Page = TIntroPage::tabUserType;
  bool Beginner = false;
  bool WizardButtonsShown = false;
  QString OkCaption = QStringLiteral("&Ok");
  /// The intermediate check list, by panel.
  std::array<bool, kResourcePanelCount> PanelChecked{};
  /// The beginner pages' "Show ... Resource Panel" boxes, by panel.
  std::array<bool, kResourcePanelCount> BeginnerChecked;
  /// The toolbar check list, in ToolbarItems order.
  std::array<bool, 7> ToolbarChecked{};
  int Resolution = 1;
  bool UseScout = false;
  bool ScoutIEEnabled = false;
  bool ScoutIEChosen = false;
  QString lblIEFound;
  QString lblRAM;
  /// True once the wizard has finished one of its three ways.
  bool Closed = false;

  TScoutIntroWizard();

  // -- The buttons
  void btnHardcoreClick();
  void btnIntermediateClick();
  void btnBeginnerClick();
  void btnOkClick();
  void btnBackClick();
  /// The Cancel button's question answered: Yes gives the Hardcore settings.
  void btnCancelClick(bool confirmed);
  static const QString& CancelQuestion();

  void ApplyHardcoreSettings();
  void ApplyBeginnerSettings();
  void ApplyIntermediateSettings();
  void PresetBeginnerPanels();
  void DetectPreviewOptions();

  /// The picture shown for a toolbar item and its description.
  static QString ToolbarPicture(int item);
  static QString ToolbarDescription(int item);
  static QString PanelPicture(int listIndex);

 private:
  void ApplyLevelSettings(const std::array<bool, kResourcePanelCount>& visible);
};

/// Writes one panel's placement as the wizard does.
void WritePanelPlacement(TResourcePanel panel, bool left, bool visible);

class TfrmScoutIntro : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmScoutIntro(QWidget* parent = nullptr);
  TScoutIntroWizard Wizard;

  QStackedWidget* pageIntroWizard;
  QWidget* pnlWizard;
  QPushButton* btnBack;
  QPushButton* btnCancel;
  QPushButton* btnOk;
  QPushButton* btnHelp;
  QPushButton* btnHardcore;
  QPushButton* btnIntermediate;
  QPushButton* btnBeginner;
  QComboBox* cmbRes;
  QListWidget* chkToolbars;
  QListWidget* chklstPanels;
  QLabel* lblToolbar;
  QLabel* imgToolbar;
  QLabel* imgPanel;
  std::array<QCheckBox*, kResourcePanelCount> chkBeginner;
  QLabel* lblIEFound;
  QLabel* lblRAM;
  QRadioButton* radScoutTabrix;
  QRadioButton* radScoutIE;
  QCheckBox* chkUseScout;

  /// Shows the model's state in the controls.
  void ShowState();

 private:
  void TakeChoices();
  void Act(const std::function<void()>& work);
  QWidget* BuildPage(TIntroPage page);
};

}  // namespace tabrix
