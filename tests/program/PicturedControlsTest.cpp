// Every control a picture belongs to (the table of PicturedControls.cpp)
// shows that picture as the program a user starts builds it: drawn as the
// picture place draws that name, never blank, never words or a letter in its
// place, never Qt's own picture, never another picture. And the same on a
// desktop with no icon theme at all, where only the program's own drawings
// can draw.

#include "common/CToolPanel.h"
#include "common/brinedit.h"
#include "common/uRegistry.h"
#include "ftp/fFTPProperties.h"
#include "ftp/fRemoteDlg.h"
#include "common/CToolForm.h"
#include "common/CoolEyes.h"
#include "common/uUIChores.h"
#include "ftp/uInternetFiles.h"
#include "imaging/brinclr.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "program/PicturedControls.h"
#include "program/ProgramForms.h"
#include "program/StartedProgram.h"
#include "scout/uScoutDocFonts.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "shell/uResourceManager.h"
#include "styles/uPreferencesLists.h"
#include "support/TestSupport.h"
#include "website/uLinkCheck.h"
#include "website/uProject.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteParts.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QFile>
#include <QHash>
#include <functional>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <iostream>

namespace tabrix {
namespace {

constexpr const char* kBareDesktop = "TABRIX_TEST_BARE_DESKTOP";

// Two drawings of one picture: the same size, and nearly every pixel close
// to the other's (one picture scaled twice may round a little differently).
bool Alike(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  qint64 off = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (worst > 24) ++off;
    }
  return off * 20 <= qint64(x.width()) * x.height();
}

// Qt's own pictures of a file, a folder, a drive: a stand-in where the
// program's or the desktop's picture of a type belongs.
bool IsStockPicture(const QImage& image) {
  for (QStyle::StandardPixmap stock : {QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon,
                                       QStyle::SP_DriveNetIcon, QStyle::SP_DriveHDIcon, QStyle::SP_ComputerIcon,
                                       QStyle::SP_FileLinkIcon, QStyle::SP_DirLinkIcon, QStyle::SP_DialogSaveButton,
                                       QStyle::SP_DialogApplyButton, QStyle::SP_DialogOkButton,
                                       QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMaxButton,
                                       QStyle::SP_TitleBarNormalButton}) {
    // Where the style takes the picture from the desktop's theme, it is the
    // theme's picture of that meaning, no stand-in.
    const QIcon icon = QApplication::style()->standardIcon(stock);
    if (icon.name().isEmpty() && Alike(image, icon.pixmap(image.size()).toImage())) return true;
  }
  return false;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// A tile of letters: a small flat box framed in one colour, a few
// characters on it, and no other colour. Such tiles stand in for a picture
// no one drew.
bool LooksLikeLetterTile(const QImage& picture) {
  if (picture.isNull() || picture.width() > 32 || picture.height() > 32) return false;
  // The box, inside whatever clear margin it has.
  const QImage whole = picture.convertToFormat(QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (qAlpha(whole.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
  if (box.width() < 3 || box.height() < 3) return false;
  const QImage image = whole.copy(box);
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  if (colours.size() > 4) return false;
  // A box: an opaque frame around an opaque face.
  const QRgb frame = image.pixel(0, 0);
  if (qAlpha(frame) != 255) return false;
  QHash<QRgb, int> inside;
  for (int y = 1; y + 1 < image.height(); ++y)
    for (int x = 1; x + 1 < image.width(); ++x) ++inside[image.pixel(x, y)];
  const auto face = std::max_element(inside.cbegin(), inside.cend());
  if (face == inside.cend() || qAlpha(face.key()) != 255 ||
      *face * 2 < (image.width() - 2) * (image.height() - 2))
    return false;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 0) != frame || image.pixel(x, image.height() - 1) != frame) return false;
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(0, y) != frame || image.pixel(image.width() - 1, y) != frame) return false;
  return true;
}

// The letter tiles compiled into the program.
const QList<QImage>& CompiledLetterTiles() {
  static const QList<QImage> tiles = [] {
    QList<QImage> found;
    for (const QString& file : QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files)) {
      const QImage image(QStringLiteral(":/bitmaps/") + file);
      if (LooksLikeLetterTile(image)) found << image;
    }
    return found;
  }();
  return tiles;
}

// Whether a shown picture is one of the compiled letter tiles, at any size.
bool IsLetterTile(const QImage& shown) {
  if (shown.isNull()) return false;
  for (const QImage& tile : CompiledLetterTiles())
    if (Alike(shown, tile.scaled(shown.size())) ||
        Alike(shown.scaled(tile.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), tile))
      return true;
  return false;
}

// The picture place gives that name as a compiled letter tile.
QString NamedTileFault(const QString& picture) {
  const QImage given = ProgramIcon(picture).pixmap(16, 16).toImage();
  if (LooksLikeLetterTile(given) || IsLetterTile(given))
    return QStringLiteral("the picture place draws ") + picture + QStringLiteral(" as a compiled letter tile");
  return {};
}

// The desktop's picture of a file it cannot tell, and the picture of a file
// of no type at all: stand-ins wherever an item stands for more than a file.
bool IsUnknownFilePicture(const QImage& image, bool untypedFileToo) {
  const QIcon unknown = QIcon::fromTheme(QStringLiteral("unknown"));
  if (!unknown.isNull() && Alike(image, unknown.pixmap(image.size()).toImage())) return true;
  return untypedFileToo && Alike(image, FileTypeIcon(QString()).pixmap(image.size()).toImage());
}

// What is wrong with an image meant to stand for a thing's type.
QString TypeImageFault(const QImage& image) {
  if (!test::ShowsAPicture(image)) return QStringLiteral("an image drawing nothing");
  if (IsStockPicture(image)) return QStringLiteral("Qt's own picture");
  if (IsLetterTile(image)) return QStringLiteral("a compiled letter tile");
  if (IsUnknownFilePicture(image, false)) return QStringLiteral("the desktop's unknown-file icon");
  return {};
}

// The image an item shows, at the view's icon size.
QImage ItemImage(const QModelIndex& index, QSize size) {
  const QVariant decoration = index.data(Qt::DecorationRole);
  QImage image;
  if (decoration.canConvert<QIcon>()) image = decoration.value<QIcon>().pixmap(size).toImage();
  if (image.isNull() && decoration.canConvert<QPixmap>()) image = decoration.value<QPixmap>().toImage();
  return image;
}

QSize IconSizeOf(const QAbstractItemView& view) {
  return view.iconSize().isValid() && !view.iconSize().isEmpty() ? view.iconSize() : QSize(16, 16);
}

// The list or tree of a control: the control itself, a combo box's list, or
// the first list or tree inside it.
QAbstractItemView* ViewOf(QWidget* control) {
  if (!control) return nullptr;
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->view();
  if (auto* view = qobject_cast<QAbstractItemView*>(control)) return view;
  QAbstractItemView* hidden = nullptr;
  for (QAbstractItemView* view : control->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QHeaderView*>(view)) continue;
    if (view->isVisibleTo(control)) return view;
    if (!hidden) hidden = view;
  }
  return hidden;
}

