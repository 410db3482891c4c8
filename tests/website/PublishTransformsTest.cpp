// Listing dates, the only-newer decision and the publishing rules, text in
// and text out.
#include "components/uHTMLTextDocument.h"
#include "platform/TextFile.h"
#include "website/uPublishTransforms.h"
#include "website/uRemoteDates.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

// Checks how publishing decides what to send and what it changes in a page on the way. The first
// tests turn server replies into times and compare them with the local file's time, allowing for a
// server clock that differs from ours. The others run the text rules one by one on strings or a
// parsed HTMLTextDocument, and then together through PublishDocument on small files whose bytes
// are compared exactly. Most are tables of input and expected result, where a new case is a new
// row.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

TEST(ListingDates, BothFormsWithCenturyYearAndHour) {
  // A fixed present, because two-digit years and dates without a year are resolved against it.
  const QDateTime now = At(2026, 1, 10, 9, 0);
  const struct {
    const char* text;
    bool nt;
    // With now at 10 January 2026, "Dec 30 17:45" would be ahead of us in 2026 and so becomes
    // 2025, while "Jan 9" stays in 2026. A date with a year but no time is set to noon. Impossible
    // dates and unknown months give nullopt.
    std::optional<QDateTime> expected;
  } cases[] = {
      {"01-15-99 02:30PM", true, At(1999, 1, 15, 14, 30)},
      {"12-31-05 11:00AM", true, At(2005, 12, 31, 11, 0)},  // nearest century, not 1905
      {"03-04-26 12:10AM", true, At(2026, 3, 4, 0, 10)},    // 12 AM is just after midnight
      {"03-04-26 12:10PM", true, At(2026, 3, 4, 12, 10)},
      {"02-30-26 01:00PM", true, std::nullopt},
      {"Mar 4 2019", false, At(2019, 3, 4, 12, 0)},
      {"Jan 9 17:45", false, At(2026, 1, 9, 17, 45)},
      {"Dec 30 17:45", false, At(2025, 12, 30, 17, 45)},  // would be in the future this year
      {"Foo 9 17:45", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseListingDate(QString::fromLatin1(c.text), c.nt, now), c.expected) << c.text;
}

TEST(ListingDates, OnlyNewerAfterTheOffsetAndUnsureWithinAMinute) {
  const QDateTime local = At(2026, 1, 10, 12, 0);
  using V = TListedVerdict;
  const struct {
    std::optional<QDateTime> listed;
    // Seconds the server's clock runs ahead, taken off the listed time before comparing. A listing
    // of 12:30 with 3600 becomes 11:30, earlier than the local 12:00, so the local file is newer;
    // without the offset, 12:30 is later and it is not.
    qint64 offset;
    // Unsure covers differences below a whole minute, since a listing of 12:00 may stand for a
    // second up to 12:00:59.
    V verdict;
    const char* why;
  } cases[] = {
      {std::nullopt, 0, V::Newer, "not on the server"},
      {At(2026, 1, 11, 0, 0), 0, V::NotNewer, "listed a day later"},
      {At(2026, 1, 9, 23, 59), 0, V::Newer, "listed the day before"},
      {At(2026, 1, 10, 12, 5), 0, V::NotNewer, "listed later the same day"},
      {At(2026, 1, 10, 12, 1), 0, V::NotNewer, "a whole minute later"},
      {At(2026, 1, 10, 12, 0), 0, V::Unsure, "same minute: listings show no seconds"},
      {At(2026, 1, 10, 12, 0).addSecs(30), 0, V::Unsure, "an offset off the whole minute"},
      {At(2026, 1, 10, 11, 59), 0, V::Newer, "a whole minute earlier"},
      {At(2026, 1, 10, 12, 30), 3600, V::Newer, "the server's clock an hour ahead"},
      {At(2026, 1, 10, 12, 30), 0, V::NotNewer, "the same listing without the offset"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareWithListed(local, c.listed, c.offset), c.verdict) << c.why;
}

TEST(ListingDates, ExactTimesReadAndDecideWithinTheMinute) {
  // The reply carries UTC, so the expected value must too, or the result would depend on the time
  // zone of the machine.
  const QDateTime utc(QDate(2026, 12, 16), QTime(5, 45, 7), Qt::UTC);
  EXPECT_EQ(ParseExactTime(QStringLiteral("213 20261216054507")), utc);
  EXPECT_EQ(ParseExactTime(QStringLiteral("213 20261216054507.25\r\n")), utc.addMSecs(250));
  // In turn: another reply code, a digit short, month 13, a stray character at the end, and
  // nothing.
  for (const char* bad : {"550 No such file", "213 2026121605450", "213 20261316054507", "213 2026121605450x", ""})
    EXPECT_EQ(ParseExactTime(QString::fromLatin1(bad)), std::nullopt) << bad;

  // The server stamped its copy at 05:45:07 on a clock 10 s ahead of ours.
  const qint64 offsetMs = 10'000;
  // The server's 05:45:07 less the 10 s is 05:44:57 on our clock. A file changed at 05:44:52 went
  // out with its change; one changed at exactly 05:44:57 counts as newer, since the change may
  // have missed the sending.
  const QDateTime sentAt = utc.addSecs(-10);
  EXPECT_FALSE(IsNewerThanExact(sentAt.addSecs(-5), utc, offsetMs)) << "changed, then sent";
  EXPECT_TRUE(IsNewerThanExact(sentAt, utc, offsetMs)) << "changed as it was sent";
  EXPECT_TRUE(IsNewerThanExact(sentAt.addMSecs(100), utc, offsetMs)) << "changed just after";
}

// The search goes on behind the inserted text. In "aaa" the first "aa" becomes "a" and only one
// "a" is left to search, giving "aa" and a count of 1; starting over would match again. An empty
// search text replaces nothing.
TEST(PublishRules, CountingReplaceNeverSearchesWhatItInserted) {
  const struct {
    const char* text;
    const char* find;
    const char* replacement;
    const char* result;
    int count;
  } cases[] = {
      {"cat and cat", "cat", "cats", "cats and cats", 2},
      {"a\\\\b\\", "\\", "/", "a//b/", 3},
      {"Cat cat", "cat", "dog", "Cat dog", 1},
      {"abc", "", "x", "abc", 0},
      {"aaa", "aa", "a", "aa", 1},
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ReplaceAllCounting(text, QString::fromLatin1(c.find), QString::fromLatin1(c.replacement)), c.count);
    EXPECT_EQ(text, QString::fromLatin1(c.result)) << c.text;
  }
}

// Link attributes change, including the background of a body, but page text, alt text and script
// do not; a script's "\n" would break. A changed value is written back in double quotes, even if
// it had single ones.
TEST(PublishRules, BackslashesChangeOnlyInLinks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(<a href="img\a.htm">c:\x</a>)", R"(<a href="img/a.htm">c:\x</a>)"},
      {R"(<img src='p\q.gif' alt="a\b">)", R"(<img src="p/q.gif" alt="a\b">)"},
      {"<script>s = \"\\n\";</script>", "<script>s = \"\\n\";</script>"},
      {R"(<body background="bg\x.gif">)", R"(<body background="bg/x.gif">)"},
  };
  for (const auto& c : cases) {
    HTMLTextDocument doc;
    doc.SetText(QString::fromLatin1(c.in));
    ReplaceSlashInLinks(doc);
    EXPECT_EQ(doc.Text(), QString::fromLatin1(c.out)) << c.in;
  }
}

