// Each tag dialog opened on a tag of a page and closed with OK, nothing
// changed: the page comes back byte for byte, through the tagdlg tool.

#include "TagDlgPage.h"

#include <QDir>
#include <QUrl>

namespace {

// The tests differ from the base class only in the page they work on; running the tool and
// collecting its output and errors is inherited.
class RoundTripTool : public TagDlgPage {
 protected:
  QString PageName() const override { return QStringLiteral("roundtrip.html"); }
};

TEST_F(RoundTripTool, AnUntouchedDialogGivesThePageBackAsItWas) {
  // Steps through the link wizard: open it from the dialog, go on twice, finish, then confirm the
  // dialog itself. The shorter list below serves the image case, which opens the wizard in its own
  // arguments, goes on once and ends with butFinish, with no butOK after it.
  const QStringList wizard = {"--click", "spdWizard", "--click", "butNext", "--click", "butNext", "--click", "butFinish",
                              "--click", "butOK"};
  const QStringList finish = {"--click", "butNext", "--click", "butFinish"};
  // The arguments first select a text or place the caret, where the command needs it, then name
  // the command, then give the steps taken in the dialog. The result is the same for each case,
  // the unchanged page, so no expected text is listed.
  struct Case {
    const char* name;
    QStringList arguments;
  } cases[] = {
      {"https through the link wizard", QStringList{"--select", "<A HREF=\"https://example.org/x\">Secure</A>", "InsertLink", "1"} + wizard},
      {"an unknown scheme through the link wizard", QStringList{"--select", "<A HREF=\"javascript:go()\">Go</A>", "InsertLink", "1"} + wizard},
      {"rule width 600 and size 150", {"--caret", "<HR WIDTH=\"600\"", "EditTagAtCaret", "--press", "OK"}},
      {"image border 150 and an ALT holding a quote", {"--caret", "<IMG SRC", "EditTagAtCaret", "--press", "OK"}},
      {"font colour red", {"--select", "<FONT COLOR=\"red\">warm</FONT>", "EditFont", "0", "--press", "OK"}},
      {"title, base and description holding quotes and <", {"ShowMetaTags", "--press", "OK"}},
      // A list whose items hold a list, and a definition holding a list:
      // edited as their items, every attribute, comment and line kept.
      {"numbered list starting at 0 with a nested list", {"--caret", "<ol start", "EditTagAtCaret", "--press", "OK"}},
      {"nested list", {"--caret", "<ul class=\"inner\"", "EditTagAtCaret", "--press", "OK"}},
      {"definition list holding <dd><dl>", {"--caret", "<dl class", "EditTagAtCaret", "--press", "OK"}},
      {"link through Insert Hyperlink", {"--select", "<A HREF=\"https://example.org/x\">Secure</A>", "InsertLink", "1", "--click", "butOK"}},
      {"image through the wizard", QStringList{"--caret", "<IMG SRC", "EditTagAtCaret", "--click", "spdWizard"} + finish},
      {"named anchor", {"--select", "<A NAME=\"here\" class=\"k\">there</A>", "InsertTargetId", "--press", "OK"}},
      {"root-relative embed", {"--select", "<EMBED SRC=\"/media/a.mid\" AUTOSTART=\"false\">", "InsertEmbeddedObject", "--press", "OK"}},
      {"text field", {"--select", "<input type=\"text\" name=\"q\" value=\"\" placeholder=\"Search\" autocomplete=\"off\" aria-label=\"s\">",
                      "InsertFormTextField", "--press", "OK"}},
      {"password field", {"--select", "<input type=\"password\" name=\"pw\" class=\"p\">", "InsertFormPasswordField", "--press", "OK"}},
      {"hidden field", {"--select", "<input type=\"hidden\" name=\"h\" value=\"\">", "InsertFormHiddenField", "--press", "OK"}},
      {"checkbox with id and checked", {"--select", "<input type=\"checkbox\" id=\"menu\" checked>", "InsertFormCheckBox", "--press", "OK"}},
      {"radio button", {"--select", "<input type=\"radio\" name=\"r\" value=\"1\" checked class=\"c\">", "InsertFormRadioButton", "--press", "OK"}},
      {"submit button", {"--select", "<input type=\"submit\" value=\"Go\" class=\"b\">", "InsertFormSubmitButton", "--press", "OK"}},
      {"reset button", {"--select", "<input type=\"reset\" class=\"b\">", "InsertFormResetButton", "--press", "OK"}},
      {"image button", {"--select", "<input type=\"image\" src=\"/img/go.png\" alt=\"\">", "InsertFormImageButton", "--press", "OK"}},
      {"select", {"--select", "<select name=\"s\" class=\"c\"><option value=\"1\" selected>One<option>Two</select>", "InsertFormList", "--press", "OK"}},
      {"textarea", {"--select", "<textarea name=\"t\" rows=\"2\" cols=\"20\" class=\"c\">line\nline</textarea>", "InsertFormTextArea", "--press", "OK"}},
      {"body whose handler holds =>", {"--caret", "<BODY onload", "EditTagAtCaret", "--press", "OK"}},
  };
  // A picture taken before the first step shows the dialog opened: a
  // command that opened none would give the page back too.
  const QString shown = TempPath(QStringLiteral("shown.png"));
  for (const Case& c : cases) {
    // Adds the case's name to each failure message below, including those of the ASSERT.
    SCOPED_TRACE(c.name);
    QStringList arguments = c.arguments;
    // Finds the first dialog step, so that the picture is taken after the command and before
    // anything is pressed. The search starts at 1 because the first argument is never such a step:
    // in "ShowMetaTags --press OK" it stops at once, on "--press".
    qsizetype step = 1;
    while (step < arguments.size() && !QStringList{"--press", "--click", "--set"}.contains(arguments[step])) ++step;
    // Both inserts use the same index, so the path goes in first and "--grab" then lands before
    // it: "ShowMetaTags --grab shown.png --press OK".
    arguments.insert(step, shown);
    arguments.insert(step, QStringLiteral("--grab"));
    // All cases share one picture path. Without the removal, a picture left by the case before
    // would pass for this one's and hide a command that opened no dialog.
    QFile::remove(shown);
    // A failed run ends the whole test, so later cases are not tried; the two checks after it let
    // the loop go on.
    ASSERT_EQ(Run(arguments), 0) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(shown)) << "no dialog opened";
    EXPECT_EQ(output, fixture_);
  }
}

