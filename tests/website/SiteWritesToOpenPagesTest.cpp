// Pages open in document windows while a site-wide change or a link fix
// writes them: the window takes the program's own write as its own, so the
// next save asks nothing and auto-save goes on, while a change another
// program made still asks.
#include "document/DocumentTestSupport.h"
#include "platform/Keyring.h"
#include "support/TestFiles.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uDocProperties.h"
#include "tagdialogs/uMetaModel.h"
#include "website/uLinkCheck.h"
#include "website/uSiteReplace.h"
#include "website/uWebSiteFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

const QByteArray kPage = "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><a href=\"old.html\">cat</a></BODY></HTML>";

class SiteWritesToOpenPages : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    previousKeyring_ = InstallKeyring(&keyring_);
    base_ = TempPath(QStringLiteral("site"));
    siteFile_ = std::make_unique<TWebSiteFile>(TempPath(QStringLiteral("Site.tws")));
    siteFile_->SetDocuments(base_);
    siteFile_->SetExtensions(TWebSiteFile::DefaultExtensions());
  }
  void TearDown() override {
    {
      ScopedMessageSequence discard({mrNo});
      CloseAllDocuments();
    }
    siteFile_.reset();
    InstallKeyring(previousKeyring_);
    DocumentTest::TearDown();
  }
  /// Each way the program writes pages over a site, on one page.
  std::vector<std::pair<const char*, std::function<void(const QString&)>>> Writers() {
    return {
        {"text replace",
         [this](const QString& page) {
           TSiteReplacer(base_, TWebSiteFile::DefaultExtensions(), nullptr, stop_)
               .ReplaceTextInFiles({page}, QStringLiteral("cat"), false, false, QStringLiteral("dog"));
         }},
        {"body",
         [this](const QString& page) {
           TDocPropertiesModel body;
           body.WebSiteMode = true;
           body.BgColor = 0;
           TSiteReplacer(base_, TWebSiteFile::DefaultExtensions(), nullptr, stop_).UpdateBodyInScope({}, {page}, body);
         }},
        {"head",
         [this](const QString& page) {
           TMetaModel meta;
           meta.WebSiteMode = true;
           meta.Author = QStringLiteral("Ann");
           TSiteReplacer(base_, TWebSiteFile::DefaultExtensions(), nullptr, stop_).UpdateHeadInScope({}, {page}, meta);
         }},
        {"link fix",
         [this](const QString& page) {
           TLinkChecker checker(*siteFile_, nullptr, stop_);
           checker.ShowMessages = false;
           const QString old = QStringLiteral("<a href=\"old.html\">");
           const int at = int(QString::fromUtf8(kPage).indexOf(old));
           EXPECT_TRUE(checker.ReplaceLinkInDocuments(at, page, QStringLiteral("<a href=\"new.html\">"), old));
         }},
    };
  }
  TMemoryKeyring keyring_;
  IKeyring* previousKeyring_ = nullptr;
  QString base_;
  std::unique_ptr<TWebSiteFile> siteFile_;
  bool stop_ = false;
};

TEST_F(SiteWritesToOpenPages, TheProgramsOwnWriteNeitherAsksAtSaveNorStopsAutoSave) {
  int n = 0;
  // A page of its own for each writer and each check, open in its window.
  const auto open = [&](const QByteArray& bytes) -> TfrmDoc* {
    const QString page = base_ + QStringLiteral("/a/page%1.html").arg(n++);
    QDir().mkpath(QFileInfo(page).path());
    WriteTestFile(page, bytes);
    return FindOrOpenDocument(page);
  };
  for (const auto& [name, write] : Writers()) {
    SCOPED_TRACE(name);
    ScopedMessageSequence no({mrNo});
    // The auto-save tick saves a page written so: nothing stands in its way.
    TfrmDoc* doc = open(kPage);
    ASSERT_NE(doc, nullptr);
    write(doc->FileName());
    ASSERT_NE(FileBytes(doc->FileName()), kPage) << "the page was written";
    ASSERT_TRUE(doc->Dirty()) << "and changed in its window";
    doc->AutoSaveNow();
    EXPECT_FALSE(doc->Dirty());
    EXPECT_EQ(FileBytes(doc->FileName()), doc->Text().toUtf8());
    // The user's own Save asks nothing.
    doc = open(kPage);
    ASSERT_NE(doc, nullptr);
    write(doc->FileName());
    EXPECT_TRUE(doc->Save());
    EXPECT_EQ(FileBytes(doc->FileName()), doc->Text().toUtf8());
    EXPECT_TRUE(no.asked.empty()) << no.asked.front().toStdString();
    // Another program's change still asks, also when a site-wide write
    // followed it, and auto-save still leaves it to the user.
    doc = open(kPage);
    ASSERT_NE(doc, nullptr);
    WriteTestFile(doc->FileName(), kPage + "<!-- another program -->");
    write(doc->FileName());
    doc->AutoSaveNow();
    EXPECT_TRUE(doc->Dirty());
    EXPECT_FALSE(doc->Save());
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_TRUE(no.asked[0].contains(QStringLiteral("changed by another program")));
  }
}

// A page open under its own name while the site also links to it under
// another: the site-wide replace meets the other name first, changes the
// page once on disk and once in its window, and the next save asks nothing.
TEST_F(SiteWritesToOpenPages, APageOpenUnderAnotherNameOfItsFileChangesInItsWindowToo) {
  const QString page = base_ + QStringLiteral("/page.html");
  QDir().mkpath(base_);
  WriteTestFile(page, "<p>cat</p>");
  ASSERT_TRUE(QFile::link(QStringLiteral("page.html"), base_ + QStringLiteral("/alias.html")));
  TfrmDoc* doc = FindOrOpenDocument(page);
  ASSERT_NE(doc, nullptr);
  ScopedMessageSequence no({mrNo});
  EXPECT_EQ(TSiteReplacer(base_, TWebSiteFile::DefaultExtensions(), nullptr, stop_)
                .ReplaceTextInTree(base_, QStringLiteral("cat"), false, false, QStringLiteral("cats")),
            1);
  EXPECT_EQ(FileBytes(page), "<p>cats</p>");
  EXPECT_EQ(doc->Text(), QStringLiteral("<p>cats</p>"));
  EXPECT_TRUE(doc->Save());
  EXPECT_TRUE(no.asked.empty()) << no.asked.front().toStdString();
}

}  // namespace
}  // namespace tabrix::test
