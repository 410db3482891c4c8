/*
 * Turns a snapshot of the document situation into lists of settings for the toolbar, for one menu
 * at a time and for the save indicator; it touches no widget itself. ToolbarStates branches on
 * closing and then on whether a document is open, while MenuStates picks a builder by the menu's
 * name. Both lists are only appended to, and order carries meaning: a broad setting goes in first
 * and a later entry for the same command or item overrides it. They must therefore be applied from
 * front to back.
 */
#include "shell/uCommandStates.h"

#include "common/ToolbarCommandNumbers.h"
#include "shell/uMenuLayout.h"

namespace tabrix {

namespace {

using TCommands = std::vector<std::pair<int, bool>>;

// Both ends are included, so the result depends on how the command numbers are ordered: a command
// renumbered into or out of a range changes state with it. Nothing is added when last is below
// first.
void SetRange(TCommands& commands, int first, int last, bool enabled) {
  for (int command = first; command <= last; ++command) commands.emplace_back(command, enabled);
}

void SetEach(TCommands& commands, std::initializer_list<int> numbers, bool enabled) {
  for (int command : numbers) commands.emplace_back(command, enabled);
}

void WithoutDocument(TToolbarStates& states) {
  TCommands& commands = states.Commands;
  states.ClearCaret = true;
  SetRange(commands, tcSave, tcHeading, false);
  SetEach(commands, {tcDHTML, tcInsert}, false);
  SetRange(commands, tcImage, tcBody, false);
  SetRange(commands, tcTagsUpper, tcPasteTable, false);
  // Set after the ranges, so these three stay usable even if a range above covers one of their
  // numbers.
  SetEach(commands, {tcNew, tcOpen, tcTXXOpen}, true);
  // The navigation controls, list buttons, style box and partner button
  // keep the false they start with.
}

void WithDocument(TToolbarStates& states, const TCommandSituation& situation) {
  TCommands& commands = states.Commands;
  SetEach(commands, {tcNew, tcOpen}, true);
  // A document without a file name can be saved even when unchanged; a named one only once it is
  // dirty.
  commands.emplace_back(tcSave, situation.Dirty || situation.FileName.isEmpty());
  SetEach(commands, {tcSaveAs, tcSaveAll, tcSaveRemote}, true);
  SetRange(commands, tcMatching, tcBody, true);
  states.NavigationControls = true;
  SetEach(commands, {tcTXXOpen, tcFind, tcReplace, tcPreview, tcSpell, tcThes, tcPrint}, true);
  const bool selection = situation.SelLength > 0;
  SetEach(commands, {tcCut, tcCopy}, selection);
  SetEach(commands, {tcPaste, tcPasteLeft, tcPasteTable}, situation.ClipboardHasText);
  commands.emplace_back(tcUndo, situation.CanUndo);
  states.UndoList = situation.CanUndo;
  commands.emplace_back(tcRedo, situation.CanRedo);
  states.RedoList = situation.CanRedo;
  SetRange(commands, tcImage, tcEmbed, true);
  SetEach(commands, {tcDHTML, tcTagsLower, tcTagsUpper, tcTabrixLink}, true);
  // Visible and enabled follow the same flag here, whereas without a document both stay false even
  // if a partner is configured.
  states.PartnerVisible = situation.PartnerAvailable;
  states.PartnerEnabled = situation.PartnerAvailable;
  SetRange(commands, tcFont, tcHeading, true);
  SetEach(commands, {tcCreate, tcInsert}, true);
  states.StyleBox = true;
}

// Gives one entry for each item of the menu except separators. Only Enabled is filled in, so
// visibility, check mark and caption stay as they are.
void SetAll(std::vector<TMenuItemState>& states, const QString& menu, bool enabled) {
  for (const QString& name : MenuItemNames(menu))
    if (!IsSeparator(name)) states.push_back({name, enabled, {}, {}, {}});
}

void Enable(std::vector<TMenuItemState>& states, const QString& name, bool enabled) {
  states.push_back({name, enabled, {}, {}, {}});
}

void Show(std::vector<TMenuItemState>& states, const QString& name, bool visible) {
  states.push_back({name, {}, visible, {}, {}});
}

void FileMenu(std::vector<TMenuItemState>& states, const TCommandSituation& situation) {
  const bool doc = situation.HasDocument();
  for (const char* name : {"mnuFileSave", "mnuFileSaveAs", "mnuFileSaveAll", "mnuFileSaveRemote"})
    Enable(states, QString::fromLatin1(name), doc);
  Show(states, QStringLiteral("mnuFileClose"), doc);
  // Both flags are needed: the close button's state counts only once the panel exists.
  const bool closeWebSite = situation.WebSitesPanelExists && situation.WebSiteCloseEnabled;
  Show(states, QStringLiteral("mnuFileCloseWebsite"), closeWebSite);
  // Shown as soon as either close item is, so with a web site to close but no document it still
  // appears.
  Show(states, QStringLiteral("nFileClose"), closeWebSite || doc);
  for (const char* name : {"nFilePreview", "mnuFilePreview", "nFilePrint", "mnuFilePrint", "mnuFilePrintSetup"})
    Show(states, QString::fromLatin1(name), doc);
}

// The Undo or Redo item: disabled keeps the caption reset to its own, enabled
// shows the step it would undo or redo.
void StepItem(std::vector<TMenuItemState>& states, const QString& name, const QString& caption, bool can,
              const QString& description) {
  // With the description "Typing", "&Undo" becomes "&Undo Typing". The caption is set in both
  // cases, so the text of an earlier step does not linger.
  states.push_back({name, can, {}, {}, can ? caption + QLatin1Char(' ') + description : caption});
}

void EditMenu(std::vector<TMenuItemState>& states, const TCommandSituation& situation) {
  // Sets the whole menu first; the entries below then narrow single items, which works only
  // because they come later.
  SetAll(states, QStringLiteral("mnuEdit"), situation.HasDocument());
  if (situation.HasDocument()) {
    const bool selection = situation.SelLength > 0;
    Enable(states, QStringLiteral("mnuEditCut"), selection);
    Enable(states, QStringLiteral("mnuEditCopy"), selection);
    StepItem(states, QStringLiteral("mnuEditUndo"), QStringLiteral("&Undo"), situation.CanUndo,
             situation.LastUndoDescription);
    StepItem(states, QStringLiteral("mnuEditRedo"), QStringLiteral("&Redo"), situation.CanRedo,
             situation.LastRedoDescription);
    Enable(states, QStringLiteral("mnuEditPaste"), situation.ClipboardHasText);
    Enable(states, QStringLiteral("mnuEditPasteSpecial"), situation.ClipboardHasText);
  }
  // Comes last to override the blanket setting, keeping preferences reachable with no document
  // open.
  Enable(states, QStringLiteral("mnuEditPreferences"), true);
}

void ConvertMenu(std::vector<TMenuItemState>& states, const TCommandSituation& situation) {
  const bool doc = situation.HasDocument();
  // The selection length is meaningful only with a document open, hence the test of doc first.
  const bool selection = doc && situation.SelLength > 0;
  Enable(states, QStringLiteral("mnuRelToAbs"), selection);
  Enable(states, QStringLiteral("mnuAbsToRel"), selection);
  for (const char* name : {"mnuFormatExt", "mnuFormatSlash", "mnuFormatCR", "mnuFormatStrip"})
    Enable(states, QString::fromLatin1(name), doc);
}

void FileFormatMenu(std::vector<TMenuItemState>& states, const TCommandSituation& situation) {
  const std::pair<const char*, const char*> items[] = {
      {"mnuFormatWinFile", "win"}, {"mnuFormatUnixFile", "unix"}, {"mnuFormatMacFile", "mac"}};
  // All three marks are cleared before one is set, so a caption matching none of them leaves the
  // menu without a mark.
  for (const auto& [name, caption] : items)
    states.push_back({QString::fromLatin1(name), {}, {}, false, {}});
  for (const auto& [name, caption] : items)
    if (situation.EOLCaption.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
      states.push_back({QString::fromLatin1(name), {}, {}, true, {}});
}

}  // namespace

TToolbarStates ToolbarStates(const TCommandSituation& situation) {
  TToolbarStates states;
  // Returns before any command is added; Apply tells the caller to leave the controls alone, since
  // the other fields hold mere defaults.
  if (situation.Closing) {
    states.Apply = false;
    return states;
  }
  // Starts as disabled and is enabled by a second entry when a site is open, independently of the
  // document count.
  states.Commands.emplace_back(tcCloseWebsite, false);
  if (situation.WebSitesPanelExists && situation.WebSiteOpen) states.Commands.emplace_back(tcCloseWebsite, true);
  if (situation.HasDocument()) WithDocument(states, situation);
  else WithoutDocument(states);
  return states;
}

std::vector<TMenuItemState> MenuStates(const QString& menu, const TCommandSituation& situation) {
  std::vector<TMenuItemState> states;
  const bool doc = situation.HasDocument();
  if (menu == QLatin1String("mnuFile")) {
    FileMenu(states, situation);
  } else if (menu == QLatin1String("mnuEdit")) {
    EditMenu(states, situation);
  } else if (menu == QLatin1String("mnuInsert") || menu == QLatin1String("mnuWindow")) {
    SetAll(states, menu, doc);
  } else if (menu == QLatin1String("mnuFormat")) {
    SetAll(states, menu, doc);
    // Stays enabled without a document although its Insert and Apply items, set when that menu
    // opens, do not.
    Enable(states, QStringLiteral("mnuFormatCSS"), true);
  } else if (menu == QLatin1String("mnuFormatConvert")) {
    ConvertMenu(states, situation);
  } else if (menu == QLatin1String("mnuFormatUnix")) {
    FileFormatMenu(states, situation);
  } else if (menu == QLatin1String("mnuFormatCSS")) {
    Enable(states, QStringLiteral("mnuFormatCSSInsert"), doc);
    Enable(states, QStringLiteral("mnuFormatCSSApply"), doc);
  }
  // An unknown menu name gives an empty list, which changes nothing.
  return states;
}

TSaveIndicator SaveIndicatorState(bool show, const TCommandSituation& situation, bool hasActive) {
  if (!show || !situation.HasDocument()) return {};
  // Having documents but no active one counts as not saved, whatever Dirty says.
  const bool notSaved = !hasActive || situation.Dirty;
  return {notSaved, !notSaved};
}

}  // namespace tabrix
