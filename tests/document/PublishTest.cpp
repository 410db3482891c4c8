/*
 * Tests publishing, which runs a page through text replacements, field expansion, tag case,
 * character entities, line ends and slashes, and counts the changes. The result goes into the open
 * document, into a copy in another folder, or into the document and its file with the switches of
 * a web site. The passes don't run the steps in the same order, so a field written by a
 * replacement is expanded in one and stays in another. Substitutes for the field expander and the
 * site are installed as pointers before a pass and taken out after the test. Message boxes get
 * prepared answers, and the texts they asked are compared.
 */
#include "document/DocumentTestSupport.h"
#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "document/fPublishMsg.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Expands "{{KIND name}}" to the name in capitals, counting each.
class FieldNeighbours : public TNoDocumentNeighbours {
 public:
  // Handles one kind of field at a time and leaves the others alone. For PUBLISH, "{{PUBLISH f}}"
  // becomes "F" and the counter goes up by one. The counter is added to and not set, so the
  // caller's earlier changes stay in it.
  bool ExpandPublishFields(const QString& text, const QString& kind, const QString& fileName, QString& expanded,
                           int& counter, QString& /*error*/) override {
    files << fileName;
    QString out = text;
    const QRegularExpression field(QStringLiteral("\\{\\{") + kind + QStringLiteral(" (\\w+)\\}\\}"));
    // The search starts again from the beginning after each change, since the positions have
    // moved. It comes to an end because a replaced field is a plain word without braces.
    for (auto m = field.match(out); m.hasMatch(); m = field.match(out)) {
      out.replace(m.capturedStart(), m.capturedLength(), m.captured(1).toUpper());
      ++counter;
    }
    expanded = out;
    return true;
  }
  // Holds the file name of each call, which shows whether the source or the published copy was
  // named to the expander.
  QStringList files;
};

// Answers with whatever the test put into its members, so a test can switch single steps on. The
// defaults leave the steps off.
class SiteRules : public IWebSiteQuery {
 public:
  bool WebSitesPanelExists() const override { return true; }
  bool IsOpen() const override { return true; }
  QString HTMLDirectory() const override { return {}; }
  int LoadReplaceRules(QList<TReplaceDetails>& list) const override {
    list = rules;
    return static_cast<int>(list.size());
  }
  bool GetPublishCR() const override { return cr; }
  bool GetPublishSlash() const override { return slash; }
  int GetPublishFileFormat() const override { return format; }
  bool GetPublishExtChar() const override { return extChar; }
  int GetPublishTagCase() const override { return tagCase; }
  QList<TReplaceDetails> rules;
  bool cr = false, slash = false, extChar = false;
  int format = 0, tagCase = 0;
};

// Has something for each step: one word in two spellings, an accented letter, a field, a
// backslash, lower case tags, and line ends both outside and inside PRE.
const QString kPage = QString::fromUtf8("<p>Cat cat caf\xC3\xA9 {{PUBLISH f}} a\\b</p>\r\n<pre>x\r\ny</pre>\r\n");

class PublishTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The pointer is to a member of the fixture, so it has to be taken out again before the
    // fixture is gone. The notice is switched off below because it would open a dialog in tests
    // that don't expect one.
    InstallDocumentNeighbours(&neighbours_);
    QDir().mkpath(TempPath(QStringLiteral("pages")));
    options_.SetPublishDirectory(TempPath(QStringLiteral("out")));
    options_.SetShowPublishMsg(false);
  }
  void TearDown() override {
    InstallDocumentNeighbours(nullptr);
    InstallWebSiteQuery(nullptr);
    DocumentTest::TearDown();
  }
  // The page saved under pages/, open in a window.
  TfrmDoc* OpenPage(const QString& text = kPage) {
    const QString path = TempPath(QStringLiteral("pages/page.htm"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    // The file has to be complete on the disk before the window reads it.
    file.close();
    TfrmDoc* doc = FindOrOpenDocument(path);
    EXPECT_TRUE(doc && doc->Setup());
    return doc;
  }
  void AllSwitchesOn(int tagCase = 1, int format = 1) {
    options_.SetPublishExtChar(true);
    options_.SetPublishCR(true);
    options_.SetPublishSlash(true);
    options_.SetPublishTagCase(tagCase);
    options_.SetPublishFileFormat(format);
    // The rules run in order on the result of the ones before, so "Cat" becomes "Dog" and then a
    // field. They tell capitals from small letters, or the second rule would find "Cat" as well.
    // The rule with an empty search text has no effect and isn't counted.
    options_.SavePublishReplacements({{"Cat", "Dog"}, {"cat", "mouse"}, {"", "lost"}, {"Dog", "{{PUBLISH g}}"}});
  }
  FieldNeighbours neighbours_;
  TTabrixOptions& options_ = TabrixOptions();
};

}  // namespace

