// The list of every form the program builds.

#include "program/ProgramForms.h"

#include "common/fDirList.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/fDefList.h"
#include "document/fImportText.h"
#include "document/fNew.h"
#include "document/fPublishMsg.h"
#include "document/fThesaurus.h"
#include "ftp/fFTPProperties.h"
#include "ftp/fLoginPassword.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/fUpload.h"
#include "ftp/uInternetFiles.h"
#include "imaging/fColorPicker.h"
#include "imaging/fImageLab.h"
#include "imaging/fQuickColor.h"
#include "imaging/fThumbNail.h"
#include "imaging/fThumbnailToHTML.h"
#include "scout/fGrabPage.h"
#include "platform/AppPaths.h"
#include "shell/fAbout.h"
#include "shell/fCrash.h"
#include "shell/fDlg.h"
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

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include "support/TestSupport.h"

namespace tabrix {

// WebSite Properties over a project of its own (made where the project's
// headers can be included).
std::unique_ptr<QWidget> MakeWebSiteProperties();

// The forms a user reaches, each made as the program makes it.
std::vector<TFormCase> ProgramForms() {
  // The table holds makers, not forms: Maker copies its arguments into a closure, so a form is
  // built only when a caller runs Make, and anew on each call.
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
           // Loaded on the first call only and never deleted, so each Tag Properties form gets the
           // same definitions and none can outlive them.
           auto* loaded = new HTMLSyntaxManager;
           loaded->Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
           return loaded;
         }();
         return std::unique_ptr<QWidget>(new TfrmTagProperty(*syntax));
       }},
      {"WebSite Properties", MakeWebSiteProperties},
      {"Remote File Properties",
       [] {
         // As the Internet Files panel shows an entry: the icon of its row
         // and its bits.
         static TFTPPropertiesModel entry;
         // The entry is static, so it still exists once the maker has returned and the form is in
         // use. These two fields are set again on each call.
         entry.FileName = QStringLiteral("index.html");
         entry.Permissions = QStringLiteral("-rw-r--r--");
         // This list lives only for the call. Its single row, row 0, is there to give the icon
         // that the form receives.
         TFileListModel list;
         list.Assign({{entry.FileName, QStringLiteral("2"), {}, entry.Permissions}});
         return std::unique_ptr<QWidget>(new TfrmFTPProperties(entry, list.Icon(0)));
       }},
      {"Open",
       [] {
         // The program's own Open dialog with its preview.
         static TMyOpenDlg* component = [] {
           // One component serves each Open form made here; its filter and preview are set once,
           // before the first form is built on it.
           auto* dialog = new TMyOpenDlg;
           dialog->Filter = HTMLFilesFilter;
           dialog->Preview = true;
           return dialog;
         }();
         return std::unique_ptr<QWidget>(new TMyFrmOpenDlg(*component, false, true));
       }},
      {"Multimedia Manager", Maker<TfrmMultimedia>()},
      {"New",
       [] {
         // Built on the first call only; later New forms work on this same model, so what one form
         // changes in it the next one finds.
         static auto* model =
             new TNewDialogModel(TabrixOptions(), QStringLiteral("<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n"));
         return std::unique_ptr<QWidget>(new TfrmNew(*model));
       }},
  };
  // Ten dialogs go in under the one name "Form Element", so a name is no unique key to the list.
  // Maker copies kind, so each closure keeps its own value after the loop moves on.
  for (TFormFieldKind kind : {TFormFieldKind::Text, TFormFieldKind::Password, TFormFieldKind::Hidden,
                              TFormFieldKind::CheckBox, TFormFieldKind::Radio, TFormFieldKind::Submit,
                              TFormFieldKind::Reset, TFormFieldKind::Image, TFormFieldKind::TextArea,
                              TFormFieldKind::List})
    forms.push_back({"Form Element", Maker<TfrmFormField>(kind)});
  return forms;
}

namespace {

// The stacks inside scope that no other stack inside it holds.
QList<QStackedWidget*> OutermostStacks(QWidget* scope) {
  QList<QStackedWidget*> outermost;
  for (QStackedWidget* stack : scope->findChildren<QStackedWidget*>()) {
    bool nested = false;
    // The climb stops at scope without testing it. Say a page of stack A holds stack B: with the
    // form as scope, B's climb meets A and B is left out; with that page as scope, the climb ends
    // there and B counts.
    for (QWidget* up = stack->parentWidget(); up && up != scope && !nested; up = up->parentWidget())
      nested = qobject_cast<QStackedWidget*>(up) != nullptr;
    if (!nested) outermost << stack;
  }
  return outermost;
}

// A tab control's pages turn by its tabs, so that the tab shown is the page's.
QTabWidget* TabsOf(QStackedWidget* stack) { return qobject_cast<QTabWidget*>(stack->parentWidget()); }

// The stack inside a tab control is Qt's own, so the tab control's name is used instead. A widget
// with no object name goes by its class name, so a place in the walk is never nameless.
QString StackName(QStackedWidget* stack) {
  QWidget* named = TabsOf(stack) ? stack->parentWidget() : stack;
  return named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className()) : named->objectName();
}

