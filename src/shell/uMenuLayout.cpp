/*
 * Holds the menu bar as one constant table of text rows and turns it, on first use, into a list of
 * item records that the lookups read. A first pass copies the rows and sets the hidden flag; a
 * second marks the items that open a submenu, which can only be decided once the full list exists.
 * The finished list is shared by its callers and stays constant afterwards. The lookups scan it
 * from the start, so row order decides the order of a menu's items, and a name has to be unique
 * for a lookup by name to find the right item.
 */
#include "shell/uMenuLayout.h"

namespace tabrix {

namespace {

// Plain pointers to string literals let the whole table be constexpr; the QString copies are made
// once, in BuildLayout. A new menu item needs only a new row at its place, plus an entry in one of
// the two name lists below the table if it starts hidden or is a submenu without rows.
struct TRow {
  // Must equal the Name of another row exactly, or be mnuMain for a top-level menu. Nothing checks
  // it: a misspelt value files the item under a menu that no row describes. Rows of one menu need
  // not stand together. The View menu has two rows near the top and two much further down, and
  // MenuItemNames joins them as mnuViewToolbars, mnuViewResMan, mnuViewImageLab, mnuMultiM.
  const char* Menu;
  // The key that ties everything together: child rows repeat it in Menu, the two name lists below
  // the table repeat it, and IsSeparator looks items up by it. Renaming an item means changing all
  // of these. Separators need names of their own too, because their captions are all the same.
  const char* Name;
  // Uses Qt's ampersand rules: a single one marks the next letter as the mnemonic, a doubled one
  // shows as a real ampersand. "&Date && Time" therefore reads "Date & Time" with D as its letter.
  const char* Caption;
  // Only this text becomes the item's Shortcut. A key written inside a caption is just words: the
  // preview item says "(F9)" but has an empty shortcut here, and so has the window switcher with
  // its "(Ctrl + Tab)".
  const char* Shortcut;
};

// Submenu items are recognised by having items of their own; hidden items
// are listed in kHidden. A caption "-" is a separator.
constexpr TRow kRows[] = {
    {"mnuMain", "mnuFile", "&File", ""},
    {"mnuMain", "mnuEdit", "&Edit", ""},
    {"mnuMain", "mnuView", "&View", ""},
    {"mnuMain", "mnuInsert", "&Insert", ""},
    {"mnuMain", "mnuFormat", "F&ormat", ""},
    {"mnuMain", "mnuWindow", "  &Window", ""},
    {"mnuMain", "mnuHelp", "  &Help", ""},

    {"mnuView", "mnuViewToolbars", "&Toolbars", ""},
    {"mnuView", "mnuViewResMan", "&Resource Manager", ""},
    {"mnuViewResMan", "mnuViewRMLocal", "Local &Files", ""},
    {"mnuViewResMan", "mnuViewRMInternet", "&Internet Files", ""},
    {"mnuViewResMan", "mnuViewRMScout", "&HTML Property Sheet", ""},
    {"mnuViewResMan", "mnuRMClipboard", "MultiLine &Clipboard", ""},
    {"mnuViewResMan", "mnuViewRMProjects", "&WebSites", ""},
    {"mnuViewResMan", "mnuViewRMMacros", "&Macro Editor", ""},
    {"mnuViewResMan", "mnuViewRMTags", "HTML &Tags", ""},
    {"mnuViewResMan", "mnuViewRMKitbags", "&Kitbagz", ""},
    {"mnuViewResMan", "mnuViewRMExtChar", "&Extended Characters", ""},
    {"mnuViewResMan", "mnuViewRMNetscape", "&Bookmarks / Favorites", ""},
    {"mnuViewResMan", "N8", "-", ""},
    {"mnuViewResMan", "mnuViewRMAppearance", "Appearance", ""},
    {"mnuViewResMan", "nViewRMConfigurations", "-", ""},
    {"mnuViewResMan", "mnuViewRMConfigurations", "Configurations", ""},
    {"mnuViewRMAppearance", "mnuViewRMLeftResourceManagerVisible", "Left Resource Manager Visible", ""},
    {"mnuViewRMAppearance", "mnuViewRMRightResourceManagerVisible", "Right Resource Manager Visible", ""},
    {"mnuViewRMAppearance", "nViewRMTabs", "-", ""},
    {"mnuViewRMAppearance", "mnuViewRMTabsVisibleonLeftSide", "Tabs Visible on Left Side", ""},
    {"mnuViewRMAppearance", "mnuViewRMTabsVisibleonRightSide", "Tabs Visible on Right Side", ""},
    {"mnuViewRMConfigurations", "mnuResViewAll", "All Resources", ""},
    {"mnuViewRMConfigurations", "mnuResFTP", "FTP Configuration", ""},
    {"mnuViewRMConfigurations", "mnuResWebSites", "Websites Configuration", ""},
    {"mnuViewRMConfigurations", "mnuResTags", "Tags Configuration", ""},
    {"mnuViewRMConfigurations", "mnuResMacro", "Macro Configuration", ""},

    {"mnuFile", "mnuFileNew", "&New...", "Ctrl+N"},
    {"mnuFile", "mnuFileOpen", "&Open...", "Ctrl+O"},
    {"mnuFile", "mnuFileOpenRemote", "Open &Remote...", ""},
    {"mnuFile", "mnuFileOpenWebsite", "Open  &WebSite...", ""},
    {"mnuFile", "mnuImportText", "Import &Text Document...", ""},
    {"mnuFile", "nFileClose", "-", ""},
    {"mnuFile", "mnuFileCloseWebsite", "Close We&bSite", ""},
    {"mnuFile", "mnuFileClose", "&Close", "Ctrl+W"},
    {"mnuFile", "nFileSave", "-", ""},
    {"mnuFile", "mnuFileSave", "&Save", "Ctrl+S"},
    {"mnuFile", "mnuFileSaveAs", "Save &As...", "Ctrl+Shift+S"},
    {"mnuFile", "mnuFileSaveRemote", "Sa&ve Remote...", ""},
    {"mnuFile", "mnuFileSaveAll", "Save A&ll", ""},
    {"mnuFile", "nFilePreview", "-", ""},
    {"mnuFile", "mnuFilePreview", "Pr&eview Document... (F9)", ""},
    {"mnuFile", "nFilePrint", "-", ""},
    {"mnuFile", "mnuFilePrint", "&Print...", "Ctrl+P"},
    {"mnuFile", "mnuFilePrintSetup", "Pr&int Setup...", "Ctrl+Shift+P"},
    {"mnuFile", "nFileRecent", "-", ""},
    {"mnuFile", "mnuFileReopen", "R&ecent", ""},
    {"mnuFile", "mnuFileUpdateTabrix", "Update &Tabrix...", ""},
    {"mnuFile", "nFileExit", "-", ""},
    {"mnuFile", "mnuFileExit", "E&xit", ""},

    {"mnuEdit", "mnuEditUndo", "&Undo", "Ctrl+Z"},
    {"mnuEdit", "mnuEditRedo", "&Redo", "Ctrl+Y"},
    {"mnuEdit", "nEditClipboard", "-", ""},
    {"mnuEdit", "mnuEditCut", "Cu&t", "Ctrl+X"},
    {"mnuEdit", "mnuEditCopy", "&Copy", "Ctrl+C"},
    {"mnuEdit", "mnuEditPaste", "&Paste", "Ctrl+V"},
    {"mnuEdit", "mnuEditPasteSpecial", "P&aste Special", ""},
    {"mnuEdit", "mnuEditClear", "C&lear", "Del"},
    {"mnuEdit", "nEditSelect", "-", ""},
    {"mnuEdit", "mnuEditSelAll", "Se&lect All", "Ctrl+A"},
    {"mnuEdit", "nEditFind", "-", ""},
    {"mnuEdit", "mnuEditFind", "&Find...", "Ctrl+F"},
    {"mnuEdit", "mnuEditReplace", "&Replace...", "Ctrl+R"},
    {"mnuEdit", "nEditSpell", "-", ""},
    {"mnuEdit", "mnuEditSpell", "Check S&pelling...", "F7"},
    {"mnuEdit", "mnuEditThesaurus", "Thesaurus", "Shift+F7"},
    {"mnuEdit", "nEditPreferences", "-", ""},
    {"mnuEdit", "mnuEditPreferences", "Preference&s...", ""},
    {"mnuEditPasteSpecial", "mnuEditPasteTable", "Paste Into &Table", ""},
    {"mnuEditPasteSpecial", "mnuEditPasteRight", "&Smart Paste", ""},

    {"mnuView", "mnuViewImageLab", "&ImageLab...", ""},
    {"mnuView", "mnuMultiM", "&Multimedia Manager...", ""},

    {"mnuInsert", "mnuInsertImage", "&Image...", "Ctrl+Shift+I"},
    {"mnuInsert", "mnuInsertLink", "&Hyperlink...", "Ctrl+Shift+H"},
    {"mnuInsert", "mnuInsertILink", "Target I&D...", "Ctrl+Shift+A"},
    {"mnuInsert", "mnuInsertComment", "&Comment...", "Ctrl+Shift+C"},
    {"mnuInsert", "mnuInsertLine", "Horizontal &Rule...", "Ctrl+Shift+N"},
    {"mnuInsert", "mnuInsertList", "Li&st...", "Ctrl+Shift+L"},
    {"mnuInsert", "mnuInsertDefList", "Definitio&n List...", ""},
    {"mnuInsert", "nInsertForm", "-", ""},
    {"mnuInsert", "mnuInsertFormWiz", "Form &Wizard...", "Ctrl+Shift+O"},
    {"mnuInsert", "mnuInsertForm", "&Form Item", ""},
    {"mnuInsert", "nInsertObjects", "-", ""},
    {"mnuInsert", "mnuInsertEmbeded", "&Embedded Item...", ""},
    {"mnuInsert", "mnuInsertFrames", "&Frames...", "Ctrl+Shift+F"},
    {"mnuInsert", "mnuInsertTable", "&Table...", "Ctrl+Shift+T"},
    {"mnuInsert", "mnuThumbnailTable", "I&mage Thumbnail Table...", ""},
    {"mnuInsert", "nInsertSpecial", "-", ""},
    {"mnuInsert", "mnuSpecial", "Speci&al", ""},
    {"mnuInsert", "mnuPublishField", "&Publish Field", "Ctrl+Shift+U"},
    {"mnuInsertForm", "mnuInsertFormCheck", "&Check Box...", ""},
    {"mnuInsertForm", "mnuInsertFormText", "&Text Box...", ""},
    {"mnuInsertForm", "mnuInsertFormHidden", "&Hidden Field...", ""},
    {"mnuInsertForm", "mnuInsertFormPass", "&Password...", ""},
    {"mnuInsertForm", "mnuInsertFormRadio", "&Radio Button...", ""},
    {"mnuInsertForm", "mnuInsertFormReset", "R&eset Button...", ""},
    {"mnuInsertForm", "mnuInsertFormSubmit", "&Submit Field...", ""},
    {"mnuInsertForm", "mnuInsertFormTextArea", "Te&xt Area...", ""},
    {"mnuInsertForm", "mnuInsertFormList", "&List...", ""},
    {"mnuInsertForm", "mnuInsertFormImage", "&Image...", ""},
    {"mnuSpecial", "mnuInsertDate", "&Date && Time", ""},
    {"mnuSpecial", "mnuInsertVersion", "Tabrix &Version", ""},
    {"mnuSpecial", "mnuInsertFilename", "Current &File Name", ""},
    {"mnuSpecial", "mnuInsertWindows", "&Windows Version", ""},
    {"mnuSpecial", "mnuInsertUser", "Windows &User Name", ""},
    {"mnuSpecial", "mnuInsertCompany", "Windows &Company Name", ""},

    {"mnuFormat", "mnuFormatDoc", "&Document Properties...", "Ctrl+Shift+D"},
    {"mnuFormat", "mnuDocInfo", "Document Informatio&n...", ""},
    {"mnuFormat", "mnuAnimate", "Dynamic &HTML Animation...", "Ctrl+Shift+M"},
    {"mnuFormat", "nFormatFont", "-", ""},
    {"mnuFormat", "mnuFormatFont", "&Font...", "F2"},
    {"mnuFormat", "mnuFormatBold", "&Bold", "Ctrl+B"},
    {"mnuFormat", "mnuFormatItalic", "&Italic", "Ctrl+I"},
    {"mnuFormat", "mnuFormatUnderline", "&Underline", "Ctrl+U"},
    {"mnuFormat", "mnuFormatHeading", "&Heading", ""},
    {"mnuFormat", "mnuFormatCenter", "&Center", ""},
    {"mnuFormat", "mnuFormatColor", "&Quick Color...", ""},
    {"mnuFormat", "nFormatConvert", "-", ""},
    {"mnuFormat", "mnuFormatConvert", "Con&vert", ""},
    {"mnuFormat", "mnuFormatPublish", "&Publish Document", "Ctrl+Shift+B"},
    {"mnuFormat", "nFormatCSS", "-", ""},
    {"mnuFormat", "mnuFormatCSS", "Cascading &Style Sheets", ""},
    {"mnuFormatHeading", "mnuFormatH1", "Heading &1", ""},
    {"mnuFormatHeading", "mnuFormatH2", "Heading &2", ""},
    {"mnuFormatHeading", "mnuFormatH3", "Heading &3", ""},
    {"mnuFormatHeading", "mnuFormatH4", "Heading &4", ""},
    {"mnuFormatHeading", "mnuFormatH5", "Heading &5", ""},
    {"mnuFormatHeading", "mnuFormatH6", "Heading &6", ""},
    {"mnuFormatConvert", "mnuRelToAbs", "&Relative To Absolute", ""},
    {"mnuFormatConvert", "mnuAbsToRel", "&Absolute To Relative", ""},
    {"mnuFormatConvert", "nConvertLinks", "-", ""},
    {"mnuFormatConvert", "mnuFormatCR", "Remove &Carriage Returns", ""},
    {"mnuFormatConvert", "mnuFormatUnix", "&File Format", ""},
    {"mnuFormatConvert", "mnuFormatExt", "Convert E&xtended Characters", "Ctrl+Shift+X"},
    {"mnuFormatConvert", "nConvertCase", "-", ""},
    {"mnuFormatConvert", "mnuFormatTagCaseLower", "Convert Tags To &Lower Case", ""},
    {"mnuFormatConvert", "mnuFormatTagCaseUpper", "Convert Tags To &Upper Case", ""},
    {"mnuFormatConvert", "mnuFormatSelectedLower", "Convert &Selection To Lower Case", ""},
    {"mnuFormatConvert", "mnuFormatSelectedUpper", "Con&vert Selection To Upper Case", ""},
    {"mnuFormatConvert", "nConvertSelection", "-", ""},
    {"mnuFormatConvert", "mnuFormatConvertToTable", "Convert Selection To &Table", ""},
    {"mnuFormatConvert", "mnuFormatConvertBList", "Convert Selection To Bulleted List", ""},
    {"mnuFormatConvert", "nConvertText", "-", ""},
    {"mnuFormatConvert", "mnuFormatSlash", "Re&place '\\' with '/'", ""},
    {"mnuFormatConvert", "mnuFormatStrip", "&Strip Tags", ""},
    {"mnuFormatUnix", "mnuFormatWinFile", "&Windows / DOS", ""},
    {"mnuFormatUnix", "mnuFormatUnixFile", "&UNIX", ""},
    {"mnuFormatUnix", "mnuFormatMacFile", "&Macintosh / Amiga", ""},
    {"mnuFormatCSS", "mnuFormatCSSEdit", "&Edit Style Sheets", ""},
    {"mnuFormatCSS", "mnuFormatCSSInsert", "&Insert Style Sheets", ""},
    {"mnuFormatCSS", "mnuFormatCSSApply", "&Apply Style Sheets", ""},

    {"mnuWindow", "mnuWindowCascade", "&Cascade", ""},
    {"mnuWindow", "mnuWindowTile", "&Tile", ""},
    {"mnuWindow", "mnuWindowArrange", "&Arrange Icons", ""},
    {"mnuWindow", "mnuFileCloseAll", "C&lose All", ""},
    {"mnuWindow", "mnuWindowAll", "&Minimize All", ""},
    {"mnuWindow", "mnuWindowSwitch", "Change &Selected  (Ctrl + Tab)", ""},

    {"mnuHelp", "mnuHelpContents", "Con&tents", ""},
    {"mnuHelp", "mnuHelpSearch", "&Search", ""},
    {"mnuHelp", "mnuHelpGlossary", "&Glossary", ""},
    {"mnuHelp", "nHelpReference", "-", ""},
    {"mnuHelp", "mnuHelpHTMLRef", "&HTML Reference", ""},
    {"mnuHelp", "mnuHelpStyleSheets", "&Cascading Style Sheets", ""},
    {"mnuHelp", "nHelpOverview", "-", ""},
    {"mnuHelp", "mnuHelpOverview", "&Overview", ""},
    {"mnuHelp", "mnuKeyboard", "&Keyboard Map", ""},
    {"mnuHelp", "nHelpInternet", "-", ""},
    {"mnuHelp", "mnuHelpForum", "Tab&rix Forums", ""},
    {"mnuHelp", "mnuHelpLinks", "&Internet Links", ""},
    {"mnuHelp", "nHelpAbout", "-", ""},
    {"mnuHelp", "mnuCredits", "Credits and Cop&yright", ""},
    {"mnuHelp", "mnuHelpAbout", "&About Tabrix", ""},
};

// Submenus that stay empty here: their items come from the pieces that own
// them (recent files, the document's styles, the View menu's toolbars, the
// Internet links).
constexpr const char* kEmptySubmenus[] = {"mnuFileReopen", "mnuFormatCSSApply", "mnuViewToolbars", "mnuHelpLinks"};
// Being listed here only sets the Hidden flag. The item keeps its place in the layout, and
// MenuItemNames still returns it, so code that walks a menu has to look at the flag itself. The
// array cannot be emptied to {} because C++ does not allow an array of unknown size with no
// elements; the last entry can only go together with the test in BuildLayout.
constexpr const char* kHidden[] = {"mnuWindowSwitch"};

// Takes the list by reference to its array type, so the range loop knows its length; a plain
// pointer would not compile here. The comparison is exact and case-sensitive.
bool IsListed(const QString& name, const auto& list) {
  for (const char* entry : list)
    if (name == QLatin1String(entry)) return true;
  return false;
}

// Runs once, from MainMenuLayout. The result has exactly one entry per table row, separators
// included, in table order.
QList<TMenuItemDef> BuildLayout() {
  QList<TMenuItemDef> layout;
  for (const TRow& row : kRows) {
    // The literals are read as Latin-1, one character per byte. A caption with characters outside
    // ASCII, saved in a UTF-8 source file, would come out as several wrong characters.
    TMenuItemDef item{QString::fromLatin1(row.Menu), QString::fromLatin1(row.Name), QString::fromLatin1(row.Caption),
                      QString::fromLatin1(row.Shortcut)};
    item.Hidden = IsListed(item.Name, kHidden);
    layout.append(item);
  }
  // Needs its own pass because children usually stand after their parent. When the row of
  // mnuEditPasteSpecial is copied, mnuEditPasteTable has not been read yet, so a test made in the
  // first loop would miss it. Nothing is appended any more, so the references into the list stay
  // valid.
  for (TMenuItemDef& item : layout) {
    // Two cases count as submenus whatever rows they have: the top-level menus, such as mnuFile
    // under mnuMain, and the listed ones that are filled elsewhere. mnuViewToolbars has no child
    // row and would otherwise be taken for a plain command.
    item.Submenu = item.Menu == kMainMenu || IsListed(item.Name, kEmptySubmenus);
    // Compares every item with every other, which is acceptable for a small table walked once. For
    // mnuFormatUnix the row of mnuFormatWinFile matches and sets the mark; for mnuEditCut no row
    // matches and it stays a plain item.
    for (const TMenuItemDef& other : layout)
      if (other.Menu == item.Name) item.Submenu = true;
  }
  return layout;
}

}  // namespace

// The returned reference stays good until the program ends, so callers may keep it or pointers to
// its items.
const QList<TMenuItemDef>& MainMenuLayout() {
  // A function-local static is built on the first call, and the language guarantees that this
  // happens once even if two threads arrive together.
  static const QList<TMenuItemDef> layout = BuildLayout();
  return layout;
}

// Goes one level deep: mnuEdit yields mnuEditPasteSpecial but not the two items inside it. The
// result is empty for an unknown name and also for a submenu filled elsewhere, such as
// mnuFileReopen, so an empty list does not prove that the menu is missing.
QStringList MenuItemNames(const QString& menu) {
  QStringList names;
  for (const TMenuItemDef& item : MainMenuLayout())
    if (item.Menu == menu) names.append(item.Name);
  return names;
}

// Decides by caption and not by the look of the name, since the names follow no single pattern: N8
// and nFileClose are both separators. The first item with the name settles the answer.
bool IsSeparator(const QString& name) {
  for (const TMenuItemDef& item : MainMenuLayout())
    if (item.Name == name) return item.Caption == kSeparator;
  // A name that is not in the layout counts as an ordinary item, which includes entries added to
  // the menus at run time.
  return false;
}

}  // namespace tabrix
