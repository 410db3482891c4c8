// The program's pictures: every one a window names is drawn, as a picture
// and never as a few letters, each toolbar's with that toolbar's own
// buttons; and every name the program's code asks for is drawn.

#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"
#include "document/fNew.h"
#include "panels/uWebSitesPanelParts.h"
#include "platform/PTShellList.h"
#include "platform/Registry.h"
#include "shell/ItemPictures.h"
#include "shell/fScoutIntro.h"
#include "shell/uCommandIcons.h"
#include "shell/uImageLists.h"
#include "shell/uOwnGlyphs.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

struct TNamedPicture {
  const char* Name;
  // How it is drawn; None for a glyph, of the theme or of our bitmaps.
  TPictureKind Kind;
  // For a toolbar: a glyph its first button or box shows.
  const char* Glyph = nullptr;
};

using K = TPictureKind;

// The pictures the windows name: the welcome wizard's toolbars and panels
// and its level buttons, the wizards' picture, the preview pane; the
// Multimedia Manager's category pictures and glyphs; the buttons of the
// colour dialogs and of the preview.
const TNamedPicture kNamed[] = {
    {"bmpFileToolbar", K::Toolbar, "bmpNew"},
    {"bmpEditToolbar", K::Toolbar, "bmpFind"},
    {"bmpInsertTolbar", K::Toolbar, "bmpImage"},
    {"bmpFormatToolbar", K::Toolbar, "bmpBackground"},
    {"bmpnavigationToolbar", K::Toolbar, "icoBookmark"},
    {"bmpStyleToolbar", K::Toolbar, "bmpCreate"},
    {"bmpColorToolbar", K::Toolbar},
    {"bmpLocalFilesPanel", K::Panel},
    {"bmppropertysheetpanel", K::Panel},
    {"bmpWebsitespanel", K::Panel},
    {"bmpTagsPanel", K::Panel},
    {"bmpMacrosPanel", K::Panel},
    {"bmpMultiline", K::Panel},
    {"bmpKitbagzpanel", K::Panel},
    {"bmpInternetPanel", K::Panel},
    {"bmpbookmarksPanel", K::Panel},
    {"bmpExtendedPanel", K::Panel},
    {"bmpScoutPanel", K::Drawing},
    {"bmpHalfWiz", K::Drawing},
    {"bmpFullWiz", K::Drawing},
    {"bmpTabrixLink", K::None},
    {"bmpMMImage", K::None},
    {"bmpMMAnimation", K::None},
    {"bmpMMMusic", K::None},
    {"bmpMusicThumb", K::Drawing},
    {"bmpThumbTable", K::None},
    {"bmpScoutRefresh", K::None},
    {"bmpSound", K::None},
    {"bmpEditColor", K::None},
    {"bmpFindColor", K::None},
    {"bmpZoomColor", K::None},
    {"bmpSampleColor", K::None},
    {"bmpScoutExpand", K::None},
    {"bmpScoutGetPage", K::None},
    {"bmpRulerToggle", K::None},
    {"bmpSpeed", K::Drawing},
    {"bmpSize", K::Drawing},
    {"bmpTime", K::Drawing},
    {"bmpCreateToolz", K::Drawing},
};

TEST(ProgramPictures, EveryPictureTheWindowsNameIsDrawnAsWhatItShows) {
  InstallProgramPictures();
  QSet<QString> named;
  for (const TNamedPicture& picture : kNamed) {
    const QString name = QLatin1String(picture.Name);
    named << name;
    const QImage drawn = ResourceBitmap(name);
    KeepPicture(drawn, name);
    EXPECT_TRUE(ShowsAPicture(drawn)) << picture.Name << " draws nothing, or one colour";
    const TPictureKind kind = PictureKind(name);
    if (picture.Kind != K::None) {
      EXPECT_EQ(kind, picture.Kind) << picture.Name;
    } else {
      EXPECT_TRUE(kind == K::Theme || kind == K::Bitmap || kind == K::Glyph) << picture.Name << " is no glyph";
    }
    if (picture.Glyph) {
      EXPECT_TRUE(HoldsGlyph(drawn, ProgramIcon(QLatin1String(picture.Glyph)).pixmap(16, 16).toImage()))
          << picture.Name << " lacks its toolbar's " << picture.Glyph;
    }
  }
  // The welcome wizard asks for these very names.
  for (int item = 0; item < TScoutIntroWizard::ToolbarItems().size(); ++item)
    EXPECT_TRUE(named.contains(TScoutIntroWizard::ToolbarPicture(item))) << item;
  for (int item = 0; item < kResourcePanelCount; ++item)
    EXPECT_TRUE(named.contains(TScoutIntroWizard::PanelPicture(item))) << item;
}

