#pragma once
// The user's Netscape bookmarks as a folder tree the Bookmarks panel can
// browse: "Netscape Shortcuts" in the program folder holds one folder per
// bookmark folder and one small text file per bookmark ("TITLE.lnk": the
// title, CR LF and the address).

#include <QString>

namespace tabrix {

/// The bookmark file: from the browser's entries in the store, else the
/// setting NetscapeBookmark, else the user is asked to find it (the file
/// chosen is kept in the setting). The name may be of a missing file.
QString FindNetscapeBookmarkFile();

/// Makes "Netscape Shortcuts" with its marker "Files.id" and converts the
/// bookmark file into it. Failures are silent.
void ImportNetscapeBookmarks();

/// Converts the bookmark file into the folder root (which must exist).
void ImportBookmarkFile(const QString& bookmarkFile, const QString& root);

/// The file or folder name a bookmark title gives: "/" becomes "_",
/// control characters are dropped, and ".", ".." or nothing become "_".
QString BookmarkFileName(const QString& title);

}  // namespace tabrix