// Each item of a list or tree (and of its first level of children) shows an
// image of its own.
QString ItemImagesFault(QWidget* control) {
  QAbstractItemView* view = ViewOf(control);
  if (!view || !view->model()) return QStringLiteral("is no list or tree");
  QAbstractItemModel& model = *view->model();
  int items = 0;
  const std::function<QString(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) -> QString {
    for (int row = 0; row < model.rowCount(parent); ++row) {
      const QModelIndex index = model.index(row, 0, parent);
      ++items;
      const QImage image = ItemImage(index, IconSizeOf(*view));
      if (image.isNull()) return QStringLiteral("item %1 shows no image").arg(Quoted(index.data().toString()));
      if (const QString fault = TypeImageFault(image); !fault.isEmpty())
        return QStringLiteral("item %1 shows %2").arg(Quoted(index.data().toString()), fault);
      if (depth == 0)
        if (const QString fault = walk(index, 1); !fault.isEmpty()) return fault;
    }
    return {};
  };
  const QString fault = walk(view->rootIndex(), 0);
  if (!fault.isEmpty()) return fault;
  return items == 0 ? QStringLiteral("lists nothing") : QString();
}

// Where a list or tree's items keep the image index and the state image
// its Part gives them: the roles of the model behind it (-1: none).
struct TItemRoles {
  const char* Control;
  int Image;
  int SelectedImage;
  int State;
};

constexpr TItemRoles kItemRoles[] = {
    {"tvInternet", TInternetFiles::ImageRole, TInternetFiles::SelectedImageRole, -1},
    {"tvProjects", prImageIndex, -1, -1},
    {"tvChecks", crImageIndex, -1, crStateIndex},
    // A task's status is its state image.
    {"lvTasks", -1, -1, prStateIndex},
};

const TItemRoles* RolesOf(const QString& control) {
  for (const TItemRoles& roles : kItemRoles)
    if (control == QLatin1String(roles.Control)) return &roles;
  return nullptr;
}

// The model behind any proxies, and an index of it as the view sees it.
QAbstractItemModel* SourceOf(QAbstractItemModel* model) {
  while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) model = proxy->sourceModel();
  return model;
}

QStandardItemModel* SourceModelOf(QAbstractItemModel* model) {
  return qobject_cast<QStandardItemModel*>(SourceOf(model));
}

QModelIndex AsTheViewSeesIt(QAbstractItemModel* viewModel, const QModelIndex& source) {
  if (auto* proxy = qobject_cast<QAbstractProxyModel*>(viewModel))
    return proxy->mapFromSource(AsTheViewSeesIt(proxy->sourceModel(), source));
  return source;
}

// An item's row as the view paints it; a view squeezed to nothing by its
// panel is given room for the row while it is drawn.
QImage PaintedRow(QAbstractItemView& view, const QModelIndex& index) {
  const QSize was = view.size();
  if (view.viewport()->height() < 60) view.resize(std::max(was.width(), 200), was.height() + 120);
  // A tree lays out new rows only when it next paints.
  view.doItemsLayout();
  view.scrollTo(index);
  QCoreApplication::processEvents();
  const QRect rect = view.visualRect(index);
  const QImage row = rect.isEmpty() ? QImage() : view.viewport()->grab(rect).toImage();
  view.resize(was);
  return row;
}

QString ImageLabel(const TItemImage& image) {
  return QStringLiteral("%1 (%2)").arg(image.Index).arg(QLatin1String(image.Meaning));
}

