/*
 * Pins down how HTML tag text is read and edited as plain strings: looking up, setting and
 * removing attributes, cutting a page into tags and fragments, naming the element a tag stands
 * for, and toggling tag pairs and comments. The table-driven tests stream the row's input into the
 * assertion, so a failing row names itself. The editing functions change their QString argument in
 * place, so the loops copy the row's text into a new QString before the call.
 */
#include "common/uTagUtils.h"

#include <gtest/gtest.h>

using namespace tabrix;

// The name matches in any letter case but must be followed directly by the equals sign, so a blank
// between them gives an empty result. The match is a plain substring search: src is also found
// inside lowsrc, and low.gif is returned because it stands first. A bare value ends at a blank, a
// line break, the closing bracket or the end of an unclosed tag, while a quoted value keeps its
// line break.
TEST(TagAttributeTest, GetReadsTheValueByThePlainSubstringRules) {
  struct Case {
    const char* tag;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"<IMG SRC=\"Pic.GIF\" ALT=\"a b\">", "src", "Pic.GIF"},
      {"<IMG SRC=\"Pic.GIF\" ALT=\"a b\">", "alt", "a b"},
      {"<img src=a.gif width=10>", "src", "a.gif"},
      {"<img src=a.gif width=10>", "width", "10"},
      {"<img lowsrc=\"low.gif\" src=\"a.gif\">", "src", "low.gif"},
      {"<img src =\"a.gif\">", "src", ""},
      {"<img alt= \"x\">", "alt", ""},
      {"<img width= 10>", "width", "10"},
      {"<img src=\"a.gif\">", "alt", ""},
      {"<a title=\"a>b\">", "title", ""},
      {"\r\n  <img src=\"a.gif\">", "src", "a.gif"},
      {"<img src=a.gif\r\nalt=x>", "src", "a.gif"},
      {"<img src=\"a\r\nb\">", "src", "a\r\nb"},
      {"<img src=", "src", ""},
      {"<img src=a.gif", "src", "a.gif"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTagAttribute(c.tag, c.name), c.want) << c.tag << " / " << c.name;
}

// A new value is written in double quotes even where the old one was bare. An existing attribute
// keeps its own spelling (SRC finds src and leaves it), while a missing one is added as the caller
// spells it, and blanks behind the closing bracket are kept. An empty value has two forms: width
// alone when the attribute is added, width with empty quotes when it replaces the 10.
TEST(TagAttributeTest, SetReplacesAnExistingValueOrAddsBeforeTheClosingBracket) {
  struct Case {
    const char* tag;
    const char* name;
    const char* value;
    const char* want;
  };
  const Case cases[] = {
      {"<img src=a.gif alt=x>", "src", "b.gif", "<img src=\"b.gif\" alt=x>"},
      {"<img src=\"a.gif\" alt=x>", "SRC", "b.gif", "<img src=\"b.gif\" alt=x>"},
      {"<img src=a.gif>", "src", "b.gif", "<img src=\"b.gif\">"},
      {"<hr>", "width", "50", "<hr width=\"50\">"},
      {"<hr>", "width", "", "<hr width>"},
      {"<hr>  \r\n", "Width", "50", "<hr Width=\"50\">  \r\n"},
      {"  <hr width=10>", "width", "", "  <hr width=\"\">"},
      {"<p title=x>", "title", "say \"hi\"", "<p title=\"say \"hi\"\">"},
  };
  for (const Case& c : cases) {
    QString tag = c.tag;
    SetTagAttribute(tag, c.name, c.value);
    EXPECT_EQ(tag, c.want) << c.tag << " / " << c.name;
  }
}

// Taking one blank along keeps the remaining parts one blank apart. With two blanks before size,
// one is left over. A tag without the attribute comes back unchanged.
TEST(TagAttributeTest, RemoveTakesTheAttributeAndOneBlankBeforeIt) {
  struct Case {
    const char* tag;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"<hr noshade width=\"50\">", "width", "<hr noshade>"},
      {"<hr noshade width=\"50\">", "noshade", "<hr width=\"50\">"},
      {"<hr width=50 noshade>", "WIDTH", "<hr noshade>"},
      {"<hr width=50>", "width", "<hr>"},
      {"<hr>", "width", "<hr>"},
      {"<hr  size=2>", "size", "<hr >"},
  };
  for (const Case& c : cases) {
    QString tag = c.tag;
    RemoveTagAttribute(tag, c.name);
    EXPECT_EQ(tag, c.want) << c.tag << " / " << c.name;
  }
}

