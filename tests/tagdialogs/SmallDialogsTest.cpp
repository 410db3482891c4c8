// The rule, named anchor, embed, list and comment dialogs: reading what was
// selected and building the markup back.

#include "support/TestSupport.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fComment.h"
#include "tagdialogs/fDocList.h"
#include "tagdialogs/fInsRule.h"
#include "tagdialogs/uSmallDialogModels.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using namespace tabrix;

namespace {

// ---------------------------------------------------------------------------
// Rule

TEST(RuleDialog, ReadsAndBuildsRules) {
  // One row is a whole visit to the dialog: the tag read, the values expected from ParseRule, the
  // changes made before OK, and the tag expected from BuildRule. The source decides how the tag is
  // built: an empty one gives a new tag with WIDTH and SIZE written out, while a tag that was read
  // is altered only where a value changed.
  struct Case {
    const char* source;
    int width;
    bool percent;
    int thickness;
    const char* align;
    bool shade;
    // Edits before OK: width (-1 unchanged), percent, align (nullptr unchanged), shade.
    int newWidth;
    int newPercent;  // -1 unchanged
    const char* newAlign;
    int newShade;    // -1 unchanged
    const char* result;
  } cases[] = {
      {"", 100, false, 1, "", true, -1, -1, nullptr, -1, "<HR WIDTH=\"100\" SIZE=\"1\">"},
      {"", 100, false, 1, "", true, 75, 1, "Center", 0, "<HR WIDTH=\"75%\" ALIGN=\"Center\" SIZE=\"1\" NOSHADE>"},
      // A tag that was read gets back only what was changed.
      {"<HR WIDTH=\"50%\" NOSHADE>", 50, true, 1, "", false, -1, -1, nullptr, -1, "<HR WIDTH=\"50%\" NOSHADE>"},
      {"<HR WIDTH=\"50%\">", 50, true, 1, "", true, 100, -1, nullptr, -1, "<HR>"},
      {"<hr width=\"300\" style=\"margin:10%\" align=right size=4>", 300, false, 4, "Right", true, -1, -1, nullptr, -1,
       "<hr width=\"300\" style=\"margin:10%\" align=right size=4>"},
      {"<hr width=\"300\" align=right size=4>", 300, false, 4, "Right", true, -1, -1, "Left", -1,
       "<hr width=\"300\" align=\"Left\" size=4>"},
      {"<HR WIDTH=\"0\" NOSHADE>", 0, false, 1, "", false, -1, -1, nullptr, 1, "<HR WIDTH=\"0\">"},
      {"<hr align=middle>", 100, false, 1, "", true, -1, -1, nullptr, -1, "<hr align=middle>"},
      {"<hr width=\"60", 60, false, 1, "", true, -1, -1, nullptr, -1, "<hr width=\"60"},
      {"<HR WIDTH=\"600\" SIZE=\"150\">", 600, false, 150, "", true, -1, -1, nullptr, -1, "<HR WIDTH=\"600\" SIZE=\"150\">"},
      {"<HR WIDTH=\"600\" SIZE=\"150\">", 600, false, 150, "", true, 720, -1, nullptr, -1, "<HR WIDTH=\"720\" SIZE=\"150\">"},
  };
  // The rows cover several limits of the parsing. A "%" in STYLE does not make the width a
  // percentage, an ALIGN of "middle" shows as no alignment yet stays in the tag, and a tag cut off
  // inside its WIDTH still gives 60 and comes back as it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TInsRuleModel m;
    m.SourceTag = QString::fromUtf8(c.source);
    m.ParseRule();
    // The parsed values are checked before the edits, which overwrite the same fields.
    EXPECT_EQ(m.Width, c.width);
    EXPECT_EQ(m.Percent, c.percent);
    EXPECT_EQ(m.Thickness, c.thickness);
    EXPECT_EQ(m.Alignment, QString::fromUtf8(c.align));
    EXPECT_EQ(m.Shade, c.shade);
    // Tested against 0 and not for being nonzero, because 0 is a value a row may set: newShade 0
    // turns the shading off, while -1 leaves it alone.
    if (c.newWidth >= 0) m.Width = c.newWidth;
    if (c.newPercent >= 0) m.Percent = c.newPercent;
    if (c.newAlign) m.Alignment = QString::fromUtf8(c.newAlign);
    if (c.newShade >= 0) m.Shade = c.newShade;
    m.BuildRule();
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.result));
  }
}

