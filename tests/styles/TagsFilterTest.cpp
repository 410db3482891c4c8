/*
 * Checks how syntax files found in a folder are offered for choice, how checking one affects its
 * neighbours, and how the choice gets back into the stored list. The model tests write small
 * files, load the folder, change checks, and read the stored list after Close(true). The form test
 * takes the same path through the dialog's buttons, where Cancel has to restore what OK replaces.
 * The last test is separate and covers how shortcuts are split between two grids.
 */
#include "common/uIntegration.h"
#include "common/uRegistry.h"
#include "common/uShortcutList.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "styles/fSelectTagsFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class TagsFilterTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    folder_ = TempPath(QStringLiteral("syntax"));
    // QFile creates a file but not its missing parent folder, so this has to come before the first
    // AddFile.
    QDir().mkpath(folder_);
  }
  // A null description leaves out the header line, which makes a file that cannot be read as
  // syntax; an empty but non-null one would still write the header. A failed ASSERT ends only this
  // helper, not the test that called it. The file is closed on return, so its contents are
  // complete before a model loads the folder.
  void AddFile(const QString& name, const QString& description) {
    QFile file(folder_ + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(description.isNull() ? QByteArray("not a syntax file\n")
                                    : ("TABRIX-SYNTAX\t1\nDESCRIPTION\t" + description.toUtf8() + "\n"));
  }
  // Adds + or - to each name and keeps the model's order, so one comparison covers membership,
  // order and checks: a checked html4.stx gives "html4.stx+".
  static QStringList Names(const TTagsFilterModel& model, TTagsBox box) {
    QStringList names;
    for (const TTagsFileItem& item : model.Items(box)) names << item.FileName + (item.Checked ? "+" : "-");
    return names;
  }

  QString folder_;
};

TEST_F(TagsFilterTest, FilesSortIntoBoxesByTheirDescription) {
  AddFile(QStringLiteral("html4.stx"), QStringLiteral("HTML 4"));
  AddFile(QStringLiteral("both.stx"), QStringLiteral("IE 4 and NS 4"));
  AddFile(QStringLiteral("ns.stx"), QStringLiteral("NS 4 extras"));
  AddFile(QStringLiteral("js.stx"), QStringLiteral("Script (events)"));
  AddFile(QStringLiteral("broken.STX"), QString());
  // The extension keeps this one out of the boxes although its description says HTML, while
  // broken.STX gets in despite its capitals.
  AddFile(QStringLiteral("notes.txt"), QStringLiteral("HTML notes"));
  // HTML4.stx differs in case from the file on disk and must still check it; the name stored later
  // is the one on disk. gone.stx has no file, so it drops out of the list on Close(true).
  SaveSyntaxFiles({"HTML4.stx", "js.stx", "gone.stx"});
  TTagsFilterModel model;
  model.Load(folder_);
  EXPECT_EQ(Names(model, TTagsBox::SyntaxFiles), QStringList({"html4.stx+"}));
  // The description names both browsers, and IE wins: the file is not offered a second time under
  // Netscape.
  EXPECT_EQ(Names(model, TTagsBox::IE), QStringList({"both.stx-"}));
  EXPECT_EQ(Names(model, TTagsBox::Netscape), QStringList({"ns.stx-"}));
  // A file that cannot be read is offered by its name among the rest.
  EXPECT_EQ(Names(model, TTagsBox::Other), QStringList({"broken.STX-", "js.stx+"}));
  EXPECT_EQ(model.Items(TTagsBox::Other)[0].Caption, QStringLiteral("broken.STX"));
  // A "(" in a description does not change the name that is stored.
  EXPECT_EQ(model.Items(TTagsBox::Other)[1].Caption, QStringLiteral("Script (events) (js.stx)"));
  model.Close(true);
  QStringList stored;
  GetSyntaxFileList(stored);
  EXPECT_EQ(stored, QStringList({"html4.stx", "js.stx"}));
}

