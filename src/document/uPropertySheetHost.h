#pragma once
// The HTML Property Sheet as the document windows reach it: Ctrl+Enter
// gives it the focus, it shows the caret tag of the document activated and
// the element under the caret, and lets go of a document that closes. The
// panel's piece installs one host for the program's life; it holds nothing
// that can go away before it, so no window's neighbours forward to it.

#include <QString>

namespace tabrix {

class THTMLEditSelection;

class IPropertySheetHost {
 public:
  virtual ~IPropertySheetHost() = default;
  virtual void FocusPropertySheet() = 0;
  virtual void SyntaxObjectChanged(int type, const QString& primary, const QString& secondary) = 0;
  /// The sheet follows this selection's view.
  virtual void SelectionActivated(THTMLEditSelection* selection) = 0;
  /// This selection's view is closing.
  virtual void SelectionClosed(THTMLEditSelection* selection) = 0;
};

/// Installs the host, which must outlive every call; nullptr: none.
void InstallPropertySheetHost(IPropertySheetHost* host);
/// The installed host; null before one is installed.
IPropertySheetHost* PropertySheetHost();

}  // namespace tabrix
