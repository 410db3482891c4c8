#pragma once
// Starting another program: by an argument list, never through a shell, and
// as a program started from the desktop would begin, whatever this process
// has done to its own signals.

#include <QString>
#include <QStringList>

namespace tabrix {

/// Starts program (a path) with arguments and lets it run on its own: it
/// outlives this process and is never waited for here. It begins in a
/// session of its own, in workingFolder (this process's folder when empty),
/// with every signal's default disposition and no signal blocked, whatever
/// this process ignores (the file-size signal) or blocks. processId gets its
/// id. False when it could not be started, with the reason in error.
bool StartDetachedProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = {},
                          qint64* processId = nullptr, QString* error = nullptr);

}  // namespace tabrix
