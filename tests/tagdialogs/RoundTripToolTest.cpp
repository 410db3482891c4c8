// Each tag dialog opened on a tag of a page and closed with OK, nothing
// changed: the page comes back byte for byte, through the tagdlg tool.

#include "TagDlgPage.h"

#include <QDir>
#include <QUrl>

namespace {

class RoundTripTool : public TagDlgPage {
 protected:
  QString PageName() const override { return QStringLiteral("roundtrip.html"); }
};

TEST_F(RoundTripTool, AnUntouchedDialogGivesThePageBackAsItWas) {
  const QStringList wizard = {"--click", "spdWizard", "--click", "butNext", "--click", "butNext", "--click", "butFinish",
                              "--click", "butOK"};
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run(c.arguments), 0) << errors.toStdString();
    EXPECT_EQ(output, fixture_);
  }
}

TEST_F(RoundTripTool, AFileUrlWithABlankHashAndPercentSurvivesTheImageDialog) {
  const QString folder = TempPath(QStringLiteral("my pics"));
  QDir().mkpath(folder);
  const QString image = folder + QStringLiteral("/a #1 100%.gif");
  QFile file(image);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("GIF89a");
  file.close();
  const QString url = QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded());
  ASSERT_TRUE(url.contains(QLatin1String("%20")) && url.contains(QLatin1String("%23")) && url.contains(QLatin1String("%25")));
  const QString page = TempPath(QStringLiteral("untitled.html"));
  const QByteArray text = ("<P><IMG SRC=\"" + url + "\" BORDER=\"0\"></P>\r\n").toUtf8();
  QFile out(page);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
  out.close();
  // An untitled page asks about the absolute reference; Ok keeps it.
  ASSERT_EQ(RunTool({"--untitled", page, "--caret", "<IMG", "EditTagAtCaret", "--press", "OK", "--click", "butOk"}), 0)
      << errors.toStdString();
  EXPECT_EQ(output, QString::fromUtf8(text));
}

}  // namespace
