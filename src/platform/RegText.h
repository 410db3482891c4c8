#pragma once
// The REGEDIT4 text the settings store is kept in: the user's root as a file
// of keys and values, and a list of changes in the same text, for changes a
// copy could not write into the file itself.

#include "platform/RegStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <vector>

namespace tabrix {

/// The file text of the user's root (UTF-8): "REGEDIT4", then every key in
/// the order the store lists them, each with its values. Texts with control
/// characters, or that are not valid UTF-16, are kept as UTF-16 bytes
/// ("hex(1):"), which read back exactly.
QByteArray RegTreeText(const RegKeyNode& user);
/// The same text given to sink a piece at a time, as it is made; false
/// when sink gave false (no more is made then).
bool WriteRegTree(const RegKeyNode& user, const std::function<bool(QByteArrayView)>& sink);

/// Replaces user with what the file text holds; returns how many lines
/// could not be read (they are left out, the rest is kept). Keys of other
/// roots are left out with their values and count as one line. Works in one
/// pass over the text, in time with its length; a key whose lines all read
/// plainly keeps them, shared with text, until its values are first used.
int ParseRegTree(const QByteArray& text, RegKeyNode& user);

/// Reads the value lines of one key (blank lines and comments allowed)
/// into node; returns how many lines could not be read.
int ParseRegValues(QByteArrayView lines, RegKeyNode& node);

/// Changes in the order they were made, as REGEDIT4 text: a key's header
/// makes the key, "[-key]" deletes it, "name"=- deletes a value.
QByteArray RegChangesText(const std::vector<RegChange>& changes);

/// Reads changes written by RegChangesText; false (and changes left as they
/// were) when any line cannot be read.
bool ParseRegChanges(const QByteArray& text, std::vector<RegChange>& changes);

}  // namespace tabrix
