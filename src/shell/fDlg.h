#pragma once
// The program's own open and save dialog: a file list of the folder shown,
// a name box, a file-type box and a preview pane that shows the page, text
// or picture named in the name box. TOpenDlgModel holds what the dialog
// decides (which names are accepted, where it moves, what it asks); the
// form TMyFrmOpenDlg only shows it. TMyOpenDlg and TMySaveDlg run the form
// once per Execute; TFileDialog reaches them when the user prefers this
// dialog.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/uFileDialogs.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QCheckBox;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QAbstractItemView;

namespace tabrix {

/// One entry of the file-type box: its description and its masks.
struct TFilterItemRec {
  QString Description;
  QString Mask;
  bool operator==(const TFilterItemRec&) const = default;
};
/// The entries of a "description|mask|description|mask" filter; a last
/// description without a mask gets an empty one.
QList<TFilterItemRec> SplitFilter(const QString& filter);
/// The names typed in the name box: without a double quote the whole text
/// with its trailing blanks cut (none when that is empty); with quotes each
/// quoted name, and each unquoted run between them, trailing blanks cut.
QStringList SplitFileNames(const QString& text);
/// The full path a name typed in folder stands for (see ChosenPath).
QString CombinePath(const QString& folder, const QString& name);
/// True when the file-name part (after the last "/") holds "*" or "?".
bool HasWildcard(const QString& text);
/// folder and name with exactly one "/" between them; an empty folder
/// gives the name.
QString JoinFolderAndName(const QString& folder, const QString& name);
/// The name patterns of a mask ("*.html;*.htm" gives two; "*.*" is every file).
QStringList MaskPatterns(const QString& mask);

/// What the preview pane shows for a file.
enum class TPreviewKind { Nothing, Page, Picture, Other };
/// Nothing for a name with a wildcard or a file that does not exist; Page
/// for ".html", ".htm" and ".txt"; Picture for ".gif", ".jpg" and ".jpeg";
/// Other for any other file.
TPreviewKind PreviewKindOf(const QString& fullPath);

/// The dialog's decisions, without widgets.
class TOpenDlgModel {
 public:
  TPTOpenOptions Options;
  QString DefaultExt;
  QList<TFilterItemRec> Filters;
  int FilterIndex = 0;
  /// The folder the file list shows.
  QString Folder;
  /// The name box's text.
  QString NameText;
  /// A wildcard typed in the name box that filters the list; empty when none.
  QString TypedFilter;
  /// True after the list filled the name box, false after typing.
  bool ListOrigin = true;
  /// The full paths of the files selected in the list, in list order.
  QStringList SelectedFiles;
  /// The accepted files after a close query that let the dialog close.
  QStringList Accepted;
  /// The name box's text is to be selected (after a move or a wildcard).
  bool SelectNameText = false;

  /// The masks the list shows: the typed wildcard, else the chosen entry's.
  QString FileFilter() const;
  /// A file type chosen in the box.
  void ChooseFilter(int index);
  /// The list's click: the selected files go into the name box, several
  /// quoted, one as its name.
  void GetFiles(const QStringList& selectedFullPaths);
  /// Typing in the name box.
  void NameTyped(const QString& text);
  /// The user pressed OK: true when the dialog may close, Accepted then
  /// holding the files; false keeps it open (moved, filtered or refused).
  bool CloseQuery();
  bool CheckFileNames(const QString& text);
  /// Adds the default extension a typed name lacks, and records whether it
  /// carried a known extension of its own.
  void ApplyDefaultExtension(QString& full);
  /// A name that is a folder moves the dialog there; true then.
  bool NavigateIfFolder(const QString& full);
};

/// The preview of a page or text: a viewer that shows the file read-only,
/// with its links inert and nothing fetched from the network. The viewer
/// piece installs its own; the stand-in is a plain text browser.
class IDialogPreview {
 public:
  virtual ~IDialogPreview() = default;
  virtual QWidget* Widget() = 0;
  /// Shows the file; ignored while a load runs.
  virtual void Load(const QString& fileName) = 0;
  /// Drops loads that have not finished.
  virtual void ClearBusyViews() = 0;
  /// The file shown last; empty when none.
  virtual QString LoadedFile() const = 0;
};
using TDialogPreviewFactory = std::function<std::unique_ptr<IDialogPreview>(QWidget* parent)>;
/// Installs the viewer's factory; an empty one puts the stand-in back.
void InstallDialogPreview(TDialogPreviewFactory factory);

class TMyFileDlg;

class TMyFrmOpenDlg : public QDialog {
  Q_OBJECT

