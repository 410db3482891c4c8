#pragma once
// The weight of a page: what a browser downloads to show it, estimated as
// the text's length plus the sizes of the image and background files it
// names.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The files a page's BACKGROUND, SRC and LOWSRC attributes name, in that
/// order, each once (names compare exactly; file URLs become paths). The
/// attribute names are found in any case; the values keep theirs.
QStringList DownloadFileNames(const QString& text);

/// The text's length in characters plus the size of every named file that
/// exists: a full path as it stands, any other name below the folder of
/// documentFile (skipped when documentFile is empty). Sizes come from the
/// file system; no file is opened.
qint64 DownloadSize(const QString& text, const QString& documentFile);

/// DownloadSize of the active document; 0 when no document is open.
qint64 GetDocumentDownloadSize();

}  // namespace tabrix
