/*
 * Drives document windows through undo, pasting, element searches, bookmarks, download weight,
 * browser preview and printing. A test gets its window from DocWith or by opening a page it saved,
 * runs one command, and checks the text, the selection or the files left behind. Shell scripts
 * play the browsers and record their arguments, and hooks or scoped answers reply to dialogs.
 * Options, clipboard, PATH and hooks are shared by the whole process, so tests that replace PATH
 * or a hook put the old value back.
 */
#include "document/DocumentTestSupport.h"
#include "common/ServiceFakes.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentWeight.h"
#include "document/uElementWalks.h"
#include "document/uExternalPreview.h"
#include "document/uTextConversions.h"
#include "support/LinkedOwnName.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace tabrix;
using namespace tabrix::test;

namespace {

class DocumentEditingTest : public DocumentTest {
 protected:
  TfrmDoc* DocWith(const QString& text) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    // Loading the text must not count as an edit, so the history is emptied afterwards and the
    // undo counts start from zero.
    doc->DocumentServer()->UndoManager().Reset();
    return doc;
  }
};

// ---------------------------------------------------------------- history

TEST_F(DocumentEditingTest, UndoQueriesAndStepsAtAndPastBothEnds) {
  TfrmDoc* doc = DocWith(QString());
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_FALSE(doc->CanRedo());
  // The text goes from "abc" to "Xbc" to "Xb". The description follows the kind of change:
  // replacing a range with nothing is recorded as Delete.
  doc->InsertTextAt(QStringLiteral("abc"), 0);   // 0 Typing
  doc->ReplaceRange(0, 1, QStringLiteral("X"));  // 1 Replace
  doc->ReplaceRange(2, 1, QString());            // 2 Delete
  ASSERT_EQ(doc->Text(), QStringLiteral("Xb"));
  ASSERT_EQ(doc->UndoCount(), 3);
  EXPECT_EQ(doc->GetLastUndoDescription(), QStringLiteral("Delete"));
  EXPECT_EQ(doc->GetLastRedoDescription(), QString());

  const struct {
    int index;
    const char* description;
  } cases[] = {{-1, "kept"}, {0, "Typing"}, {1, "Replace"}, {2, "Delete"}, {3, "kept"}};
  for (const auto& c : cases) {
    // The marker text shows whether the call wrote anything: an index outside 0 to 2 must leave
    // the caller's string alone.
    QString text = QStringLiteral("kept");
    doc->GetUndoDescription(c.index, text);
    EXPECT_EQ(text, QLatin1String(c.description)) << c.index;
  }

  // Index 3 equals the count and is therefore just past the end; like -1 and 99 it must change
  // neither text nor history.
  for (const int outside : {-1, 3, 99}) doc->UndoTo(outside);
  EXPECT_EQ(doc->Text(), QStringLiteral("Xb"));
  EXPECT_EQ(doc->UndoCount(), 3);

  doc->UndoTo(1);  // undoes Delete and Replace
  EXPECT_EQ(doc->Text(), QStringLiteral("abc"));
  EXPECT_EQ(doc->UndoCount(), 1);
  EXPECT_EQ(doc->RedoCount(), 2);
  // The step offered for redo is the one undone last, here Replace, since undoing ran from Delete
  // backwards.
  EXPECT_EQ(doc->GetLastRedoDescription(), QStringLiteral("Replace"));
  QString redo = QStringLiteral("kept");
  // Two steps can be redone, so index 2 is the first invalid one.
  doc->GetRedoDescription(2, redo);
  EXPECT_EQ(redo, QStringLiteral("kept"));

  for (const int outside : {-1, 2}) doc->RedoTo(outside);
  EXPECT_EQ(doc->Text(), QStringLiteral("abc"));
  doc->RedoTo(0);  // the last step to redo: both come back
  EXPECT_EQ(doc->Text(), QStringLiteral("Xb"));
  EXPECT_FALSE(doc->CanRedo());

  // The named step is undone as well, so index 0 empties the whole history.
  doc->UndoTo(0);
  EXPECT_EQ(doc->Text(), QString());
  EXPECT_FALSE(doc->CanUndo());
  doc->Redo();
  EXPECT_EQ(doc->Text(), QStringLiteral("abc"));
}

// ---------------------------------------------------------------- clipboard

struct PasteCase {
  // This becomes part of the test's name, so it must be unique and may hold only letters, digits
  // and underscores.
  const char* name;
  const char* clipboard;
  const char* expected;
};

