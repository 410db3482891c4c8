#pragma once
// The 10 MB page the document and view benchmarks load: tables, paragraphs,
// links, comments and non-ASCII text, written the same way for both.

#include <QByteArray>

namespace tabrix::bench {

inline QByteArray MakeTenMegabytePage() {
  QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<HTML>\n<HEAD>\n<TITLE>Bench</TITLE>\n</HEAD>\n"
                    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\n";
  for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
    page += "<H2 ALIGN=\"center\">Section " + QByteArray::number(i) + "</H2>\n";
    page += "<P CLASS=\"body\">The quick brown fox jumps over the lazy dog; caf\xc3\xa9 cr\xc3\xa8me "
            "and other words make a paragraph of ordinary text, <B>some bold</B> and <I>some italic</I>, with a "
            "<A HREF=\"pages/page" + QByteArray::number(i) + ".html\" TITLE=\"a > b\">link</A> in it.</P>\n";
    page += "<!-- section " + QByteArray::number(i) + " ends -->\n";
    page += "<TABLE BORDER=\"1\" WIDTH=\"100%\">\n<TR><TD>one</TD><TD ALIGN=\"right\">2</TD>"
            "<TD><IMG SRC=\"img/pic.gif\" WIDTH=\"20\" HEIGHT=\"20\" ALT=\"picture\"></TD></TR>\n</TABLE>\n";
  }
  page += "</BODY>\n</HTML>\n";
  return page;
}

}  // namespace tabrix::bench
