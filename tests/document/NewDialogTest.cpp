/*
 * Tests two dialogs that start a document: the choice of a template for a new one and the import
 * of a text file. Each has a part without widgets, the template model and the text conversion,
 * which is tested directly, and a form that is driven through a hook in place of a user. The
 * template model reads the stored options when it is made, so a test stores its folder or registry
 * value first. What is chosen ends up in a result that tells the caller which action to take and
 * with which file or text.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "common/uOptions.h"
#include "common/fDirList.h"
#include "common/uFileDialogs.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "document/fImportText.h"
#include "document/fNew.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

namespace tabrix {
namespace {

using test::FixturePath;
using test::FreshRegistryTest;

// Given to the model as the built-in skeleton. It is also what the normal template file must
// contain, byte for byte, after the model has created it.
const QString kSkeleton = QStringLiteral("<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n");

// Each case gets a program folder of its own.
class NewDialogTest : public FreshRegistryTest {
 protected:
  // The variable is changed before the paths are reset, so that the next lookup finds the new
  // folder. The base class goes first because the temporary folder comes from it.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    previousHome_ = qgetenv("TABRIX_HOME");
    qputenv("TABRIX_HOME", TempPath("home").toUtf8());
    ResetAppPathsForTesting();
  }
  // Undoes the set-up in the reverse order, so the paths are looked up again from the earlier
  // value and the next test doesn't use this test's folder.
  void TearDown() override {
    qputenv("TABRIX_HOME", previousHome_);
    ResetAppPathsForTesting();
    FreshRegistryTest::TearDown();
  }
  static QStringList Captions(const TNewDialogModel& model) {
    QStringList list;
    for (const auto& e : model.Entries()) list << e.caption;
    return list;
  }

  QByteArray previousHome_;
};

TEST_F(NewDialogTest, NormalTemplateIsWrittenOnlyWhenMissing) {
  const QString normal = TNewDialogModel::NormalTemplatePath();
  EXPECT_EQ(normal, AppDir() + "Template/Normal.tpl");
  QFile::remove(normal);
  // Making the model is enough to write the file. No method has to be called for it.
  TNewDialogModel first(TabrixOptions(), kSkeleton);
  QString text;
  ASSERT_TRUE(LoadTextFile(normal, text));
  EXPECT_EQ(text, kSkeleton);

  // The file now holds the user's own text, and a second model must not write the skeleton over
  // it.
  ASSERT_TRUE(SaveTextFile(normal, "mine\r\n"));
  TNewDialogModel second(TabrixOptions(), kSkeleton);
  ASSERT_TRUE(LoadTextFile(normal, text));
  EXPECT_EQ(text, "mine\r\n");
}

TEST_F(NewDialogTest, ListShowsTheTemplatesOfTheStoredFolder) {
  TabrixOptions().SetTemplateDirectory(FixturePath("templates"));
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  EXPECT_EQ(model.TemplatesText, FixturePath("templates"));
  // The skeleton comes first and the files follow without their ending. Only the last ending is
  // cut, so Dark.page.tpl shows as "Dark.page".
  EXPECT_EQ(Captions(model), QStringList({"Default Tabrix5 Template", "Blank", "Dark.page"}));
  EXPECT_TRUE(model.Entries()[0].file.isEmpty());
  EXPECT_EQ(model.Entries()[1].file, QDir(FixturePath("templates")).absoluteFilePath("Blank.tpl"));
  // The normal template is the choice until another entry is clicked.
  EXPECT_EQ(model.TemplateFileName, TabrixOptions().NormalTemplate());
  // Choosing an entry returns the file to preview and also makes it the template of the result.
  EXPECT_EQ(model.Choose(1), model.Entries()[1].file);
  EXPECT_EQ(model.TemplateFileName, model.Entries()[1].file);
  // The skeleton has no file, so choosing it clears the file name. The result is still a new
  // document, and the empty name tells the caller to use the built-in text.
  model.Choose(0);
  const TNewDialogResult r = model.Result(true);
  EXPECT_EQ(r.Action, TNewDialogResult::naNewDocument);
  EXPECT_TRUE(r.TemplateFileName.isEmpty()) << "the built-in skeleton";
}

TEST_F(NewDialogTest, MissingStoredFolderFallsBackToTheProgramFolder) {
  TabrixOptions().SetTemplateDirectory(FixturePath("templates"));
  // The missing folder is written straight to the registry, over the valid one stored through the
  // options just before.
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(rkOptionsDirectories, true));
  reg.WriteString(rvTemplateDir, TempPath("gone"));
  reg.CloseSection();
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  // The program folder holds the one file that the model itself wrote on creation, so "Normal"
  // follows the skeleton.
  EXPECT_EQ(Captions(model), QStringList({"Default Tabrix5 Template", "Normal"}));
}

TEST_F(NewDialogTest, ResultsByChoice) {
  TabrixOptions().SetTemplateDirectory(FixturePath("templates"));
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  model.Choose(2);
  // The argument tells whether the dialog was accepted. Without that, the entry chosen before has
  // no effect.
  EXPECT_EQ(model.Result(false).Action, TNewDialogResult::naCancel);
  // The same entry now gives its template file to be edited instead of a new document based on it.
  model.AsTemplate = true;
  EXPECT_EQ(model.Result(true).Action, TNewDialogResult::naEditTemplate);
  EXPECT_EQ(model.Result(true).TemplateFileName, model.Entries()[2].file);
  model.Choose(0);  // the skeleton has no file to edit
  EXPECT_EQ(model.Result(true).Action, TNewDialogResult::naCancel);
}

TEST_F(NewDialogTest, LighterEditionHeadsTheListAndIsStartedNotOpened) {
  TRegistry reg;
  // The entry appears once a path is stored under this key, so the path has to be there before the
  // model is made.
  ASSERT_TRUE(reg.OpenKey(rkExpressGeneral, true));
  reg.WriteString(rvExpressPath, "/opt/express/txe");
  reg.CloseKey();
  TabrixOptions().SetTemplateDirectory(FixturePath("templates"));
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  ASSERT_FALSE(model.Entries().empty());
  EXPECT_EQ(model.Entries()[0].caption, "Tabrix Express File");
  EXPECT_EQ(model.Entries()[0].icon, 1);
  EXPECT_TRUE(model.Choose(0).isEmpty()) << "nothing to preview";
  // The first entry starts another program, so the result names that action and no document is
  // opened for it.
  EXPECT_EQ(model.Result(true).Action, TNewDialogResult::naRunExpress);
}

TEST_F(NewDialogTest, FoldersAndNormalFileChosenInTheDialogAreStored) {
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  // The new folder is stored in the options at once, not on OK, and the list is read again: the
  // skeleton and two templates make three.
  model.SetTemplateFolder(FixturePath("templates"));
  EXPECT_EQ(TabrixOptions().TemplateDirectory(), FixturePath("templates"));
  EXPECT_EQ(Captions(model).size(), 3);
  // The new normal file also becomes the current choice, so accepting the dialog now would use it.
  model.SetNormalFile(FixturePath("templates/Blank.tpl"));
  EXPECT_EQ(TabrixOptions().NormalTemplate(), FixturePath("templates/Blank.tpl"));
  EXPECT_EQ(model.TemplateFileName, FixturePath("templates/Blank.tpl"));
}

TEST_F(NewDialogTest, FormAndHookBothAnswer) {
  TabrixOptions().SetTemplateDirectory(FixturePath("templates"));
  // The hook runs in place of the modal loop and works the form as a user would. The cast relies
  // on this being the one dialog opened while the hook is set.
  ModalHook previous = SetModalHook([](QDialog& form) {
    auto& f = static_cast<TfrmNew&>(form);
    EXPECT_EQ(f.lvTemplates->count(), 3);
    f.lvTemplates->setCurrentRow(1);
    f.radTemplate->setChecked(true);
    // The OK handler sets the result of the form, which is read on the next line. Selecting a row
    // alone would leave it at cancel.
    f.butOKClick();
    return f.result() == QDialog::Accepted ? mrOk : mrCancel;
  });
  TNewDialogResult r = RunNewDialog(nullptr, TabrixOptions(), kSkeleton);
  // The earlier hook is put back, or the next dialog would be cast to the wrong form.
  SetModalHook(previous);
  EXPECT_EQ(r.Action, TNewDialogResult::naEditTemplate);
  EXPECT_TRUE(r.TemplateFileName.endsWith("/Blank.tpl"));

  // This hook gets the model and gives the result itself, without working any widgets. The last
  // entry is Dark.page, a different one from the form's answer, so the two ways can't be mixed up.
  TScopedDialogHook<TNewDialogHook> hook(NewDialogHook(), [](const TNewDialogModel& m) {
    return TNewDialogResult{TNewDialogResult::naNewDocument, m.Entries().back().file};
  });
  r = RunNewDialog(nullptr, TabrixOptions(), kSkeleton);
  EXPECT_TRUE(r.TemplateFileName.endsWith("/Dark.page.tpl"));
}

TEST_F(NewDialogTest, FolderAndNormalFileButtonsAskTheirChoosers) {
  TScopedDialogHook<TDirListHook> folder(DirListHook(), [](const QString&) -> std::optional<QString> {
    return FixturePath("templates");
  });
  // The chooser answers with a folder and a list of names. The form has to join them to the full
  // path that it shows.
  TScopedDialogHook<TFileDialogHook> file(FileDialogHook(), [](const TFileDialog& d) {
    EXPECT_EQ(d.Filter, "*.tpl|*.tpl");
    return TFileDialogAnswer{true, FixturePath("templates"), {"Blank.tpl"}};
  });
  TNewDialogModel model(TabrixOptions(), kSkeleton);
  TfrmNew form(model);
  form.spdTemplateClick();
  EXPECT_EQ(form.txtTemplates->text(), FixturePath("templates"));
  EXPECT_EQ(form.lvTemplates->count(), 3);
  form.spdNormalFileClick();
  EXPECT_EQ(form.txtNormal->text(), QDir(FixturePath("templates")).absoluteFilePath("Blank.tpl"));
  // The form holds a reference to the model, so the file chosen by the button is in the result
  // without a further step.
  EXPECT_EQ(model.Result(true).TemplateFileName, form.txtNormal->text());
}

// ---- text import

class ImportTextTest : public FreshRegistryTest {
 protected:
  // Each call writes the same path over again, so a test can have one such file at a time. The
  // file is closed on return, before the conversion reads it.
  QString TextFile(const QByteArray& content) {
    const QString path = TempPath("notes.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
};

TEST_F(ImportTextTest, ConversionByChoices) {
  const QString file = TextFile("a\n\nb\n");
  const struct {
    // The four switches are, in order, a whole page around the text, <BR> on lines, <P> for blank
    // lines, and PRE around the text. Left at their defaults they give PRE without a page. In "a",
    // blank, "b" with both <BR> and <P>, the blank line becomes <P> alone. With <P> off it stays
    // blank and gets no <BR>. The LF line ends of the file come out as CR LF.
    TImportTextOptions options;
    QString expected;
  } rows[] = {
      {{}, "<PRE>\r\na\r\n\r\nb\r\n</PRE>\r\n"},
      {{false, true, true, false}, "a<BR>\r\n<P>\r\nb<BR>\r\n"},
      {{false, false, true, false}, "a\r\n<P>\r\nb\r\n"},
      {{false, true, false, false}, "a<BR>\r\n\r\nb<BR>\r\n"},
      {{true, false, false, true},
       "<HTML>\r\n<HEAD>\r\n<TITLE>" + file +
           "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<PRE>\r\na\r\n\r\nb\r\n</PRE>\r\n</BODY>\r\n</HTML>\r\n"},
  };
  for (const auto& row : rows) EXPECT_EQ(ConvertText(file, row.options), row.expected);
}

TEST_F(ImportTextTest, MarkupCharactersInTheTextAndItsNameStayText) {
  // The page title is the path of the file, so markup characters in a folder name have to be
  // escaped just as those in the text.
  const QString folder = TempPath("a&b <c>");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/notes.txt";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("if (a < b && c > d) <B>&amp;\n");
  // Closing writes out what is still buffered. The conversion opens the file by its name and would
  // otherwise find it empty.
  f.close();
  TImportTextOptions options;
  options.createNew = true;
  const QString html = ConvertText(file, options);
  // An entity already in the text is escaped once more, from &amp; to &amp;amp;, so that the page
  // shows the same characters as the file.
  EXPECT_TRUE(html.contains("<PRE>\r\nif (a &lt; b &amp;&amp; c &gt; d) &lt;B&gt;&amp;amp;\r\n</PRE>")) << html.toStdString();
  EXPECT_TRUE(html.contains("<TITLE>" + TempPath("a&amp;b &lt;c&gt;") + "/notes.txt</TITLE>")) << html.toStdString();
}

TEST_F(ImportTextTest, WithNoDocumentOpenOnlyANewDocumentIsOffered) {
  const QString file = TextFile("x\r\n");
  // The second field of the request says that no document is open. The form then ticks the new
  // document and locks the insert choice. The <BR> box is locked too until HTML replaces the
  // preformatted text.
  ModalHook previous = SetModalHook([](QDialog& form) {
    auto& f = static_cast<TfrmImportText&>(form);
    EXPECT_FALSE(f.chkInsert->isEnabled());
    EXPECT_TRUE(f.chkNewDoc->isChecked());
    EXPECT_FALSE(f.chkBR->isEnabled());
    f.optHTML->setChecked(true);
    EXPECT_TRUE(f.chkBR->isEnabled());
    f.chkBR->setChecked(true);
    return mrOk;
  });
  TImportTextResult r = RunImportTextDialog(nullptr, {file, true});
  SetModalHook(previous);
  EXPECT_TRUE(r.Accepted);
  EXPECT_TRUE(r.CreateNew);
  EXPECT_TRUE(r.ImportResult.contains("\r\nx<BR>\r\n</BODY>"));

  // A hook that would insert is overruled: there is nothing to insert into.
  TScopedDialogHook<TImportTextHook> hook(ImportTextHook(), [](const TImportTextRequest&) {
    // These are the default options, which ask for an insert. The same answer is kept as it is in
    // the last call, where a document is open.
    return std::optional<TImportTextOptions>(TImportTextOptions{});
  });
  r = RunImportTextDialog(nullptr, {file, true});
  EXPECT_TRUE(r.CreateNew);
  EXPECT_TRUE(r.ImportResult.startsWith("<HTML>"));
  r = RunImportTextDialog(nullptr, {file, false});
  EXPECT_FALSE(r.CreateNew);
  EXPECT_EQ(r.ImportResult, "<PRE>\r\nx\r\n</PRE>\r\n");
}

TEST_F(ImportTextTest, CancelGivesNothing) {
  // An empty optional stands for cancel, as opposed to default options, which would be an accepted
  // import.
  TScopedDialogHook<TImportTextHook> hook(
      ImportTextHook(), [](const TImportTextRequest&) { return std::optional<TImportTextOptions>(); });
  const TImportTextResult r = RunImportTextDialog(nullptr, {TextFile("x"), false});
  EXPECT_FALSE(r.Accepted);
  EXPECT_TRUE(r.ImportResult.isEmpty());
}

}  // namespace
}  // namespace tabrix
