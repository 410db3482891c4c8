// The animation wizard's changes to a page, checked by reading the page's
// scrambled script payload back.

#include "tagdialogs/uAnimation.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Handed over with every Apply; a page whose own key was emptied is expected to get this one.
const QString kKey = QStringLiteral("Kq7Zp2x");

// A page in memory with a selection.
class TFakePage final : public IAnimationDocument {
 public:
  explicit TFakePage(QString text) : text_(std::move(text)) {}
  // Selects the first occurrence. Text that is not in the page leaves an empty selection at
  // position 0, so a SetSelText after it inserts at the very start.
  void Select(const QString& what) {
    start_ = static_cast<int>(text_.indexOf(what));
    length_ = start_ < 0 ? 0 : static_cast<int>(what.size());
    if (start_ < 0) start_ = 0;
  }
  QString Text() const override { return text_; }
  // The selection does not move along: after a replacement ahead of it that changes the length,
  // start_ points at other text. A caller that wants the selected text must use SetSelText first.
  void ReplaceRange(int position, int count, const QString& text) override { text_.replace(position, count, text); }
  void SetSelText(const QString& text) override { text_.replace(start_, length_, text); }
  // Gives the tag without its closing bracket: for kPage that is <BODY BGCOLOR="#FFFFFF" and
  // nothing after the quote. Without a BODY, or with one never closed, the result is empty.
  QString GetBodyTag() const override {
    const qsizetype at = text_.indexOf(QStringLiteral("<BODY"), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype end = text_.indexOf(QLatin1Char('>'), at);
    return end < 0 ? QString() : text_.mid(at, end - at);
  }
  void SetBodyTag(const QString& tag) override {
    const qsizetype at = text_.indexOf(QStringLiteral("<BODY"), 0, Qt::CaseInsensitive);
    const qsizetype end = at < 0 ? -1 : text_.indexOf(QLatin1Char('>'), at);
    // Replaces the closing bracket too, which GetBodyTag leaves out, so the new tag has to bring
    // its own. Without a complete BODY tag the page stays as it is.
    if (end >= 0) text_.replace(at, end + 1 - at, tag);
  }

 private:
  QString text_;
  int start_ = 0, length_ = 0;
};

// The result is empty when the animation was applied, and otherwise holds the reason it was
// refused; the cases test for both.
QString Apply(TFakePage& page, const QString& selection, const QString& id, const QString& effect) {
  page.Select(selection);
  return ApplyAnimation(page, {selection, id, effect, QStringLiteral("5"), kKey});
}

// The script functions the page carries, unscrambled with its own key.
QString Payload(const QString& page) {
  // Captures the two quoted arguments of the first ssg call: the scrambled functions, then the key
  // they were scrambled with. Taking the key from the page shows that the page can be read without
  // knowing kKey.
  static const QRegularExpression call(QStringLiteral("ssg\\(\"([^\"]*)\", \"([^\"]*)\"\\)"));
  const QRegularExpressionMatch m = call.match(page);
  return m.hasMatch() ? DecodeAnimationScript(m.captured(1), m.captured(2)) : QString();
}

// The line ends are CR LF, as in the texts the cases expect back. Each paragraph occurs once, so
// Select finds exactly the one meant.
const QString kPage = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE>t</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n"
                                     "<P>one</P>\r\n<P>two</P>\r\n</BODY>\r\n</HTML>\r\n");

