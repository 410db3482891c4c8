/*
 * Checks the editing of tag syntax files, first through the model TSyntaxFileManager and then
 * through the form built on it. The fixture writes a small syntax file and a template to a
 * temporary folder and loads them into a model. The cases address tags, attributes and values by
 * paths of names in one of the two trees, apply edits and look at the returned error or selection.
 * The form cases use the same files, but each form has a model of its own. File dialogs and
 * questions are answered by hooks that last only for their scope.
 */
#include "components/uHTMLSyntaxManager.h"
#include "common/HETreeView.h"
#include "common/uFileDialogs.h"
#include "platform/MessageDlg.h"
#include "styles/fSyntaxManager.h"
#include "styles/uSyntaxFileManager.h"
#include "StyleTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// For comparisons where the order of the names is not part of what is promised, such as after a
// rename or a merge.
QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// Reads the children in the order the tree holds them, so the sorting itself can be checked.
QStringList ChildTexts(const QTreeWidgetItem* parent) {
  QStringList texts;
  for (int i = 0; i < parent->childCount(); ++i) texts << parent->child(i)->text(0);
  return texts;
}

// B needs its closing tag, BR has none; A's TARGET takes listed values.
const char kFileText[] =
    "TABRIX-SYNTAX\t1\n"
    "DESCRIPTION\tTest tags (test.stx)\n"
    "TAG\tA\trequired\tAnchor\n"
    "ATTR\tTARGET\tEnumerated\tWhere\n"
    "VALUE\t_BLANK\tNew window\n"
    "ATTR\tDIR\tEnumerated\tDirection\n"
    "VALUE\tLTR\tLeft to right\n"
    "TAG\tB\trequired\tBold\n"
    "ATTR\tCLASS\tString\tClass\n"
    "TAG\tBR\tnone\tBreak\n"
    "COLOR\tRED\t#FF0000\n";

// COMMON overlaps the file on purpose: its DIR also exists on the file's tag A but has one value
// more, while ID is new there. The merge cases rest on this difference.
const char kTemplateText[] =
    "TABRIX-SYNTAX\t1\n"
    "DESCRIPTION\tTemplates\n"
    "TAG\tCOMMON\tnone\tCommon attributes\n"
    "ATTR\tID\tString\tIdentifier\n"
    "ATTR\tDIR\tEnumerated\tDirection\n"
    "VALUE\tLTR\tLeft to right\n"
    "VALUE\tRTL\tRight to left\n";

// The model is made on the template first and then loads the file. Load gives back an empty string
// on success and the error text otherwise, which is why the checks compare with an empty QString.
class SyntaxFileManagerTest : public FreshRegistryTest, protected StyleLibraryFiles {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    WriteBytes(FilePath(), kFileText);
    WriteBytes(TemplatePath(), kTemplateText);
    model_ = std::make_unique<TSyntaxFileManager>(TemplatePath());
    ASSERT_EQ(model_->Load(FilePath()), QString());
  }
  QString FilePath() const { return TempPath(QStringLiteral("test.stx")); }
  QString TemplatePath() const { return TempPath(QStringLiteral("template.stt")); }
  // A path names a tag, then an attribute, then a value. An empty list stands for the root of the
  // tree.
  static TSyntaxPath File(QStringList names) { return {TSyntaxTree::File, std::move(names)}; }
  static TSyntaxPath Template(QStringList names) { return {TSyntaxTree::Template, std::move(names)}; }
  // The path names the object as it is now, and name is what it shall be called. The description
  // is taken from the object, so an update leaves it as it was. The closing rule is not carried
  // over: a caller that wants to keep it must pass true.
  TSyntaxEditResult Update(const TSyntaxPath& path, const QString& name, int type = 0, bool closing = false) {
    return model_->Apply(semUpdate, path, {name, type, closing, model_->Object(path).Description});
  }
  // Gives null when the tag has no pair entry, which is how the cases tell that no closing tag is
  // asked for.
  const THTMLSyntaxLookup* Pair(const QString& tag) {
    return model_->FileManager().TagPairLookup()->Lookup(tag);
  }

  std::unique_ptr<TSyntaxFileManager> model_;
};