class SmartPasteTest : public DocumentEditingTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(SmartPasteTest, JoinsParagraphLinesAndKeepsParagraphBreaks) {
  TfrmDoc* doc = DocWith(QStringLiteral("[old]"));
  // The arguments are a start and a length: three characters from position 1 select "old" and
  // leave the brackets, which show that nothing outside the selection is touched.
  doc->SelectRange(1, 3);
  QGuiApplication::clipboard()->setText(QString::fromLatin1(GetParam().clipboard));
  doc->SmartPaste();
  const QString pasted = QString::fromLatin1(GetParam().expected);
  EXPECT_EQ(doc->Text(), QStringLiteral("[") + pasted + QStringLiteral("]"));
  // The pasted text stays selected, at its converted length and not at the length of the clipboard
  // text.
  EXPECT_EQ(doc->SelText(), pasted);
}

// In the first case the leading blanks go, the single break joins "a" and "b" with a blank, the
// double break becomes two CRLFs, and a blank closes the text. With three breaks, two make the
// paragraph break and the third turns into a blank before "b". The placeholder case guards against
// a conversion that uses such a word as its own marker and loses it from the user's text.
const PasteCase kSmartPasteCases[] = {
    {"LineFeeds", "  a\nb\n\nc", "a b\r\n\r\nc "},
    {"CarriageReturnLineFeeds", "  a\r\nb\r\n\r\nc", "a b\r\n\r\nc "},
    {"CarriageReturns", "  a\rb\r\rc", "a b\r\n\r\nc "},
    {"FinalBreakAddsNoLine", "\tx\ny\n", "x y "},
    {"ThreeBreaksKeepOneParagraphBreak", "a\n\n\nb", "a\r\n\r\n b "},
    {"PlaceholderWordStaysAsItIs", "x @QQPlaceHolder\ny", "x @QQPlaceHolder y "},
    {"EmptyClipboardDeletesTheSelection", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Vectors, SmartPasteTest, ::testing::ValuesIn(kSmartPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentEditingTest, PasteAsTableTurnsClipboardLinesIntoRows) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P></P>"));
  doc->SetCaretPos(3);
  // Tabs separate cells and line breaks separate rows. The empty line still gives a row, though
  // without cells, while the final break adds none.
  QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\n\nc\n"));
  doc->PasteAsTable();
  EXPECT_EQ(doc->Text(), QStringLiteral("<P><TABLE BORDER=\"1\">\r\n"
                                        "\t<TR>\r\n\t\t<TD>a</TD>\r\n\t\t<TD>b</TD>\r\n\t</TR>\r\n"
                                        "\t<TR>\r\n\t</TR>\r\n"
                                        "\t<TR>\r\n\t\t<TD>c</TD>\r\n\t</TR>\r\n"
                                        "</TABLE>\r\n</P>"));
  // Without input there are no rows at all, only the table's own tags.
  EXPECT_EQ(TextToTable(QString()), QStringLiteral("<TABLE BORDER=\"1\">\r\n</TABLE>\r\n"));
}

// ---------------------------------------------------------------- element walks

// Elements: <P> 0, ab 3, "<B cd" (error) 5, <I> 10, ef 13, </I> 15, g 19,
// comment 20, <HR> 30; length 34.
const char* const kWalkPage = "<P>ab<B cd<I>ef</I>g<!-- c --><HR>";

// The expected numbers are the start offsets of the elements found, and -1 means that there is
// none in that direction.
struct WalkCase {
  int position;
  int nextTag, prevTag, nextError, prevError;
};

TEST_F(DocumentEditingTest, WalksFindTagsAndErrorsFromEveryKindOfPosition) {
  TfrmDoc* doc = DocWith(QString::fromLatin1(kWalkPage));
  ASSERT_EQ(doc->DocLength(), 34);
  const WalkCase cases[] = {
      {0, 10, -1, 5, -1},   // inside the first tag
      {3, 10, 0, 5, -1},    // the first tag starts at 0 and is still found
      {7, 10, 0, -1, -1},   // inside the error
      {12, 15, 0, -1, 5},   // inside a tag
      {19, 30, 15, -1, 5},  // plain text before the last tag
      {31, -1, 15, -1, 5},  // inside the last tag
      {34, -1, 30, -1, 5},  // at the end: everything lies before
      {-1, 0, -1, 5, -1},   // before the start: everything lies ahead
  };
  // The element that holds the position is never the answer: from 31, inside the last tag, the
  // previous tag is 15 and not 30. Comments are not tags, so the search from 19 passes the one at
  // 20.
  for (const WalkCase& c : cases) {
    EXPECT_EQ(doc->FindNextElement(etTag, c.position), c.nextTag) << c.position;
    EXPECT_EQ(doc->FindPrevElement(etTag, c.position), c.prevTag) << c.position;
    EXPECT_EQ(doc->FindNextElement(etError, c.position), c.nextError) << c.position;
    EXPECT_EQ(doc->FindPrevElement(etError, c.position), c.prevError) << c.position;
  }
  int position = 0;
  // Unlike FindNextElement, this accepts an element that starts at the given position, so 0 yields
  // the first tag. The position is moved to the start of what was found, which lets a caller
  // continue from there.
  EXPECT_EQ(doc->NextTagText(position), QStringLiteral("<P>"));
  position = 20;
  EXPECT_EQ(doc->NextTagText(position), QStringLiteral("<HR>"));
  EXPECT_EQ(position, 30);
  position = 15;
  EXPECT_EQ(doc->NextTextElement(position), QStringLiteral("g"));
  EXPECT_EQ(position, 19);
}

TEST_F(DocumentEditingTest, WalksEndAndStepOverPositionsTheServerCannotAnswer) {
  HTMLTextDocument server;
  // The added letter makes the page end in a text element at 34, one character long, to test the
  // very last position.
  server.SetText(QString::fromLatin1(kWalkPage) + QStringLiteral("z"));
  TElementSource source = ServerElements(server);
  // The original function is copied before the field is replaced, so that the failing version
  // below can still pass calls on to it.
  const auto real = source.Element;
  // Stepping element by element finds what the server's own search finds.
  TElementSource stepping = source;
  // Without a Find function the search has to ask for one element after another. Both ways must
  // agree for each type at each position, including -1 and the end of the text.
  stepping.Find = nullptr;
  for (int p = -1; p <= source.Length; ++p) {
    for (const int type : {etTag, etError, etText, etComment}) {
      EXPECT_EQ(FindNextElement(stepping, type, p), FindNextElement(source, type, p)) << p << " " << type;
      EXPECT_EQ(FindPrevElement(stepping, type, p), FindPrevElement(source, type, p)) << p << " " << type;
    }
  }
  // From here the server's own search is off, so the replaced Element functions below are really
  // used.
  source.Find = nullptr;

  // Failing at the start of <I> and inside </I>: both are still found.
  source.Element = [real](int p, int& start) {
    // A position that fails must be stepped over and not end the search. Position 10 throws, but
    // 11 lies in the same tag and reports its start, so 10 is still found.
    if (p == 10 || p == 16) throw std::runtime_error("busy");
    return real(p, start);
  };
  EXPECT_EQ(FindNextElement(source, etTag, 3), 10);
  EXPECT_EQ(FindPrevElement(source, etTag, 19), 15);
  int position = 31;
  EXPECT_EQ(NextTextElement(source, position), QStringLiteral("z"));  // the last character
  EXPECT_EQ(position, 34);

  // A source that never answers, and one that answers with empty elements.
  source.Element = [](int, int&) -> THTMLElement { throw std::runtime_error("down"); };
  EXPECT_EQ(FindNextElement(source, etTag, 0), -1);
  EXPECT_EQ(FindPrevElement(source, etTag, 34), -1);
  position = 0;
  EXPECT_EQ(NextTagText(source, position), QString());
  source.Element = [](int p, int& start) {
    // An element of length zero gives no distance to move on by. A search that advanced by the
    // length alone would stay at one position forever.
    start = p;
    return THTMLElement{etText, 0};
  };
  EXPECT_EQ(FindNextElement(source, etTag, 0), -1);
  EXPECT_EQ(FindPrevElement(source, etTag, 20), -1);
  position = 0;
  EXPECT_EQ(NextTextElement(source, position), QString());
}

TEST_F(DocumentEditingTest, LinesAndMatchingTags) {
  TfrmDoc* doc = DocWith(QStringLiteral("a\r\nbc\r\n<B>(x)</B>"));
  // Lines are numbered from 0 here, whereas GetCurrentLine below counts from 1. Numbers outside
  // the text give -1.
  for (const auto& [line, start] : std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}, {1, 3}, {2, 7}, {3, -1}, {99, -1}})
    EXPECT_EQ(doc->GetLineStart(line), start) << line;
  doc->SetCaretPos(12);
  EXPECT_EQ(doc->GetCurrentLine(), 3);
  doc->SelectRange(0, 4);  // ends on the second line
  EXPECT_EQ(doc->GetCurrentLine(), 2);
  // The tag at 7 leads to its end tag at 13, and the bracket at 10 to its partner at 12, so one
  // command serves both tags and brackets.
  doc->GotoMatching(7);
  EXPECT_EQ(doc->GetSelStart(), 13);
  doc->GotoMatching(10);
  EXPECT_EQ(doc->GetSelStart(), 12);
}

