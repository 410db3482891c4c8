#pragma once
// What a picture a control shows must be: a picture, not nothing, one
// colour, a letter or sign drawn in one ink, or one of Qt's own stock
// pictures; and the same on a desktop whose icon theme is missing.

#include "shell/uCommandIcons.h"
#include "support/ChildRun.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

namespace tabrix::test {

/// What is wrong with a picture as shown; empty when it is a picture. A
/// theme's icon may be drawn in one ink (a page's outline); any other
/// picture in one ink is a letter or sign.
inline QString PictureFault(const QImage& shown, bool themeIcon = false) {
  if (shown.isNull()) return QStringLiteral("nothing");
  const QImage image = shown.convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> all;
  QSet<QRgb> inks;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      all.insert(pixel);
      // Inks told apart coarsely: the soft edges of one ink are that ink.
      if (qAlpha(pixel) >= 96) inks.insert(qRgb(qRed(pixel) >> 4, qGreen(pixel) >> 4, qBlue(pixel) >> 4));
    }
  if (all.size() <= 1) return QStringLiteral("one colour");
  if (inks.size() <= 1 && !themeIcon) return QStringLiteral("one ink: a letter or sign");
  const QStyle::StandardPixmap stock[] = {QStyle::SP_FileIcon,   QStyle::SP_DirIcon,      QStyle::SP_DirClosedIcon,
                                          QStyle::SP_DirOpenIcon, QStyle::SP_FileLinkIcon, QStyle::SP_DirLinkIcon,
                                          QStyle::SP_DriveNetIcon, QStyle::SP_ComputerIcon, QStyle::SP_MediaPlay};
  for (QStyle::StandardPixmap which : stock) {
    const QImage standard = QApplication::style()->standardIcon(which).pixmap(shown.size()).toImage();
    if (standard.convertToFormat(QImage::Format_ARGB32) == image) return QStringLiteral("Qt's stock picture");
  }
  return {};
}

/// The same for an icon as a list or tree draws it (a theme's icon is
/// known by its name).
inline QString IconFault(const QIcon& icon, int size = 16) {
  return icon.isNull() ? QStringLiteral("no icon") : PictureFault(icon.pixmap(size, size).toImage(), !icon.name().isEmpty());
}

/// The same for a picture control as drawn on its window.
inline QString ControlPictureFault(QWidget* control) {
  if (!control) return QStringLiteral("no such control");
  if (!control->isVisible()) return QStringLiteral("not shown");
  if (control->width() < 8 || control->height() < 8) return QStringLiteral("no room");
  return PictureFault(control->grab().toImage());
}

inline constexpr char kNoIconTheme[] = "TABRIX_TEST_NO_ICON_THEME";

/// In the copy of the suite AlsoWithoutIconTheme starts, takes the desktop's
/// icon theme away before anything is drawn and gives true.
inline bool OnDesktopWithoutIconTheme() {
  if (!qEnvironmentVariableIsSet(kNoIconTheme)) return false;
  UseDesktopIconTheme();  // its paths first, so that it adds none later
  QIcon::setThemeSearchPaths({QStringLiteral("/nonexistent/icons")});
  QIcon::setFallbackSearchPaths({});
  QIcon::setThemeName(QStringLiteral("no-such-theme"));
  QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
  EXPECT_FALSE(QIcon::hasThemeIcon(QStringLiteral("folder")));
  return true;
}

/// Runs the current case again in a copy of the suite on a desktop without
/// an icon theme (the case calls OnDesktopWithoutIconTheme first); nothing
/// in that copy itself.
inline void AlsoWithoutIconTheme() {
  if (qEnvironmentVariableIsSet(kNoIconTheme)) return;
  RunCaseInChild({}, {QString::fromLatin1(kNoIconTheme) + QStringLiteral("=1")});
}

}  // namespace tabrix::test
