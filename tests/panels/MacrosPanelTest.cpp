// The Macros panel in the running main window: built from the View menu,
// its buttons following the selection, categories and macros added with
// their refusals, a macro run by a double-click and by a toolbar button,
// drops inside the tree, and deletions and renames that take the toolbar
// buttons along.

#include "MacroPanelsTestSupport.h"
#include "common/uShortcutList.h"
#include "panels/fMacrosPanel.h"
#include "panels/fTagsPanel.h"
#include "panels/fTagsPanelLists.h"
#include "shell/uResourceManager.h"
#include "tagdialogs/uMacroPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// A line without braces opens a category, and the macro lines below it belong to it. A macro line
// holds }{name}}{{, the text before the selection, {{}}, and the text after it; \x1e is a line
// break inside a text, so a macro keeps to one line. Block has nothing before the selection, and
// Empty has no macros. The tree sorts the names, so {1} is Tags, {1, 0} is Block and {1, 1} is
// Bold.
const QByteArray kMacros("Tags\r\n}{Bold}}{{<B>{{}}</B>\r\n}{Block}}{{{{}}<P>\x1e</P>\r\nEmpty\r\n");

class MacrosPanelTest : public MacroPanelsTest {
 protected:
  // The key table and the tag lists live outside the window and would carry one test's keys into
  // the next, so both go back to their initial state.
  void TearDown() override {
    MacroPanelsTest::TearDown();
    ShortcutKeys() = TShortcutKeys();
    TagLists() = TTagLists();
  }
  /// Starts the window with the tag and macro keys bound, as the program does.
  void StartWithKeys(const QByteArray& macros) {
    // Emptied here as well because a test may call this a second time to imitate a restart: a key
    // found afterwards then comes from the stored list, not from memory.
    ShortcutKeys() = TShortcutKeys();
    TagLists() = TTagLists();
    WriteMacros(macros);
    main_ = Create();
    InstallDocumentWindows(*main_);
    InstallMacroPanels(*main_);
    InstallTagsPanel(*main_);
    RunDeferredStartup(*main_);
    // Key presses depend on the focus, and a widget has it only in an active window.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  }
  // Builds the text a node shows once it has a key: the node's name, a no-break space (0xA0), then
  // the key's name.
  static QString WithKey(const char* node, const char* key) {
    return QString::fromLatin1(node) + QChar(0xA0) + QString::fromLatin1(key);
  }
  // Looks up the key saved under a name in its stored form, such as }{{Bold}, and returns its
  // number as decimal text. A name with no entry gives a null string, which equals QString() in
  // the checks that a key is gone.
  static QString StoredKey(const char* name) {
    for (const auto& [line, value] : ReadSectionPairs(QStringLiteral("HTMLTags\\TagShortCuts")))
      if (line == QLatin1String(name)) return value;
    return {};
  }
  // Goes through the View menu's handler only while the window has no Macros panel, so later calls
  // return the one already built.
  TMacrosPanel* Panel() {
    if (!main_->tpnlMacros) main_->Resources->ViewPanelClick(TResourcePanel::Macros);
    QCoreApplication::processEvents();
    return MacrosPanelBody();
  }
  // Flattens the tree for a single comparison: each node before its children, indented two spaces
  // per level, from the first top-level item down.
  QStringList TreeLines(TMacrosPanel* panel) {
    QStringList lines;
    // A lambda cannot name itself in its own body, so it is passed to itself as the first argument
    // to recurse.
    const auto walk = [&lines](const auto& self, QTreeWidgetItem* item, int depth) -> void {
      lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
      for (int i = 0; i < item->childCount(); ++i) self(self, item->child(i), depth + 1);
    };
    walk(walk, panel->treeMacro->topLevelItem(0), 0);
    return lines;
  }
  // Toolbars are numbered from 1 but their buttons from 0. The count is set before the captions so
  // that each index written lies within it.
  void Seed1Toolbar(const QStringList& buttons) {
    TTabrixOptions& options = TabrixOptions();
    options.SetTotalToolbars(1);
    options.SetToolbarCaption(1, QStringLiteral("Mine"));
    options.SetToolbarButtonCount(1, int(buttons.size()));
    for (int m = 0; m < buttons.size(); ++m) options.SetToolbarButtonCaption(1, m, buttons.at(m));
  }
  QStringList ToolbarButtons() {
    TTabrixOptions& options = TabrixOptions();
    QStringList captions;
    for (int m = 0; m < options.GetToolbarButtonCount(1); ++m) captions << options.GetToolbarButtonCaption(1, m);
    return captions;
  }
};

TEST_F(MacrosPanelTest, ViewMenuBuildsTheTreeAndButtonsFollowTheSelection) {
  Start(kMacros);
  TMacrosPanel* panel = Panel();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(main_->tpnlMacros);
  // The file lists Tags before Empty and Bold before Block; the tree sorts both levels and puts
  // macro names in braces.
  EXPECT_EQ(TreeLines(panel), QStringList({"Tabrix Macros", "  Empty", "  Tags", "    {Block}", "    {Bold}"}));
  EXPECT_TRUE(panel->treeMacro->topLevelItem(0)->isExpanded());

  // A path holds the child index at each level, so its length tells these nodes apart: none for
  // the root, one for the category, two for the macro inside it.
  struct Case {
    TMacroPath path;
    bool addFolder, add, edit;
  };
  // The root takes categories and macros but cannot be edited; a category takes macros but no
  // category of its own; a macro takes neither. Delete is expected to go with edit, so it has no
  // column.
  const Case cases[] = {{{}, true, true, false}, {{1}, false, true, true}, {{1, 1}, false, false, true}};
  for (const Case& c : cases) {
    panel->SelectPath(c.path);
    EXPECT_EQ(panel->btnMacroAddFolder->isEnabled(), c.addFolder) << c.path.size();
    EXPECT_EQ(panel->btnMacroAdd->isEnabled(), c.add) << c.path.size();
    EXPECT_EQ(panel->btnMacroEdit->isEnabled(), c.edit) << c.path.size();
    EXPECT_EQ(panel->btnMacroDelete->isEnabled(), c.edit) << c.path.size();
    // Emitting the signal by hand lets the menu update its items without popping up on screen.
    emit panel->popMacros->aboutToShow();
    EXPECT_EQ(panel->popMacros->findChild<QAction*>(QStringLiteral("popDeleteMacro"))->isEnabled(), c.edit);
    EXPECT_EQ(panel->popMacros->findChild<QAction*>(QStringLiteral("popAddMacroCategory"))->isEnabled(), c.addFolder);
  }
}

TEST_F(MacrosPanelTest, CategoriesAreCheckedWithMessagesThenAdded) {
  Start(kMacros);
  TMacrosPanel* panel = Panel();
  panel->SelectPath({});
  // One answer is used per prompt. The first four are refused, for the {, the }, an existing
  // category and an existing macro, and Links is accepted, which gives five prompts and four
  // messages.
  Inputs = {QString("a{b"), QString("a}b"), QString("Tags"), QString("Bold"), QString("Links")};
  ScopedMessageAnswer answers;
  QTest::mouseClick(panel->btnMacroAddFolder, Qt::LeftButton);
  ASSERT_EQ(answers.Asked().size(), 4u);
  EXPECT_EQ(answers.Asked()[0].text, QStringLiteral("The \"{\" character is not a valid character in Macro Category "
                                                    "names. Please enter another name."));
  EXPECT_EQ(answers.Asked()[0].type, mtWarning);
  EXPECT_TRUE(answers.Asked()[1].text.contains(QStringLiteral("\"}\"")));
  // Bold names a macro, yet it is refused with the same words as Tags: a new category may share
  // its name with neither kind.
  for (int i : {2, 3})
    EXPECT_EQ(answers.Asked()[i].text,
              QStringLiteral("This Macro Category already exists. Please enter another name."));
  EXPECT_EQ(InputsShown.front().caption, QStringLiteral("Create new Category"));
  EXPECT_EQ(InputsShown.front().prompt, QStringLiteral("Please enter the name of the new Macro Category: "));
  EXPECT_TRUE(MacrosBytes().contains("Links\r\n"));
  EXPECT_EQ(panel->treeMacro->currentItem()->text(0), QStringLiteral("Links"));

  // Renaming: the same checks, and the new name is saved.
  Inputs = {QString("Tags"), QString("Markup")};
  // Looked up by name because the new category takes its own place in the sorted tree.
  panel->SelectPath(*TMacroStore::Instance().Tree().FindCategoryPath(QStringLiteral("Links")));
  QTest::mouseClick(panel->btnMacroEdit, Qt::LeftButton);
  EXPECT_EQ(InputsShown.back().text, QStringLiteral("Tags")) << "asked again with what was typed";
  EXPECT_TRUE(MacrosBytes().contains("Markup\r\n"));
  EXPECT_FALSE(MacrosBytes().contains("Links"));
}

TEST_F(MacrosPanelTest, AddMacroRefusesUntilTheEntryCanBeStored) {
  Start(kMacros);
  TMacrosPanel* panel = Panel();
  panel->SelectPath({1});  // Tags
  // In turn: a blank name, a name already used, a text holding {{}}, which the file uses to part
  // the two texts, and a valid entry. Each refusal brings the dialog back, so four showings go
  // with three messages.
  Edits = {TMacroEditRequest{"  ", "", ""}, TMacroEditRequest{"Bold", "x", ""},
           TMacroEditRequest{"Para", "a{{}}b", ""}, TMacroEditRequest{"Para", "<P>\n", "\n</P>"}};
  ScopedMessageAnswer answers;
  QTest::mouseClick(panel->btnMacroAdd, Qt::LeftButton);
  ASSERT_EQ(EditsShown.size(), 4u);
  EXPECT_EQ(EditsShown[0].Name, QStringLiteral("New Macro"));
  EXPECT_EQ(EditsShown[3].Before, QStringLiteral("a{{}}b")) << "shown again with what was entered";
  ASSERT_EQ(answers.Asked().size(), 3u);
  EXPECT_EQ(answers.Asked()[1].text, QStringLiteral("A Macro named Bold already exists"));
  EXPECT_EQ(answers.Asked()[1].type, mtError);
  // Saving writes the macros in sorted order, so Block now precedes Bold although the file was
  // seeded the other way round. The line breaks entered for Para are stored as \x1e.
  EXPECT_TRUE(MacrosBytes().contains("Tags\r\n}{Block}}{{{{}}<P>\x1e</P>\r\n}{Bold}}{{<B>{{}}</B>\r\n"
                                     "}{Para}}{{<P>\x1e{{}}\x1e</P>\r\n"));
  EXPECT_EQ(panel->treeMacro->currentItem()->text(0), QStringLiteral("{Para}"));
}

TEST_F(MacrosPanelTest, DoubleClickRunsTheMacroAroundTheSelection) {
  Start(kMacros);
  TfrmDoc* doc = OpenPage("hello world");
  ASSERT_TRUE(doc);
  doc->SelectRange(6, 5);
  TMacrosPanel* panel = Panel();
  // An item under a collapsed parent has no rectangle on screen, so Tags is opened before the
  // click position is worked out.
  panel->treeMacro->topLevelItem(0)->child(1)->setExpanded(true);
  panel->SelectPath({1, 1});
  QTreeWidgetItem* bold = panel->ItemAt({1, 1});
  ASSERT_EQ(bold->text(0), QStringLiteral("{Bold}"));
  const QPoint at = panel->treeMacro->visualItemRect(bold).center();
  // The rectangle is in the viewport's coordinates, and the viewport is what receives an item
  // view's mouse events.
  QTest::mouseDClick(panel->treeMacro->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(doc->Text(), QStringLiteral("hello <B>world</B>"));
  // Six characters for hello and its space, three for <B>, five for world and four for </B> make
  // 18: the caret ends behind the closing tag with nothing selected.
  EXPECT_EQ(doc->GetSelStart(), 18);
  EXPECT_EQ(doc->GetSelEnd(), 18);

  // An empty text before inserts only the text after; a category runs nothing.
  doc->SelectRange(0, 0);
  panel->SelectPath({1, 0});
  panel->treeMacroDblClick();
  // The \x1e stored in Block reaches the page as \r\n.
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>\r\n</P>hello <B>world</B>"));
  panel->SelectPath({1});
  panel->treeMacroDblClick();
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>\r\n</P>hello <B>world</B>"));
}

TEST_F(MacrosPanelTest, ToolbarButtonRunsAMacroBeforeThePanelExists) {
  Start(kMacros);
  TfrmDoc* doc = OpenPage("x");
  doc->SelectRange(0, 1);
  // The macro is named without its braces, and running it must not build the panel as a side
  // effect.
  MainWindowParts().UserMacroButtonClick(QStringLiteral("Bold"));
  EXPECT_EQ(doc->Text(), QStringLiteral("<B>x</B>"));
  EXPECT_FALSE(main_->tpnlMacros);
  // No macro has this name, so the page has to stay as it was.
  MainWindowParts().UserMacroButtonClick(QStringLiteral("None"));
  EXPECT_EQ(doc->Text(), QStringLiteral("<B>x</B>"));
}

TEST_F(MacrosPanelTest, DropsInsideTheTreeFollowTheRules) {
  // A macro line ahead of the first category belongs to the root. The nodes are then top at {0}, A
  // at {1} with m at {1, 0}, and B at {2}.
  Start(QByteArray("}{top}}{{{{}}\r\nA\r\n}{m}}{{{{}}\r\nB\r\n"));
  TMacrosPanel* panel = Panel();
  struct Case {
    TMacroPath selected, target;
    bool accepted;
  };
  // A macro may go to another category or to the root. Refused are a category on a category, a
  // macro on another macro and a macro on itself.
  const Case cases[] = {{{1, 0}, {2}, true}, {{1, 0}, {}, true}, {{1}, {2}, false},
                        {{1, 0}, {0}, false}, {{1, 0}, {1, 0}, false}};
  for (const Case& c : cases) {
    panel->SelectPath(c.selected);
    EXPECT_EQ(panel->CanDropSelectedOn(c.target), c.accepted) << c.selected.size() << "->" << c.target.size();
  }
  panel->SelectPath({1, 0});
  ASSERT_TRUE(panel->DropSelectedOn({2}));
  // A macro's category is given by its place in the file alone, so the move takes the line of m
  // from below A to below B.
  EXPECT_EQ(MacrosBytes(), QByteArray("}{top}}{{{{}}\r\nA\r\nB\r\n}{m}}{{{{}}\r\n"));
  EXPECT_EQ(panel->treeMacro->currentItem()->text(0), QStringLiteral("{m}"));
}

TEST_F(MacrosPanelTest, RenameAndDeleteTakeTheToolbarButtonsAlong) {
  // Buttons name a macro with its braces, as the tree does. Other matches no macro and has to
  // survive every step.
  Seed1Toolbar({"{Bold}", "{Block}", "Other"});
  Start(kMacros);
  TMacrosPanel* panel = Panel();
  panel->SelectPath({1, 1});
  Edits = {TMacroEditRequest{"Strong", "<STRONG>", "</STRONG>"}};
  QTest::mouseClick(panel->btnMacroEdit, Qt::LeftButton);
  // The caption changes in place, so the renamed button keeps its position.
  EXPECT_EQ(ToolbarButtons(), QStringList({"{Strong}", "{Block}", "Other"}));
  EXPECT_TRUE(MacrosBytes().contains("}{Strong}}{{<STRONG>{{}}</STRONG>\r\n"));

  // Deleting one macro asks first; Cancel keeps it.
  panel->SelectPath(*TMacroStore::Instance().Tree().FindMacroPath(QStringLiteral("Block")));
  {
    // The block ends this answer's scope before the one for the second deletion is set up.
    ScopedMessageAnswer cancel(mrCancel);
    QTest::mouseClick(panel->btnMacroDelete, Qt::LeftButton);
    ASSERT_EQ(cancel.Asked().size(), 1u);
    EXPECT_EQ(cancel.Asked()[0].text, QStringLiteral("Are you sure you want to delete the macro 'Block'?"));
  }
  EXPECT_TRUE(TMacroStore::Instance().Tree().MacroNameExists(QStringLiteral("Block")));

  // Removing the category removes its macros' buttons as deleting each would.
  panel->SelectPath(*TMacroStore::Instance().Tree().FindCategoryPath(QStringLiteral("Tags")));
  ScopedMessageAnswer yes(mrYes);
  QTest::mouseClick(panel->btnMacroDelete, Qt::LeftButton);
  // One question covers the whole category; its macros are not asked about one by one.
  ASSERT_EQ(yes.Asked().size(), 1u);
  EXPECT_EQ(yes.Asked()[0].text,
            QStringLiteral("This category contains Macros. Are you sure you want to remove this category?"));
  EXPECT_EQ(ToolbarButtons(), QStringList({"Other"}));
  EXPECT_EQ(MacrosBytes(), QByteArray("Empty\r\n"));
}

TEST_F(MacrosPanelTest, CreateMacroFromATagDialogBuildsThePanelAndAddsUnderTheRoot) {
  Start(kMacros);
  ASSERT_FALSE(main_->tpnlMacros);
  Edits = {TMacroEditRequest{"Font", "<FONT>", "</FONT>"}};
  // The name passed in only starts the dialog off; the macro is saved as Font, the name the dialog
  // returned.
  MacroPanel().AddMacro(QStringLiteral("New Macro"), QStringLiteral("<FONT>"), QStringLiteral("</FONT>"));
  ASSERT_TRUE(main_->tpnlMacros);
  ASSERT_EQ(EditsShown.size(), 1u);
  EXPECT_EQ(EditsShown[0].Before, QStringLiteral("<FONT>"));
  // A root macro has to stand before the first category line, or it would be read as part of the
  // category above it.
  EXPECT_TRUE(MacrosBytes().startsWith("}{Font}}{{<FONT>{{}}</FONT>\r\nEmpty\r\n"));
}

TEST_F(MacrosPanelTest, KeysPressedOnAMacroNodeAreAssignedShownAndCleared) {
  StartWithKeys(kMacros);
  TMacrosPanel* panel = Panel();
  panel->SelectPath({1, 1});
  QTreeWidgetItem* bold = panel->ItemAt({1, 1});
  panel->treeMacro->setFocus();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;     // the node's text afterwards
    QString message;  // the warning shown, if any
  };
  // The rows run in order on one node, each from the state the last one left. Ctrl+Shift+S is
  // refused because Save As has it, while Shift+M and Ctrl+F12 are refused without a message.
  // Ctrl+M is then taken, a second press warns with the node's own name, Shift+F5 replaces it and
  // Delete clears it.
  const Case cases[] = {
      {Qt::Key_M, Qt::ShiftModifier, "{Bold}", ""},  // Shift with a letter would take a capital
      {Qt::Key_F12, Qt::ControlModifier, "{Bold}", ""},
      {Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier, "{Bold}", "Shortcut key already assigned to Save As"},
      {Qt::Key_M, Qt::ControlModifier, WithKey("{Bold}", "Ctrl+M"), ""},
      {Qt::Key_M, Qt::ControlModifier, WithKey("{Bold}", "Ctrl+M"), "Shortcut key already assigned to {Bold}"},
      {Qt::Key_F5, Qt::ShiftModifier, WithKey("{Bold}", "Shift+F5"), ""},
      {Qt::Key_Delete, Qt::NoModifier, "{Bold}", ""},
  };
  for (const Case& c : cases) {
    // A new recorder for each row, so the count covers that key press alone.
    ScopedMessageAnswer answer;
    QTest::keyClick(panel->treeMacro, c.key, c.modifiers);
    EXPECT_EQ(bold->text(0), c.text) << c.text.toStdString();
    ASSERT_EQ(answer.Asked().size(), c.message.isEmpty() ? 0u : 1u) << c.text.toStdString();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(answer.Asked()[0].text, c.message);
    }
  }
  EXPECT_EQ(StoredKey("}{{Bold}"), QString());
  EXPECT_FALSE(MacrosBytes().contains("Ctrl")) << "the macros file holds no keys";