TEST_F(DocumentEditingTest, BookmarksTravelThroughTheirData) {
  const QString text = QStringLiteral("line one\r\nline two\r\nline three");
  TfrmDoc* first = DocWith(text);
  EXPECT_TRUE(first->GetBookmarkData().isEmpty());
  first->rtfDoc()->SetBookmark(QStringLiteral("Bookmark 1"), 4);
  first->rtfDoc()->SetBookmark(QStringLiteral("Bookmark 2"), 15);
  const QByteArray data = first->GetBookmarkData();
  ASSERT_FALSE(data.isEmpty());

  // The second window holds the same text, so the stored positions mean the same places there.
  TfrmDoc* second = DocWith(text);
  second->SetBookmarkData(data);
  // Names are added to what the string already holds, each followed by a comma, so a caller can
  // gather several lists in one string.
  QString names = QStringLiteral("x,");
  second->GetBookmarkNames(names);
  EXPECT_EQ(names, QStringLiteral("x,Bookmark 1,Bookmark 2,"));
  second->GotoBookmark(QStringLiteral("Bookmark 2"));
  EXPECT_EQ(second->GetSelStart(), 15);
  // An unknown name must leave the caret where the previous jump put it.
  second->GotoBookmark(QStringLiteral("Bookmark 9"));
  EXPECT_EQ(second->GetSelStart(), 15);
}

