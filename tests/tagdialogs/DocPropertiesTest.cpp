// The BODY tag's colours and image, the colour-scheme file, the download
// estimate, and the dialog's preview page and OK.

#include "support/TestSupport.h"
#include "platform/AppPaths.h"
#include "tagdialogs/fDocProperties.h"
#include "tagdialogs/uByteRecords.h"
#include "tagdialogs/uDocProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Checks how a page's BODY colours and image are read, edited and written back, first on the model
// alone, then through the colour-scheme file and the dialog. The BodyTag tests hand the model a
// tag string and compare the text it builds. The ColourSchemes tests build scheme files byte by
// byte, read them back as records, and run the dialog against a temporary program folder. The last
// test checks the size and time texts of the download estimate, which need no model at all.
QString Built(const QString& incoming, const std::function<void(TDocPropertiesModel&)>& edit = {}) {
  TDocPropertiesModel model;
  model.DocumentFileName = QStringLiteral("/web/page.html");
  model.BodyTag = incoming;
  model.LoadBodyTag();
  if (edit) edit(model);
  return model.BuildBodyTag(incoming);
}

TEST(BodyTag, ReadsAndBuildsTheColours) {
  // This is the tail of a tag that names none of the five colours. Missing attributes are added in
  // this order: BGCOLOR, TEXT, ALINK, VLINK, LINK.
  const QString defaults = QStringLiteral(" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">");
  // An attribute already in the tag keeps its place and the spelling of its name, and just its
  // value is rewritten: bgcolor=white becomes bgcolor="#FFFFFF". The missing ones follow after the
  // last attribute, so the exact strings also pin the order.
  struct Case {
    const char* incoming;
    const char* expected;
  } cases[] = {
      {"", "<BODY BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
      {"<body>", "<body BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
      // Colour names read as their colours.
      {"<body bgcolor=white>", "<body bgcolor=\"#FFFFFF\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
      {"<BODY BGCOLOR=Navy TEXT=\"Yellow\">",
       "<BODY BGCOLOR=\"#000080\" TEXT=\"#FFFF00\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
      // LINK is never read from ALINK or VLINK; other attributes stay.
      {"<BODY ALINK=\"#111111\" VLINK=\"#222222\" LINK=\"#333333\" onLoad=\"go()\">",
       "<BODY ALINK=\"#111111\" VLINK=\"#222222\" LINK=\"#333333\" onLoad=\"go()\" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\">"},
      {"<BODY BACKGROUND=\"img/bg.gif\" BGCOLOR=\"#123456\">",
       "<BODY BACKGROUND=\"img/bg.gif\" BGCOLOR=\"#123456\" TEXT=\"#000000\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(Built(QString::fromUtf8(c.incoming)), QString::fromUtf8(c.expected)) << c.incoming;
  // A cleared image box takes BACKGROUND out.
  EXPECT_EQ(Built(QStringLiteral("<BODY BACKGROUND=\"bg.gif\">"), [](TDocPropertiesModel& m) { m.Background.clear(); }),
            QStringLiteral("<BODY") + defaults);
  EXPECT_FALSE(defaults.isEmpty());
}

TEST(BodyTag, OneChoiceAppliesToEachFilesOwnTag) {
  TDocPropertiesModel model;
  model.WebSiteMode = true;
  // LoadBodyTag is not called here, so the colour comes from the model and the rest of each result
  // from the tag passed in. One model must serve several files without carrying CLASS="a" over
  // into the second tag.
  model.BgColor = RGBToColor(0, 0, 0);
  const QString a = model.BuildBodyTag(QStringLiteral("<BODY CLASS=\"a\">"));
  const QString b = model.BuildBodyTag(QStringLiteral("<body id=b>"));
  EXPECT_TRUE(a.startsWith(QLatin1String("<BODY CLASS=\"a\" BGCOLOR=\"#000000\""))) << a.toStdString();
  EXPECT_TRUE(b.startsWith(QLatin1String("<body id=b BGCOLOR=\"#000000\""))) << b.toStdString();
}

TEST(BodyTag, PreviewPageShowsTheColours) {
  TDocPropertiesModel model;
  model.LinkColor = RGBToColor(0x12, 0x34, 0x56);
  const QStringList lines = model.BuildPreviewPage().split(QStringLiteral("\r\n"));
  // Ten pieces mean nine line breaks and none after the closing tag; a trailing break would give
  // an empty eleventh piece.
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[0], QStringLiteral("<HTML>"));
  EXPECT_EQ(lines[4], QStringLiteral("<P> <FONT FACE=\"Arial\" COLOR=\"#123456\"> Standard Link </FONT>"));
  EXPECT_EQ(lines[9], QStringLiteral("</HTML>"));
}

// Tests run with a program folder of their own.
class ColourSchemes : public test::FreshRegistryTest {
 protected:
  // The old TABRIX_HOME is kept before it is replaced, and the paths are reset after the change so
  // that they are worked out from the new folder. TearDown goes through the same steps and leaves
  // the base fixture for last.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    home_ = qgetenv("TABRIX_HOME");
    qputenv("TABRIX_HOME", TempPath(QStringLiteral("home")).toUtf8());
    ResetAppPathsForTesting();
  }
  void TearDown() override {
    qputenv("TABRIX_HOME", home_);
    ResetAppPathsForTesting();
    FreshRegistryTest::TearDown();
  }
  // The environment belongs to the whole process, so the earlier value must go back for the tests
  // that run after this one.
  QByteArray home_;
};

TEST_F(ColourSchemes, FileRoundTripsByteForByte) {
  // Two schemes, one with an empty image name (stored as length -1).
  QByteArray golden;
  AppendInt32(golden, 2);
  for (const char* s : {"Ocean", "img/wave.gif", "000080", "FFFFFF", "00FFFF", "FF0000", "C0C0C0", "Plain", "", "FFFFFF",
                        "000000", "0000FF", "FF0000", "FF00FF"})
    AppendString(golden, QString::fromUtf8(s));
  // A string is stored as its length less one, in four bytes, then its characters. The offset adds
  // up to 88: the count (4), "Ocean" (4 + 5), the image name (4 + 12), five colours of 4 + 6 each,
  // and "Plain" (4 + 5). The next four bytes are the length of the empty image name, 0 - 1 = -1.
  ASSERT_EQ(golden.mid(4 + 4 + 5 + 4 + 12 + 5 * 10 + 4 + 5, 4), QByteArray("\xFF\xFF\xFF\xFF", 4));
  const QString file = TempPath(QStringLiteral("Schemes.data"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(golden);
  out.close();

  const QList<SCHEME_DETAILS> schemes = ReadColourSchemes(file);
  ASSERT_EQ(schemes.size(), 2);
  EXPECT_EQ(schemes[0].Name, QStringLiteral("Ocean"));
  // The colours follow the name and the image as six hex digits each, red first. The background is
  // the first of the five and ALINK the fourth.
  EXPECT_EQ(schemes[0].BgColor, RGBToColor(0, 0, 0x80));
  EXPECT_EQ(schemes[0].ALinkColor, RGBToColor(0xFF, 0, 0));
  EXPECT_TRUE(schemes[1].Background.isEmpty());
  QString error;
  const QString again = TempPath(QStringLiteral("again.data"));
  ASSERT_TRUE(WriteColourSchemes(again, schemes, &error)) << error.toStdString();
  QFile in(again);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), golden);
}

TEST_F(ColourSchemes, DamagedFilesGiveTheWholeRecords) {
  QByteArray one;
  AppendInt32(one, 5);  // claims five, holds one and a half
  // A record takes seven strings: name, image and five colours. "Half" and "x" begin a second one
  // that the file cannot finish, so the reader must drop it and keep the first.
  for (const char* s : {"Café", "", "000000", "111111", "222222", "333333", "444444", "Half", "x"}) AppendString(one, QString::fromUtf8(s));
  QByteArray huge;
  AppendInt32(huge, 1);
  AppendInt32(huge, 0x7FFFFFF0);  // a length far past the end
  QByteArray latin;
  AppendInt32(latin, 1);
  for (QByteArray s : {QByteArray("Caf\xE9"), QByteArray(), QByteArray("000000"), QByteArray("000000"), QByteArray("000000"),
                       QByteArray("000000"), QByteArray("000000")}) {
    // The lengths are written by hand because the name holds the single byte E9, which is not
    // valid UTF-8 by itself. The reader is expected to take it as Windows-1252 and still give
    // "Café".
    AppendInt32(latin, static_cast<qint32>(s.size()) - 1);
    latin += s;
  }
  QByteArray zero;
  AppendInt32(zero, 0);
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList names;
  } cases[] = {{"short", one, {QStringLiteral("Café")}},
               {"huge length", huge, {}},
               {"Windows-1252", latin, {QStringLiteral("Café")}},
               {"count 0", zero, {}},
               {"two bytes", QByteArray("\x01\x00", 2), {}}};
  // Whatever the damage, the reader returns the records it could complete, down to an empty list
  // when even the four-byte count is cut short. A missing file gives an empty list too.
  for (const Case& c : cases) {
    const QString file = TempPath(QString::fromUtf8(c.name));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    QStringList names;
    for (const SCHEME_DETAILS& s : ReadColourSchemes(file)) names << s.Name;
    EXPECT_EQ(names, c.names) << c.name;
  }
  EXPECT_TRUE(ReadColourSchemes(TempPath(QStringLiteral("missing"))).isEmpty());
}

TEST_F(ColourSchemes, DialogSavesSchemesAndOkWritesTheTag) {
  const QString folder = TempPath(QStringLiteral("web"));
  QDir().mkpath(folder);
  // A file of the user's that happens to bear the preview page's name.
  QFile mine(folder + QStringLiteral("/~tmpBack.html"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  QString preview;
  {
    TfrmDocProperties form;
    form.Model.DocumentFileName = folder + QStringLiteral("/page.html");
    form.Model.BodyTag = QStringLiteral("<BODY TEXT=\"#112233\">");
    form.FormShow();
    preview = form.PreviewFile();
    // The preview page must take another name than the user's file, because the dialog deletes its
    // preview again. The checks after this block show both halves: the preview is gone and the
    // user's file still reads "mine".
    EXPECT_NE(QFileInfo(preview).fileName(), QStringLiteral("~tmpBack.html"));
    EXPECT_TRUE(QFileInfo::exists(preview));
    form.SaveSchemeAs(QStringLiteral("Mine"));
    form.done(QDialog::Accepted);
    EXPECT_EQ(form.Model.BodyTag,
              QStringLiteral("<BODY TEXT=\"#112233\" BGCOLOR=\"#C0C0C0\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\" LINK=\"#0000FF\">"));
  }
  EXPECT_FALSE(QFileInfo::exists(preview));
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("mine"));
  const QList<SCHEME_DETAILS> saved = ReadColourSchemes(ColourSchemesFile());
  // The file holds just the scheme that was saved, while the dialog opened next lists two entries.
  // The saved scheme is therefore at index 1 there, not 0.
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].TextColor, RGBToColor(0x11, 0x22, 0x33));
  // A scheme chosen later brings its colours back.
  TfrmDocProperties again;
  again.FormShow();
  ASSERT_EQ(again.Schemes.size(), 2);
  again.ChooseScheme(1);
  EXPECT_EQ(again.Model.TextColor, RGBToColor(0x11, 0x22, 0x33));
}

TEST(DownloadEstimate, SizesAndTimes) {
  struct Case {
    qint64 size;
    int index;
    const char* size_text;
    const char* time;
  } cases[] = {{100000, 2, "97Kb", "0m 28s"},
               {0, 2, "0Kb", "0m 0s"},
               {10 * 1024 * 1024, 7, "10240Kb", "0m 1s"},
               {1200 * 61, 0, "71Kb", "1m 1s"},
               {3500, 99, "3Kb", "0m 1s"}};
  for (const Case& c : cases) {
    // Kilobytes are cut, not rounded: 100000 / 1024 is 97.66 and shows as 97Kb. In the fourth row
    // 1200 * 61 = 73200 bytes take 61 seconds at index 0, shown as 1m 1s. Index 99 checks that an
    // index far out of range still gives a time.
    EXPECT_EQ(DownloadSizeText(c.size), QString::fromUtf8(c.size_text));
    EXPECT_EQ(DownloadTimeText(c.size, c.index), QString::fromUtf8(c.time)) << c.size;
  }
}

}  // namespace
