#include "document/uDocumentDialogs.h"

#include "common/MainWindowServices.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"

namespace tabrix {

QString DocumentOpenFilter() {
  return QStringLiteral(
      "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|"
      "ASP Files (*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
}

bool ChooseDocumentSaveName(QWidget* owner, QString& name) {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(owner);
  dialog.OpenFile = false;
  dialog.InitialDir = options.DocumentDirectory();
  dialog.DefaultExt = options.DefaultDocExtension();
  dialog.WinOptions = {TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly};
  dialog.CustomOptions = {TPTOpenOption::ptofOverwritePrompt, TPTOpenOption::ptofHideReadOnly};
  dialog.Filter = QStringLiteral(
      "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|"
      "Text Files (*.txt)|*.txt|ASP Files (*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
  if (!dialog.Execute()) return false;
  name = dialog.Filename;
  return !name.isEmpty();
}

// An "open" chooser of existing files with the document defaults.
static bool ChooseFilesToOpen(const QString& title, const QString& filter, bool several, QStringList& files) {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(MainWindowServices().MainWidget());
  dialog.OpenFile = true;
  dialog.Preview = options.DlgPreview();
  dialog.DefaultExt = options.DefaultDocExtension();
  dialog.Filter = filter;
  dialog.InitialDir = options.DocumentDirectory();
  dialog.Title = title;
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofPathMustExist, TPTOpenOption::ptofFileMustExist};
  if (several) {
    dialog.WinOptions.Include(TOpenOption::ofAllowMultiSelect);
    dialog.CustomOptions.Include(TPTOpenOption::ptofAllowMultiselect);
  }
  if (!dialog.Execute()) return false;
  files = dialog.Files;
  return !files.isEmpty();
}

bool ChooseDocumentsToOpen(QStringList& files) {
  return ChooseFilesToOpen(QStringLiteral("Open File"), DocumentOpenFilter(), true, files);
}

bool ChooseTextFileToImport(QString& file) {
  QStringList files;
  if (!ChooseFilesToOpen(QStringLiteral("Open Text File"), QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
                         false, files))
    return false;
  file = files.first();
  return true;
}

}  // namespace tabrix
