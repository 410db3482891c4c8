/*
 * Presents the HTML edit view to assistive tools as an editable, multi-line text. Qt asks the
 * installed factory for an interface when one is wanted, and interface_cast then hands out the
 * text and editable-text sides. Queries and caret moves go to the view, while text is read from
 * and changed in its document. Offsets count characters, and points are in screen coordinates, so
 * both are converted wherever the view or Scintilla measures differently.
 */
#include "components/uHTMLEditAccessible.h"

#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"

#include <QFontMetrics>
#include <algorithm>

namespace tabrix {

namespace {

// Returning null for other classes lets Qt go on to its other factories.
QAccessibleInterface* EditViewFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(THTMLEditView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<THTMLEditView*>(object);
  return view ? new THTMLEditAccessible(view) : nullptr;
}

}  // namespace

void InstallEditViewAccessible() {
  // The static initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(EditViewFactory);
    return true;
  }();
  (void)installed;
}

THTMLEditAccessible::THTMLEditAccessible(THTMLEditView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a THTMLEditView.
THTMLEditView* THTMLEditAccessible::View() const { return static_cast<THTMLEditView*>(widget()); }

void* THTMLEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State THTMLEditAccessible::state() const {
  QAccessible::State st = QAccessibleWidget::state();
  st.selectableText = true;
  st.multiLine = true;
  st.readOnly = View()->isReadOnly();
  st.editable = !st.readOnly;
  return st;
}

void THTMLEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const int a = View()->SelectionStart();
  const int b = View()->SelectionEnd();
  // There is one selection at most, index 0; any other index, or a bare caret, reports an empty
  // range. The ends are ordered for the caller: a start of 8 and an end of 3 come out as 3 and 8.
  if (selectionIndex != 0 || a == b) {
    *startOffset = *endOffset = 0;
    return;
  }
  *startOffset = std::min(a, b);
  *endOffset = std::max(a, b);
}

int THTMLEditAccessible::selectionCount() const { return View()->SelectionStart() != View()->SelectionEnd() ? 1 : 0; }

// The view has a single selection, so adding one replaces the current one.
void THTMLEditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void THTMLEditAccessible::removeSelection(int selectionIndex) {
  // Collapses the selection onto the caret, which stays where it is.
  if (selectionIndex == 0) setCursorPosition(cursorPosition());
}

void THTMLEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) View()->SetSelection(startOffset, endOffset);
}

// The selection's end is the caret, even when it lies before the start.
int THTMLEditAccessible::cursorPosition() const { return View()->SelectionEnd(); }

void THTMLEditAccessible::setCursorPosition(int position) { View()->SetSelection(position, position); }

QString THTMLEditAccessible::text(int startOffset, int endOffset) const {
  const HTMLTextDocument* document = View()->Document();
  return document ? document->GetTextRange(startOffset, endOffset) : QString();
}

int THTMLEditAccessible::characterCount() const {
  const HTMLTextDocument* document = View()->Document();
  return document ? document->Length() : 0;
}

QRect THTMLEditAccessible::characterRect(int offset) const {
  THTMLEditView* view = View();
  const QPoint at = view->PointFromPosition(offset);
  const QFontMetrics metrics(view->EditFont());
  const QString c = text(offset, offset + 1);
  // The width is measured with the edit font; when text() gives nothing, the rectangle has no
  // width but keeps the line's height.
  QRect rect(at, QSize(c.isEmpty() ? 0 : metrics.horizontalAdvance(c), metrics.height()));
  rect.moveTo(view->viewport()->mapToGlobal(rect.topLeft()));
  return rect;
}

int THTMLEditAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint p = View()->viewport()->mapFromGlobal(point);
  return View()->PositionFromPoint(p.x(), p.y());
}

void THTMLEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
  THTMLEditView* view = View();
  // Scintilla counts bytes, hence the conversions. The second position has priority, so the start
  // stays in view when the range does not fit.
  view->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, view->ByteFromChar(endIndex), view->ByteFromChar(startIndex));
}

QString THTMLEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // The colours are the highlighting's, not the text's: none are told.
  *startOffset = offset;
  *endOffset = offset;
  return QString();
}

void THTMLEditAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void THTMLEditAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

// Deleting and inserting come through here too, so this one check keeps a read-only view unchanged
// for all three. Offsets may arrive in either order: 8 and 3 replace 5 characters from position 3.
void THTMLEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  HTMLTextDocument* document = View()->Document();
  if (!document || View()->isReadOnly()) return;
  document->ReplaceText(std::min(startOffset, endOffset), std::abs(endOffset - startOffset), text);
}

}  // namespace tabrix
