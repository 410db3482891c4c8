#pragma once
// Whether the clipboard holds text, for the Paste commands' states. Asking
// the clipboard means asking its owner, which under X11 can take long; the
// answer is kept until the clipboard says its contents changed.

namespace tabrix {

bool ClipboardHasText();

}  // namespace tabrix
