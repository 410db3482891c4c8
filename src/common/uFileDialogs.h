#pragma once
// The one file chooser of the program. Every caller sets the properties,
// calls Execute and reads Filename (and Files when several may be chosen).
// The chooser shows Qt's file dialog; what the user chose then passes the
// program's own name rules (see ChosenPath and ValidateFileName), so every
// caller gets clean absolute paths and the same questions, whichever dialog
// asked.

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

#include "common/uDialogHook.h"

class QWidget;
class QFileDialog;
class QTreeView;

namespace tabrix {

/// A set of option flags of one enumeration (bit n is element n).
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr TEnumSet& Include(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr TEnumSet& Exclude(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr unsigned Bit(E e) { return 1u << static_cast<unsigned>(e); }
  unsigned bits_ = 0;
};

/// The options of the system-style dialog (scoped: the settings catalogue
/// has a flag ofReadOnly of its own).
enum class TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
};
using TWinOptions = TEnumSet<TOpenOption>;

/// The options of the program's own dialog.
enum class TPTOpenOption {
  ptofAllowMultiselect,
  ptofCreatePrompt,
  ptofExtensionDifferent,
  ptofFileMustExist,
  ptofHideReadOnly,
  ptofNoChangeDir,
  ptofNoDereferenceLinks,
  ptofNoReadOnlyReturn,
  ptofNoTestFileCreate,
  ptofNoValidate,
  ptofOverwritePrompt,
  ptofReadOnly,
  ptofPathMustExist,
  ptofShareAware,
  ptofShowHelp,
  ptofAllowTree,
  ptofShowTree,
  ptofShowHints,
};
using TPTOpenOptions = TEnumSet<TPTOpenOption>;
using TCustomOptions = TPTOpenOptions;

// The option sets the choosers usually pass: opening one or more existing
// files, and saving with a question before replacing a file.
inline constexpr TWinOptions kOpenWinOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofAllowMultiSelect,
                                             TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
inline constexpr TCustomOptions kOpenCustomOptions{TPTOpenOption::ptofAllowMultiselect,
                                                   TPTOpenOption::ptofFileMustExist, TPTOpenOption::ptofHideReadOnly,
                                                   TPTOpenOption::ptofPathMustExist};
inline constexpr TWinOptions kSaveWinOptions{TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly};
inline constexpr TCustomOptions kSaveCustomOptions{TPTOpenOption::ptofHideReadOnly,
                                                   TPTOpenOption::ptofOverwritePrompt};

/// The checks a chosen name goes through, whichever option set asked for them.
struct TNameChecks {
  bool multiSelect = false;
  bool fileMustExist = false;
  bool overwritePrompt = false;
  bool createPrompt = false;
  bool noReadOnlyReturn = false;
};
TNameChecks ChecksOf(const TWinOptions& options);
TNameChecks ChecksOf(const TPTOpenOptions& options);

// ---- name rules

/// The absolute path a name typed in folder stands for, as the file system
/// reads it: a name beginning with "/" stands for itself, any other is taken
/// below folder. Empty components count for nothing ("a//b.htm" is
/// "a/b.htm"), "." stays where it is, ".." climbs one folder and never above
/// "/"; "..." and other names of dots are ordinary names. A trailing "/" is
/// dropped. An empty (or blank) name gives the empty text.
QString ChosenPath(const QString& folder, const QString& name);
/// name with "." and defaultExt appended when its file name has no
/// extension; unchanged when defaultExt is empty.
QString WithDefaultExtension(const QString& name, const QString& defaultExt);
/// Whether fullPath may be returned under the checks, asking the user where
/// they call for it (replace an existing file, create a missing one) and
/// telling why a name is refused.
bool ValidateFileName(const QString& fullPath, const TNameChecks& checks);

class TFileDialog;

/// What the dialog hands back: the folder it shows and the names chosen or
/// typed there (relative to that folder or absolute).
struct TFileDialogAnswer {
  bool accepted = false;
  QString folder;
  QStringList names;
  bool operator==(const TFileDialogAnswer&) const = default;
};

/// Answers the chooser in the user's place. It is asked again after a name
/// was refused, as the dialog stays open then; answer Cancel to end. Giving
/// the refused answer once more counts as Cancel, so a hook with a single
/// answer never keeps the chooser asking.
using TFileDialogHook = TDialogHook<TFileDialog, TFileDialogAnswer>;
TFileDialogHook& FileDialogHook();

/// The program's own dialog with its preview: true when the user confirmed,
/// with Files and Filename set. The shell installs it; until then the
/// chooser shows Qt's dialog whatever the setting says.
using TOwnFileDialog = std::function<bool(TFileDialog&)>;
/// Installs the own dialog (an empty function takes it away).
void InstallOwnFileDialog(TOwnFileDialog dialog);

/// Widens the modified-date column (column 3) of a file list's details to
/// the widest date this locale's short form can write, so that no date is
/// cut; sized once, from the font, whatever the folder shown holds.
void FitDateColumn(QTreeView& list);
/// The same for the details of the system file dialog, which is also made,
/// as it first shows, as wide as its details need to show the date column
/// in sight, within the screen.
void FitDateColumn(QFileDialog& dialog);

/// The system file dialog as the program's smaller choosers ask it: with
/// a caption, a starting folder and a filter ("Name (*.a *.b);;All (*)"),
/// its dates whole. Each gives the chosen path(s), or nothing on Cancel.
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QStringList ChooseFilesToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString ChooseExistingFolder(QWidget* parent, const QString& caption, const QString& start);

class TFileDialog {
 public:
  /// UseWinDialog starts as the negation of the setting UseCustomFileDialog.
  explicit TFileDialog(QWidget* owner = nullptr);

  /// True when the user confirmed a choice; Files then holds every chosen
  /// file (absolute paths, in the dialog's order) and Filename the first.
  /// After Cancel Files is empty and Filename is as it was.
  bool Execute();

  QWidget* Owner() const { return owner_; }
  /// The checks Execute applies under the current options.
  TNameChecks Checks() const;

  QStringList Files;
  bool UseWinDialog = true;
  bool OpenFile = true;
  bool Preview = false;
  /// "description|mask;mask|description|mask..."
  QString Filter;
  /// Kept for callers; the dialog always opens on the first filter entry.
  int FilterIndex = 0;
  QString InitialDir;
  QString Title;
  QString DefaultExt;
  QString Filename;
  TWinOptions WinOptions;
  TCustomOptions CustomOptions;

 private:
  TFileDialogAnswer Ask() const;
  TFileDialogAnswer RunQtDialog() const;
  /// The chosen names after the name rules and checks; empty when one of
  /// them was refused.
  QStringList AcceptedNames(const TFileDialogAnswer& answer) const;

  QWidget* owner_;
};

}  // namespace tabrix
