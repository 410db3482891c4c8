#pragma once
// Every control of the program's windows to which a picture, glyph, icon,
// bitmap, image list or drawing belongs, listed from what each window is to
// show (not from what the code asks for): the form as the walk over every
// form names it, the control, and the picture's name.

#include <vector>

namespace tabrix {

/// Marks for a picture that has no name of its own.
/// Each item of the list or tree shows an image of its own.
inline constexpr const char* kItemImages = "@items";
/// The icon of the item's type, as the desktop draws that type.
inline constexpr const char* kTypeIcon = "@type";
/// A picture the control draws itself, stroke by stroke as its window is
/// to show it (a caption bar's buttons, a size grip): seen, and not a
/// stand-in.
inline constexpr const char* kOwnDrawing = "@own";

/// One image of an image list or state image list as a list or tree shows it
/// on an item: its index, and what it stands for. Two indexes that stand for
/// different things are drawn apart.
struct TItemImage {
  int Index;
  const char* Meaning;
};

struct TPicturedControl {
  /// The form: a name of ProgramForms(), or "Main Window" for the window a
  /// user starts (its toolbars, panels, document window, preview and status
  /// bar), or "Browse Box (open)" / "Browse Box (save)".
  const char* Form;
  /// The control by its object name; "*" for whichever control of the form
  /// shows the picture; "tab:CAPTION" for the Resource Manager tab of that
  /// panel; "action:NAME" for an edit box's button of that name.
  const char* Control;
  /// The picture's name as the picture place knows it, kItemImages or
  /// kTypeIcon; empty where only "some picture" is asked of the pages below.
  const char* Picture;
  /// The pages (as the walk over every page names them) on which the form
  /// shows a picture; "*" for every page; none where the page does not
  /// matter.
  std::vector<const char*> Pages = {};
  /// For a list or tree: the images its items show by index, and its
  /// state images (each drawn on the item, unlike the item without one).
  std::vector<TItemImage> Images = {};
  std::vector<TItemImage> States = {};
};

/// The table.
const std::vector<TPicturedControl>& PicturedControls();

}  // namespace tabrix
