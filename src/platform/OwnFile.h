#pragma once
// Files under names the program takes for its own (the preview page beside a
// document, a settings file set aside): whatever stands at such a name - a
// link, a user's file - is replaced by a new file, never written through, and
// only the file the program itself wrote there is ever removed.

#include <QByteArray>
#include <QString>
#include <functional>

namespace tabrix {

/// Writes a new file through a temporary file in path's folder, filled by
/// fill (through its descriptor; false when that failed, with errno set),
/// and renames it over whatever stands at path: a link there is replaced,
/// its target neither written nor created. The file gets the permission
/// bits mode (-1: NewFileMode()). The program remembers the file as the one
/// it wrote at path, for RemoveOwnFile. Returns false with a reason in
/// error on failure; what stood at path is then untouched.
bool WriteOwnFile(const QString& path, const std::function<bool(int fd)>& fill, QString* error = nullptr,
                  int mode = -1);
bool WriteOwnFile(const QString& path, const QByteArray& data, QString* error = nullptr, int mode = -1);

/// Removes the file at path only when it is the very file WriteOwnFile last
/// wrote there in this process; a link, a folder or any other file put in
/// its place since is left where it is. Safe on any thread.
bool RemoveOwnFile(const QString& path);

/// Gives the file from the name to, only when no file, folder or link
/// (dangling ones included) holds that name: a rename that never replaces
/// and never copies. False with errno set otherwise (EEXIST: the name is
/// taken); from is then where it was.
bool RenameWithoutReplacing(const QString& from, const QString& to);

}  // namespace tabrix
