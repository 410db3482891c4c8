// Pages of the lighter edition, written to their byte layout and read back
// as HTML.

#include "tagdialogs/uByteRecords.h"
#include "tagdialogs/uReadTXX.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Frame expected round each page that yields something, so the tests spell out only the body
// between the two. Where nothing can be read the expected value is a bare QString(), not an empty
// frame; Qt's == treats a null and an empty string as equal, so either passes.
const QString kHeader = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE> Tabrix Professional 4 HTML Document </TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n");
const QString kFooter = QStringLiteral("\r\n</BODY>\r\n</HTML>");

// A page file: the header of the given version, then the records.
class TPageWriter {
 public:
  // A count of -2 makes Bytes write the number of Record calls. Other values go out as given, so a
  // test can claim 0 or 1000 records whatever follows.
  explicit TPageWriter(const QByteArray& version = "1.06", qint32 count = -2) : version_(version), count_(count) {}
  // Each writer call returns the object, so a record is chained field by field; the order of the
  // calls is the byte order.
  TPageWriter& Int(qint32 v) {
    AppendInt32(records_, v);
    return *this;
  }
  TPageWriter& Str(const QString& s) {
    AppendString(records_, s);
    return *this;
  }
  TPageWriter& Byte(char b) {
    records_ += b;
    return *this;
  }
  // Adds no bytes, only raises the count. The record's kind is the Int that follows, so a record
  // begun without this call leaves the header's count one short.
  TPageWriter& Record() {
    ++records_count_;
    return *this;
  }
  QByteArray Bytes() const {
    QByteArray out = "Tabrix Express File" + version_;
    // The digits after the point decide which strings precede the count: "1.06" gives 6 and both
    // strings, "1.02" gives 2 and the author only, "1.00" neither. For "1.x6" toInt fails and
    // returns 0, so neither is written.
    const int minor = version_.mid(2).toInt();
    if (minor > 0) AppendString(out, QStringLiteral("author"));
    if (minor > 2) AppendString(out, QStringLiteral("notes"));
    AppendInt32(out, count_ == -2 ? records_count_ : count_);
    return out + records_;
  }

 private:
  QByteArray version_;
  qint32 count_;
  QByteArray records_;
  int records_count_ = 0;
};

TEST(ReadTXX, EachRecordKind) {
  struct Case {
    const char* name;
    std::function<void(TPageWriter&)> write;
    QString html;
  } cases[] = {
      {"paragraph", [](TPageWriter& w) { w.Record().Int(0).Str("Hello\r\nWorld").Int(2).Byte(1); },
       "<P ALIGN=Center>\r\nHello<BR>\r\nWorld</P>\r\n<BR>\r\n"},
      {"plain paragraph", [](TPageWriter& w) { w.Record().Int(0).Str("Hi").Int(0x0500).Byte(0); }, "Hi"},
      {"link line", [](TPageWriter& w) { w.Record().Int(1).Str("See").Str("a.htm").Str("this").Str("now").Int(3).Byte(0); },
       "<DIV ALIGN=Right>\r\nSee <A HREF=\"a.htm\">this</A> now\r\n</DIV>\r\n"},
      {"centred linked image",
       [](TPageWriter& w) { w.Record().Int(2).Str("img\\a.gif").Str("10").Str("").Str("pic").Str("b.htm").Int(2).Byte(1); },
       "<CENTER>\r\n<A HREF=\"b.htm\">\r\n<IMG SRC=\"img/a.gif\" HEIGHT=10 ALT=\"pic\">\r\n</A>\r\n</CENTER>\r\n<BR>\r\n"},
      {"image without link", [](TPageWriter& w) { w.Record().Int(2).Str("a.gif").Str("").Str("5").Str("").Str("http://").Int(3).Byte(0); },
       "<IMG SRC=\"a.gif\" WIDTH=5 ALIGN=Right>\r\n"},
      {"heading", [](TPageWriter& w) { w.Record().Int(3).Str("2").Str("Title").Int(0); }, "<H2>Title</H2>\r\n"},
      {"heading aligned", [](TPageWriter& w) { w.Record().Int(3).Str("3x").Str("T").Int(1); }, "<H3 ALIGN=Left>T</H3>\r\n"},
      {"heading without level", [](TPageWriter& w) { w.Record().Int(3).Str("").Str("T").Int(0); }, "<P>T</P>\r\n"},
      {"e-mail", [](TPageWriter& w) { w.Record().Int(4).Str("a@b.c").Str("Mail").Str("me").Str("!").Int(2).Byte(1); },
       "<DIV ALIGN=Center>\r\nMail <A HREF=\"mailto:a@b.c\">me</A> !\r\n</DIV><BR>\r\n"},
      {"rule", [](TPageWriter& w) { w.Record().Int(5).Str("50").Str("3"); }, "<HR WIDTH=50% SIZE=3>\r\n"},
      {"rule without size", [](TPageWriter& w) { w.Record().Int(5).Str("").Str(""); }, "<HR>\r\n"},
  };
  for (const Case& c : cases) {
    TPageWriter writer;
    c.write(writer);
    EXPECT_EQ(ReadTXXBytes(writer.Bytes()), kHeader + c.html + kFooter) << c.name;
  }
}