// Trimming has to come first: in the first row two blanks stand outside the quotes on either side,
// so the quotes reach the ends of the text only after the trim.
TEST(TagAttributeTest, StripQuotesTrimsThenDropsTheQuotes) {
  EXPECT_EQ(StripQuotes("  \"inner text\"  "), "inner text");
  EXPECT_EQ(StripQuotes("abc\""), "abc");
  EXPECT_EQ(StripQuotes("\"abc"), "ab");
  EXPECT_EQ(StripQuotes("plain"), "plain");
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes(""), "");
}

TEST(HtmlFragmentTest, ExtractAllFragmentsFindsTheStartInAnyCaseButTheEndExactly) {
  // The old entry shows that the list is emptied before it is filled.
  QStringList list{"stale"};
  // The result is the index of the last entry, not the count: 1 for two fragments, 0 for one, -1
  // for none. With the flag set, an entry starts with its zero-based offset and a comma; the
  // second fragment begins behind a, five characters and b, hence 7.
  EXPECT_EQ(ExtractAllFragments("a{{x}}b{{y}}", "{{", "}}", true, list), 1);
  EXPECT_EQ(list, (QStringList{"1,{{x}}", "7,{{y}}"}));
  EXPECT_EQ(ExtractAllFragments("a{{x}}b{{y}}", "{{", "}}", false, list), 1);
  EXPECT_EQ(list, (QStringList{"{{x}}", "{{y}}"}));

  EXPECT_EQ(ExtractAllFragments("x<STYLE>s</style>y", "<style>", "</style>", true, list), 0);
  EXPECT_EQ(list, (QStringList{"1,<STYLE>s</style>"}));
  EXPECT_EQ(ExtractAllFragments("x<style>s</STYLE>y", "<style>", "</style>", true, list), -1);
  EXPECT_TRUE(list.isEmpty());
}

TEST(HtmlFragmentTest, SplitTagsClosesDeclarationsAtTheCommentEnd) {
  QStringList list;
  // A comment ends at its own end mark, so the bracket between x and y does not cut it. The result
  // is again the last index, 3 for four entries, and the d behind the last tag is not listed.
  EXPECT_EQ(SplitTags("a<b>c<!-- x > y -->d", list, false, true), 3);
  EXPECT_EQ(list, (QStringList{"a", "<b>", "c", "<!-- x > y -->"}));
  // The first flag puts the zero-based offset before an entry, the second decides whether text
  // between tags is listed. With the text left out only the two tags remain, at 1 and 5.
  EXPECT_EQ(SplitTags("a<b>c<!-- x > y -->d", list, true, false), 1);
  EXPECT_EQ(list, (QStringList{"1,<b>", "5,<!-- x > y -->"}));
  // Text made only of blanks and line breaks gives no entry, even when text is asked for.
  EXPECT_EQ(SplitTags(" \r\n<p>  <i>", list, false, true), 1);
  EXPECT_EQ(list, (QStringList{"<p>", "<i>"}));
  EXPECT_EQ(SplitTags("x<b", list, false, true), 0);  // an unclosed tag ends the list
  EXPECT_EQ(list, (QStringList{"x"}));
}

TEST(HtmlFragmentTest, ElementKindFollowsTheOrderOfTests) {
  struct Case {
    const char* text;
    const char* kind;
    // Kept apart from the kind because a named element need not have a dialog: the table row has a
    // kind but expects false.
    bool dialog;
  };
  const Case cases[] = {
      {"<IMG src=a.gif>", "Image", true},
      {"<A HREF=\"mailto:x@y\">", "Hypertext Link", true},
      {"<A HREF =\"mailto:x@y\">", "Email Link", true},
      {"<a href =\"ftp://host\">", "FTP Link", true},
      {"<a href =\"news://group\">", "News Link", true},
      {"<a href =\"http://host\">", "Hypertext Link", true},
      {"<a href =\"page.htm\">", "Hypertext Link", true},
      {"<a name=x>", "", false},
      {"<hr>", "Line", true},
      {"<table>", "Table", false},
      {"<font size=2>", "Font", true},
      {"<body>", "Body", true},
      {"<pre>", "Paragraph", true},
      {"<ul>", "Bulleted List", true},
      {"<ol>", "Numbered List", true},
      {"<dl>", "Definition List", true},
      {"<img", "", false},
      {"plain", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElementKindOfTag(c.text), c.kind) << c.text;
    EXPECT_EQ(HasTagDialog(c.text), c.dialog) << c.text;
  }
  EXPECT_TRUE(IsTagText("<b>"));
  EXPECT_FALSE(IsTagText(" <b>"));
  EXPECT_FALSE(IsTagText(""));
}

