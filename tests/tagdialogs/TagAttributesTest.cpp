// Whole-name attribute reading and editing on the first tag of a text, with
// malformed tags.

#include "common/uTagAttributes.h"
#include "components/uHTMLPropSheet.h"
#include "support/TestSupport.h"
#include "tagdialogs/uDocProperties.h"
#include "tagdialogs/uFormFieldModels.h"
#include "tagdialogs/uImageModels.h"
#include "tagdialogs/uLinkModel.h"
#include "tagdialogs/uSmallDialogModels.h"

#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

TEST(WholeTagAttributes, NamesMatchWholeAndNeverInsideValues) {
  struct Case {
    const char* text;
    const char* name;
    const char* value;
    bool present;
  } cases[] = {
      {"<IMG LOWSRC=\"a_sm.jpg\" SRC=\"a.gif\">", "src", "a.gif", true},
      {"<IMG LOWSRC=\"a_sm.jpg\">", "src", "", false},
      {"<a data-target=\"x\" href=y>", "target", "", false},
      {"<a title=\"href=bad\" href='good'>", "href", "good", true},
      {"<a href = \"spaced\" >", "HREF", "spaced", true},
      {"<hr noshade width=50%>", "NOSHADE", "", true},
      {"<a href=\"open", "href", "open", true},
      {"<a href=\"x>y\">text", "href", "x>y", true},
      // A quote inside an unquoted value opens nothing: the tag ends at its
      // own ">", not past text that only pairs its quote.
      {"<img alt=it's>Tom's pic <b src='x'>", "src", "", false},
      {"<img alt=it's src=a.png> Tom's >", "src", "a.png", true},
      {"text <b>x</b> <a href=z>", "href", "", false},
      {"no tag at all", "href", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetWholeTagAttribute(QString::fromUtf8(c.text), QLatin1String(c.name)), QString::fromUtf8(c.value));
    EXPECT_EQ(HasWholeTagAttribute(QString::fromUtf8(c.text), QLatin1String(c.name)), c.present);
  }
}