// The pictures the Part tells apart, drawn apart.
QString DrawnApartFault(const std::vector<TItemImage>& images, const std::vector<QImage>& drawn, bool exactly,
                        const char* what) {
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b) {
      if (qstrcmp(images[a].Meaning, images[b].Meaning) == 0) continue;
      if (exactly ? drawn[a] == drawn[b] : Alike(drawn[a], drawn[b]))
        return QStringLiteral("%1 %2 and %3 look alike").arg(QLatin1String(what), ImageLabel(images[a]), ImageLabel(images[b]));
    }
  return {};
}

// Each image index an item may show, each one a picture of its own, none of
// them a stand-in.
QString IndexedImagesFault(const std::vector<TItemImage>& images, const std::function<QImage(int)>& imageOf) {
  std::vector<QImage> drawn;
  for (const TItemImage& image : images) {
    drawn.push_back(imageOf(image.Index));
    if (drawn.back().isNull()) return QStringLiteral("image ") + ImageLabel(image) + QStringLiteral(" shows nothing");
    if (QString fault = TypeImageFault(drawn.back()); !fault.isEmpty())
      return QStringLiteral("image ") + ImageLabel(image) + QStringLiteral(" shows ") + fault;
    if (IsUnknownFilePicture(drawn.back(), true))
      return QStringLiteral("image ") + ImageLabel(image) + QStringLiteral(" shows the picture of a file of no known type");
  }
  return DrawnApartFault(images, drawn, false, "images");
}

// Each state image drawn on an item, unlike the item without one, and the
// states the Part tells apart drawn apart.
QString StateImagesFault(const std::vector<TItemImage>& states, const std::function<QImage(int)>& rowWith) {
  const QImage none = rowWith(-1);
  if (none.isNull()) return QStringLiteral("shows no item to draw its state on");
  std::vector<QImage> drawn;
  for (const TItemImage& state : states) {
    drawn.push_back(rowWith(state.Index));
    if (drawn.back() == none) return QStringLiteral("state image ") + ImageLabel(state) + QStringLiteral(" is not drawn");
  }
  return DrawnApartFault(states, drawn, true, "state images");
}

// The row's image indexes and state images on an item of the control's own
// model, set as the program sets them; the item goes again afterwards.
QString ProbedItemsFault(QWidget* control, const TPicturedControl& row) {
  QAbstractItemView* view = ViewOf(control);
  if (!view) return QStringLiteral("is no list or tree");
  const QString name = control->objectName();
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (!row.States.empty()) return QStringLiteral("a combo box draws no state images");
    return IndexedImagesFault(row.Images, [&](int index) {
      for (size_t k = 0; k < row.Images.size(); ++k)
        if (row.Images[k].Index == index && int(k) < combo->count())
          return combo->itemIcon(int(k)).pixmap(IconSizeOf(*view)).toImage();
      return QImage();
    });
  }
  if (auto* shell = qobject_cast<TPTShellList*>(control)) {
    // A shell list asks for each file's state as it draws it.
    if (!row.Images.empty()) return QStringLiteral("a shell list shows each file's own icon, not an index");
    if (!view->model() || view->model()->rowCount(view->rootIndex()) == 0) return QStringLiteral("lists nothing");
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    const auto before = shell->OnInsert;
    const QString fault = StateImagesFault(row.States, [&](int state) {
      shell->OnInsert = [state](const QString&) { return state; };
      view->viewport()->update();
      return PaintedRow(*view, first);
    });
    shell->OnInsert = before;
    view->viewport()->update();
    return fault;
  }
  const TItemRoles* roles = RolesOf(name);
  QStandardItemModel* source = view->model() ? SourceModelOf(view->model()) : nullptr;
  if (!roles || !source) return QStringLiteral("has no item model the check knows how to fill");
  auto* probe = new QStandardItem(QStringLiteral("Probe"));
  source->appendRow(probe);
  QCoreApplication::processEvents();
  const auto shown = [&] { return AsTheViewSeesIt(view->model(), probe->index()); };
  QString fault;
  if (!row.Images.empty()) {
    if (roles->Image < 0) fault = QStringLiteral("keeps no image index on its items");
    else
      fault = IndexedImagesFault(row.Images, [&](int index) {
        probe->setData(index, roles->Image);
        if (roles->SelectedImage >= 0) probe->setData(index, roles->SelectedImage);
        return ItemImage(shown(), IconSizeOf(*view));
      });
  }
  if (fault.isEmpty() && !row.States.empty()) {
    if (roles->State < 0) fault = QStringLiteral("keeps no state image on its items");
    else
      fault = StateImagesFault(row.States, [&](int state) {
        probe->setData(state < 0 ? QVariant() : QVariant(state), roles->State);
        return PaintedRow(*view, shown());
      });
  }
  source->removeRow(probe->row());
  return fault;
}

// A picture the control draws itself: seen, and no stand-in.
QString OwnDrawingFault(QWidget* control) {
  if (!control) return QStringLiteral("not found");
  if (control->width() < 1 || control->height() < 1) control->resize(control->sizeHint());
  QImage own;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    if (button->icon().isNull()) return QStringLiteral("shows no picture");
    own = button->icon().pixmap(button->iconSize()).toImage();
  } else if (auto* label = qobject_cast<QLabel*>(control); label && !label->pixmap().isNull()) {
    own = label->pixmap().toImage();
  } else {
    own = control->grab().toImage();
  }
  if (!test::ShowsAPicture(own)) return QStringLiteral("paints nothing");
  if (IsStockPicture(own)) return QStringLiteral("shows Qt's own picture");
  if (IsLetterTile(own)) return QStringLiteral("shows a compiled letter tile");
  return {};
}

