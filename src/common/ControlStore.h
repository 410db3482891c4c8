#pragma once
// How the input controls keep a text under a settings key of their own:
// keys below HKEY_CURRENT_USER, opened (and made) on every access.

#include <QString>

namespace tabrix {

/// The path with a leading "\" (from the root); an empty path stays empty.
QString RootedRegPath(const QString& path);
/// The string value; empty when it is missing or not a text.
QString ReadControlValue(const QString& regPath, const QString& regValue);
void WriteControlValue(const QString& regPath, const QString& regValue, const QString& text);

}  // namespace tabrix
