// The light page reader must see exactly what the document server sees:
// the same text and the same tags at the same positions, whatever the
// file's line ends, mark or encoding.

#include "components/uHTMLTextDocument.h"
#include "website/uPageTags.h"
#include "website/uPublisher.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Each page in a table of awkward byte strings is written to disk and read by both TPageTags and
// HTMLTextDocument, and the two results are compared. DocumentTags and PageTags turn each reader's
// NextTag loop into a list of position, length and text, so one comparison covers all three.
// BothWalks adds a second pairing, the walk over the text against the walk over raw bytes, which
// the table test and the installed manuals share. The remaining tests pin down what a page does
// with a file it cannot read or whose bytes are not UTF-8.
struct TTagAt {
  int position = 0, length = 0;
  QString text;
  bool operator==(const TTagAt&) const = default;
};

std::vector<TTagAt> DocumentTags(HTMLTextDocument& doc) {
  std::vector<TTagAt> tags;
  // NextTag takes the position to search from and leaves it at the tag it found, so adding the
  // tag's length resumes the search just past that tag.
  for (int position = 0; position < doc.Length();) {
    int length = 0;
    QString tag;
    TWebSitePublisher::NextTag(doc, length, tag, position);
    // An empty tag means none is left. The loop's bound alone would not end it, since text may
    // follow the last tag.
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

// The tags ForEachTag visits in the text Load reads, and those
// ForEachTagInBytes visits in the bytes, decoded; bytesRead tells whether the
// bytes could be walked at all.
void BothWalks(const QString& path, QStringList& fromText, QStringList& fromBytes, bool& bytesRead) {
  TPageTags page;
  fromText.clear();
  fromBytes.clear();
  // The view is copied into a string because the list outlives the callback.
  if (page.Load(path)) page.ForEachTag([&](int, QStringView tag) { fromText << tag.toString(); });
  bool needsLoad = false;
  bytesRead = page.LoadBytes(path, needsLoad);
  // Decoding the bytes lets both lists be compared as plain strings.
  if (bytesRead) page.ForEachTagInBytes([&](QByteArrayView tag) { fromBytes << TPageTags::DecodeTag(tag); });
}

}  // namespace

TEST(PageTagsTest, ReadsTheTextAndTagsTheDocumentServerHolds) {
  QByteArray big = "<html>\n";
  // Past the server's 64K scanning window, with a tag across its edge.
  while (big.size() < 70000) big += "<p class=\"x\">some text, <b>bold</b> and a long line of words\r\n";
  // A link after all the filler is the strictest check of positions: a drift of one character
  // anywhere before it would show here.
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
      {"names and values beyond ASCII", "<\xC4\xB1mg src=\"\xC3\xA9t\xC3\xA9.gif\"><a\xC2\xA0href=x><p title=\"\xE2\x80\x9C>\">"},
      {"comment edges", "<!--><a href=in>--><a href=out><!---->x<!-- never closed <a href=lost>"},
      {"quotes after blanks", "<a href = 'a>b.html' title=x\"y>z\"><img alt=\"<\" src=q.gif>"},
      {"angle at the end", "<p>text<"},
      {"surrogate", "<a href=\"\xED\xA0\x80.html\">"},
      {"overlong", "<a href=\"\xC0\xAF.html\">"},
      {"past the last code point", "<a href=\"\xF4\x90\x80\x80.html\">"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's name is also its file name, so no case reads a file left by another.
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".html"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();

    HTMLTextDocument doc;
    doc.LoadFromFile(path);
    TPageTags page;
    ASSERT_TRUE(page.Load(path));
    // Positions only mean something in equal texts, so a difference here ends the test before tags
    // are compared.
    ASSERT_EQ(page.Text(), doc.Text());
    EXPECT_TRUE(PageTags(page) == DocumentTags(doc));
    // The walk on bytes finds the same tags, or leaves a file that is not
    // UTF-8 to the text.
    QStringList fromText, fromBytes;
    bool bytesRead = false;
    BothWalks(path, fromText, fromBytes, bytesRead);
    // Qt's own check is the independent judge: the bytes must be walked exactly when they are
    // valid UTF-8, neither refused needlessly nor accepted when broken.
    EXPECT_EQ(bytesRead, QByteArrayView(c.bytes).isValidUtf8());
    if (bytesRead) {
      EXPECT_EQ(fromBytes, fromText);
    }
    // The list reaches one before the start and one past the end. For the empty page it becomes
    // -1, 0, 1, 5, 0, -1, 0, so there no position has a character under it.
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
  // A search on a page that never loaded must simply find nothing.
  page.NextTag(length, tag, position);
  EXPECT_TRUE(tag.isEmpty());
}

TEST(PageTagsTest, TheWalkOnBytesFindsTheTagsOfInstalledManuals) {
  // Pages no one here wrote: every installed HTML manual, up to a bound.
  QDirIterator it(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                  QDirIterator::Subdirectories);
  int pages = 0, walked = 0;
  while (it.hasNext() && pages < 400) {
    const QString path = it.next();
    ++pages;
    QStringList fromText, fromBytes;
    bool bytesRead = false;
    BothWalks(path, fromText, fromBytes, bytesRead);
    // Pages that are not UTF-8 count towards the 400 looked at but not towards those walked, so
    // they cannot make the test look more thorough than it was.
    if (!bytesRead) continue;
    ++walked;
    ASSERT_EQ(fromBytes, fromText) << path.toStdString();
  }
  // Fewer than 20 compared pages prove little. That is a failure on the build server, where the
  // manuals are expected, and a skip elsewhere.
  if (walked < 20) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "the HTML manuals are missing: run tools/install-deps.sh";
    GTEST_SKIP() << "the HTML manuals are missing";
  }
}

TEST(PageTagsTest, AFileThatIsNotUtf8IsLeftToTheTextReader) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("latin.html"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // In UTF-8 the byte E9 opens a sequence of three, but a full stop follows it, so the text is not
  // valid.
  out.write("<a href=\"caf\xE9.html\">");
  out.close();
  TPageTags page;
  bool needsLoad = false;
  EXPECT_FALSE(page.LoadBytes(path, needsLoad));
  EXPECT_TRUE(needsLoad);
  // needsLoad still holds true from the call before, so this also shows that LoadBytes resets it:
  // a missing file is no case for the text reader either.
  EXPECT_FALSE(page.LoadBytes(dir.filePath(QStringLiteral("missing.html")), needsLoad));
  EXPECT_FALSE(needsLoad);
}
