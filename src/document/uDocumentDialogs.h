#pragma once
// The choosers the document routines show: the one place each is called,
// so that every caller asks the same way and tests answer them through the
// choosers' own hooks.

#include <QString>
#include <QStringList>

class QWidget;

namespace tabrix {

/// The file filter of documents when opening.
QString DocumentOpenFilter();

/// "Save As" for a document: a new name in name; false when cancelled.
bool ChooseDocumentSaveName(QWidget* owner, QString& name);
/// "Open File" with several files at once; false when cancelled.
bool ChooseDocumentsToOpen(QStringList& files);

}  // namespace tabrix