TEST(SyntaxNameTest, NamesKeepLettersDigitsAndPunctuationOfRealNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"h1", "H1"},         {"http-equiv", "HTTP-EQUIV"}, {"_blank", "_BLANK"},
      {"a b!c\t", "ABC"},   {"x.y", "X.Y"},                {"\xc3\xa9t\xc3\xa9", "T"},
  };
  // Names are put in upper case and stripped of what does not belong in them: "a b!c" with a tab
  // becomes ABC. Accented letters are dropped too, not converted, so "été" leaves only T.
  for (const auto& [typed, kept] : cases) EXPECT_EQ(CleanSyntaxName(QString::fromUtf8(typed)), QLatin1String(kept)) << typed;
}

TEST_F(SyntaxFileManagerTest, LevelsListTheFileInItsOrderWithTheirObjects) {
  EXPECT_EQ(model_->Caption(), QStringLiteral("Syntax File Manager - test.stx"));
  // The trees sort what they show; the model keeps the file's order.
  EXPECT_EQ(model_->Children(File({})), QStringList({"A", "B", "BR"}));
  EXPECT_EQ(model_->Children(File({"A"})), QStringList({"TARGET", "DIR"}));
  EXPECT_EQ(model_->Children(Template({})), QStringList({"COMMON"}));
  EXPECT_TRUE(model_->Object(File({"B"})).ClosingRequired);
  EXPECT_FALSE(model_->Object(File({"BR"})).ClosingRequired);
  // A tag has no value type, and -1 says so. It cannot be mistaken for 0, which is a valid number
  // to pass as a type.
  EXPECT_EQ(model_->Object(File({"B"})).ValueType, -1);
  EXPECT_EQ(model_->Object(File({"A", "TARGET"})).ValueType, int(svtEnumerated));
  EXPECT_EQ(model_->Object(File({"A", "TARGET", "_BLANK"})).Description, QStringLiteral("New window"));
  EXPECT_FALSE(model_->Modified());
}

TEST_F(SyntaxFileManagerTest, DamagedFileFailsWithItsLineAndChangesNothing) {
  const QString bad = TempPath(QStringLiteral("bad.stx"));
  WriteBytes(bad, "TABRIX-SYNTAX\t1\nATTR\tLOST\tString\tno tag before it\n");
  const QString error = model_->Load(bad);
  EXPECT_TRUE(error.contains(bad)) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("line 2"))) << error.toStdString();
  // The name and contents of the earlier file both survive, so a failed load never leaves the
  // model half filled.
  EXPECT_EQ(model_->FileName(), FilePath());
  EXPECT_EQ(model_->Children(File({})), QStringList({"A", "B", "BR"}));
}

TEST_F(SyntaxFileManagerTest, EnumeratedAttributeWithValuesKeepsItsType) {
  // TARGET still holds _BLANK, and a String attribute could not keep it, so the change is refused
  // until the values are gone.
  TSyntaxEditResult refused = Update(File({"A", "TARGET"}), QStringLiteral("TARGET"), svtString);
  EXPECT_EQ(refused.Error, QStringLiteral("Cannot change attribute type while enum values exist"));
  EXPECT_EQ(model_->Object(File({"A", "TARGET"})).ValueType, int(svtEnumerated));
  // A String attribute without values may become Enumerated and take values.
  ASSERT_TRUE(Update(File({"B", "CLASS"}), QStringLiteral("CLASS"), svtEnumerated).ok());
  const TSyntaxEditResult value = model_->Apply(semNewValue, File({"B", "CLASS"}), {QStringLiteral("big"), 0, false, {}});
  ASSERT_TRUE(value.ok()) << value.Error.toStdString();
  // The selection points at the new value under its cleaned name, BIG, so a caller can go straight
  // to it.
  EXPECT_EQ(value.Selection, File({"B", "CLASS", "BIG"}));
  EXPECT_TRUE(model_->Modified());
}

