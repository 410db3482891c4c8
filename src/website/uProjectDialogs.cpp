// What the web-site model asks of the document windows and its dialogs
// (the host's own answers), and the model's operations that run the WebSite
// Wizard and the WebSite Properties dialog.
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "website/fProjTasks.h"
#include "website/fProject.h"
#include "website/fProjectWiz.h"
#include "website/uProject.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>

namespace tabrix {

namespace {

// Gives null for a null document and also when the parent widget is no QMdiSubWindow, so callers
// have to test the result.
QMdiSubWindow* FrameOf(TfrmDoc* doc) { return doc ? qobject_cast<QMdiSubWindow*>(doc->parentWidget()) : nullptr; }

// Codes the placement as 0 normal, 1 minimised, 2 maximised, the numbers RestoreDesktopWindow
// reads back from WindowState. A missing frame counts as normal.
int StateOf(const QMdiSubWindow* frame) {
  if (!frame) return 0;
  if (frame->isMinimized()) return 1;
  return frame->isMaximized() ? 2 : 0;
}

}  // namespace

// ---------------------------------------------------------------- the host

bool TProjectHost::EditTaskDetails(TTaskDetails& task, bool isNew, const QString& baseFolder) {
  TfrmProjTasks dialog(QApplication::activeWindow());
  return dialog.Execute(task, isNew, baseFolder);
}

// Makes one entry per document in index order. Internet files keep an empty Document, and
// RestoreDesktop passes over such entries.
std::vector<TDesktopEntry> TProjectHost::DesktopWindows() {
  std::vector<TDesktopEntry> windows;
  if (!MDI()) return windows;
  // A maximised active document marks the whole desktop as maximised: if it is 2 and another
  // window is minimised, both are stored as 2.
  const bool activeMaximised = StateOf(FrameOf(MDI()->ActiveDocument())) == 2;
  for (int i = 0; i < MDI()->Count(); ++i) {
    TfrmDoc* doc = MDI()->Documents(i);
    const QMdiSubWindow* frame = FrameOf(doc);
    TDesktopEntry entry;
    if (doc && !doc->InternetFile()) entry.Document = doc->FileName();
    entry.WindowState = activeMaximised ? 2 : StateOf(frame);
    if (frame) {
      // While a frame is maximised or minimised, geometry() describes that state, so the rectangle
      // it returns to is stored instead.
      const QRect placed = frame->isMaximized() || frame->isMinimized() ? frame->normalGeometry() : frame->geometry();
      entry.Left = placed.left();
      entry.Top = placed.top();
      entry.Width = placed.width();
      entry.Height = placed.height();
    }
    if (doc) entry.Bookmarks = doc->GetBookmarkData();
    windows.push_back(entry);
  }
  return windows;
}

// False means the document could not be found or opened, and RestoreDesktop then does not check it
// out. A document without a frame still gets its bookmarks and counts as restored.
bool TProjectHost::RestoreDesktopWindow(const TDesktopEntry& entry, bool maximised) {
  TfrmDoc* doc = tabrix::FindOrOpenDocument(entry.Document);
  if (!doc) return false;
  if (QMdiSubWindow* frame = FrameOf(doc)) {
    const int state = maximised ? 2 : entry.WindowState;
    if (state == 2) {
      frame->showMaximized();
    } else if (state == 1) {
      frame->showMinimized();
    } else {
      // The window has to be normal before its geometry is read and set, since a document already
      // open may be maximised or minimised.
      frame->showNormal();
      const QRect now = frame->geometry();
      // Left goes with Width and Top with Height. With Width 0, Height 300 and Top 20, the window
      // keeps its left edge and width but takes top 20 and height 300.
      frame->setGeometry(entry.Width > 0 ? entry.Left : now.left(), entry.Height > 0 ? entry.Top : now.top(),
                         entry.Width > 0 ? entry.Width : now.width(), entry.Height > 0 ? entry.Height : now.height());
    }
  }
  doc->SetBookmarkData(entry.Bookmarks);
  return true;
}

bool TProjectHost::RunWebSiteWizard(TWebSiteWizardResult& result) { return tabrix::RunWebSiteWizard(result); }

bool TProjectHost::ShowWebSiteProperties(TTabrixProject& project, const QString& page) {
  TfrmProject dialog(project, QApplication::activeWindow());
  dialog.LoadSettings();
  if (!page.isEmpty()) dialog.ShowPage(page);
  return ShowModal(dialog) == mrOk;
}

// ---------------------------------------------------------------- the model

void TTabrixProject::NewWebSite() {
  TWebSiteWizardResult result;
  if (!host_->RunWebSiteWizard(result)) return;
  // The web site is made whatever came down: a download with failures has
  // named them by now, and the user may still open the site to mend it.
  if (result.StartKind == 2) DownloadWebSite(result.Site, result.RemoteFolder, result.BaseFolder);
  if (MessageDlg(QStringLiteral("Would you like to open the new WebSite?"), mtConfirmation, mbYes | mbNo) != mrYes) return;
  // The history takes the name the opened site reports, and a site that fails to open is not
  // added.
  if (OpenWebSite(result.WebSiteFile)) AddToHistory(WebSiteFileName());
}

void TTabrixProject::ShowProperties() { EditPropertiesPage(QString()); }

// Returns true when the dialog was accepted. The reload request is written before the marker is
// touched, so a copy that notices the marker finds its request waiting.
bool TTabrixProject::EditPropertiesPage(const QString& page) {
  if (!isOpen_ || !host_->ShowWebSiteProperties(*this, page)) return false;
  if (locks_) locks_->RequestReloadByOthers();
  TouchMarkerFile();
  return true;
}

bool TTabrixProject::AskForHomePage() {
  if (!isOpen_) return false;
  if (MessageDlg(QStringLiteral("You don't currently have a Home Page specified for this WebSite. Would you like to add this now?"),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return false;
  if (!EditPropertiesPage(QStringLiteral("Directories"))) return false;
  // Accepting the dialog is not enough: the answer is true when the home page now set is an
  // existing file.
  return QFileInfo(GetHomePage()).isFile();
}

}  // namespace tabrix
