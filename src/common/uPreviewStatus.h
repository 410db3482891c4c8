#pragma once
// The status line shared by the commands and the preview: the preview's own
// texts (its loading, the link under the pointer) show as a command's do,
// but never replace what a command last said.

#include <QString>

namespace tabrix {

/// Shows the preview's text in the main window's status panel as
/// ShowStatusText does, leaving LastStatusText as it was.
void ShowPreviewStatusText(const QString& text);
/// The last text ShowStatusText showed, without the two blanks: what a
/// command last said, whatever the preview wrote after it.
QString LastStatusText();

}  // namespace tabrix