TEST(ReadTXX, VersionsAndEndings) {
  // Heading A, an end record (-1), then heading B. The count of 3 covers B as well, so B can be
  // missing from the result only because the end record stopped the reading.
  auto page = [](const QByteArray& version, qint32 count) {
    TPageWriter w(version, count);
    w.Record().Int(3).Str("1").Str("A").Int(0).Record().Int(-1).Record().Int(3).Str("1").Str("B").Int(0);
    return w.Bytes();
  };
  // The end record ends the page; minor versions 0 to 2 skip fewer strings.
  EXPECT_EQ(ReadTXXBytes(page("1.06", 3)), kHeader + "<H1>A</H1>\r\n" + kFooter);
  // Version 1.00 has no string before the count and 1.02 has one. Skipping a wrong number would
  // read the count from the wrong place and lose heading A.
  EXPECT_EQ(ReadTXXBytes(page("1.00", 3)), kHeader + "<H1>A</H1>\r\n" + kFooter);
  EXPECT_EQ(ReadTXXBytes(page("1.02", 3)), kHeader + "<H1>A</H1>\r\n" + kFooter);
  // What gives nothing.
  EXPECT_EQ(ReadTXXBytes(page("2.00", 3)), QString());
  EXPECT_EQ(ReadTXXBytes(page("1.x6", 3)), QString());
  // A count of 0 gives nothing even though records follow it.
  EXPECT_EQ(ReadTXXBytes(page("1.06", 0)), QString());
  // One letter short of the signature; the next check has all its letters but in lower case.
  EXPECT_EQ(ReadTXXBytes("Tabrix Express Fil"), QString());
  EXPECT_EQ(ReadTXXBytes("tabrix express file1.06"), QString());
  // An end record with nothing before it gives an empty result rather than a header and footer
  // with no body.
  TPageWriter endFirst;
  endFirst.Record().Int(-1);
  EXPECT_EQ(ReadTXXBytes(endFirst.Bytes()), QString());
  // Kind 9 is none of the kinds in the table above. Reading stops there, but the heading before it
  // is kept and the footer still closes the page.
  TPageWriter unknown;
  unknown.Record().Int(3).Str("4").Str("kept").Int(0).Record().Int(9).Str("lost");
  EXPECT_EQ(ReadTXXBytes(unknown.Bytes()), kHeader + "<H4>kept</H4>\r\n" + kFooter);
}

TEST(ReadTXX, DamagedFilesGiveTheWholeRecords) {
  TPageWriter w(QByteArray("1.06"), 1000);  // claims far more than it holds
  // The second record has its text but lacks the alignment and the last byte, so it is incomplete
  // even before the loop below cuts up to 14 bytes more.
  w.Record().Int(3).Str("1").Str("A").Int(0).Record().Int(0).Str("cut short");
  const QByteArray bytes = w.Bytes();
  EXPECT_EQ(ReadTXXBytes(bytes), kHeader + "<H1>A</H1>\r\n" + kFooter);
  // Cut anywhere inside the second record, or with a length past the end.
  for (qsizetype cut = bytes.size() - 1; cut > bytes.size() - 15; --cut)
    EXPECT_EQ(ReadTXXBytes(bytes.left(cut)), kHeader + "<H1>A</H1>\r\n" + kFooter) << cut;
  QByteArray huge = TPageWriter().Bytes();
  // With no records the last four bytes are the count, 0. They are taken off so that a count of 1
  // can replace them, followed by kind 0 and a text length of 2147483647 with no text behind it.
  huge.chop(4);
  AppendInt32(huge, 1);
  AppendInt32(huge, 0);
  AppendInt32(huge, 0x7FFFFFFF);
  EXPECT_EQ(ReadTXXBytes(huge), QString());
}

TEST(ReadTXX, ManySmallRecordsEndInOneFooter) {
  TPageWriter w;
  QString body;
  for (int i = 0; i < 2000; ++i) {
    // Alignment 0 and a last byte of 0 add no markup, so the numbers run together as "0123..." and
    // a footer written between records would show.
    w.Record().Int(0).Str(QString::number(i)).Int(0).Byte(0);
    body += QString::number(i);
  }
  EXPECT_EQ(ReadTXXBytes(w.Bytes()), kHeader + body + kFooter);
}

// The second read must carry nothing over from the first, neither its text nor its end record.
TEST(ReadTXX, TwoFilesInARow) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txe"), b = dir.filePath("b.txe");
  for (const auto& [path, text] : {std::pair{a, QStringLiteral("first")}, std::pair{b, QStringLiteral("second")}}) {
    TPageWriter w;
    w.Record().Int(0).Str(text).Int(0).Byte(0).Record().Int(-1);
    // Declared inside the loop, so the file is closed and its bytes are on disk before ReadTXXFile
    // opens it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(w.Bytes());
  }
  EXPECT_EQ(ReadTXXFile(a), kHeader + "first" + kFooter);
  EXPECT_EQ(ReadTXXFile(b), kHeader + "second" + kFooter);
  EXPECT_EQ(ReadTXXFile(dir.path()), QString());
  // An endless device: the call has to come back with nothing instead of reading on for an end.
  EXPECT_EQ(ReadTXXFile(QStringLiteral("/dev/zero")), QString());
}

}  // namespace
