#include "common/uTreeDrag.h"

#include <QDrag>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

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
  EXPECT_NE(qobject_cast<const TTreeDrag*>(&remote), nullptr);
}

TEST(TreeDrag, ADragThatEndsWithoutADropFreesItsData) {
  QWidget tree;
  QPointer<TFileTreeDrag> data = new TFileTreeDrag(QStringLiteral("/tmp/x"));
  {
    QDrag drag(&tree);
    drag.setMimeData(data);
  }
  EXPECT_TRUE(data.isNull());
}
