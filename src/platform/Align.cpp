/*
 * Keeps a widget's alignment as an int in a dynamic property on the widget itself, so it lasts as
 * long as the widget; setting it on null does nothing.
 */
#include "platform/Align.h"

#include <QVariant>
#include <QWidget>

namespace tabrix {

namespace {
constexpr const char* kAlignProperty = "tabrixAlign";
}

TAlign ControlAlign(const QWidget* control) {
  if (!control) return TAlign::alNone;
  const QVariant v = control->property(kAlignProperty);
  return v.isValid() ? TAlign(v.toInt()) : TAlign::alNone;
}

void SetControlAlign(QWidget* control, TAlign align) {
  if (control) control->setProperty(kAlignProperty, int(align));
}

}  // namespace tabrix
