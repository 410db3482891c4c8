// The listing parser, the field rules and the small protocol texts.

#include "ftp/FtpList.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Checks the parsing of FTP directory listings and the small text helpers around it, using strings
// alone and no connection. A table row pairs a server type and a raw line with the fields expected
// from it, and one parameterised test runs the rows through ParseFtpListLine. The tests after it
// cover what a single row cannot show: a state carried from line to line, server types that yield
// no entries, field splitting, SYST replies, announced sizes and PORT arguments.
struct ListCase {
  const char* label;
  FTPServerType type;
  const char* line;
  bool entry;
  // In the rows below 1 is a file, 2 a link and 3 a folder; 0 goes with a line that gives no
  // entry.
  int kind;
  const char* name;
  // Compared as text, since a DOS folder carries "<DIR>" here instead of a number.
  const char* size;
  // Runs of blanks come out as one, so "Dec  7  2025" is expected as "Dec 7 2025", and VM/VPS has
  // its time moved behind the date.
  const char* date;
  const char* permissions;
  const char* owner;
  const char* group;
};

// In Unix lines one blank ends the time or year and any further blank belongs to the name: "11:05
// sp ace \r" gives " sp ace ", with only the carriage return dropped. Bracketed rights take the
// owner's place, which moves "web" into the group. Names made only of blanks or control characters
// give no entry.
const ListCase kListCases[] = {
    {"unix folder with blanks", ftpstUNIX, "drwxr-xr-x   2 web  users      512 Jan 10 12:00 my pages", true, 3,
     "my pages", "512", "Jan 10 12:00", "drwxr-xr-x", "web", "users"},
    {"unix name with blanks at its ends", ftpstUNIX,
     "drwxr-xr-x   3 root     root         4096 Dec 17 11:05  sp ace \r", true, 3, " sp ace ", "4096",
     "Dec 17 11:05", "drwxr-xr-x", "root", "root"},
    {"unix name after a year", ftpstUNIX, "-rw-r--r--   1 web  users  7 Dec  7  2025  lead.html", true, 1,
     " lead.html", "7", "Dec 7 2025", "-rw-r--r--", "web", "users"},
    {"unix link", ftpstUNIX, "lrwxrwxrwx 1 web users 11 Jan 10 12:00 docs -> /home/docs", true, 2, "docs", "11",
     "Jan 10 12:00", "lrwxrwxrwx", "web", "users"},
    {"unix file named with an arrow", ftpstDefault, "-rw-r--r-- 1 web users 99 Jan 10 2024 a->b.htm", true, 1,
     "a->b.htm", "99", "Jan 10 2024", "-rw-r--r--", "web", "users"},
    {"unix bracketed rights", ftpstUNIX, "-rw-r--r-- [RWCEAFMS] web 1024 Mar 3 09:15 page.htm", true, 1, "page.htm",
     "1024", "Mar 3 09:15", "-rw-r--r--", "[RWCEAFMS]", "web"},
    {"total line", ftpstUNIX, "total 24", false, 0, "", "", "", "", "", ""},
    {"device line", ftpstUNIX, "crw-rw-rw- 1 root root 1, 3 Jan 10 12:00 null", false, 0, "", "", "", "", "", ""},
    {"empty line", ftpstUNIX, "", false, 0, "", "", "", "", "", ""},
    {"dos folder", ftpstNT, "01-20-99  10:30AM       <DIR>          images", true, 3, "images", "<DIR>",
     "01-20-99 10:30AM", "", "", ""},
    {"dos file whose name says group", ftpstNT, "01-20-99  10:30AM             2048 my-group.htm", true, 1,
     "my-group.htm", "2048", "01-20-99 10:30AM", "", "", ""},
    {"dos file named by blanks only", ftpstNT, "01-20-99  10:30AM             2048    ", false, 0, "", "", "", "",
     "", ""},
    {"dos file named by controls only", ftpstNT, "01-20-99  10:30AM             2048 \x01\x1f\t\r", false, 0, "", "",
     "", "", "", ""},
    {"dos folder named by controls only", ftpstNT, "01-20-99  10:30AM       <DIR>          \x1b\x02", false, 0, "",
     "", "", "", "", ""},
    {"unix file named by blanks only", ftpstUNIX, "-rw-r--r-- 1 web users 5 Jan 10 12:00    ", false, 0, "", "", "",
     "", "", ""},
    {"unix folder named by controls only", ftpstUNIX, "drwxr-xr-x 2 web users 512 Jan 10 12:00 \x01\x02\r", false,
     0, "", "", "", "", "", ""},
    {"windows server in unix style", ftpstNT, "-rw-r--r-- 1 owner group 5 Jan 10 12:00 a.txt", true, 1, "a.txt",
     "5", "Jan 10 12:00", "-rw-r--r--", "owner", "group"},
    {"vms file", ftpstVmsUcx, "INDEX.HTM;3  12  10-JAN-1999 12:00 [WEB] (RWED,RWED,RE,)", true, 1, "INDEX.HTM",
     "12", "10-JAN-1999 12:00", "", "", ""},
    {"vms folder", ftpstVmsMultinet, "PAGES.DIR;1  1  10-JAN-1999 12:00 [WEB]", true, 3, "PAGES", "1",
     "10-JAN-1999 12:00", "", "", ""},
    {"vm file", ftpstVM, "PROFILE EXEC A1 120 F 80 1999-01-10 12:00:00 WEB", true, 1, "PROFILE.EXEC", "120",
     "1999-01-10 12:00:00", "", "", ""},
    {"vm/vps file", ftpstVMVPS, "X FILE 12 1 2 3 12:00 01/10/99 end", true, 1, ".FILE", "12", "01/10/99 12:00",
     "", "", ""},
    {"vm/vps summary", ftpstVMVPS, "TOTALS: totals: 3 files", false, 0, "", "", "", "", "", ""},
};

