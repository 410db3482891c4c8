/*
 * Drives the tags panel and the special characters panel as real widgets and checks what a user
 * would see. The fixture joins a small syntax, the shared lists behind TagLists() and
 * ShortcutKeys(), and a panel in a shown window. Tests select a node, call the panel's handlers or
 * send key events, then read back node texts, colours and lists. FillTagsTree builds the tree from
 * the syntax, so a test that adds a tag has to call it again. Message boxes and file choosers are
 * answered by scoped objects that work until their block ends.
 */
#include "common/uColourControls.h"
#include "common/uEntityTable.h"
#include "common/uFileDialogs.h"
#include "common/uShortcutList.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/fCharsPanel.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// A few tags: B (no attributes), IMG (ALIGN enumerated, SRC), a duplicate
// "img" from a second file, a closing name and P.
void MakeSyntax(HTMLSyntaxManager& syntax) {
  THTMLSyntaxLookup* tags = syntax.TagLookup();
  tags->CreateChildLookup(QStringLiteral("B"));
  THTMLSyntaxLookup* img = tags->CreateChildLookup(QStringLiteral("IMG"));
  THTMLSyntaxLookup* align = img->CreateChildLookup(QStringLiteral("ALIGN"));
  // TOP is added before BOTTOM but the tree has to show BOTTOM first, so these values also test
  // the sorting.
  align->SetValueType(svtEnumerated);
  align->CreateChildLookup(QStringLiteral("TOP"));
  align->CreateChildLookup(QStringLiteral("BOTTOM"));
  img->CreateChildLookup(QStringLiteral("SRC"))->SetValueType(svtURL);
  // A closing name makes no node: the expected trees below have no entry for it.
  tags->CreateChildLookup(QStringLiteral("/B"));
  tags->CreateChildLookup(QStringLiteral("P"));
}

QStringList TopTexts(const TTagsPanel& panel) {
  QStringList texts;
  for (int i = 0; i < panel.treeTags->topLevelItemCount(); ++i) texts << panel.treeTags->topLevelItem(i)->text(0);
  return texts;
}

// Compares the bare tag name, as a node's text may also carry its shortcut. The match is exact in
// case, and the result is null when no node has the name.
QTreeWidgetItem* Top(const TTagsPanel& panel, const QString& name) {
  for (int i = 0; i < panel.treeTags->topLevelItemCount(); ++i)
    if (TagNameOfNodeText(panel.treeTags->topLevelItem(i)->text(0)) == name) return panel.treeTags->topLevelItem(i);
  return nullptr;
}

class TagsPanelTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // Keys and lists are shared by the whole process, so they are emptied before LoadAll puts in
    // the defaults, whose command keys the conflict check relies on. The syntax and the lists are
    // ready before the tree is filled.
    ShortcutKeys() = TShortcutKeys();
    TagLists() = TTagLists();
    TagLists().LoadAll();
    MakeSyntax(syntax_);
    // The window takes ownership of its central widget, so the test does not delete the panel.
    window_.setCentralWidget(panel_ = new TTagsPanel);
    panel_->Syntax = &syntax_;
    panel_->FillTagsTree();
    window_.show();
    // Focus and key events need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override {
    ShortcutKeys() = TShortcutKeys();
    TagLists() = TTagLists();
    FreshRegistryTest::TearDown();
  }

  // Declared before the window and so destroyed after it, which keeps the panel's Syntax pointer
  // valid for as long as the panel lives.
  HTMLSyntaxManager syntax_;
  QMainWindow window_;
  TTagsPanel* panel_ = nullptr;
};

TEST_F(TagsPanelTest, TreeListsEachTagOnceSortedAndExpandsOnDemand) {
  syntax_.TagLookup()->CreateChildLookup(QStringLiteral("a"));
  panel_->FillTagsTree();
  // The order ignores case; by character code the lower-case a would come last. The second fill
  // also has to replace the old nodes and not add to them.
  EXPECT_EQ(TopTexts(*panel_), QStringList({"<a>", "<B>", "<IMG>", "<P>"}));
  QTreeWidgetItem* img = Top(*panel_, QStringLiteral("IMG"));
  ASSERT_EQ(img->childCount(), 1);
  // The dummy child gives the node something to expand. Expanding puts the real children in its
  // place, so IMG goes from one child to two, while B has no attributes and gets no dummy.
  EXPECT_EQ(img->child(0)->text(0), QStringLiteral("dummy"));
  EXPECT_EQ(Top(*panel_, QStringLiteral("B"))->childCount(), 0);
  img->setExpanded(true);
  ASSERT_EQ(img->childCount(), 2);
  EXPECT_EQ(img->child(0)->text(0), QStringLiteral("ALIGN"));
  EXPECT_EQ(img->child(1)->childCount(), 0);
  img->child(0)->setExpanded(true);
  ASSERT_EQ(img->child(0)->childCount(), 2);
  EXPECT_EQ(img->child(0)->child(0)->text(0), QStringLiteral("BOTTOM"));
}