// The model alone has no limits, so this goes through the form, whose boxes do. A width of 20000
// is above the box's maximum of 9999, yet it must survive OK when nobody touched the box.
TEST(RuleDialog, BoxesTakeLargeValuesAndGiveAnUntouchedOneBackAsWritten) {
  struct Case {
    const char* source;
    int width;      // typed into the width box; -1 left alone
    int thickness;  // likewise
    const char* result;
  } cases[] = {
      {"<HR WIDTH=\"600\" SIZE=\"150\">", -1, -1, "<HR WIDTH=\"600\" SIZE=\"150\">"},
      {"<HR WIDTH=\"20000\" SIZE=\"5000\">", -1, -1, "<HR WIDTH=\"20000\" SIZE=\"5000\">"},
      {"<HR WIDTH=\"20000\" SIZE=\"5000\">", 1234, 12, "<HR WIDTH=\"1234\" SIZE=\"12\">"},
      // A percentage stops at 100, the whole line, which needs no WIDTH.
      {"<HR WIDTH=\"80%\">", 150, -1, "<HR>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TfrmInsRule form;
    form.Model.SourceTag = QString::fromUtf8(c.source);
    // Reads Model.SourceTag into the boxes, so the tag has to be set first and values typed
    // afterwards.
    form.FormShow();
    // setValue limits what it is given to the box's range. For the "80%" row the maximum is 100,
    // so 150 becomes 100 and, being the whole line, drops out of the tag.
    if (c.width >= 0) form.txtWidth->setValue(c.width);
    if (c.thickness >= 0) form.txtThickness->setValue(c.thickness);
    // Ends the dialog as OK would, without showing it; the built tag is then in Model.TagText.
    form.done(QDialog::Accepted);
    EXPECT_EQ(form.Model.TagText, QString::fromUtf8(c.result));
  }
  // A form with no source tag starts in pixels, with the wide limits. Switching the scale to index
  // 1, percent, must lower the width's maximum at once.
  TfrmInsRule form;
  form.FormShow();
  EXPECT_EQ(form.txtWidth->maximum(), 9999);
  EXPECT_EQ(form.txtThickness->maximum(), 999);
  form.cmbScale->setCurrentIndex(1);
  EXPECT_EQ(form.txtWidth->maximum(), 100);
}

// ---------------------------------------------------------------------------
// Named anchor

TEST(AnchorDialog, WrapsOrRenames) {
  // A NAME is renamed only when the selection begins, blanks aside, with an anchor that has one.
  // The word "name=" in plain text, an INPUT's NAME and an anchor with only an HREF do not count;
  // those selections are wrapped in a new anchor, and an empty one gives an empty anchor.
  struct Case {
    const char* selection;
    const char* nameShown;
    const char* newName;
    const char* result;
  } cases[] = {
      {"", "", "top", "<A NAME=\"top\"></A>"},
      {"Intro\r\ntext", "", "top", "<A NAME=\"top\">Intro\r\ntext</A>"},
      {"<A NAME=\"old\">Intro</A>", "old", "new", "<A NAME=\"new\">Intro</A>"},
      {" <a name=old>Intro</a>", "old", "new", " <a name=\"new\">Intro</a>"},
      {"plain text with the word name= in it", "", "x", "<A NAME=\"x\">plain text with the word name= in it</A>"},
      {"<p><input name=\"q\"></p>", "", "x", "<A NAME=\"x\"><p><input name=\"q\"></p></A>"},
      {"see <a href=\"y\">y</a>", "", "x", "<A NAME=\"x\">see <a href=\"y\">y</a></A>"},
      {"<a href=\"y\">y</a>", "", "x", "<A NAME=\"x\"><a href=\"y\">y</a></A>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    TInternalLinkModel m;
    // TagText carries the selection in and the markup out, so Close replaces what was put here.
    m.TagText = QString::fromUtf8(c.selection);
    m.ParseForInternalLink();
    // Checked before the new name is typed over it; an empty name means that no existing anchor
    // was recognised.
    EXPECT_EQ(m.Name, QString::fromUtf8(c.nameShown));
    m.Name = QString::fromUtf8(c.newName);
    m.Close(true);
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.result));
  }
  TInternalLinkModel cancelled;
  cancelled.TagText = QStringLiteral("x");
  // Cancel empties TagText, so the selection "x" does not come back as a result.
  cancelled.Close(false);
  EXPECT_TRUE(cancelled.TagText.isEmpty());
}

// ---------------------------------------------------------------------------
// Embed

