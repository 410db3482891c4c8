#pragma once
// Paths, links and URLs, remote (FTP) paths, whole files, folder trees and
// temporary names.
//
// Local paths are native: "/" separates their parts and an absolute path
// begins with "/". File URLs are "file:///absolute/path". Remote paths use
// "/" too. None of the path and link routines fails: they give their rule's
// result for any input.

#include "common/uTextUtils.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tabrix {

// ---- joining and cutting paths

/// folder and name joined with exactly one "/": one leading "/" of name is
/// dropped and none is added when folder already ends with one. An empty
/// folder gives name unchanged; an empty name gives folder ending with "/".
QString JoinPath(const QString& folder, const QString& name);
/// folder and name joined with the separator folder uses ("\" when it holds
/// one, else "/"), after dropping a trailing separator of folder and a
/// leading one of name (only that separator). An empty folder gives name.
QString JoinPathSep(const QString& folder, const QString& name);
/// Remote folder and name joined with exactly one "/": one leading "/" of
/// name is dropped. An empty folder gives name, an empty name gives folder.
QString JoinRemotePath(const QString& folder, const QString& name);
/// The text up to and including its last "/", ":" or "\"; empty when it
/// holds neither "/" nor "\".
QString ExtractUrlFolder(const QString& text);
/// The same rule as ExtractUrlFolder, for remote paths.
QString ExtractRemoteFolder(const QString& text);
/// The text after its last "/", ":" or "\" (all of it when it holds none),
/// at most 255 characters.
QString ExtractRemoteName(const QString& text);

// ---- folders and temporary names

/// The folder of the program file, ending with "/".
QString GetExeFolder();
/// The program's private folder for temporary files, ending with "/".
QString GetTempFolder();
/// The same as GetTempFolder.
QString GetTempDirectory();
/// There is no system folder of programs to look in here: always empty.
QString GetSystemFolder();
/// GetTempFolder followed by "~txprev.htm".
QString GetTempPreviewFileName();
/// Creates a new, empty file with a unique name beginning "~tx" in folder
/// and gives its path. Gives an empty text (and the reason in error) when
/// no file could be made; a caller must not go on with an empty name.
QString MakeTempFileName(const QString& folder, QString* error = nullptr);
/// As MakeTempFileName, in the temporary folder, with prefix ("tmp" when
/// prefix is empty) at the start of the name.
QString CreateTempFileName(const QString& prefix, QString* error = nullptr);

// ---- links and URLs

/// target relative to the folder of the file base, with "/" separators (the
/// twin in unit brindle is RelativePath). Both
/// must be absolute paths, else target comes back unchanged; whole common
/// folders are dropped and each folder left in base adds "../". An empty
/// target gives the empty text. Names compare exactly, as the file system does.
QString MakeRelativePath(const QString& base, const QString& target);
/// The local file that link, written in the document documentPath, points
/// to. siteFolder is the open web site's base folder (empty when no site is
/// open): a link beginning with "/" resolves below it, any other below the
/// document's folder (a "/" link too when no site is open). "." parts are
/// dropped, ".." climbs one folder and stops at the top (the site folder for
/// a "/" link, else "/"). A link in surrounding double quotes is unquoted; a
/// "file:///" URL gives its path.
QString ResolveLinkPath(const QString& documentPath, const QString& link, const QString& siteFolder);
/// The files a local link (without its "#" and "?" parts) may name,
/// cleaned: the name as written, then, where its percent escapes spell
/// another, that one. A link is an address: a browser asks for
/// "My%20Page.html" as the file "My Page.html".
QStringList LinkFileCandidates(const QString& documentPath, const QString& link, const QString& siteFolder);
/// The first of LinkFileCandidates that exists (exists answers for a cleaned
/// path; by default the file system itself), else the name as written.
QString ResolveLinkFile(const QString& documentPath, const QString& link, const QString& siteFolder,
                        const std::function<bool(const QString&)>& exists = {});
/// StripQuotes, then the path part of a "file:///" URL (from the third "/"
/// on), its percent escapes decoded; a text that is no such URL comes back as
/// it is.
QString FileUrlToPath(const QString& url);
/// The "file:///" URL of an existing file named by an absolute path, encoded
/// as QUrl::fromLocalFile does (blank, "#", "%", "?", non-ASCII); any other
/// path comes back unchanged. With existing false any absolute path is made
/// a URL, whether its file exists or not.
QString PathToFileUrl(const QString& path, bool existing = true);

/// Lets the user choose a file for a link of the active document (the
/// document list's). The file dialog opens in lastFolder with the file
/// currentValue points to preselected: a relative link resolved against the
/// document, a file URL or an absolute path as it stands, nothing for an
/// address of another scheme. The result is the chosen file relative to the
/// document (and lastFolder becomes its folder, ending with "/"), or a file
/// URL for an untitled document (lastFolder unchanged). False, with result
/// empty, when cancelled or when no document is open.
bool ChooseFileAsUrl(QWidget* owner, const QString& filter, const QString& currentValue, QString& result,
                     QString& lastFolder);

// ---- files and folders

/// Raised by ReadFileToString when the file cannot be opened.
class EFOpenError : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

/// Reads the file's lines (CR, LF and CR LF all end a line; UTF-8, else
/// Windows-1252) and gives them joined with CR LF after every line, the last
/// one included. A file that is missing or cannot be read leaves text as it
/// was and gives false.
bool LoadTextFile(const QString& fileName, QString& text);
/// Writes text (UTF-8) through a temporary file beside the target and a
/// rename, so a failed save leaves the old file whole. False with the reason
/// in error when it fails.
[[nodiscard]] bool SaveTextFile(const QString& fileName, const QString& text, QString* error = nullptr);
/// Writes the characters of text (UTF-8) to an open device; false when not
/// everything was written.
bool WriteStringToHandle(QIODevice& device, const QString& text);
/// The whole content of the file as text (UTF-8, else Windows-1252). Raises
/// EFOpenError when the file cannot be opened.
QString ReadFileToString(const QString& fileName);
/// Writes the program's resource ":/<resourceType>/<resourceName>" to
/// fileName, making its folders first. On failure shows "An error occurred
/// while trying to extract <name> to <file>." with the reason, and gives false.
bool ExtractResourceToFile(const QString& fileName, const QString& resourceName, const QString& resourceType);
/// Deletes the folder with everything in it, except hidden (dot) entries,
/// which stay, and with them the folders that hold them. Symbolic links are
/// removed, never followed. True when the folder is gone.
bool DeleteFolderTree(const QString& folder);
/// Adds the names (not paths) of the folder's sub-folders to folderNames and
/// of its files to fileNames, hidden ones included, "." and ".." left out,
/// in name order. The lists are not cleared; errors are ignored.
void ListFolder(const QString& folder, QStringList& folderNames, QStringList& fileNames);

/// A program file's fixed version record. Program files carry none here, so
/// every field reads 0.
struct TVSFixedFileInfo {
  quint32 dwSignature = 0, dwStrucVersion = 0, dwFileVersionMS = 0, dwFileVersionLS = 0,
          dwProductVersionMS = 0, dwProductVersionLS = 0, dwFileFlagsMask = 0, dwFileFlags = 0, dwFileOS = 0,
          dwFileType = 0, dwFileSubtype = 0, dwFileDateMS = 0, dwFileDateLS = 0;
};
/// Fills record with the file's version record: all zeros.
void GetFileVersionRecord(const QString& fileName, TVSFixedFileInfo& record);
/// The version as "major.minor.release.build": "0.0.0.0".
QString GetFileVersionText(const QString& fileName);

}  // namespace tabrix
