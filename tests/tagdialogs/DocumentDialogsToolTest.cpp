// The tagdlg tool over the BODY, HEAD, font, publish-field and animation
// dialogs, and its page-expansion and page-import modes.

#include "TagDlgPage.h"
#include "tagdialogs/uByteRecords.h"

#include <QDir>

namespace {

// Runs the tagdlg tool as a user would from a command line and compares its exit code, its output
// page and its error text. The first two tests work on the fixture page: arguments pick a place in
// the text, open a dialog, set its controls and click its buttons. The TagDlgModes tests write
// their own input files, then use a dialog on them or the tool's --expand and --txx modes. In
// those modes a failure shows as exit code 1, and the output is checked then as well.
TEST_F(TagDlgTool, DrivesTheDocumentDialogs) {
  // from and to are pieces of the fixture page. The whole output is compared, so a case also fails
  // if the dialog changes anything outside its piece.
  struct Case {
    const char* name;
    QStringList arguments;
    const char* from;
    const char* to;
  } cases[] = {
      // Only the colour the user set: a page without colours gains no others.
      {"body colours", {"ShowDocumentProperties", "--set", "pnlBack=000080", "--click", "butOK"}, "<BODY>",
       "<BODY BGCOLOR=\"#000080\">"},
      // A colour picked is written even where it is the one the dialog showed.
      {"body colour picked as shown", {"ShowDocumentProperties", "--set", "pnlBack=C0C0C0", "--click", "butOK"}, "<BODY>",
       "<BODY BGCOLOR=\"#C0C0C0\">"},
      {"body Default scheme", {"ShowDocumentProperties", "--set", "cmbScheme=Default", "--click", "butOK"}, "<BODY>",
       "<BODY BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
      {"body untouched", {"ShowDocumentProperties", "--click", "butOK"}, "<BODY>", "<BODY>"},
      {"title and author",
       {"ShowMetaTags", "--set", "cmbTitle=New", "--set", "cmbAuthor=Ann", "--click", "butOK"},
       "<HEAD><TITLE>Fixture</TITLE></HEAD>",
       "<HEAD><TITLE>New</TITLE><META NAME=\"resource-type\" CONTENT=\"document\">\r\n"
       "<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n"
       "<META HTTP-EQUIV=\"author\" CONTENT=\"Ann\">\r\n<META HTTP-EQUIV=\"distribution\" CONTENT=\"Global\">\r\n</HEAD>"},
      {"font of a selection", {"--select", "Home page", "EditFont", "0", "--set", "cmbFontSize=+2", "--set", "chkBold=1", "--click", "butOK"},
       "Home page", "<FONT SIZE=\"+2\"><B>Home page</B></FONT>"},
      {"publish field",
       {"--caret", "<P>Home", "InsertPublishField", "--click", "butNext", "--set", "rgHow=Automatically by Tabrix",
        "--click", "butNext", "--set", "lstAuto=Time", "--click", "butFinish"},
       "<P>Home", "{{CREATE AUTO[[Time]]}}<P>Home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are a script, with values set before the button that uses them is clicked. The
    // publish-field case goes through two Next pages before Finish, and its field lands in front
    // of the text that --caret names.
    ASSERT_EQ(Run(c.arguments), 0) << errors.toStdString();
    EXPECT_EQ(output, Changed(QString::fromUtf8(c.from), QString::fromUtf8(c.to)));
  }
}

TEST_F(TagDlgTool, AnimatesAParagraph) {
  ASSERT_EQ(Run({"--select", "<P>Home page</P>", "ShowAnimation", "--set", "txtEntityName=Intro", "--set",
                 "cmbAnimType=Swirl in clockwise", "--click", "btnOK"}),
            0)
      << errors.toStdString();
  // One animation changes three places: a SPAN with the chosen name around the selection, an
  // onLoad call on BODY, and a script line that starts the effect for that name.
  EXPECT_TRUE(output.contains(QLatin1String("<SPAN ID=\"Intro\"><P>Home page</P></SPAN>")));
  EXPECT_TRUE(output.contains(QLatin1String("<BODY onLoad=\"initAnimation()\">")));
  EXPECT_TRUE(output.contains(QLatin1String("      swirlRight(\"Intro\");\r\n")));
  // A name that cannot be an ID keeps the dialog open; it ends cancelled.
  ASSERT_EQ(Run({"--select", "<P>Home page</P>", "ShowAnimation", "--set", "txtEntityName=9lives", "--click", "btnOK"}), 0);
  // The run ends with exit code 0 although the name was refused, so the unchanged page is what
  // shows that nothing was applied.
  EXPECT_EQ(output, fixture_);
}

class TagDlgModes : public TagDlgRunner {
 protected:
  // Writes an input file and returns its path. EXPECT is used because ASSERT needs a function that
  // returns void. The QFile closes when it goes out of scope, so the bytes are on disk before the
  // tool starts.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(TempPath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
};

// The dialog shows a refresh beside NAME entries as the page holds it, and
// its delay is edited there without respelling the NAME entries.
TEST_F(TagDlgModes, ARefreshBesideNameEntriesIsEditedInTheMetaDialog) {
  // The page already holds resource-type, generator and distribution entries, the kinds the title
  // case above sees added, so the dialog has none of them to add.
  const QByteArray head = "<HTML><HEAD><TITLE>T</TITLE>\r\n<meta name=\"keywords\" content=\"k\">\r\n"
                          "<meta http-equiv=\"refresh\" content=\"300\">\r\n"
                          "<META NAME=\"resource-type\" CONTENT=\"document\">\r\n"
                          "<META NAME=\"generator\" CONTENT=\"Brindle Software Tabrix Professional 5\">\r\n"
                          "<META NAME=\"distribution\" CONTENT=\"Global\">\r\n</HEAD><BODY></BODY></HTML>\r\n";
  const QString page = Write(QStringLiteral("refresh.html"), head);
  ASSERT_EQ(RunTool({page, "ShowMetaTags", "--set", "spinDelay=60", "--click", "butOK"}), 0) << errors.toStdString();
  // The edited refresh is written anew in capitals, while the lower-case keywords entry beside it
  // must keep its spelling.
  EXPECT_EQ(output, QString::fromUtf8(head).replace(QStringLiteral("<meta http-equiv=\"refresh\" content=\"300\">"),
                                                    QStringLiteral("<META HTTP-EQUIV=\"refresh\" CONTENT=\"60\">")));
}

TEST_F(TagDlgModes, ExpandsThePublishFieldsOfAPage) {
  Write(QStringLiteral("part.htm"), "v{{PUBLISH AUTO[[Tabrix Version]]}}");
  const QString page = Write(QStringLiteral("page.html"),
                             "<P>{{PUBLISH INPUT[[Name]][[x]]}}\n{{PUBLISH FILE[[part.htm]][[]]}}\r\n"
                             "{{CREATE AUTO[[Date]]}}</P>\n");
  // The count of 3 is the INPUT field, the FILE field and the AUTO field inside part.htm. The
  // CREATE field stays because just PUBLISH was asked for. part.htm has no line end of its own,
  // yet one follows its text, so "v5.5" is followed by two.
  ASSERT_EQ(RunTool({"--expand", "PUBLISH", page, "--input", "Ann"}), 0) << errors.toStdString();
  EXPECT_EQ(output, QStringLiteral("<P>Ann\nv5.5\r\n\r\n{{CREATE AUTO[[Date]]}}</P>\n"));
  EXPECT_EQ(errors.trimmed().split(QLatin1Char('\n')).last(), QStringLiteral("3"));

  // One bad field fails the whole page: the second field is well formed, but it stays unexpanded
  // too, and the message quotes the bad one.
  const QByteArray broken = "<P>{{PUBLISH AUTO}} {{PUBLISH AUTO[[Time]]}}</P>\n";
  ASSERT_EQ(RunTool({"--expand", "PUBLISH", Write(QStringLiteral("broken.html"), broken)}), 1);
  EXPECT_EQ(output, QString::fromUtf8(broken));
  EXPECT_TRUE(errors.contains(QLatin1String("{{PUBLISH AUTO}}"))) << errors.toStdString();
}

TEST_F(TagDlgModes, AnExpansionThatGoesTooFarEndsWithThePageUnchanged) {
  // Ten self-includes multiply by ten at each level. With a depth of eight alone as the bound,
  // that would be 1 + 10 + ... + 10,000,000 fields, over eleven million, so the expansion has to
  // be stopped as a whole.
  Write(QStringLiteral("loop.htm"), QByteArray("{{PUBLISH FILE[[loop.htm]][[]]}}").repeated(10));
  const QByteArray text = "<P>{{PUBLISH FILE[[loop.htm]][[]]}}</P>\n";
  ASSERT_EQ(RunTool({"--expand", "PUBLISH", Write(QStringLiteral("page.html"), text)}), 1);
  EXPECT_EQ(output, QString::fromUtf8(text));
  EXPECT_EQ(errors.trimmed().split(QLatin1Char('\n')).last(), QStringLiteral("The publish fields of this page expand too far to finish."));

  // A file that includes itself once still expands, down to the depth bound.
  Write(QStringLiteral("once.htm"), "x{{PUBLISH FILE[[once.htm]][[]]}}");
  ASSERT_EQ(RunTool({"--expand", "PUBLISH", Write(QStringLiteral("once.html"), "{{PUBLISH FILE[[once.htm]][[]]}}")}), 0)
      << errors.toStdString();
  // Each level adds one x and one field, so eight of both mean that expansion stops at the eighth
  // level. Reaching that depth is no error, and the exit code stays 0.
  EXPECT_EQ(output.count(QLatin1Char('x')), 8);
  EXPECT_EQ(errors.trimmed().split(QLatin1Char('\n')).last(), QStringLiteral("8"));
}

TEST_F(TagDlgModes, PrintsPagesOfTheLighterEditionInARow) {
  auto page = [](const QString& text) {
    QByteArray bytes = "Tabrix Express File1.00";
    tabrix::AppendInt32(bytes, 2);
    tabrix::AppendInt32(bytes, 0);
    tabrix::AppendString(bytes, text);
    tabrix::AppendInt32(bytes, 0);
    bytes += '\0';
    tabrix::AppendInt32(bytes, -1);
    return bytes;
  };
  const QString a = Write(QStringLiteral("a.txe"), page(QStringLiteral("one")));
  const QString b = Write(QStringLiteral("b.txe"), page(QStringLiteral("two")));
  const QString header = QStringLiteral("<HTML>\r\n<HEAD>\r\n<TITLE> Tabrix Professional 4 HTML Document </TITLE>\r\n"
                                        "</HEAD>\r\n<BODY>\r\n\r\n");
  const QString footer = QStringLiteral("\r\n</BODY>\r\n</HTML>");
  ASSERT_EQ(RunTool({"--txx", a, b}), 0) << errors.toStdString();
  // Pages follow each other with nothing between them; the footer has no line break at its end.
  EXPECT_EQ(output, header + "one" + footer + header + "two" + footer);
  const QString empty = Write(QStringLiteral("empty.txe"), "Tabrix Express File2.00");
  EXPECT_EQ(RunTool({"--txx", a, empty}), 1);
  // The second file has a header and nothing after it, which fails the run, but the page before it
  // has been printed and stays in the output.
  EXPECT_EQ(output, header + "one" + footer);
}

}  // namespace
