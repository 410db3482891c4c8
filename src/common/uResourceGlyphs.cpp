/*
 * Turns glyph names into icons through one replaceable source, which draws the picture from
 * ResourceBitmap until another is installed, and puts such icons on buttons.
 */
#include "common/uResourceGlyphs.h"

#include "common/ServiceSlot.h"
#include "common/uUIChores.h"

#include <QAbstractButton>
#include <QPixmap>

namespace tabrix {

namespace {

class TPictureGlyphs final : public IGlyphSource {
 public:
  QIcon Glyph(const QString& name) override {
    const QImage picture = ResourceBitmap(name);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
  }
};

TServiceSlot<IGlyphSource, TPictureGlyphs> glyphSource;
const TServiceSlotRegistration glyphRegistration{"ProgramGlyphs", [] { return glyphSource.HoldsStandIn(); }};

}  // namespace

void InstallGlyphSource(IGlyphSource* source) { glyphSource.Install(source); }

QIcon ResourceIcon(const QString& resourceName) { return glyphSource.Get().Glyph(resourceName); }

void ShowResourceGlyph(QAbstractButton* button, const QString& resourceName, const QString& said) {
  if (!button) return;
  button->setText(QString());
  // The icon is fetched once, here. A button set up before InstallGlyphSource is called keeps the
  // picture it got then, until this function is called for it again.
  button->setIcon(ResourceIcon(resourceName));
  if (button->toolTip().isEmpty()) button->setToolTip(said);
  button->setAccessibleName(said);
}

}  // namespace tabrix
