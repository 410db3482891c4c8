#pragma once
// What a document sends outside the program: the page to a web browser the
// author listed, and the text to a printer.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace tabrix {

class TfrmDoc;

/// The browsers the author listed, as (name shown in menus, program) in the
/// order they were listed. The bookmark-file setting that shares their key
/// is no browser.
QList<std::pair<QString, QString>> BrowserList();
/// The program of the first listed browser; empty when none is listed.
QString FirstBrowser();

/// Starts the browser program on the file, the file being its one argument
/// (no shell, nothing cut), and records the browser as the last one used.
/// A program that is neither an existing file nor found on the search path
/// leads to the question whether to choose a browser now; Yes opens the
/// Preferences dialog's page of browsers; a browser that does not start is
/// reported. True when the browser started.
bool LaunchBrowser(const QString& browser, const QString& fileName);

/// F9: the document in the browser used last or the first listed one, as
/// TfrmDoc::PreviewExternal; with neither, the question whether to choose
/// one, as File > Preview Document asks, rather than a key that does nothing.
void PreviewExternalByKey(TfrmDoc& doc);

/// Whether the program can print anywhere: a printer of the system, or
/// Qt's own PDF printer, which is always there unless a test hides it.
bool PrintersInstalled();
/// Lets a test decide what PrintersInstalled answers (an empty function puts
/// the real answer back); returns the previous one.
using TPrinterCheck = std::function<bool()>;
TPrinterCheck SetPrinterCheck(TPrinterCheck check);

}  // namespace tabrix