TEST_F(DocumentEditingTest, BookmarkColumnClickTogglesNumberedBookmarks) {
  TfrmDoc* doc = DocWith(QStringLiteral("one\r\ntwo\r\nthree"));
  THTMLEditView* view = doc->rtfDoc();
  emit view->marginClicked(1, 1, Qt::NoModifier);
  emit view->marginClicked(1, 2, Qt::NoModifier);
  emit view->marginClicked(1, 1, Qt::NoModifier);  // off again
  emit view->marginClicked(1, 0, Qt::NoModifier);  // takes the free number
  emit view->marginClicked(0, 1, Qt::NoModifier);  // the line numbers set nothing
  QString names;
  doc->GetBookmarkNames(names);
  // The names come in the order they were set, not by number or by place in the text.
  EXPECT_EQ(names, QStringLiteral("Bookmark 2,Bookmark 1,"));
  doc->GotoBookmark(QStringLiteral("Bookmark 2"));
  // The third line starts after two lines of three letters and a CRLF each, so 5 + 5 = 10.
  EXPECT_EQ(doc->GetSelStart(), 10);
}

// ---------------------------------------------------------------- weight

class DocumentWeightTest : public DocumentEditingTest {
 protected:
  void WriteBytes(const QString& path, int size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
  }
};

TEST_F(DocumentWeightTest, CountsEachExistingNamedFileOnceByItsExactName) {
  QDir().mkpath(TempPath(QStringLiteral("site/img")));
  WriteBytes(TempPath(QStringLiteral("site/img/a.gif")), 100);
  WriteBytes(TempPath(QStringLiteral("site/Big.GIF")), 2000);
  WriteBytes(TempPath(QStringLiteral("site/bg.png")), 30);
  WriteBytes(TempPath(QStringLiteral("other.png")), 7);
  QFile::setPermissions(TempPath(QStringLiteral("site/bg.png")), QFile::ReadOwner);  // read-only counts too
  // The page names one image twice, another in two spellings, one that does not exist, and one by
  // its full path, so each counting rule has its own case.
  const QString page = QStringLiteral(
                           "<BODY BackGround=\"bg.png\"><IMG SRC=\"img/a.gif\" LOWSRC=\"img/a.gif\">"
                           "<img src=\"Big.GIF\"><img src=\"big.gif\"><IMG SRC=\"missing.gif\">"
                           "<IMG SRC=\"file://") +
                       TempPath(QStringLiteral("other.png")) + QStringLiteral("\">");
  EXPECT_EQ(DownloadFileNames(page), (QStringList{"bg.png", "img/a.gif", "Big.GIF", "big.gif", "missing.gif",
                                                  TempPath(QStringLiteral("other.png"))}));
  const QString file = TempPath(QStringLiteral("site/index.html"));
  // The page's own length is part of the weight. The lower-case spelling and the missing file add
  // nothing, so four files remain.
  EXPECT_EQ(DownloadSize(page, file), page.size() + 30 + 100 + 2000 + 7);
  // Untitled: only the full path counts.
  EXPECT_EQ(DownloadSize(page, QString()), page.size() + 7);
}

