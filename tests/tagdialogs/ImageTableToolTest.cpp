// The tagdlg tool inserting images and tables as reviewers run it.

#include "TagDlgPage.h"

#include <QUrl>

#include <QFileInfo>
#include <QImage>

namespace {

// Puts a real picture on disk before each test, since the expected tags carry its pixel size and
// its length in bytes.
class ImageTableTool : public TagDlgTool {
 protected:
  void SetUp() override {
    TagDlgTool::SetUp();
    image_ = TempPath(QStringLiteral("a.png"));
    // The sides differ, so a swap of WIDTH="12" and HEIGHT="8" in a tag would show.
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(image_));
  }
  QString image_;
};

TEST_F(ImageTableTool, InsertsImagesAndTables) {
  // Read from the saved file, because the length of a PNG depends on the encoder and can't be
  // written down here.
  const QString bytes = QString::number(QFileInfo(image_).size());
  // Both places are filled by one two-argument arg() call, so a "%20" in an encoded path put in
  // for %1 isn't taken for another place marker.
  const QString chosen = QStringLiteral("<IMG SRC=\"%1\" WIDTH=\"12\" HEIGHT=\"8\" BORDER=\"0\" ALT=\"a.png - %2 Bytes\">");
  struct Case {
    const char* name;
    QStringList leading, arguments;
    // A null string means the page must come out unchanged; otherwise this is what stands where
    // "bold" stood.
    QString to;
  } cases[] = {
      {"an image chosen with the file button follows a selection without one",
       {},
       {"--select", "bold", "InsertImage", "--file", image_, "--click", "spdImgFile", "--click", "butOK"},
       QStringLiteral("bold") + chosen.arg(QStringLiteral("a.png"), bytes)},
      {"an untitled document asks and links the file absolutely",
       {"--untitled"},
       {"--select", "bold", "InsertImage", "--file", image_, "--click", "spdImgFile", "--click", "butOK", "--press", "Ok"},
       QStringLiteral("bold") + chosen.arg(QString::fromUtf8(QUrl::fromLocalFile(image_).toEncoded()), bytes)},
      {"an image through the wizard with a low-resolution copy",
       {},
       {"--select", "bold", "InsertImage", "--click", "spdWizard", "--click", "butNext", "--file", image_, "--click",
        "btnImage", "--click", "butAdvanced", "--click", "butNext", "--click", "butNext", "--click", "butNext", "--set",
        "chkLowSrc=1", "--click", "butFinish"},
       QStringLiteral("bold<IMG SRC=\"a.png\" HEIGHT=\"8\" WIDTH=\"12\" BORDER=\"0\" LOWSRC=\"a_sm.jpg\">")},
      {"a table through the wizard with a colour",
       {},
       {"--select", "bold", "butTableClick", "--click", "NextButt", "--click", "NextButt", "--set", "spnClassicRows=1",
        "--set", "spnClassicCols=1", "--click", "NextButt", "--colour", "336699", "--click", "btnColour", "--click",
        "NextButt", "--click", "NextButt", "--click", "FinishButt"},
       QStringLiteral("<TABLE BORDER=\"1\" BGCOLOR=\"#336699\">\r\n<TR>\r\n\t<TD></TD>\r\n</TR>\r\n</TABLE>")},
      {"the quick table left without a choice", {}, {"ShowQuickTable"}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A run that fails ends the whole test here, so the cases after it don't run.
    ASSERT_EQ(Run(c.arguments, c.leading), 0) << errors.toStdString();
    EXPECT_EQ(output, c.to.isNull() ? fixture_ : Changed(QStringLiteral("bold"), c.to));
  }
  // Only the wizard case sets chkLowSrc, so this is the file its LOWSRC names.
  EXPECT_TRUE(QFileInfo(TempPath(QStringLiteral("a_sm.jpg"))).isFile());
}

}  // namespace
