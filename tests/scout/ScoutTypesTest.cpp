// The viewer engine's support types, link resolving and image maps.
#include "scout/uImageMap.h"
#include "scout/uScoutTypes.h"
#include "scout/uScoutUrls.h"
#include "ScoutTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tabrix::scout;

namespace {

// One row: the reference is resolved against the base. The plain C strings are read as UTF-8 in
// the loop.
struct UrlCase {
  const char* base;
  const char* reference;
  const char* expected;
};

TEST(ScoutUrls, CombineURLResolvesAgainstTheBase) {
  const UrlCase cases[] = {
      {"x://a/b/c.htm", "d.htm", "x://a/b/d.htm"},
      {"x://a/b/c.htm", "/x.htm", "x://a/x.htm"},
      {"x://a/b/c.htm", "./d.htm", "x://a/b/d.htm"},
      {"x://a/b/c.htm", "#top", "#top"},
      {"x://a/b/c.htm", "", "x://a/b/c.htm"},
      {"x://a/b/c.htm", "mailto:me@example.org", "mailto:me@example.org"},
      {"x://a/b/c.htm", "http://other/p.htm", "http://other/p.htm"},
      {"x://a/b/c.htm", "../d.htm", "x://a/b/../d.htm"},
      {"x://a", "d.htm", "x://a/d.htm"},
      {"x://a/b", "d.htm", "x://a/b/d.htm"},
      {"x://host/dir/page", "x.htm", "x://host/dir/page/x.htm"},
      {"x://a/b/", "d.htm", "x://a/b/d.htm"},
      {"", "d.htm", "d.htm"},
      {"/data/web/index.htm", "img/a.gif", "/data/web/img/a.gif"},
      {"file:///data/web/index.htm", "a.htm", "file:///data/web/a.htm"},
  };
  for (const UrlCase& c : cases) {
    EXPECT_EQ(CombineURL(QString::fromUtf8(c.base), QString::fromUtf8(c.reference)), QString::fromUtf8(c.expected))
        << c.base << " + " << c.reference;
  }
}

TEST(ScoutUrls, ServerBaseAndExtension) {
  EXPECT_EQ(ExtractURLServer("x://host/dir/page.htm"), "x://host");
  EXPECT_EQ(ExtractURLServer("x://host"), "x://host");
  EXPECT_EQ(ExtractURLBase("x://host"), "x://host/");
  EXPECT_EQ(ExtractURLBase("x://host/dir/page.htm"), "x://host/dir/");
  EXPECT_EQ(ExtractURLBase("x://host/dir"), "x://host/dir");
  // The dot belongs to the host, before the last slash, so it starts no extension.
  EXPECT_EQ(GetURLExtension("x://a.b/c"), "");
  EXPECT_EQ(GetURLExtension("x/y.gif"), ".gif");
  EXPECT_EQ(GetURLExtension("noextension"), "");
}

TEST(ScoutUrls, RemoteAddressesAreKnownByTheirSchemes) {
  EXPECT_TRUE(IsRemoteURL("http://example.org/"));
  EXPECT_TRUE(IsRemoteURL("https://example.org/"));
  // The scheme is found anywhere in the text, not just at its start, but only in lower case, as
  // the HTTP case below shows.
  EXPECT_TRUE(IsRemoteURL("see ftp://example.org/ here"));
  EXPECT_FALSE(IsRemoteURL("HTTP://example.org/"));
  EXPECT_FALSE(IsRemoteURL("/data/web/index.htm"));
  EXPECT_FALSE(IsRemoteURL("file:///data/web/index.htm"));
}

// Stricter than IsRemoteURL: the address must itself begin with the scheme, in either case, and
// name a host. An http address inside the query of a file URL does not count, while a blank in the
// path is accepted.
TEST(ScoutUrls, OnlyHttpAndHttpsAreFetchable) {
  EXPECT_TRUE(IsFetchableURL("http://example.org/a.gif"));
  EXPECT_TRUE(IsFetchableURL("HTTPS://example.org/a.gif"));
  EXPECT_TRUE(IsFetchableURL("http://example.org/my picture.gif"));
  EXPECT_FALSE(IsFetchableURL("ftp://example.org/a.gif"));
  EXPECT_FALSE(IsFetchableURL("file:///etc/passwd?x=http://example.org/"));
  EXPECT_FALSE(IsFetchableURL("/etc/passwd"));
  EXPECT_FALSE(IsFetchableURL("http:///nohost"));
}

TEST(ScoutUrls, FileUrlsBecomeNativeFileNames) {
  EXPECT_EQ(FileURLToDosName("Index.htm"), "Index.htm");
  // Only the scheme and its two slashes go; the third slash is the root of the path. The scheme
  // matches in any case, and the case of the path is kept.
  EXPECT_EQ(FileURLToDosName("file:///data/Web/Index.htm"), "/data/Web/Index.htm");
  EXPECT_EQ(FileURLToDosName("File:///Data/A.htm"), "/Data/A.htm");
  EXPECT_EQ(FileURLToDosName("/data/Web/Index.htm"), "/data/Web/Index.htm");
  // LinkToDosName also trims the blanks around a link.
  EXPECT_EQ(LinkToDosName("  file:///data/Web/X.htm "), "/data/Web/X.htm");
  EXPECT_EQ(LinkToDosName("/data/Web/X.htm"), "/data/Web/X.htm");
}

TEST(ScoutUrls, TemporaryFilesArePrivateAndNotReused) {
  // The same argument is passed twice, so the names can differ only by what the function adds
  // itself.
  const QString first = HtmlTempFileName(".gif?id=3");
  const QString second = HtmlTempFileName(".gif?id=3");
  ASSERT_FALSE(first.isEmpty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.startsWith(HtmlTempFolder() + "~tx"));
  // The query is cut from the extension. One holding path separators is replaced by .tmp, so it
  // cannot lead out of the folder.
  EXPECT_TRUE(first.endsWith(".gif"));
  EXPECT_TRUE(HtmlTempFileName("/../../x").endsWith(".tmp"));
  EXPECT_TRUE(HtmlTempFileName().endsWith(".tmp"));
  EXPECT_EQ(QFileInfo(first).size(), 0);
  // The folder name ends in a separator, which cleanPath removes. The mask keeps just the three
  // rights that must be absent, so the owner's rights do not matter.
  EXPECT_EQ(QFile::permissions(QDir::cleanPath(HtmlTempFolder())) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
            QFileDevice::Permissions());
  QFile::remove(first);
  QFile::remove(second);
}

// A list keeps one object in place and more in an array of their own: every
// step between the two keeps the objects in order and frees each once, in
// index order.
TEST(ScoutTypes, OwningListsKeepOrderAcrossTheirTwoForms) {
  // Declared before the lists so that it outlives them: items still held at the end of the test
  // write to it from their destructors.
  std::vector<int> freed;
  struct TItem {
    TItem(int value, std::vector<int>& freed) : Value(value), Freed(freed) {}
    ~TItem() { Freed.push_back(Value); }
    int Value;
    std::vector<int>& Freed;
  };
  const auto values = [](const TFreeList<TItem>& list) {
    std::vector<int> out;
    for (const auto& item : list) out.push_back(item->Value);
    return out;
  };
  TFreeList<TItem> list;
  EXPECT_EQ(list.begin(), list.end());
  list.Add(std::make_unique<TItem>(1, freed));
  list.ShrinkToFit();
  EXPECT_EQ(list[0]->Value, 1);
  for (int v = 2; v <= 5; ++v) list.Add(std::make_unique<TItem>(v, freed));
  EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4, 5}));
  // The extracted object is a temporary, so 1 is freed at the end of this statement.
  EXPECT_EQ(list.Extract(0)->Value, 1);
  // The list is now 2, 3, 4, 5, so index 1 is the 3. Deleting index 2 and then index 0 afterwards
  // removes 5 and 2 and leaves 4.
  list.Delete(1);
  EXPECT_EQ(freed, (std::vector<int>{1, 3}));
  list.Delete(2);
  list.Delete(0);
  list.ShrinkToFit();
  EXPECT_EQ(values(list), (std::vector<int>{4}));
  list.Add(std::make_unique<TItem>(6, freed));

  TFreeList<TItem> moved(std::move(list));
  // A list that was moved from is empty and can be used again; it is assigned to below.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(values(moved), (std::vector<int>{4, 6}));
  TFreeList<TItem> single;
  single.Add(std::make_unique<TItem>(7, freed));
  list = std::move(single);
  // Frees 6 and leaves one object, so the assignment below meets a list with a single item on each
  // side.
  moved.Extract(1).reset();
  moved.ShrinkToFit();
  EXPECT_EQ(values(moved), (std::vector<int>{4}));
  freed.clear();
  // Assigning frees what the target held, here 4, before it takes over 7.
  moved = std::move(list);
  EXPECT_EQ(freed, (std::vector<int>{4}));
  EXPECT_EQ(values(moved), (std::vector<int>{7}));
  moved.FreeAll();
  // The second call finds the list empty and must not free 7 again.
  moved.FreeAll();
  EXPECT_EQ(freed, (std::vector<int>{4, 7}));
  EXPECT_EQ(moved.Count(), 0);
}