TEST_F(DocumentWeightTest, WeightLabelShowsTheActiveDocumentOnALeftClick) {
  WriteBytes(TempPath(QStringLiteral("pic.gif")), 2000);
  const QString file = TempPath(QStringLiteral("page.html"));
  ASSERT_TRUE(SaveTextFile(file, QStringLiteral("<IMG SRC=\"pic.gif\">")));
  TfrmDoc* doc = FindOrOpenDocument(file);
  ASSERT_TRUE(doc);
  // The page is 19 characters long and the picture 2000 bytes. Divided by 1024 and rounded down,
  // 2019 gives the "1Kb " expected below.
  EXPECT_EQ(GetDocumentDownloadSize(), 2019);
  QLabel* label = doc->panButtons()->lblDocWeight;
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(label, &right);
  // A right press must not fill in the weight; otherwise the left press afterwards would prove
  // nothing.
  EXPECT_NE(label->text(), QStringLiteral("1Kb "));
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(label, &left);
  EXPECT_EQ(label->text(), QStringLiteral("1Kb "));
  // The new text no longer names the picture, so only its own five characters count.
  // ShowDocumentWeight refreshes the label without a click.
  doc->SetText(QStringLiteral("12345"));
  doc->ShowDocumentWeight();
  EXPECT_EQ(label->text(), QStringLiteral("5 Bytes "));
}

// ---------------------------------------------------------------- preview

class ExternalPreviewTest : public DocumentEditingTest {
 protected:
  // A browser that writes its arguments, one a line, to its own ".args" file.
  QString FakeBrowser(const QString& name) {
    const QString path = TempPath(name);
    // The script writes to a temporary name and renames it when done. The reader waits only for
    // the final name to exist, so it can never catch a half-written list.
    EXPECT_TRUE(SaveTextFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.part\"\n"
                                                  "mv \"$0.args.part\" \"$0.args\"\n")));
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // The arguments the browser was started with; empty when it was not.
  static QStringList ArgumentsOf(const QString& browser, int waitMs = 5000) {
    // The browser is a separate process that may still be running when the preview call returns,
    // so the file is polled every 10 ms until it appears or the time is up.
    QElapsedTimer timer;
    timer.start();
    QFile file(browser + QStringLiteral(".args"));
    while (!file.exists() && timer.elapsed() < waitMs) QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Skipping empty parts drops the piece after the final line break, which would otherwise look
    // like one more argument.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  static void ListBrowsers(const std::vector<std::pair<QString, QString>>& values) {
    TRegistry reg;
    // The key is created if needed and spelled from the root. Each value under it pairs a display
    // name with the program to start.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers, true));
    for (const auto& [name, data] : values) reg.WriteString(name, data);
  }
  TfrmDoc* SavedDocIn(const QString& folder) {
    // The folder has to exist before the page can be saved, and the page has to be on disk before
    // it can be opened by name.
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/page.html");
    EXPECT_TRUE(SaveTextFile(file, QStringLiteral("<IMG SRC=\"pic.gif\">")));
    TfrmDoc* doc = FindOrOpenDocument(file);
    EXPECT_TRUE(doc);
    return doc;
  }
};

TEST_F(ExternalPreviewTest, ListedBrowserGetsThePreviewFileAsItsOneArgument) {
  const QString browser = FakeBrowser(QStringLiteral("first"));
  // The bookmark entry comes first but is no browser, so the preview must pass over it and start
  // the next one. The third entry shows that it stops after one.
  ListBrowsers({{QStringLiteral("NetscapeBookmark"), QStringLiteral("/nonexistent/bookmark.htm")},
                {QStringLiteral("Fake"), browser},
                {QStringLiteral("Second"), FakeBrowser(QStringLiteral("second"))}});
  // Blanks, quotes and a very long folder name would break a command line put together as text.
  // The file name must still arrive whole, as one argument.
  TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("a folder \"quoted\"/") + QString(240, u'x')));
  // The page on disk still holds the picture tag, so the comparison below proves that the preview
  // is written from the editor's text.
  doc->SetText(QStringLiteral("unsaved text"));
  ScopedMessageAnswer boxes;
  EXPECT_TRUE(doc->PreviewExternal());
  const QString preview = doc->PreviewFileName();
  EXPECT_EQ(ArgumentsOf(browser), QStringList{preview});
  // The preview lies in the page's own folder, so relative links and pictures in it still resolve.
  EXPECT_EQ(QFileInfo(preview).path(), QFileInfo(doc->FileName()).path());
  EXPECT_EQ(FileBytes(preview), QByteArray("unsaved text"));
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), browser);
  EXPECT_TRUE(boxes.Asked().empty());
}

