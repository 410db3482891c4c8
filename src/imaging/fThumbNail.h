#pragma once
// "Multimedia Manager": a folder's images, animations or sounds as tiles,
// twelve to a page, with each file's properties, a preview in place (or the
// sound played), and insertion into the active document. The rules sit in
// uMultimedia; the sound in TSoundPlayer.

#include "imaging/AudioOut.h"
#include "imaging/uMultimedia.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

class QAction;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QMovie;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tabrix {

class TRkProgressBar;
class TThumbNailButton;

/// The active document as the manager uses it.
class IMediaDocument {
 public:
  virtual ~IMediaDocument() = default;
  virtual bool Exists() = 0;
  virtual QString FileName() = 0;
  virtual void InsertImageFile(const QString& fileName) = 0;
  virtual void SetSelText(const QString& text) = 0;
};

class TfrmMultimedia : public QDialog {
  Q_OBJECT
 public:
  /// document and output: the active document window and the sound card
  /// unless given (tests give their own).
  explicit TfrmMultimedia(QWidget* parent = nullptr, IMediaDocument* document = nullptr,
                          IAudioOutput* output = nullptr);
  ~TfrmMultimedia() override;

  /// The folder the directory list starts on.
  void SetFolder(const QString& folder);
  QString CurrentFolder() const { return folder_; }
  QString CurrentFile() const { return currentFile_; }
  TMediaCategory Category() const { return category_; }
  /// Selects a category as the tree does ("Categories" itself is refused).
  void SelectCategory(TMediaCategory category);
  const TMediaPages& Pages() const { return pages_; }
  QList<TThumbNailButton*> Thumbnails() const { return thumbs_; }
  bool Busy() const { return busy_; }
  TSoundPlayer& Player() { return *player_; }

  QComboBox* cmbDrives;
  QTreeView* dirFolders;
  QTreeWidget* treeCategories;
  QGroupBox* GroupBox1;
  QToolButton* spdPlay;
  QLabel* imgType;
  QWidget* panImages;
  QLabel *lblFileHeight, *lblFileWidth, *lblFileSize;
  QWidget* panSounds;
  QLabel *lblType, *lblFormat, *lblProperty, *lblSize;
  QScrollArea* scrollThumb;
  QWidget* thumbArea;
  QScrollArea* scrollPreview;
  QLabel* imgAnimated;
  QLabel* pmimgPreview;
  QProgressBar* progSound;
  QToolButton *btnHTML, *btnRefresh, *btnStop, *btnBack, *btnForward, *btnInsert;
  TRkProgressBar* ProgBar;
  QPushButton *btnOk, *btnCancel, *btnHelp;
  QMenu* popThumb;
  QAction *mnuPreview, *mnuInsertImage, *mnuPSP, *muEmbed;
  QTimer* timStart;
  QTimer* timprogress;

  // The commands, as their buttons and items run them.
  void timStartTimer();
  void LoadFolder();
  void ShowPage();
  void btnForwardClick();
  void btnBackClick();
  void btnStopClick();
  void btnInsertClick();
  void spdPlayClick(bool down);
  void mnuInsertImageClick();
  void muEmbedClick();
  void mnuPreviewClick();
  void btnHTMLClick();
  /// A mouse release on a tile.
  void ThumbClick(TThumbNailButton* tile, Qt::MouseButton button, QPoint globalPos);
  void popThumbPopup();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void FolderChanged();
  void CategoryChanged(QTreeWidgetItem* item);
  void StopPreview();
  void ClearThumbs();
  bool AddThumb(const QString& path, int n);
  void Select(TThumbNailButton* tile);
  void DescribeSound();
  void SetGlyphs();

  std::unique_ptr<IMediaDocument> ownDocument_;
  IMediaDocument* document_ = nullptr;
  std::unique_ptr<IAudioOutput> ownOutput_;
  std::unique_ptr<TSoundPlayer> player_;
  QFileSystemModel* folders_ = nullptr;
  QString folder_;
  QString currentFile_;
  TMediaCategory category_ = TMediaCategory::Images;
  bool categoryChosen_ = false;
  TMediaPages pages_;
  QList<TThumbNailButton*> thumbs_;
  bool busy_ = false;
  bool stop_ = false;
  // Counts the pages begun: a page loading sees a newer one has begun.
  int load_ = 0;
  bool closing_ = false;
  QMovie* movie_ = nullptr;
};

/// Opens the manager modally on a folder (empty: the one used last).
void ShowMultimediaManager(const QString& folder);

}  // namespace tabrix
