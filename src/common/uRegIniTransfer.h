#pragma once
// Copying a key tree of the settings store to a text file in INI form and
// back, to keep a key before an edit and put it back when the edit is
// cancelled. Key paths are relative to the INI view's own key.
//
// The INI text holds, for each key, a line "[" key path "]", one line
// name "=" value per value, and an empty line; lines end with CR LF. So that
// every tree comes back exactly, "%" and the characters the form cannot
// carry are written as "%" and two hex digits: CR and LF anywhere, "=" in
// key paths and value names, and "[" in value names. A number is written as
// "dword:" and eight hex digits, binary data as "hex:" and comma-separated
// hex bytes; a text starting with either has its first character escaped.

#include "platform/Registry.h"

#include <QString>
#include <QStringList>

namespace tabrix {

/// Adds keyPath and, depth first and alphabetically, the path of every key
/// below it ("\" between the parts) to list. True when the key has sub-keys.
bool CollectRegistryKeys(TRegIniFile& view, const QString& keyPath, QStringList& list);

/// Writes the INI text of the key and every key below it to fileName (a key
/// that does not exist still gives its own section line). False, with the
/// reason in error, when the file could not be written; an older file of
/// that name is then removed, so that no stale copy is read back.
bool ExportRegistryToIni(TRegIniFile& view, const QString& keyPath, const QString& fileName,
                         QString* error = nullptr);

/// Reads INI text from fileName into the store: each section line makes its
/// key, each "name=value" line under it (split at the first "=") writes a
/// value of the type its text gives (texts in files of older versions stay
/// texts). Without append, keyPath with everything below it is deleted
/// first. False, changing nothing, when the file is missing or holds no
/// section.
bool ImportIniToRegistry(TRegIniFile& view, const QString& keyPath, const QString& fileName, bool append);

}  // namespace tabrix
