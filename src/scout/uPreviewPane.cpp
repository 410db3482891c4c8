/*
 * Does the arithmetic and makes the decisions behind the preview pane, working on plain values.
 * The layout methods change Top, Height and DragPos within the room between RoomTop and
 * RoomBottom, and most of them finish in EndSeparatorDrag, which applies the clamp. SavedTop keeps
 * the last split, so maximizing or minimizing can be undone. The later functions decide whether a
 * document is pushed to the preview, whether a push repeats what is shown, and what the address
 * box says.
 */
#include "scout/uPreviewPane.h"

#include <QDir>
#include <QHash>
#include <QUrl>

namespace tabrix::scout {

TToolbarForm ToolbarForm(bool full) {
  TToolbarForm form;
  form.Full = full;
  form.Height = full ? kFullToolbarHeight : kCompactToolbarHeight;
  form.NavigationVisible = full;
  form.AddressVisible = full;
  form.RefreshOnRightPanel = !full;
  form.RefreshGlyph = full ? QStringLiteral("bmpScoutRefresh") : QStringLiteral("bmpSmallScoutRefresh");
  form.ShowScoutGlyph = full ? QStringLiteral("bmpScoutCollapse") : QStringLiteral("bmpScoutExpand");
  form.MinGlyph = full ? QStringLiteral("bmpScoutBigDown") : QStringLiteral("bmpScoutDownArrow");
  form.MaxGlyph = full ? QStringLiteral("bmpScoutBigUp") : QStringLiteral("bmpScoutUpArrow");
  form.RestoreGlyph = full ? QStringLiteral("bmpScoutBigSplit") : QStringLiteral("bmpScoutSplit");
  return form;
}

// DragPos is an offset from Top, and the lower bound comes from the pane's bottom edge, so Top and
// Height must agree before a call. With Top 100, Height 300 and 40 for toolbar, separator and
// bevel together, the highest value is 361.
int TPreviewPaneLogic::ClampSplitTop(bool* limited) const {
  const int wanted = Top + DragPos;
  const int lowest = RoomTop;
  const int highest = Top + Height - ToolbarHeight - kSeparatorHeight - kBevelHeight + 1;
  int top = wanted;
  if (wanted < lowest) top = lowest;
  else if (wanted > highest) top = highest;
  if (limited) *limited = top != wanted;
  return top;
}

void TPreviewPaneLogic::BeginSeparatorDrag() {
  Dragging = true;
  DragPos = 0;
}

void TPreviewPaneLogic::MoveSeparatorDrag(int y) {
  const int last = DragPos;
  DragPos = y;
  bool limited = false;
  ClampSplitTop(&limited);
  // A move past a bound is refused whole: the separator stays at its last accepted offset and does
  // not jump to the bound.
  if (limited) DragPos = last;
}

// With keep true only the geometry changes; with keep false the new position also becomes the
// saved split and the mode returns to pmSplit.
void TPreviewPaneLogic::EndSeparatorDrag(bool keep) {
  Dragging = false;
  const int oldTop = Top;
  Top = ClampSplitTop();
  // Height takes up what Top gave, so the bottom edge stays: Top 200 and Height 300 moved to Top
  // 150 give Height 350, and both end at 500.
  Height += oldTop - Top;
  DragPos = 0;
  if (!keep) {
    SavedTop = Top;
    PaneMode = pmSplit;
  }
}

void TPreviewPaneLogic::ArrangePreview(int mode, std::optional<int> documentBottom) {
  if (mode == 0) return;
  if (mode == 2) {
    const int room = RoomBottom - RoomTop;
    // Without a document's bottom the preview gets the lower third: a room from 0 to 300 puts Top
    // at 200.
    Top = documentBottom ? *documentBottom : RoomTop + room - room / 3;
  }
  // Must come before EndSeparatorDrag, whose clamp takes Top + Height as the bottom edge.
  Height = RoomBottom - Top;
  DragPos = 0;
  EndSeparatorDrag(true);
}

// pmSplit is only recorded here; RestoreSplit is what moves the pane back.
void TPreviewPaneLogic::SetPaneMode(TPaneMode mode) {
  PaneMode = mode;
  if (mode == pmPreviewMax) MaximizePreview();
  else if (mode == pmEditorMax) MinimizePreview();
}

// SavedTop stays as it was, so RestoreSplit can still find the former split.
void TPreviewPaneLogic::MaximizePreview() {
  Top = RoomTop;
  Height = RoomBottom - Top;
}

void TPreviewPaneLogic::MinimizePreview() {
  // Down to the room's bottom: the clamp then leaves only the separator, the
  // toolbar and the bevel showing, wherever the pane stood.
  Height = RoomBottom - Top;
  DragPos = RoomBottom - Top;
  EndSeparatorDrag(true);
}

void TPreviewPaneLogic::RestoreSplit() {
  // Added to Top in the clamp, this offset gives exactly SavedTop. If the room has shrunk since,
  // the clamped position replaces the saved one.
  DragPos = SavedTop - Top;
  EndSeparatorDrag(false);
}

void TPreviewPaneLogic::ShowPane(bool shown) {
  Visible = shown;
  if (shown) {
    Top = SavedTop;
    Height = RoomBottom - Top;
  } else {
    Top = RoomBottom;
  }
}

void TPreviewPaneLogic::BottomResized() {
  if (!LayoutEnabled) return;
  if (!Visible) {
    Top = RoomBottom;
    return;
  }
  // The bottom has moved, so a minimized pane has to be pushed down anew; the general path below
  // would leave it at its old Top.
  if (PaneMode == pmEditorMax) {
    MinimizePreview();
    return;
  }
  Height = RoomBottom - Top;
  DragPos = 0;
  EndSeparatorDrag(true);
}

TToolbarForm TPreviewPaneLogic::ExpandToolbar(bool full) {
  const TToolbarForm form = ToolbarForm(full);
  ToolbarHeight = form.Height;
  // Runs after ToolbarHeight is set, because the clamp reckons with the new height to keep the
  // whole toolbar in view.
  if (PaneMode == pmEditorMax) MinimizePreview();
  return form;
}

void TPreviewPaneLogic::ApplyRuler(bool shown) {
  if (shown) {
    // The recorded splitter position counts the vertical ruler beside the
    // page; the page gets back the width it had.
    if (SavedViewerWidth > kRulerSize) PageWidth = SavedViewerWidth - kRulerSize;
  } else if (RulerShown) {
    // Recorded only on the change from shown to hidden; hiding it a second time leaves the saved
    // width alone.
    SavedViewerWidth = SplitterLeft();
  }
  RulerShown = shown;
  BevelVisible = shown;
}

// BoxText is set only where the box has to be rewritten; a number within the range yields just a
// Width.
TPreviewPaneLogic::TWidthChange TPreviewPaneLogic::WidthEditChange(const QString& text) {
  TWidthChange change;
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) {
    // An empty box is left as it is, so the user can clear it before typing a new number. Other
    // text that is no number empties the box.
    if (!text.isEmpty()) change.BoxText = QString();
    return change;
  }
  // Compared as 64 bits before the cast to int, so an entry such as 5000000000 becomes the maximum
  // and does not wrap.
  if (value > kMaxPageWidth) {
    change.Width = kMaxPageWidth;
    change.BoxText = QString::number(kMaxPageWidth);
  } else if (value < kMinPageWidth) {
    change.Width = kMinPageWidth;
    change.BoxText = QString::number(kMinPageWidth);
  } else {
    change.Width = int(value);
  }
  return change;
}