// The names the code asks for: every "bmp..." and "ico..." text of the
// sources, and every text given to the routines that draw a picture by name.
QSet<QString> NamesAskedFor() {
  static const QRegularExpression glyphName(QStringLiteral("\"((?:bmp[A-Za-z]|ico[A-Z])[A-Za-z0-9_/]*)\""));
  static const QRegularExpression pictureCall(
      QStringLiteral("\\b(?:ResourceBitmap|PaintResourceBitmap|DrawResourceBitmap|ProgramPicture|ProgramIcon)"
                     "\\(((?:[^()]|\\([^()]*\\))*)\\)"));
  static const QRegularExpression text(QStringLiteral("\"([^\"]+)\""));
  QSet<QString> names;
  QDirIterator files(QStringLiteral(TABRIX_SOURCE_TREE), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << file.fileName().toStdString() << " cannot be read";
      continue;
    }
    const QString source = QString::fromUtf8(file.readAll());
    for (auto found = glyphName.globalMatch(source); found.hasNext();) names << found.next().captured(1);
    for (auto call = pictureCall.globalMatch(source); call.hasNext();)
      for (auto literal = text.globalMatch(call.next().captured(1)); literal.hasNext();)
        names << literal.next().captured(1);
  }
  return names;
}

TEST(ProgramPictures, EveryNameTheCodeAsksForIsDrawn) {
  InstallProgramPictures();
  const QSet<QString> names = NamesAskedFor();
  // The search itself finds what it must.
  for (const char* known : {"bmpFullWiz", "bmpMMMusic", "bmpScoutBack", "bmpEditColor", "PICTURE"})
    EXPECT_TRUE(names.contains(QLatin1String(known))) << known;
  QStringList blank;
  for (const QString& name : names)
    if (!ShowsAPicture(ResourceBitmap(name))) blank << name;
  blank.sort();
  EXPECT_TRUE(blank.isEmpty()) << "nothing drawn for: " << blank.join(QStringLiteral(", ")).toStdString();
}

// The New dialog as the New command shows it: each template and the
// lighter edition's file with its picture, the two told apart, also where
// the desktop has no icon theme.
class NewDialogPictures : public FreshRegistryTest {};

TEST_F(NewDialogPictures, TemplatesAndTheLighterEditionsFileShowTheirPictures) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(rkExpressGeneral, true));
  reg.WriteString(rvExpressPath, QStringLiteral("/opt/express/txe"));
  reg.CloseKey();
  TabrixOptions().SetTemplateDirectory(FixturePath(QStringLiteral("templates")));
  int shown = 0;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    ++shown;
    QListWidget* list = static_cast<TfrmNew&>(form).lvTemplates;
    EXPECT_GE(list->count(), 3);
    QList<QImage> pictures;
    for (int row = 0; row < list->count(); ++row) {
      const QString fault = IconFault(list->item(row)->icon());
      EXPECT_TRUE(fault.isEmpty()) << list->item(row)->text().toStdString() << ": " << fault.toStdString();
      pictures << list->item(row)->icon().pixmap(16, 16).toImage();
    }
    if (pictures.size() >= 3) {
      EXPECT_NE(pictures[0], pictures[1]) << "the lighter edition's file looks like a template";
      EXPECT_EQ(pictures[1], pictures[2]);
    }
    return int(mrCancel);
  });
  RunNewDialog(nullptr, TabrixOptions(), QStringLiteral("<HTML>\r\n</HTML>\r\n"));
  SetModalHook(previous);
  EXPECT_EQ(shown, 1);
  AlsoWithoutIconTheme();
}

// The pictures the web-site and Internet Files trees, the task list and the
// check results give their items by index, and the file lists of site-wide
// replace and Edit WebSite Resource: each a picture of the program's or the
// theme's, never Qt's stock one, also where the desktop has no icon theme.
TEST(ProgramPictures, TreeAndListItemsByIndexOrFileShowTheirPictures) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  for (int index : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25}) {
    const QString fault = IconFault(websites_panel::ListImage(index));
    EXPECT_TRUE(fault.isEmpty()) << "image " << index << ": " << fault.toStdString();
  }
  EXPECT_TRUE(websites_panel::ListImage(-1).isNull());
  EXPECT_NE(websites_panel::ListImage(9).pixmap(16, 16).toImage(), websites_panel::ListImage(10).pixmap(16, 16).toImage()) << "a site looks like a folder";
  EXPECT_NE(websites_panel::ListImage(7).pixmap(16, 16).toImage(), FileTypeIcon(QString()).pixmap(16, 16).toImage()) << "a link looks like a file";
  for (const char* file : {"index.html", "logo.png", "Site.tws", "noextension"}) {
    const QString fault = IconFault(FileTypeIcon(QLatin1String(file)));
    EXPECT_TRUE(fault.isEmpty()) << file << ": " << fault.toStdString();
  }
  AlsoWithoutIconTheme();
}