class EmbedDialog : public tabrix::test::FreshRegistryTest {};

TEST_F(EmbedDialog, BuildsTheTagForSavedAndUntitledDocuments) {
  const QString folder = TempPath(QStringLiteral("site"));
  QDir().mkpath(folder + QStringLiteral("/media"));
  // An empty file, made so that the media path in the rows points at something that exists.
  QFile clip(folder + QStringLiteral("/media/clip.avi"));
  ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
  clip.close();
  // Rows with a tag show an edit in place: an empty width removes WIDTH, a new height is written
  // in quotes, and LOWSRC is not mistaken for SRC. A saved document keeps the relative address as
  // typed; an untitled one gets a file URL for the full path.
  struct Case {
    const char* tag;
    const char* documentFile;  // below the folder; nullptr untitled
    const char* item;          // below the folder when it begins with "/"
    const char* width;
    const char* height;
    const char* result;
  } cases[] = {
      {"", "/index.htm", "media/clip.avi", "320", "240", "<EMBED SRC=\"media/clip.avi\" WIDTH=\"320\" HEIGHT=\"240\">"},
      {"", "/index.htm", "", "", "", "<EMBED SRC=\"\">"},
      {"<embed src=\"a.avi\" width=10 height=20>", "/index.htm", "b.avi", "", "30",
       "<embed src=\"b.avi\" height=\"30\">"},
      {"<EMBED LOWSRC=\"x\" SRC=\"a\">", "/index.htm", "c", "", "", "<EMBED LOWSRC=\"x\" SRC=\"c\">"},
      {"", nullptr, "/media/clip.avi", "", "", "<EMBED SRC=\"file:///@/media/clip.avi\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    TEmbedModel m;
    m.TagText = QString::fromUtf8(c.tag);
    // An empty DocumentFile is how the model knows that the document is untitled.
    m.DocumentFile = c.documentFile ? folder + QString::fromUtf8(c.documentFile) : QString();
    // Comes before the fields are filled, since it takes them from the tag; the values below then
    // count as typed by the user.
    m.FormShow();
    QString item = QString::fromUtf8(c.item);
    // The temporary folder is known only at run time, so a leading "/" in a row means below that
    // folder.
    if (item.startsWith(QLatin1Char('/'))) item.prepend(folder);
    m.Item = item;
    m.Width = QString::fromUtf8(c.width);
    m.Height = QString::fromUtf8(c.height);
    m.Close(true);
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.result).replace(QLatin1Char('@'), QString::fromUtf8(QUrl::toPercentEncoding(folder.mid(1), "/"))));
  }
  TEmbedModel cancelled;
  cancelled.TagText = QStringLiteral("<EMBED SRC=\"a\">");
  cancelled.Close(false);
  EXPECT_TRUE(cancelled.TagText.isEmpty());
}

// ---------------------------------------------------------------------------
// List

TEST(ListDialog, ReadsLists) {
  // Type is 0 for no marker, 1 for bulleted and 2 for numbered; a UL without a TYPE counts as 0,
  // not 1. Bullet 1 is disc and 2 square; numbering 0 is the plain figures, 1 is "A" and 3 is "I".
  // A start of 0 is given both for START="0" and for no START.
  struct Case {
    const char* source;
    int type, bullet, numbering, start;
    const char* heading;
    const char* items;  // joined with "|"
  } cases[] = {
      {"one\r\ntwo\r\nthree", 0, 0, 0, 0, "", "one|two|three"},
      {"<ol type=\"A\"><li>x</li></ol>", 2, 0, 1, 0, "", "x"},
      {"<ol start=\"0\"><li id=\"o\">x<!-- c --></li>\r\n<li>y\r\n</ol>", 2, 0, 0, 0, "", "x<!-- c -->|y"},
      {"<ol type=\"1\" start=\"3\"><li>a<li>b</ol>", 2, 0, 0, 3, "", "a|b"},
      {"<OL START=5 TYPE=I><LI>a</OL>", 2, 0, 3, 5, "", "a"},
      {"<ul type=\"Square\"><lh>Head</lh><li>a<li>b</ul>", 1, 2, 0, 0, "Head", "a|b"},
      {"<ul><li>a</ul>", 0, 0, 0, 0, "", "a"},
      {"<li>one<li>two", 0, 0, 0, 0, "", "one|two"},
      {"<ul>\r\n<li>first\r\nline\r\n<li>  second  \r\n</ul>", 0, 0, 0, 0, "", "first line|second"},
      {"<ul class=\"a\" type=disc><li>a</ul>", 1, 1, 0, 0, "", "a"},
      {"<ul><li>a<ul><li>b</ul><li>c</ul>", 0, 0, 0, 0, "", "a<ul><li>b</ul>|c"},
  };
  // Text without tags gives one item per line. Within tagged items a line break becomes a blank
  // and the ends are trimmed, so "first\r\nline" reads "first line". A nested list stays inside
  // the text of its item, and does not add items of its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TDocListModel m;
    m.SourceTag = QString::fromUtf8(c.source);
    m.LoadList();
    EXPECT_EQ(m.Type, c.type);
    EXPECT_EQ(m.Bullet, c.bullet);
    EXPECT_EQ(m.Numbering, c.numbering);
    EXPECT_EQ(m.Start, c.start);
    EXPECT_EQ(m.Heading, QString::fromUtf8(c.heading));
    // Joined to compare all items in one string, which works because no item in the rows holds a
    // "|".
    EXPECT_EQ(m.Items.join(QLatin1Char('|')), QString::fromUtf8(c.items));
  }
}