bool WithinPushLimit(bool disableSize, int fileSizeLimitKB, qint64 length) {
  // The limit is inclusive: 100 KB lets 102400 through and stops 102401. The product is taken in
  // 64 bits because a large KB limit would overflow an int.
  return !disableSize || length <= qint64(fileSizeLimitKB) * 1024;
}

bool ShouldPushDocument(const TPushQuery& query) {
  if (!query.HasDocument || !query.DocumentSetup || !query.PaneVisible) return false;
  if (!WithinPushLimit(query.DisableSize, query.FileSizeLimitKB, query.DocumentLength)) return false;
  return query.ScoutDirty;
}

namespace {

// A history entry names a file as a path or as a file address.
QString AsPath(const QString& name) {
  if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return QDir::cleanPath(QUrl(name).toLocalFile());
  return name.isEmpty() ? name : QDir::cleanPath(name);
}

// An empty name matches nothing, not even another empty one, so names that are not set cannot be
// taken for the same file.
bool SameFile(const QString& a, const QString& b) { return !a.isEmpty() && AsPath(a) == AsPath(b); }

}  // namespace

qsizetype TPendingPush::TextLength(const TPush& push) { return push.Store ? push.Store->Length() : push.Text.size(); }

size_t TPendingPush::TextHash(const TPush& push) {
  // Hashed in windows of a fixed size whatever the pieces the text is held
  // in, so that the same text hashes the same as one string or as a store.
  constexpr qsizetype kWindow = 1 << 16;
  size_t hash = 0;
  if (!push.Store) {
    const QStringView text(push.Text);
    // The windows must start at the same offsets as in the loop over the store below: 70000
    // characters are hashed as 65536 and 4464 in both.
    for (qsizetype at = 0; at < text.size(); at += kWindow) hash = qHashMulti(hash, qHash(text.mid(at, kWindow)));
    return hash;
  }
  QString window;
  for (int at = 0; at < push.Store->Length(); at += kWindow) {
    push.Store->CopyRange(at, std::min<int>(push.Store->Length(), at + kWindow), window);
    hash = qHashMulti(hash, qHash(QStringView(window)));
  }
  return hash;
}

