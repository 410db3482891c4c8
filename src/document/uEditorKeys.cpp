#include "document/uEditorKeys.h"

#include <QString>

namespace tabrix {

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TEditorKey EditorKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad flag says where a key sits, not which modifiers are held.
  const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
  if (IsEnter(key) && (held & Qt::ShiftModifier)) return {TEditorKeyAction::LineBreak, true, {}};
  if (key == Qt::Key_Space && (held & Qt::ControlModifier)) return {TEditorKeyAction::NonBreakingSpace, true, {}};
  if (IsEnter(key) && (held & Qt::AltModifier)) return {TEditorKeyAction::Paragraph, true, {}};
  // Consumed: the main window's own F9 would start the browser a second time.
  if (key == Qt::Key_F9) return {TEditorKeyAction::Preview, true, {}};
  if (key == Qt::Key_F1) return {TEditorKeyAction::Help, false, {}};
  if (key == Qt::Key_F3) return {TEditorKeyAction::FindNext, false, {}};
  if (IsEnter(key) && (held & Qt::ControlModifier)) return {TEditorKeyAction::FocusPropertySheet, false, {}};
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    const QChar digit(static_cast<char16_t>(u'0' + (key - Qt::Key_0)));
    // Consumed: the key event carries the digit as its text, which the
    // editor would otherwise type after the slot's text.
    if (held == Qt::AltModifier) return {TEditorKeyAction::InsertClipboardSlot, true, digit};
    if (held == (Qt::ShiftModifier | Qt::AltModifier)) return {TEditorKeyAction::StoreClipboardSlot, true, digit};
  }
  return {};
}

int ClipboardSlotOfKey(QChar key) {
  return key >= QLatin1Char('1') && key <= QLatin1Char('9') ? key.unicode() - u'0' : 0;
}

QString ClipboardSlotTitle(const QString& text) {
  const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
  return end < 0 ? text : text.left(end);
}

}  // namespace tabrix
