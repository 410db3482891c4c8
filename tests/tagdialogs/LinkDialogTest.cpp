// The link dialog and the link wizard: reading a link into the boxes,
// building it back, and the round trip between the two windows.

#include "support/TestSupport.h"
#include "common/uFormLabels.h"
#include "common/uPathUtils.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/fLink.h"
#include "tagdialogs/fLinkWiz.h"
#include "tagdialogs/uLinkModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// An empty address and a scheme without a kind of its own, such as "javascript:", count as web; an
// address with no scheme, "#top" included, counts as a file.
TEST(LinkKind, ComesFromTheSchemeInAnyCase) {
  const std::pair<const char*, int> cases[] = {
      {"", lkWeb},           {"http://x", lkWeb},         {"HTTPS://x", lkWeb},       {"docs/page.htm", lkFile},
      {"#top", lkFile},      {"file:///home/a.htm", lkFile}, {"FTP://srv", lkFtp},    {"mailto:filer@x.org", lkMail},
      {"MAILTO:a@b", lkMail}, {"news:group", lkNews},     {"telnet://h", lkTelnet},   {"gopher://g", lkGopher},
      {"javascript:go()", lkWeb},
  };
  for (const auto& [href, kind] : cases) EXPECT_EQ(LinkKindOfHref(QString::fromUtf8(href)), kind) << href;
}

// ---------------------------------------------------------------------------
// The link dialog

struct LinkCase {
  const char* name;
  const char* sourceTag;
  // Given to the model beside the source tag, as the dialog does. The description is expected to
  // come from here: with an empty source tag, "me" still shows as the description.
  const char* linkText;
  int linkKind;
  // What the boxes show after reading.
  const char* url;
  const char* description;
  const char* frame;
  // Edits before OK (nullptr: unchanged).
  const char* newUrl;
  const char* newDescription;
  const char* newFrame;
  // Accepted with or without its "#": "part2" and "#part2" both turn "page.htm" into
  // "page.htm#part2".
  const char* newJump;
  const char* result;
};

