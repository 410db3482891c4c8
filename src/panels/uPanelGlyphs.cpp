/*
 * Supplies small 16-pixel pictures and the plain widget frame that carries them. PanelGlyph looks
 * in its cache, then among the command icons, then among the program's bitmaps, and paints the
 * picture itself as a last resort. The frame is built from the outside in: PanelClient first, then
 * PanelButtonBar with the client and layout it gave, then PanelBarButton on that bar. Each widget
 * has its container as Qt parent, so deleting the body deletes the frame.
 */
#include "panels/uPanelGlyphs.h"

#include "common/uUIChores.h"
#include "shell/uCommandIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// A one-pixel pen makes drawRect cover one pixel more than its width and height: the body spans x
// 1 to 14 and y 4 to 13, and the tab's lower edge at y 4 falls on the body's upper edge.
void Folder(QPainter& p, bool open) {
  p.setPen(QColor(0x80, 0x60, 0x00));
  p.setBrush(QColor(0xF0, 0xD0, 0x60));
  p.drawRect(1, 4, 13, 9);
  p.drawRect(1, 2, 5, 2);
  if (open) {
    p.setBrush(QColor(0xFF, 0xE8, 0x90));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  }
}

void Sheet(QPainter& p, int x, int y) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(x, y, 8, 10);
  p.drawLine(x + 2, y + 3, x + 6, y + 3);
  p.drawLine(x + 2, y + 5, x + 6, y + 5);
  p.drawLine(x + 2, y + 7, x + 6, y + 7);
}

void Braces(QPainter& p, QColor colour) {
  QFont font = p.font();
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("{}"));
}

QPixmap Draw(const QString& name) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (name == QLatin1String("bmpMacroFolderClosed")) {
    Folder(p, false);
  } else if (name == QLatin1String("bmpMacroFolderOpen")) {
    Folder(p, true);
  } else if (name == QLatin1String("bmpMacroItem") || name == QLatin1String("bmpMacros")) {
    Braces(p, QColor(0xA0, 0x00, 0x00));
  } else if (name == QLatin1String("bmpAddMacroCategory")) {
    Folder(p, false);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
    p.drawLine(11, 1, 11, 7);
    p.drawLine(8, 4, 14, 4);
  } else if (name == QLatin1String("bmpDelete")) {
    p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2));
    p.drawLine(3, 3, 12, 12);
    p.drawLine(12, 3, 3, 12);
  } else if (name == QLatin1String("bmpProperties")) {
    Sheet(p, 3, 2);
    p.setPen(QPen(QColor(0x00, 0x00, 0xA0), 2));
    p.drawLine(9, 13, 14, 8);
  } else if (name == QLatin1String("bmpCopy")) {
    Sheet(p, 1, 1);
    Sheet(p, 6, 5);
  } else if (name == QLatin1String("bmpPaste")) {
    p.setPen(Qt::black);
    p.setBrush(QColor(0xB0, 0x80, 0x40));
    p.drawRect(1, 2, 10, 12);
    Sheet(p, 6, 5);
  }
  return pixmap;
}

}  // namespace

// The first answer for a name is kept to the end of the run, a blank picture for an unknown name
// included, so a later change of the command icons does not reach it.
QIcon PanelGlyph(const QString& name) {
  static QHash<QString, QIcon> glyphs;
  const auto found = glyphs.constFind(name);
  if (found != glyphs.constEnd()) return *found;
  if (const QIcon themed = CommandIcon(name); !themed.isNull()) {
    glyphs.insert(name, themed);
    return themed;
  }
  const QImage shipped = ResourceBitmap(name);
  const QIcon icon(shipped.isNull() ? Draw(name) : QPixmap::fromImage(shipped));
  glyphs.insert(name, icon);
  return icon;
}

// body must not have a layout yet, as Qt gives a widget only one. client is purely an output; its
// old value is overwritten.
QVBoxLayout* PanelClient(QWidget* body, const char* name, QWidget*& client) {
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  client = new QWidget(body);
  client->setObjectName(QString::fromLatin1(name));
  outer->addWidget(client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The bar stands on top only if it is added to layout first. It has no layout itself, so its
// buttons stay where their geometry puts them.
QWidget* PanelButtonBar(QWidget* client, QVBoxLayout* layout, const char* name, int height) {
  auto* bar = new QWidget(client);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setFixedHeight(height);
  layout->addWidget(bar);
  return bar;
}

QToolButton* PanelBarButton(QWidget* bar, const char* name, const char* glyph, const char* hint, QRect geometry) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  if (!SetCommandIcon(button, QString::fromLatin1(glyph))) {
    button->setIcon(PanelGlyph(QString::fromLatin1(glyph)));
    button->setProperty("iconName", QString());
  }
  button->setToolTip(QString::fromLatin1(hint));
  button->setGeometry(geometry);
  return button;
}

}  // namespace tabrix