TEST(Animation, TwoGlidesShareTheirMovementFunction) {
  TFakePage page(kPage);
  EXPECT_EQ(Apply(page, QStringLiteral("<P>one</P>"), QStringLiteral("TX1"), QStringLiteral("glideLeft")), QString());
  EXPECT_EQ(Apply(page, QStringLiteral("<P>two</P>"), QStringLiteral("TX2"), QStringLiteral("glideTop")), QString());
  const QString text = page.Text();
  const QString functions = Payload(text);
  // Both glides need doGlide, so the second Apply must find it in the payload it unscrambles and
  // add glideTop alone.
  EXPECT_EQ(functions.count(QStringLiteral("function doGlide(")), 1);
  EXPECT_EQ(functions.count(QStringLiteral("function glideLeft(")), 1);
  EXPECT_EQ(functions.count(QStringLiteral("function glideTop(")), 1);
  // Compares the whole payload: the shared function first, then the effects in the order they were
  // added, each closed by a line end. Anything doubled or left over would show here.
  EXPECT_EQ(functions, AnimationScriptBody("doGlide") + "\r\n" + AnimationScriptBody("glideLeft") + "\r\n" +
                           AnimationScriptBody("glideTop") + "\r\n");
  EXPECT_TRUE(text.contains(QStringLiteral("<SPAN ID=\"TX1\"><P>one</P></SPAN>")));
  // The newer call stands ahead of the older one, while the style rules below keep the order in
  // which they were added.
  EXPECT_TRUE(text.contains(QStringLiteral("      glideTop(\"TX2\");\r\n      glideLeft(\"TX1\");\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("  #TX1 { position: relative; left:10000; top:10000; }\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("  #TX2 { position: relative; left:10000; top:10000; }\r\n-->\r\n</STYLE>")));
  // The closing bracket right after the one handler shows that the second Apply did not hook
  // initAnimation in again.
  EXPECT_TRUE(text.contains(QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" onLoad=\"initAnimation()\">")));
  EXPECT_EQ(text.count(QStringLiteral("function initAnimation()")), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("// Scripting added by Brindle Software's Tabrix 5\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n</SCRIPT></HEAD>")));
}

TEST(Animation, ChangingTheEffectRewritesOnlyTheCall) {
  TFakePage page(kPage);
  Apply(page, QStringLiteral("<P>one</P>"), QStringLiteral("TX1"), QStringLiteral("glideLeft"));
  // This is the wrapper the first Apply made. Selecting it whole, with the same ID, is what makes
  // the second Apply a change of effect and not a new animation.
  const QString span = QStringLiteral("<SPAN ID=\"TX1\"><P>one</P></SPAN>");
  EXPECT_EQ(AnimatedElementId(span), QStringLiteral("TX1"));
  // The effect is found from the page's script by the element's ID, not from the SPAN, which
  // carries no trace of it.
  EXPECT_EQ(FindAnimationCall(page.Text(), QStringLiteral("TX1")), QStringLiteral("glideLeft"));
  Apply(page, span, QStringLiteral("TX1"), QStringLiteral("swirlRight"));
  const QString text = page.Text();
  EXPECT_EQ(FindAnimationCall(text, QStringLiteral("TX1")), QStringLiteral("swirlRight"));
  // One call left for TX1 means that the old one was replaced; a second would run both effects on
  // the same element.
  EXPECT_EQ(text.count(QStringLiteral("(\"TX1\");")), 1);
  EXPECT_EQ(text.count(span), 1);
  EXPECT_EQ(text.count(QStringLiteral("#TX1 {")), 1);
  EXPECT_EQ(text.count(QStringLiteral("onLoad=")), 1);
  // The new effect brings its own movement function into the payload. Whether the old effect's
  // functions stay there is not tested.
  const QString functions = Payload(text);
  EXPECT_TRUE(functions.contains(QStringLiteral("function doSwirl(")));
  EXPECT_TRUE(functions.contains(QStringLiteral("function swirlRight(")));
}

// A selected SPAN element is animated as it stands: its CLASS, STYLE and
// the spans inside it stay, and only its ID is set.
TEST(Animation, ASelectedSpanKeepsItsAttributesAndInnerSpans) {
  // The third selection begins with a SPAN tag and ends with a closing one, yet is two elements:
  // looking at its two ends alone would take it for one. It has to be wrapped.
  const struct {
    const char* selection;
    const char* result;
  } cases[] = {
      {"<span class=\"c\" style=\"color:red\">a <span>b</span> c</span>",
       "<span class=\"c\" style=\"color:red\" ID=\"T1\">a <span>b</span> c</span>"},
      {"<span id=\"T1\" class=\"c\">x</span>", "<span id=\"T1\" class=\"c\">x</span>"},
      {"<span>a</span> and <span>b</span>", "<SPAN ID=\"T1\"><span>a</span> and <span>b</span></SPAN>"},
  };
  for (const auto& c : cases) {
    // The selection takes the place of the first paragraph, so that the page holds it letter for
    // letter and Select can find it.
    TFakePage page(QString(kPage).replace(QStringLiteral("<P>one</P>"), QString::fromUtf8(c.selection)));
    EXPECT_EQ(Apply(page, QString::fromUtf8(c.selection), QStringLiteral("T1"), QStringLiteral("glideLeft")), QString());
    EXPECT_TRUE(page.Text().contains(QString::fromUtf8(c.result))) << c.selection;
  }
}

// A SPAN with its own ID is that SPAN only when the selection holds nothing
// else (blanks around it aside): its ID is kept and no second element gets
// it. With anything else beside it the wizard wraps all in a SPAN of its
// own, under a new name.
TEST(Animation, ASpanWithAnIdIsAnimatedOnceWhateverBlanksAreSelectedWithIt) {
  const QString span = QStringLiteral("<span id=\"s1\" class=\"c\">x</span>");
  const struct {
    const char* name;
    QString selection;
    const char* id;  // the name the wizard offers
  } cases[] = {
      {"the SPAN alone", span, "s1"},
      {"with its line end", span + QStringLiteral("\r\n"), "s1"},
      {"with blanks before and after", QStringLiteral("  ") + span + QStringLiteral("\r\n"), "s1"},
      {"with text beside it", span + QStringLiteral(" and more"), ""},
      {"with another SPAN", span + QStringLiteral("<span>y</span>"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnimatedElementId(c.selection), QString::fromUtf8(c.id));
    const QString text = QString(kPage).replace(QStringLiteral("<P>one</P>"), c.selection);
    TFakePage page(text);
    // Where no name is offered, the case supplies TX1, as for any new element.
    const QString id = *c.id ? QString::fromUtf8(c.id) : QStringLiteral("TX1");
    EXPECT_EQ(Apply(page, c.selection, id, QStringLiteral("glideTop")), QString());
    const QString after = page.Text();
    // The case is ignored so that a wrapper written as ID="s1" would be counted as well. When the
    // SPAN is wrapped together with other text, its own ID still stands once, on the inner
    // element.
    EXPECT_EQ(after.count(QStringLiteral("id=\"s1\""), Qt::CaseInsensitive), 1) << after.toStdString();
    if (*c.id) {
      // The selection must follow the BODY line directly and unchanged, blanks included; a wrapper
      // would stand between the two.
      EXPECT_TRUE(after.contains(QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" onLoad=\"initAnimation()\">\r\n") + c.selection));
    } else {
      EXPECT_TRUE(after.contains(QStringLiteral("<SPAN ID=\"TX1\">") + c.selection + QStringLiteral("</SPAN>")));
    }
  }
}

TEST(Animation, AnEmptiedKeyGetsTheDefaultBack) {
  TFakePage page(kPage);
  Apply(page, QStringLiteral("<P>one</P>"), QStringLiteral("TX1"), QStringLiteral("glideLeft"));
  QString emptied = page.Text();
  // Turns a real page into one whose payload and key are no longer usable, leaving the rest of the
  // script block as the wizard wrote it.
  emptied.replace(QRegularExpression(QStringLiteral("ssg\\(\"[^\"]*\", \"[^\"]*\"\\)")), QStringLiteral("ssg(\"00\", \"\")"));
  TFakePage again(emptied);
  Apply(again, QStringLiteral("<P>two</P>"), QStringLiteral("TX2"), QStringLiteral("glideTop"));
  EXPECT_TRUE(again.Text().contains(QStringLiteral("\", \"") + kKey + QStringLiteral("\"));")));
  // What the emptied payload held is lost; the new effect's functions are there.
  EXPECT_EQ(Payload(again.Text()), AnimationScriptBody("doGlide") + "\r\n" + AnimationScriptBody("glideTop") + "\r\n");
}

TEST(Animation, PagesWithoutHeadOrBodyOrWithTheirOwnOnLoad) {
  // In each case, block says whether the page gets the script block, which takes a HEAD, and body
  // is the tag expected afterwards, or null where the page has none. An existing handler runs
  // first: start() becomes start();initAnimation().
  struct Case {
    const char* name;
    QString page;
    bool block;
    const char* body;
  } cases[] = {
      {"no HEAD", "<BODY>\r\n<P>one</P>\r\n</BODY>", false, "<BODY onLoad=\"initAnimation()\">"},
      {"no BODY", "<HEAD></HEAD>\r\n<P>one</P>", true, nullptr},
      {"own onLoad", "<HEAD></HEAD><BODY onload=\"start()\">\r\n<P>one</P>", true, "<BODY onload=\"start();initAnimation()\">"},
      // The page's quotes stay, and a double quote inside them stays whole.
      {"own single-quoted onLoad holding a double quote", "<HEAD></HEAD><BODY onload='alert(\"hi\") '>\r\n<P>one</P>", true,
       "<BODY onload='alert(\"hi\");initAnimation() '>"},
  };
  for (const Case& c : cases) {
    TFakePage page(c.page);
    Apply(page, QStringLiteral("<P>one</P>"), QStringLiteral("A1"), QStringLiteral("glideRight"));
    // None of these pages holds this paragraph, so the selection is empty and at the start. The
    // second Apply is there to show that neither the block nor the handler is added twice.
    Apply(page, QStringLiteral("<P>two</P>"), QStringLiteral("A2"), QStringLiteral("glideTop"));
    const QString text = page.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("<SPAN ID=\"A1\"><P>one</P></SPAN>"))) << c.name;
    // Without a HEAD there is no script block, although the element is still wrapped and the BODY
    // tag still gets its handler.
    EXPECT_EQ(text.count(QStringLiteral("function initAnimation()")), c.block ? 1 : 0) << c.name;
    if (c.body) {
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.body))) << c.name << "\n" << text.toStdString();
    }
    // At most one, not exactly one: the page without a BODY has no place for a handler.
    EXPECT_LE(text.count(QStringLiteral("onLoad"), Qt::CaseInsensitive), 1) << c.name;
    if (c.block) {
      EXPECT_TRUE(Payload(text).contains(QStringLiteral("function glideRight("))) << c.name;
    }
  }
}