// Takes the model through the dialog's course without a window: ParseLink fills the boxes from the
// tag, the edits change them, and Close builds TagText from what they then hold.
TEST(LinkDialog, ReadsAndBuildsLinks) {
  // The opening tag is edited in place, so its case, its other attributes and their order survive,
  // while the closing tag is written anew as "</A>". A source tag without a closing tag gets none.
  // An unterminated quote is read up to the ">", so "x.htm>t" yields the address "x.htm", and the
  // quote is closed when the tag is written.
  const LinkCase cases[] = {
      {"empty web link", "", "", 1, "http://", "", "", nullptr, nullptr, nullptr, nullptr, "<A HREF=\"http://\"></A>"},
      {"jump alone drops the bare prefix", "", "", 1, "http://", "", "", nullptr, nullptr, nullptr, "top",
       "<A HREF=\"#top\"></A>"},
      {"jump with a page", "", "", 1, "http://", "", "", "page.htm", nullptr, nullptr, "#part2",
       "<A HREF=\"page.htm#part2\"></A>"},
      {"jump without its hash", "", "", 1, "http://", "", "", "page.htm", nullptr, nullptr, "part2",
       "<A HREF=\"page.htm#part2\"></A>"},
      {"mail prefix", "", "me", 2, "mailto:", "me", "", "mailto:a@b", nullptr, nullptr, nullptr,
       "<A HREF=\"mailto:a@b\">me</A>"},
      {"selected link keeps its spelling", "<a href=\"x.htm\">old</a>", "old", 1, "x.htm", "old", "", nullptr, "new",
       nullptr, nullptr, "<a href=\"x.htm\">new</A>"},
      {"opening tag alone stays open", "<a href=\"x.htm\">", "", 1, "x.htm", "", "", nullptr, nullptr, nullptr, nullptr,
       "<a href=\"x.htm\">"},
      {"target taken off", "<a href=\"x.htm\" target=\"main\">old</a>", "old", 1, "x.htm", "old", "main", nullptr,
       nullptr, "", nullptr, "<a href=\"x.htm\">old</A>"},
      {"target replaced in place", "<a href=\"x.htm\" target=\"main\">old</a>", "old", 1, "x.htm", "old", "main",
       nullptr, nullptr, "_blank", nullptr, "<a href=\"x.htm\" target=\"_blank\">old</A>"},
      {"markup in the link text once", "<a href=\"x.htm\"><b>old</b></a>", "<b>old</b>", 1, "x.htm", "<b>old</b>", "",
       nullptr, nullptr, nullptr, nullptr, "<a href=\"x.htm\"><b>old</b></A>"},
      {"target attribute of another name stays", "<a data-target=\"d\" href=\"x\">t</a>", "t", 1, "x", "t", "", nullptr,
       nullptr, "_top", nullptr, "<a data-target=\"d\" href=\"x\" TARGET=\"_top\">t</A>"},
      {"unterminated quote", "<a href=\"x.htm>t</a>", "t", 1, "x.htm", "t", "", "y.htm", nullptr, nullptr, nullptr,
       "<a href=\"y.htm\">t</A>"},
      // The boxes show what the page means; what they hold goes back written
      // fit for an attribute.
      {"references read in the boxes", "<a href=\"a.html?x=1&amp;y=2\" target=\"f&amp;g\">t</a>", "t", 1, "a.html?x=1&y=2",
       "t", "f&g", nullptr, nullptr, nullptr, nullptr, "<a href=\"a.html?x=1&amp;y=2\" target=\"f&amp;g\">t</A>"},
      {"typed address written fit for the page", "<a href=\"a.html\">t</a>", "t", 1, "a.html", "t", "",
       "b.html?q=\"x\"&r=1", nullptr, nullptr, nullptr, "<a href=\"b.html?q=&quot;x&quot;&amp;r=1\">t</A>"},
      {"HREF after other attributes", "<A TARGET=_top class=k HREF=\"p.html\">t</A>", "t", 1, "p.html", "t", "_top",
       nullptr, nullptr, nullptr, nullptr, "<A TARGET=\"_top\" class=k HREF=\"p.html\">t</A>"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkModel m;
    m.SourceTag = QString::fromUtf8(c.sourceTag);
    m.LinkText = QString::fromUtf8(c.linkText);
    m.LinkKind = c.linkKind;
    m.ParseLink();
    EXPECT_EQ(m.URL, QString::fromUtf8(c.url));
    EXPECT_EQ(m.Description, QString::fromUtf8(c.description));
    EXPECT_EQ(m.FrameTarget, QString::fromUtf8(c.frame));
    // A null pointer leaves a box as it was read, while an empty string clears it: "target taken
    // off" passes "" and so loses its TARGET attribute altogether.
    if (c.newUrl) m.URL = QString::fromUtf8(c.newUrl);
    if (c.newDescription) m.Description = QString::fromUtf8(c.newDescription);
    if (c.newFrame) m.FrameTarget = QString::fromUtf8(c.newFrame);
    if (c.newJump) m.Jump = QString::fromUtf8(c.newJump);
    // True stands for OK, and TagText is read only after this call.
    m.Close(true);
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.result));
  }
}

// The list keeps page order and repeats. The anchor "z", which also carries an HREF, and the name
// made of blanks are left out; the unquoted name "other" is taken.
TEST(LinkDialog, NamedTargetsAreListedInOrderWithDuplicates) {
  const QString page = QStringLiteral(
      "<A NAME=\"top\">x</A><a name=other>y</a><A HREF=\"x\" NAME=\"z\"><a name=\"top\"><a name=\"  \">");
  EXPECT_EQ(TLinkModel::ParseForInternalLinks(page), (QStringList{"top", "other", "top"}));
}

// ---------------------------------------------------------------------------
// The wizard's builder and reader

struct WizBuildCase {
  const char* name;
  int kind;
  // What the boxes hold depends on the kind. For web and ftp they are server, path and file; for
  // telnet host, user and password; for mail, news and a file link the first box alone holds the
  // address.
  const char *a, *b, *c, *port, *target, *frame;
  const char* tag;
};

