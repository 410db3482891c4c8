// The HEAD contents the META dialog reads and rewrites.

#include "tagdialogs/fMeta.h"
#include "tagdialogs/uMetaModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Checks how the META dialog's model turns a page's HEAD into fields and back into text. Most
// tests take one path: HEAD text goes into a TMetaModel, ReadHead fills the fields, a test may
// change some, and BuildHeadText gives the new HEAD, which is compared as a whole string, so
// order, spelling and CR LF all count. In web site mode the same choices are instead applied to
// HEAD texts passed in as arguments. The last two tests drive the TfrmMeta form itself, one for
// the distribution box and one for the tab captions.
const QString kResource = QStringLiteral("<META NAME=\"resource-type\" CONTENT=\"document\">\r\n");
const QString kGenerator = QStringLiteral("<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n");
// Holds both entries the model adds when they are absent, so a head with kFixed gains neither. Its
// lower-case names and the generator ending in 4 must come back unchanged, which shows that an
// existing entry is kept and not replaced by kGenerator.
const QString kFixed = QStringLiteral("<meta name=\"resource-type\" content=\"document\">"
                                      "<meta name=\"generator\" content=\"Brindle Software Tabrix Professional 4\">");

// Each call starts with a new model, so no row sees another's state. The edit runs between
// ReadHead and BuildHeadText: its expectations see the values just read, and its assignments shape
// the result. An empty function tests false and is skipped.
QString Rebuilt(const QString& head, const std::function<void(TMetaModel&)>& edit = {}, bool webSite = false) {
  TMetaModel model;
  model.HeadText = head;
  model.WebSiteMode = webSite;
  model.ReadHead();
  if (edit) edit(model);
  return model.BuildHeadText();
}