TEST_F(SyntaxFileManagerTest, RenamingATagKeepsItsAttributesValuesAndClosingRule) {
  // The typed name is cleaned before it is used, so the tag becomes LINK. The closing rule is
  // passed as true because Update would otherwise clear it.
  const TSyntaxEditResult result = Update(File({"A"}), QStringLiteral("link"), 0, true);
  ASSERT_TRUE(result.ok()) << result.Error.toStdString();
  EXPECT_EQ(result.Selection, File({"LINK"}));
  // Sorted, because the place a renamed tag takes in the file's order is not checked here.
  EXPECT_EQ(Sorted(model_->Children(File({}))), QStringList({"B", "BR", "LINK"}));
  EXPECT_EQ(model_->Children(File({"LINK", "TARGET"})), QStringList({"_BLANK"}));
  EXPECT_TRUE(model_->Object(File({"LINK"})).ClosingRequired);
  // The pair entry must not stay behind under the old name, or A would still count as a tag that
  // needs closing.
  EXPECT_EQ(Pair(QStringLiteral("A")), nullptr);
  // Renaming onto another tag's name would make two of one name.
  EXPECT_EQ(Update(File({"B"}), QStringLiteral("BR")).Error, QStringLiteral("Element already defined"));
  EXPECT_EQ(Update(File({"LINK", "DIR"}), QStringLiteral("TARGET"), svtEnumerated).Error,
            QStringLiteral("Attribute already defined"));
  // A name with a digit is shown and updated unchanged.
  ASSERT_TRUE(model_->Apply(semNewTag, File({}), {QStringLiteral("h1"), 0, true, {}}).ok());
  // An object does not clash with itself: updating H1 under its own name must pass the duplicate
  // check.
  EXPECT_EQ(Update(File({"H1"}), QStringLiteral("H1"), 0, true).Selection, File({"H1"}));
  EXPECT_TRUE(model_->Exists(File({"H1"})));
}

TEST_F(SyntaxFileManagerTest, ClosingFlagMakesAPairEntryOnlyWhenSet) {
  ASSERT_TRUE(Update(File({"BR"}), QStringLiteral("BR"), 0, false).ok());
  // An entry made with the flag unset would be wrong, since having an entry at all is part of what
  // the lookup tells.
  EXPECT_EQ(Pair(QStringLiteral("BR")), nullptr);
  ASSERT_TRUE(Update(File({"BR"}), QStringLiteral("BR"), 0, true).ok());
  // Checked with ASSERT because the next line uses the pointer.
  ASSERT_NE(Pair(QStringLiteral("BR")), nullptr);
  EXPECT_TRUE(Pair(QStringLiteral("BR"))->AlwaysRequired());
  // Deleting a tag leaves its pair entry.
  model_->Delete(File({"B"}));
  EXPECT_FALSE(model_->Exists(File({"B"})));
  EXPECT_NE(Pair(QStringLiteral("B")), nullptr);
}

