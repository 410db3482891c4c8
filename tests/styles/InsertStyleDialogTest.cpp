/*
 * Exercises the insert-style dialog, its model and the style introduction form. The fixture opens
 * a scoped style home and saves two styles, Big and Note, before a test body runs. Some tests
 * drive TfrmInsert through its click handlers and compare the document's text; others call
 * TInsertStyleModel directly and compare the CSS files it writes with compiled or original text.
 * File choices and messages are answered by hooks, so no test waits for a user.
 */
#include "StyleTestSupport.h"
#include "document/DocumentTestSupport.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "styles/fInsertStyle.h"
#include "styles/uCssWriter.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace tabrix::test {
namespace {

// A page without any styles. Tests compare the document with it exactly to show that nothing was
// changed.
const QString kPage = QStringLiteral("<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY></HTML>");

class InsertStyleDialog : public DocumentTest, protected StyleLibraryFiles {
 protected:
  // The style home has to exist before the two SaveStyle calls, because the tests expect to find
  // both styles in that home's library.
  void SetUp() override {
    DocumentTest::SetUp();
    home_ = std::make_unique<ScopedStyleHome>();
    SaveStyle(QStringLiteral("Big"), QStringLiteral("P"), QString());
    SaveStyle(QStringLiteral("Note"), QString(), QStringLiteral("note"));
  }
  // Undone in reverse order of SetUp: the home goes while the document fixture is still up.
  void TearDown() override {
    home_.reset();
    DocumentTest::TearDown();
  }
  // Uses EXPECT because googletest's ASSERT macros need a function that returns void.
  TfrmDoc* Page(const QString& text) {
    TfrmDoc* doc = NewDocument();
    EXPECT_NE(doc, nullptr);
    doc->SetText(text);
    return doc;
  }
  // Sets the state of every row, so names left out are deselected. Selecting Big after Big and
  // Note leaves only Big selected.
  static void Select(QListWidget* list, const QStringList& names) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(names.contains(list->item(i)->text()));
  }
  std::unique_ptr<ScopedStyleHome> home_;
};

TEST_F(InsertStyleDialog, OkWaitsForAPanelAndListsNeverRepeatAName) {
  TfrmDoc* doc = Page(kPage);
  TfrmInsert form(doc);
  EXPECT_FALSE(form.btnOk->isEnabled());
  form.btnOkClick();  // not offered yet: nothing happens
  EXPECT_EQ(doc->Text(), kPage);
  form.btnInsertClick();
  EXPECT_TRUE(form.btnOk->isEnabled());
  ASSERT_EQ(form.lstStyles->count(), 2);
  Select(form.lstStyles, {"Big", "Note"});
  form.btnAddClick();
  Select(form.lstStyles, {"Big"});
  // Big is already current here, so this second add must leave the list at two names.
  form.btnAddClick();
  EXPECT_EQ(form.Model.Current, QStringList({"Big", "Note"}));
  EXPECT_EQ(form.lstCurrentStyles->count(), 2);
  Select(form.lstCurrentStyles, {"Note"});
  form.btnRemoveClick();
  EXPECT_EQ(form.Model.Current, QStringList({"Big"}));
  form.btnOkClick();
  EXPECT_TRUE(ListDocumentStyles(doc->Text()) == QStringList({"Big"}));
  // Opened again, the document's styles are listed as current.
  TfrmInsert again(doc);
  again.btnInsertClick();
  EXPECT_EQ(again.Model.Current, QStringList({"Big"}));
}

TEST_F(InsertStyleDialog, OpeningACssFileListsOnlyStylesStillInTheLibrary) {
  const QString css = TempPath(QStringLiteral("look.css"));
  const std::optional<QString> text = CompileCssText({"Big", "Note"});
  ASSERT_TRUE(text.has_value());
  ASSERT_TRUE(SaveTextFile(css, *text));
  // Removed only after the CSS text was compiled, so the file still names Note while the library
  // no longer has it.
  ASSERT_TRUE(RemoveStyle(QStringLiteral("Note")));
  TInsertStyleModel model;
  model.ChooseLink();
  ASSERT_TRUE(model.OpenCss(css));
  EXPECT_EQ(model.Css, QStringList({"Big"}));
  EXPECT_EQ(model.FileName, css);
  // A file without marker comments lists nothing.
  ASSERT_TRUE(SaveTextFile(css, QStringLiteral("P { color: red }")));
  // The same model is used again, so the Big found by the previous opening must be cleared, not
  // kept.
  ASSERT_TRUE(model.OpenCss(css));
  EXPECT_TRUE(model.Css.isEmpty());
  EXPECT_FALSE(model.OpenCss(TempPath(QStringLiteral("missing.css"))));
}