// No source tag is set and ParseLink isn't called, so each tag is built from the boxes alone.
TEST(LinkWizard, BuildsEachKind) {
  const WizBuildCase cases[] = {
      {"web server alone", lkWeb, "srv", "", "", "", "", "", "<A HREF=\"http://srv\">"},
      {"web path and file", lkWeb, "srv", "docs", "a.htm", "", "", "", "<A HREF=\"http://srv/docs/a.htm\">"},
      {"web path ending in a slash", lkWeb, "srv", "docs/", "a.htm", "", "", "", "<A HREF=\"http://srv/docs/a.htm\">"},
      {"web path beginning with a slash", lkWeb, "srv", "/docs", "", "", "", "", "<A HREF=\"http://srv/docs/\">"},
      {"web port alone", lkWeb, "srv", "", "", "8080", "", "", "<A HREF=\"http://srv:8080/\">"},
      {"web all empty", lkWeb, "", "", "", "", "", "", "<A HREF=\"\">"},
      {"web frame", lkWeb, "srv", "", "", "", "", "_top", "<A HREF=\"http://srv\" TARGET=\"_top\">"},
      {"ftp all empty", lkFtp, "", "", "", "", "", "", "<A HREF=\"ftp://\">"},
      {"ftp full", lkFtp, "srv", "pub", "f.zip", "21", "", "", "<A HREF=\"ftp://srv:21/pub/f.zip\">"},
      {"mail ignores the frame", lkMail, "a@b", "", "", "", "", "_top", "<A HREF=\"mailto:a@b\">"},
      {"news", lkNews, "comp.lang", "", "", "", "", "", "<A HREF=\"news:comp.lang\">"},
      {"telnet all four", lkTelnet, "host", "user", "pw", "23", "", "", "<A HREF=\"telnet://user:pw@host:23\">"},
      {"telnet without a user", lkTelnet, "host", "", "pw", "", "", "", "<A HREF=\"telnet://:pwhost\">"},
      {"gopher without port", lkGopher, "srv", "1docs", "", "", "", "", "<A HREF=\"gopher://srv1docs\">"},
      {"gopher with port", lkGopher, "srv", "1docs", "", "70", "", "", "<A HREF=\"gopher://srv:70/1docs\">"},
      {"relative file stays relative", lkFile, "sub/page.htm", "", "", "", "", "", "<A HREF=\"sub/page.htm\">"},
  };
  for (const WizBuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLinkWizModel m;
    m.KindIndex = c.kind;
    m.BoxA = QString::fromUtf8(c.a);
    m.BoxB = QString::fromUtf8(c.b);
    m.BoxC = QString::fromUtf8(c.c);
    m.Port = QString::fromUtf8(c.port);
    m.Target = QString::fromUtf8(c.target);
    m.Frame = QString::fromUtf8(c.frame);
    m.BuildLink();
    EXPECT_EQ(m.TagText, QString::fromUtf8(c.tag));
  }
}

// A mail link ignores the frame box, yet a TARGET already in the source tag isn't stripped when
// the address is replaced.
TEST(LinkWizard, MailKeepsAnExistingTargetAndWebTakesTheTargetBox) {
  TLinkWizModel mail;
  mail.SourceTag = QStringLiteral("<A HREF=\"mailto:x\" TARGET=\"main\">");
  mail.KindIndex = lkMail;
  mail.BoxA = QStringLiteral("y@z");
  mail.BuildLink();
  EXPECT_EQ(mail.TagText, QStringLiteral("<A HREF=\"mailto:y@z\" TARGET=\"main\">"));

  TLinkWizModel web;
  web.KindIndex = lkWeb;
  web.BoxA = QStringLiteral("srv");
  web.Target = QStringLiteral("sec");
  web.Description = QStringLiteral("Desc");
  web.BuildLink();
  // The target box goes to JumpTarget rather than into an address, and the description to
  // LinkText, for the caller to pick up.
  EXPECT_EQ(web.JumpTarget, QStringLiteral("sec"));
  EXPECT_EQ(web.LinkText, QStringLiteral("Desc"));
}

struct WizParseCase {
  const char* sourceTag;
  const char* documentFile;
  int kind;
  const char *a, *b, *c, *port, *target, *frame;
};