// An item of a list or tree by what the row names: "#N" for row N, else the
// item whose name (kept as its data) or caption is that.
QModelIndex ItemNamed(QAbstractItemView& view, const QString& key) {
  QAbstractItemModel* model = view.model();
  if (!model) return {};
  if (key.startsWith(QLatin1Char('#'))) return model->index(key.mid(1).toInt(), 0, view.rootIndex());
  for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
    const QModelIndex index = model->index(row, 0, view.rootIndex());
    if (index.data(Qt::UserRole).toString() == key || index.data().toString().trimmed() == key) return index;
  }
  return {};
}

// The item's image is the picture of that name.
QString NamedItemFault(QWidget* control, const QString& key, const QString& picture) {
  QAbstractItemView* view = ViewOf(control);
  if (!view) return QStringLiteral("is no list or tree");
  const QModelIndex index = ItemNamed(*view, key);
  if (!index.isValid()) return QStringLiteral("lists no item ") + key;
  const QSize size = IconSizeOf(*view);
  const QImage image = ItemImage(index, size);
  if (image.isNull()) return QStringLiteral("item %1 shows no image").arg(key);
  if (const QString fault = TypeImageFault(image); !fault.isEmpty())
    return QStringLiteral("item %1 shows %2").arg(key, fault);
  if (!Alike(image, ProgramIcon(picture).pixmap(size).toImage()))
    return QStringLiteral("item %1 shows a picture other than %2").arg(key, picture);
  return {};
}

// Chooses the item a path of rows names ("2", "0/1") in a list, tree or
// combo box, as a user's click does.
bool ChooseItem(QWidget* chooser, const QString& path) {
  if (auto* combo = qobject_cast<QComboBox*>(chooser)) {
    combo->setCurrentIndex(path.toInt());
    return combo->currentIndex() == path.toInt();
  }
  auto* view = qobject_cast<QAbstractItemView*>(chooser);
  if (!view || !view->model()) return false;
  QModelIndex index = view->rootIndex();
  for (const QString& row : path.split(QLatin1Char('/'))) {
    index = view->model()->index(row.toInt(), 0, index);
    if (!index.isValid()) return false;
  }
  view->setCurrentIndex(index);
  emit view->clicked(index);
  // What the choice starts may run a turn of the event loop later.
  test::WaitUntil([] { return false; }, 200);
  return true;
}

// Whether the control shows exactly the picture of that name: drawn as it
// stands, then with the picture place's icon of that name in the place of
// its own, the two drawings are one; and without an icon it looks
// otherwise, so the icon is seen.
QString ShownAsFault(QWidget& control, const std::function<void(const QIcon&)>& setIcon, const QIcon& own,
                     const QIcon& named, const QString& picture) {
  if (control.width() < 1 || control.height() < 1) control.resize(control.sizeHint());
  const QImage asShown = control.grab().toImage();
  setIcon(named);
  const QImage asNamed = control.grab().toImage();
  setIcon(QIcon());
  const QImage bare = control.grab().toImage();
  setIcon(own);
  if (asShown.isNull() || asShown == bare) return QStringLiteral("shows no picture");
  if (asShown != asNamed) {
    test::KeepPicture(asShown, control.objectName() + QStringLiteral("-shown"));
    test::KeepPicture(asNamed, control.objectName() + QStringLiteral("-") + picture);
    return QStringLiteral("shows a picture other than ") + picture;
  }
  return {};
}