TEST(Animation, RefusedNamesChangeNothing) {
  // An empty name, a leading digit, a hyphen and a blank are each refused, and the page must come
  // back letter for letter, without a half-made change.
  for (const char* id : {"", "1abc", "a-b", "a b"}) {
    TFakePage page(kPage);
    EXPECT_FALSE(Apply(page, QStringLiteral("<P>one</P>"), QString::fromUtf8(id), QStringLiteral("glideTop")).isEmpty()) << id;
    EXPECT_EQ(page.Text(), kPage) << id;
  }
  EXPECT_TRUE(IsValidAnimationId(QStringLiteral("TX0012ABCD")));
  // A given number makes the name predictable: TX and then its digits in upper-case hexadecimal.
  // The form without an argument can only be tested for being valid.
  EXPECT_EQ(NewAnimationId(0x1234ABCDu), QStringLiteral("TX1234ABCD"));
  EXPECT_TRUE(IsValidAnimationId(NewAnimationId()));
}

TEST(Animation, AnExistingSpanKeepsItsOwnIdUnlessTheScriptCannotCarryIt) {
  const struct {
    const char* id;
    bool taken;
  } cases[] = {{"my-id", true}, {"2nd part", true}, {"a\\b", false}, {"a<b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const QString id = QString::fromUtf8(c.id);
    const QString span = QStringLiteral("<SPAN ID=\"") + id + QStringLiteral("\">one</SPAN>");
    QString text = kPage;
    text.replace(QStringLiteral("<P>one</P>"), span);
    TFakePage page(text);
    // The returned text and the call in the page must agree: an accepted name appears in the
    // script exactly as it stands in the SPAN.
    EXPECT_EQ(Apply(page, span, id, QStringLiteral("glideTop")).isEmpty(), c.taken);
    EXPECT_EQ(page.Text().contains(QStringLiteral("glideTop(\"") + id + QStringLiteral("\");")), c.taken);
    if (!c.taken) {
      EXPECT_EQ(page.Text(), text);
    }
  }
  // A new name still follows the strict rule.
  TFakePage page(kPage);
  // The name accepted above is refused here, because the selection is a paragraph and not a SPAN
  // that already has it.
  EXPECT_FALSE(Apply(page, QStringLiteral("<P>one</P>"), QStringLiteral("my-id"), QStringLiteral("glideTop")).isEmpty());
}

TEST(Animation, ScramblingRoundTrips) {
  const QString text = QStringLiteral("function f(){}\r\n");
  const QString scrambled = EncodeAnimationScript(text, kKey);
  // Each character becomes two hexadecimal digits: the 16 characters of this text give 32.
  EXPECT_EQ(scrambled.size(), text.size() * 2);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(scrambled).hasMatch());
  EXPECT_EQ(DecodeAnimationScript(scrambled, kKey), text);
  // Decoding stops at the first pair that is not hexadecimal and keeps what came before: four
  // digits ahead of zz give the first two characters, fu.
  EXPECT_EQ(DecodeAnimationScript(scrambled.left(4) + QStringLiteral("zz") + scrambled.mid(4), kKey), text.left(2));
  // The very first pair, bl, is not hexadecimal, so nothing is decoded.
  EXPECT_EQ(DecodeAnimationScript(QStringLiteral("blah"), kKey), QString());
  EXPECT_EQ(EncodeAnimationScript(QString(), kKey), QString());
  EXPECT_EQ(EncodeAnimationScript(text, QString()), text);
}

}  // namespace
