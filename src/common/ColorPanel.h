#pragma once
// A panel whose bevels take two settable colours (light on the top and left,
// dark on the bottom and right, the other way round when lowered), filled
// with its own colour (the palette's Window role) and showing a caption.

#include <QColor>
#include <QFrame>
#include <QString>

namespace tabrix {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TColorPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TColorPanel(QWidget* parent = nullptr);

  QColor HighlightColor() const { return highlight_; }
  void SetHighlightColor(const QColor& colour);
  QColor ShadowColor() const { return shadow_; }
  void SetShadowColor(const QColor& colour);

  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  /// The band in the panel's own colour between the two bevels.
  int PanelBorderWidth() const { return borderWidth_; }
  void SetPanelBorderWidth(int width);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  /// Left, right or centre; the caption is always centred vertically.
  Qt::Alignment CaptionAlignment() const { return alignment_; }
  void SetCaptionAlignment(Qt::Alignment alignment);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor highlight_;
  QColor shadow_;
  TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
  TPanelBevel bevelInner_ = TPanelBevel::bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  QString caption_;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
};

}  // namespace tabrix
