/*
 * Builds the start-up window and the picture drawn on it. The picture comes from the program's
 * resources, or is painted here when that resource gives no image. The window lays a full-size
 * picture under three white text lines and an optional partner picture, then centres itself on the
 * primary screen. One shared pointer says whether a splash exists; the constructor does not set
 * it, while FreeSplash clears it.
 */
#include "shell/fSplash.h"

#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace tabrix {

QPixmap SplashPicture() {
  const QImage picture = ResourceBitmap(QStringLiteral("bmpBRSplash"));
  return picture.isNull() ? DrawnSplashPicture() : QPixmap::fromImage(picture);
}

QPixmap DrawnSplashPicture() {
  QPixmap drawn(473, 287);
  QPainter p(&drawn);
  QLinearGradient sky(0, 0, 0, 287);
  sky.setColorAt(0, QColor(0x1c, 0x2c, 0x5c));
  sky.setColorAt(1, QColor(0xf0, 0xd4, 0x9c));
  p.fillRect(drawn.rect(), sky);
  QFont title = p.font();
  title.setPixelSize(56);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 60, 473, 90), Qt::AlignCenter, QStringLiteral("Tabrix"));
  QFont sub = title;
  sub.setPixelSize(16);
  sub.setBold(false);
  p.setFont(sub);
  p.drawText(QRect(0, 140, 473, 30), Qt::AlignCenter, QStringLiteral("HTML editor and web-site manager"));
  return drawn;
}

namespace {

// Subtracts the widget's own middle from the screen's. A 472 by 287 window on a free area of 1920
// by 1040 at the origin goes to 959 - 235 = 724 and 519 - 143 = 376. Without a screen the widget
// stays where it is.
void Centre(QWidget& w) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    w.move(screen->availableGeometry().center() - w.rect().center());
}

}  // namespace

TfrmSplash::TfrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(472, 287);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  imgSplashWhole = new QLabel(this);
  imgSplashWhole->setObjectName(QStringLiteral("imgSplashWhole"));
  imgSplashWhole->setGeometry(rect());
  imgSplashWhole->hide();
  imgPartner = new QLabel(this);
  imgPartner->setObjectName(QStringLiteral("imgPartner"));
  imgPartner->move(356, 10);
  imgPartner->hide();
  QFont bold = font();
  bold.setBold(true);
  auto label = [&](const char* name, int top) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(0, top, width(), 18);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(bold);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette ink = l->palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(ink);
    return l;
  };
  lblVersion = label("lblVersion", 200);
  lblVersion->setText(QStringLiteral("Version "));
  lblStatus = label("lblStatus", 230);
  lblCopy = label("lblCopy", 262);
  // Undoes the bold font that the helper gives each text line.
  lblCopy->setFont(font());
  lblCopy->setText(QStringLiteral("Free software for writing web pages and keeping web sites."));

  // A partner's picture in the top-right corner, from the download folder.
  const QString partner = JoinPath(TabrixOptions().AutoDownloaderDir(), QStringLiteral("splash.bmp"));
  if (!TabrixOptions().AutoDownloaderDir().isEmpty() && QFileInfo(partner).isFile()) {
    const QPixmap picture(partner, "BMP");
    // A file that does not decode as a bitmap gives a null pixmap, and the label then stays
    // hidden.
    if (!picture.isNull()) {
      imgPartner->setPixmap(picture);
      imgPartner->resize(picture.size());
      imgPartner->show();
      imgPartner->raise();
    }
  }
  imgSplashWhole->setPixmap(SplashPicture());
  // The point is written even when there is no revision.
  lblVersion->setText(lblVersion->text() + TabrixOptions().Version + QLatin1Char('.') + TabrixOptions().Revision);
  imgSplashWhole->show();
  // The picture fills the window, so it has to lie beneath the text and the partner picture.
  imgSplashWhole->lower();
  Centre(*this);
}

// Returns a reference so that callers can assign the pointer as well as read it.
TfrmSplash*& frmSplash() {
  static TfrmSplash* splash = nullptr;
  return splash;
}

void FreeSplash() {
  delete frmSplash();
  // Reset so that later readers see null and a second call deletes nothing.
  frmSplash() = nullptr;
}

}  // namespace tabrix