// A bare & is converted, but one that begins a reference is left, so nothing is escaped twice.
// Inside tags the alt text is converted and a title is not, and comments stay as they are.
TEST(PublishRules, ExtendedCharactersBecomeEntitiesAndReferencesStay) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"caf\u00e9 & co", "caf&eacute; &amp; co"},
      {"&amp; &#123; &#39; &#8217; &#x2019; &mdash; &icirc;", "&amp; &#123; &#39; &#8217; &#x2019; &mdash; &icirc;"},
      {"{brace} \u00ee \u00d7", "{brace} \u00ee \u00d7"},  // no rows for these
      {"Tabrix\u2122", "Tabrix<SUP>tm</SUP>"},
      {"ends with \u00e9", "ends with &eacute;"},  // the last character too
      {"<img src=\"a.gif\" alt=\"caf\u00e9 &amp; {x}\">", "<img src=\"a.gif\" alt=\"caf&eacute; &amp; {x}\">"},
      {"<a title=\"caf\u00e9\">caf\u00e9</a>", "<a title=\"caf\u00e9\">caf&eacute;</a>"},
      {"<!-- caf\u00e9 -->", "<!-- caf\u00e9 -->"},
  };
  for (const auto& c : cases) {
    HTMLTextDocument doc;
    // Read as UTF-8, unlike the tables above, because these rows hold characters that take more
    // than one byte.
    doc.SetText(QString::fromUtf8(c.in));
    ConvertExtendedChars(doc);
    EXPECT_EQ(doc.Text(), QString::fromUtf8(c.out)) << c.in;
  }
}