// The reverse of the build test: ParseLink must find the kind and spread the address over the same
// six boxes.
TEST(LinkWizard, ReadsEachKindBackIntoItsBoxes) {
  const WizParseCase cases[] = {
      {"<a href=\"http://srv:81/a/b/page.htm#sec\" target=\"_top\">", "", lkWeb, "srv", "a/b", "page.htm", "81", "sec", "_top"},
      {"<a href=\"docs/page.htm\">", "/site/index.htm", lkFile, "docs/page.htm", "", "", "", "", ""},
      {"<a href=\"file:///site/docs/p.htm#s\">", "/site/index.htm", lkFile, "docs/p.htm", "", "", "", "s", ""},
      {"<a href=\"MAILTO:filer@x.org\">", "", lkMail, "filer@x.org", "", "", "", "", ""},
      {"<a href=\"news://group\">", "", lkNews, "group", "", "", "", "", ""},
      {"<a href=\"ftp://srv/pub/f.zip\">", "", lkFtp, "srv", "pub", "f.zip", "", "", ""},
      {"<a href=\"telnet://user:pw@host:23\">", "", lkTelnet, "host", "user", "pw", "23", "", ""},
      {"<a href=\"gopher://srv:70/1docs#t\">", "", lkGopher, "srv", "1docs", "", "70", "t", ""},
      {"<a href=\"\">http text</a>", "", lkWeb, "", "", "", "", "", ""},
  };
  for (const WizParseCase& c : cases) {
    SCOPED_TRACE(c.sourceTag);
    TLinkWizModel m;
    m.SourceTag = QString::fromUtf8(c.sourceTag);
    m.DocumentFile = QString::fromUtf8(c.documentFile);
    m.ParseLink();
    EXPECT_EQ(m.KindIndex, c.kind);
    // Compared as one list, so a part that lands in the wrong box shows up beside the box it is
    // missing from.
    EXPECT_EQ(QStringList({m.BoxA, m.BoxB, m.BoxC, m.Port, m.Target, m.Frame}),
              QStringList({QString::fromUtf8(c.a), QString::fromUtf8(c.b), QString::fromUtf8(c.c), QString::fromUtf8(c.port),
                           QString::fromUtf8(c.target), QString::fromUtf8(c.frame)}));
    // What was read builds the same address again.
    const QString before = m.BuildURL();
    // The second model gets just the address, without jump target or frame, so only the address is
    // compared. It goes into the attribute unescaped, which works because no case here has an
    // ampersand or a quote in it.
    TLinkWizModel again;
    again.SourceTag = QStringLiteral("<A HREF=\"") + before + QStringLiteral("\">");
    again.DocumentFile = m.DocumentFile;
    again.ParseLink();
    EXPECT_EQ(again.BuildURL(), before);
  }
}