TEST(WholeTagAttributes, SetAndRemoveTouchOnlyTheFirstTag) {
  struct Case {
    const char* text;
    bool set;
    const char* name;
    const char* value;
    const char* result;
  } cases[] = {
      {"<HR>", true, "WIDTH", "50", "<HR WIDTH=\"50\">"},
      {"<HR>", true, "NOSHADE", "", "<HR NOSHADE>"},
      {"<a href=x>old</a>", true, "HREF", "y", "<a href=\"y\">old</a>"},
      {"<a href=x>old</a>", true, "TARGET", "_top", "<a href=x TARGET=\"_top\">old</a>"},
      {"<IMG LOWSRC=\"l.jpg\" SRC=\"a.gif\">", true, "SRC", "b.gif", "<IMG LOWSRC=\"l.jpg\" SRC=\"b.gif\">"},
      {"<br />", true, "CLASS", "c", "<br CLASS=\"c\" />"},
      {"<a href=\"open", true, "HREF", "x", "<a href=\"x\""},
      {"<a href=x target=\"_top\">t</a>", false, "TARGET", "", "<a href=x>t</a>"},
      {"<hr noshade size=2>", false, "NOSHADE", "", "<hr size=2>"},
      {"<a data-target=x>t</a>", false, "TARGET", "", "<a data-target=x>t</a>"},
      // A removal never joins what stood on either side of the attribute.
      {"<a href=\"x\"/ target=_top>t</a>", false, "TARGET", "", "<a href=\"x\"/>t</a>"},
      {"<hr class=c width=\"50%\"/ noshade>", false, "WIDTH", "", "<hr class=c / noshade>"},
      {"<img a=\"x\"b=1>", false, "A", "", "<img b=1>"},
      // Nor does it leave a bare name before a stray "=", which would make
      // what follows that name's value: the "=" goes with it.
      {"<hr noshade align=left =size=>", false, "ALIGN", "", "<hr noshade size=>"},
      {"<hr noshade align=\"left\"=size>", false, "ALIGN", "", "<hr noshade size>"},
      {"<hr = a=\"1\" =b>", false, "A", "", "<hr = b>"},
      {"plain", true, "HREF", "x", "plain"},
      // A value holding a double quote goes in single quotes.
      {"<body onload='go(\"a\")'>", true, "onLoad", "go(\"a\");init()", "<body onload='go(\"a\");init()'>"},
      {"<body onload=go()>", true, "onLoad", "go(\"a\")", "<body onload='go(\"a\")'>"},
      {"<a title='x'>t</a>", true, "TITLE", "it's", "<a title=\"it's\">t</a>"},
      {"<a>t</a>", true, "TITLE", "\"it's\"", "<a TITLE=\"&quot;it's&quot;\">t</a>"},
      {"<img alt=it's>Tom's >", true, "WIDTH", "9", "<img alt=it's WIDTH=\"9\">Tom's >"},
      // After an open last value a new attribute would be read as that
      // value: it goes before that attribute, which stays as written.
      {"<img src=\"a.png\" alt=>", true, "WIDTH", "10", "<img src=\"a.png\" WIDTH=\"10\" alt=>"},
      {"<img src=\"a.png\" alt= >", true, "BORDER", "0", "<img src=\"a.png\" BORDER=\"0\" alt= >"},
      {"<a title=>t</a>", true, "TARGET", "_top", "<a TARGET=\"_top\" title=>t</a>"},
      {"<hr id=\"x>", true, "NOSHADE", "", "<hr NOSHADE id=\"x>"},
      {"<img src=\"a\"alt=>", true, "BORDER", "0", "<img src=\"a\" BORDER=\"0\" alt=>"},
      // A "/" that ends an unquoted value belongs to it.
      {"<img alt= />", true, "WIDTH", "1", "<img alt= / WIDTH=\"1\">"},
      {"<a href=x/>t</a>", true, "TARGET", "_top", "<a href=x/ TARGET=\"_top\">t</a>"},
      {"<img src=\"a.png\" alt=>", true, "ALT", "pic", "<img src=\"a.png\" alt=\"pic\">"},
      // A repeated name is set in its first copy; the later ones go, so that
      // none still says what the value no longer says.
      {"<img alt=a src=x alt=b>", true, "ALT", "", "<img alt=\"\" src=x>"},
      {"<img alt src=x ALT=b alt='c'>", true, "alt", "d", "<img alt=\"d\" src=x>"},
      {"<hr noshade size=2 NOSHADE>", true, "NOSHADE", "", "<hr noshade size=2>"},
      {"<hr size=1 noshade size=2 =x>", true, "SIZE", "3", "<hr size=\"3\" noshade x>"},
      {"<a href=a>t</a><a href=b href=c>", true, "HREF", "d", "<a href=\"d\">t</a><a href=b href=c>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    QString text = QString::fromUtf8(c.text);
    if (c.set) SetWholeTagAttribute(text, QLatin1String(c.name), QString::fromUtf8(c.value));
    else RemoveWholeTagAttribute(text, QLatin1String(c.name));
    EXPECT_EQ(text, QString::fromUtf8(c.result));
  }
}

TEST(WholeTagAttributes, FindTagNamedNeedsTheWholeName) {
  const QString text = QStringLiteral("<abbr>x</abbr> <A\nHREF=y>");
  const TTagSpan span = FindTagNamed(text, QStringLiteral("a"));
  ASSERT_TRUE(span.found());
  EXPECT_EQ(text.mid(span.start, span.length()), QStringLiteral("<A\nHREF=y>"));
  EXPECT_FALSE(FindTagNamed(QStringLiteral("<b>x</b>"), QStringLiteral("a")).found());
  // A quote opens a quoted value only where a value begins.
  for (const char* tag : {"<b alt=it's>", "<b alt = 'it>s'>", "<b title=\"a>b\" alt=it's>", "<b 'x>", "<b alt=x\"y>",
                          "<b = title=\"a>b\">", "<b title=\"a>b\" alt=\"x>"}) {
    const QString page = QString::fromUtf8(tag) + QStringLiteral("bold</b> Tom's > end");
    EXPECT_EQ(page.left(FindTagNamed(page, QStringLiteral("b")).end), QString::fromUtf8(tag)) << tag;
  }
}

TEST(MarkupValues, TypedTextIsEscapedAndReadBackAsTyped) {
  struct Case {
    const char* typed;
    const char* attribute;  // AttributeValueText
    const char* content;    // ElementContentText
  } cases[] = {
      {"say \"hi\" <now>", "say &quot;hi&quot; <now>", "say \"hi\" &lt;now>"},
      {"Tom & Jerry", "Tom &amp; Jerry", "Tom &amp; Jerry"},
      {"&copy; 2026 &#169; &#xA9;", "&copy; 2026 &#169; &#xA9;", "&copy; 2026 &#169; &#xA9;"},
      {"a&b;c & d", "a&b;c &amp; d", "a&b;c &amp; d"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(AttributeValueText(typed), QString::fromUtf8(c.attribute));
    EXPECT_EQ(ElementContentText(typed), QString::fromUtf8(c.content));
    // What was written reads back as typed, apart from references the user
    // typed, which a reader shows as their characters.
    if (!typed.contains(QLatin1Char('&')) || typed.contains(QLatin1String(" & "))) {
      EXPECT_EQ(MarkupValuePlain(AttributeValueText(typed)), typed);
      EXPECT_EQ(MarkupValuePlain(ElementContentText(typed)), typed);
    }
  }
  EXPECT_EQ(MarkupValuePlain(QStringLiteral("&QUOT;&#34;&#x3C;&gt;&amp;amp; &nbsp; &#0; &#xD800; & ;")),
            QStringLiteral("\"\"<>&amp; &nbsp; &#0; &#xD800; & ;"));
}

// A dialog's edit applied to the page's own tag: only what differs between
// the dialog's untouched result and its edited one reaches the page.
TEST(TagEdit, OnlyTheUsersChangesReachThePagesTag) {
  struct Case {
    const char* name;
    const char* original;
    const char* untouched;
    const char* edited;
    const char* result;
  } cases[] = {
      {"nothing changed: respellings and dropped attributes stay as read",
       "<img src='a b.png' class=x data-k=\"1\" alt=\"\">", "<IMG SRC=\"a%20b.png\" BORDER=\"0\">", "<IMG SRC=\"a%20b.png\" BORDER=\"0\">",
       "<img src='a b.png' class=x data-k=\"1\" alt=\"\">"},
      {"one value changed in its place", "<img class=x alt=old src=a.png>", "<IMG SRC=\"a.png\" ALT=\"old\">",
       "<IMG SRC=\"a.png\" ALT=\"new one\">", "<img class=x alt=\"new one\" src=a.png>"},
      {"a cleared value goes with its blank", "<hr class=c width=\"50%\" noshade>", "<HR WIDTH=\"50%\" NOSHADE>",
       "<HR NOSHADE>", "<hr class=c noshade>"},
      {"an added value goes before >", "<body lang=en>", "<BODY BGCOLOR=\"#C0C0C0\">", "<BODY BGCOLOR=\"#FFFFFF\">",
       "<body lang=en BGCOLOR=\"#FFFFFF\">"},
      {"before />", "<input type=checkbox id=menu checked />", "<INPUT TYPE=\"checkbox\" NAME=\"\" CHECKED>",
       "<INPUT TYPE=\"checkbox\" NAME=\"m\" CHECKED>", "<input type=checkbox id=menu checked NAME=\"m\" />"},
      {"a value compares after references", "<a href=\"a?x=1&amp;y=2\">t</a>", "<A HREF=\"a?x=1&y=2\">t</A>",
       "<A HREF=\"a?x=1&y=2\">t</A>", "<a href=\"a?x=1&amp;y=2\">t</a>"},
      {"a quoted > stays inside the tag", "<body onload=\"f(x => x)\">", "<BODY>", "<BODY TEXT=\"#000000\">",
       "<body onload=\"f(x => x)\" TEXT=\"#000000\">"},
      {"the content changed goes in whole, the page's end tag stays", "<a href=x>old <b>t</b></a >", "<A HREF=\"x\">old t</A>",
       "<A HREF=\"x\">new</A>", "<a href=x>new</a >"},
      // Two edits at one place: a value for a bare (or empty) last attribute
      // and an attribute added after it.
      {"a bare last attribute given a value, another added", "<img src=a.png alt>", "<IMG SRC=\"a.png\" ALT=\"\">",
       "<IMG SRC=\"a.png\" ALT=\"pic\" WIDTH=\"10\">", "<img src=a.png alt=\"pic\" WIDTH=\"10\">"},
      {"an empty last value given one, another added", "<img src=a.png alt=>", "<IMG SRC=\"a.png\" ALT=\"\">",
       "<IMG SRC=\"a.png\" ALT=\"pic\" WIDTH=\"10\">", "<img src=a.png alt=\"pic\" WIDTH=\"10\">"},
      {"an empty value before a blank given one, another added", "<img src=a.png alt= >", "<IMG SRC=\"a.png\" ALT=\"\">",
       "<IMG SRC=\"a.png\" ALT=\"pic\" WIDTH=\"10\">", "<img src=a.png alt= \"pic\" WIDTH=\"10\">"},
      {"an attribute added after an empty last value left empty", "<img src=\"a.png\" alt=>", "<IMG SRC=\"a.png\" ALT=\"\">",
       "<IMG SRC=\"a.png\" ALT=\"\" WIDTH=\"10\" BORDER=\"0\">", "<img src=\"a.png\" WIDTH=\"10\" BORDER=\"0\" alt=>"},
      {"an attribute added after an empty last value before a blank", "<a href=\"x.html\" title= >t</a>", "<A HREF=\"x.html\">t</A>",
       "<A HREF=\"x.html\" TARGET=\"_top\">t</A>", "<a href=\"x.html\" TARGET=\"_top\" title= >t</a>"},
      {"an attribute added after a last quote never closed", "<hr id=\"x>", "<HR>", "<HR SIZE=\"3\">", "<hr SIZE=\"3\" id=\"x>"},
      {"an empty last value cleared, another added", "<img src=a.png alt=>", "<IMG SRC=\"a.png\" ALT=\"\">",
       "<IMG SRC=\"a.png\" WIDTH=\"10\">", "<img src=a.png WIDTH=\"10\">"},
      {"an unquoted value given where a name follows without a blank", "<td a=\"x\"b=1>t</td>", "<TD A=\"x\">t</TD>",
       "<TD A=y>t</TD>", "<td a=\"y\"b=1>t</td>"},
      // A value made bare (an empty field) never joins the bare name to
      // what follows it, nor to a stray "=" after it.
      {"a value made bare before a name without a blank", "<img src=\"q\"width=\"1\">", "<IMG SRC=\"q\" WIDTH=\"1\">",
       "<IMG SRC WIDTH=\"1\">", "<img src width=\"1\">"},
      {"the first of a repeated name made bare before a name", "<hr width=\"80\"size=3 width>", "<HR WIDTH=\"80\" SIZE=\"3\">",
       "<HR SIZE=\"3\" WIDTH>", "<hr width size=3>"},
      {"a value made bare before a stray =", "<hr size=\"2\" =x>", "<HR SIZE=\"2\">", "<HR SIZE>", "<hr size x>"},
      // A stray "=" left after a bare name by a removal goes with it; the
      // rest stays as written.
      {"a value set and one cleared beside a stray =", "<HR NOSHADE ALIGN=left =SIZE=>", "<HR NOSHADE ALIGN=\"left\">",
       "<HR WIDTH=\"50\" NOSHADE>", "<HR NOSHADE  WIDTH=\"50\" SIZE=>"},
      {"a cleared attribute takes its copies with it", "<td width=1 class=c width=\"2\">x</td>", "<TD WIDTH=\"1\">x</TD>",
       "<TD>x</TD>", "<td class=c>x</td>"},
      {"a quote in an unquoted value", "<img alt=it's>Tom's >", "<IMG ALT=\"it's\">", "<IMG ALT=\"it's\" WIDTH=\"9\">",
       "<img alt=it's WIDTH=\"9\">Tom's >"},
      {"the content untouched stays", "<textarea rows=2>a\r\n b</textarea>", "<TEXTAREA ROWS=\"2\">a\n b</TEXTAREA>",
       "<TEXTAREA ROWS=\"3\">a\n b</TEXTAREA>", "<textarea rows=\"3\">a\r\n b</textarea>"},
      {"something else made of it goes in whole", "<img src=a.png>", "<IMG SRC=\"a.png\">",
       "<A HREF=\"b.html\"><IMG SRC=\"a.png\"></A>", "<A HREF=\"b.html\"><IMG SRC=\"a.png\"></A>"},
      {"no tag on the page: the dialog's tag", "", "", "<HR>", "<HR>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeTagEdit(QString::fromUtf8(c.original), QString::fromUtf8(c.untouched), QString::fromUtf8(c.edited)),
              QString::fromUtf8(c.result))
        << c.name;
  }
  // A start tag alone: what follows it stays.
  EXPECT_EQ(MergeStartTagEdit(QStringLiteral("<ul class=c>\r\n<li>a</ul>"), QStringLiteral("<UL>"), QStringLiteral("<OL TYPE=\"1\">")),
            QStringLiteral("<OL class=c TYPE=\"1\">\r\n<li>a</ul>"));
}

TEST(TagEdit, OnlyFileLinksAreJoinedToFolders) {
  for (const char* link : {"https://host/a.png", "HTTP://x", "data:image/png;base64,xx", "mailto:a@b", "javascript:go()",
                           "tel:+1", "//cdn/a.js", "#top", "#", ""})
    EXPECT_TRUE(IsNonFileLink(QString::fromUtf8(link))) << link;
  for (const char* link : {"a.png", "../a.png", "/img/a.png", "file:///tmp/a.png", "C:/x/a.png", "a:b/c"})
    EXPECT_FALSE(IsNonFileLink(QString::fromUtf8(link))) << link;
}

// A tag that repeats an attribute, edited in a dialog: the first copy is
// the one the dialog shows, a later one the one a reader taking the last
// would show. Each dialog's tag goes through the merge into the page's own
// as the program makes it.
class RepeatedAttributes : public tabrix::test::FreshRegistryTest {
 protected:
  // The dialog's tag from the page's, the user's edit made or not.
  using TDialog = std::function<QString(const QString& source, bool edit)>;

  // The image dialog and its wizard: the boxes read from the tag, the
  // user's edit, and the tag built.
  template <typename Model, typename Build>
  TDialog ImageBoxes(std::function<void(TImageBoxes&)> edit, Build build) const {
    return [page = page_, edit, build](const QString& source, bool editing) {
      Model m;
      m.SourceTag = source;
      m.DocumentFile = page;
      m.FormShow();
      if (editing) edit(m.Boxes);
      return (m.*build)();
    };
  }
  TDialog Image(std::function<void(TImageBoxes&)> edit) const {
    return ImageBoxes<TImageModel>(std::move(edit), &TImageModel::CreateTag);
  }
  TDialog ImageWizard(std::function<void(TImageBoxes&)> edit) const {
    return ImageBoxes<TImageWizModel>(std::move(edit), &TImageWizModel::MakeFull);
  }
  static TDialog Link(std::function<void(TLinkModel&)> edit) {
    return [edit](const QString& source, bool editing) {
      TLinkModel m;
      m.SourceTag = source;
      m.LinkText = QStringLiteral("t");
      m.LinkKind = 1;
      m.ParseLink();
      if (editing) edit(m);
      m.Close(true);
      return m.TagText;
    };
  }
  static TDialog LinkWizard(std::function<void(TLinkWizModel&)> edit) {
    return [edit](const QString& source, bool editing) {
      TLinkWizModel m;
      m.SourceTag = source;
      m.LinkText = QStringLiteral("t");
      m.ParseLink();
      if (editing) edit(m);
      m.BuildLink();
      return m.TagText;
    };
  }
  static TDialog Rule(std::function<void(TInsRuleModel&)> edit) {
    return [edit](const QString& source, bool editing) {
      TInsRuleModel m;
      m.SourceTag = source;
      m.ParseRule();
      if (editing) edit(m);
      m.BuildRule();
      return m.TagText;
    };
  }
  static TDialog Embed(std::function<void(TEmbedModel&)> edit) {
    return [edit](const QString& source, bool editing) {
      TEmbedModel m;
      m.TagText = source;
      m.FormShow();
      if (editing) edit(m);
      m.Close(true);
      return m.TagText;
    };
  }
  static TDialog FormField(TFormFieldKind kind, std::function<void(TFormFieldValues&)> edit) {
    return [kind, edit](const QString& source, bool editing) {
      TFormFieldModel m(kind);
      m.TagText = source;
      m.FormActivate();
      if (editing) edit(m.Values);
      m.Build();
      return m.TagText;
    };
  }

  struct TCase {
    const char* name;
    TDialog dialog;
    const char* tag;
    const char* result;
  };
  static void Check(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name);
      const QString tag = QString::fromUtf8(c.tag);
      EXPECT_EQ(MergeTagEdit(tag, c.dialog(tag, false), c.dialog(tag, true)), QString::fromUtf8(c.result));
      // OK'd untouched, the page's tag stays as it was, copies and all.
      EXPECT_EQ(MergeTagEdit(tag, c.dialog(tag, false), c.dialog(tag, false)), tag);
    }
  }

  QString page_ = TempPath(QStringLiteral("page.htm"));
};

