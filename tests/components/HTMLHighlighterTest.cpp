/*
 * Checks how HTML is split into classed runs, first for a single tag and then for part of a
 * document. The fixture loads the shipped HTML 4 syntax, which supplies the attribute types used
 * to class values. Results are compared as readable class:text strings, and the runs must also
 * join up without gaps.
 */
#include "components/uHTMLHighlighter.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

class HTMLHighlighterTest : public test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    syntax_.Load(FindShippedFile("syntax/HTMLSpec4.stx"));
  }
  HTMLSyntaxManager syntax_;
};

// The tag's text with each run written as class:text, for readable tables.
QString Show(QStringView tag, const std::vector<THighlightRun>& runs) {
  QStringList parts;
  int covered = 0;
  for (const THighlightRun& run : runs) {
    // A run must start where the last one ended, so a gap or overlap fails here; the check after
    // the loop catches text left uncovered.
    EXPECT_EQ(run.Start, covered);
    parts << QStringLiteral("%1:%2").arg(run.Class).arg(tag.mid(run.Start, run.Length));
    covered += run.Length;
  }
  EXPECT_EQ(covered, tag.size());
  return parts.join(u'|');
}

}  // namespace

TEST_F(HTMLHighlighterTest, ValuesAreClassedByTheirAttributesType) {
  struct TCase {
    QString tag;
    QString runs;
  };
  // WIDTH=50% gets 8 and the colour name navy gets 10 from the attribute's type, but BORDER=x is
  // no number and gets 7. On the unknown tag X the look of the value decides: 12 gives 8, #00ff00
  // gives 10.
  const std::vector<TCase> cases = {
      {"<TABLE ALIGN=\"center\" WIDTH=50% BORDER=x BGCOLOR=#FF0000>",
       "2:<|4:TABLE |5:ALIGN|2:=|9:\"center\"|4: |5:WIDTH|2:=|8:50%|4: |5:BORDER|2:=|7:x|4: |5:BGCOLOR|2:=|10:#FF0000|2:>"},
      {"<TABLE ALIGN=middle>", "2:<|4:TABLE |5:ALIGN|2:=|7:middle|2:>"},
      {"<img src='a b.gif' alt=\"x > y\"/>", "2:<|4:img |5:src|2:=|11:'a b.gif'|4: |5:alt|2:=|7:\"x > y\"|2:/>"},
      {"<FONT COLOR=\"navy\" SIZE=+1>", "2:<|4:FONT |5:COLOR|2:=|10:\"navy\"|4: |5:SIZE|2:=|8:+1|2:>"},
      {"<FRAMESET ROWS=\"20%, *,100\">", "2:<|4:FRAMESET |5:ROWS|2:=|8:\"20%, *,100\"|2:>"},
      {"</P>", "2:</|4:P|2:>"},
      {"<INPUT CHECKED>", "2:<|4:INPUT |5:CHECKED|2:>"},
      {"<X Y=12 Z=#00ff00 W=\"text\">", "2:<|4:X |5:Y|2:=|8:12|4: |5:Z|2:=|10:#00ff00|4: |5:W|2:=|7:\"text\"|2:>"},
      {"<!DOCTYPE HTML>", "2:<!|4:DOCTYPE |5:HTML|2:>"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Show(c.tag, HighlightTag(c.tag, &syntax_)).toStdString(), c.runs.toStdString());
  // A null syntax manager is accepted; the enumerated value then drops from class 9 to 7.
  const QString plain = "<P ALIGN=\"center\">";
  EXPECT_EQ(Show(plain, HighlightTag(plain, nullptr)).toStdString(), "2:<|4:P |5:ALIGN|2:=|7:\"center\"|2:>");
}

TEST_F(HTMLHighlighterTest, RangesFollowTheElementsAndClip) {
  HTMLTextDocument doc;
  doc.SetSyntaxManager(&syntax_);
  doc.SetText("ab<!-- c --><B>d</B><P <I>");
  // Starting at 1 cuts the leading a off the first run. The unfinished P tag ends where the next
  // bracket opens, as one class 3 run.
  const std::vector<THighlightRun> runs = HighlightRange(doc, 1, doc.Length());
  QStringList shown;
  int pos = 1;
  for (const THighlightRun& run : runs) {
    EXPECT_EQ(run.Start, pos);
    pos += run.Length;
    shown << QStringLiteral("%1:%2").arg(run.Class).arg(doc.GetTextRange(run.Start, run.Start + run.Length));
  }
  EXPECT_EQ(pos, doc.Length());
  EXPECT_EQ(shown.join(u'|').toStdString(), "1:b|6:<!-- c -->|2:<|4:B|2:>|1:d|2:</|4:B|2:>|3:<P |2:<|4:I|2:>");
}