// A browser reads the preview file as it reads the page: in the page's own
// encoding, so a Latin-1 page that says so in its META shows its accents
// and not the UTF-8 bytes of them read as Latin-1. What the encoding cannot
// hold goes as a character reference, as a save writes it.
TEST_F(ExternalPreviewTest, ThePreviewFileHoldsThePageInItsOwnEncoding) {
  const QString browser = FakeBrowser(QStringLiteral("browser"));
  // Each accented letter is one byte here, \xE9 or \xF4, whereas in the second page it takes two
  // bytes after a byte order mark.
  const QByteArray latin1 = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
                            "</head>\r\n<body><p>J\xE9r\xF4me Su\xE1rez</p></body></html>\r\n";
  const QByteArray withBom = "\xEF\xBB\xBF<html><body><p>J\xC3\xA9r\xC3\xB4me</p></body></html>\n";
  for (const QByteArray& page : {latin1, withBom}) {
    // The page size serves as folder name, which keeps the two pages apart and lets the code after
    // the loop find the first one again.
    const QString file = TempPath(QStringLiteral("encodings/%1/page.html").arg(page.size()));
    QDir().mkpath(QFileInfo(file).path());
    WriteTestFile(file, page);
    TfrmDoc* doc = FindOrOpenDocument(file);
    ASSERT_TRUE(doc);
    ScopedMessageAnswer boxes;
    EXPECT_TRUE(doc->PreviewWithBrowser(browser));
    EXPECT_EQ(ArgumentsOf(browser), QStringList{doc->PreviewFileName()});
    // The record must go before the next round, or the wait would end at once with the old
    // arguments.
    QFile::remove(browser + QStringLiteral(".args"));
    // The comparison is byte for byte, so the mark at the start and the line ends have to survive
    // too.
    EXPECT_EQ(FileBytes(doc->PreviewFileName()), page);
    EXPECT_TRUE(boxes.Asked().empty());
  }
  TfrmDoc* doc = FindOrOpenDocument(TempPath(QStringLiteral("encodings/%1/page.html").arg(latin1.size())));
  ASSERT_TRUE(doc);
  // U+03A9 does not exist in ISO-8859-1. Its code is 937 in decimal, so it is written as &#937;
  // while the accents beside it stay single bytes.
  doc->InsertTextAt(QStringLiteral("\u03A9 "), doc->Text().indexOf(QStringLiteral("J")));
  EXPECT_TRUE(doc->PreviewWithBrowser(browser));
  EXPECT_TRUE(FileBytes(doc->PreviewFileName()).contains("<p>&#937; J\xE9r\xF4me"));
}

// The preview file beside a page is the program's own: a link at its name
// is replaced by the page, and what it led to is neither written nor made.
// Closing the page removes the file the preview wrote, and only that: a
// file or link put in its place meanwhile stays.
TEST_F(ExternalPreviewTest, APreviewReplacesALinkAtItsNameAndRemovesOnlyTheFileItWrote) {
  const QString browser = FakeBrowser(QStringLiteral("browser"));
  for (const TLinkedOwnName::TKind kind : TLinkedOwnName::kKinds) {
    SCOPED_TRACE(TLinkedOwnName::KindName(kind));
    const TLinkedOwnName folder(TempPath(QStringLiteral("linked")), kind, QStringLiteral("~txprev.htm"));
    TfrmDoc* doc = SavedDocIn(folder.Folder());
    ASSERT_TRUE(doc);
    // The link has to stand at exactly the name the preview will use; otherwise the checks below
    // would pass without testing anything.
    ASSERT_EQ(doc->PreviewFileName(), folder.Link());
    ScopedMessageAnswer boxes;
    EXPECT_TRUE(doc->PreviewWithBrowser(browser));
    EXPECT_EQ(ArgumentsOf(browser), QStringList{folder.Link()});
    QFile::remove(browser + QStringLiteral(".args"));
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_FALSE(QFileInfo(folder.Link()).isSymLink());
    EXPECT_EQ(FileBytes(folder.Link()), QByteArray("<IMG SRC=\"pic.gif\">"));
    folder.ExpectTargetUntouched();
    ASSERT_TRUE(doc->CloseDocument());
    // exists() follows a link and is false when its target is gone, so a leftover broken link is
    // only noticed by the second test.
    EXPECT_FALSE(QFileInfo(folder.Link()).exists() || QFileInfo(folder.Link()).isSymLink());
  }
  struct Put {
    const char* name;
    std::function<void(const QString& at)> put;
  } puts[] = {
      {"a user's file", [](const QString& at) { WriteTestFile(at, "the user's own"); }},
      {"a link", [](const QString& at) { ASSERT_EQ(::symlink("page.html", QFile::encodeName(at).constData()), 0); }},
  };
  for (const Put& p : puts) {
    SCOPED_TRACE(p.name);
    TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("replaced/") + QString::fromUtf8(p.name)));
    ASSERT_TRUE(doc);
    const QString preview = doc->PreviewFileName();
    EXPECT_TRUE(doc->PreviewWithBrowser(browser));
    EXPECT_EQ(ArgumentsOf(browser), QStringList{preview});
    QFile::remove(browser + QStringLiteral(".args"));
    // The file the preview wrote is removed and something else takes its name. On closing, the
    // name alone is therefore not enough to decide what may be deleted.
    ASSERT_TRUE(QFile::remove(preview));
    p.put(preview);
    // The content is read before the close and compared after it; for the link this reads the page
    // behind it.
    const QByteArray standing = FileBytes(preview);
    ASSERT_TRUE(doc->CloseDocument());
    EXPECT_TRUE(QFileInfo(preview).exists());
    EXPECT_EQ(FileBytes(preview), standing);
  }
}