TEST(MetaDialog, RewritesTheHead) {
  using Edit = std::function<void(TMetaModel&)>;
  struct Case {
    const char* name;
    QString head;
    Edit edit;
    QString expected;
  } cases[] = {
      {"empty head", "", {},
       "<TITLE></TITLE>\r\n" + kResource + kGenerator + "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"title My page", "", [](TMetaModel& m) { m.Title = "My page"; },
       "<TITLE>My page</TITLE>\r\n" + kResource + kGenerator + "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"title in place", "<TITLE>Old</TITLE>" + kFixed + "<META NAME=\"distribution\" CONTENT=\"Local\">",
       [](TMetaModel& m) { m.Title = "New"; },
       "<TITLE>New</TITLE>" + kFixed + "<META NAME=\"distribution\" CONTENT=\"Local\">"},
      // TITLE and BASE are found by their tag names whatever their attributes or quoting.
      {"title with attribute", "<title lang=en>Old</title>" + kFixed, [](TMetaModel& m) { m.Title = "New"; },
       "<TITLE>New</TITLE>" + kFixed + "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"unquoted base", "<BASE HREF=x>" + kFixed, [](TMetaModel& m) { EXPECT_EQ(m.Base, "x"); m.Base = "http://a/"; },
       "<BASE HREF=\"http://a/\">" + kFixed + "<TITLE></TITLE>\r\n<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"base cleared", "<BASE HREF=\"http://a/\">" + kFixed, [](TMetaModel& m) { m.Base.clear(); },
       kFixed + "<TITLE></TITLE>\r\n<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      // An entry is replaced through the end of its own tag only.
      {"author without quote end",
       "<META HTTP-EQUIV=\"author\" CONTENT=Ann><TITLE>T</TITLE>" + kFixed,
       [](TMetaModel& m) { EXPECT_EQ(m.Author, "Ann"); m.Author = "Bo"; },
       "<META HTTP-EQUIV=\"author\" CONTENT=\"Bo\"><TITLE>T</TITLE>" + kFixed +
           "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"description cleared", "<TITLE>T</TITLE><META HTTP-EQUIV=\"description\" CONTENT=\"d\">" + kFixed,
       [](TMetaModel& m) { m.Description.clear(); },
       "<TITLE>T</TITLE>" + kFixed + "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"name form switched back", "<TITLE>T</TITLE><META NAME=\"author\" CONTENT=\"Ann\">" + kFixed,
       [](TMetaModel& m) {
         // The NAME form of the author entry sets this. The NAME entries in kFixed do not count:
         // rows with only those get their distribution entry as HTTP-EQUIV.
         EXPECT_TRUE(m.UseName);
         EXPECT_FALSE(m.Redirection);
         // The switch rewrites the author entry where it stands and also decides the form of the
         // distribution entry added at the end.
         m.UseName = false;
       },
       "<TITLE>T</TITLE><META HTTP-EQUIV=\"author\" CONTENT=\"Ann\">" + kFixed +
           "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      {"refresh", "<TITLE>T</TITLE><META HTTP-EQUIV=\"refresh\" CONTENT=\"5 ;URL=old.htm\">" + kFixed,
       [](TMetaModel& m) {
         EXPECT_TRUE(m.Redirection);
         // "5 ;URL=old.htm" is split into "5" and "old.htm"; the blank and ";URL=" belong to
         // neither field.
         EXPECT_EQ(m.Delay, "5");
         EXPECT_EQ(m.RedirectionURL, "old.htm");
         // The delay is held as text, and one that is not a number is written as 0, hence "0
         // ;URL=new.htm".
         m.Delay = "x";
         m.RedirectionURL = "new.htm";
       },
       "<TITLE>T</TITLE><META HTTP-EQUIV=\"refresh\" CONTENT=\"0 ;URL=new.htm\">" + kFixed +
           "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n"},
      // NAME entries and a refresh live side by side: the refresh is read
      // and edited, the NAME entries stay as they were.
      {"refresh after a name entry",
       "<TITLE>T</TITLE><META NAME=\"author\" CONTENT=\"Ann\"><META HTTP-EQUIV=\"refresh\" CONTENT=\"5 ;URL=old.htm\">" + kFixed,
       [](TMetaModel& m) {
         // The HTTP-EQUIV refresh that follows does not undo the NAME form found on the author
         // entry, and the refresh itself stays HTTP-EQUIV.
         EXPECT_TRUE(m.UseName);
         EXPECT_TRUE(m.Redirection);
         EXPECT_EQ(m.Delay, "5");
         m.Delay = "10";
       },
       "<TITLE>T</TITLE><META NAME=\"author\" CONTENT=\"Ann\"><META HTTP-EQUIV=\"refresh\" CONTENT=\"10 ;URL=old.htm\">" +
           kFixed + "<META NAME=\"distribution\" CONTENT=\"Global\">\r\n"},
      // An existing keywords entry follows the case boxes as a new one does.
      {"keywords", "<TITLE>T</TITLE><META NAME=\"keywords\" CONTENT=\"a\r\nb\r\n\">" + kFixed,
       [](TMetaModel& m) {
         // The line end after the last keyword yields no empty third item.
         EXPECT_EQ(m.Keywords, QStringList({"a", "b"}));
         // The as-typed list is still on after reading, so three lists are written: typed, lower
         // and upper, joined by ", ".
         m.KeywordsLower = m.KeywordsUpper = true;
       },
       "<TITLE>T</TITLE><META NAME=\"keywords\" CONTENT=\"a\r\nb\r\n, a\r\nb\r\n, A\r\nB\r\n\">" + kFixed +
           "<META NAME=\"distribution\" CONTENT=\"Global\">\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rebuilt(c.head, c.edit), c.expected) << c.name;
}

// OK with nothing changed leaves every entry the page has as it was: a
// keywords value gains no line break, a refresh without an address gains
// none, and the title keeps its spelling.
TEST(MetaDialog, EntriesLeftAloneStayAsThePageWroteThem) {
  // The leading line end, the double blank in the title, the single quotes and "&amp;" are all
  // details that writing an entry afresh could lose.
  const QString head = QStringLiteral(
      "\r\n<title lang=en>bc  Manual</title>\r\n<meta name=\"keywords\" content=\"bc Command Manual\">\r\n"
      "<META HTTP-EQUIV=\"refresh\" CONTENT=\"300\">\r\n<meta name=\"description\" content='d &amp; e'>\r\n") + kFixed;
  // The head has no distribution entry, so one is added, in NAME form because its keywords and
  // description use NAME.
  const QString tail = QStringLiteral("<META NAME=\"distribution\" CONTENT=\"Global\">\r\n");
  EXPECT_EQ(Rebuilt(head), head + tail);
  // A changed delay keeps the refresh free of an address.
  const QString refresh = QStringLiteral("<TITLE>T</TITLE><META HTTP-EQUIV=\"refresh\" CONTENT=\"300\">") + kFixed;
  EXPECT_EQ(Rebuilt(refresh, [](TMetaModel& m) {
              EXPECT_EQ(m.Delay, "300");
              EXPECT_TRUE(m.RedirectionURL.isEmpty());
              m.Delay = "60";
            }),
            QString(refresh).replace(QStringLiteral("CONTENT=\"300\""), QStringLiteral("CONTENT=\"60\"")) +
                "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n");
  // One changed entry: only that one is written again.
  EXPECT_EQ(Rebuilt(head, [](TMetaModel& m) { m.Description = "f"; }),
            QString(head).replace(QStringLiteral("<meta name=\"description\" content='d &amp; e'>"),
                                  QStringLiteral("<META NAME=\"description\" CONTENT=\"f\">")) +
                tail);
}

TEST(MetaDialog, WebSiteModeChangesOnlyTheMetaEntries) {
  // TITLE, BASE and refresh must all survive, although the model below holds a different title and
  // an empty base.
  const QString head = QStringLiteral("<TITLE>Keep</TITLE><BASE HREF=\"b/\"><META HTTP-EQUIV=\"refresh\" CONTENT=\"1 ;URL=x\">") + kFixed;
  TMetaModel model;
  model.WebSiteMode = true;
  // HeadText is empty here, so the fields start without any page's values.
  model.ReadHead();
  model.Author = QStringLiteral("Ann");
  model.Title = QStringLiteral("Ignored");
  model.Redirection = true;
  // One set of choices applied to each file's own HEAD.
  EXPECT_EQ(model.BuildHeadText(head), head + "<META HTTP-EQUIV=\"author\" CONTENT=\"Ann\">\r\n" +
                                           "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n");
  // The second call on the same model shows that nothing carries over from the first head. Unlike
  // the ordinary mode, an empty head gains no TITLE.
  EXPECT_EQ(model.BuildHeadText(QString()), kResource + kGenerator + "<META HTTP-EQUIV=\"author\" CONTENT=\"Ann\">\r\n" +
                                                "<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n");
}

TEST(MetaDialog, KeywordValuesFollowTheCaseBoxes) {
  TMetaModel model;
  // "Aa" differs from both its lower and its upper form, so each box gives a distinct value.
  model.Keywords = {QStringLiteral("Aa"), QStringLiteral("b")};
  struct Case {
    bool typed, lower, upper;
    const char* value;
  } cases[] = {{true, false, false, "Aa\r\nb\r\n"},
               {false, true, false, "aa\r\nb\r\n"},
               {false, false, true, "AA\r\nB\r\n"},
               {true, true, true, "Aa\r\nb\r\n, aa\r\nb\r\n, AA\r\nB\r\n"},
               {false, false, false, ""}};
  // The model is shared by the rows, so all three boxes must be set each time.
  for (const Case& c : cases) {
    model.KeywordsAsTyped = c.typed;
    model.KeywordsLower = c.lower;
    model.KeywordsUpper = c.upper;
    EXPECT_EQ(model.KeywordsValue(), QString::fromUtf8(c.value));
  }
}

}  // namespace

// Over a whole site a choice in the distribution box is the user's even when
// it is the value the box showed.
TEST(MetaDialog, ChoosingADistributionInTheBoxMarksItChosen) {
  TfrmMeta form;
  form.Model.WebSiteMode = true;
  form.FormShow();
  form.ModelFromControls();
  EXPECT_FALSE(form.Model.DistributionChosen);
  // Qt emits this signal when a user picks an item, even the current one, whereas a changed-index
  // signal would stay silent.
  form.cmbDistribution->activated(0);
  form.ModelFromControls();
  EXPECT_TRUE(form.Model.DistributionChosen);
  EXPECT_EQ(form.Model.Distribution, QStringLiteral("Global"));
}

// Every tab shows its whole caption at once, none behind scroll arrows.
TEST(MetaDialog, EveryTabShowsWhole) {
  TfrmMeta form;
  form.show();
  // The tab bar needs its layout done before its rectangles can be measured.
  QCoreApplication::processEvents();
  const QTabBar* tabs = form.pageDoc->tabBar();
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect shown = tabs->tabRect(i);
    EXPECT_TRUE(tabs->rect().contains(shown)) << tabs->tabText(i).toStdString();
    // Qt draws "&&" as a single "&", so measuring the raw text would make the caption too wide.
    const QString caption = QString(tabs->tabText(i)).replace(QStringLiteral("&&"), QStringLiteral("&"));
    // A tab inside the bar could still have its caption cut short, so its width must exceed that
    // of the full text.
    EXPECT_GT(shown.width(), tabs->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
  }
}