TEST_F(SyntaxFileManagerTest, AdditionsRefuseNamesAlreadyThere) {
  // The selection may lie deeper than the place the new object goes to. With DIR selected a new
  // attribute goes to tag A, and with _BLANK selected a new value goes to TARGET. The lower case
  // names clash because they are cleaned before the comparison, and " !" is refused because
  // cleaning leaves nothing of it.
  const struct {
    int mode;
    TSyntaxPath selection;
    const char* name;
    const char* error;
  } cases[] = {
      {semNewTag, File({"A"}), "b", "Element already defined"},
      {semNewAttribute, File({"A", "DIR"}), "target", "Attribute already defined"},
      {semNewValue, File({"A", "TARGET", "_BLANK"}), "_blank", "Value already defined"},
      {semNewTag, File({}), " !", "Please enter a Name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model_->Apply(c.mode, c.selection, {QLatin1String(c.name), 0, false, {}}).Error, QLatin1String(c.error))
        << c.name;
  // A refused addition must not mark the file as changed, or closing would ask to save nothing.
  EXPECT_FALSE(model_->Modified());
}

TEST_F(SyntaxFileManagerTest, DroppedTemplateAddsOnlyMissingAttributes) {
  // Both paths point at attributes, yet whole tags are merged: the target climbs to A and the
  // source to COMMON.
  const TSyntaxPath tag = model_->MergeTemplateTag(File({"A", "TARGET"}), Template({"COMMON", "DIR"}));
  EXPECT_EQ(tag, File({"A"}));
  EXPECT_EQ(Sorted(model_->Children(File({"A"}))), QStringList({"DIR", "ID", "TARGET"}));
  EXPECT_EQ(model_->Object(File({"A", "ID"})).ValueType, int(svtString));
  // DIR was there already, so it is left alone as a whole. The template's extra value RTL is not
  // added to it.
  EXPECT_EQ(model_->Children(File({"A", "DIR"})), QStringList({"LTR"}));
  // The copy is the file's own: changing it leaves the template alone.
  model_->Delete(File({"A", "ID"}));
  EXPECT_TRUE(model_->Exists(Template({"COMMON", "ID"})));
}

TEST_F(SyntaxFileManagerTest, TemplateEditsAreWrittenAtOnce) {
  ASSERT_TRUE(model_->Apply(semNewAttribute, Template({"COMMON"}), {QStringLiteral("lang"), svtString, false, {}}).ok());
  // A second manager reads the file from disk, so the new attribute must have been written and not
  // only kept in memory.
  HTMLSyntaxManager reread;
  reread.Load(TemplatePath());
  EXPECT_NE(reread.TagLookup()->Lookup(QStringLiteral("COMMON"))->Lookup(QStringLiteral("LANG")), nullptr);
  EXPECT_FALSE(model_->Modified());  // the file being edited is untouched
  // A template that cannot be written says so.
  TSyntaxFileManager lost(TempPath(QStringLiteral("gone/template.stt")));
  EXPECT_EQ(lost.Apply(semNewTag, Template({}), {QStringLiteral("x"), 0, false, {}}).Error,
            QStringLiteral("Error saving syntax file."));
}

TEST_F(SyntaxFileManagerTest, SavingNeedsADescriptionAndWritesWhatLoadsBack) {
  // A new file starts without a description, and that alone is enough to refuse saving.
  model_->New();
  EXPECT_EQ(model_->SaveRefusal(), QStringLiteral("Please enter a description for this syntax file."));
  ASSERT_TRUE(model_->Apply(semNewTag, File({}), {QStringLiteral("p"), 0, true, QStringLiteral("Paragraph")}).ok());
  model_->SetDescription(QStringLiteral("Mine"));
  const QString target = TempPath(QStringLiteral("mine.stx"));
  QString error;
  EXPECT_FALSE(model_->SaveAs(TempPath(QStringLiteral("no/such/folder.stx")), &error));
  // A failed save keeps the changed mark, so the user can still be asked about the changes later.
  EXPECT_TRUE(model_->Modified());
  ASSERT_TRUE(model_->SaveAs(target, &error)) << error.toStdString();
  EXPECT_FALSE(model_->Modified());
  EXPECT_EQ(model_->Caption(), QStringLiteral("Syntax File Manager - mine.stx"));
  // A separate model loads the result, so nothing left in the first one can hide a value missing
  // from the file.
  TSyntaxFileManager again(TemplatePath());
  ASSERT_EQ(again.Load(target), QString());
  EXPECT_EQ(again.Description(), QStringLiteral("Mine"));
  EXPECT_TRUE(again.Object(File({"P"})).ClosingRequired);
}

TEST_F(SyntaxFileManagerTest, ColoursRefuseTakenValuesAndNames) {
  ASSERT_EQ(model_->Colours().size(), 1u);
  EXPECT_EQ(model_->Colours()[0].Red, 255);
  // The value is compared as well as the name. 255, 0, 0 is RED already, and the message gives the
  // name it is known by.
  EXPECT_EQ(model_->AddColour(QStringLiteral("scarlet"), 255, 0, 0), QStringLiteral("Color is already defined as RED"));
  // The values 1, 2, 3 are free, so here the name alone causes the refusal, after "red" is put in
  // upper case.
  EXPECT_EQ(model_->AddColour(QStringLiteral("red"), 1, 2, 3), QStringLiteral("RED is already defined."));
  EXPECT_EQ(model_->AddColour(QStringLiteral("navy"), 0, 0, 128), QString());
  EXPECT_EQ(model_->Colours()[1].Name, QStringLiteral("NAVY"));
  EXPECT_EQ(model_->Colours()[1].Blue, 128);
  // A component is shown in decimal and as two hex digits: 171 is 10 times 16 plus 11, so AB. The
  // next line shows that a small number is padded with a zero.
  EXPECT_EQ(TSyntaxColourRow::ComponentText(171), QStringLiteral("171 (AB)"));
  EXPECT_EQ(TSyntaxColourRow::ComponentText(5), QStringLiteral("5 (05)"));
  model_->DeleteColour(QStringLiteral("RED"));
  model_->DeleteColour(QStringLiteral("NAVY"));
  EXPECT_TRUE(model_->Colours().empty());
}

// ---- the form

class SyntaxManagerFormTest : public SyntaxFileManagerTest {
 protected:
  // Answers the file dialog with the given path and then runs the form's own load step. The hook
  // is gone on return, so later dialogs in a case need an answer of their own.
  void LoadThroughForm(TfrmSyntaxManager& form, const QString& path) {
    TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [path](const TFileDialog&) {
      return TFileDialogAnswer{true, QFileInfo(path).path(), {path}};
    });
    form.btnLoadClick();
  }
};

TEST_F(SyntaxManagerFormTest, ClosingWithChangesAsksToSave) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Syntax File Manager - test.stx"));
  int finished = 0;
  // Counts how often the form really closes. A reject that is called off must leave the number as
  // it was.
  QObject::connect(&form, &QDialog::finished, [&finished] { ++finished; });
  form.reject();  // nothing changed: no question
  EXPECT_EQ(finished, 1);

  form.Model().SetDescription(QStringLiteral("Changed"));
  {
    // Each answer lives in its own block, so the Cancel given here is gone before the next
    // question is answered with Yes.
    ScopedMessageAnswer cancel(mrCancel);
    form.reject();
    ASSERT_EQ(cancel.Asked().size(), 1u);
    EXPECT_EQ(cancel.Asked()[0].text, QStringLiteral("Do you want to save the changes to this syntax file?"));
    EXPECT_EQ(cancel.Asked()[0].buttons, mbYesNoCancel);
  }
  // Cancel keeps the form open, so the count stays at 1 from the first close.
  EXPECT_EQ(finished, 1);
  {
    ScopedMessageAnswer yes(mrYes);
    form.reject();
  }
  // Yes saves to the file that was loaded, without a file dialog, and then closes.
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(ReadBytes(FilePath()).contains("DESCRIPTION\tChanged"));
}

