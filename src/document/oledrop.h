#pragma once
// Text dropped from other programs into one of the program's controls.
// IWCDropTarget takes the drags that reach a widget and hands them to the
// widget's owner as ordinary drag-over and drop calls, the dragged data
// wrapped in a ToleDragObject whose Text holds the dropped text
// (text/plain). One bridge per widget; it lives as long as the widget.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QMimeData;
class QWidget;

namespace tabrix {

/// The text a drop without any text delivers; receivers ignore it.
extern const QString DefaultDropText;

/// What is being dragged from another program.
class ToleDragObject {
 public:
  /// The dragged data; valid during the call it is handed to.
  const QMimeData* DataObject = nullptr;
  /// The mouse buttons and modifier keys held (Qt's flags, or-ed).
  int KeyState = 0;
  /// At the drop: the dropped text, or DefaultDropText.
  QString Text;
};

/// The full text behind one cell of the MultiLine Clipboard grid.
class TClipboardString {
 public:
  QString Text;
};

/// Raised when a bridge cannot be set up.
class EOleDropError : public std::runtime_error {
 public:
  explicit EOleDropError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class IWCDropTarget : public QObject {
  Q_OBJECT
 public:
  /// Drag-over: whether the control takes the drag at the point (in the
  /// control's coordinates).
  using TDragOverEvent = std::function<void(ToleDragObject& source, QPoint point, bool& accept)>;
  /// Drop: the text is in source.Text.
  using TDragDropEvent = std::function<void(ToleDragObject& source, QPoint point)>;

  /// Bridges drags into control. Raises "RegisterDragDrop failed, already
  /// registered" when the control has a bridge already.
  explicit IWCDropTarget(QWidget* control);
  ~IWCDropTarget() override;

  QWidget* Control() const { return control_; }
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  /// The drag in progress, or none.
  ToleDragObject* DragObject() const { return dragObject_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Accepts(ToleDragObject& source, QPoint point);
  QPointer<QWidget> control_;
  QPointer<QWidget> surface_;
  std::unique_ptr<ToleDragObject> dragObject_;
};

}  // namespace tabrix