TEST_F(PublishTest, InPlaceWithNothingOnReportsNoChanges) {
  TfrmDoc* doc = OpenPage(QStringLiteral("<p>plain</p>"));
  ScopedMessageSequence answers({mrOk});
  // The user gets the closing message even when the count is 0.
  EXPECT_EQ(doc->PublishInPlace(), 0);
  EXPECT_EQ(doc->Text(), QStringLiteral("<p>plain</p>"));
  EXPECT_EQ(answers.asked,
            std::vector<QString>{QStringLiteral("The Tabrix Publisher has finished with this document. 0 changes were made.")});
}

TEST_F(PublishTest, InPlaceRunsEveryStepInOrderAsOneUndoStep) {
  TfrmDoc* doc = OpenPage();
  AllSwitchesOn();
  ScopedMessageSequence answers({mrOk});
  // Dog (from Cat), mouse, the field made by the later replacement and the
  // page's own, two tag names... each step's count adds up.
  const int total = doc->PublishInPlace();
  // The line end between the two elements becomes a blank and the last one goes away, while the
  // one in PRE is kept. Fields are expanded after the replacements here, so the field made from
  // "Dog" turns into "G".
  EXPECT_EQ(doc->Text(), QString::fromUtf8("<P>G mouse caf&eacute; F a/b</P> <PRE>x\r\ny</PRE>"));
  EXPECT_EQ(doc->EOLType(), 1);
  // The counts add up to 13. "Cat" counts twice, since two rules changed it in turn.
  EXPECT_EQ(total, 3 /*replacements*/ + 4 /*tag names*/ + 1 /*e acute*/ + 2 /*line ends*/ + 1 /*slash*/ + 2 /*fields*/);
  // The steps are joined to one, so a single undo brings the whole page back.
  EXPECT_EQ(doc->UndoCount(), 1);
  doc->Undo();
  EXPECT_EQ(doc->Text(), kPage);
}

TEST_F(PublishTest, DirectoryCopyCarriesUnsavedTextAndLeavesTheSourceAlone) {
  TfrmDoc* doc = OpenPage();
  AllSwitchesOn(2, 1);
  options_.SetPublishToDir(true);
  // Goes in just after the first tag and isn't saved, so the published copy can only have it from
  // the window.
  doc->InsertTextAt(QStringLiteral("new "), 3);
  ScopedMessageSequence answers({mrOk});
  doc->PublishDocument();
  const QString target = TempPath(QStringLiteral("out/page.htm"));
  // The fields are expanded before the replacements: the field a
  // replacement writes stays as written. PRE keeps its LF line end.
  EXPECT_EQ(QString::fromUtf8(FileBytes(target)),
            QString::fromUtf8("<p>new {{PUBLISH g}} mouse caf&eacute; F a/b</p> <pre>x\ny</pre>"));
  ASSERT_EQ(answers.asked.size(), 1u);
  // The sum is 8. Tag case 2 means lower case, which the page has already, and just the page's own
  // field is expanded.
  EXPECT_EQ(answers.asked[0], QStringLiteral("The Tabrix Publisher has finished with this document. %1 changes were "
                                             "made to %2 .")
                                  .arg(1 /*e acute*/ + 0 /*names already lower*/ + 1 /*field*/ + 3 + 2 + 1)
                                  .arg(target));
  // Neither the file nor the unsaved state of the window is touched by publishing a copy.
  EXPECT_EQ(QString::fromUtf8(FileBytes(doc->FileName())), kPage);
  EXPECT_TRUE(doc->Dirty());
  EXPECT_EQ(neighbours_.files, QStringList{target});
}

TEST_F(PublishTest, PublishingIntoTheDocumentsOwnFolderPublishesInPlaceAfterTheNotice) {
  TfrmDoc* doc = OpenPage(QStringLiteral("<p>Cat</p>"));
  options_.SavePublishReplacements({{"Cat", "Dog"}});
  options_.SetPublishToDir(true);
  // The target would be the source file itself, so the pass changes the open document instead of
  // writing over the file.
  options_.SetPublishDirectory(TempPath(QStringLiteral("pages")));
  options_.SetShowPublishMsg(true);
  QStringList notices;
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    notices << form.windowTitle();
    // Clicking the button closes the form as a user would, and the result read next depends on it.
    form.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return form.result();
  });
  ScopedMessageSequence answers({mrOk});
  doc->PublishDocument();
  SetModalHook(previous);
  EXPECT_EQ(notices, QStringList{"Publish Document"});
  EXPECT_EQ(doc->Text(), QStringLiteral("<p>Dog</p>"));
  // Publishing in place changes the window and doesn't save, so the file still has the old text.
  EXPECT_EQ(FileBytes(doc->FileName()), QByteArray("<p>Cat</p>"));
  EXPECT_EQ(answers.asked, std::vector<QString>{QStringLiteral(
                               "The Tabrix Publisher has finished with this document. 1 changes were made.")});
}