// What is wrong with how the control shows the picture of that name; empty
// when it shows it.
QString PictureFault(QWidget* control, const QString& picture) {
  if (!control) return QStringLiteral("not found");
  if (picture == QLatin1String(kOwnDrawing)) return OwnDrawingFault(control);
  if (picture == QLatin1String(kItemImages)) return ItemImagesFault(control);
  auto* label = qobject_cast<QLabel*>(control);
  if (picture == QLatin1String(kTypeIcon)) {
    if (!label || label->pixmap().isNull()) return QStringLiteral("shows no picture");
    const QString fault = TypeImageFault(label->pixmap().toImage());
    return fault.isEmpty() ? fault : QStringLiteral("shows ") + fault;
  }
  const QIcon icon = ProgramIcon(picture);
  const QImage drawn = ProgramPicture(picture);
  if (icon.isNull() && drawn.isNull()) return QStringLiteral("the picture place draws nothing for ") + picture;
  if (const QString tile = NamedTileFault(picture); !tile.isEmpty()) return tile;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // Words in the picture's place: no picture beside them, or a stand-in
    // ("...", a letter or sign). A caption beside the picture is the
    // button's own.
    const auto* tool = qobject_cast<QToolButton*>(button);
    const QString words = button->text().remove(QLatin1Char('&')).trimmed();
    const bool iconOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull();
    const bool textOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly;
    const bool wordsShown = !words.isEmpty() && !iconOnly;
    if (wordsShown && (button->icon().isNull() || textOnly || words == QLatin1String("...") || words.size() <= 2))
      return QStringLiteral("shows the words ") + Quoted(button->text());
    if (tool && tool->arrowType() != Qt::NoArrow) return QStringLiteral("shows Qt's arrow");
    if (button->icon().isNull()) return QStringLiteral("shows no picture");
    return ShownAsFault(*button, [&](const QIcon& shown) { button->setIcon(shown); }, button->icon(), icon, picture);
  }
  if (label) {
    if (!label->text().isEmpty()) return QStringLiteral("shows the words ") + Quoted(label->text());
    const QImage shown = label->pixmap().toImage();
    if (shown.isNull()) return QStringLiteral("shows no picture");
    const bool same = Alike(shown, drawn) ||
                      Alike(shown, drawn.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) ||
                      Alike(shown, icon.pixmap(shown.size()).toImage());
    if (!same) return QStringLiteral("shows a picture other than ") + picture;
    if (IsLetterTile(shown)) return QStringLiteral("shows a compiled letter tile");
    if (!test::ShowsAPicture(label->grab().toImage())) return QStringLiteral("paints nothing");
    return {};
  }
  // A paint box: the picture drawn from its top-left corner, as much of it
  // as the box holds.
  const QImage painted = control->grab().toImage();
  if (!test::ShowsAPicture(painted)) return QStringLiteral("paints nothing");
  const QImage expected = drawn.isNull() ? icon.pixmap(32, 32).toImage() : drawn;
  const QImage held = expected.copy(0, 0, std::min(expected.width(), painted.width()),
                                    std::min(expected.height(), painted.height()));
  if (!test::HoldsGlyph(painted, held)) return QStringLiteral("paints a picture other than ") + picture;
  return LooksLikeLetterTile(expected) ? QStringLiteral("paints a compiled letter tile") : QString();
}

// An edit box's button: the edit box as drawn, with its button's glyph.
QString ActionFault(QWidget& form, const QString& name, const QString& picture) {
  auto* action = form.findChild<QAction*>(name);
  auto* edit = action ? qobject_cast<QWidget*>(action->parent()) : nullptr;
  if (!edit) return QStringLiteral("not found");
  return ShownAsFault(*edit, [&](const QIcon& shown) { action->setIcon(shown); }, action->icon(), ProgramIcon(picture),
                      picture);
}

// A Resource Manager tab: its panel's glyph, and no words.
QString TabFault(QWidget& form, const QString& caption, const QString& picture) {
  for (QTabBar* bar : form.findChildren<QTabBar*>())
    for (int i = 0; i < bar->count(); ++i) {
      if (bar->tabToolTip(i) != caption) continue;
      if (!bar->tabText(i).isEmpty()) return QStringLiteral("shows the words ") + Quoted(bar->tabText(i));
      const QSize size = bar->iconSize();
      const QImage shown = bar->tabIcon(i).pixmap(size).toImage();
      if (!test::ShowsAPicture(shown)) return QStringLiteral("shows no picture");
      return Alike(shown, ProgramIcon(picture).pixmap(size).toImage()) ? QString()
                                                                        : QStringLiteral("shows a picture other than ") + picture;
    }
  return QStringLiteral("no tab");
}

// The stacks and tab controls above the control show the page it is on,
// and the Resource Manager panel it is on is shown.
void BringIntoView(QWidget& form, QWidget* control) {
  for (QWidget* child = control; child && child != &form; child = child->parentWidget()) {
    if (auto* panel = qobject_cast<TToolPanel*>(child)) {
      panel->show();
      panel->raise();
    }
    auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(child);
    else stack->setCurrentWidget(child);
  }
  QCoreApplication::processEvents();
}

// Whether a control shown on the form draws the picture: a picture label,
// a paint box, a button.
bool AnyControlShows(QWidget& form, const QString& picture) {
  static const QRegularExpression pictureName(QStringLiteral("^(?:img|pb|pnt|paint)[A-Z0-9]"));
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&form)) continue;
    const auto* label = qobject_cast<QLabel*>(widget);
    const bool candidate = (label && !label->pixmap().isNull()) ||
                           (qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QAbstractButton*>(widget)->icon().isNull()) ||
                           widget->inherits("tabrix::TWizardPicture") || pictureName.match(widget->objectName()).hasMatch();
    if (candidate && PictureFault(widget, picture).isEmpty()) return true;
  }
  return false;
}

// The partner's picture the program was given for the partner's button.
QString& PartnerPicture() {
  static QString file;
  return file;
}

// The main window's background tiled from its picture, with no file of the
// user's chosen.
QString BackgroundFault(const QString& picture) {
  TTabrixOptions& options = TabrixOptions();
  const bool used = options.UseBackgroundImage();
  const QString file = options.BackgroundImage();
  options.SetUseBackgroundImage(true);
  options.SetBackgroundImage(QString());
  const QImage tile = MDIBackground(Qt::gray).textureImage();
  options.SetUseBackgroundImage(used);
  options.SetBackgroundImage(file);
  if (tile.isNull() || !test::ShowsAPicture(tile)) return QStringLiteral("tiles no picture");
  if (IsLetterTile(tile)) return QStringLiteral("tiles a compiled letter tile");
  return Alike(tile, ProgramPicture(picture)) ? QString() : QStringLiteral("tiles a picture other than ") + picture;
}

