#include "program/uProgramParts.h"

#include "ftp/uInternetFilesParts.h"
#include "imaging/uColourControlsInstall.h"
#include "imaging/uImageLabInstall.h"
#include "imaging/uMediaInstall.h"
#include "panels/fTagsPanel.h"
#include "panels/fWebSitesPanel.h"
#include "panels/uFilePanelsInstall.h"
#include "panels/uMacroPanelsInstall.h"
#include "scout/uScoutSamples.h"
#include "shell/fDlg.h"
#include "shell/fMain.h"
#include "shell/uDocumentParts.h"
#include "shell/uNavigation.h"
#include "shell/uPictures.h"
#include "styles/fEditMacro.h"
#include "styles/fNewOptions.h"
#include "styles/fSelectTagsFiles.h"
#include "styles/uCustomiseInstall.h"
#include "styles/uStyleInsert.h"
#include "tagdialogs/uTagDialogsInstall.h"
#include "website/uWebSiteParts.h"

namespace tabrix {

void InstallProgramParts(TfrmMain& main) {
  InstallProgramPictures();
  InstallDocumentWindows(main);
  InstallNavigation(main);
  InstallPreviewFileDialog();
  InstallRemoteFilesParts(&main);
  // Below the web sites' layer of the shell's extensions, which takes
  // itself out again when its project goes.
  InstallTagDialogForms();
  // The dialogs show their samples and template previews in the viewer.
  scout::InstallScoutSamples();
  InstallImagingColourControls();
  InstallImageLab();
  InstallMediaTools();
  InstallStyleParts();
  InstallPreferences();
  InstallWebSites(main);
  InstallWebSitesPanel(main);
  InstallFilePanels(main);
  InstallMacroPanels(main);
  InstallMacroEditorForm();
  InstallTagsPanel(main);
  InstallTagsFilterDialogs();
  InstallCustomiseAndKitbagz(main);
}

}  // namespace tabrix