TEST(ListDialog, BuildsLists) {
  // No source is loaded here, so the lists are written from the fields alone. Values that do not
  // fit the type are dropped: the last row has type 0 with a bullet and a start of 7, and neither
  // reaches the tag. A start of 0 writes no START.
  struct Case {
    int type, bullet, numbering, start;
    const char* heading;
    QStringList items;
    const char* result;
  } cases[] = {
      {2, 0, 3, 3, "", {"one", "two", "three"}, "<OL START=\"3\" TYPE=\"I\">\r\n<LI>one\r\n<LI>two\r\n<LI>three\r\n</OL>"},
      {2, 0, 0, 0, "", {"a"}, "<OL TYPE=\"1\">\r\n<LI>a\r\n</OL>"},
      {1, 2, 0, 0, "H", {"a"}, "<UL TYPE=\"SQUARE\">\r\n<LH>H</LH><BR>\r\n<LI>a\r\n</UL>"},
      {0, 1, 0, 7, "", {"a"}, "<UL>\r\n<LI>a\r\n</UL>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TDocListModel m;
    m.Type = c.type, m.Bullet = c.bullet, m.Numbering = c.numbering, m.Start = c.start;
    m.Heading = QString::fromUtf8(c.heading);
    m.Items = c.items;
    m.BuildList();
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.result));
  }
}

// A list read from the page is edited as its items: the untouched list comes
// back whole, START and TYPE stay unless changed, and an edited item keeps
// its LI tag.
TEST(ListDialog, AListThatWasReadIsEditedInPlace) {
  // A list with plenty to lose: a START of 0, attributes on the list and on an item, an item
  // holding a list of its own, and a comment between items.
  const QString list = QStringLiteral(
      "<ol start=\"0\" class=\"c\" style=\"s\">\r\n  <li id=\"openacc\">one\r\n    <ul>\r\n      <li>a</li>\r\n    </ul>\r\n  </li>\r\n"
      "  <!-- note -->\r\n  <li>two <b>2</b></li>\r\n</ol>");
  // Each row gives an edit and the one stretch of the page's text it may change; all else must
  // come back as written. The new TYPE is appended after the existing attributes because the list
  // had none, and an added item goes before the closing tag.
  const struct {
    const char* name;
    std::function<void(TDocListModel&)> edit;
    const char* from;
    const char* to;
  } cases[] = {
      {"untouched", [](TDocListModel&) {}, "", ""},
      {"an item", [](TDocListModel& m) { m.Items[1] = QStringLiteral("three"); }, "two <b>2</b>", "three"},
      {"an item added", [](TDocListModel& m) { m.Items << QStringLiteral("new"); }, "</li>\r\n</ol>",
       "</li>\r\n<LI>new\r\n</ol>"},
      // The comment after the removed item stays.
      {"an item removed", [](TDocListModel& m) { m.Items.removeFirst(); },
       "<li id=\"openacc\">one\r\n    <ul>\r\n      <li>a</li>\r\n    </ul>\r\n  </li>", ""},
      {"the start", [](TDocListModel& m) { m.Start = 4; }, "start=\"0\"", "start=\"4\""},
      {"the numbering", [](TDocListModel& m) { m.Numbering = 3; }, "style=\"s\">", "style=\"s\" TYPE=\"I\">"},
      {"bulleted", [](TDocListModel& m) { m.Type = TDocListModel::typeNone; }, "", ""},
  };
  for (const auto& c : cases) {
    TDocListModel m;
    m.SourceTag = list;
    m.LoadList();
    // The LI of the nested list must not count as a third item. The test also stops here if the
    // items are missing, because the edits index into them.
    ASSERT_EQ(m.Items.size(), 2);
    // The edit runs between LoadList and BuildList, as a user's would, so BuildList can compare
    // the fields with what was read.
    c.edit(m);
    m.BuildList();
    // The copy is needed because replace changes the string it is called on, and the same list
    // serves all rows.
    QString expected = QString(list).replace(QLatin1String(c.from), QLatin1String(c.to));
    // Two places change here, the opening and the closing tag, which one from/to pair cannot
    // express. The nested list's own tags stay as they are, and so do START and the other
    // attributes.
    if (QLatin1String(c.name) == QLatin1String("bulleted"))
      expected = QString(list).replace(QStringLiteral("<ol "), QStringLiteral("<UL ")).replace(QStringLiteral("</ol>"), QStringLiteral("</UL>"));
    EXPECT_EQ(m.TagText, expected) << c.name;
  }
}

