// The light page reader must see exactly what the document server sees:
// the same text and the same tags at the same positions, whatever the
// file's line ends, mark or encoding.

#include "components/uHTMLTextDocument.h"
#include "website/uPageTags.h"
#include "website/uPublisher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

struct TTagAt {
  int position = 0, length = 0;
  QString text;
  bool operator==(const TTagAt&) const = default;
};

std::vector<TTagAt> DocumentTags(HTMLTextDocument& doc) {
  std::vector<TTagAt> tags;
  for (int position = 0; position < doc.Length();) {
    int length = 0;
    QString tag;
    TWebSitePublisher::NextTag(doc, length, tag, position);
    if (tag.isEmpty()) break;
    tags.push_back({position, length, tag});
    position += length;
  }
  return tags;
}

std::vector<TTagAt> PageTags(const TPageTags& page) {
  std::vector<TTagAt> tags;
  for (int position = 0; position < page.Length();) {
    int length = 0;
    QString tag;
    page.NextTag(length, tag, position);
    if (tag.isEmpty()) break;
    tags.push_back({position, length, tag});
    position += length;
  }
  return tags;
}

}  // namespace

TEST(PageTagsTest, ReadsTheTextAndTagsTheDocumentServerHolds) {
  QByteArray big = "<html>\n";
  // Past the server's 64K scanning window, with a tag across its edge.
  while (big.size() < 70000) big += "<p class=\"x\">some text, <b>bold</b> and a long line of words\r\n";
  big += "<a href=\"end.html\">end</a>";
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", ""},
      {"plain", "<html><body><a href=\"a.html\">a</a></body></html>"},
      {"mixed line ends", "<p>\n<a\rhref=x>\r\n<img src=\"y.gif\"\n>\r</p>"},
      {"byte-order mark", "\xEF\xBB\xBF<p><a name=top>top</a>"},
      {"windows-1252", "<p title=\"caf\xE9\">\x93quoted\x94 <a href=\"b.html\">b</a>"},
      {"comments and markup", "<!-- <a href=hidden> --><!DOCTYPE html><?xml x?>< p><a title='>' href=q>"},
      {"unclosed tag", "<p>text <a href=\"x.html\" title=\"never closed"},
      {"stray angle", "a < b <i>c</i> <3 <a href=d"},
      {"large", big},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".html"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();

    HTMLTextDocument doc;
    doc.LoadFromFile(path);
    TPageTags page;
    ASSERT_TRUE(page.Load(path));
    ASSERT_EQ(page.Text(), doc.Text());
    EXPECT_TRUE(PageTags(page) == DocumentTags(doc));
    for (int at : {-1, 0, 1, 5, page.Length() / 2, page.Length() - 1, page.Length()}) {
      int pageStart = 0, docStart = 0;
      const THTMLElement e = page.ElementAt(at, pageStart), d = doc.GetElementAt(at, docStart);
      EXPECT_EQ(e.Type, d.Type) << at;
      EXPECT_EQ(e.Length, d.Length) << at;
      EXPECT_EQ(pageStart, docStart) << at;
    }
  }
}

TEST(PageTagsTest, AFileThatCannotBeReadGivesAnEmptyPage) {
  QTemporaryDir dir;
  TPageTags page;
  EXPECT_FALSE(page.Load(dir.filePath(QStringLiteral("missing.html"))));
  EXPECT_EQ(page.Length(), 0);
  int length = 0, position = 0;
  QString tag;
  page.NextTag(length, tag, position);
  EXPECT_TRUE(tag.isEmpty());
}