TEST_F(ExternalPreviewTest, LastBrowserUsedComesFirstWhileItExists) {
  const QString listed = FakeBrowser(QStringLiteral("listed"));
  const QString last = FakeBrowser(QStringLiteral("last"));
  ListBrowsers({{QStringLiteral("Listed"), listed}});
  // This program is not in the list, so starting it shows that the remembered browser is tried
  // before the listed ones.
  TabrixOptions().SetLastBrowserUsed(last);
  TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("site")));
  EXPECT_TRUE(doc->PreviewExternal());
  EXPECT_EQ(ArgumentsOf(last), QStringList{doc->PreviewFileName()});

  // Once the remembered program is gone, the preview has to turn to the list without failing.
  QFile::remove(last);
  QFile::remove(last + QStringLiteral(".args"));
  EXPECT_TRUE(doc->PreviewExternal());
  EXPECT_EQ(ArgumentsOf(listed), QStringList{doc->PreviewFileName()});
}

// A browser found by its bare name on the search path is recorded by that
// name; F9 must find it again by the same rule rather than fall back to the
// first listed one.
TEST_F(ExternalPreviewTest, LastBrowserRecordedByItsBareNameIsReusedByF9) {
  const QString listed = FakeBrowser(QStringLiteral("listed"));
  const QString onPath = FakeBrowser(QStringLiteral("tabrix-test-browser"));
  const QByteArray oldPath = qgetenv("PATH");
  // The script's folder goes to the front of the search path, so the bare name leads to it and the
  // rest of the path still works.
  qputenv("PATH", QFileInfo(onPath).path().toLocal8Bit() + ':' + oldPath);
  ListBrowsers({{QStringLiteral("Listed"), listed}, {QStringLiteral("OnPath"), QStringLiteral("tabrix-test-browser")}});
  TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("site")));
  EXPECT_TRUE(doc->PreviewWithBrowser(QStringLiteral("tabrix-test-browser")));
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), QStringLiteral("tabrix-test-browser"));
  EXPECT_EQ(ArgumentsOf(onPath), QStringList{doc->PreviewFileName()});
  QFile::remove(onPath + QStringLiteral(".args"));

  EXPECT_TRUE(doc->PreviewExternal());
  EXPECT_EQ(ArgumentsOf(onPath), QStringList{doc->PreviewFileName()});
  // The listed browser comes first in the registry, so its missing record shows that it was not
  // used as a fallback. The check comes after the wait for the other script.
  EXPECT_FALSE(QFile::exists(listed + QStringLiteral(".args")));
  // The environment belongs to the whole process, so the old path is restored for the tests that
  // follow.
  qputenv("PATH", oldPath);
}

