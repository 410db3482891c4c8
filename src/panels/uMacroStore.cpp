/*
 * Holds the program's macro tree and carries out the user's changes to it. Each change follows one
 * path: ask in a dialog until the entry is acceptable or cancelled, alter the tree, move or drop
 * the macro's shortcut key, then Commit, which saves the file and emits Changed with the path to
 * select. Toolbar buttons are told last, through optional callbacks. The edit dialog is reached
 * through a replaceable hook or an installed editor, so this code does not depend on its widgets.
 * Paths are valid only until the next change, because levels are sorted again.
 */
#include "panels/uMacroStore.h"

#include "common/ServiceSlot.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "document/uMarkupInserts.h"
#include "panels/uMacroKeys.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uTagDialogFrame.h"

namespace tabrix {

namespace {

// Not owned; null until an editor is installed, and ShowEditMacro then answers as if the user had
// cancelled.
IMacroEditor* editor = nullptr;

// Shows the dialog until it is cancelled or its entry can be stored: a
// refused entry gets its message and the dialog again, with what was typed.
// taken tells whether a name belongs to another macro, message what to say then.
std::optional<TMacro> AskMacro(TMacroEditRequest request, const std::function<bool(const QString&)>& taken,
                               const std::function<void(const QString&)>& sayTaken) {
  for (;;) {
    const std::optional<TMacroEditRequest> answer = ShowEditMacro(request);
    if (!answer) return std::nullopt;
    // The answer becomes the next request, which is how a refused entry comes back with its text
    // as typed, before the line breaks are converted.
    request = *answer;
    const TMacro macro{answer->Name, MacroLineBreaks(answer->Before), MacroLineBreaks(answer->After)};
    // The entry's form is judged before its name is looked up, so one attempt gets one message at
    // most.
    if (const QString problem = MacroEntryProblem(macro); !problem.isEmpty()) {
      MessageDlg(problem, mtWarning, mbOK);
      continue;
    }
    if (taken(macro.Name)) {
      sayTaken(macro.Name);
      continue;
    }
    return macro;
  }
}

}  // namespace

void InstallMacroEditor(IMacroEditor* installed) { editor = installed; }

TMacroEditHook& MacroEditHook() {
  static TMacroEditHook hook;
  return hook;
}

// The hook goes before the installed editor, so setting it replaces the dialog for every caller.
std::optional<TMacroEditRequest> ShowEditMacro(const TMacroEditRequest& request) {
  if (MacroEditHook()) return MacroEditHook()(request);
  if (editor) return editor->Edit(request);
  return std::nullopt;
}

// Created on first use and never deleted, so it remains usable while other static objects are
// destroyed at exit.
TMacroStore& TMacroStore::Instance() {
  static TMacroStore* store = new TMacroStore(MacrosFileName());
  return *store;
}

TMacroStore::TMacroStore(const QString& fileName, QObject* parent) : QObject(parent), fileName_(fileName) { Reload(); }

void TMacroStore::Open(const QString& fileName) {
  fileName_ = fileName;
  Reload();
}

// Replaces the tree with the file's contents; changes that were not saved are lost. The empty path
// in Changed stands for the root, as no earlier path need fit the new tree.
void TMacroStore::Reload() {
  unread_ = !tree_.Load(fileName_);
  if (unread_) {
    // The macros in it are still the user's: a change made now must not
    // replace them with an empty tree.
    tree_ = TMacroTree();
    MessageDlg(QStringLiteral("The macros file ") + fileName_ + QStringLiteral(" could not be read; it will not be saved over."),
               mtError, mbOK);
  }
  emit Changed({});
}

bool TMacroStore::Save() {
  // Silent, since Reload has already told the user. Changes then live in memory until a Reload,
  // and saving works again once one succeeds.
  if (unread_) return false;
  QString error;
  if (tree_.Save(fileName_, &error)) return true;
  MessageDlg(QStringLiteral("The macros could not be saved to %1: %2").arg(fileName_, error), mtError, mbOK);
  return false;
}

// Changed goes out even when saving fails, because the tree in memory has changed and listeners
// must show it.
void TMacroStore::Commit(const TMacroPath& select) {
  Save();
  emit Changed(select);
}

// Hands the macro to the active document as a line: name bold, before A and after B give
// }{bold}}{{A{{}}B. Focus then goes to the document's edit view, away from the panel or button
// that started it. False when there is no such macro or no active document.
bool TMacroStore::RunMacro(const QString& name) {
  const std::optional<TMacro> macro = tree_.FindMacro(name);
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  if (!macro || !doc) return false;
  doc->InsertMacroLine(macro->Line());
  doc->activateWindow();
  if (THTMLEditView* view = doc->rtfDoc()) view->setFocus(Qt::OtherFocusReason);
  return true;
}

std::optional<TMacroPath> TMacroStore::AddMacro(const TMacroPath& selected, const QString& name, const QString& before,
                                                const QString& after) {
  const std::optional<TMacro> macro = AskMacro(
      {name, before, after}, [this](const QString& entered) { return tree_.MacroNameExists(entered); },
      [](const QString& entered) {
        MessageDlg(QStringLiteral("A Macro named ") + entered + QStringLiteral(" already exists"), mtError, mbOK);
      });
  if (!macro) return std::nullopt;
  // The tree picks the place: inside a selected root or category, beside a selected macro. The
  // returned path is the one to select.
  const TMacroPath path = tree_.AddMacro(selected, *macro);
  Commit(path);
  return path;
}

std::optional<TMacroPath> TMacroStore::EditMacro(const TMacroPath& path) {
  const TMacroNode* node = tree_.Node(path);
  if (!node || !node->IsMacro) return std::nullopt;
  // A copy, because ReplaceMacro alters the tree that node points into, while the old name is
  // still needed for the key and the buttons.
  const TMacro old = node->Macro;
  // The macro's own name does not count as taken, so its texts can be changed without renaming it.
  const std::optional<TMacro> macro = AskMacro(
      {old.Name, old.Before, old.After},
      [this, &old](const QString& entered) { return entered != old.Name && tree_.MacroNameExists(entered); },
      [](const QString&) { ShowMessage(QStringLiteral("macro name exists")); });
  if (!macro) return std::nullopt;
  const TMacroPath now = tree_.ReplaceMacro(path, *macro);
  // The key goes along before the tree shows the new name with it.
  if (macro->Name != old.Name) RenameMacroKey(old.Name, macro->Name);
  Commit(now);
  // Buttons follow after Commit, so toolbars are rebuilt when the store already knows the new
  // name.
  if (macro->Name != old.Name && OnRenameButtons) OnRenameButtons(old.Name, macro->Name);
  return now;
}

std::optional<TMacroPath> TMacroStore::AddCategory() {
  for (;;) {
    const std::optional<QString> name =
        InputBox(nullptr, QStringLiteral("Create new Category"),
                 QStringLiteral("Please enter the name of the new Macro Category: "), QString());
    // A blank name counts as cancelling, not as an error to report.
    if (!name || name->trimmed().isEmpty()) return std::nullopt;
    if (const QString problem = CategoryNameProblem(tree_, *name); !problem.isEmpty()) {
      MessageDlg(problem, mtWarning, mbOK);
      continue;
    }
    const TMacroPath path = tree_.AddCategory(*name);
    Commit(path);
    return path;
  }
}

std::optional<TMacroPath> TMacroStore::RenameCategory(const TMacroPath& path) {
  const TMacroNode* node = tree_.Node(path);
  // The empty path is the root, which has no name to edit.
  if (!node || node->IsMacro || path.isEmpty()) return std::nullopt;
  const QString current = node->Name;
  QString text = current;
  for (;;) {
    const std::optional<QString> name =
        InputBox(nullptr, QStringLiteral("Edit Category"),
                 QStringLiteral("Please enter the new name for this Macro Category: "), text);
    // An unchanged name ends here too; otherwise CategoryNameProblem would find the category's own
    // name already taken.
    if (!name || name->trimmed().isEmpty() || *name == current) return std::nullopt;
    // Kept so that a refused name is offered again for correction.
    text = *name;
    if (const QString problem = CategoryNameProblem(tree_, *name); !problem.isEmpty()) {
      MessageDlg(problem, mtWarning, mbOK);
      continue;
    }
    const TMacroPath now = tree_.RenameCategory(path, *name);
    Commit(now);
    return now;
  }
}

// Asks before deleting a macro or a category with macros in it; an empty category goes without a
// question, and the root is refused.
bool TMacroStore::DeleteNode(const TMacroPath& path) {
  const TMacroNode* node = tree_.Node(path);
  if (!node || path.isEmpty()) return false;
  if (node->IsMacro) {
    if (MessageDlg(QStringLiteral("Are you sure you want to delete the macro '") + node->Name + QStringLiteral("'?"),
                   mtWarning, mbOKCancel) != mrOk)
      return false;
  } else if (!node->Children.isEmpty()) {
    if (MessageDlg(QStringLiteral("This category contains Macros. Are you sure you want to remove this category?"),
                   mtConfirmation, mbYes | mbNo) == mrNo)
      return false;
  }
  // The parent is what gets selected afterwards: deleting path 2, 0 selects path 2, and deleting
  // path 2 selects the root.
  TMacroPath parent = path;
  parent.removeLast();
  // Remove hands back the macros that went, since their names are needed below and node no longer
  // points to anything valid.
  const QList<TMacro> removed = tree_.Remove(path);
  // A removed macro leaves no key or button behind, whether it went alone
  // or with its category.
  for (const TMacro& macro : removed) RemoveMacroKey(macro.Name);
  Commit(parent);
  if (OnRemoveButtons)
    for (const TMacro& macro : removed) OnRemoveButtons(macro.Name);
  return true;
}

std::optional<TMacroPath> TMacroStore::MoveMacro(const TMacroPath& path, const TMacroPath& target) {
  const std::optional<TMacroPath> moved = tree_.Move(path, target);
  // A move that is not allowed leaves the tree as it was, so nothing is saved or announced.
  if (moved) Commit(*moved);
  return moved;
}

namespace {
// Registers the editor slot under a name, with a test that is true while no editor is installed.
const TServiceSlotRegistration registered{"MacroEditor", [] { return editor == nullptr; }};
}  // namespace

}  // namespace tabrix
