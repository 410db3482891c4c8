#pragma once
// A tool panel with its own caption bar that lives in a dock site (TDockPanel)
// or floats in a window of its own (TToolForm). The user drags it by its
// caption between the dock sites and out of them; a click on the caption
// expands a docked panel or rolls a floating one up and down; the caption's
// two buttons maximise the dock and hide the panel. The placement is kept in
// the registry under the panel's name.

#include "common/CDockModel.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace tabrix {

class TDockPanel;
class TToolForm;
class TToolPanel;
class TDragFrame;

/// Event handlers take the object that raised them.
using TPanelEvent = std::function<void(QObject* Sender)>;
using TBeginDockChange = TPanelEvent;
using TDockChange = TPanelEvent;
using THideEvent = TPanelEvent;
using TPanelMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

/// The look of one bevel of a panel.
enum class TBevel { bvNone, bvLowered, bvRaised };

/// The caption bar of a tool panel: a raised strip whose whole area (the
/// paint box and the label let the mouse through) routes the mouse to the
/// panel; the two buttons keep their own clicks.
class TCaptionBar : public QWidget {
  Q_OBJECT
 public:
  explicit TCaptionBar(TToolPanel* panel);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TToolPanel* panel_;
};

class TToolPanel : public QWidget {
  Q_OBJECT
 public:
  /// A panel whose dock sites are the TDockPanel objects below owner, placed
  /// in parent (normally one of those dock sites). It starts hidden, docked,
  /// aligned to the top, with an empty caption. Child widgets other than the
  /// caption bar fill the area below the caption bar.
  explicit TToolPanel(QObject* owner, QWidget* parent = nullptr);
  ~TToolPanel() override;

  // Published properties.
  int ButtonHeight() const;
  void SetButtonHeight(int value);
  QString ButtonCaption() const;
  void SetButtonCaption(const QString& value);
  QFont ButtonFont() const { return buttonFont_; }
  void SetButtonFont(const QFont& value);
  bool PanelVisible() const { return panelVisible_; }
  /// The user-level visibility: shows or hides the panel (a floating one by
  /// its window) and lets its dock site re-arrange; OnVisibleChanged fires
  /// when the panel's own visibility changed.
  void SetPanelVisible(bool value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  TBevel BevelOuter() const { return bevelOuter_; }
  TBevel BevelInner() const { return bevelInner_; }
  void SetBevels(TBevel outer, TBevel inner);

  /// To be called once the panel is built and placed: attaches the dock sites.
  void Loaded();
  /// Fills DockSites with the dock sites below the owner, loads the placement
  /// when AutoLoadPosition is set, and takes the parent as the dock site the
  /// panel sits in when none is known yet.
  void AttachDockPanels();
  /// Reads the placement from the registry and docks or floats accordingly;
  /// nothing changes when RegistryKey does not exist.
  void LoadPosition();
  /// Writes the placement under RegistryKey + "\" + the panel's name.
  void SavePosition();
  /// The caption's click: a docked panel becomes the expanded one of its dock
  /// site, a floating one rolls up or down. Does nothing during a drag.
  void ApplyDockState();
  void RollUp();
  void Unroll();
  /// Shows the restore glyph on the paw button when value is set.
  void SetMaximisedGlyph(bool value);
  /// Floats a docked panel (Redock false) into a new, hidden TToolForm, or
  /// docks the panel into DockSites[DropTargetIndex].
  void DockOrFloat(bool Redock);
  /// Lays out and repaints the caption bar's label and buttons.
  void PaintCaption();
  /// The default OnResize: records a floating window's size, repaints.
  void PanelResize();
  void PawButtonClick();
  void CloseButtonClick();

  // The caption bar's mouse, in its own coordinates.
  void CaptionMouseDown(Qt::MouseButton button, QPoint pos);
  void CaptionMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos);
  void CaptionMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
  void CaptionClick();

  /// The drag frame's outer rectangle on the screen while it is shown, else
  /// a null rectangle.
  QRect DragFrameGeometry() const;

  // Published fields.
  qint32 DockPosition = -1;
  QString RegistryKey = QStringLiteral("\\Software\\Brindle");
  bool AutoSavePosition = false;
  bool AutoLoadPosition = false;
  TBeginDockChange OnBeginDockChange;
  TDockChange OnDockChange;
  THideEvent OnVisibleChanged;
  TPanelMouseEvent OnButtonMouseUp;
  TPanelEvent OnPawClick;
  /// Called when the panel is resized; PanelResize unless an owner replaces it.
  std::function<void(TToolPanel*)> OnResize;

  // Public state, read by the main window.
  TCaptionBar* CaptionBar = nullptr;
  QWidget* PaintBox = nullptr;
  QPixmap GlyphClose;
  QPixmap GlyphMaximise;
  QPixmap GlyphRestore;
  QLabel* CaptionLabel = nullptr;
  QToolButton* PawButton = nullptr;
  QToolButton* CloseButton = nullptr;
  bool Maximised = false;
  /// The last dock change docked a panel that was floating.
  bool WasFloating = false;
  qint32 FloatHeight = 180;
  qint32 FloatWidth = 0;
  qint32 FloatTop = 300;
  qint32 FloatLeft = 300;
  QPointer<TToolForm> FloatingForm;
  qint32 DropTargetIndex = -1;
  bool OverDockSite = false;
  QRect DragRect;
  QRect DragStartRect;
  bool DragFrameShown = false;
  bool Dragging = false;
  bool LoadingPosition = false;
  QList<TDockPanel*> DockSites;
  QString LastDocked;
  QString DockedTo;
  qint32 RolledHeight = 180;
  bool Docked = true;
  bool Rolled = false;
  /// The dock site the panel was last docked in; the owner may clear it.
  QPointer<QWidget> LastDockSite;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void LayoutChildren();
  void ReleaseFloatingForm();
  TDockPanel* ParentDock() const;
  QList<QRect> DockSiteRects() const;
  void ShowDragFrame();
  void HideDragFrame();
  void PlaceFloatingWindowAtDragRect();

  QPointer<QObject> owner_;
  QFont buttonFont_;
  bool panelVisible_ = false;
  TAlign align_ = TAlign::alTop;
  TBevel bevelOuter_ = TBevel::bvNone;
  TBevel bevelInner_ = TBevel::bvNone;
  std::unique_ptr<TDragFrame> dragFrame_;
};

/// Moves a widget to another parent keeping its own shown or hidden state.
void ReparentKeepingVisibility(QWidget* widget, QWidget* parent);

}  // namespace tabrix