TEST_F(ExternalPreviewTest, FreshInstallationPreviewsNothingAndThePreviewButtonOffersPreferences) {
  FakePreferences preferences;
  TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("site")));
  {
    ScopedMessageAnswer boxes;
    // This command stays silent when no browser is known, while the Preview button's command below
    // asks the user.
    EXPECT_FALSE(doc->PreviewExternal());
    EXPECT_TRUE(boxes.Asked().empty());
  }
  // The two answers are used in turn: No leaves the preferences closed, and Yes opens the browser
  // page once. Neither counts as a preview, so both calls return false.
  ScopedMessageSequence answers({mrNo, mrYes});
  EXPECT_FALSE(doc->PreviewInFirstBrowser());
  EXPECT_EQ(preferences.browserPages, 0);
  EXPECT_FALSE(doc->PreviewInFirstBrowser());
  EXPECT_EQ(preferences.browserPages, 1);
  EXPECT_EQ(answers.asked.at(0), QStringLiteral("You need to select a browser before you can do an external preview.\r\n"
                                                "Would you like to select one now?"));
  // The value read when nothing is stored is still there, so no failed attempt was remembered.
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), QStringLiteral("KeyNotExist"));
}

// F9, the Preview button and a save's refresh all start the browser here: one
// that is listed but will not start is said, and does not become the last
// one used.
TEST_F(ExternalPreviewTest, ABrowserThatDoesNotStartIsReportedAndNotRemembered) {
  const QString lastBefore = TabrixOptions().LastBrowserUsed();
  const QString browser = FakeBrowser(QStringLiteral("broken"));
  // The file stays in place but may no longer be executed, so it is found as a browser and then
  // fails to start.
  QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner);
  ListBrowsers({{QStringLiteral("Broken"), browser}});
  TfrmDoc* doc = SavedDocIn(TempPath(QStringLiteral("site")));
  for (const auto& preview : std::vector<std::function<bool()>>{[doc] { return doc->PreviewExternal(); },
                                                               [doc] { return doc->PreviewInFirstBrowser(); }}) {
    // A new recorder for each command makes the count of one message apply to that command alone.
    ScopedMessageAnswer boxes;
    EXPECT_FALSE(preview());
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, QStringLiteral("Unable to launch your default web browser."));
    EXPECT_EQ(boxes.Asked()[0].type, mtError);
  }
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), lastBefore);
}

TEST_F(ExternalPreviewTest, MissingBrowserProgramAsksWithAWarning) {
  ScopedMessageAnswer yes(mrYes);
  // The program does not exist at all, which is asked about as a warning, not reported as an
  // error. Even after Yes the result is false, because no browser was started.
  EXPECT_FALSE(LaunchBrowser(TempPath(QStringLiteral("no-such-browser")), TempPath(QStringLiteral("x.html"))));
  ASSERT_EQ(yes.Asked().size(), 1u);
  EXPECT_EQ(yes.Asked().front().type, mtWarning);
}

// ---------------------------------------------------------------- printing

TEST_F(DocumentEditingTest, WithoutPrintersBothCommandsSayWhyAndPrintNothing) {
  const TPrinterCheck previous = SetPrinterCheck([] { return false; });
  TfrmDoc* doc = DocWith(QStringLiteral("text"));
  int dialogs = 0;
  // The hook counts every dialog and cancels it, so a print dialog opened in spite of the missing
  // printer would be noticed and not block the test.
  const ModalHook previousModal = SetModalHook([&](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
  ScopedMessageAnswer boxes;
  doc->PrintDocument();
  doc->PrintSetup();
  // Both hooks are put back before the first ASSERT, since a failing ASSERT leaves the test at
  // once and would skip the restoring.
  SetModalHook(previousModal);
  SetPrinterCheck(previous);
  const QString message = QStringLiteral(
      "There are currently no installed printers.You will need to install a Windows printer to print the document.");
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Asked()[0].text, message);
  EXPECT_EQ(boxes.Asked()[0].type, mtError);
  // Both commands show the same text, but printing reports an error and the setup command only
  // gives information.
  EXPECT_EQ(boxes.Asked()[1].type, mtInformation);
  EXPECT_EQ(dialogs, 0);
}

TEST_F(DocumentEditingTest, PrintsToAPdfFile) {
  TfrmDoc* doc = DocWith(QStringLiteral("<HTML><BODY>Printed page</BODY></HTML>"));
  const QString pdf = TempPath(QStringLiteral("out.pdf"));
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    // The hook plays the user: it directs the print dialog to a PDF file and accepts it, and
    // refuses any other dialog.
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) return int(QDialog::Rejected);
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(pdf);
    return int(QDialog::Accepted);
  });
  doc->PrintDocument();
  SetModalHook(previous);
  const QByteArray bytes = FileBytes(pdf);
  // A PDF file begins with these four characters. The size check below rules out a file that holds
  // little more than that header.
  EXPECT_TRUE(bytes.startsWith("%PDF")) << bytes.left(20).constData();
  EXPECT_GT(bytes.size(), 500);
}

}  // namespace
