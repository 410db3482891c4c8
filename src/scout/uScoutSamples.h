#pragma once
// The dialogs' sample panes shown by the program's own viewer: a file (a
// template, a page built from the dialog's settings, a frames document) in a
// TFrameScout, an HTML text (a font sample) in a TWebScout. Either has no
// history and no network, its default fonts are "Times New Roman" and
// "Courier New", and its links do nothing. The file dialog's preview is
// such a browser too, with web access off.

namespace tabrix::scout {

/// Makes the dialogs' sample panes and the file dialog's preview with the
/// viewer from now on.
void InstallScoutSamples();

}  // namespace tabrix::scout
