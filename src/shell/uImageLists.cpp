/*
 * Maps the indexes stored on list and tree items to picture names, and the names to icons. The
 * name functions are plain switches, while the icon functions keep tables that DistinctPictures
 * fills on first use, so that pictures within one table can be told apart. Task statuses borrow
 * the state images instead of having their own. WithSelectedImage stands apart and joins two
 * finished icons into one.
 */
#include "shell/uImageLists.h"

#include "shell/uPictures.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <initializer_list>

namespace tabrix {

namespace {

QIcon IconOf(const QString& name) { return name.isEmpty() ? QIcon() : ProgramIcon(name); }

// The pictures of one list by index, no two alike: where the desktop's theme
// draws two of its names alike (one icon linked under both names), the later
// takes our own drawing.
QHash<int, QIcon> DistinctPictures(std::initializer_list<int> indexes, QString (*nameOf)(int)) {
  // The order of indexes is the order of precedence: of two that look alike, the earlier keeps the
  // theme's picture.
  QHash<int, QIcon> pictures;
  QList<QImage> seen;
  for (int index : indexes) {
    const QString name = nameOf(index);
    QIcon icon = IconOf(name);
    // Alike means equal pixels at 16 by 16, so icons that differ only at larger sizes still count
    // as the same.
    QImage image = icon.pixmap(16, 16).toImage();
    if (seen.contains(image)) {
      icon = QIcon(QPixmap::fromImage(OwnDrawing(name)));
      // Rendered again so that seen records the picture really used; the replacement itself is not
      // compared with the earlier ones.
      image = icon.pixmap(16, 16).toImage();
    }
    seen << image;
    pictures.insert(index, icon);
  }
  return pictures;
}

}  // namespace

QString ProjectImageName(int index) {
  switch (index) {
    case 4: return QStringLiteral("icoLocalLink");
    case 5: return QStringLiteral("icoLocalImage");
    case 6: return QStringLiteral("icoExternalResource");
    case 7: return QStringLiteral("icoRemoteLink");
    case 8: return QStringLiteral("icoRemoteImage");
    case 9: return QStringLiteral("icoWebSite");
    case 10: return QStringLiteral("icoFolder");
    case 11: return QStringLiteral("icoFolderOpen");
    case 12: return QStringLiteral("icoUnreadFolder");
    case 13: return QStringLiteral("icoUnreadFolderOpen");
    case 14: return QStringLiteral("icoInternet");
    case 15: return QStringLiteral("icoInternetSite");
    case 24: return QStringLiteral("icoLocalObject");
    case 25: return QStringLiteral("icoRemoteObject");
    default: return {};
  }
}

QIcon ProjectImage(int index) {
  // An index needs both a case in ProjectImageName and a place in this list; with the case alone
  // it has a name but a null icon. If 10 and 11 are drawn alike, 11 takes our own drawing. The
  // icons stay as first made for the rest of the run.
  static const QHash<int, QIcon> pictures =
      DistinctPictures({10, 11, 12, 13, 9, 14, 15, 4, 5, 6, 7, 8, 24, 25}, ProjectImageName);
  return pictures.value(index);
}

QString StateImageName(int index) {
  switch (index) {
    case 1: return QStringLiteral("icoStateUnverified");
    case 2: return QStringLiteral("icoStateOK");
    case 3: return QStringLiteral("icoStateFailed");
    case 7: return QStringLiteral("icoTaskNotStarted");
    case 8: return QStringLiteral("icoTaskInProgress");
    case 9: return QStringLiteral("icoTaskCompleted");
    case 10: return QStringLiteral("icoStateVerifying");
    default: return {};
  }
}

QIcon StateImage(int index) {
  static const QHash<int, QIcon> pictures = DistinctPictures({1, 2, 3, 10, 7, 8, 9}, StateImageName);
  return pictures.value(index);
}

QString TaskImageName(int index) {
  switch (index) {
    case 0:
    case 1:
    // Indexes 0, 1 and 2 become the state images 7, 8 and 9.
    case 2: return StateImageName(7 + index);
    case 3: return QStringLiteral("icoPriorityHigh");
    case 4: return QStringLiteral("icoPriorityNormal");
    case 5: return QStringLiteral("icoPriorityLow");
    default: return {};
  }
}

QIcon TaskImage(int index) {
  // Statuses come from StateImage, so a task looks the same in both lists; the table below
  // compares only the three priorities with each other.
  if (index >= 0 && index < 3) return StateImage(7 + index);
  static const QHash<int, QIcon> pictures = DistinctPictures({3, 4, 5}, TaskImageName);
  return pictures.value(index);
}

QIcon WithSelectedImage(const QIcon& normal, const QIcon& selected) {
  // With one icon missing the other serves for both states; with both missing the result is null.
  if (normal.isNull() || selected.isNull()) return normal.isNull() ? selected : normal;
  QIcon both;
  // The joined icon holds only pixmaps rendered at these three sizes and no longer draws on the
  // two source icons.
  for (int size : {16, 22, 32}) {
    both.addPixmap(normal.pixmap(size, size), QIcon::Normal);
    both.addPixmap(selected.pixmap(size, size), QIcon::Selected);
  }
  return both;
}

}  // namespace tabrix
