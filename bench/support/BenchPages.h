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

// A 10 MB page of everything the viewer's reader meets: paragraphs with inline
// markup and FONT, headings, lists, tables, preformatted text, comments,
// SCRIPT and STYLE, images and entities, tags in upper and lower case.
inline QByteArray MakeMixedScoutPage() {
  QByteArray page = "<HTML>\n<HEAD>\n<TITLE>Mixed &amp; long</TITLE>\n<style type=\"text/css\">\n"
                    "body { margin: 0 } p.note { color: #336699 }\n</style>\n"
                    "<SCRIPT language=\"JavaScript\">function go(a, b) { if (a < b && b > 0) return a; }</SCRIPT>\n"
                    "</HEAD>\n<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#0000CC\">\n";
  for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
    const QByteArray n = QByteArray::number(i);
    page += "<H2 ALIGN=center>Chapter " + n + "</H2>\n";
    page += "<p>The quick brown fox jumps over the lazy dog &amp; the cat; caf\xc3\xa9 cr&egrave;me &copy; 2026, "
            "<B>bold words</B>, <i>italic words</i>, <FONT COLOR=\"#990000\" SIZE=+1>a larger red phrase</FONT> "
            "and <a href=\"pages/page" + n + ".html\">a link</a> in ordinary running text.\n";
    page += "<!-- chapter " + n + " begins here -->\n";
    page += "<UL>\n<LI>First point with <TT>code</TT>\n<li>Second point\n<OL START=3><LI>three<LI>four</OL>\n</UL>\n";
    page += "<TABLE BORDER=1 WIDTH=\"90%\" CELLPADDING=2>\n<tr><th>Name<th align=right>Value\n"
            "<TR><TD>alpha<TD ALIGN=right>1.5\n<tr><td><IMG SRC=\"img/pic" + n + ".gif\" WIDTH=20 HEIGHT=20 "
            "ALT=\"picture\"><td valign=top>&lt;none&gt;\n</TABLE>\n";
    page += "<PRE>\n  int main() {\n    return a &lt; b;\n  }\n</PRE>\n";
    page += "<script>document.write('<B>' + " + n + " + '</B>');</script>\n";
    page += "<P ALIGN=right><small>Note " + n + "</small><BR>\n<HR SIZE=1>\n";
  }
  page += "</body>\n</HTML>\n";
  return page;
}

}  // namespace tabrix::bench