  // The bar: its boxes and key name assign, Clear removes, and a node's key
  // shows in the bar when it is selected.
  panel->chkMacroAlt->setChecked(true);
  panel->chkMacroCtrl->setChecked(true);
  // Typed in lower case; the key is stored with the code of the capital M, and the bar later shows
  // M.
  panel->editMacros->setText(QStringLiteral("m"));
  QTest::mouseClick(panel->btnMacroschange, Qt::LeftButton);
  EXPECT_EQ(bold->text(0), WithKey("{Bold}", "Ctrl+Alt+M"));
  // The modifier bits and the key code are joined into one number, stored in decimal.
  EXPECT_EQ(StoredKey("}{{Bold}"), QString::number(scCtrl | scAlt | 'M'));
  panel->SelectPath({1, 0});
  // Block has no key, so the bar must drop what it showed for Bold.
  EXPECT_FALSE(panel->chkMacroCtrl->isChecked());
  EXPECT_EQ(panel->editMacros->text(), QString());
  panel->SelectPath({1, 1});
  EXPECT_TRUE(panel->chkMacroCtrl->isChecked());
  EXPECT_TRUE(panel->chkMacroAlt->isChecked());
  EXPECT_FALSE(panel->chkMacroShift->isChecked());
  EXPECT_EQ(panel->editMacros->text(), QStringLiteral("M"));
  QTest::mouseClick(panel->btnMacroClear, Qt::LeftButton);
  EXPECT_EQ(bold->text(0), QStringLiteral("{Bold}"));
  EXPECT_EQ(StoredKey("}{{Bold}"), QString());