TEST_F(SyntaxManagerFormTest, FailedLoadShowsTheErrorAndKeepsTheForm) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  const QString bad = TempPath(QStringLiteral("bad.stx"));
  WriteBytes(bad, "not a syntax file\n");
  ScopedMessageAnswer ok;
  LoadThroughForm(form, bad);
  ASSERT_EQ(ok.Asked().size(), 1u);
  EXPECT_TRUE(ok.Asked()[0].text.contains(QStringLiteral("line 1"))) << ok.Asked()[0].text.toStdString();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Syntax File Manager - test.stx"));
  // A, B and BR are still in the tree, so the form did not clear it before the load had succeeded.
  EXPECT_EQ(form.treeHTML->topLevelItemCount(), 3);
}

TEST_F(SyntaxManagerFormTest, TreesAreSortedOnceAndKeepNodesAddedLaterWherePut) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  // Filled before the form is shown: the template is sorted all the same.
  QTreeWidgetItem* common = form.FindItem(Template({"COMMON"}));
  ASSERT_NE(common, nullptr);
  // The template file has ID before DIR, so this order can only come from sorting.
  EXPECT_EQ(ChildTexts(common), QStringList({"DIR", "ID"}));
  LoadThroughForm(form, FilePath());
  for (QTreeWidget* tree : {static_cast<QTreeWidget*>(form.treeHTML), static_cast<QTreeWidget*>(form.treeTemplate)}) {
    auto* sorting = qobject_cast<THETreeView*>(tree);
    ASSERT_NE(sorting, nullptr) << tree->objectName().toStdString();
    // Sorting must be off once the trees are filled. If it stayed on, a node added later would
    // move away from the place it was put.
    EXPECT_EQ(sorting->SortType(), stNone);
    EXPECT_FALSE(tree->isSortingEnabled());
  }
  QTreeWidgetItem* anchor = form.FindItem(File({"A"}));
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(ChildTexts(anchor), QStringList({"DIR", "TARGET"}));
  // Creating an item with a parent appends it there and hands it over to that parent. ACCESSKEY
  // would sort before DIR, and ABBR below would sort right after A, so both would move if the
  // trees still sorted.
  new QTreeWidgetItem(anchor, {QStringLiteral("ACCESSKEY")});
  new QTreeWidgetItem(form.treeHTML, {QStringLiteral("ABBR")});
  EXPECT_EQ(ChildTexts(anchor), QStringList({"DIR", "TARGET", "ACCESSKEY"}));
  EXPECT_EQ(ChildTexts(form.treeHTML->invisibleRootItem()), QStringList({"A", "B", "BR", "ABBR"}));
}

TEST_F(SyntaxManagerFormTest, NameBoxKeepsWhatARealNameHolds) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  form.btnAddElementClick();
  // The space is dropped as it is typed and the letters are put in upper case.
  TypeKeys(form.txtName, QStringLiteral("h1 x-y"));
  EXPECT_EQ(form.txtName->text(), QStringLiteral("H1X-Y"));
  // Text set from code goes through the same cleaning, so the rule does not depend on key presses.
  form.txtName->setText(QStringLiteral("meta http-equiv"));
  EXPECT_EQ(form.txtName->text(), QStringLiteral("METAHTTP-EQUIV"));
}

