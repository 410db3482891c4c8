#pragma once
// The HTML Tags panel: the tags of the active syntax files as a tree (tag,
// attributes, enumerated values) drawn in each tag's colours; a double-click
// inserts the node into the active document, an editor below changes the
// tag's colours and key, buttons hide tags and open the tags filter and a
// tag's property reference. The rules live in TTagLists; this is the form.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace tabrix {

class HTMLSyntaxManager;
class TfrmMain;
class TToolPanel;

/// The dialogs the panel opens that live above it: the tags filter and the
/// shortcut list (the styles layer installs them) and the syntax file
/// manager (not there yet).
class ITagsDialogs {
 public:
  virtual ~ITagsDialogs() = default;
  /// The tags filter, modal; true when closed with OK.
  virtual bool ShowTagsFilter(QWidget* owner) = 0;
  /// The shortcut list, modal.
  virtual void ShowShortcutList(QWidget* owner) = 0;
  /// The syntax file manager, modal.
  virtual void ShowSyntaxFileManager(QWidget* owner);
};
/// Installs dialogs the caller keeps alive; null takes them away.
void InstallTagsDialogs(ITagsDialogs* dialogs);
ITagsDialogs* TagsDialogs();

/// The tree: claims Delete and every key with a modifier while focused, so
/// that a tag's key reaches the key editor instead of its command.
class TTagsTree : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void(QKeyEvent*)> OnKeyDown;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TTagsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TTagsPanel(QWidget* parent = nullptr);

  TTagsTree* treeTags;
  QToolButton* btnAddEdit;
  QToolButton* btnHideTag;
  QToolButton* btnShowTags;
  QToolButton* spdTags;
  QToolButton* btnProperties;
  QToolButton* lblFrontColor;
  QToolButton* lblBackColor;
  QToolButton* btnLoadColors;
  QToolButton* btnSaveColors;
  QCheckBox* chkAlt;
  QCheckBox* chkCtrl;
  QCheckBox* chkShift;
  QLineEdit* edtKey;
  QPushButton* btnTagsClear;
  QPushButton* btnTagsChange;
  QMenu* popTagColours;
  /// The tag definitions shown; the program's when not set.
  const HTMLSyntaxManager* Syntax = nullptr;

  /// Refills the tree from the syntax manager and the lists.
  void FillTagsTree();
  /// Fills the children of a node shown for the first time.
  void treeTagsExpanding(QTreeWidgetItem* item);
  /// Inserts the selected node into the active document.
  void treeTagsDblClick();
  /// A key on the selected tag node: assign, clear or refuse.
  void treeTagsKeyDown(int virtualKey, bool shift, bool ctrl, bool alt);
  /// The colours of the selected tag, as the colour picker sets them.
  void clrForeChange(const QColor& fore, const QColor& back);
  void HideTagClick();
  void ShowAllTagsClick();
  void spdTagsClick();
  void ShortcutsClick();
  void popTagPropertiesClick();
  void btnAddEditTagsClick();
  void btnLoadColorsClick();
  void btnSaveColorsClick();
  void btnTagsChangeClick();
  void btnTagsClearClick();
  /// The editor shows the selected node's key.
  void treeTagsMouseDown();
  /// Selects the top node of a tag (its text before the key, case-blind)
  /// and inserts it as a double-click would; false when there is none.
  bool InsertTagByName(const QString& tag);
  /// The selected node's tag name; empty without one.
  QString SelectedTag() const;
  /// The text and background colour a node is drawn in when not selected.
  std::pair<QColor, QColor> NodeColours(const QTreeWidgetItem* item) const;

 private:
  const HTMLSyntaxManager* Definitions() const;
  void treeTagsChange();
  void PickSwatch(bool front);
  QColor fore_, back_;
};

/// The panel of the main window, or null while it is not built.
TTagsPanel* TagsPanel(TfrmMain& main);
/// Builds the HTML Tags panel when missing; the panel.
TTagsPanel* CreateTagsPanel(TfrmMain& main, bool visible = true);

/// The start-up loading (syntax files, lists, keys bound to the window),
/// the panel's builder, the Tools menu items and the user tag buttons.
void InstallTagsPanel(TfrmMain& main);

/// Reloads the active syntax files into the program's syntax manager and
/// has every document reparse. Gives the files that failed.
QStringList btnSynchTagsClick();
/// "Default" from the Preferences again; the tree repaints.
void SetDefaultTagColor();

}  // namespace tabrix