class ListLine : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLine, ParsesAsTheServerWroteIt) {
  const ListCase& c = GetParam();
  // Entry and state are new for each row, so a line held back by one case cannot join the next.
  TFtpListEntry e;
  TListParseState state;
  // The field checks below also run for refused lines, so a refusal must leave the entry with kind
  // 0 and empty texts.
  EXPECT_EQ(ParseFtpListLine(c.type, QString::fromUtf8(c.line), e, state), c.entry);
  EXPECT_EQ(e.Kind, c.kind);
  EXPECT_EQ(e.Name, QString::fromUtf8(c.name));
  EXPECT_EQ(e.Size, QString::fromUtf8(c.size));
  EXPECT_EQ(e.Date, QString::fromUtf8(c.date));
  EXPECT_EQ(e.Permissions, QString::fromUtf8(c.permissions));
  EXPECT_EQ(e.Owner, QString::fromUtf8(c.owner));
  EXPECT_EQ(e.Group, QString::fromUtf8(c.group));
}

INSTANTIATE_TEST_SUITE_P(Families, ListLine, ::testing::ValuesIn(kListCases),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest rejects blanks and slashes in a parameter name, so "vm/vps
                           // file" becomes "vm_vps_file". Labels must still differ after this
                           // replacement, because duplicate names are refused too.
                           for (const char* p = info.param.label; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

TEST(ListParser, VmsNameWrappedOntoItsOwnLineJoinsTheNext) {
  TListParseState state;
  TFtpListEntry e;
  EXPECT_FALSE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("AVERYLONGFILENAME.HTML;1"), e, state));
  // This line has no name of its own; the parser takes it from the line held in the state, so both
  // calls must share that state.
  EXPECT_TRUE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("      8  10-JAN-1999 12:00 [WEB]"), e, state));
  EXPECT_EQ(e.Name, QStringLiteral("AVERYLONGFILENAME.HTML"));
  EXPECT_EQ(e.Size, QStringLiteral("8"));
  // Another listing's state is untouched by this one.
  TListParseState other;
  EXPECT_FALSE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("ALONE.HTM;1"), e, other));
  // Empty for two reasons: the completed entry used up the held name, and ALONE.HTM went into the
  // other state.
  EXPECT_TRUE(state.HeldLine.isEmpty());
}

// A name that wraps holds its own line only: a second wrapped name starts
// afresh, and a listing of lines that never complete one holds no more than
// one line (not a growing copy of the listing).
TEST(ListParser, VmsWrappedNamesHoldOneLineAtATime) {
  TListParseState state;
  TFtpListEntry e;
  EXPECT_FALSE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("FIRST.HTM;1"), e, state));
  EXPECT_FALSE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("SECOND.HTM;2"), e, state));
  EXPECT_TRUE(ParseFtpListLine(ftpstVmsUcx, QStringLiteral("      8  10-JAN-1999 12:00 [WEB]"), e, state));
  EXPECT_EQ(e.Name, QStringLiteral("SECOND.HTM"));
  // Appending instead of replacing would leave 2000 characters after these 1000 rounds; the check
  // below expects the two of a single line.
  for (int i = 0; i < 1000; ++i) ParseFtpListLine(ftpstVmsMultinet, QStringLiteral(" ;"), e, state);
  EXPECT_EQ(state.HeldLine, QStringLiteral(" ;"));
}