TEST_F(SyntaxManagerFormTest, SaveAsAsksBeforeReplacingAnotherFile) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  const QString other = TempPath(QStringLiteral("other.stx"));
  WriteBytes(other, "keep me");
  TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [other](const TFileDialog&) {
    return TFileDialogAnswer{true, QFileInfo(other).path(), {other}};
  });
  {
    ScopedMessageAnswer no(mrNo);
    EXPECT_FALSE(form.btnSaveAsClick());
    // Besides the refused save, this shows that the question was put at all. A save that failed
    // for another reason would also give false.
    EXPECT_FALSE(no.Asked().empty());
  }
  EXPECT_EQ(ReadBytes(other), QByteArray("keep me"));
  {
    ScopedMessageAnswer yes(mrYes);
    EXPECT_TRUE(form.btnSaveAsClick());
  }
  EXPECT_TRUE(ReadBytes(other).contains("TABRIX-SYNTAX\t1"));
  // The form goes on with the new file after a save under another name, and the title follows it.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Syntax File Manager - other.stx"));
}

TEST_F(SyntaxManagerFormTest, DropOnAnAttributeMergesIntoItsTag) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  // The dragged node is the current item of the template tree, so it has to be set before the drop
  // is called.
  form.treeTemplate->setCurrentItem(form.FindItem(Template({"COMMON"})));
  form.treeHTMLDragDrop(form.FindItem(File({"A", "TARGET"})));
  QTreeWidgetItem* tag = form.FindItem(File({"A"}));
  ASSERT_NE(tag, nullptr);
  // TARGET and DIR were there and ID is added, which makes 3. A second DIR would make it 4.
  EXPECT_EQ(tag->childCount(), 3);
  EXPECT_EQ(form.treeHTML->currentItem(), tag);
  EXPECT_TRUE(form.Model().Modified());
}

TEST_F(SyntaxManagerFormTest, NeverSavedFileGoesThroughSaveAsAndNeedsADescription) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  form.btnNewClick();
  EXPECT_TRUE(form.pages->isEnabled());
  int asked = 0;
  const QString target = TempPath(QStringLiteral("new.stx"));
  TScopedDialogHook<TFileDialogHook> chooser(FileDialogHook(), [&](const TFileDialog& dialog) {
    ++asked;
    EXPECT_EQ(dialog.Title, QStringLiteral("Save File As"));
    // The answer has no extension, and the file still ends up as new.stx, so the form adds it
    // before saving.
    return TFileDialogAnswer{true, QFileInfo(target).path(), {QStringLiteral("new")}};
  });
  {
    ScopedMessageAnswer ok;
    EXPECT_FALSE(form.btnSaveClick());
    EXPECT_FALSE(form.btnSaveAsClick());
    ASSERT_EQ(ok.Asked().size(), 2u);
    EXPECT_EQ(ok.Asked()[1].text, QStringLiteral("Please enter a description for this syntax file."));
  }
  // The description is checked before a file is chosen, so neither attempt got as far as the
  // dialog.
  EXPECT_EQ(asked, 0);
  form.txtFileDesc->setText(QStringLiteral("New tags"));
  form.Model().SetDescription(form.txtFileDesc->text());
  // With no file name yet, plain Save has to ask for one, which is the single time the dialog
  // comes up.
  EXPECT_TRUE(form.btnSaveClick());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form.Model().FileName(), target);
}

TEST_F(SyntaxManagerFormTest, DeletingTheOnlyColourLeavesOneEmptyRow) {
  TfrmSyntaxManager form(nullptr, TemplatePath());
  LoadThroughForm(form, FilePath());
  ASSERT_EQ(form.grdColors->rowCount(), 1);
  EXPECT_EQ(form.grdColors->item(0, 1)->text(), QStringLiteral("RED"));
  EXPECT_EQ(form.grdColors->item(0, 2)->text(), QStringLiteral("255 (FF)"));
  // The row to delete is taken from the current cell, so one must be chosen first.
  form.grdColors->setCurrentCell(0, 1);
  ScopedMessageAnswer ok;
  form.btnColorDeleteClick();
  // The grid keeps one row even without colours. It is told from a real one by its missing items,
  // while the model's list is truly empty.
  ASSERT_EQ(form.grdColors->rowCount(), 1);
  EXPECT_EQ(form.grdColors->item(0, 1), nullptr);
  EXPECT_TRUE(form.Model().Colours().empty());
}

}  // namespace