TEST(LinkWizard, AnAddressLeftAloneComesBackAsThePageWroteIt) {
  struct Case {
    const char* href;
    const char* documentFile;
    const char* url;     // BuildURL untouched
    const char* jump;    // JumpTarget after Finish
    const char* edited;  // BuildURL after the file box (C, or A for a file link) becomes "y.htm"
  } cases[] = {
      {"https://example.org/x", "", "https://example.org/x", "", "https://example.org/y.htm"},
      {"HTTPS://example.org/x#sec", "", "HTTPS://example.org/x", "sec", "https://example.org/y.htm"},
      {"http://example.org/", "", "http://example.org/", "", "http://example.org/y.htm"},
      // A scheme the wizard has no boxes for stays when its boxes are edited.
      {"javascript:go()", "", "javascript:go()", "", "javascript:go()y.htm"},
      {"tel:+123", "", "tel:+123", "", "tel:+123y.htm"},
      {"MAILTO:filer@x.org", "", "MAILTO:filer@x.org", "", nullptr},
      // An encoded "#" is part of the file's name, not the target.
      {"file:///site/my%20page%231.htm#s", "", "file:///site/my%20page%231.htm", "s", "y.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.href);
    TLinkWizModel m;
    m.SourceTag = QStringLiteral("<A HREF=\"") + QString::fromUtf8(c.href) + QStringLiteral("\">");
    m.DocumentFile = QString::fromUtf8(c.documentFile);
    m.ParseLink();
    // Must come before the box is edited below, since the edit is what makes the model give up the
    // original spelling.
    EXPECT_EQ(m.BuildURL(), QString::fromUtf8(c.url));
    // The part behind the "#" isn't in the address; BuildLink hands it over in JumpTarget, so
    // "x#sec" gives "sec".
    m.BuildLink();
    EXPECT_EQ(m.JumpTarget, QString::fromUtf8(c.jump));
    // The mail case has no file box to change, so it ends here.
    if (!c.edited) continue;
    (m.KindIndex == lkFile ? m.BoxA : m.BoxC) = QStringLiteral("y.htm");
    EXPECT_EQ(m.BuildURL(), QString::fromUtf8(c.edited));
  }
  // The boxes show what the page means: "&amp;" is "&", and goes back as
  // "&amp;".
  TLinkWizModel query;
  query.SourceTag = QStringLiteral("<A HREF=\"http://srv/a.cgi?x=1&amp;y=2\">");
  query.ParseLink();
  EXPECT_EQ(query.BoxC, QStringLiteral("a.cgi?x=1&y=2"));
  // Only the last number differs, yet the whole address is written again, so its "&" has to be
  // encoded anew.
  query.BoxC = QStringLiteral("b.cgi?x=1&y=3");
  query.BuildLink();
  EXPECT_EQ(query.TagText, QStringLiteral("<A HREF=\"http://srv/b.cgi?x=1&amp;y=3\">"));
  // The file box shows the file's own name, decoded.
  TLinkWizModel file;
  // No document file is given, so the path stays absolute; "%20" becomes a blank and "%23" a "#"
  // that belongs to the name.
  file.SourceTag = QStringLiteral("<A HREF=\"file:///site/my%20page%231.htm\">");
  file.ParseLink();
  EXPECT_EQ(file.BoxA, QStringLiteral("/site/my page#1.htm"));
}

// The layout is asked for by kind, without a wizard window. The warning belongs to telnet alone,
// whose third box goes into the address as the password.
TEST(LinkWizard, TelnetWarnsThatThePasswordIsPlainText) {
  EXPECT_EQ(TLinkWizModel::LayoutForKind(lkTelnet).warning, QStringLiteral("The password is written into the page as plain text."));
  for (int kind : {lkWeb, lkFile, lkFtp, lkMail, lkNews, lkGopher}) EXPECT_TRUE(TLinkWizModel::LayoutForKind(kind).warning.isEmpty());
  // Mail offers no advanced part, and gopher has no row for a jump target.
  EXPECT_FALSE(TLinkWizModel::LayoutForKind(lkMail).advanced);
  EXPECT_FALSE(TLinkWizModel::LayoutForKind(lkGopher).targetRow);
}

// The page of every kind, the first one shown too, has room for its whole
// description and captions.
TEST(LinkWizard, EachKindsPageShowsItsTextsWhole) {
  TfrmLinkWiz wizard;
  // Shown so that the layouts give the labels their real sizes, which the check for cut-off texts
  // depends on.
  wizard.show();
  for (int kind = 0; kind < wizard.cmbType->count(); ++kind) {
    // The kind is chosen on the first page, and Next then opens the page laid out for it.
    wizard.cmbType->setCurrentIndex(kind);
    wizard.butNext->click();
    // Lets the pending layout events run, so the labels are measured at their sizes for this kind
    // and not for the one before.
    QCoreApplication::processEvents();
    const QStringList faults = LabelFaults(&wizard);
    EXPECT_TRUE(faults.isEmpty()) << wizard.cmbType->itemText(kind).toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
    // Back to the first page, where the next kind can be chosen.
    wizard.butBack->click();
  }
}

// ---------------------------------------------------------------------------
// The two windows together, offscreen

class LinkRoundTrip : public tabrix::test::FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    // The hook takes the place of the modal loop: when the link dialog opens the wizard, Drive
    // presses its buttons and returns the answer. It holds a pointer to this fixture, so it must
    // be removed before the fixture goes.
    previous_ = SetModalHook([this](QDialog& form) { return Drive(form); });
  }
  // The reverse order of SetUp: the hook goes first, then the base cleans up.
  void TearDown() override {
    SetModalHook(previous_);
    FreshRegistryTest::TearDown();
  }

  // The wizard: page 1 to 3 with a new server, then Finish or Cancel.
  int Drive(QDialog& form) {
    auto* wizard = qobject_cast<TfrmLinkWiz*>(&form);
    // Any other dialog that opens, a message box for instance, is answered with Cancel, so that it
    // can't hold up the test.
    if (!wizard) return mrCancel;
    // Checked before any button is pressed: this is the source as the link dialog handed it over,
    // with the address typed there already in it.
    EXPECT_EQ(wizard->Model.SourceTag, expectedWizardSource);
    wizard->butNext->click();
    // Asks whether the box would be visible if the wizard were. The wizard is never shown here, so
    // isVisible() would be false on every page.
    EXPECT_TRUE(wizard->txtA->isVisibleTo(wizard));
    wizard->txtA->setText(QStringLiteral("new.example"));
    wizard->butNext->click();
    EXPECT_TRUE(wizard->butFinish->isVisibleTo(wizard));
    if (!finish) {
      wizard->butCancel->click();
      return mrCancel;
    }
    wizard->butFinish->click();
    // Reads the wizard's own result, so a Finish that it didn't accept reaches the link dialog as
    // Cancel.
    return wizard->result() == QDialog::Accepted ? mrOk : mrCancel;
  }

  // One whole visit to the link dialog: read the tag, type an address, go through the wizard,
  // press OK. It returns the finished tag and leaves the address shown after the wizard in
  // urlAfterWizard.
  QString RunLink(const QString& sourceTag, const QString& typedUrl) {
    TfrmLink link{QString()};
    link.Model.SourceTag = sourceTag;
    link.Model.LinkText = QStringLiteral("text");
    // Called by hand because the dialog is never shown. The model must be filled before it, and
    // the typed address must come after it, since this is where the boxes are loaded.
    link.FormShow();
    link.txtURL->setEditText(typedUrl);
    // Returns only when the wizard has been answered, as the hook runs inside the click.
    link.spdWizard->click();
    // Read before OK, to tell what the wizard brought back from what the dialog makes of it on
    // closing.
    urlAfterWizard = link.txtURL->currentText();
    link.done(QDialog::Accepted);
    return link.Model.TagText;
  }

  // Whether Drive ends the wizard with Finish or with Cancel; set before RunLink.
  bool finish = true;
  // Set before RunLink as well, because Drive compares it during the call.
  QString expectedWizardSource;
  QString urlAfterWizard;
  ModalHook previous_;
};

