#pragma once
// Names for files the program makes for its own beside a user's file (a
// temporary, a lock, a copy set aside, a backup) that fit the folder's file
// system however long the user's name is.

#include <QByteArray>
#include <QString>

namespace tabrix {

/// The longest name, in bytes, the file system of folder takes for a file
/// in it (NAME_MAX where it does not say).
long NameLimitOf(const QString& folder);

/// A name for a file of the program's own beside one named name, in a folder
/// whose names are at most limit bytes: head, name and tail. Where the whole
/// would not fit, name is cut before a whole character (of the UTF-8 the
/// names are written in) and followed by "~" and a digest of all of it, so
/// that the name still begins as the user's does and two long names that
/// begin alike are never given one name. The tail (a mark, a random part to
/// fill in) is always kept whole.
QByteArray FitName(const QByteArray& head, const QByteArray& name, const QByteArray& tail, long limit);

/// The path of a file of the program's own beside path (a temporary, a
/// lock, a copy set aside): path's folder, then FitName of head, path's
/// name and tail for that folder's file system. Every temporary a save or
/// a copy makes beside its target is named so.
QString NameBeside(const QString& path, const QString& head, const QString& tail);

}  // namespace tabrix
