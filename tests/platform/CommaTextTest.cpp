// Lists kept as one line of comma text.
#include "platform/CommaText.h"
#include "platform/FileFilter.h"

#include <gtest/gtest.h>

using namespace tabrix;

// Checks the comma-text conversion both ways, by the exact text written, the looser forms accepted
// on reading and a write-then-read round trip, and then how a dialog's filter string becomes a
// list of name filters.
TEST(CommaText, WritesQuotesOnlyWhereNeeded) {
  EXPECT_EQ(ToCommaText({"a", "b c", "d,e", "say \"hi\"", "", "tab\there"}),
            "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\",,\"tab\there\"");
  EXPECT_EQ(ToCommaText({}), "");
}

TEST(CommaText, ReadsTheWaysListsAreWritten) {
  struct Case {
    const char* text;
    QStringList entries;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a,b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"a b", {"a", "b"}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCommaText(QString::fromUtf8(c.text)), c.entries) << c.text;
}

TEST(CommaText, RoundTripsAwkwardEntries) {
  // Empty entries at both ends check that a leading or trailing comma still yields an entry. The
  // blanks in " lead" and "trail " survive only because they are written in quotes: unquoted ones
  // are trimmed.
  const QStringList entries{"", "x", " lead", "trail ", "a,b", "\"", "\"\"", "line\r\nbreak", "ünï €", ""};
  EXPECT_EQ(FromCommaText(ToCommaText(entries)), entries);
}

TEST(FileFilter, DialogFiltersBecomeNameFilters) {
  EXPECT_EQ(NameFiltersFromFilter("HTML files|*.htm;*.html|All files (*.*)|*.*"),
            QStringList({"HTML files (*.htm *.html)", "All files (*)"}));
  EXPECT_EQ(NameFiltersFromFilter(""), QStringList());
}