// Every index of the program's image lists that a list gives its items is
// drawn: never blank, never a letter, never the desktop's picture of a file
// of no known type, and no two indexes of one list alike; an index no list
// gives draws nothing. Also where the desktop has no icon theme.
TEST(ProgramPictures, EveryIndexOfTheImageListsIsDrawnAndToldApart) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  QList<QImage> unknown{FileTypeIcon(QString()).pixmap(16, 16).toImage()};
  for (const char* name : {"unknown", "application-octet-stream"})
    if (QIcon::hasThemeIcon(QLatin1String(name))) unknown << QIcon::fromTheme(QLatin1String(name)).pixmap(16, 16).toImage();
  struct TList {
    const char* Name;
    QIcon (*Picture)(int);
    QString (*PictureName)(int);
    std::vector<int> Given;
    std::vector<int> NotGiven;
  };
  const TList lists[] = {
      {"the web-site image list", ProjectImage, ProjectImageName, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25},
       {0, 1, 2, 3, 16, 23, 26}},
      {"the state images", StateImage, StateImageName, {1, 2, 3, 7, 8, 9, 10}, {0, 4, 5, 6, 11}},
      {"Task Properties' images", TaskImage, TaskImageName, {0, 1, 2, 3, 4, 5}, {-1, 6}},
  };
  for (const TList& list : lists) {
    QMap<int, QImage> drawn;
    for (int index : list.Given) {
      const QIcon icon = list.Picture(index);
      const QString fault = IconFault(icon);
      EXPECT_TRUE(fault.isEmpty()) << list.Name << ", image " << index << ": " << fault.toStdString();
      EXPECT_NE(PictureKind(list.PictureName(index)), TPictureKind::None) << list.Name << ", image " << index;
      const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
      for (const QImage& stranger : unknown)
        EXPECT_NE(image, stranger.convertToFormat(QImage::Format_ARGB32))
            << list.Name << ", image " << index << " is the picture of a file of no known type";
      for (auto other = drawn.cbegin(); other != drawn.cend(); ++other)
        EXPECT_NE(image, other.value()) << list.Name << ": images " << other.key() << " and " << index << " look alike";
      drawn.insert(index, image);
    }
    for (int index : list.NotGiven) EXPECT_TRUE(list.Picture(index).isNull()) << list.Name << ", image " << index;
  }
  // A tree's image beside its selected image: each shown in its own mode.
  const QIcon folder = WithSelectedImage(ProjectImage(12), ProjectImage(13));
  EXPECT_EQ(folder.pixmap(16, 16, QIcon::Normal).toImage(), ProjectImage(12).pixmap(16, 16).toImage());
  EXPECT_EQ(folder.pixmap(16, 16, QIcon::Selected).toImage(), ProjectImage(13).pixmap(16, 16).toImage());
  AlsoWithoutIconTheme();
}

// Where the desktop's theme lacks an icon the table names, or there is no
// theme at all, the program draws its own picture of that meaning: each
// name of the table has one, it draws at every size asked, and the line
// ends are drawings, not letters.
TEST(ProgramPictures, EveryThemeNameOfTheIconTableHasADrawingOfOurOwn) {
  QStringList missing;
  for (const TCommandIcon& row : CommandIcons()) {
    const QString name = QString::fromUtf8(row.Icon).section(QLatin1Char('|'), 0, 0);
    if (name.startsWith(QLatin1Char('*'))) continue;
    if (!HasOwnGlyph(name)) missing << QLatin1String(row.Key) + QStringLiteral(": ") + name;
    for (int size : {16, 22, 32})
      EXPECT_TRUE(ShowsAPicture(OwnGlyphIcon(name).pixmap(size, size).toImage())) << name.toStdString() << " at " << size;
  }
  EXPECT_TRUE(missing.isEmpty()) << "no drawing of our own for: " << missing.join(QStringLiteral(", ")).toStdString();
  // A name of no table still draws, as its family or as a page.
  for (const char* stranger : {"folder-documents", "text-x-python", "no-such-icon"})
    EXPECT_TRUE(ShowsAPicture(OwnGlyphIcon(QLatin1String(stranger)).pixmap(16, 16).toImage())) << stranger;
  // The three line ends: three different drawings.
  const QImage crlf = OwnGlyphIcon(CommandIconName(QStringLiteral("bmpWIN"))).pixmap(16, 16).toImage();
  const QImage lf = OwnGlyphIcon(CommandIconName(QStringLiteral("bmpUNIX"))).pixmap(16, 16).toImage();
  const QImage cr = OwnGlyphIcon(CommandIconName(QStringLiteral("bmpMAC"))).pixmap(16, 16).toImage();
  EXPECT_NE(crlf, lf);
  EXPECT_NE(lf, cr);
  EXPECT_NE(crlf, cr);
  EXPECT_EQ(PictureKind(QStringLiteral("bmpWIN")), TPictureKind::Glyph);
}

}  // namespace