TEST(ListParser, ServersWithoutAFamilyGiveNoEntries) {
  for (FTPServerType t : {ftpstAutoDetect, ftpstMVS, ftpstMacFtpd, ftpstClix, ftpstQVT, ftpstNCSA, ftpstChameleon}) {
    TFtpListEntry e;
    TListParseState state;
    // The line is well formed for a Unix server, so the refusal can only come from the server
    // type.
    EXPECT_FALSE(ParseFtpListLine(t, QStringLiteral("-rw-r--r-- 1 web users 12 Jan 10 12:00 a.htm"), e, state)) << t;
  }
}

TEST(ListFields, FollowTheFieldRules) {
  EXPECT_EQ(ListField(QStringLiteral("a  b   c"), 0), QStringLiteral("a"));
  EXPECT_EQ(ListField(QStringLiteral("a  b   c"), 1), QStringLiteral("b"));
  EXPECT_EQ(ListField(QStringLiteral("a  b   c"), 2), QString());  // the last field is never returned
  // A leading blank is not skipped: it ends an empty field 0.
  EXPECT_EQ(ListField(QStringLiteral(" a b"), 0), QString());
  // Skipping two fields also skips the double blank before "c", and the blank and tab at the end
  // are trimmed.
  EXPECT_EQ(ListFieldsFrom(QStringLiteral("a b  c d \t"), 2), QStringLiteral("c d"));
  EXPECT_EQ(ListFieldsFrom(QStringLiteral("a b -> c"), 1), QStringLiteral("b"));
  // With false as third argument the arrow stays in the text, as a plain file such as "a->b.htm"
  // needs.
  EXPECT_EQ(ListFieldsFrom(QStringLiteral("a b->c"), 1, false), QStringLiteral("b->c"));
}

TEST(ServerType, ComesFromTheSystReply) {
  // The rows fix which match wins. Only the 215 replies select a family, so "502 UNIX" stays at
  // the default; Windows_NT beats UNIX when both appear; MultiNet and VPS are told apart from
  // plain VMS and VM.
  const std::pair<const char*, FTPServerType> cases[] = {
      {"215 UNIX Type: L8", ftpstUNIX},
      {"215 Windows_NT version 4.0", ftpstNT},
      {"215 UNIX emulated by Windows_NT", ftpstNT},
      {"500 SYST not understood", ftpstDefault},
      {"502 UNIX", ftpstDefault},
      {"215 VMS MultiNet V4.4", ftpstVmsMultinet},
      {"215 VMS V7.3", ftpstVmsUcx},
      {"215 VM/CMS", ftpstVM},
      {"215 VM/VPS", ftpstVMVPS},
      {"215 MVS is the operating system", ftpstMVS},
      {"215 Something else", ftpstDefault},
  };
  for (const auto& [reply, type] : cases) EXPECT_EQ(ServerTypeFromSyst(QString::fromLatin1(reply)), type) << reply;
}

TEST(ProtocolTexts, SizePortAndUnsafeNames) {
  EXPECT_EQ(SizeFromOpeningReply(QStringLiteral("150 Opening BINARY mode data connection for index.htm (2048 bytes).")),
            QStringLiteral("2048"));
  EXPECT_EQ(SizeFromOpeningReply(QStringLiteral("150 Opening data connection")), QString());
  // A bare number in brackets is not taken as a size; the reply that yields one says "bytes".
  EXPECT_EQ(SizeFromOpeningReply(QStringLiteral("150 Opening (2048)")), QString());
  // The port is sent as high and low byte: 5001 = 19 * 256 + 137.
  EXPECT_EQ(PortArgument(QStringLiteral("192.168.1.5"), 5001), QStringLiteral("192,168,1,5,19,137"));
  EXPECT_EQ(PortArgument(QStringLiteral("127.0.0.1"), 65535), QStringLiteral("127,0,0,1,255,255"));
  // A low byte of zero must still be written out, or the argument would have five numbers instead
  // of six.
  EXPECT_EQ(PortArgument(QStringLiteral("127.0.0.1"), 256), QStringLiteral("127,0,0,1,1,0"));
  // A line break ends an FTP command, so a name like this would send DELE as a second command.
  EXPECT_TRUE(HasLineBreakOrNul(QStringLiteral("x\r\nDELE index.html")));
  EXPECT_TRUE(HasLineBreakOrNul(QStringLiteral("a\nb")));
  EXPECT_TRUE(HasLineBreakOrNul(QString(QChar(0))));
  EXPECT_FALSE(HasLineBreakOrNul(QStringLiteral("my pages/ünï.htm")));
}

}  // namespace
