// The tagdlg tool over a fixture page: each kind of dialog driven from the
// command line, and the refusals that end it with exit code 2.

#include "TagDlgPage.h"

namespace {

// The cases share the one page copy SetUp made, and Run puts its path before the arguments, so the
// lists leave it out. The output is compared with the whole page, built from the text read before
// the first run; a run that wrote into the page would upset the cases after it.
TEST_F(TagDlgTool, DrivesEachDialogFromTheCommandLine) {
  struct Case {
    const char* name;
    QStringList arguments;
    // The stretch of the page that changes, and below it what takes its place. Changed replaces
    // the first match only, so this text must pin down the right spot; when it is empty, the page
    // is expected back as it was, as in the cancelled case.
    const char* from;
    const char* to;
  } cases[] = {
      {"link", {"--select", "Home", "InsertLink", "1", "--set", "txtURL=index.htm", "--click", "butOK"}, "Home",
       "<A HREF=\"index.htm\">Home</A>"},
      {"link through the wizard",
       {"--select", "Home", "InsertLink", "1", "--click", "spdWizard", "--click", "butNext", "--set",
        "txtA=www.example.org", "--click", "butNext", "--click", "butFinish", "--click", "butOK"},
       "Home", "<A HREF=\"http://www.example.org\">Home</A>"},
      {"rule at the caret", {"--caret", "<HR", "EditTagAtCaret", "--set", "txtThickness=3", "--press", "OK"},
       "<HR WIDTH=\"50%\" NOSHADE>", "<HR WIDTH=\"50%\" NOSHADE SIZE=\"3\">"},
      {"numbered list",
       {"--select", "line one\nline two", "InsertList", "--set", "radgrpType=Numbered", "--click", "butOK"},
       "line one\r\nline two", "<OL TYPE=\"1\">\r\n<LI>line one\r\n<LI>line two\r\n</OL>"},
      {"nested list edited whole",
       {"--caret", "<UL><LI>one", "EditTagAtCaret", "--set", "radgrpType=Bulleted", "--click", "butOK"},
       "<UL><LI>one<UL><LI>inner</UL><LI>two</UL>", "<UL TYPE=\"CIRCLE\"><LI>one<UL><LI>inner</UL><LI>two</UL>"},
      {"comment toggled", {"--caret", "<!--", "InsertComment"}, "<!-- note -->", " note "},
      {"anchor", {"--select", "line one", "InsertTargetId", "--set", "editLink=x", "--click", "butOK"}, "line one",
       "<A NAME=\"x\">line one</A>"},
      {"embed after a selection without one",
       {"--select", "bold", "InsertEmbeddedObject", "--set", "cmbEmbed=clip.avi", "--set", "editWidth=320", "--click", "butOK"},
       "bold", "bold<EMBED SRC=\"clip.avi\" WIDTH=\"320\">"},
      {"cancelled when no step closes it", {"--select", "Home", "InsertLink", "1", "--set", "txtURL=x"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run(c.arguments), 0) << errors.toStdString();
    EXPECT_EQ(output, *c.from ? Changed(QString::fromUtf8(c.from), QString::fromUtf8(c.to)) : fixture_);
  }
}

// A refusal is exit code 2 with something on the error output; the wording is left open. RunTool
// also checks that a refused run leaves its temporary folder empty.
TEST_F(TagDlgTool, RefusesWhatItCannotDo) {
  const QStringList cases[] = {
      {"NoSuchCommand"},
      {"--select", "absent text", "InsertRule"},
      {"InsertRule", "--set", "txtNothing=1"},
      {"InsertRule", "--press", "Apply"},
      {"InsertList", "--set", "spinNum=3"},
  };
  for (const QStringList& arguments : cases) {
    // These cases have no name, so the joined arguments tell them apart in a failure.
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(Run(arguments), 2);
    EXPECT_FALSE(errors.isEmpty());
  }
}

}  // namespace