TEST(ScoutTypes, LinksKeepWhatIsNotGiven) {
  TUrlTarget link;
  link.SetLink("a.htm", "main");
  // An empty target leaves the earlier one in place, while the URL is replaced.
  link.SetLink("b.htm", "");
  EXPECT_EQ(link.URL, "b.htm");
  EXPECT_EQ(link.Target, "main");
  link.ClearLink();
  EXPECT_TRUE(link.URL.isEmpty());
  EXPECT_TRUE(link.Target.isEmpty());
}

TEST(ScoutTypes, SelectionCountSkipsMarkersAndCountsLineEnds) {
  SelTextCount count;
  const QString text = QStringLiteral("ab") + QChar(kImageMarker) + QStringLiteral("c");
  // Four characters go in and three are counted, as the image marker is not text. Zero and
  // negative lengths below add nothing.
  count.AddText(text.constData(), text.size());
  EXPECT_EQ(count.TextLength(), 3);
  count.AddText(text.constData(), 0);
  count.AddText(text.constData(), -5);
  EXPECT_EQ(count.TextLength(), 3);
  SelTextCount line;
  AddTextLine(line, text.constData(), 2);
  // Two characters and two more for the line end.
  EXPECT_EQ(line.TextLength(), 4);
}

TEST(ScoutTypes, FindAttributeGivesTheFirstMatch) {
  TAttributeList list;
  // The same symbol twice, so the search has to stop at the first; a symbol that is not in the
  // list gives null.
  list.Add(std::make_unique<TAttribute>(AttHref, 0, "a"));
  list.Add(std::make_unique<TAttribute>(AttHref, 0, "b"));
  ASSERT_NE(FindAttribute(list, AttHref), nullptr);
  EXPECT_EQ(FindAttribute(list, AttHref)->Text, "a");
  EXPECT_EQ(FindAttribute(list, AttSrc), nullptr);
}