// The steps build on each other: each choice is made on the state the one before left, and the
// enabled controls are checked after it.
TEST(ListDialog, ControlsFollowTheTypeOffscreen) {
  TfrmDocList form;
  form.Model.SourceTag = QStringLiteral("<ol type=\"a\"><li>x</ol>");
  form.FormShow();
  EXPECT_EQ(CheckedIndex(form.radgrpType), TDocListModel::typeNumbered);
  EXPECT_TRUE(form.radgrpNum->isEnabled());
  EXPECT_FALSE(form.radgrpBull->isEnabled());
  // The start box is for plain figures only: it is off for TYPE="a" although the list is numbered,
  // and comes on once numbering 0 is chosen.
  EXPECT_FALSE(form.spinNum->isEnabled());
  CheckIndex(form.radgrpNum, 0);
  EXPECT_TRUE(form.spinNum->isEnabled());
  // Without a type, both the numbering group and the start box go off, whatever was chosen in them
  // before.
  CheckIndex(form.radgrpType, TDocListModel::typeNone);
  EXPECT_FALSE(form.radgrpNum->isEnabled());
  EXPECT_FALSE(form.spinNum->isEnabled());
  // The numbering picked earlier has no effect on the result, as the list is no longer numbered:
  // the TYPE is gone along with the OL.
  form.done(QDialog::Accepted);
  // The page's list changes its kind in place: its items stay as written.
  EXPECT_EQ(form.Model.TagText, QStringLiteral("<UL><li>x</UL>"));
}

// ---------------------------------------------------------------------------
// Comment

TEST(CommentDialog, MemoWithoutMarkersAndOkWrapsIt) {
  TCommentModel m;
  // Only the markers are taken off for the memo; the blanks next to them belong to the comment and
  // stay, hence " note ".
  m.SetCommentText(QStringLiteral("<!-- note -->"));
  EXPECT_EQ(m.MemoText(), QStringLiteral(" note "));
  // The typed text is wrapped as it stands, with no blanks added, so typing over the memo also
  // loses those of the old comment.
  m.Close(true, QStringLiteral("typed"));
  EXPECT_EQ(m.GetCommentText(), QStringLiteral("<!--typed-->"));
  // The same model is closed again, so Cancel has to clear the comment left by the first Close,
  // not merely refrain from building one.
  m.Close(false, QStringLiteral("typed"));
  EXPECT_TRUE(m.GetCommentText().isEmpty());
}

// The memo shows a comment's lines; left alone, OK gives back the comment as
// the page wrote it, its bare LF and line separator (U+2028) and all.
TEST(CommentDialog, AnUntouchedMemoGivesBackThePagesComment) {
  // The two comments hold a bare LF, a U+2028 and a CRLF, kinds of line end that a text box can
  // bring back in another form. Rebuilding the comment from the memo's lines could therefore alter
  // a comment nobody edited.
  for (const QString& comment : {QStringLiteral("<!-- a\nb -->"), QStringLiteral("<!--a\u2028b\r\nc-->")}) {
    TfrmComment form;
    form.Model.SetCommentText(comment);
    // Fills the memo from the model, so the comment is set before it; nothing is typed between
    // this and OK.
    form.FormShow();
    form.done(QDialog::Accepted);
    EXPECT_EQ(form.Model.GetCommentText().toStdString(), comment.toStdString());
  }
}

}  // namespace
