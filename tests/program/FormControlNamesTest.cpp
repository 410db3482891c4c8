// The control names every form of the program carries: scripts and checks
// find a form's controls by the names its tables and handlers give them
// (a handler names its control: `butOKClick` is `butOK`'s). Each form is
// made as the program makes it, and every name of its row must be found on
// it or, for a row of several forms, on one of them.

#include "program/ProgramForms.h"
#include "shell/ShellTestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tabrix {
namespace {

// Forms (separated by "|") and the names their controls carry. Hidden
// stores no user sees or script reads (the form wizard's help-number label,
// the frames wizard's collected lines, the animation's script block) are
// kept as plain values and have no control to name.
const struct {
  // Each name between bars must equal a Name given by ProgramForms() to the letter, blanks and
  // case included. Several rows may carry the same form: "Preferences" stands alone in three rows
  // and beside "Find Browser" in a fourth. Each row is checked on its own, with everything filed
  // under its form names built afresh.
  const char* forms;
  // Adjacent literals are joined into one string with nothing put between them, so each piece but
  // a row's last ends with a blank. Without it the last name of one piece and the first of the
  // next would run together: "lblC" and "spdFiles" would be looked for as "lblCspdFiles". The
  // order of the names does not matter.
  const char* names;
} kControlNames[] = {
    {"Link",
     "txtURL txtDesc cmbTarget cmbType cmbJump spdFiles spdWizard butOK butCancel btnHelp"},
    {"Link Wizard",
     "cmbType imgWizard lblDesc txtA txtB txtC lblA lblB lblC spdFiles txtDescription txtFrame "
     "butAdvanced tabAdvanced txtPort cmbTarget lblTargetDesc butFinish butNext butCancel butBack "
     "btnHelp lblTarget"},
    {"Image|Image Message",
     "scmbImgFileName spdImgFile spdWizard txtImgHeight txtImgWidth txtImgDesc txtBorder txtHDist "
     "txtVDist cmbAlign butOK butCancel btnHelp chkNoShow"},
    {"Image Wizard",
     "imgSwirl txtImgFileName btnImage cmbHref btnClickLinks butAdvanced txtAlt txtWidth txtHeight "
     "txtBorder cmbAlign txtHoriz txtVert chkLowSrc cmbLowSrc btnBrowseLowSrc butFinish butNext "
     "butBack butCancel btnHelp"},
    {"Quick Table",
     "grdTable"},
    {"Tables Wizard",
     "pnlCellColor pnlBCLight pnlBCDark tabIntro imgWizard tabLayout optClassicT optToolBarT "
     "optCalendarT optPresentT optHeadFootT optMarginT tabDimensions txtTableWidth cboWidthUnits "
     "txtTableHeight cboHeightUnits cboTableAlignment tabColors spnBorderThickness btnColour "
     "btnColourLight btnColourDark colorMiddle colorBottom pnlCellColorSelect pnlBCLSelect "
     "pnlBCDSelect btnRestore tabCellPosition spnCellSpacing spnCellPadding tabFinish cbxCommentedText "
     "cbxPlainText pnlClassic spnClassicRows spnClassicCols pnlToolBar spnToolBarButtons pnlCalendar "
     "spnCalenderYear spnCalendarRows pnlPresent pnlHeadFoot pnlMargin btnHelp"},
    {"Horizontal Rule|Internal Link|Embed Item",
     "txtWidth cmbScale txtThickness cmbAlignment chkShade buttOK buttCancel btnHelp editLink butOK "
     "butCancel cmbEmbed editWidth editHeight spdiles"},
    {"Undo List|Tag Properties",
     "lstUndo treeElement lstSyntaxDefined lblDesc lblExtraDesc btnClose"},
    {"Form Element",
     "editName editSize editValue chkChecked chkSelected editImageName spdImgFile editRows editCols "
     "memValue strOptions spdAddRow spdRemoveRow chkMultiple btnOk btnHelp"},
    {"Form Wizard",
     "listMain txtEmailAddress cmbMethod txtAction txtEnctype btnOk"},
    {"Form Wizard",
     "panIntro imgWizard panMain panButtons listMain pageMain panEmailintro pbWizardFIntro "
     "panEmailMail pbEmailWiz txtEmailAddress panEmailForm pbFormWiz cmbMethod txtAction txtEnctype "
     "btnHelp btnOk btnCancel btnText tabTextBox btnList tabListBox btnRadio tabRadio btnCheck "
     "tabCheck btnTextArea tabTextArea btnReset tabReset btnSubmit tabSubmit btnPassword tabPassword "
     "btnHidden tabHidden btnImage tabImage tabIntro editTextName editTextSize editTextlength "
     "editTextValue editListName editListSize strOptions spdAddRow spdRemoveRow chkListMultiple "
     "editRadioName editRadioValue chkRadioSelected editCheckName editCheckValue chkCheckBoxChecked "
     "editTextAName editTextARows editTextACols memTextAValue editResetValue editSubmitName "
     "editSubmitValue editPasswordName editPasswordSize editPasswordlength editPasswordValue "
     "editHiddenName editHiddenValue editImageName editImageFileName spdImgFile"},
    {"Frames Wizard",
     "btnHelp imgRowCol cmbRowCol spnNum pnlMain btnAdd btnDel txtName txtURL spdImgFile "
     "cmbScrolling chkResize txtMarginH txtMarginW txtHeight txtWidth"},
    {"Publish Field",
     "lstAuto spdFilename rgWhen rgHow tabFields grpUser memPrompt txtDefault grpTabrix grpFile "
     "txtFileName memFileGuts txtFileField imgWizard"},
    {"Document Properties",
     "cmbScheme cmbDownload ctlHTML spdImgFile txtImgFileName pnlBack pnlDoc pnlStandard pnlActive "
     "pnlVisited butRemove lblTotalSize lblDownTime butOK tabBody tabDownloads btnHelp"},
    {"Meta Tags",
     "pageDoc tabInfo cmbTitle cmbBase tabMeta cmbAuthor memDescription tabMeta2 memKeywords "
     "chkKeywords chkLowercase chkUppercase tabMeta3 chkName cmbDistribution tabRedirection "
     "chkRedirection spinDelay cmbRedirection butOK btnHelp"},
    {"Font|Font Degrade",
     "cmbFontName cmbFontSize btnEditFont webPreview butOK btnMacro cmbFonts spdAddGroup "
     "spdRemoveGroup spdUp spdDown spdAddFont spdRemoveFont cmbFontGroup lstFonts lstSelectedFonts"},
    {"Lists|Comment",
     "radgrpType radgrpBull radgrpNum spinNum txtHeading memList memComment"},
    {"Animation",
     "txtSelText txtEntityName cmbAnimType btnOK"},
    {"Create Kitbag",
     "txtDescription txtFileName txtWorkingDir txtParameters btBrowse btMacro btCreate btCancel "
     "imgToolz"},
    {"Syntax Manager",
     "treeHTML treeTemplate txtFileDesc txtName txtDesc cmbType grdColors txtColorName btnNew btnLoad "
     "btnSave btnSaveAs btnExit btnClose btnHelp btnAddElement btnAddAttrib btnAddValue btnOk "
     "btnCancel btnDelete btnColorAdd btnColorOk btnColorCancel btnColorDelete"},
    {"Select Tag Files|Shortcuts",
     "lstSyntaxFiles lstIE lstNetscape lstOther grdSC grdUserSC btnFilterTagsOk btnFilterTagsCancel "
     "btnOk"},
    {"Styles",
     "panMenu lstStyles btnOk btnQuit panMain groupStyle editStyleName cmbTags editClass tvStyles "
     "btnSave btnCancel cmbFont seditSize cmbSizetype cmbLineHeight seditTextIndent cmbTextIndent "
     "cmbAppliesTo cmbAlign cmbCase cmbWhiteSpace pnlFontColour cmbListStyle editURL cmbListPosition "
     "cmbAlignment cmbFloatSlideFlow cmbFloatClear pnlBackgroundColor editBackgroundURL btnNew btnEdit "
     "btnRemove btnHelp chkStrikethrough chkBlink chkUnderline chkOverline btnURL btnBackgroundURL "
     "popHelp"},
    {"Insert Style Sheet|Style Intro",
     "panMenu btnInsert btnLink panMain lstStyles lstCurrentStyles btnAdd btnRemove panLink "
     "lstLinkStyles lstCSS btnLinkAdd btnLinkRemove editFilename btnOk btnOpen btnSave btnCancel "
     "btnHelp imgWizard"},
    {"Customize Toolbars",
     "lstToolbars btnNew btnDelete scrollToolbar btnCancel butOK btnHelp"},
    {"Preferences",
     "tvOptions pageOptions btnHelp butOK butCancel tabPreferences tabFilters tabEnvironment tabEditor "
     "tabAppearance tabSyntaxColors tabHTMLEdit tabFileTypes tabCodeCompletion tabScout tabDirectories "
     "tabBrowsers tabDictionary tabPublishing tabReplace cmbIE grpScout chkLowMem numScoutRefresh "
     "chkSplash chkPreText chkCurrDir chkAutoSave txtSaveRate chkBackup chkBrowserRefresh txtUndoLevel "
     "chkNewDoc chkRestoreSession chkDialog chkClipboard chkMultiTrix chkBackgroundColor "
     "chkBackgroundImage colorBackground editBackgroundImage spdBackgroundImage btnSpeed "
     "chkSoundEffects chkCursor chkDragEdit chkFields spinIndent chkRightM spinRightM spinColMax "
     "chkSmooth chkIndent chkWordWrap spinTabSize chkMaxDoc chkPContainer chkGutter chkLineGutter "
     "cmbLineNumbers chkImageGutter chkHighLight chkTagColour chkErrorTips chkCoolTips chkImageTips "
     "chkColorTips chkEM chkStrong txtDocExt txtBackExt lstExtensions butAddExt butRemoveExt "
     "chkCodeCompletion groupCodeCompletion radPassiveCode radActiveCode radTagCode trackCode "
     "chkCloseTag chkScoutRefresh chkScoutSave chkInsert chkSize spinSize chkScout chkScoutRuler "
     "txtDocuments txtTemplates txtGraphics txtPublished txtAutosave spdImages spdPublished "
     "spdDocuments spdTemplates chkRemoveCR chkConvertExt chkReplaceSlash radTagCase radFileFormat "
     "chkPubDir"},
    {"Preferences|Find Browser",
     "tabBrowsers lvBrowsers butAdd butEdit butDelete butSearch grpSearch txtDescription txtFileName "
     "spdFile butOK butCancel"},
    {"Preferences",
     "tabAppearance tabSyntaxColors htmlAppearance cmbFontName cmbFontSize lblEditorTextColour "
     "lblEditorBackColour cmbSyntaxElement lblTextColour panTextAppearance lblSyntaxTextColour "
     "lblBackColour panBackAppearance lblSyntaxBackColour btnBold btnItalic btnUnderline htmlSample"},
    {"Preferences",
     "tabFilters lbFilters butAddFilter butRemoveFilter txtFilterDesc lbFilterExt spdExtAdd "
     "spdExtRemove tabReplace txtReplace txtWith butPubAdd butPubDel stgPublish tabDictionary "
     "chkDictionary"},
    {"Macro Editor",
     "grpMacroName txtMacroName grpBeforeText txtBefore grpAfterText txtAfter btnOk btnCancel btnHelp"},
};

// Adds nothing to its base; it gives the suite its own name, which TEST_F takes from the fixture
// class.
class FormControlNames : public test::MainWindowTest {};

// Files the program's form makers by name, then for each row builds the forms it lists and looks
// up each of its names on them. The check goes one way: a control or a form that the table leaves
// out is not reported, so a new one is covered only once it has been added to a row.
TEST_F(FormControlNames, EveryFormCarriesTheNamesItsTablesGiveItsControls) {
  // A list for each name, not a single maker, because several forms may share one name; with a
  // single maker the last one filed would replace the others.
  std::map<QString, std::vector<TFormMaker>> makers;
  // The first maker of a name creates its list, so a name found in the map has at least one maker.
  for (const TFormCase& form : ProgramForms()) makers[QString::fromLatin1(form.Name)].push_back(form.Make);
  for (const auto& row : kControlNames) {
    // Owns the row's forms. They must all stay alive until the row's names have been looked up,
    // and they are destroyed before the next row builds its own, also when a failed ASSERT leaves
    // the test early.
    std::vector<std::unique_ptr<QWidget>> built;
    // Only the bar separates, so blanks stay part of a name: "Image|Image Message" gives "Image"
    // and "Image Message".
    for (const QString& form : QString::fromLatin1(row.forms).split(QLatin1Char('|'))) {
      // Uses find and not operator[], which would add an empty list for an unknown name and so
      // hide the misspelled form from the check below.
      const auto found = makers.find(form);
      // Ends the whole test, since the next line reads through the iterator, which must not be
      // done at the end of the map. Rows after this one are then not checked.
      ASSERT_NE(found, makers.end()) << form.toStdString() << " is no form the program builds";
      // Builds every form filed under the name, since the table does not say which of them a row
      // means; the row's names may be spread over them.
      for (const TFormMaker& make : found->second) built.push_back(make());
    }
    // Empty parts are dropped, so a doubled or trailing blank does no harm. An empty name would
    // otherwise be looked up too, and would equal the object name of a form that has none.
    for (const QString& name : QString::fromLatin1(row.names).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      bool carried = false;
      // findChild searches all levels below the form but not the form itself, hence the separate
      // test of its own object name. Asking for QObject accepts a named object of whatever class,
      // not widgets alone. One form carrying the name is enough: in "Lists|Comment", memComment
      // passes if either form has it.
      for (const auto& form : built) carried = carried || form->objectName() == name || form->findChild<QObject*>(name);
      // EXPECT, not ASSERT, so one run lists every missing name of every row. The message gives
      // the row's forms as written in the table, because the name was looked for on all of them.
      EXPECT_TRUE(carried) << row.forms << ": no control named " << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace tabrix