 public:
  TMyFrmOpenDlg(TMyFileDlg& component, bool saveMode, bool preview, QWidget* parent = nullptr);
  ~TMyFrmOpenDlg() override;

  TOpenDlgModel Model;

  QLabel* LookInTxt;
  QComboBox* PTShellCombo1;
  QToolButton* UpOneLevelBtn;
  QToolButton* CreateNewFolderBtn;
  QToolButton* ListBtn;
  QToolButton* DetailsBtn;
  QToolButton* spdPreview;
  QToolButton* ShowTreeBtn;
  QStackedWidget* Views;
  QListView* PTShellList1;
  QTreeView* PTShellDetails;
  QLabel* Label2;
  QLineEdit* FileNameEdt;
  QLabel* FilesOfTypeTxt;
  QComboBox* FileTypesCbx;
  QPushButton* OpenBtn;
  QPushButton* CancelBtn;
  QCheckBox* ReadOnlyChk;
  QWidget* PreviewPane;
  QLabel* pmImgPreview;

  QFileSystemModel* FileModel() const { return files_; }
  IDialogPreview* ctlHTML() const { return ctlHTML_.get(); }
  /// True once the folder shown has been read whole.
  bool FolderListed() const { return listed_; }

  /// Moves the list into folder.
  void ShowFolder(const QString& folder);
  void UpOneLevelBtnClick();
  void CreateNewFolderBtnClick();
  void ListBtnClick(bool details);
  void FileTypesCbxSelEndOk(int index);
  void GetFiles();
  void FileNameEdtChange(const QString& text);
  void spdPreviewClick(bool down);
  /// Previews the name box's text.
  void PreviewName(const QString& name);
  /// OK: closes when the names are accepted, else stays open.
  void OpenBtnClick();

 signals:
  /// The folder shown has been read whole.
  void FolderLoaded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void SyncFromModel();
  QAbstractItemView* CurrentView() const;
  void FormClose();

  QFileSystemModel* files_;
  std::unique_ptr<IDialogPreview> ctlHTML_;
  bool listed_ = false;
  bool syncing_ = false;
  int previewWidth_ = 0;
};

/// Runs one own dialog at a time.
class TMyDialog : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  /// True when the user confirmed; "… already executing" while it runs.
  bool Execute();

  int FormWidth = -1;
  int FormHeight = -1;
  Qt::WindowStates FormWindowState = Qt::WindowNoState;
  QString Title;

 protected:
  virtual bool DoExecute() = 0;

 private:
  bool running_ = false;
};

class TMyFileDlg : public TMyDialog {
  Q_OBJECT

 public:
  using TMyDialog::TMyDialog;

  TPTOpenOptions Options{TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofShowHints};
  QString DefaultExt;
  /// The proposed name.
  QString ProposedName;
  QStringList Files;
  QString Filter;
  int FilterIndex = 0;
  int HelpContext = 0;
  QString InitialDir;
  /// The first chosen file, else the proposed name.
  QString FileName() const { return Files.isEmpty() ? ProposedName : Files.constFirst(); }
  /// The form while it is shown; null otherwise.
  TMyFrmOpenDlg* Form() const { return form_; }

  /// Called with the form once it is made, before it shows (tools and tests
  /// drive it from here).
  std::function<void(TMyFrmOpenDlg&)> OnFormCreated;

 protected:
  bool RunForm(bool saveMode, bool preview);
  QPointer<TMyFrmOpenDlg> form_;
};

class TMyOpenDlg : public TMyFileDlg {
  Q_OBJECT

 public:
  using TMyFileDlg::TMyFileDlg;
  QStringList HistoryList;
  bool Preview = false;

 protected:
  bool DoExecute() override { return RunForm(false, Preview); }
};

class TMySaveDlg : public TMyFileDlg {
  Q_OBJECT

 public:
  using TMyFileDlg::TMyFileDlg;

 protected:
  bool DoExecute() override { return RunForm(true, false); }
};

/// Makes TFileDialog show the own dialog when the user prefers it.
void InstallPreviewFileDialog();

}  // namespace tabrix