void ShowPage(QStackedWidget* stack, int page) {
  if (QTabWidget* tabs = TabsOf(stack)) tabs->setCurrentIndex(page);
  else stack->setCurrentIndex(page);
  // Lets pending events run, so that visit meets the page after its layout has caught up.
  QCoreApplication::processEvents();
}

// A tab a user cannot click is no page of theirs.
bool Reachable(QStackedWidget* stack, int page) {
  QTabWidget* tabs = TabsOf(stack);
  // A plain stack has no tabs to hide or disable, so each of its pages counts as reachable.
  return !tabs || (tabs->isTabVisible(page) && tabs->isTabEnabled(page));
}

// Goes depth first: a page is shown, visited, and then searched for stacks of its own while it is
// still on show. The stacks are held as plain pointers during the walk, so visit must not delete
// one.
void WalkStacks(QWidget& form, QWidget* scope, const QString& where,
                const std::function<void(const QString& where)>& visit) {
  for (QStackedWidget* stack : OutermostStacks(scope)) {
    // Skips stacks that would stay hidden even with the form on show. Stacks inside a page pass
    // this test because that page was turned to before the recursion.
    if (!stack->isVisibleTo(&form)) continue;
    const int shown = stack->currentIndex();
    for (int page = 0; page < stack->count(); ++page) {
      if (!Reachable(stack, page)) continue;
      ShowPage(stack, page);
      // Pages count from 0, so "#2" is the third page. The place so far goes in front, with " / "
      // between, only when there is one.
      const QString here = (where.isEmpty() ? QString() : where + QStringLiteral(" / ")) + StackName(stack) +
                           QLatin1Char('#') + QString::number(page);
      visit(here);
      WalkStacks(form, stack->widget(page), here, visit);
    }
    // Puts the stack back only after its inner stacks were put back, so a caller finds the form on
    // the pages it had. An empty stack gives -1 and has no page to turn.
    ShowPage(stack, shown);
  }
}

// Where every stack of the form stands.
QString PagesShown(QWidget& form) {
  // Stacks at pages 1 and 12 give "1,12,", while 11 and 2 give "11,2,"; without the commas both
  // would read 112. Hidden and nested stacks count too.
  QString shown;
  for (QStackedWidget* stack : form.findChildren<QStackedWidget*>()) shown += QString::number(stack->currentIndex()) + u',';
  return shown;
}

// The shown Next button a user would press, or none.
QAbstractButton* NextButton(QWidget& form) {
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    QString text = button->text();
    // The mnemonic mark may stand before the word: "&Next >" becomes "Next >" and matches.
    text.remove(QLatin1Char('&'));
    if (text.startsWith(QLatin1String("Next")) && button->isVisibleTo(&form) && button->isEnabled()) return button;
  }
  return nullptr;
}

}  // namespace

// The form must already be shown, since the Next walk stops as soon as it finds the form not
// visible. The stacks are walked first and put back, so the presses start from the page the form
// opened on.
void WalkEveryPage(QWidget& form, const std::function<void(const QString& where)>& visit, bool pressNext) {
  QCoreApplication::processEvents();
  visit(QString());
  WalkStacks(form, &form, QString(), visit);
  if (!pressNext) return;
  // A question Next asks is answered No: the walk changes nothing.
  test::ScopedMessageAnswer no(mrNo);
  // Starting with the opening state means a Next that turns no page, or leads back to the start,
  // ends the walk.
  QSet<QString> seen{PagesShown(form)};
  // The button is looked up afresh for each press, as a page may hide or disable it; finding none
  // ends the loop.
  for (int step = 1; QAbstractButton* next = NextButton(form); ++step) {
    next->click();
    QCoreApplication::processEvents();
    const QString shown = PagesShown(form);
    // With one stack of three pages the states run "0,", "1,", "2,". If a third press leaves "2,",
    // the walk ends there, having visited "Next x1" and "Next x2". A press that closes the form
    // ends it too.
    if (seen.contains(shown) || !form.isVisible()) break;
    seen.insert(shown);
    const QString here = QStringLiteral("Next x") + QString::number(step);
    visit(here);
    // Only stacks inside the current page are walked here. Turning the outermost stack itself
    // would leave the page Next led to and upset the following press.
    for (QStackedWidget* stack : OutermostStacks(&form))
      if (stack->currentWidget()) WalkStacks(form, stack->currentWidget(), here, visit);
  }
}


}  // namespace tabrix
