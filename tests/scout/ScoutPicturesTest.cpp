// Small pages drawn offscreen with the installed Liberation fonts and compared
// with reference pictures in tests/fixtures/scout/pictures. After a deliberate
// change of the drawing, TABRIX_UPDATE_PICTURES=1 writes the references anew
// and compares nothing (look at them before committing); under CI that is
// refused, as a picture compared with itself always matches.
#include "ScoutModelSupport.h"
#include "scout/uScoutRender.h"
#include "support/FixtureCheck.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace tabrix::scout;

namespace {

// One page to draw. The name is both the reference's file name without its suffix and the label in
// failure messages; the width is the layout width in pixels, while the height follows from the
// layout.
struct TPicture {
  const char* name;
  int width;
  const char* html;
  // The selection, as positions from the document's first.
  int selStart = 0, selEnd = 0;
};

QImage Draw(const TPicture& picture) {
  // The measurer, the host and the error recorder are declared ahead of the document, which holds
  // pointers to them, so that they are destroyed after it.
  TQtTextMeasurer measurer;
  TLocalScoutHost host;
  tabrix::test::TErrorRecorder errors;
  TSectionList document(&host, &measurer);
  document.ErrorSink = &errors;
  PrepareDocument(document);
  // With images off, the IMG tags take their place in the layout without their sources, so the
  // drawing does not depend on a.gif or b.gif.
  document.ViewImages = false;
  QWidget panel;
  panel.resize(picture.width, 300);
  document.PaintPanel = &panel;
  TAnchorList anchors;
  THtmlParser(document, anchors).ParseHTMLBuffer(QByteArray(picture.html));
  int32_t maxWidth = 0;
  // The height of the laid-out page sets the height of the picture, so the layout must come after
  // the parsing and before the drawing. The maximum width is a required output that is not used
  // here.
  const int32_t height = LayoutDocument(document, picture.width, maxWidth);
  document.SelStart = picture.selStart;
  document.SelEnd = picture.selEnd;
  return RenderDocument(document, picture.width, height);
}

}  // namespace

TEST(ScoutPictures, SmallPagesDrawAsTheReferences) {
  // The first page alone carries a selection, from 10 to 30; the others keep 0 and 0, which
  // selects nothing.
  const TPicture pictures[] = {
      {"styled-text", 300,
       "<BODY BGCOLOR=white><P>Plain, <B>bold</B>, <I>italic</I>, <U>underlined</U> and "
       "<FONT COLOR=#990000 SIZE=+1>larger red</FONT> text with <A HREF=\"a.htm\">a link</A>, "
       "H<SUB>2</SUB>O and x<SUP>2</SUP>.",
       10, 30},
      {"list-levels", 240,
       "<BODY BGCOLOR=white><UL><LI>first level<UL><LI>second level<UL><LI>third level</UL></UL></UL>"
       "<OL START=12><LI>twelve<LI>thirteen</OL>"},
      {"floats", 260,
       "<BODY BGCOLOR=white><P><IMG ALIGN=LEFT SRC=a.gif ALT=left>Text flows beside the picture on the "
       "left and goes on below it when the picture ends.<IMG ALIGN=RIGHT SRC=b.gif> More words flow on "
       "the other side.<BR CLEAR=all>Below both."},
      {"table", 360,
       "<BODY BGCOLOR=white><TABLE BORDER=1 BORDERCOLOR=#0000C0 BGCOLOR=#FFFFC0 CELLPADDING=3>"
       "<CAPTION>Prices</CAPTION><TR><TH COLSPAN=2>Fruit<TH>Price<TR><TD ROWSPAN=2>Apples<TD>red"
       "<TD ALIGN=RIGHT>1.20<TR><TD>green<TD BGCOLOR=#C0FFC0>1.10<TR><TD>Pears<TD><TD>2.00</TABLE>"},
      {"form", 380,
       "<BODY BGCOLOR=white><FORM><INPUT NAME=q VALUE=text SIZE=10> <INPUT TYPE=password VALUE=abc SIZE=5> "
       "<INPUT TYPE=checkbox CHECKED> <INPUT TYPE=radio NAME=r CHECKED> <INPUT TYPE=radio NAME=r><BR>"
       "<SELECT><OPTION>one<OPTION SELECTED>two</SELECT> <SELECT SIZE=3 MULTIPLE><OPTION>a<OPTION SELECTED>b"
       "<OPTION>c</SELECT> <TEXTAREA ROWS=2 COLS=8>line 1\nline 2</TEXTAREA><BR>"
       "<INPUT TYPE=submit> <INPUT TYPE=reset VALUE=Reset> <INPUT TYPE=image VALUE=Go></FORM>"},
      {"rule", 200, "<BODY BGCOLOR=white><P>above<HR><HR SIZE=6 WIDTH=50%><P>below"},
  };
  // Any value but 1, or none at all, means comparing.
  const bool update = qEnvironmentVariableIntValue("TABRIX_UPDATE_PICTURES") == 1;
  // FAIL leaves the test at once, so under CI no reference file is touched.
  if (update && tabrix::test::UnderCI()) FAIL() << "TABRIX_UPDATE_PICTURES=1 under CI would compare each picture with itself";
  for (const TPicture& picture : pictures) {
    const QImage drawn = Draw(picture);
    EXPECT_LE(drawn.width(), 400);
    // Keeps the references small: the widest page is laid out at 380, and none may grow taller
    // than 300.
    EXPECT_LE(drawn.height(), 300) << picture.name;
    const QString file = tabrix::test::FixturePath(QStringLiteral("scout/pictures/%1.png").arg(picture.name));
    if (update) {
      EXPECT_TRUE(drawn.save(file)) << file.toStdString();
      continue;
    }
    const QImage reference(file);
    // A missing or unreadable file gives a null image. The assertion ends the test there, so the
    // pages after it are not compared in that run.
    ASSERT_FALSE(reference.isNull()) << file.toStdString();
    EXPECT_TRUE(tabrix::test::ImagesMatch(drawn, reference, 8, QString::fromLatin1(picture.name)));
  }
  // Reports the run as skipped, so that writing the references cannot be taken for a passed
  // comparison.
  if (update) GTEST_SKIP() << "the references were written anew, nothing was compared";
}