TEST_F(TagsPanelTest, HiddenTagsLeaveTheTreeUntilShowAll) {
  panel_->treeTags->setCurrentItem(Top(*panel_, QStringLiteral("IMG")));
  panel_->HideTagClick();
  EXPECT_EQ(TopTexts(*panel_), QStringList({"<B>", "<P>"}));
  // A hidden tag cannot be inserted by name either; the refusal shows as false.
  EXPECT_FALSE(panel_->InsertTagByName(QStringLiteral("img")));
  panel_->ShowAllTagsClick();
  EXPECT_EQ(TopTexts(*panel_), QStringList({"<B>", "<IMG>", "<P>"}));
}

TEST_F(TagsPanelTest, KeysPressedInTheFocusedTreeReachTheEditorNotTheCommands) {
  // A window command on the same key must not take it from the tree.
  QAction command(&window_);
  // In Qt a shortcut of the window gets a key before the focused widget does, unless that widget
  // claims the key first. The tree has to do so, and the counter stays at 0.
  command.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+B")));
  int commandRuns = 0;
  QObject::connect(&command, &QAction::triggered, [&] { ++commandRuns; });
  window_.addAction(&command);
  QTreeWidgetItem* b = Top(*panel_, QStringLiteral("B"));
  panel_->treeTags->setCurrentItem(b);
  panel_->treeTags->setFocus();
  QTest::keyClick(panel_->treeTags, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(commandRuns, 0);
  // A no-break space, U+00A0, joins the key to the tag, and it has to be cut off again when a node
  // is looked up by name.
  EXPECT_EQ(b->text(0), QStringLiteral("<B>") + QChar(0xA0) + QStringLiteral("Ctrl+Alt+B"));
  EXPECT_TRUE(panel_->chkCtrl->isChecked());
  EXPECT_TRUE(panel_->chkAlt->isChecked());
  EXPECT_EQ(panel_->edtKey->text(), QStringLiteral("B"));
  // The node still answers to the user tag button.
  EXPECT_TRUE(panel_->InsertTagByName(QStringLiteral("b")));

  // A command's key is refused with a warning, the node unchanged.
  {
    // Answers the warning without showing it and records its text; without this the key press
    // would wait for a user.
    ScopedMessageAnswer answer;
    panel_->treeTags->setCurrentItem(Top(*panel_, QStringLiteral("P")));
    QTest::keyClick(panel_->treeTags, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Shortcut key already assigned to Publish Document"));
    EXPECT_EQ(Top(*panel_, QStringLiteral("P"))->text(0), QStringLiteral("<P>"));
  }

  // Delete in the tree clears the key.
  panel_->treeTags->setCurrentItem(b);
  QTest::keyClick(panel_->treeTags, Qt::Key_Delete);
  EXPECT_EQ(b->text(0), QStringLiteral("<B>"));
  EXPECT_TRUE(ShortcutKeys().Items().empty());
}

TEST_F(TagsPanelTest, TheKeyEditorComposesAKeyFromItsBoxes) {
  panel_->treeTags->setCurrentItem(Top(*panel_, QStringLiteral("P")));
  panel_->chkShift->setChecked(true);
  panel_->edtKey->setText(QStringLiteral("F5"));
  // Checked Shift and the text F5 are put together as Shift+F5 and go to the selected node.
  // Clearing has to empty the boxes as well as the node.
  panel_->btnTagsChangeClick();
  EXPECT_EQ(Top(*panel_, QStringLiteral("P"))->text(0), QStringLiteral("<P>") + QChar(0xA0) + QStringLiteral("Shift+F5"));
  panel_->btnTagsClearClick();
  EXPECT_EQ(Top(*panel_, QStringLiteral("P"))->text(0), QStringLiteral("<P>"));
  EXPECT_FALSE(panel_->chkShift->isChecked());
  EXPECT_EQ(panel_->edtKey->text(), QString());
}

TEST_F(TagsPanelTest, AttributeNodesDrawInTheirTagsColoursAndCannotBeColoured) {
  QTreeWidgetItem* img = Top(*panel_, QStringLiteral("IMG"));
  panel_->treeTags->setCurrentItem(img);
  // Colours go to the current node, which is why IMG is selected first.
  panel_->clrForeChange(Qt::red, Qt::black);
  img->setExpanded(true);
  img->child(0)->setExpanded(true);
  const std::pair<QColor, QColor> red{QColor(Qt::red), QColor(Qt::black)};
  EXPECT_EQ(panel_->NodeColours(img->child(0)), red);
  // BOTTOM and TOP lie two levels below the tag, so the colour has to be found by climbing more
  // than one parent.
  EXPECT_EQ(panel_->NodeColours(img->child(0)->child(1)), red);
  // With an attribute selected the colour label is disabled, and a change must reach neither SRC
  // nor the tag above it.
  panel_->treeTags->setCurrentItem(img->child(1));
  EXPECT_FALSE(panel_->lblFrontColor->isEnabled());
  panel_->clrForeChange(Qt::green, Qt::black);
  EXPECT_EQ(TagLists().ColourLine(QStringLiteral("SRC")), QString());
  EXPECT_EQ(panel_->NodeColours(img), red);
}

TEST_F(TagsPanelTest, ColourSchemeButtonsGoThroughTheChooser) {
  const QString file = TempPath(QStringLiteral("scheme.txc"));
  panel_->treeTags->setCurrentItem(Top(*panel_, QStringLiteral("B")));
  panel_->clrForeChange(Qt::red, Qt::black);
  {
    // Stands in for the chooser: the answer is accepted, with a folder and one file name in it.
    TScopedDialogHook<TFileDialogHook> answer(FileDialogHook(), [&](const TFileDialog&) {
      return TFileDialogAnswer{true, dir_.path(), {QStringLiteral("scheme.txc")}};
    });
    panel_->btnSaveColorsClick();
  }
  ASSERT_TRUE(QFile::exists(file));
  // Setting the default colours removes B's line, so the red found after loading has to come from
  // the file.
  panel_->clrForeChange(QColor(0, 0, 255), Qt::white);
  EXPECT_EQ(TagLists().ColourLine(QStringLiteral("B")), QString());
  {
    TScopedDialogHook<TFileDialogHook> answer(FileDialogHook(), [&](const TFileDialog&) {
      return TFileDialogAnswer{true, dir_.path(), {QStringLiteral("scheme.txc")}};
    });
    panel_->btnLoadColorsClick();
  }
  EXPECT_EQ(TagLists().ColourLine(QStringLiteral("B")), QStringLiteral("FF0000,000000"));
}

// ----------------------------------------------------------- ext chars

TEST(ExtChars, ListShowsTheTableWithTheFirstRowSelected) {
  TExtCharPanel panel;
  ASSERT_EQ(panel.lvExtChar->topLevelItemCount(), kExtendedCharCount);
  EXPECT_EQ(panel.lvExtChar->currentItem()->text(2), QStringLiteral("Less than"));
  EXPECT_TRUE(panel.lvExtChar->currentItem()->isSelected());
  EXPECT_EQ(panel.lvExtChar->topLevelItem(7)->text(1), QStringLiteral("<SUP>tm</SUP>"));
  // No document: nothing to insert into.
  panel.popExtendedPopup();
  // The handler is called directly, as if the menu were about to open.
  EXPECT_FALSE(panel.mnuInsertExtended->isEnabled());
}

TEST(ExtChars, InsertTextsEndWithASemicolonUnlessTheyAreMarkup) {
  // Index 0 is an entity and gets its semicolon, while index 7 is markup and stays as it is.
  // Indexes outside the table, such as 69 and -1, give empty text.
  EXPECT_EQ(ExtCharInsertText(0), QStringLiteral("&lt;"));
  EXPECT_EQ(ExtCharInsertText(7), QStringLiteral("<SUP>tm</SUP>"));
  EXPECT_EQ(ExtCharInsertText(68), QStringLiteral("&yuml;"));
  EXPECT_EQ(ExtCharInsertText(69), QString());
  EXPECT_EQ(ExtCharInsertText(-1), QString());
}

}  // namespace