// The status bar's gadget in its picture mode shows the picture of that name
// as it scrolls by.
QString GadgetFault(QWidget& form, const QString& picture) {
  auto* eyes = form.findChild<TCoolEyes*>();
  if (!eyes) return QStringLiteral("not found");
  const int mode = eyes->DisplayMode();
  eyes->SetDisplayMode(TCoolEyes::Picture);
  test::WaitUntil([] { return false; }, 800);
  const QImage shown = eyes->grab().toImage();
  eyes->SetDisplayMode(mode);
  if (const QString tile = NamedTileFault(picture); !tile.isEmpty()) return tile;
  if (ProgramPicture(picture).isNull()) return QStringLiteral("the picture place draws nothing for ") + picture;
  return test::ShowsAPicture(shown) ? QString() : QStringLiteral("paints nothing");
}

// The viewer's stand-in for a picture not found (27 by 30) or for pictures
// switched off (32 by 32).
QString PlaceholderFault(const QString& which) {
  const bool notFound = which == QLatin1String("1001");
  const QImage& image = notFound ? scout::NotFoundPlaceholder() : scout::ImagesOffPlaceholder();
  if (image.size() != (notFound ? QSize(27, 30) : QSize(32, 32))) return QStringLiteral("is not of its size");
  if (!test::ShowsAPicture(image)) return QStringLiteral("draws nothing");
  return IsLetterTile(image) ? QStringLiteral("is a compiled letter tile") : QString();
}

// A control by its name, or by its class ("#QTreeWidget", the first one).
QWidget* ControlNamed(QWidget& form, const QString& name) {
  if (name.startsWith(QLatin1Char('#'))) {
    const QByteArray type = name.mid(1).toLatin1();
    for (QWidget* child : form.findChildren<QWidget*>())
      if (child->inherits(type.constData())) return child;
    return nullptr;
  }
  return form.objectName() == name ? &form : form.findChild<QWidget*>(name);
}

// What is wrong with one row on its form; empty when it shows its picture.
QString RowFault(QWidget& form, const TPicturedControl& row) {
  const QString control = QString::fromLatin1(row.Control);
  const QString picture = QString::fromLatin1(row.Picture);
  if (control == QLatin1String("*")) {
    if (picture == QLatin1String(kItemImages)) {
      int lists = 0;
      for (QAbstractItemView* view : form.findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(&form)) continue;
        ++lists;
        if (const QString fault = ItemImagesFault(view); !fault.isEmpty()) return fault;
      }
      return lists ? QString() : QStringLiteral("shows no list or tree");
    }
    bool shown = false;
    WalkEveryPage(form, [&](const QString&) { shown = shown || AnyControlShows(form, picture); });
    return shown ? QString() : QStringLiteral("no control on any page shows ") + picture;
  }
  if (control.startsWith(QLatin1String("tab:"))) return TabFault(form, control.mid(4), picture);
  if (control.startsWith(QLatin1String("action:"))) return ActionFault(form, control.mid(7), picture);
  if (control.startsWith(QLatin1String("background:"))) return BackgroundFault(picture);
  if (control.startsWith(QLatin1String("eyes:"))) return GadgetFault(form, picture);
  if (control.startsWith(QLatin1String("placeholder:"))) return PlaceholderFault(control.mid(12));
  // "control@list#2": the control once row 2 of the list is chosen;
  // "control@item:NAME": the control's item of that name.
  const qsizetype at = control.indexOf(QLatin1Char('@'));
  const QString name = control.left(at);
  const QString choice = at < 0 ? QString() : control.mid(at + 1);
  QWidget* widget = ControlNamed(form, name);
  if (widget) BringIntoView(form, widget);
  if (choice.startsWith(QLatin1String("item:"))) return NamedItemFault(widget, choice.mid(5), picture);
  if (!choice.isEmpty()) {
    const qsizetype hash = choice.indexOf(QLatin1Char('#'));
    QWidget* chooser = ControlNamed(form, choice.left(hash));
    if (chooser) BringIntoView(form, chooser);
    if (!chooser || !ChooseItem(chooser, choice.mid(hash + 1))) return QStringLiteral("cannot choose ") + choice;
  }
  if (picture == QLatin1String("@partner")) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return QStringLiteral("not found");
    const QIcon partner{QPixmap(PartnerPicture())};
    return ShownAsFault(*button, [&](const QIcon& shown) { button->setIcon(shown); }, button->icon(), partner,
                        QStringLiteral("the partner's picture"));
  }
  QString fault = PictureFault(widget, picture);
  const bool probed = !row.Images.empty() || !row.States.empty();
  // A list that is empty as the program starts still draws each image and
  // state on the item the check gives it.
  if (probed && fault == QLatin1String("lists nothing")) fault.clear();
  if (fault.isEmpty() && probed) fault = ProbedItemsFault(widget, row);
  return fault;
}

// The faults of the table's rows for one form, "control: fault" each.
QStringList FormFaults(QWidget& form, const std::vector<const TPicturedControl*>& rows) {
  QStringList faults;
  for (const TPicturedControl* row : rows) {
    const QString fault = RowFault(form, *row);
    const QString which = QStringLiteral("%1 / %2 (%3)").arg(QLatin1String(row->Form), QLatin1String(row->Control),
                                                            QLatin1String(row->Picture));
    if (!fault.isEmpty()) faults << which + QStringLiteral(": ") + fault;
  }
  return faults;
}

