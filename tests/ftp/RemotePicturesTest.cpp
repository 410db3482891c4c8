// The pictures of the remote files' windows as a user meets them: each
// entry's own icon in its Properties, and the images of the remote
// Open/Save dialog's site box and list; also on a desktop without an icon
// theme.

#include "RemoteFilesSupport.h"
#include "ftp/fRemoteDlg.h"
#include "ftp/uInternetFiles.h"
#include "platform/MessageDlg.h"
#include "shell/ItemPictures.h"
#include "shell/uPictures.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

using namespace tabrix;
using namespace tabrix::test;

namespace {

QImage Shown(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// Properties of a file, of another type and of a link, each opened as the
// Internet Files panel opens it: with the icon its row shows, a picture.
TEST_F(RemoteFilesTest, PropertiesShowTheEntrysOwnIcon) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  TInternetFiles model;
  model.List().Assign({{QStringLiteral("index.html"), QStringLiteral("2048"), {}, QStringLiteral("-rw-r--r--")},
                       {QStringLiteral("logo.png"), QStringLiteral("512"), {}, QStringLiteral("-rw-r--r--")},
                       {QStringLiteral("current"), QStringLiteral("8"), {}, QStringLiteral("lrwxrwxrwx"), {}, {}, {}, true}});
  QList<QImage> icons;
  for (int row = 0; row < model.List().rowCount(); ++row) {
    const QString name = model.List().Text(row, TInternetFiles::colName);
    SCOPED_TRACE(name.toStdString());
    int shown = 0;
    const ModalHook previous = SetModalHook([&](QDialog& form) {
      ++shown;
      form.show();
      auto* icon = form.findChild<QLabel*>(QStringLiteral("imgIcon"));
      const QString fault = ControlPictureFault(icon);
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
      if (icon) {
        EXPECT_EQ(icon->pixmap().toImage(), model.List().Icon(row).pixmap(32, 32).toImage()) << "not its row's icon";
        icons << icon->pixmap().toImage();
      }
      form.hide();
      return int(mrCancel);
    });
    model.ShowFileProperties(row);
    SetModalHook(previous);
    EXPECT_EQ(shown, 1);
  }
  // A page, a picture and a link each look like what they are.
  ASSERT_EQ(icons.size(), 3);
  EXPECT_TRUE(icons[0] != icons[1]) << "a page looks like a picture";
  EXPECT_TRUE(icons[0] != icons[2]) << "a page looks like a link";
  EXPECT_TRUE(icons[1] != icons[2]) << "a picture looks like a link";
  AlsoWithoutIconTheme();
}

// The site box and the list over the site list and over a folder: "Add
// Internet Site", each site, each folder of the path, each link, folder and
// file, each with its picture, the files' by their types.
TEST_F(RemoteSiteTest, RemoteDialogShowsEachItemsPicture) {
  OnDesktopWithoutIconTheme();
  InstallProgramPictures();
  WriteBytes(Served(QStringLiteral("www/index.htm")), "<p>home</p>");
  WriteBytes(Served(QStringLiteral("www/logo.gif")), "GIF89a");
  QDir().mkpath(Served(QStringLiteral("www/images")));
  QFile::link(Served(QStringLiteral("www/images")), Served(QStringLiteral("www/pictures")));
  WriteSite(QStringLiteral("/www"));

  TfrmRemoteDlg form;
  form.Model.Filter = QStringLiteral("All Files (*.*)|*.*");
  form.Prepare();
  form.show();
  QStringList faults;
  QHash<QString, QImage> pictures;
  const auto check = [&](const QString& where, const QString& caption, const QIcon& icon) {
    const QString fault = IconFault(icon);
    if (!fault.isEmpty()) faults << where + QStringLiteral(" \"") + caption + QStringLiteral("\": ") + fault;
    pictures.insert(where + QLatin1Char(':') + caption, Shown(icon));
  };
  const auto checkAll = [&] {
    for (int i = 0; i < form.ptiServers->count(); ++i)
      check(QStringLiteral("ptiServers"), form.ptiServers->itemText(i), form.ptiServers->itemIcon(i));
    for (int i = 0; i < form.lvMain->topLevelItemCount(); ++i)
      check(QStringLiteral("lvMain"), form.lvMain->topLevelItem(i)->text(0), form.lvMain->topLevelItem(i)->icon(0));
  };
  checkAll();
  form.lvMain->setCurrentItem(form.lvMain->topLevelItem(1));
  form.popOpenSite->trigger();
  ASSERT_TRUE(form.Model.SiteShown());
  checkAll();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();

  // Adding a site is told from a site, a folder from a link, and a page
  // from a picture.
  const auto picture = [&](const char* key) {
    EXPECT_TRUE(pictures.contains(QLatin1String(key))) << key;
    return pictures.value(QLatin1String(key));
  };
  EXPECT_TRUE(picture("lvMain:Add Internet Site") != picture("lvMain:test site")) << "adding a site looks like a site";
  EXPECT_TRUE(picture("ptiServers:test site") == picture("lvMain:test site")) << "a site looks two ways";
  EXPECT_TRUE(picture("ptiServers:www") == picture("lvMain:images")) << "a folder looks two ways";
  EXPECT_TRUE(picture("lvMain:images") != picture("lvMain:pictures")) << "a link looks like a folder";
  EXPECT_TRUE(picture("lvMain:index.htm") != picture("lvMain:logo.gif")) << "a page looks like a picture";
  AlsoWithoutIconTheme();
}

}  // namespace
