/*
 * Checks how library styles reach a page, either compiled into a STYLE block in its head or linked
 * as a CSS file, and how a menu lists the styles a page names. The cases build pages from literal
 * text, run TStyleInsert or FillStyleMenu on them and compare the resulting text or actions. They
 * share a temporary program folder whose library starts with the single style "Big", so other
 * names such as "Gone" are unknown to it. Message boxes and file dialogs are answered by the test
 * itself.
 */
#include "StyleTestSupport.h"
#include "document/DocumentTestSupport.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleInsert.h"
#include "common/uPathUtils.h"

#include <QDir>
#include <QMenu>

namespace tabrix::test {
namespace {

class StyleInsert : public DocumentTest, protected StyleLibraryFiles {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The folder must be redirected before SaveStyle, which writes wherever the library folder
    // points at that moment.
    home_ = std::make_unique<ScopedStyleHome>();
    SaveStyle(QStringLiteral("Big"), QStringLiteral("P"), QString());
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so the environment is restored while the base fixture
    // still stands.
    home_.reset();
    DocumentTest::TearDown();
  }
  // An empty file name leaves the document untitled, which matters to InsertLink: the address is
  // relative only when the page has a place of its own.
  TfrmDoc* Page(const QString& text, const QString& file = QString()) {
    TfrmDoc* doc = NewDocument();
    EXPECT_NE(doc, nullptr);
    doc->SetText(text);
    if (!file.isEmpty()) doc->SetFileName(file);
    return doc;
  }
  std::unique_ptr<ScopedStyleHome> home_;
};

TEST_F(StyleInsert, BlockGoesIntoTheActiveDocumentsHead) {
  TfrmDoc* doc = Page("<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY TEXT=\"#000000\">\r\n</BODY></HTML>");
  TStyleInsert insert;
  insert.DocumentStyles = QStringList{"Big"};
  ASSERT_TRUE(insert.InsertStyle(doc));
  const QString text = doc->Text();
  EXPECT_LT(text.indexOf("/*tabrix style name=\"Big\"*/"), text.indexOf("</HEAD>"));
  // This proves the block is there: indexOf gives -1 for a missing marker, which would also be
  // less than the position of the head's end.
  EXPECT_EQ(ListDocumentStyles(text), QStringList{"Big"});

  // Again with none: the block stays, holding the two comment lines only.
  insert.DocumentStyles.clear();
  ASSERT_TRUE(insert.InsertStyle(doc));
  EXPECT_TRUE(doc->Text().contains(QString::fromLatin1(kStyleCommentOpen) + "\r\n" +
                                   QString::fromLatin1(kStyleCommentClose) + "\r\n</STYLE>"));
  EXPECT_EQ(ListDocumentStyles(doc->Text()), QStringList{});

  // A refused style changes nothing.
  WriteBytes(Lib("Bad.tss"), "junk");
  const QString before = doc->Text();
  ScopedMessageAnswer answer;
  // The good style comes first, so unchanged text shows that one bad name stops the whole
  // insertion, not just its own part.
  insert.DocumentStyles = QStringList{"Big", "Bad"};
  EXPECT_FALSE(insert.InsertStyle(doc));
  EXPECT_EQ(doc->Text(), before);
}

TEST_F(StyleInsert, LinkPointsAtTheCssFile) {
  QDir().mkpath(TempPath("site/css"));
  const QString css = TempPath("site/css/look.css");
  // The head is closed in lower case here, so the search for its end has to ignore case.
  const QString page = "<HTML><HEAD>\r\n<TITLE>t</TITLE>\r\n</head>\r\n<BODY>\r\n</BODY></HTML>";

  // From a saved page the address is relative; the named file is not written.
  TfrmDoc* saved = Page(page, TempPath("site/index.htm"));
  TStyleInsert insert;
  insert.CssStyles = QStringList{"Big"};
  insert.CssFileName = css;
  ASSERT_TRUE(insert.InsertLink(saved));
  EXPECT_TRUE(saved->Text().contains(
      "<TITLE>t</TITLE>\r\n\r\n<LINK REL=STYLESHEET HREF=\"css/look.css\" TYPE=\"text/css\">\r\n</head>"));
  EXPECT_FALSE(QFile::exists(css));

  // From an untitled page with the file chosen in the save dialog, which
  // writes it.
  fileAnswer_ = [&](const TFileDialog& d) {
    EXPECT_FALSE(d.OpenFile);
    EXPECT_EQ(d.DefaultExt, "CSS");
    // The folder and the bare name are joined, giving the same path as css.
    return TFileDialogAnswer{true, TempPath("site/css"), {"look.css"}};
  };
  TfrmDoc* untitled = Page(page);
  TStyleInsert chosen;
  chosen.CssStyles = QStringList{"Big"};
  ASSERT_TRUE(chosen.InsertLink(untitled));
  EXPECT_EQ(chosen.CssFileName, css);
  // The file's address is written encoded, as every file URL the page gets.
  EXPECT_TRUE(untitled->Text().contains("HREF=\"" + PathToFileUrl(css) + "\"")) << untitled->Text().toStdString();
  QString written;
  ASSERT_TRUE(LoadTextFile(css, written));
  EXPECT_EQ(written, CompileCssText({"Big"}));

  // No "</HEAD": the message, nothing inserted.
  TfrmDoc* bare = Page("<P>text</P>");
  ScopedMessageAnswer answer;
  // This object still holds a valid style and file name from the first part, so only the missing
  // head can cause the refusal.
  EXPECT_FALSE(insert.InsertLink(bare));
  EXPECT_EQ(bare->Text(), "<P>text</P>");
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text,
            "Sorry: You need an open page of HTML with <BODY> and <HEAD> tags on their own lines.");

  // A cancelled dialog links nothing.
  fileAnswer_ = [](const TFileDialog&) { return TFileDialogAnswer{}; };
  TStyleInsert cancelled;
  EXPECT_FALSE(cancelled.InsertLink(Page(page)));

  // A double quote in the address cannot end the HREF.
  EXPECT_EQ(TStyleInsert::LinkTag("css/my\"look.css"), "<LINK REL=STYLESHEET HREF=\"css/my%22look.css\" TYPE=\"text/css\">");
}

TEST_F(StyleInsert, StyleMenu) {
  QMenu menu;
  // An entry left from before shows that filling replaces the menu's contents and does not add to
  // them.
  menu.addAction("stale");
  FillStyleMenu(&menu, "<STYLE TYPE=\"text/css\">/*tabrix style name=\"Gone\"*/</STYLE>", true);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "None Available");
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  FillStyleMenu(&menu, "<STYLE TYPE=\"text/css\">/*tabrix style name=\"Big\"*/</STYLE>", true);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "Big");
  EXPECT_TRUE(menu.actions()[0]->isEnabled());
  // With the last argument false the menu ends up empty, without even the placeholder, although
  // the page names a known style.
  FillStyleMenu(&menu, "<STYLE TYPE=\"text/css\">/*tabrix style name=\"Big\"*/</STYLE>", false);
  EXPECT_TRUE(menu.actions().isEmpty());
}

}  // namespace
}  // namespace tabrix::test