// A field cleared by taking its attribute out leaves no copy of it, neither
// the first nor a later one, whose value would else take the cleared
// field's place.
TEST_F(RepeatedAttributes, AClearedFieldLeavesTheTagNoCopyOfItsAttribute) {
  Check({
      {"image width", Image([](TImageBoxes& b) { b.Width.clear(); }), "<IMG WIDTH=\"10\" SRC=\"a.png\" WIDTH=\"20\">",
       "<IMG SRC=\"a.png\">"},
      {"image wizard's height", ImageWizard([](TImageBoxes& b) { b.Height.clear(); }),
       "<IMG HEIGHT=\"5\" SRC=\"a.png\" BORDER=\"0\" height=6>", "<IMG SRC=\"a.png\" BORDER=\"0\">"},
      {"link target", Link([](TLinkModel& m) { m.FrameTarget.clear(); }),
       "<A HREF=\"a.htm\" TARGET=\"_top\" TARGET=\"_blank\">t</A>", "<A HREF=\"a.htm\">t</A>"},
      {"link wizard's target", LinkWizard([](TLinkWizModel& m) { m.Frame.clear(); }),
       "<A HREF=\"http://example.org/\" TARGET=\"_top\" target=_blank>t</A>", "<A HREF=\"http://example.org/\">t</A>"},
      {"rule alignment", Rule([](TInsRuleModel& m) { m.Alignment.clear(); }),
       "<HR ALIGN=\"left\" SIZE=\"3\" ALIGN=\"right\">", "<HR SIZE=\"3\">"},
      {"rule shading", Rule([](TInsRuleModel& m) { m.Shade = true; }), "<HR NOSHADE SIZE=\"2\" NOSHADE>", "<HR SIZE=\"2\">"},
      {"embedded object's width", Embed([](TEmbedModel& m) { m.Width.clear(); }),
       "<EMBED SRC=\"a.avi\" WIDTH=\"10\" WIDTH=\"20\">", "<EMBED SRC=\"a.avi\">"},
  });

  // The page properties' background and the property sheet write the tag
  // themselves.
  TDocPropertiesModel body;
  body.DocumentFileName = page_;
  body.BodyTag = QStringLiteral("<BODY BACKGROUND=\"a.gif\" TEXT=\"#000000\" BACKGROUND=\"b.gif\">");
  body.LoadBodyTag();
  body.Background.clear();
  EXPECT_EQ(body.EditBodyTag(body.BodyTag, std::nullopt), QStringLiteral("<BODY TEXT=\"#000000\">"));
  THTMLPropSheetModel sheet;
  sheet.SetTag(nullptr, QStringLiteral("<IMG ALT=\"a\" SRC=\"x.png\" ALT=\"b\">"), 0);
  EXPECT_EQ(sheet.TagWithValue(QStringLiteral("ALT"), QString()), QStringLiteral("<IMG SRC=\"x.png\">"));
}