// With the editor's view read-only the editor itself refuses each edit the
// dialog makes: the tool ends with status 1 and says so, and never aborts.
// A dialog that makes no edit has nothing refused.
TEST_F(RoundTripTool, AnEditTheEditorRefusesEndsTheToolWithStatusOne) {
  // Set once before the loop, ahead of each run, the one that expects status 0 included.
  extraEnvironment[QStringLiteral("TAGDLG_READ_ONLY_VIEW")] = QStringLiteral("1");
  struct Case {
    const char* name;
    QStringList arguments;
    int code;
  } cases[] = {
      {"nested list made bulleted", {"--caret", "<ol start", "EditTagAtCaret", "--set", "radgrpType=Bulleted", "--press", "OK"}, 1},
      {"nested list's item changed", {"--caret", "<ul class=\"inner\"", "EditTagAtCaret", "--set", "memList=a\nc", "--press", "OK"}, 1},
      {"image ALT", {"--caret", "<IMG SRC", "EditTagAtCaret", "--set", "txtImgDesc=new", "--press", "OK"}, 1},
      {"link address", {"--select", "<A HREF=\"https://example.org/x\">Secure</A>", "InsertLink", "1", "--set", "txtURL=b.html", "--click", "butOK"}, 1},
      {"nested list untouched", {"--caret", "<ol start", "EditTagAtCaret", "--press", "OK"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An EXPECT, so that after a wrong status the way the process ended and its message are still
    // checked.
    EXPECT_EQ(Run(c.arguments), c.code) << errors.toStdString();
    // The exit code alone does not tell a refusal from a crash, so the kind of ending is checked
    // separately.
    EXPECT_EQ(exitStatus, QProcess::NormalExit) << "the tool ended by a crash or an abort: " << errors.toStdString();
    if (c.code == 1) {
      EXPECT_TRUE(errors.contains(QLatin1String("tagdlg: the editor refused the edit:"))) << errors.toStdString();
    } else {
      // With no edit made the page must come back whole. After a refusal the output is not
      // compared, only the message is.
      EXPECT_EQ(output, fixture_);
    }
  }
}

// The animation wizard on a selected SPAN sets its ID and nothing else of it;
// the page gains the start-up call and the script block, as any animation.
TEST_F(RoundTripTool, TheAnimationWizardKeepsASelectedSpanAsItIs) {
  // The outer SPAN holds another one, so the ID has to go to the first tag and the element has to
  // end at the last closing tag, not at the inner one.
  const QString span = QStringLiteral("<span class=\"c\" style=\"color:red\">a <span>b</span> c</span>");
  ASSERT_EQ(Run({"--select", span, "ShowAnimation", "--set", "txtEntityName=Intro", "--click", "btnOK"}), 0) << errors.toStdString();
  // The page expected apart from the script block: the SPAN gains its ID after the attributes it
  // had, and the call is appended to the BODY handler that is already there. That handler holds a
  // ">" inside its quotes, which must not be taken for the end of the tag.
  QString expected = Changed(span, QStringLiteral("<span class=\"c\" style=\"color:red\" ID=\"Intro\">a <span>b</span> c</span>"));
  expected.replace(QStringLiteral("<BODY onload=\"f(x => x+1)\" lang=\"en\">"),
                   QStringLiteral("<BODY onload=\"f(x => x+1);initAnimation()\" lang=\"en\">"));
  // The script block is expected just before </HEAD>. The output is therefore compared in two
  // parts, up to this place and from </HEAD> on, and what lies between them is the block.
  const qsizetype head = expected.indexOf(QLatin1String("</HEAD>"));
  // An ASSERT because the lines below rely on it: only when both texts agree up to head does the
  // same offset mark the start of the block in the output.
  ASSERT_TRUE(output.startsWith(expected.left(head))) << output.toStdString();
  const qsizetype block = output.indexOf(QLatin1String("</HEAD>"));
  EXPECT_EQ(output.mid(block), expected.mid(head));
  // If </HEAD> stood at 200 in the expected page and at 900 in the output, these would be the 700
  // characters put in. Only the call naming the entity is looked for, not the whole script.
  EXPECT_TRUE(output.mid(head, block - head).contains(QLatin1String("glideBottom(\"Intro\");")));
}

TEST_F(RoundTripTool, AFileUrlWithABlankHashAndPercentSurvivesTheImageDialog) {
  const QString folder = TempPath(QStringLiteral("my pics"));
  QDir().mkpath(folder);
  // Blank, hash and percent sign each have a meaning in a URL or must be escaped there: "a #1
  // 100%.gif" becomes "a%20%231%20100%25.gif". Escaping it twice or unescaping it once too often
  // would change the address.
  const QString image = folder + QStringLiteral("/a #1 100%.gif");
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Just the GIF signature, no picture data; the address needs a file that exists.
  file.write("GIF89a");
  file.close();
  const QString url = QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded());
  // Makes sure the address really holds all three escapes before the tool runs; otherwise the
  // round trip would prove nothing about them.
  ASSERT_TRUE(url.contains(QLatin1String("%20")) && url.contains(QLatin1String("%23")) && url.contains(QLatin1String("%25")));
  const QString page = TempPath(QStringLiteral("untitled.html"));
  // Kept as bytes, CRLF included, because the same text is both the page given to the tool and the
  // result expected from it.
  const QByteArray text = ("<P><IMG SRC=\"" + url + "\" BORDER=\"0\"></P>\r\n").toUtf8();
  QFile out(page);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  // Closed before the run, so that the tool finds the whole page on disk.
  out.close();
  // An untitled page asks about the absolute reference; Ok keeps it.
  ASSERT_EQ(RunTool({"--untitled", page, "--caret", "<IMG", "EditTagAtCaret", "--press", "OK", "--click", "butOk"}), 0)
      << errors.toStdString();
  EXPECT_EQ(output, QString::fromUtf8(text));
}

}  // namespace
