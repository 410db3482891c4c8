/*
 * Generates the same HTML page on each call, saves it to a folder beside the pictures it names,
 * and helps to time a program that shows it. WritePreviewPage saves the pictures first, then the
 * text from Page, and hands back the path to open. A benchmark can then turn the event loop in
 * WaitFor until its condition holds, and reduce its collected times with Median. Nothing is shared
 * between the functions except the picture names, which Page and WritePreviewPage must keep alike.
 */
#pragma once
// What the preview benchmarks share: the 50 KB page (tables, a form, lists,
// FONT runs, 20 IMG over the local pictures pic0.png ... pic4.png), waiting
// on the event loop, and the median of the timings.

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace tabrix::bench {

// The condition is tested before the deadline, so one that already holds returns true without
// running any events, even with ms at 0. Events are processed here because a condition set by a
// slot or timer on this thread could not change otherwise.
inline bool WaitFor(const std::function<bool()>& ready, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!ready()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

inline QByteArray Page() {
  QByteArray html = "<HTML><HEAD><TITLE>Preview benchmark</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n";
  int image = 0;
  // The size is checked only between blocks, so the page ends somewhat above 51,200 bytes rather
  // than exactly there.
  for (int block = 0; html.size() < 50 * 1024; ++block) {
    html += "<H2>Section " + QByteArray::number(block) + "</H2>\r\n";
    html += "<P><FONT FACE=\"Arial\" COLOR=\"#800000\">Red words</FONT> and <FONT SIZE=\"+1\"><B>bigger bold</B></FONT>"
            " text <I>with</I> a <A HREF=\"#top\">link</A> that runs on for a while to wrap lines.</P>\r\n";
    html += "<TABLE BORDER=1 CELLPADDING=3 WIDTH=\"90%\"><TR><TH>Name</TH><TH>Value</TH><TH>Note</TH></TR>\r\n";
    for (int row = 0; row < 4; ++row)
      html += "<TR><TD>Item " + QByteArray::number(row) + "</TD><TD ALIGN=RIGHT>" + QByteArray::number(row * 17) +
              "</TD><TD><FONT COLOR=\"#008000\">fine</FONT></TD></TR>\r\n";
    html += "</TABLE>\r\n<UL><LI>one<LI>two<LI>three</UL>\r\n<OL><LI>first<LI>second</OL>\r\n";
    if (image < 20) {
      html += "<P><IMG SRC=\"pic" + QByteArray::number(image % 5) + ".png\" WIDTH=40 HEIGHT=30> picture</P>\r\n";
      ++image;
    }
    if (block % 6 == 0)
      html += "<FORM ACTION=\"x\"><INPUT TYPE=TEXT NAME=a VALUE=\"text\"> <INPUT TYPE=CHECKBOX NAME=b CHECKED>"
              " <SELECT NAME=c><OPTION>one<OPTION>two</SELECT> <INPUT TYPE=SUBMIT VALUE=Go></FORM>\r\n";
  }
  while (image < 20) html += "<IMG SRC=\"pic" + QByteArray::number(image++ % 5) + ".png\">\r\n";
  html += "</BODY></HTML>\r\n";
  return html;
}

/// The page and its five pictures written into folder; the page's path.
inline QString WritePreviewPage(const QString& folder) {
  for (int i = 0; i < 5; ++i) {
    QImage picture(40, 30, QImage::Format_RGB32);
    // Hues run 0, 60, 120, 180 and 240, so the five pictures differ in colour.
    picture.fill(QColor::fromHsv(i * 60, 200, 220));
    picture.save(folder + QStringLiteral("/pic%1.png").arg(i));
  }
  const QString pageFile = folder + QStringLiteral("/page.html");
  QFile file(pageFile);
  if (file.open(QIODevice::WriteOnly)) file.write(Page());
  return pageFile;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // An even count gives the upper of the two middle values: 1, 2, 3, 4 gives index 2, which is 3.
  return values[values.size() / 2];
}

}  // namespace tabrix::bench
