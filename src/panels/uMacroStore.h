#pragma once
// The program's macros: the tree of the macros file, kept in memory from
// first need to the end of the run and written whole after every change,
// with the operations the Macros panel, the macro keys, the toolbar's macro
// buttons and the tag dialogs' "Create Macro" perform on it. Nothing here
// needs the panel: it only shows the tree and hands its selection in.

#include "common/uDialogHook.h"
#include "panels/uMacroFile.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tabrix {

/// What the "Edit Macro" dialog shows and what it gives back on Ok.
struct TMacroEditRequest {
  QString Name;
  QString Before;
  QString After;
};

/// The dialog itself, installed by the piece that builds it.
class IMacroEditor {
 public:
  virtual ~IMacroEditor() = default;
  /// Shows the dialog prefilled; the texts on Ok, none on Cancel.
  virtual std::optional<TMacroEditRequest> Edit(const TMacroEditRequest& request) = 0;
};
void InstallMacroEditor(IMacroEditor* editor);

/// Answers in the user's place: while set, the dialog does not show.
using TMacroEditHook = TDialogHook<TMacroEditRequest, std::optional<TMacroEditRequest>>;
TMacroEditHook& MacroEditHook();
/// The hook's answer, else the installed dialog's; none without either.
std::optional<TMacroEditRequest> ShowEditMacro(const TMacroEditRequest& request);

class TMacroStore : public QObject {
  Q_OBJECT

 public:
  /// The program's store, loaded from the macros file on first use.
  static TMacroStore& Instance();

  explicit TMacroStore(const QString& fileName, QObject* parent = nullptr);

  const TMacroTree& Tree() const { return tree_; }
  QString FileName() const { return fileName_; }
  /// Reads the file again (a missing file: an empty tree). A file that
  /// exists but cannot be read gives an empty tree, says so, and is never
  /// saved over until it is read.
  void Reload();
  /// Reads another file from now on.
  void Open(const QString& fileName);

  /// The macro's texts around the active document's selection, the caret
  /// after them, the focus in the document; false when there is no document
  /// or no such macro.
  bool RunMacro(const QString& name);

  // The panel's commands; each shows its own questions and messages, writes
  // the file after a change and answers the node to select (none: nothing
  // changed).
  /// The "Edit Macro" dialog prefilled, again until it is cancelled or the
  /// macro can be stored; added into the category at selected, beside the
  /// macro there, else below the root.
  std::optional<TMacroPath> AddMacro(const TMacroPath& selected, const QString& name, const QString& before,
                                     const QString& after);
  /// Properties of a macro: the dialog with its texts, again until cancelled
  /// or stored; a rename takes the toolbar buttons along.
  std::optional<TMacroPath> EditMacro(const TMacroPath& path);
  /// Asks a name, again while it is refused; adds a category.
  std::optional<TMacroPath> AddCategory();
  /// Asks a new name for the category, again while it is refused.
  std::optional<TMacroPath> RenameCategory(const TMacroPath& path);
  /// Delete on a macro or a category, after its question; the macros'
  /// toolbar buttons go with them. True when something was deleted.
  bool DeleteNode(const TMacroPath& path);
  /// Moves a macro to the root or a category (see TMacroTree::CanMove).
  std::optional<TMacroPath> MoveMacro(const TMacroPath& path, const TMacroPath& target);

  /// The toolbars' macro buttons, which follow renames and deletions.
  std::function<void(const QString& name)> OnRemoveButtons;
  std::function<void(const QString& oldName, const QString& newName)> OnRenameButtons;

 signals:
  /// The tree changed; select is the node to select afterwards.
  void Changed(const TMacroPath& select);

 private:
  bool Save();
  void Commit(const TMacroPath& select);

  QString fileName_;
  TMacroTree tree_;
  bool unread_ = false;  ///< the file is there but could not be read
};

}  // namespace tabrix