// The whole tag name and a real attribute are required: abbr is not an a tag, and href inside the
// quoted title does not count. An href without a value is enough, but a missing closing bracket
// gives no kind.
TEST(HtmlFragmentTest, ALinkIsAnATagWithAnHrefWhereverItStands) {
  const std::pair<const char*, const char*> cases[] = {
      {"<a class=x href=\"p.html\">", "Hypertext Link"},
      {"<A TARGET=_top HREF=p.html>", "Hypertext Link"},
      {"<a\r\n  href=\"p.html\">", "Hypertext Link"},
      {"<a title=\"t\" href = \"mailto:x@y\">", "Email Link"},
      {"<a id=n href>", "Hypertext Link"},
      {"<a name=x>", ""},
      {"<a name=x title=\"href=y\">", ""},
      {"<abbr href=x>", ""},
      {"<a class=x href=\"p.html\"", ""},
  };
  for (const auto& [text, kind] : cases) {
    EXPECT_EQ(ElementKindOfTag(QString::fromLatin1(text)), QString::fromLatin1(kind)) << text;
    // Tests the first character of kind, so a row expects a dialog exactly when its kind is not
    // empty.
    EXPECT_EQ(HasTagDialog(QString::fromLatin1(text)), *kind != 0) << text;
  }
}

// Both strings may be changed. When the opening tag at the front of start appears again further
// on, in any letter case, the front tag and the inner tags are taken out and the closing tag in
// end is emptied.
TEST(HtmlFragmentTest, RemoveInnerTagPairTogglesARepeatedPairOff) {
  QString start = "<B>a <b>b</b> c";
  QString end = "</B>";
  EXPECT_TRUE(RemoveInnerTagPair(start, end));
  EXPECT_EQ(start, "a b c");
  EXPECT_EQ(end, "");

  // Here the inner tag is not closed within start. Both opening tags go, but the closing tag in
  // end stays.
  start = "<i>a <I>b";
  end = "</i>";
  EXPECT_TRUE(RemoveInnerTagPair(start, end));
  EXPECT_EQ(start, "a b");
  EXPECT_EQ(end, "</i>");

  start = "<b>plain";
  end = "</b>";
  EXPECT_FALSE(RemoveInnerTagPair(start, end));
  EXPECT_EQ(start, "<b>plain");
  EXPECT_EQ(end, "</b>");

  // The text has to begin with a complete tag. Without the opening bracket nothing is changed,
  // although a b tag follows later.
  start = "b>x<b>y";
  end = "</b>";
  EXPECT_FALSE(RemoveInnerTagPair(start, end));
  EXPECT_EQ(start, "b>x<b>y");
}

// Unwrapping keeps what stands between the opening mark and the last closing mark, so an earlier
// closing mark survives as text and x and y outside the marks are dropped. Without a closing mark
// the result is false and the text is untouched, which the toggle below relies on.
TEST(CommentMarkerTest, TogglingWrapsAndUnwrapsWithoutLosingCharacters) {
  struct Case {
    const char* text;
    bool unwrapped;
    const char* after;
  };
  const Case cases[] = {
      {"abc", false, "abc"},
      {"<!--abc-->", true, "abc"},
      {"<!-- abc -->", true, " abc "},
      {"x<!--a-->b-->y", true, "a-->b"},
      {"<!--abc", false, "abc"},
      {"<!---->", true, ""},
  };
  for (const Case& c : cases) {
    QString text = c.text;
    EXPECT_EQ(UnwrapComment(text), c.unwrapped) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }

  // The document's toggle: unwrap, and wrap when that found no whole comment.
  auto toggle = [](QString text) {
    if (!UnwrapComment(text)) WrapComment(text);
    return text;
  };
  EXPECT_EQ(toggle("abc"), "<!--abc-->");
  EXPECT_EQ(toggle(toggle("abc")), "abc");
  EXPECT_EQ(toggle("<!-- keep blanks -->"), " keep blanks ");
  // Wrapping adds only the mark that is missing, so a half comment is completed instead of getting
  // a second opening mark.
  EXPECT_EQ(toggle("<!--half"), "<!--half-->");
}
