// A picture of the main window with its Edit menu open, for a person to look
// at. Written only when TABRIX_SCREENSHOT_DIR names a folder.

#include "shell/fMain.h"
#include "shell/uMainCommands.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

// The main window with an open menu drawn over it where it pops up.
QImage GrabWithMenu(TfrmMain& window, QMenu& menu) {
  QImage picture = window.grab().toImage();
  QPainter painter(&picture);
  painter.drawPixmap(window.mapFromGlobal(menu.pos()), menu.grab());
  return picture;
}

void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class MainWindowScreenshot : public test::FreshRegistryTest {};

TEST_F(MainWindowScreenshot, EditMenuOpen) {
  const QString folder = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "TABRIX_SCREENSHOT_DIR not set";
  TfrmMain window({});
  window.resize(900, 600);
  window.show();
  Settle(100);
  QMenu* edit = window.Commands->Menu(QStringLiteral("mnuEdit"));
  QAction* editItem = window.Commands->Item(QStringLiteral("mnuEdit"));
  const QRect place = window.menuBar()->actionGeometry(editItem);
  edit->popup(window.menuBar()->mapToGlobal(place.bottomLeft()));
  Settle(100);
  const QString file = QDir(folder).filePath(QStringLiteral("main-edit-menu.png"));
  EXPECT_TRUE(GrabWithMenu(window, *edit).save(file));
  edit->hide();
}

}  // namespace
}  // namespace tabrix