// A browse box as a dialog lays it out, for opening or for saving.
std::unique_ptr<QWidget> BrowseBox(TBrinGlyph glyph) {
  auto holder = std::make_unique<QWidget>();
  auto* edit = new TBrinEdit(holder.get());
  edit->FileGlyph = glyph;
  edit->SetFileBrowser(true);
  edit->setGeometry(4, 4, 240, 24);
  holder->resize(250, 32);
  return holder;
}

// The program as a user starts it, with its Resource Manager's tabs shown on
// both sides and its document window's buttons shown.
class ControlPictures : public test::StartedProgramTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet(kBareDesktop)) {
      // No icon theme anywhere: only the program's own drawings can draw.
      UseDesktopIconTheme();
      QIcon::setThemeSearchPaths({});
      QIcon::setFallbackSearchPaths({});
      QIcon::setThemeName(QStringLiteral("no-such-theme"));
      QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
      ASSERT_FALSE(QIcon::hasThemeIcon(QStringLiteral("document-open"))) << "the desktop still has an icon theme";
    }
    StartedProgramTest::SetUp();
  }
  void BeforeStart() override {
    TabrixOptions().SetLeftResourceTabVisible(true);
    TabrixOptions().SetRightResourceTabVisible(true);
    // The document window's row of buttons shown, as a first run shows it.
    TabrixOptions().SetEditorToolbarLarge(true);
    // A web site of an earlier run, so that the WebSites panel's history
    // lists one; it holds a page and a folder of pictures.
    site_ = sites_.path() + QStringLiteral("/Site.tws");
    const QString base = sites_.path() + QStringLiteral("/site");
    QDir().mkpath(base + QStringLiteral("/images"));
    QFile page(base + QStringLiteral("/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML><BODY><A HREF=\"missing.html\">a</A></BODY></HTML>\r\n");
    page.close();
    TWebSiteFile(site_).SetDocuments(base);
    TTabrixReg& reg = TabrixReg();
    ASSERT_TRUE(reg.OpenSection(QStringLiteral("Projects\\RecentFiles"), true));
    reg.WriteString(QStringLiteral("0"), site_);
    reg.CloseKey();
    // A partner described in the downloader's folder, with its button's
    // picture.
    const QString pool = sites_.path() + QStringLiteral("/pool");
    QDir().mkpath(pool);
    QImage partner(16, 16, QImage::Format_RGB32);
    partner.fill(QColor(0x20, 0x90, 0x40));
    for (int i = 2; i < 14; ++i) partner.setPixel(i, i, qRgb(0xF0, 0xE0, 0x10));
    PartnerPicture() = pool + QStringLiteral("/pButton.bmp");
    ASSERT_TRUE(partner.save(PartnerPicture(), "BMP"));
    QFile ini(pool + QStringLiteral("/Partner.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Partner]\r\nName=Partner\r\n");
    ini.close();
    ASSERT_TRUE(reg.OpenSection(rkAutoDownloader, true));
    reg.WriteString(rvPool, pool);
    reg.CloseSection();
    // A web browser Preferences lists.
    ASSERT_TRUE(WriteBrowserList({{QStringLiteral("Shell"), QStringLiteral("/bin/sh")}}));
  }
  QTemporaryDir sites_;
  QString site_;
};

TEST_F(ControlPictures, EveryControlShowsItsPicture) {
  // Every panel of the Resource Manager, so that its buttons and tabs are there.
  for (int n = 0; n < kResourcePanelCount; ++n) {
    const auto which = TResourcePanel(n);
    if (!main_->Resources->Panel(which) || !main_->Resources->Panel(which)->PanelVisible())
      main_->Resources->ViewPanelClick(which);
  }
  QCoreApplication::processEvents();
  // The web site open, so that its tree, files, tasks and checks are there;
  // Internet Files listing a folder, a file and a link.
  TTabrixProject* project = TabrixProject() ? TabrixProject() : CreateWebSiteProject(*main_);
  ASSERT_TRUE(project && project->OpenWebSite(site_));
  if (auto* remote = main_->findChild<QAbstractItemView*>(QStringLiteral("lvInternetFiles")))
    if (auto* listing = dynamic_cast<TFileListModel*>(SourceOf(remote->model()))) {
      FTP_FILE_INFO folder, page, link;
      folder.Name = QStringLiteral("images");
      folder.Size = QStringLiteral("<DIR>");
      page.Name = QStringLiteral("index.html");
      link.Name = QStringLiteral("latest");
      link.IsLink = true;
      listing->Assign({folder, page, link});
    }
  test::WaitUntil([] { return false; }, 500);
  std::map<std::string, std::vector<const TPicturedControl*>> byForm;
  for (const TPicturedControl& row : PicturedControls())
    if (*row.Picture) byForm[row.Form].push_back(&row);
  QStringList faults;
  const std::vector<TFormCase> forms = ProgramForms();
  for (const auto& [name, rows] : byForm) {
    SCOPED_TRACE(name);
    if (name == "Main Window") {
      faults += FormFaults(*main_, rows);
      continue;
    }
    if (name == "Main Window (compact preview)") {
      // The preview's toolbar folded to its compact form, and back.
      auto* fold = main_->findChild<QAbstractButton*>(QStringLiteral("btnShowScout"));
      if (!fold) {
        faults << QStringLiteral("Main Window: no button folds the preview's toolbar");
        continue;
      }
      fold->click();
      QCoreApplication::processEvents();
      faults += FormFaults(*main_, rows);
      fold->click();
      QCoreApplication::processEvents();
      continue;
    }
    if (name == "WebSite Replace") {
      // As the WebSites panel's Find and Replace opens it on the site.
      bool shown = false;
      ModalHook before = SetModalHook([&](QDialog& dialog) {
        if (dialog.objectName() != QLatin1String("frmWSReplace")) return int(mrCancel);
        shown = true;
        dialog.show();
        QCoreApplication::processEvents();
        faults += FormFaults(dialog, rows);
        return int(mrCancel);
      });
      project->ReplaceInWebSite();
      SetModalHook(std::move(before));
      EXPECT_TRUE(shown) << "Find and Replace showed no dialog";
      continue;
    }
    if (name == "Remote Files") {
      // As File > Open Remote shows it, with the Internet Sites listed.
      bool shown = false;
      ModalHook before = SetModalHook([&](QDialog& dialog) {
        if (!dynamic_cast<TfrmRemoteDlg*>(&dialog)) return int(mrCancel);
        shown = true;
        dialog.show();
        QCoreApplication::processEvents();
        faults += FormFaults(dialog, rows);
        return int(mrCancel);
      });
      Trigger("mnuFileOpenRemote");
      SetModalHook(std::move(before));
      EXPECT_TRUE(shown) << "Open Remote showed no dialog";
      continue;
    }
    if (name == "Remote File Properties") {
      // As the Internet Files panel shows a file's properties.
      TFTPPropertiesModel entry;
      entry.FileName = QStringLiteral("index.html");
      entry.FileType = QStringLiteral("HTML Document");
      entry.Permissions = QStringLiteral("-rw-r--r--");
      bool checked = false;
      ModalHook before = SetModalHook([&](QDialog& dialog) {
        checked = true;
        dialog.show();
        QCoreApplication::processEvents();
        faults += FormFaults(dialog, rows);
        return int(mrCancel);
      });
      // The icon the file list gives the row, as the panel passes it.
      TFileListModel list;
      FTP_FILE_INFO row;
      row.Name = entry.FileName;
      list.Assign({row});
      RunFTPPropertiesDialog(entry, list.Icon(0), main_);
      SetModalHook(std::move(before));
      EXPECT_TRUE(checked) << "the Properties dialog did not show";
      continue;
    }
    std::vector<std::unique_ptr<QWidget>> made;
    if (name == "Browse Box (open)") made.push_back(BrowseBox(bgOpen));
    else if (name == "Browse Box (save)") made.push_back(BrowseBox(bgSave));
    else if (name == "Floating Panel") made.push_back(std::make_unique<TToolForm>());
    else if (name == "Splash") made.push_back(std::make_unique<TfrmSplash>());
    else if (name == "Viewer") made.push_back(std::make_unique<QWidget>());
    else if (name == "Colour Value Box") {
      auto holder = std::make_unique<QWidget>();
      new imaging::TBrinColourPicker(holder.get());
      made.push_back(std::move(holder));
    }
    // A name may stand for several forms (the form fields' dialogs): each
    // row is checked on the first of them that holds its control.
    for (const TFormCase& each : forms)
      if (name == each.Name) made.push_back(each.Make());
    if (made.empty()) {
      faults << QString::fromStdString(name) + QStringLiteral(": no such form");
      continue;
    }
    for (const TPicturedControl* row : rows) {
      const QString control = QString::fromLatin1(row->Control).section(QLatin1Char('@'), 0, 0);
      QWidget* form = made.front().get();
      for (const auto& each : made)
        if (control.contains(QLatin1Char(':')) || control == QLatin1String("*") || ControlNamed(*each, control)) {
          form = each.get();
          break;
        }
      form->show();
      QCoreApplication::processEvents();
      faults += FormFaults(*form, {row});
      form->hide();
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " controls do not show their pictures:\n  "
                                << faults.join(QStringLiteral("\n  ")).toStdString();
}

// The same on a desktop with no icon theme: a run of its own, since a
// process keeps what its theme once drew.
TEST(ControlPicturesBare, EveryControlShowsItsPictureWithNoIconTheme) {
  // Inside the bare run itself there is nothing more to start.
  if (qEnvironmentVariableIsSet(kBareDesktop)) return;
  QTemporaryDir noIcons;
  ASSERT_TRUE(noIcons.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kBareDesktop), QStringLiteral("1"));
  environment.insert(QStringLiteral("XDG_DATA_DIRS"), noIcons.path());
  environment.remove(QStringLiteral("GTEST_FILTER"));
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ControlPictures.EveryControlShowsItsPicture")});
  ASSERT_TRUE(run.waitForStarted());
  const bool ended = run.waitForFinished(600000);
  if (!ended) run.kill();
  const QString output = QString::fromLocal8Bit(run.readAll());
  EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
              output.contains(QLatin1String("[  PASSED  ] 1 test")))
      << output.toStdString();
}

}  // namespace
}  // namespace tabrix
