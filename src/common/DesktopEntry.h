#pragma once
// The little of the desktop-entry format the program needs: the entry's
// name and the program and arguments of its Exec line, so that a shortcut
// starts its program with an argument list and never through a shell.

#include <QString>
#include <QStringList>

namespace tabrix {

struct TDesktopEntry {
  QString Name;
  /// The Exec line split into words, quotes and escapes resolved, field
  /// codes still in place.
  QStringList Exec;
  QString Comment;
  /// The folder the program starts in; empty for the launcher's own.
  QString Path;
  /// The entry's icon: a name of the desktop's icon theme or a file's path.
  QString Icon;
  bool IsValid() const { return !Exec.isEmpty(); }
};

/// Reads the [Desktop Entry] group of the file; an invalid entry when the
/// file cannot be read or has no Exec line.
TDesktopEntry ReadDesktopEntry(const QString& fileName);
/// Writes the entry as an application launcher, each Exec word quoted, so
/// that reading it back gives the same words. False when the file cannot be
/// written or a text holds a line break (it would add lines of its own).
bool WriteDesktopEntry(const QString& fileName, const TDesktopEntry& entry);
/// Splits an Exec value into words by the format's quoting rules.
QStringList SplitExecLine(const QString& exec);
/// The program and arguments to start: the file-argument field codes
/// (%f %F %u %U) become the given files, every other field code is dropped.
QStringList ExecArguments(const TDesktopEntry& entry, const QStringList& files);
/// The full path of a program named without a folder, searched on PATH;
/// a name with a "/" must itself be an executable file. Empty when not found.
QString FindProgramOnPath(const QString& program);

}  // namespace tabrix