class PublishDocumentTest : public ::testing::Test {
 protected:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    // Opened without text mode, so line ends reach the disk as given; the tests compare them byte
    // for byte.
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  QTemporaryDir dir_;
};

TEST_F(PublishDocumentTest, LineEndsAndEncodingStayUntilTheFileFormatApplies) {
  // LF lines in Windows-1252 ("\xe9" is é), no line end at the close.
  const QString source = Write(QStringLiteral("page.htm"), "<p>caf\xe9</p>\n<p>two</p>");
  TPublishRules rules;
  rules.Publish = true;
  // Text to find, its replacement, whether the replacement comes from a file instead, and that
  // file's path.
  rules.Replace = {{QStringLiteral("two"), QStringLiteral("three"), false, {}}};
  rules.FileFormat = 1;
  const QString target = dir_.filePath(QStringLiteral("out.tmp"));
  ASSERT_TRUE(PublishDocument(rules, source, target, {}));
  EXPECT_EQ(Read(target), QByteArray("<p>caf\xe9</p>\n<p>three</p>"));
  // The source is not touched.
  EXPECT_EQ(Read(source), QByteArray("<p>caf\xe9</p>\n<p>two</p>"));

  // 0 writes CR LF and 1 writes LF. The rules object is reused, so the replacement still applies
  // and the new tag case comes on top.
  rules.FileFormat = 0;
  rules.TagCase = 1;
  ASSERT_TRUE(PublishDocument(rules, source, target, {}));
  EXPECT_EQ(Read(target), QByteArray("<P>caf\xe9</P>\r\n<P>three</P>"));
}

TEST_F(PublishDocumentTest, JoinedLinesKeepWordsApartAndPreformattedTextWhole) {
  const QString source = Write(QStringLiteral("page.htm"), "<p>foo\r\nbar</p>\r\n<pre>a\r\nb</pre>\r\n");
  TPublishRules rules;
  rules.Publish = true;
  rules.RemoveCR = true;
  rules.FileFormat = 1;
  // Source and target are the same file here, so the page must be read completely before it is
  // written.
  ASSERT_TRUE(PublishDocument(rules, source, source, {}));
  // The line end between "foo" and "bar" becomes a space, or the words would run together. The one
  // inside pre stays a line end, turned into LF by the file format, and the last one is dropped.
  EXPECT_EQ(Read(source), QByteArray("<p>foo bar</p> <pre>a\nb</pre>"));
}

TEST_F(PublishDocumentTest, RulesFromAFileAndAMissingFile) {
  const QString footer = Write(QStringLiteral("footer.txt"), "(c) us");
  const QString source = Write(QStringLiteral("page.htm"), "<p>FOOT</p><p>GONE</p>");
  TPublishRules rules;
  rules.Publish = true;
  rules.Replace = {{QStringLiteral("FOOT"), {}, true, footer},
                   {QStringLiteral("GONE"), QStringLiteral("x"), true, dir_.filePath(QStringLiteral("none.txt"))}};
  ASSERT_TRUE(PublishDocument(rules, source, source, {}));
  // The footer gains a line end that its file does not have. With its file missing, the second
  // rule is passed over: GONE stays, the "x" is not used instead, and the call still succeeds.
  EXPECT_EQ(Read(source), QByteArray("<p>(c) us\r\n</p><p>GONE</p>"));
}

TEST_F(PublishDocumentTest, AStoppedRunWritesNothingAndAnUnreadableSourceFails) {
  const QString source = Write(QStringLiteral("page.htm"), "<p>x</p>");
  TPublishRules rules;
  rules.Publish = true;
  rules.TagCase = 1;
  const QString target = dir_.filePath(QStringLiteral("out.tmp"));
  // The first callback answers whether to stop. A stopped run returns true like a finished one, so
  // the missing target is what tells them apart.
  EXPECT_TRUE(PublishDocument(rules, source, target, {[] { return true; }, {}}));
  EXPECT_FALSE(QFile::exists(target));
  QString error;
  EXPECT_FALSE(PublishDocument(rules, dir_.filePath(QStringLiteral("missing.htm")), target, {}, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tabrix
