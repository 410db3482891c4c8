#pragma once
// The "Preferences" dialog: a tree of fifteen pages without tabs, every
// setting read into its control when the dialog is made and written back
// only on OK. The pages' rules live in TPreferencesPages, TColourPages and
// the list classes; the form binds their values to its controls.

#include "styles/uPreferencesColours.h"
#include "styles/uPreferencesLists.h"
#include "styles/uPreferencesPages.h"

#include <QDialog>
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tabrix {

class THTMLEditView;

/// The background colour grid: sixteen cells in two rows of eight, the
/// marked one showing "BG".
class TBackgroundGrid final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int markedCell READ MarkedCell WRITE SetMarkedCell)

 public:
  explicit TBackgroundGrid(QWidget* parent = nullptr);
  int MarkedCell() const { return marked_; }
  void SetMarkedCell(int cell);
  QSize sizeHint() const override { return {8 * 22, 2 * 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect CellRect(int cell) const;
  int marked_ = 8;
};

class TfrmNewOptions final : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNewOptions(QWidget* parent = nullptr);
  ~TfrmNewOptions() override;

  /// Selects the page of that tree text and shows the dialog modally.
  int ShowPage(const QString& page);
  /// Activates the page of a tree text; an unknown text changes nothing.
  void SelectPage(const QString& text);
  /// The object name of the page shown.
  QString ActivePage() const;
  /// Searches for installed browsers and lists them; silent: no question
  /// and no message, and the list is stored at once.
  void DetectBrowsers(bool silent);

  void ReadOptions();
  void WriteOptions();
  void UpdateChanges();
  void done(int result) override;

  TPreferencesPages& Pages() { return pages_; }
  TFilterList& Filters() { return filters_; }
  TReplaceGrid& Replacements() { return replace_; }
  TColourPages* Colours() { return colours_.get(); }
  TBrowserEntries Browsers() const;

  QTreeWidget* tvOptions;
  QStackedWidget* pageOptions;
  QPushButton* btnHelp;
  QPushButton* butOK;
  QPushButton* butCancel;

  // Environment
  TBackgroundGrid* colorBackground;
  QLineEdit* editBackgroundImage;
  // File Types
  QListWidget* lstExtensions;
  // Appearance and Syntax Colors
  THTMLEditView* htmlAppearance;
  THTMLEditView* htmlSample;
  QComboBox* cmbFontName;
  QComboBox* cmbFontSize;
  QToolButton* lblEditorTextColour;
  QToolButton* lblEditorBackColour;
  QComboBox* cmbSyntaxElement;
  QToolButton* lblTextColour;
  QToolButton* lblBackColour;
  QToolButton* btnBold;
  QToolButton* btnItalic;
  QToolButton* btnUnderline;
  // Browsers
  QTreeWidget* lvBrowsers;
  // File Filters
  QListWidget* lbFilters;
  QLineEdit* txtFilterDesc;
  QListWidget* lbFilterExt;
  // AutoReplace
  QLineEdit* txtReplace;
  QLineEdit* txtWith;
  QPushButton* butPubAdd;
  QPushButton* butPubDel;
  QTableWidget* stgPublish;
  // Dictionaries
  QListWidget* chkDictionary;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  QWidget* AddSheet(const QString& name, const QString& header, const QString& text);
  void BindFields();
  void ShowFieldValues();
  void CollectFieldValues();
  void ResumeOnce();

  void FillExtensions();
  void butAddExtClick();
  void butRemoveExtClick();
  void spdBackgroundImageClick();

  void SetSwatch(QToolButton* swatch, const QColor& colour, bool enabled = true);
  void ShowElement();
  void PickEditorColour(bool back);
  void PickElementColour(bool back);
  void StyleButtonClick(int bit, bool down);

  void AddBrowserItem(const TBrowserEntry& entry, QTreeWidgetItem* item = nullptr);
  void butAddClick();
  void butEditClick();

  void ShowFilters();
  void ShowSelectedFilter();
  void butAddFilterClick();
  void butRemoveFilterClick();
  void spdExtAddClick();
  void spdExtRemoveClick();

  void ShowReplacements();
  void txtReplaceChange();
  void butPubAddClick();
  void butPubDelClick();
  void stgPublishSelectCell(int row);

  void ReadDictionaries();
  void WriteDictionaries();

  TPreferencesPages pages_;
  TFilterList filters_;
  TReplaceGrid replace_;
  QList<TDictionaryLanguage> languages_;
  std::unique_ptr<TColourPages> colours_;
  QHash<QString, QWidget*> sheets_;
  bool resumed_ = false;
  bool dictionaryWriteFailed_ = false;
  // Word Wrap changed by this OK: the open documents follow it.
  bool wordWrapChanged_ = false;
};

/// The chores of the Preferences dialog for the rest of the program:
/// ShowPreferences, the page of browsers and the silent browser search at
/// the first start.
void InstallPreferences();
/// ShowPreferences: the dialog, and after OK the colours, the tag colours
/// and the background of every open document and of the main window.
void ShowPreferences(QWidget* owner);

}  // namespace tabrix
