// Whole-name attribute reading and editing on the first tag of a text, with
// malformed tags.

#include "common/uTagAttributes.h"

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
      {"plain", true, "HREF", "x", "plain"},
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
}

}  // namespace
