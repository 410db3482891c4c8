#pragma once
// The frames wizard's layout without widgets: the frames as integer
// rectangles on the layout area, arranged in rows (or columns) of frames,
// with the steps that split, delete and resize them, and the frame set
// they compile to.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace tabrix {

/// One frame: its properties and its rectangle on the layout area.
struct TFrameInfo {
  QString sName;
  QString sURL;
  bool bActive = false;  ///< the selected frame
  int iWidth = 0;        ///< percent of the layout's width
  int iHeight = 0;       ///< percent of the layout's height
  int iMajorPos = 0;     ///< its row (row mode) or column, from 1
  int iMinorPos = 0;     ///< its place in that row or column, from 1
  int iMarginHeight = 0;
  int iMarginWidth = 0;
  bool bResizable = false;  ///< false: the frame gets NORESIZE
  int iScrolling = 0;       ///< 0 AUTO, 1 NO, 2 YES
  int left = 0, top = 0, width = 0, height = 0;

  /// Halves the height (vertical) or the width, in pixels and percent;
  /// the remainder is dropped.
  void Halve(bool vertical);
};

/// Which boundary of a frame the mouse is over.
enum class TFrameEdge { None, Right, Bottom };

class TFrameLayout {
 public:
  explicit TFrameLayout(int width = 310, int height = 180) : W(width), H(height) {}

  const int W, H;
  std::vector<TFrameInfo> Panels;  ///< in creation order
  QStringList MinorCounts;         ///< item 0 "0", item i the frames of row or column i
  bool RowMode = true;
  bool ColMode = false;

  /// n rows (or columns) of one frame each; the first is selected.
  void MakeStartPanels(int n, bool rowMode);
  int Majors() const { return static_cast<int>(MinorCounts.size()) - 1; }
  int MinorCount(int major) const;
  /// The frame at a row (or column) and place; -1 when there is none.
  int FindFrame(int major, int minor) const;

  /// The selected frame; -1 when none.
  int Selected() const;
  void Select(int index);

  void UpdateSize(int index);
  void CalcAll();
  /// Add splits the selected frame while it is wider than 2 percent (row
  /// mode) or higher than 4 percent (column mode).
  bool CanAdd() const;
  /// Delete takes any frame but the first of its row or column.
  bool CanDelete() const;

  /// Splits the selected frame across its row (or column); the new frame
  /// takes the second half. False when refused. The selection stays.
  bool AddFrame();
  /// Removes the selected frame; the frame before it in its row (or
  /// column) grows into its place and becomes the selected one.
  bool DeleteFrame();
  int AddMinorPos(int major) const;
  /// Renumbers the places of a row (or column) by their position.
  void SortMinor(int major);

  /// The boundary the mouse (x, y in the frame's own coordinates) is over,
  /// where a neighbour can trade space with the frame.
  TFrameEdge HoverEdge(int index, int x, int y) const;
  /// Moves the boundary by d pixels; refused (false, nothing changed) when
  /// a frame would become 2 pixels or less or the boundary would come
  /// within 2 pixels of the neighbour's far edge.
  bool DragStep(int index, TFrameEdge edge, int d);

  /// The frame set, each line ending with CR LF.
  QString CompileHTML();

 private:
  bool SplitsWithinMajor(TFrameEdge edge) const;
};

/// The picture beside "Arrange frames by:": a small browser window whose
/// page is split into three frames, stacked as rows (rows) or side by side
/// as columns, each frame in a tint of its own with a dark boundary between
/// two: the program's pictures "ROW_PICTURE" and "COL_PICTURE".
QImage FrameArrangementPicture(bool rows);

/// The document's BODY wrapped in a NOFRAMES section: "<BODY" becomes
/// "<NOFRAMES>" CR LF "<BODY" and "</BODY>" becomes "</BODY>" CR LF
/// "</NOFRAMES>"; a BODY already inside NOFRAMES is left as it is. With a
/// position (the caret), that position follows the text it stood at: what
/// is added before it moves it on, what is added at it or after does not.
QString AddNoFramesSection(const QString& text, qsizetype* position = nullptr);

}  // namespace tabrix