void TPendingPush::Shown(const TPush& push) {
  if (!push.HasText) {
    // Without text there is nothing to compare with, so the next push cannot count as a repeat.
    shown_.reset();
    return;
  }
  shown_ = TShown{push.Document, AsPath(push.FileName), TextLength(push), TextHash(push)};
}

// A push repeats only if the preview still shows the recorded file; after the user has gone to
// another page the same text is news again. The hash comes last because it reads the whole text.
bool TPendingPush::Repeats(const TPush& push, const QString& shownName) const {
  if (!shown_ || !push.HasText || push.Document != shown_->Document || !SameFile(shownName, shown_->FileName))
    return false;
  return AsPath(push.FileName) == shown_->FileName && TextLength(push) == shown_->Length &&
         TextHash(push) == shown_->Hash;
}

// The first match decides: placeholder, untitled preview, no open document, then the active
// document's files. When none applies, the box keeps its text.
QString AddressAfterHistoryChange(const TAddressQuery& query) {
  QString box = query.BoxText;
  if (!query.Newest.isEmpty()) {
    // The placeholder names no page of the user's, even while the last
    // document is still closing.
    if (SameFile(query.Newest, query.PlaceholderFile)) box.clear();
    else if (SameFile(query.Newest, query.UntitledPreviewFile)) box = QStringLiteral("Untitled");
    else if (!query.HasDocument) box = query.Newest;
    // The page's own file stands for its preview file where that cannot
    // be written.
    else if (SameFile(query.Newest, query.ActivePreviewFile) || SameFile(query.Newest, query.ActiveFileName))
      box = query.ActiveFileName;
  }
  // Also catches a placeholder name that was already in the box, which the tests on the newest
  // entry do not look at.
  if (!box.isEmpty() && AsPath(box).compare(AsPath(query.PlaceholderFile), Qt::CaseInsensitive) == 0) box.clear();
  return box;
}

TUnwrittenPreview PreviewOfUnwrittenFile(const QString& page, bool pageIsFile, const QString& error) {
  // An empty first field means that there is no page to fall back on, only the message.
  if (page.isEmpty() || !pageIsFile) return {QString(), QStringLiteral("The preview cannot be shown: ") + error};
  return {page, QStringLiteral("The preview shows ") + QDir::toNativeSeparators(page) +
                    QStringLiteral(" as saved: its preview file cannot be written beside it (") + error +
                    QStringLiteral(").")};
}

QString PlaceholderHTML() {
  return QStringLiteral(
      "<HTML>\r\n<BODY  BGCOLOR=\"#FFFFFF\">\r\n<CENTER>\r\n<FONT FACE=\"Tahoma\" SIZE=\"-1\" COLOR=\"#808080\"><B>SCOUT "
      "Internal Preview Area</B></FONT>\r\n\r\n</CENTER>\r\n</BODY>\r\n</HTML>");
}

}  // namespace tabrix::scout
