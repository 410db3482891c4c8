#pragma once
// What a key pressed in a document's editing view does before the view sees
// it. The first matching row of the table applies; some keys are the
// window's alone (consumed), the others also reach the view.

#include <QChar>
#include <Qt>

namespace tabrix {

enum class TEditorKeyAction {
  None,
  LineBreak,          // Shift+Enter, any other modifiers too
  NonBreakingSpace,   // Ctrl+Space
  Paragraph,          // Alt+Enter
  Preview,            // F9 (with Ctrl: the window's own preview when it has one)
  Help,               // F1
  FindNext,           // F3
  FocusPropertySheet, // Ctrl+Enter
  InsertClipboardSlot,  // exactly Alt and a digit
  StoreClipboardSlot,   // exactly Shift+Alt and a digit
};

struct TEditorKey {
  TEditorKeyAction Action = TEditorKeyAction::None;
  /// The view must not handle the key as well.
  bool Consumed = false;
  /// The digit of a clipboard-slot key.
  QChar Digit;
};

TEditorKey EditorKeyDown(int key, Qt::KeyboardModifiers modifiers);

/// The clipboard-ring slot of a digit: "1" to "9" give 1 to 9, anything
/// else 0.
int ClipboardSlotOfKey(QChar key);

/// The first line of a text stored in a slot: the text up to its first
/// CR LF, or all of it.
QString ClipboardSlotTitle(const QString& text);

}  // namespace tabrix