TEST_F(PublishTest, NoticeCheckBoxSwitchesItOffEvenOnCancel) {
  TfrmDoc* doc = OpenPage(QStringLiteral("<p>Cat</p>"));
  options_.SavePublishReplacements({{"Cat", "Dog"}});
  options_.SetShowPublishMsg(true);
  const ModalHook previous = SetModalHook([&](QDialog& form) {
    auto& notice = dynamic_cast<TfrmPublishMsg&>(form);
    // The box is ticked before cancelling. Its choice is stored, while the text stays as it was
    // and no closing message follows.
    notice.chkNoShow->setChecked(true);
    notice.btnCancel->click();
    return form.result();
  });
  ScopedMessageSequence answers({mrOk});
  doc->PublishDocument();
  SetModalHook(previous);
  EXPECT_FALSE(options_.ShowPublishMsg());
  EXPECT_EQ(doc->Text(), QStringLiteral("<p>Cat</p>"));
  EXPECT_TRUE(answers.asked.empty());
}

TEST_F(PublishTest, DirectoryPassAsksAnUntitledDocumentToBeSavedAndReportsAFolderItCannotMake) {
  options_.SetPublishToDir(true);
  TfrmDoc* untitled = NewDocument();
  // There is one answer for each expected question, used in order: cancel for the request to save,
  // OK for the error about the folder.
  ScopedMessageSequence answers({mrCancel, mrOk});
  // The value -1 means that nothing was published, which a count of 0 wouldn't tell.
  EXPECT_EQ(untitled->PublishToDirectory(), -1);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0], QStringLiteral("This document must be saved before you can publish to a directory."));

  TfrmDoc* doc = OpenPage();
  // The path leads through page.htm, which is a file, so no folder can be made below it.
  options_.SetPublishDirectory(TempPath(QStringLiteral("pages/page.htm/out")));
  doc->PublishDocument();
  EXPECT_EQ(answers.asked.size(), 2u);
  EXPECT_TRUE(answers.asked.back().contains(QStringLiteral("could not be created")));
}

TEST_F(PublishTest, SitePassTakesEverySwitchFromTheSiteAndSaves) {
  const QString rulesFile = TempPath(QStringLiteral("footer.txt"));
  QFile footer(rulesFile);
  ASSERT_TRUE(footer.open(QIODevice::WriteOnly));
  footer.write("(c)");
  footer.close();
  SiteRules site;
  // A rule is the search text, its replacement, whether the replacement comes from a file, and
  // that file. The second rule's file is missing, so the rule is passed over and "cat" stays. The
  // third puts the text of the footer file in place of the "Dog" that the first one made.
  site.rules = {{"Cat", "Dog", false, ""},
                {"cat", "", true, TempPath(QStringLiteral("missing.txt"))},
                {"Dog", "", true, rulesFile}};
  site.cr = site.slash = site.extChar = true;
  site.tagCase = 1;
  site.format = 1;
  InstallWebSiteQuery(&site);
  TfrmDoc* doc = OpenPage();
  ScopedMessageSequence answers({mrOk});
  const int total = doc->PublishForSite();
  // The rule file's own line end goes with the others.
  EXPECT_EQ(doc->Text(), QString::fromUtf8("<P>(c) cat caf&eacute; F a/b</P> <PRE>x\r\ny</PRE>"));
  // The sum is 12. The three line ends are the page's two outside PRE and the one that came in
  // with the footer text.
  EXPECT_EQ(total, 2 /*rules*/ + 3 /*line ends*/ + 1 /*slash*/ + 1 /*e acute*/ + 4 /*tag names*/ + 1 /*field*/);
  EXPECT_FALSE(doc->Dirty());
  // The window keeps CR LF inside PRE, while the saved file has LF, as format 1 asks.
  EXPECT_EQ(QString::fromUtf8(FileBytes(doc->FileName())),
            QString::fromUtf8("<P>(c) cat caf&eacute; F a/b</P> <PRE>x\ny</PRE>"));
}

TEST_F(PublishTest, NewDocumentFromATemplateExpandsItsCreationFields) {
  const QString templ = TempPath(QStringLiteral("t.tpl"));
  QFile file(templ);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>{{CREATE made}} {{PUBLISH later}}</p>");
  file.close();
  TfrmDoc* doc = NewDocumentFromTemplate(templ);
  ASSERT_TRUE(doc);
  // Creating a document expands the CREATE fields alone. The PUBLISH field has to stay until the
  // page is published.
  EXPECT_EQ(doc->Text(), QStringLiteral("<p>MADE {{PUBLISH later}}</p>"));
  // Expanding the fields belongs to making the document, so there is no step that would bring the
  // raw template back.
  EXPECT_FALSE(doc->CanUndo());
}