// A field the dialog writes, an empty description among them (an image's
// ALT stays, as an empty one), takes the first copy's place and leaves no
// later copy, which would else still say what the field no longer says.
TEST_F(RepeatedAttributes, AWrittenFieldLeavesTheTagNoLaterCopyOfItsAttribute) {
  Check({
      {"image description cleared to an empty ALT", Image([](TImageBoxes& b) { b.Description.clear(); }),
       "<img alt=a src=x alt=b>", "<img alt=\"\" src=x>"},
      {"image description changed", Image([](TImageBoxes& b) { b.Description = QStringLiteral("new"); }),
       "<img alt=a src=x alt=b>", "<img alt=\"new\" src=x>"},
      {"image width changed, a bare copy after it", Image([](TImageBoxes& b) { b.Width = QStringLiteral("30"); }),
       "<img width=10 src=x.png width>", "<img width=\"30\" src=x.png>"},
      {"image wizard's description", ImageWizard([](TImageBoxes& b) { b.Description = QStringLiteral("d"); }),
       "<IMG ALT=\"a\" SRC=\"a.png\" BORDER=\"0\" ALT=\"b\">", "<IMG ALT=\"d\" SRC=\"a.png\" BORDER=\"0\">"},
      {"link address", Link([](TLinkModel& m) { m.URL = QStringLiteral("b.htm"); }),
       "<a href=\"a.htm\" class=c href=\"z.htm\">t</a>", "<a href=\"b.htm\" class=c>t</a>"},
      {"link target", Link([](TLinkModel& m) { m.FrameTarget = QStringLiteral("main"); }),
       "<A HREF=\"a.htm\" TARGET=\"_top\" TARGET=\"_blank\">t</A>", "<A HREF=\"a.htm\" TARGET=\"main\">t</A>"},
      {"link wizard's target", LinkWizard([](TLinkWizModel& m) { m.Frame = QStringLiteral("main"); }),
       "<A HREF=\"http://example.org/\" TARGET=\"_top\" target=_blank>t</A>",
       "<A HREF=\"http://example.org/\" TARGET=\"main\">t</A>"},
      {"rule alignment", Rule([](TInsRuleModel& m) { m.Alignment = QStringLiteral("Center"); }),
       "<HR ALIGN=\"left\" SIZE=\"3\" ALIGN=\"right\">", "<HR ALIGN=\"Center\" SIZE=\"3\">"},
      {"rule thickness, the copy last before a stray =", Rule([](TInsRuleModel& m) { m.Thickness = 5; }),
       "<HR SIZE=\"2\" NOSHADE SIZE=\"4\" =x>", "<HR SIZE=\"5\" NOSHADE x>"},
      {"embedded object's width", Embed([](TEmbedModel& m) { m.Width = QStringLiteral("30"); }),
       "<EMBED SRC=\"a.avi\" WIDTH=\"10\" WIDTH=\"20\">", "<EMBED SRC=\"a.avi\" WIDTH=\"30\">"},
      {"text field's name", FormField(TFormFieldKind::Text, [](TFormFieldValues& v) { v.Name = QStringLiteral("n"); }),
       "<input type=text name=a size=5 name=b>", "<input type=text name=\"n\" size=5>"},
      {"list's name", FormField(TFormFieldKind::List, [](TFormFieldValues& v) { v.Name = QStringLiteral("n"); }),
       "<SELECT NAME=\"a\" NAME=\"b\"><OPTION>x</SELECT>", "<SELECT NAME=\"n\"><OPTION>x</SELECT>"},
  });

  // The page properties' colours and the property sheet write the tag
  // themselves.
  TDocPropertiesModel body;
  body.DocumentFileName = page_;
  body.BodyTag = QStringLiteral("<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" TEXT=\"#FF0000\">");
  body.LoadBodyTag();
  body.TextColor = 0x00FF00;
  EXPECT_EQ(body.EditBodyTag(body.BodyTag, std::nullopt), QStringLiteral("<BODY TEXT=\"#00FF00\" BGCOLOR=\"#FFFFFF\">"));
  THTMLPropSheetModel sheet;
  sheet.SetTag(nullptr, QStringLiteral("<IMG ALT=\"a\" SRC=\"x.png\" ALT=\"b\">"), 0);
  EXPECT_EQ(sheet.TagWithValue(QStringLiteral("ALT"), QStringLiteral("c")), QStringLiteral("<IMG ALT=\"c\" SRC=\"x.png\">"));
}

}  // namespace