// The wizard gets the opening tag and the text but no closing tag; the link dialog has to put that
// back itself. So "old.example" is first replaced by the typed address and then by the wizard's,
// and the result still ends in "</A>".
TEST_F(LinkRoundTrip, FinishBringsTheWizardsLinkBackAndKeepsTheClosingTag) {
  expectedWizardSource = QStringLiteral("<a href=\"http://typed.example\">text");
  const QString result = RunLink(QStringLiteral("<a href=\"http://old.example\">text</a>"), QStringLiteral("http://typed.example"));
  EXPECT_EQ(urlAfterWizard, QStringLiteral("http://new.example"));
  EXPECT_EQ(result, QStringLiteral("<a href=\"http://new.example\">text</A>"));
}

// The wizard's server box was already changed to "new.example" when Cancel comes, so this also
// shows that a cancelled edit doesn't leak into the link dialog.
TEST_F(LinkRoundTrip, CancelKeepsWhatWasTypedBeforeTheWizard) {
  finish = false;
  expectedWizardSource = QStringLiteral("<a href=\"http://typed.example\">text");
  const QString result = RunLink(QStringLiteral("<a href=\"http://old.example\">text</a>"), QStringLiteral("http://typed.example"));
  EXPECT_EQ(urlAfterWizard, QStringLiteral("http://typed.example"));
  EXPECT_EQ(result, QStringLiteral("<a href=\"http://typed.example\">text</A>"));
}

// A box holds at most 32767 characters; left alone it still hands back the
// whole address and link text.
TEST_F(LinkRoundTrip, BoxesLeftAloneHandBackTextsLongerThanTheyHold) {
  // The prefix has 16 characters, so the address is 40016 long and the text 40000, both beyond
  // what a box takes.
  const QString address = QStringLiteral("data:text/plain,") + QString(40000, QLatin1Char('a'));
  const QString text = QString(40000, QLatin1Char('b'));
  TfrmLink link{QString()};
  link.Model.SourceTag = QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + text + QStringLiteral("</a>");
  link.Model.LinkText = text;
  link.FormShow();
  // Closed without touching a box, so a tag built from the shortened box contents would fail the
  // comparison.
  link.done(QDialog::Accepted);
  EXPECT_EQ(link.Model.TagText, QStringLiteral("<a href=\"") + address + QStringLiteral("\">") + text + QStringLiteral("</A>"));
}

}  // namespace
