#pragma once
// What assistive technology sees of the edit view: its text in server
// characters, the caret and the selection, and editing through the server.
// It stands in for QScintilla's own accessible object, which counts the
// characters from the start of the text for each change and each caret move.

#include <QAccessibleWidget>

namespace tabrix {

class THTMLEditView;

/// Makes THTMLEditView answer with THTMLEditAccessible (once per program).
void InstallEditViewAccessible();

class THTMLEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  explicit THTMLEditAccessible(THTMLEditView* view);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  using QAccessibleWidget::text;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  THTMLEditView* View() const;
};

}  // namespace tabrix
