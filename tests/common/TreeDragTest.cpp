/*
 * Builds drag objects for trees, panel lists and tag nodes, then reads each payload back through
 * the static readers, which take a QMimeData pointer. A reader finds its data by MIME type, so the
 * tests also hand it carriers of another type, plain QMimeData objects and null. A result that
 * tests false means the carrier holds nothing for that reader, which is kept apart from a payload
 * that is there but empty.
 */
#include "common/uTreeDrag.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace tabrix;

TEST(TreeDrag, EachTreeCarriesItsPathUnderItsOwnType) {
  TFileTreeDrag local(QStringLiteral("/home/me/site/img"));
  TInternetTreeDrag remote(QStringLiteral("/www/img"));
  TWebSiteTreeDrag site(QStringLiteral("docs\\img"));
  EXPECT_EQ(local.SourcePath(), QStringLiteral("/home/me/site/img"));
  EXPECT_EQ(TFileTreeDrag::SourcePathOf(&local), QStringLiteral("/home/me/site/img"));
  EXPECT_EQ(TInternetTreeDrag::SourcePathOf(&remote), QStringLiteral("/www/img"));
  EXPECT_EQ(TWebSiteTreeDrag::SourcePathOf(&site), QStringLiteral("docs\\img"));
  EXPECT_FALSE(TInternetTreeDrag::SourcePathOf(&local));
  EXPECT_FALSE(TFileTreeDrag::SourcePathOf(&site));
  EXPECT_FALSE(TFileTreeDrag::SourcePathOf(nullptr));
  // The common base lets a drop target recognise a tree drag without knowing which tree it came
  // from.
  EXPECT_NE(qobject_cast<const TTreeDrag*>(&remote), nullptr);
}

TEST(TreeDrag, ThePathTravelsAsUtf8UnderOneTypeAndIsReadFromAnyCarrier) {
  // The accented letters matter: é is one byte in Latin-1 but two in UTF-8, so the byte comparison
  // below fails if the encoding changes.
  const QString path = QStringLiteral("/home/me/Sité/ä b.htm");
  const TFileTreeDrag drag(path);
  EXPECT_EQ(drag.formats(), QStringList{TFileTreeDrag::MimeType});
  EXPECT_EQ(drag.data(TFileTreeDrag::MimeType), path.toUtf8());
  const std::vector<QString> types{TFileTreeDrag::MimeType, TInternetTreeDrag::MimeType, TWebSiteTreeDrag::MimeType};
  // A set drops duplicates, so two classes sharing a type would leave two entries against three.
  EXPECT_EQ(std::set<QString>(types.begin(), types.end()).size(), types.size());

  // A drop that arrives as plain data (another window, another copy) is read
  // by its type alone; an empty path is still a path.
  QMimeData plain;
  plain.setData(TWebSiteTreeDrag::MimeType, QByteArray("docs\\img"));
  // The text entry is a decoy: a reader that fell back to plain text would find a path for the
  // file tree below.
  plain.setText(QStringLiteral("not a tree path"));
  EXPECT_EQ(TWebSiteTreeDrag::SourcePathOf(&plain), QStringLiteral("docs\\img"));
  EXPECT_FALSE(TFileTreeDrag::SourcePathOf(&plain));
  QMimeData empty;
  empty.setData(TInternetTreeDrag::MimeType, QByteArray());
  EXPECT_EQ(TInternetTreeDrag::SourcePathOf(&empty), QString());
}

TEST(TreeDrag, EachPanelListHasATypeOfItsOwnAndCarriesItsText) {
  const QString text = QStringLiteral("/home/me/Sité/a b.gif");
  const TLocalFileDrag local(text);
  EXPECT_EQ(local.Text(), text);
  EXPECT_EQ(local.formats(), QStringList{TLocalFileDrag::MimeType()});
  EXPECT_EQ(TLocalFileDrag::TextOf(&local), text);
  EXPECT_FALSE(TWebSiteFileDrag::TextOf(&local));
  EXPECT_FALSE(TFileTreeDrag::SourcePathOf(&local));

  // Thirteen types go in, and a single clash would leave twelve. A new drag class needs its type
  // added here to be compared with the rest.
  const std::vector<QString> types{
      TLocalFileDrag::MimeType(),    TWebSiteFileDrag::MimeType(),  TInternetFileDrag::MimeType(),
      TBookmarkDrag::MimeType(),     TFavoriteDrag::MimeType(),     TMacroDrag::MimeType(),
      TExtendedCharDrag::MimeType(), TClipboardRingDrag::MimeType(), TColourDrag::MimeType(),
      TTagNodeDrag::MimeType,        TFileTreeDrag::MimeType,       TInternetTreeDrag::MimeType,
      TWebSiteTreeDrag::MimeType};
  EXPECT_EQ(std::set<QString>(types.begin(), types.end()).size(), types.size());
}

TEST(TreeDrag, TagNodeCarriesItsTextAndWhetherItIsExpanded) {
  const TTagNodeDrag open(QStringLiteral("<TABLE>"), true);
  const TTagNodeDrag closed(QStringLiteral("<TABLE>"), false);
  // ASSERT ends the test here if no node came back, before the lines below dereference it.
  ASSERT_TRUE(TTagNodeDrag::NodeOf(&open));
  EXPECT_EQ(TTagNodeDrag::NodeOf(&open)->Text, QStringLiteral("<TABLE>"));
  EXPECT_TRUE(TTagNodeDrag::NodeOf(&open)->Expanded);
  EXPECT_FALSE(TTagNodeDrag::NodeOf(&closed)->Expanded);
  // Empty text still makes a node, because the expanded flag travels with it.
  const TTagNodeDrag empty(QString(), true);
  EXPECT_EQ(TTagNodeDrag::NodeOf(&empty)->Text, QString());

  QMimeData broken;
  broken.setData(TTagNodeDrag::MimeType, QByteArray());
  EXPECT_FALSE(TTagNodeDrag::NodeOf(&broken)) << "no flag, no node";
  EXPECT_FALSE(TTagNodeDrag::NodeOf(nullptr));
}
