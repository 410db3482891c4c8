// The list of every form the program builds.

#include "program/ProgramForms.h"

#include "common/fDirList.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/fDefList.h"
#include "document/fImportText.h"
#include "document/fPublishMsg.h"
#include "document/fThesaurus.h"
#include "ftp/fLoginPassword.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/fUpload.h"
#include "imaging/fColorPicker.h"
#include "imaging/fImageLab.h"
#include "imaging/fQuickColor.h"
#include "imaging/fThumbnailToHTML.h"
#include "scout/fGrabPage.h"
#include "platform/AppPaths.h"
#include "shell/fAbout.h"
#include "shell/fCrash.h"
#include "shell/fScoutIntro.h"
#include "styles/fEditMacro.h"
#include "styles/fFindBrowser.h"
#include "styles/fInsertStyle.h"
#include "styles/fNewOptions.h"
#include "styles/fSelectTagsFiles.h"
#include "styles/fStyles.h"
#include "styles/fSyntaxManager.h"
#include "styles/fCustomise.h"
#include "styles/uKitbagzDialog.h"
#include "tagdialogs/fAnimation.h"
#include "tagdialogs/fComment.h"
#include "tagdialogs/fDocList.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/fEmbed.h"
#include "tagdialogs/fFontDlg.h"
#include "tagdialogs/fFormFields.h"
#include "tagdialogs/fFormWiz.h"
#include "tagdialogs/fFrameWizard.h"
#include "tagdialogs/fImage.h"
#include "tagdialogs/fImageMsg.h"
#include "tagdialogs/fImageWiz.h"
#include "tagdialogs/fInsRule.h"
#include "tagdialogs/fIntLink.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/fLinkWiz.h"
#include "tagdialogs/fMeta.h"
#include "tagdialogs/fPublishField.h"
#include "tagdialogs/fTagProperty.h"
#include "tagdialogs/fUndoList.h"
#include "tagdialogs/quick_table.h"
#include "tagdialogs/table_wizard.h"
#include "website/fProgress.h"
#include "website/fProjTasks.h"
#include "website/fProjectWiz.h"
#include "website/fPublishTo.h"
#include "website/fServerWizard.h"

namespace tabrix {

// WebSite Properties over a project of its own (made where the project's
// headers can be included).
std::unique_ptr<QWidget> MakeWebSiteProperties();

// The forms a user reaches, each made as the program makes it.
std::vector<TFormCase> ProgramForms() {
  std::vector<TFormCase> forms = {
      {"Preferences", Maker<TfrmNewOptions>()},
      {"Horizontal Rule", Maker<TfrmInsRule>()},
      {"Embed Item", Maker<TfrmEmbed>()},
      {"Comment", Maker<TfrmComment>()},
      {"Lists", Maker<TfrmDocList>()},
      {"Document Properties", Maker<TfrmDocProperties>()},
      {"Font", Maker<TfrmFontDlg>()},
      {"Font Degrade", Maker<TfrmFontDegrade>()},
      {"Form Wizard", Maker<TfrmFormWiz>()},
      {"Frames Wizard", Maker<TfrmFrameWizard>()},
      {"Image", Maker<TfrmImage>()},
      {"Image Message", Maker<TfrmImageMsg>()},
      {"Image Wizard", Maker<TfrmImageWiz>()},
      {"Internal Link", Maker<TfrmInternalLink>()},
      {"Link", Maker<TfrmLink>(QString())},
      {"Link Wizard", Maker<TfrmLinkWiz>()},
      {"Meta Tags", Maker<TfrmMeta>()},
      {"Publish Field", Maker<TfrmPublishField>()},
      {"Quick Table", Maker<TfrmQuickTable>()},
      {"Tables Wizard", Maker<TfrmTableWizard>()},
      {"Definition List", Maker<TfrmDefList>()},
      {"Publish Message", Maker<TfrmPublishMsg>()},
      {"Thesaurus", Maker<TfrmThesaurus>()},
      {"Remote Files", Maker<TfrmRemoteDlg>()},
      {"Upload", Maker<TfrmUpload>()},
      {"Colour Picker", Maker<TfrmColorPicker>()},
      {"Image Lab", Maker<TfrmImageLab>()},
      {"Thumbnail Table", Maker<TfrmThumbnailToHTML>()},
      {"Grab Page", Maker<scout::TfrmGrabPage>()},
      {"Folder List", Maker<TfrmDirList>()},
      {"About", Maker<TfrmAbout>()},
      {"Unclean End", Maker<TfrmCrash>()},
      {"Welcome", Maker<TfrmScoutIntro>()},
      {"Macro Editor", Maker<TfrmEditMacro>()},
      {"Find Browser", Maker<TfrmFindBrowser>()},
      {"Insert Style Sheet", Maker<TfrmInsert>(nullptr)},
      {"Style Intro", Maker<TfrmStyleIntro>()},
      {"Select Tag Files", Maker<TfrmSelectTagsFiles>()},
      {"Shortcuts", Maker<TfrmListShortcuts>()},
      {"Styles", Maker<TfrmStyles>()},
      {"Syntax Manager", Maker<TfrmSyntaxManager>()},
      {"Task List", Maker<TfrmProjTasks>()},
      {"WebSite Wizard", Maker<TfrmProjectWiz>()},
      {"Publish To", Maker<TfrmPublishTo>()},
      {"Internet Site Wizard", Maker<TfrmServerWizard>()},
      {"FTP Server", Maker<TfrmFTPServer>(QString())},
      {"Login Password",
       Maker<TfrmLoginPassword>(TLoginPasswordRequest{QStringLiteral("site"), QStringLiteral("user"), true})},
      {"Transfer Progress", Maker<TfrmFTPProgress>()},
      {"Import Text", Maker<TfrmImportText>(TImportTextRequest{})},
      {"Thesaurus Suggestions", Maker<TfrmThesSuggest>()},
      {"Quick Color", Maker<TfrmQuickColor>()},
      {"Customize Toolbars", Maker<TfrmCustomise>(QList<TListedToolbar>{})},
      {"Create Kitbag", Maker<TfmCreateKitbag>()},
      {"Animation", Maker<TfrmAnimation>(nullptr)},
      {"Undo List", Maker<TfrmUndo>(true)},
      {"Tag Properties",
       [] {
         // The tag panel's reference over the shipped tag definitions.
         static HTMLSyntaxManager* syntax = [] {
           auto* loaded = new HTMLSyntaxManager;
           loaded->Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
           return loaded;
         }();
         return std::unique_ptr<QWidget>(new TfrmTagProperty(*syntax));
       }},
      {"WebSite Properties", MakeWebSiteProperties},
  };
  for (TFormFieldKind kind : {TFormFieldKind::Text, TFormFieldKind::Password, TFormFieldKind::Hidden,
                              TFormFieldKind::CheckBox, TFormFieldKind::Radio, TFormFieldKind::Submit,
                              TFormFieldKind::Reset, TFormFieldKind::Image, TFormFieldKind::TextArea,
                              TFormFieldKind::List})
    forms.push_back({"Form Element", Maker<TfrmFormField>(kind)});
  return forms;
}


}  // namespace tabrix