  // Keys no macro can take still move in the tree.
  panel->SelectPath({1, 0});
  panel->treeMacro->setFocus();
  // From Block, Down lands on the next row, Bold.
  QTest::keyClick(panel->treeMacro, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(panel->SelectedPath(), TMacroPath({1, 1}));

  // A category or the root takes no key, and the command on it does not run.
  for (const TMacroPath& path : {TMacroPath{1}, TMacroPath{}}) {
    panel->SelectPath(path);
    panel->treeMacro->setFocus();
    const int documents = MDI()->Count();
    QTest::keyClick(panel->treeMacro, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(MDI()->Count(), documents);
    EXPECT_EQ(panel->treeMacro->currentItem()->text(0), path.isEmpty() ? QStringLiteral("Tabrix Macros") : "Tags");
  }
}

TEST_F(MacrosPanelTest, AnAssignedKeyPressedInAPageRunsTheMacroAndFollowsItsRenames) {
  StartWithKeys(kMacros);
  TMacrosPanel* panel = Panel();
  panel->SelectPath({1, 1});
  panel->treeMacro->setFocus();
  QTest::keyClick(panel->treeMacro, Qt::Key_M, Qt::ControlModifier);
  ASSERT_EQ(panel->ItemAt({1, 1})->text(0), WithKey("{Bold}", "Ctrl+M"));

  TfrmDoc* doc = OpenPage("hello world");
  ASSERT_TRUE(doc);
  doc->SelectRange(6, 5);
  // The key acts where the focus is, so the focus goes from the tree back to the page.
  doc->rtfDoc()->setFocus();
  QTest::keyClick(doc->rtfDoc(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(doc->Text(), QStringLiteral("hello <B>world</B>"));
  EXPECT_EQ(doc->GetSelStart(), 18);

  // A rename takes the key along: the tree, the stored list and the key
  // itself now name the new macro.
  panel->SelectPath({1, 1});
  Edits = {TMacroEditRequest{"Strong", "<STRONG>", "</STRONG>"}};
  QTest::mouseClick(panel->btnMacroEdit, Qt::LeftButton);
  // Found by name, since a rename can move a macro in the sorted tree.
  const std::optional<TMacroPath> strong = TMacroStore::Instance().Tree().FindMacroPath(QStringLiteral("Strong"));
  ASSERT_TRUE(strong);
  EXPECT_EQ(panel->ItemAt(*strong)->text(0), WithKey("{Strong}", "Ctrl+M"));
  EXPECT_EQ(StoredKey("}{{Strong}"), QString::number(scCtrl | 'M'));
  EXPECT_EQ(StoredKey("}{{Bold}"), QString());
  doc->SelectRange(0, 5);
  doc->rtfDoc()->setFocus();
  QTest::keyClick(doc->rtfDoc(), Qt::Key_M, Qt::ControlModifier);
  // The earlier <B> stays: the rename changes what the key inserts from now on, not text already
  // in the page.
  EXPECT_EQ(doc->Text(), QStringLiteral("<STRONG>hello</STRONG> <B>world</B>"));

  // After a restart the key is read back from the list onto its node.
  main_.reset();
  InstallMainWindowParts(nullptr);
  // The macros file is written back with its own content and holds no keys; the key table starts
  // empty, so Ctrl+M has to come from the stored list.
  StartWithKeys(MacrosBytes());
  panel = Panel();
  EXPECT_EQ(panel->ItemAt(*strong)->text(0), WithKey("{Strong}", "Ctrl+M"));

  // Removing the category removes its macros' keys as deleting each would.
  panel->SelectPath({1});
  ScopedMessageAnswer yes(mrYes);
  QTest::mouseClick(panel->btnMacroDelete, Qt::LeftButton);
  EXPECT_EQ(StoredKey("}{{Strong}"), QString());
  // The key must leave the table in memory too, or Ctrl+M would still count as taken.
  EXPECT_FALSE(ShortcutKeys().ItemOfValue(scCtrl | 'M'));
}

TEST(MacroKeyNames, AMacroNameWithBracketsKeepsItsWholeNameOnItsKey) {
  TShortcutKeys keys;
  // A macro's entry has }{{ in front and } at the end, and its caption stays whole, angle brackets
  // included. A plain tag's entry loses its brackets, so <B> becomes B.
  keys.AddShortcutMenuItem(QStringLiteral("16461"), QStringLiteral("}{{<B> bold}"));
  keys.AddShortcutMenuItem(QStringLiteral("16450"), QStringLiteral("<B>"));
  ASSERT_EQ(keys.Items().size(), 2u);
  EXPECT_EQ(keys.Items()[0].Caption, QStringLiteral("}{{<B> bold}"));
  EXPECT_EQ(keys.Items()[1].Caption, QStringLiteral("B"));
}

}  // namespace
