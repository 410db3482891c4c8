// The tag property reference over the shipped syntax files.

#include "components/uHTMLSyntaxManager.h"
#include "platform/AppPaths.h"
#include "tagdialogs/fTagProperty.h"
#include "tagdialogs/uTagPropertyModel.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Gives each test its own syntax data, read afresh from the two shipped files, so the expected
// texts below depend on what those files say.
class TagProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    syntax.Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
    // Merge comes second and adds to what Load read: IMG is expected to name both files as
    // sources, while A still names only the first.
    syntax.Merge(FindShippedFile(QStringLiteral("syntax/IE2.stx")));
  }
  HTMLSyntaxManager syntax;
};

// A source line is the title followed by the file name in brackets, matched to the letter; a new
// title in a syntax file means a change here.
const QString kSpec4 = QStringLiteral("HTML 4.01 Recommendation (HTMLSpec4.stx)");
const QString kIE2 = QStringLiteral("IE 2 Internet Explorer 2 extensions (IE2.stx)");

TEST_F(TagProperties, TreeListsAttributesAndEnumeratedValuesSorted) {
  const TTagTreeNode a = BuildTagPropertyTree(syntax, QStringLiteral("A"));
  // An empty list would pass the sorting check below without proving anything.
  ASSERT_FALSE(a.Children.isEmpty());
  QStringList names;
  for (const TTagTreeNode& child : a.Children) names << child.Text;
  QStringList sorted = names;
  sorted.sort();
  EXPECT_EQ(names, sorted);
  const auto dir = std::find_if(a.Children.begin(), a.Children.end(), [](const TTagTreeNode& n) { return n.Text == "DIR"; });
  // Stops the test before the iterator is used; the size check after it does the same for
  // Children[0].
  ASSERT_NE(dir, a.Children.end());
  ASSERT_EQ(dir->Children.size(), 2);
  EXPECT_EQ(dir->Children[0].Text, QStringLiteral("LTR"));
  const auto href = std::find_if(a.Children.begin(), a.Children.end(), [](const TTagTreeNode& n) { return n.Text == "HREF"; });
  ASSERT_NE(href, a.Children.end());
  // An attribute whose value is free text, here a URL, is a leaf; only enumerated values become
  // child nodes.
  EXPECT_TRUE(href->Children.isEmpty());
  EXPECT_TRUE(BuildTagPropertyTree(syntax, QStringLiteral("NOSUCHTAG")).Children.isEmpty());
  // The node a panel node selects.
  EXPECT_EQ(NodeToSelect(a, {"<A>"}), QStringList({"A"}));
  // The panel's brackets are dropped and its lower case names come back in the tree's spelling, so
  // dir and rtl select DIR and RTL.
  EXPECT_EQ(NodeToSelect(a, {"<A>", "dir", "rtl"}), QStringList({"A", "DIR", "RTL"}));
  EXPECT_EQ(TagNameOfPanelNode({"<A>", "dir"}), QStringLiteral("A"));
}

// The length of the path picks the level: one name is a tag, two an attribute, three an enumerated
// value. The extra line then tells of the closing tag, the value type or nothing.
TEST_F(TagProperties, ShowDetailsForEachLevel) {
  struct Case {
    QStringList path;
    QString description;
    QStringList sources;
    // Tells whether the extra line is to be replaced at all. For A, DIR, RTL it is true with an
    // empty text, which clears the line; for IMG below it is false, which leaves the old text
    // standing.
    bool extraChanged;
    QString extra;
  } cases[] = {
      {{"A"}, "Anchor: a link, or the target of one", {kSpec4}, true, "Closing tag required."},
      {{"P"}, "Paragraph", {kSpec4}, true, "Closing tag not required."},
      {{"A", "HREF"}, "Address of the linked resource", {kSpec4}, true, "Value Type: URL"},
      {{"A", "DIR"}, "Direction of neutral text", {kSpec4}, true, "Value Type: Enumerate"},
      {{"A", "DIR", "RTL"}, "Right to left", {kSpec4}, true, ""},
  };
  for (const Case& c : cases) {
    TTagDetails details;
    ASSERT_TRUE(ShowDetails(syntax, c.path, details)) << c.path.join('/').toStdString();
    EXPECT_EQ(details.Description, c.description);
    EXPECT_EQ(details.Sources, c.sources) << c.path.join('/').toStdString();
    EXPECT_EQ(details.ExtraChanged, c.extraChanged);
    EXPECT_EQ(details.ExtraLine, c.extra);
  }
  // A tag both files define lists both, sorted; a tag without a pair keeps
  // the extra line; an unknown name shows nothing new.
  TTagDetails img;
  ASSERT_TRUE(ShowDetails(syntax, {"IMG"}, img));
  EXPECT_EQ(img.Sources, QStringList({kSpec4, kIE2}));
  EXPECT_FALSE(img.ExtraChanged);
  TTagDetails none;
  EXPECT_FALSE(ShowDetails(syntax, {"A", "NOSUCH"}, none));
  EXPECT_FALSE(ShowDetails(syntax, {"NOSUCH"}, none));
}

// IMG has to come first: it brings no extra line of its own, so the label still shows its starting
// text. After HREF it would read "Value Type: URL" instead.
TEST_F(TagProperties, FormKeepsItsLinesWhenALookupFails) {
  TfrmTagProperty form(syntax);
  form.FillTree({"<IMG>"});
  EXPECT_EQ(form.treeElement->currentItem()->text(0), QStringLiteral("IMG"));
  EXPECT_EQ(form.lblExtraDesc->text(), QStringLiteral("Closing tag required?"));
  // One row for each syntax file that defines IMG.
  EXPECT_EQ(form.lstSyntaxDefined->count(), 2);
  form.FillTree({"<A>", "HREF"});
  EXPECT_EQ(form.treeElement->currentItem()->text(0), QStringLiteral("HREF"));
  EXPECT_EQ(form.lblExtraDesc->text(), QStringLiteral("Value Type: URL"));
}

}  // namespace
