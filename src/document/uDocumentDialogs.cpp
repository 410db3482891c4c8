/*
 * Supplies the open dialog's file filter, and two choosers that return false at once, leaving the
 * argument untouched, which callers take as a cancel.
 */
#include "document/uDocumentDialogs.h"

namespace tabrix {

QString DocumentOpenFilter() {
  return QStringLiteral(
      "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|"
      "ASP Files (*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
}

bool ChooseDocumentSaveName(QWidget*, QString&) { return false; }

bool ChooseDocumentsToOpen(QStringList&) { return false; }

}  // namespace tabrix