TEST_F(TagsFilterTest, BrowserVersionsBuildOnEachOther) {
  for (int v = 1; v <= 3; ++v) {
    AddFile(QStringLiteral("IE%1.stx").arg(v), QStringLiteral("IE %1").arg(v));
    AddFile(QStringLiteral("NS%1.stx").arg(v), QStringLiteral("NS %1").arg(v));
    AddFile(QStringLiteral("U%1.stx").arg(v), QStringLiteral("User %1").arg(v));
  }
  TTagsFilterModel model;
  model.Load(folder_);
  model.SetChecked(TTagsBox::IE, 2, true);
  EXPECT_EQ(Names(model, TTagsBox::IE), QStringList({"IE1.stx+", "IE2.stx+", "IE3.stx+"}));
  // Unchecking works upwards: clearing index 0 also clears 1 and 2, as checking index 2 had also
  // checked 0 and 1.
  model.SetChecked(TTagsBox::IE, 0, false);
  EXPECT_EQ(Names(model, TTagsBox::IE), QStringList({"IE1.stx-", "IE2.stx-", "IE3.stx-"}));
  model.SetChecked(TTagsBox::Netscape, 1, true);
  EXPECT_EQ(Names(model, TTagsBox::Netscape), QStringList({"NS1.stx+", "NS2.stx+", "NS3.stx-"}));
  // The other boxes have no such rule.
  model.SetChecked(TTagsBox::Other, 2, true);
  model.SetChecked(TTagsBox::Other, 1, true);
  model.SetChecked(TTagsBox::Other, 2, false);
  EXPECT_EQ(Names(model, TTagsBox::Other), QStringList({"U1.stx-", "U2.stx+", "U3.stx-"}));
  // Stored box by box, each in its sorted order.
  model.Close(true);
  QStringList stored;
  GetSyntaxFileList(stored);
  EXPECT_EQ(stored, QStringList({"NS1.stx", "NS2.stx", "U2.stx"}));
}

TEST_F(TagsFilterTest, TheFormStoresOnOkAndWritesTheOldListBackOnCancel) {
  qputenv("TABRIX_HOME", TempPath(QStringLiteral("home")).toUtf8());
  ResetAppPathsForTesting();
  // missing.stx is the entry that tells the two buttons apart: Cancel must put it back, while OK
  // stores what is checked and so loses it.
  SaveSyntaxFiles({"HTMLSpec4.stx", "missing.stx"});
  {
    TfrmSelectTagsFiles form;
    QListWidget* ie = form.Box(TTagsBox::IE);
    ASSERT_EQ(ie->count(), 2);
    // Index 1 takes index 0 with it, so there are changed checks to discard when Cancel is
    // clicked.
    form.ClickItem(TTagsBox::IE, 1);
    EXPECT_EQ(ie->item(0)->checkState(), Qt::Checked);
    form.btnFilterTagsCancel->click();
  }
  QStringList stored;
  GetSyntaxFileList(stored);
  EXPECT_EQ(stored, QStringList({"HTMLSpec4.stx", "missing.stx"}));
  {
    TfrmSelectTagsFiles form;
    form.ClickItem(TTagsBox::IE, 1);
    form.btnFilterTagsOk->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  stored.clear();
  GetSyntaxFileList(stored);
  EXPECT_EQ(stored, QStringList({"HTMLSpec4.stx", "IE2.stx", "IE3.stx"}));
  // The variable belongs to the whole process and would otherwise still be set for the tests that
  // follow.
  qunsetenv("TABRIX_HOME");
  ResetAppPathsForTesting();
}

TEST_F(TagsFilterTest, ShortcutListShowsCommandsApartFromTagsAndMacros) {
  // The assignment replaces the contents of a shared object. It is repeated at the end so that the
  // entries appended here do not reach other tests.
  ShortcutKeys() = TShortcutKeys();
  ShortcutKeys().ShortcutList.LoadDefaults();
  // The number is 16384 for Ctrl plus 69 for E. The next one, 49229, is 32768 for Alt plus 16384
  // for Ctrl plus 77 for M.
  ShortcutKeys().ShortcutList.Append(QStringLiteral("EM"), QStringLiteral("16453"));
  ShortcutKeys().ShortcutList.Append(QStringLiteral("}{{MAIL}"), QStringLiteral("49229"));
  TfrmListShortcuts form;
  form.Fill();
  EXPECT_EQ(form.grdSC->rowCount(), 48);
  EXPECT_EQ(form.grdSC->item(0, 0)->text(), QStringLiteral("File Menu"));
  EXPECT_EQ(form.grdSC->item(0, 1)->text(), QStringLiteral("Alt+F"));
  ASSERT_EQ(form.grdUserSC->rowCount(), 2);
  EXPECT_EQ(form.grdUserSC->item(0, 1)->text(), QStringLiteral("Ctrl+E"));
  // The leading "}{" of the stored name marks a macro and is not shown.
  EXPECT_EQ(form.grdUserSC->item(1, 0)->text(), QStringLiteral("{MAIL}"));
  EXPECT_EQ(form.grdUserSC->item(1, 1)->text(), QStringLiteral("Ctrl+Alt+M"));
  ShortcutKeys() = TShortcutKeys();
}

}  // namespace
