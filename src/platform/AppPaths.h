#pragma once
// Where the program keeps things: the per-user program folder (seeded from
// the shipped data), the user's configuration folder and a private folder for
// temporary files.

#include <QString>

namespace tabrix {

/// The per-user, writable program folder, ending with "/": TABRIX_HOME when
/// set, else $XDG_DATA_HOME/tabrix. Created on first use and filled with
/// whatever shipped data it lacks (nothing the user has is overwritten).
QString AppDir();

/// Where the shipped, read-only data lives: TABRIX_DATA_DIR when set, else
/// the installed share/tabrix, else the source tree's data folder.
QString ShippedDataDir();

/// A shipped file by its relative path, matching each part of the path
/// ignoring case; empty when there is none.
QString FindShippedFile(const QString& relativePath);

/// Copies every shipped file the folder lacks into it; returns how many.
int SeedFolderFromShippedData(const QString& folder);

/// The user's configuration folder for the program ($XDG_CONFIG_HOME/tabrix).
QString ConfigDir();

/// The user's cache folder for the program ($XDG_CACHE_HOME/tabrix): what
/// can be rebuilt at any time and speeds up the next session.
QString CacheDir();

/// A folder private to this process (mode 0700), made at first use and
/// removed when the program ends. Ends without "/". When it cannot be made,
/// that is reported once and an absolute path that can never exist is
/// given, so temporary files fail to be made rather than land elsewhere.
QString PrivateTempDir();

/// Ends the process at once with rc, running no destructors (a tool does not
/// wait for the web engine's teardown): the output is flushed and the
/// private temporary folder, which a destructor would remove, goes first.
[[noreturn]] void ExitAtOnce(int rc);

/// Forgets the cached folders, so tests can point the environment elsewhere.
void ResetAppPathsForTesting();

}  // namespace tabrix