TEST(ScoutTypes, TextAndNumberHelpers) {
  EXPECT_EQ(HtmlTrim(QStringLiteral("\t a b \r\n")), "a b");
  // Positions count from 1, both the start and the result, and 0 means not found. From position 3
  // of abcb the next b is at 4.
  EXPECT_EQ(HtmlPosFrom("b", "abcb", 1), 2);
  EXPECT_EQ(HtmlPosFrom("b", "abcb", 3), 4);
  EXPECT_EQ(HtmlPosFrom("x", "abcb", 1), 0);
  // Matches in either case and does not search the inserted text again, or the x in the
  // replacement would be replaced without end.
  EXPECT_EQ(HtmlReplaceAll("aXbxc", "x", "xx"), "axxbxxc");
  EXPECT_EQ(HtmlReplaceChar("a|b|c", '|', ':'), "a:b:c");
  EXPECT_EQ(MulDiv(12, 96, 72), 16);
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A zero divisor gives -1 instead of
  // a fault.
  EXPECT_EQ(MulDiv(10, 1, 4), 3);
  EXPECT_EQ(MulDiv(-10, 1, 4), -3);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

TEST(ScoutTypes, ReadFileTextEndsEveryLineWithCrLf) {
  QTemporaryDir dir;
  const QString name = dir.filePath("t.txt");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("one\ntwo\r\nthr\xc3\xa9\n");
  // Closing flushes the text to disk before it is read back by name.
  file.close();
  QString text = "old";
  // A file that cannot be opened leaves the caller's text alone.
  ReadFileText(dir.filePath("missing.txt"), text);
  EXPECT_EQ(text, "old");
  ReadFileText(name, text);
  // The lone LF becomes CR LF while the existing CR LF is not doubled, and the bytes C3 A9 are
  // read as one UTF-8 character.
  EXPECT_EQ(text, QString::fromUtf8("one\r\ntwo\r\nthr\xc3\xa9\r\n"));
}

// ---- image maps -------------------------------------------------------

TAttributeList Area(std::initializer_list<std::pair<TSymbol, const char*>> attributes) {
  // The attributes keep the order given, which matters to AddArea when both an address and a
  // no-address mark are present.
  TAttributeList list;
  for (const auto& [symbol, text] : attributes) list.Add(std::make_unique<TAttribute>(symbol, 0, QString::fromUtf8(text)));
  return list;
}

QString LinkAt(const TMapItem& map, int x, int y) {
  const auto link = map.LinkAt(x, y);
  // A dash stands both for a point outside every area and for one in an area without an address.
  return link ? link->URL : QStringLiteral("-");
}

TEST(ScoutImageMap, ShapesContainTheirEdgePixels) {
  TMapItem map;
  map.AddArea(Area({{AttShape, "rect"}, {AttCoords, "0,0,9,9"}, {AttHref, "rect.htm"}, {AttTarget, "main"}}));
  map.AddArea(Area({{AttShape, "CIRCLE"}, {AttCoords, "10,10,5"}, {AttHref, "circle.htm"}}));
  // The seventh number has no partner and is dropped, which leaves the triangle 30,0 to 40,10 to
  // 30,20.
  map.AddArea(Area({{AttShape, "polygon"}, {AttCoords, "30,0,40,10,30,20,7"}, {AttHref, "poly.htm"}}));
  ASSERT_EQ(map.Links.size(), 3);
  // The point 9,9 lies in both the rectangle and the circle, and the rectangle wins because it was
  // added first. The circle reaches from its centre at 10 to 15 inclusive, while the polygon's tip
  // at 40,10 is not hit.
  struct Hit {
    int x, y;
    const char* link;
  } hits[] = {{14, 10, "circle.htm"}, {15, 10, "circle.htm"}, {16, 10, "-"},        {10, 5, "circle.htm"},
              {9, 9, "rect.htm"},     {0, 0, "rect.htm"},     {10, 0, "-"},         {31, 10, "poly.htm"},
              {38, 10, "poly.htm"},   {29, 10, "-"},          {40, 10, "-"}};
  for (const Hit& h : hits) EXPECT_EQ(LinkAt(map, h.x, h.y), QString::fromUtf8(h.link)) << h.x << "," << h.y;
  EXPECT_EQ(map.LinkAt(1, 1)->Target, "main");
}

TEST(ScoutImageMap, TooFewCoordinatesAddNoArea) {
  TMapItem map;
  // Reading stops at the empty item, so this has one coordinate and not three.
  map.AddArea(Area({{AttShape, "rect"}, {AttCoords, "0,,9,9"}, {AttHref, "a"}}));
  map.AddArea(Area({{AttShape, "circle"}, {AttCoords, "1,2"}, {AttHref, "b"}}));
  // Five numbers make two whole points, too few for a polygon.
  map.AddArea(Area({{AttShape, "poly"}, {AttCoords, "1,2,3,4,5"}, {AttHref, "c"}}));
  map.AddArea(Area({{AttHref, "d"}}));
  EXPECT_TRUE(map.Links.isEmpty());
  EXPECT_TRUE(map.Regions().empty());
}

TEST(ScoutImageMap, NoHrefAreaHidesTheAreasBelowIt) {
  TMapItem map;
  // Of the two attributes the later one decides: here the area has no address, while the third
  // area, with the order reversed, keeps again.htm. No shape is given, and four coordinates then
  // make a rectangle.
  map.AddArea(Area({{AttHref, "x"}, {AttNoHref, ""}, {AttCoords, "0,0,9,9"}}));
  map.AddArea(Area({{AttHref, "under.htm"}, {AttCoords, "0,0,20,20"}}));
  map.AddArea(Area({{AttNoHref, ""}, {AttHref, "again.htm"}, {AttCoords, "30,30,40,40"}}));
  EXPECT_EQ(LinkAt(map, 5, 5), "-");
  EXPECT_EQ(LinkAt(map, 15, 15), "under.htm");
  EXPECT_EQ(LinkAt(map, 35, 35), "again.htm");
}

TEST(ScoutImageMap, CoordsAreReadWithinTheirLimits) {
  // An item that is not a number counts as 0 and reading goes on, whereas an empty item ends it. A
  // number with too many digits also gives 0.
  EXPECT_EQ(ReadCoords("1, 2,x,-4"), (std::vector<int32_t>{1, 2, 0, -4}));
  EXPECT_EQ(ReadCoords("0,,9,9"), (std::vector<int32_t>{0}));
  EXPECT_EQ(ReadCoords(""), std::vector<int32_t>{});
  EXPECT_EQ(ReadCoords("1234567890123456,1"), (std::vector<int32_t>{0, 1}));
  QStringList many;
  for (int i = 0; i < 300; ++i) many << "1";
  // The rest is cut to 255 characters at each step: one item, then 128 more.
  EXPECT_EQ(ReadCoords(many.join(QLatin1Char(','))).size(), 129u);
  EXPECT_EQ(ReadCoords(QString(100000, '7')).size(), 1u);
  // Huge values neither overflow nor crash the geometry.
  TMapItem map;
  // Centre plus radius would pass the 32-bit limit. The origin is about 1.41 radii from the
  // centre, so it lies outside.
  map.AddArea(Area({{AttShape, "circle"}, {AttCoords, "2147483647,2147483647,2147483647"}, {AttHref, "big"}}));
  EXPECT_EQ(LinkAt(map, 0, 0), "-");
}

}  // namespace