TEST_F(InsertStyleDialog, SavingTheCssFileWritesNothingWhenAStyleIsRefused) {
  TInsertStyleModel model;
  model.Css = QStringList{"Big"};
  const QString css = TempPath(QStringLiteral("site.css"));
  ASSERT_TRUE(model.SaveCss(css));
  QString written;
  ASSERT_TRUE(LoadTextFile(css, written));
  EXPECT_EQ(written, *CompileCssText({"Big"}));
  WriteBytes(Lib(QStringLiteral("Broken.tss")), "not a style");
  // Big comes first and is good. If the styles were written one by one, a partial file would be
  // left behind when Broken is refused.
  model.Css = QStringList{"Big", "Broken"};
  const QString other = TempPath(QStringLiteral("other.css"));
  ScopedMessageAnswer ok;
  EXPECT_FALSE(model.SaveCss(other));
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(ok.Asked().empty());
}

// A real style sheet opened in the dialog and saved over itself keeps every
// rule it had: the program rewrites only the styles it wrote there.
TEST_F(InsertStyleDialog, SavingOverAnOpenedStyleSheetKeepsItsOwnRules) {
  const QString installed = QStringLiteral("/usr/share/doc/libsecret-1/style.css");
  QString original;
  ASSERT_TRUE(LoadTextFile(installed, original)) << "real material missing";
  ASSERT_TRUE(original.contains(QStringLiteral("@media")) && original.contains(QStringLiteral("/*")));
  const QString css = TempPath(QStringLiteral("style.css"));
  // Works on a copy, so the installed file is only read.
  ASSERT_TRUE(QFile::copy(installed, css));
  TInsertStyleModel model;
  model.ChooseLink();
  ASSERT_TRUE(model.OpenCss(css));
  EXPECT_TRUE(model.Css.isEmpty());
  ASSERT_TRUE(model.SaveCss(css));
  QString saved;
  ASSERT_TRUE(LoadTextFile(css, saved));
  // A count of exactly one shows that the original text is neither lost nor doubled. Trimming
  // allows blank space at its ends to change.
  EXPECT_EQ(saved.count(original.trimmed()), 1);
  model.Css = QStringList{"Big"};
  ASSERT_TRUE(model.SaveCss(css));
  ASSERT_TRUE(model.OpenCss(css));
  EXPECT_EQ(model.Css, QStringList({"Big"}));
  // Replaces Big by Note, so the save must drop the block written for Big and still leave the
  // sheet's own rules alone.
  model.Css = QStringList{"Note"};
  ASSERT_TRUE(model.SaveCss(css));
  ASSERT_TRUE(LoadTextFile(css, saved));
  EXPECT_EQ(saved.count(original.trimmed()), 1);
  EXPECT_EQ(FindNamedStyles(saved), QStringList({"Note"}));
}

TEST_F(InsertStyleDialog, LinkWithoutAFileAsksForOneAndCancelChangesNothing) {
  TfrmDoc* doc = Page(kPage);
  TfrmInsert form(doc);
  form.btnLinkClick();
  Select(form.lstLinkStyles, {"Big"});
  form.btnLinkAddClick();
  int asked = 0;
  // Counts the requests and returns a default answer, which stands for Cancel. OpenFile is false
  // because a file is to be saved here.
  fileAnswer_ = [&](const TFileDialog& d) {
    ++asked;
    EXPECT_FALSE(d.OpenFile);
    return TFileDialogAnswer{};
  };
  form.btnOkClick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(doc->Text(), kPage);
  // With a file chosen the link goes in.
  fileAnswer_ = [&](const TFileDialog&) { return TFileDialogAnswer{true, TempPath(QString()), {"look.css"}}; };
  TfrmInsert linked(doc);
  linked.btnLinkClick();
  Select(linked.lstLinkStyles, {"Big"});
  linked.btnLinkAddClick();
  linked.btnOkClick();
  EXPECT_TRUE(doc->Text().contains(QStringLiteral("<LINK REL=STYLESHEET")));
  EXPECT_TRUE(QFile::exists(TempPath(QStringLiteral("look.css"))));
}

TEST_F(InsertStyleDialog, IntroductionCheckBoxTurnsItselfOff) {
  for (const bool dontShow : {false, true}) {
    // Starts from the opposite of the expected result, so an accept that stored nothing would
    // fail. With the box clear, Styles starts false and must become true; with it ticked, true
    // must become false.
    TabrixOptions().SetStyles(!dontShow ? false : true);
    TfrmStyleIntro intro;
    intro.chkDontShow->setChecked(dontShow);
    intro.accept();
    EXPECT_EQ(TabrixOptions().Styles(), !dontShow);
  }
}

// The introduction shows the wizards' picture, whole, at its top left.
TEST_F(InsertStyleDialog, IntroductionShowsTheWizardsPicture) {
  InstallProgramPictures();
  const QImage picture = ResourceBitmap(QStringLiteral("bmpFullWiz")).convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(ShowsAPicture(picture));
  TfrmStyleIntro intro;
  intro.show();
  KeepPicture(intro.grab().toImage(), QStringLiteral("frmStyleIntro"));
  // Both images are brought to the same pixel format, since QImage compares unequal when the
  // formats differ.
  const QImage shown = intro.imgWizard->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.copy(QRect(QPoint(0, 0), picture.size())), picture);
}

}  // namespace
}  // namespace tabrix::test
