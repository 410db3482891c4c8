/*
 * Checks the plugin method table and its dispatch on three levels, each fixture building on the
 * one before. The first calls TPlugin directly, against in-memory documents and a host that logs
 * what it is asked to do. The second sends the same kind of calls over a private D-Bus session,
 * where a published object holds calls back until StartupComplete. The third publishes the
 * program's own host under another name and drives real documents through a scripted file dialog.
 * Server and client share one thread, so the bus tests send asynchronously and keep the event loop
 * running until a reply arrives.
 */
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/complugin.h"
#include "common/uFileDialogs.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/uTabrixBus.h"
#include "support/FixtureCheck.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"
#include "ShellTestSupport.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTabBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// A document held as a text and a selection.
class FakeDocument : public IPluginDocument {
 public:
  QString Name;
  QString Body;
  // The selection is a start offset and a length in QString units; its end is derived, so a caret
  // is simply a selection of length 0.
  int Start = 0;
  int Length = 0;
  /// What a save of an untitled document names it; empty: the user cancels.
  QString NameOnSave;
  // Counts attempts, cancelled ones included, so a test can tell how often the user would have
  // been asked.
  int Saves = 0;

  QString FileName() override { return Name; }
  QString Text() override { return Body; }
  // The selection falls back to the start, since offsets into the old text mean nothing in the new
  // one.
  void SetText(const QString& text) override {
    Body = text;
    Start = Length = 0;
  }
  QString SelText() override { return Body.mid(Start, Length); }
  // Leaves the caret behind the new text. With "<P>Hello world</P>", Start 3 and Length 5, putting
  // in "Goodbye" gives Start 10 and Length 0. With Length 0 it is a plain insertion.
  void SetSelText(const QString& text) override {
    Body.replace(Start, Length, text);
    Start += int(text.size());
    Length = 0;
  }
  int GetSelStart() override { return Start; }
  int GetSelEnd() override { return Start + Length; }
  int GetSelLength() override { return Length; }
  void SetCaretPos(int position) override {
    Start = position;
    Length = 0;
  }
  // Stores the range as given, without clamping; SelText still copes with a range past the end
  // because QString::mid cuts it off there.
  void SelectRange(int start, int length) override {
    Start = start;
    Length = length;
  }
  void SelectAllText() override { SelectRange(0, int(Body.size())); }
  // Ignores case, so a search for "<TITLE>" also finds "<title>". A negative start counts as 0,
  // and -1 means not found.
  int FindText(const QString& text, int start) override {
    return int(Body.indexOf(text, std::max(0, start), Qt::CaseInsensitive));
  }
  // Start and Length stay as they are, even when the text goes in before the selection.
  void InsertTextAt(const QString& text, int position) override { Body.insert(position, text); }
  // Writes nothing to disk. A document that has a name keeps it and succeeds; an untitled one
  // takes NameOnSave, and if that is empty too the result is false, as after a cancelled dialog.
  bool Save() override {
    ++Saves;
    if (Name.isEmpty()) Name = NameOnSave;
    return !Name.isEmpty();
  }
};

// Stands in for the program: requests become lines in Log, so a test can compare both what was
// asked for and in which order. The document at the front of Docs is the active one.
class FakeHost : public IPluginHost {
 public:
  QList<FakeDocument*> Docs;
  QStringList Log;
  bool LaunchWorks = true;

  int Count() override { return int(Docs.size()); }
  // The aliasing constructor with an empty owner gives a usable pointer without a control block,
  // so dropping it deletes nothing. A plain shared_ptr would delete a document that the fixture's
  // unique_ptr also owns.
  std::shared_ptr<IPluginDocument> ActiveDocument() override {
    // The test owns its documents; the pointer only lends them.
    return Docs.isEmpty() ? nullptr : std::shared_ptr<IPluginDocument>(std::shared_ptr<void>(), Docs.first());
  }
  // Logs the request without reordering Docs, so the active document stays the same.
  void BringToFront(int index) override { Log << QStringLiteral("front:%1").arg(index); }
  void NewDocument() override { Log << QStringLiteral("new"); }
  // The attempt is logged before the result is given, so a failed launch also counts in Log.
  bool LaunchBrowser(const QString& program, const QString& fileName) override {
    Log << QStringLiteral("launch:") + program + QLatin1Char(' ') + fileName;
    return LaunchWorks;
  }
};

class AutomationTest : public FreshRegistryTest {
 protected:
  // The options are released after the base set-up here and before the base tear-down below, so
  // the options a test works with stay within the base fixture's lifetime. The two version strings
  // are what the version queries are later expected to return.
  void SetUp() override {
    FreshRegistryTest::SetUp();
    ReleaseTabrixOptions();
    TabrixOptions().Version = QStringLiteral("5");
    TabrixOptions().Revision = QStringLiteral("5");
  }
  void TearDown() override {
    ReleaseTabrixOptions();
    FreshRegistryTest::TearDown();
  }
  // Goes from name to id through the table and then dispatches by id, so each call tests the
  // lookup as well as the method. An EPluginError passes through to the caller; use CallError
  // where a refusal is expected.
  QVariant Call(const char* name, const QVariantList& args = {}) {
    const TPluginMethod* method = FindPluginMethod(QString::fromLatin1(name));
    EXPECT_NE(method, nullptr) << name;
    return plugin.Call(method->Id, args);
  }
  // Turns success into a fixed text, so that "refused with this message" and "not refused" can
  // both be checked with one string comparison. Exceptions of other types are not caught.
  QString CallError(const char* name, const QVariantList& args = {}) {
    try {
      Call(name, args);
    } catch (const EPluginError& error) {
      return error.Message();
    }
    return QStringLiteral("(no error)");
  }
  // The newest document goes to the front and so becomes the active one. Each is held by its own
  // unique_ptr, so the returned reference stays valid when docs grows, and also after a test
  // clears host.Docs, which only unlists the documents.
  FakeDocument& Open(const QString& text, const QString& name = QString()) {
    docs.push_back(std::make_unique<FakeDocument>());
    FakeDocument& doc = *docs.back();
    doc.Body = text;
    doc.Name = name;
    host.Docs.prepend(&doc);
    return doc;
  }
  // Writes each browser as a value, name to program, under the browsers key. ASSERT_TRUE needs a
  // function returning void, and a failure leaves this helper but not the test that called it.
  void ListBrowsers(const QList<std::pair<QString, QString>>& browsers) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkOptionsBrowsers, true));
    for (const auto& [name, program] : browsers) reg.WriteString(name, program);
  }

  // Must be declared before plugin, which is initialised with a reference to it; members are built
  // in declaration order.
  FakeHost host;
  TPlugin plugin{host};
  std::vector<std::unique_ptr<FakeDocument>> docs;
};

// Ids run from 1 without gaps, so the method with id n sits at index n - 1. The lookup of a
// forward's target below relies on this.
TEST(AutomationTable, SeventyMethodsNumberedInOrderWithUniqueNamesAndForwardsToCurrentOnes) {
  const auto methods = PluginMethods();
  ASSERT_EQ(methods.size(), 70u);
  std::set<QString> names;
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const TPluginMethod& m = methods[i];
    EXPECT_EQ(m.Id, int(i) + 1);
    EXPECT_TRUE(names.insert(QString::fromLatin1(m.Name)).second) << m.Name;
    // A nonzero Target marks an older method that forwards to another id. Forwards have ids up to
    // 27 and point at 28 or above, so a forward cannot lead to another forward.
    if (m.Target) {
      EXPECT_LE(m.Id, 27);
      // An assertion that stops the test, because Target is used as an index on the next line.
      ASSERT_GE(m.Target, 28);
      const TPluginMethod& target = methods[std::size_t(m.Target - 1)];
      // An older method has the arguments and result of the one it stands for.
      EXPECT_STREQ(m.Args, target.Args) << m.Name;
      EXPECT_EQ(m.Result, target.Result) << m.Name;
    }
  }
  // Index 21 is id 22. This pins one forward to a fixed number, which the loop's general checks
  // would not notice if it moved to another method with the same arguments and result.
  EXPECT_EQ(methods[21].Target, 45);  // getselstart is TEXT_GETSELECTIONSTARTPOS
  EXPECT_TRUE(PluginIntrospection().contains(QLatin1String("<method name=\"TEXT_SETSELECTION\">")));
}

TEST_F(AutomationTest, WithNoDocumentEachMethodGivesItsFallbackAndChangesNothing) {
  // The fallbacks differ by kind: "error" for the file name, folder and whole text, an empty
  // string for the selected text and title, -1 for positions and lengths, and an invalid QVariant
  // for methods that give no result.
  const struct {
    const char* name;
    QVariantList args;
    QVariant expected;
  } rows[] = {
      {"TX_ISDOCUMENTOPEN", {}, QStringLiteral("false")},
      {"isopendoc", {}, QStringLiteral("false")},
      {"DOC_FILENAME", {}, QStringLiteral("error")},
      {"DOC_GETSAVEDIRECTORY", {}, QStringLiteral("error")},
      {"TEXT_GETALL", {}, QStringLiteral("error")},
      {"TEXT_GETSELECTION", {}, QString()},
      {"TEXT_GETSELECTIONSTARTPOS", {}, -1},
      {"TEXT_GETSELECTIONENDPOS", {}, -1},
      {"getsellength", {}, -1},
      {"TX_NUMBEROPENDOCUMENTS", {}, 0},
      {"DOC_GETHTMLTITLE", {}, QString()},
      {"TX_COPYFILES", {QStringLiteral("/etc/hostname")}, QVariant()},
      {"DOC_FORCESAVE", {}, QVariant()},
      {"TEXT_SETCURSORPOS", {3}, QVariant()},
      {"TEXT_SETSELECTION", {1, 2}, QVariant()},
      {"TEXT_INSERTAFTERBODYTAG", {QStringLiteral("x")}, QVariant()},
      {"TEXT_INSERTATCURSOR", {QStringLiteral("x")}, QVariant()},
      {"TEXT_REPLACEALLTEXT", {QStringLiteral("x")}, QVariant()},
      {"TEXT_SELECTALL", {}, QVariant()},
      {"gethidtext", {}, QString()},
      {"CLIPBOARD_GET", {}, QString()},
      {"CLIPBOARD_PUT", {QStringLiteral("kept nowhere")}, QVariant()},
  };
  // Records message boxes, so the test can show that a missing document is answered quietly,
  // without asking the user anything.
  ScopedMessageAnswer boxes;
  for (const auto& row : rows) EXPECT_EQ(Call(row.name, row.args), row.expected) << row.name;
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_TRUE(host.Log.isEmpty());
}

TEST_F(AutomationTest, TextAndSelectionMethodsActOnTheActiveDocument) {
  FakeDocument& doc = Open(QStringLiteral("<P>Hello world</P>"), QStringLiteral("/site/pages/a.htm"));
  EXPECT_EQ(Call("TX_ISDOCUMENTOPEN"), QStringLiteral("true"));
  EXPECT_EQ(Call("DOC_FILENAME"), QStringLiteral("/site/pages/a.htm"));
  // The folder comes back with its closing slash, so callers can append a file name directly.
  EXPECT_EQ(Call("getworkdir"), QStringLiteral("/site/pages/"));
  // Arguments are start and length, not start and end: 3 and 5 select "Hello", and the end
  // position read below is 3 + 5 = 8.
  Call("setselection", {3, 5});
  EXPECT_EQ(Call("getseltext"), QStringLiteral("Hello"));
  EXPECT_EQ(Call("getselstart"), Call("TEXT_GETSELECTIONSTARTPOS"));
  EXPECT_EQ(Call("TEXT_GETSELECTIONENDPOS"), 8);
  Call("puttextatcursor", {QStringLiteral("Goodbye")});
  EXPECT_EQ(Call("getalltext"), QStringLiteral("<P>Goodbye world</P>"));
  Call("TEXT_SELECTALL");
  EXPECT_EQ(Call("TEXT_GETSELECTIONLENGTH"), int(doc.Body.size()));
  Call("replacealltext", {QStringLiteral("new")});
  EXPECT_EQ(doc.Body, QStringLiteral("new"));
  // An untitled document is still an open one: it gives empty strings here, where having no
  // document gives "error".
  doc.Name.clear();
  EXPECT_EQ(Call("DOC_GETSAVEDIRECTORY"), QString());
  EXPECT_EQ(Call("DOC_FILENAME"), QString());
}

TEST_F(AutomationTest, EachOlderMethodGivesWhatItsCurrentOneGives) {
  ListBrowsers({{QStringLiteral("Web"), QStringLiteral("/usr/bin/web")}});
  FakeDocument& doc = Open(QStringLiteral("<TITLE>t</TITLE> text"), QStringLiteral("/w/p.htm"));
  // Offsets 2 to 6 of the text are "ITLE>", so start 2, length 5 and end 7 are three different
  // numbers and a mix-up between the position methods would show.
  doc.SelectRange(2, 5);
  // Each older name against the value its current method gives for this
  // document, fixed here, so a wrong forward or a wrong current one shows.
  const struct {
    const char* older;
    const char* current;
    QVariant expected;
  } rows[] = {
      {"getworkdir", "DOC_GETSAVEDIRECTORY", QStringLiteral("/w/")},
      {"getalltext", "TEXT_GETALL", QStringLiteral("<TITLE>t</TITLE> text")},
      {"isopendoc", "TX_ISDOCUMENTOPEN", QStringLiteral("true")},
      {"currentdocname", "DOC_FILENAME", QStringLiteral("/w/p.htm")},
      {"getseltext", "TEXT_GETSELECTION", QStringLiteral("ITLE>")},
      {"GetAppPath", "TX_GETAPPLICATIONPATH", AppDir()},
      {"BrowserList", "TX_LISTBROWSERS", QStringLiteral("Web=/usr/bin/web")},
      {"getselstart", "TEXT_GETSELECTIONSTARTPOS", 2},
      {"getselend", "TEXT_GETSELECTIONENDPOS", 7},
      {"getsellength", "TEXT_GETSELECTIONLENGTH", 5},
  };
  std::set<QString> covered;
  for (const auto& row : rows) {
    const TPluginMethod* older = FindPluginMethod(QString::fromLatin1(row.older));
    const TPluginMethod* current = FindPluginMethod(QString::fromLatin1(row.current));
    ASSERT_TRUE(older && current) << row.older;
    // Checks the forward in the table first, then both results against the same fixed value;
    // comparing the two only with each other would pass if both were wrong.
    EXPECT_EQ(older->Target, current->Id) << row.older;
    EXPECT_EQ(plugin.Call(older->Id, {}), row.expected) << row.older;
    EXPECT_EQ(plugin.Call(current->Id, {}), row.expected) << row.current;
    covered.insert(QString::fromLatin1(row.older));
  }
  // Every older method with a result is in the table.
  for (const TPluginMethod& method : PluginMethods()) {
    // Result is 0 for methods that return nothing; those have no value to compare and are left
    // out. A new older method with a result fails here until it gets a row above.
    if (method.Target && method.Result != 0) {
      EXPECT_TRUE(covered.count(QString::fromLatin1(method.Name))) << method.Name;
    }
  }
  // All the calls above are reads, so the selection must be just where the test put it.
  EXPECT_EQ(doc.Start, 2);
  EXPECT_EQ(doc.Length, 5);
}

TEST_F(AutomationTest, DocumentListMethodsBringOnlyExistingWindowsForward) {
  Open(QStringLiteral("a"));
  Open(QStringLiteral("b"));
  EXPECT_EQ(Call("TX_NUMBEROPENDOCUMENTS"), 2);
  // Windows are counted from 0, so with two documents 2 is the first index past the end. These
  // three must leave no line in the log, which is compared as a whole below.
  for (int n : {-1, 2, 99}) Call("TX_BRINGDOCUMENTTOFRONT", {n});
  Call("TX_BRINGDOCUMENTTOFRONT", {1});
  Call("opennewfile");
  EXPECT_EQ(host.Log, (QStringList{QStringLiteral("front:1"), QStringLiteral("new")}));
}

TEST_F(AutomationTest, InsertionsLandAtTheirTagsAndRefuseWithoutThem) {
  // Each piece replaced in the rows occurs once in this page, so every expected text differs from
  // it at a single place. The CR LF line ends matter for the insertions that bring their own line
  // breaks.
  const QString page = QStringLiteral("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY BGCOLOR=white>\r\n</BODY>\r\n</HTML>");
  const struct {
    const char* name;
    QString text;
    QString expected;
    // Whether a message box is expected. It goes with a refusal, where the text must also come
    // back unchanged.
    bool box;
  } rows[] = {
      {"TEXT_INSERTAFTERBODYTAG", page, QString(page).replace(QLatin1String("white>"), QLatin1String("white>X")), false},
      {"puttexthead", page, QString(page).replace(QLatin1String("</HEAD>"), QLatin1String("\r\nX\r\n</HEAD>")), false},
      // The text goes right before "</BODY", not between the line end's CR and LF.
      {"TEXT_INSERTBEFORESLASHBODYTAG", page,
       QString(page).replace(QLatin1String("</BODY>"), QLatin1String("\r\nX\r\n</BODY>")), false},
      {"puttextinbody", page, QString(page).replace(QLatin1String("<BODY "), QLatin1String("<BODYX ")), false},
      // Without "<BODY" nothing goes in after some other ">".
      {"TEXT_INSERTAFTERBODYTAG", QStringLiteral("<HTML><P>x</P></HTML>"), QStringLiteral("<HTML><P>x</P></HTML>"), true},
      {"puttexthead", QStringLiteral("<BODY></BODY>"), QStringLiteral("<BODY></BODY>"), true},
      {"TEXT_INSERTBEFORESLASHBODYTAG", QStringLiteral("<BODY>"), QStringLiteral("<BODY>"), true},
      {"TEXT_INSERTINSIDEBODYTAG", QStringLiteral("<P>"), QStringLiteral("<P>"), true},
  };
  for (const auto& row : rows) {
    // Each row gets its own document and its own box recorder, so neither text nor box counts
    // carry over from the row before.
    host.Docs.clear();
    FakeDocument& doc = Open(row.text);
    ScopedMessageAnswer boxes;
    Call(row.name, {QStringLiteral("X")});
    EXPECT_EQ(doc.Body, row.expected) << row.name;
    EXPECT_EQ(boxes.Asked().size(), row.box ? 1u : 0u) << row.name;
  }
}

TEST_F(AutomationTest, TitleIsReadAndTheSelectionPutBack) {
  FakeDocument& doc = Open(QStringLiteral("<HTML><title>Home</TITLE><BODY>"));
  // Start 20 and length 4 lie inside the closing tag, while the title itself covers offsets 13 to
  // 16. If the method left its own selection behind, the two checks below would fail.
  doc.SelectRange(20, 4);
  EXPECT_EQ(Call("DOC_GETHTMLTITLE"), QStringLiteral("Home"));
  EXPECT_EQ(doc.Start, 20);
  EXPECT_EQ(doc.Length, 4);

  // Three ways to have no readable title: the closing tag comes first, it is missing, or the text
  // is empty. Each shows one box, even the empty text, because a document is open.
  for (const QString& text : {QStringLiteral("</TITLE><TITLE>"), QStringLiteral("<TITLE>only"), QString()}) {
    host.Docs.clear();
    Open(text);
    ScopedMessageAnswer boxes;
    EXPECT_EQ(Call("DOC_GETHTMLTITLE"), QString()) << text.toStdString();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_TRUE(boxes.Asked().front().text.startsWith(QLatin1String("Sorry: You need an open page of HTML with <TITLE>")));
  }
}

// The argument is a list of paths parted by semicolons, and files go to the folder of the active
// document. A file that cannot be copied does not stop the others; it is named in the error at the
// end.
TEST_F(AutomationTest, CopyFilesReplacesOnlyAfterYesAndNamesWhatWasNotCopied) {
  const QString site = TempPath(QStringLiteral("site"));
  const QString pics = TempPath(QStringLiteral("pics"));
  QDir().mkpath(site);
  QDir().mkpath(pics);
  const auto write = [](const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(pics + QStringLiteral("/a.gif"), "new a");
  write(pics + QStringLiteral("/b.gif"), "new b");
  write(site + QStringLiteral("/b.gif"), "old b");
  Open(QStringLiteral("x"), site + QStringLiteral("/index.htm"));
  {
    // Only b.gif already exists in the target folder, so exactly one question is asked. After No
    // it is reported as not copied, while a.gif is copied all the same.
    ScopedMessageAnswer no(mrNo);
    EXPECT_EQ(CallError("copyfiles", {pics + QStringLiteral("/a.gif;") + pics + QStringLiteral("/b.gif")}),
              QStringLiteral("These files were not copied: ") + pics + QStringLiteral("/b.gif"));
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_TRUE(no.Asked().front().text.contains(QLatin1String("Replace existing file?")));
  }
  // Gives an empty array for a file that cannot be opened, so a missing copy shows up as a failed
  // comparison.
  const auto read = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  EXPECT_EQ(read(site + QStringLiteral("/a.gif")), "new a");
  EXPECT_EQ(read(site + QStringLiteral("/b.gif")), "old b");
  {
    ScopedMessageAnswer yes(mrYes);
    // The closing semicolon adds no empty entry to the report: only the missing file is named,
    // though b.gif was replaced in the same call.
    EXPECT_EQ(CallError("TX_COPYFILES", {pics + QStringLiteral("/b.gif;") + pics + QStringLiteral("/missing.gif;")}),
              QStringLiteral("These files were not copied: ") + pics + QStringLiteral("/missing.gif"));
  }
  EXPECT_EQ(read(site + QStringLiteral("/b.gif")), "new b");
  EXPECT_TRUE(CallError("TX_COPYFILES", {pics + QStringLiteral("/missing.gif")}).contains(QLatin1String("missing.gif")));
  // An empty list is nothing to do, not an error.
  EXPECT_EQ(CallError("TX_COPYFILES", {QString()}), QStringLiteral("(no error)"));
}

TEST_F(AutomationTest, CopyFilesAsksAnUntitledDocumentForANameOnce) {
  const QString pics = TempPath(QStringLiteral("p"));
  QDir().mkpath(pics);
  // Creates an empty file: the temporary QFile closes at the end of the statement.
  QFile(pics + QStringLiteral("/a.gif")).open(QIODevice::WriteOnly);
  FakeDocument& doc = Open(QStringLiteral("x"));
  // NameOnSave is still empty, so the save counts as cancelled. The copy must give up after that
  // one attempt, since without a name there is no target folder.
  EXPECT_EQ(CallError("TX_COPYFILES", {pics + QStringLiteral("/a.gif")}), QStringLiteral("The document has not been saved."));
  EXPECT_EQ(doc.Saves, 1);

  // The folder has to exist beforehand, because the fake save only sets the name.
  QDir().mkpath(TempPath(QStringLiteral("named")));
  doc.NameOnSave = TempPath(QStringLiteral("named/page.htm"));
  Call("TX_COPYFILES", {pics + QStringLiteral("/a.gif")});
  EXPECT_EQ(doc.Saves, 2);
  EXPECT_TRUE(QFileInfo::exists(TempPath(QStringLiteral("named/a.gif"))));
}

TEST_F(AutomationTest, BrowsersAreOnlyThoseListedAndTheLastUsedIsNotChanged) {
  // The bookmark entry sits under the same key as the browsers but is not one, so it must be
  // missing from the list. Entries are joined by character 30 rather than by a line break or
  // comma.
  ListBrowsers({{QStringLiteral("Firefox"), QStringLiteral("/usr/bin/firefox")},
                {QStringLiteral("NetscapeBookmark"), QStringLiteral("/home/me/bookmarks.html")},
                {QStringLiteral("Lynx"), QStringLiteral("lynx")}});
  EXPECT_EQ(Call("BrowserList"), QStringLiteral("Firefox=/usr/bin/firefox") + QChar(30) + QStringLiteral("Lynx=lynx"));
  const QString lastBefore = TabrixOptions().LastBrowserUsed();

  Call("TX_BROWSERPREVIEW", {QStringLiteral("/tmp/p.htm"), QStringLiteral("lynx")});
  // Without a program the first listed browser is used, here Firefox with its full path.
  Call("BrowserPreview", {QStringLiteral("/tmp/q.htm")});
  EXPECT_EQ(host.Log, (QStringList{QStringLiteral("launch:lynx /tmp/p.htm"),
                                   QStringLiteral("launch:/usr/bin/firefox /tmp/q.htm")}));
  // A program outside the list must be refused before the host is asked to launch it. The log size
  // checked at the end confirms it: two launches that worked and one that failed make 3, with
  // nothing from the two refusals.
  EXPECT_EQ(CallError("PreviewWith", {QStringLiteral("/tmp/p.htm"), QStringLiteral("/bin/rm")}),
            QStringLiteral("/bin/rm is not one of your browsers."));
  EXPECT_EQ(CallError("PreviewWith", {QStringLiteral("/tmp/p.htm"), QString()}),
            QStringLiteral("An empty program name is not one of your browsers."));
  host.LaunchWorks = false;
  EXPECT_NE(CallError("TX_BROWSERPREVIEW", {QStringLiteral("/tmp/p.htm"), QStringLiteral("lynx")}),
            QStringLiteral("(no error)"));
  // Previews requested by a plugin leave the user's own last choice alone, even after a failed
  // launch.
  EXPECT_EQ(TabrixOptions().LastBrowserUsed(), lastBefore);
  EXPECT_EQ(host.Log.size(), 3);
}

TEST_F(AutomationTest, PreviewInTheFirstBrowserWithNoneListedSaysSo) {
  // The key exists but holds just the bookmark entry, which must count as no browser at all.
  ListBrowsers({{QStringLiteral("NetscapeBookmark"), QStringLiteral("/home/me/bookmarks.html")}});
  for (const char* method : {"BrowserPreview", "TX_DEFAULTBROWSERPREVIEW"}) {
    EXPECT_EQ(CallError(method, {QStringLiteral("/tmp/p.htm")}), QStringLiteral("No browser is listed in the Preferences."))
        << method;
  }
  EXPECT_TRUE(host.Log.isEmpty());
}

TEST_F(AutomationTest, PreferencesVersionsAndRefusals) {
  // Switches are reported as the texts "true" and "false", numbers as integers. Word wrap and font
  // size are set first, so the answers show that the current options are read.
  TabrixOptions().SetEditWordWrap(false);
  TabrixOptions().SetViewFontSize(13);
  EXPECT_EQ(Call("PREF_WORDWRAPON"), QStringLiteral("false"));
  EXPECT_EQ(Call("PREF_FONTSIZE"), 13);
  EXPECT_EQ(Call("PREF_MAKEBACKUPFILES"), QStringLiteral("true"));
  EXPECT_EQ(Call("PREF_TEMPLATEDIRECTORY"), TabrixOptions().TemplateDirectory());
  EXPECT_EQ(Call("TX_QUERYMAJORVERSION"), QStringLiteral("5"));
  EXPECT_EQ(Call("TX_QUERYMINORVERSION"), QStringLiteral("5"));
  EXPECT_EQ(Call("GetAppPath"), AppDir());
  EXPECT_TRUE(AppDir().endsWith(QLatin1Char('/')));
  EXPECT_EQ(CallError("childize", {1234}), QStringLiteral("Windows of other programs cannot be embedded here."));
  // The argument count is checked before the method runs, and the message names the method as the
  // caller wrote it.
  EXPECT_EQ(CallError("setselection", {1}), QStringLiteral("setselection takes 2 arguments."));
}

// ---------------------------------------------------------------------------
// On a bus

class AutomationBusTest : public AutomationTest {
 protected:
  // Starts one bus for the whole suite. On failure bus_ stays null and why_ keeps the reason,
  // which SetUp reports for each test.
  static void SetUpTestSuite() {
    bus_ = new PrivateSessionBus;
    if (!bus_->Start(why_)) {
      delete bus_;
      bus_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }
  void SetUp() override {
    TABRIX_NEED_FIXTURE(bus_, "no private session bus: " + why_);
    AutomationTest::SetUp();
    // Connected by address, so the process's own idea of the session bus is
    // left alone for the suites that follow.
    const QString address = QString::fromLatin1(bus_->Address());
    // Two named connections make the calls travel through the bus daemon, as those of a separate
    // program would. The object is published but start-up is not completed here; each test decides
    // when that happens.
    server_ = QDBusConnection::connectToBus(address, QStringLiteral("automation-server"));
    client_ = QDBusConnection::connectToBus(address, QStringLiteral("automation-client"));
    ASSERT_TRUE(server_.isConnected());
    ASSERT_TRUE(busObject_.Publish(server_, kName));
  }
  void TearDown() override {
    // The framework runs TearDown even when SetUp stopped early. Without a bus the base set-up
    // never ran, so its tear-down must not run either.
    if (!bus_) return;
    // Qt keeps connections by name for the whole process. Without this the next test's
    // connectToBus would get the old connection back.
    QDBusConnection::disconnectFromBus(client_.name());
    QDBusConnection::disconnectFromBus(server_.name());
    AutomationTest::TearDown();
  }
  // A blocking call would hang until its timeout of 20 seconds, because the object that answers
  // lives in this same thread and needs the event loop.
  QDBusPendingCall Send(const char* method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(target_, QString::fromLatin1(PluginBusPath),
                                                       QString::fromLatin1(PluginBusInterface), QString::fromLatin1(method));
    call.setArguments(args);
    return client_.asyncCall(call, 20000);
  }
  // True once a reply has arrived, and an error reply counts too, so tests check isError
  // separately.
  static bool Done(const QDBusPendingCall& call) { return WaitFor([&] { return call.isFinished(); }); }

  const QString kName = QStringLiteral("net.tabrix.AutomationTest");
  /// The service the calls go to.
  QString target_ = kName;
  TPluginBus busObject_{host};
  QDBusConnection server_{QString()}, client_{QString()};
  static PrivateSessionBus* bus_;
  static QString why_;
};
PrivateSessionBus* AutomationBusTest::bus_ = nullptr;
QString AutomationBusTest::why_;

TEST_F(AutomationBusTest, CallsWaitForTheStartUpThenAnswerWithTheirResultsAndErrors) {
  Open(QStringLiteral("<P>x</P>"), QStringLiteral("/w/a.htm"));
  // Sent before StartupComplete. The events and the wait that follow give the call time to reach
  // the object, so that still being unanswered means it is held back, not merely on its way.
  QDBusPendingReply<QString> early = Send("DOC_FILENAME");
  QCoreApplication::processEvents();
  QTest::qWait(100);
  EXPECT_FALSE(early.isFinished());
  busObject_.StartupComplete();
  ASSERT_TRUE(Done(early));
  ASSERT_FALSE(early.isError()) << early.error().message().toStdString();
  EXPECT_EQ(early.value(), QStringLiteral("/w/a.htm"));

  QDBusPendingReply<int> count = Send("TX_NUMBEROPENDOCUMENTS");
  ASSERT_TRUE(Done(count));
  EXPECT_EQ(count.value(), 1);
  QDBusPendingReply<> none = Send("setcursorpos", {2});
  ASSERT_TRUE(Done(none));
  EXPECT_FALSE(none.isError());
  QDBusPendingReply<> refused = Send("childize", {5});
  ASSERT_TRUE(Done(refused));
  EXPECT_EQ(refused.error().name(), QStringLiteral("net.tabrix.Plugin.Error"));
  EXPECT_EQ(refused.error().message(), QStringLiteral("Windows of other programs cannot be embedded here."));
  // A string where an integer belongs gives the standard InvalidArgs error, whereas a refusal by
  // the method itself comes under the plugin's own error name, as above.
  QDBusPendingReply<> wrongTypes = Send("setcursorpos", {QStringLiteral("2")});
  ASSERT_TRUE(Done(wrongTypes));
  EXPECT_EQ(wrongTypes.error().type(), QDBusError::InvalidArgs);
}

TEST_F(AutomationBusTest, ASecondCallIsAnsweredWhileABoxOfTheFirstIsOpen) {
  busObject_.StartupComplete();
  Open(QStringLiteral("<P>no title</P>"), QStringLiteral("/w/a.htm"));
  std::optional<QDBusPendingCall> second;
  bool secondAnsweredWhileOpen = false;
  // The hook runs inside the first call, in place of the box. From there it sends a second call
  // and waits for it, which can succeed only if the bus object accepts calls while one is still in
  // progress.
  const MessageDlgHook previous = SetMessageDlgHook([&](const MessageDlgRequest&) {
    // The box stays open while the user looks: the event loop runs on.
    second.emplace(Send("TX_NUMBEROPENDOCUMENTS"));
    secondAnsweredWhileOpen = WaitFor([&] { return second->isFinished(); });
    return int(mrOk);
  });
  QDBusPendingReply<QString> first = Send("DOC_GETHTMLTITLE");
  ASSERT_TRUE(Done(first));
  // The hook captures this test's locals by reference, so it is taken out again before they are
  // read and go away.
  SetMessageDlgHook(previous);
  EXPECT_TRUE(secondAnsweredWhileOpen);
  EXPECT_FALSE(first.isError());
  EXPECT_EQ(first.value(), QString());
}

TEST_F(AutomationBusTest, GdbusCallsAMethodByNameThroughTheIntrospectedInterface) {
  const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
  TABRIX_NEED_FIXTURE(!gdbus.isEmpty(), "gdbus (package libglib2.0-bin) is not installed");
  busObject_.StartupComplete();
  Open(QStringLiteral("abc"), QStringLiteral("/w/a.htm"));
  QProcess process;
  process.start(gdbus, {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kName,
                        QStringLiteral("--object-path"), QString::fromLatin1(PluginBusPath), QStringLiteral("--method"),
                        QStringLiteral("net.tabrix.Plugin.TEXT_GETALL")});
  // QProcess::waitForFinished would block this thread, and gdbus would then wait for an answer
  // that cannot be given. Polling keeps the event loop running.
  ASSERT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
  // gdbus prints the reply as a tuple in GVariant text form, hence the brackets and the comma
  // after the single value.
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("('abc',)"))
      << process.readAllStandardError().toStdString();
}

// The program's own documents behind the bus.
class ProgramAutomationBusTest : public AutomationBusTest {
 protected:
  void SetUp() override {
    AutomationBusTest::SetUp();
    // A skip or failed assertion in the base SetUp returns from that function alone, so it has to
    // be checked again here before anything is built on the bus.
    if (IsSkipped() || HasFatalFailure()) return;
    // The installed function looks up fileAnswer_ at the time of each dialog, so a test can change
    // the answer by assigning to it, without installing the hook again.
    previousFiles_ = FileDialogHook().Install([this](const TFileDialog& d) { return fileAnswer_(d); });
    area_.resize(800, 600);
    mdi_ = std::make_unique<TMDI>(&area_, &tabs_);
    InstallMDI(mdi_.get());
    area_.show();
    // A connection of its own: the test's fake documents hold the plugin's
    // path on the other one.
    program_ = QDBusConnection::connectToBus(QString::fromLatin1(bus_->Address()), QStringLiteral("automation-program"));
    ASSERT_TRUE(programBus_.Publish(program_, kProgramName));
    programBus_.StartupComplete();
    // From here on Send reaches the program's object instead of the one with the fake documents.
    target_ = kProgramName;
  }
  void TearDown() override {
    // mdi_ is empty when SetUp stopped early, and then there is no hook to put back. The installed
    // pointer is cleared before the object is destroyed, so it does not dangle.
    if (mdi_) {
      InstallMDI(nullptr);
      mdi_.reset();
      FileDialogHook().Install(previousFiles_);
    }
    if (program_.isConnected()) QDBusConnection::disconnectFromBus(program_.name());
    AutomationBusTest::TearDown();
  }
  // A new document with text, saved under path when one is given.
  TfrmDoc* Document(const QString& text, const QString& path = QString()) {
    TfrmDoc* doc = NewDocument();
    if (!doc) return nullptr;
    doc->SetText(text);
    if (!path.isEmpty()) {
      fileAnswer_ = [path](const TFileDialog&) {
        return TFileDialogAnswer{true, QFileInfo(path).path(), {QFileInfo(path).fileName()}};
      };
      EXPECT_TRUE(doc->Save());
    }
    return doc;
  }

  const QString kProgramName = QStringLiteral("net.tabrix.AutomationProgramTest");
  TPluginBus programBus_{ProgramPluginHost()};
  QDBusConnection program_{QString()};
  QMdiArea area_;
  QTabBar tabs_;
  std::unique_ptr<TMDI> mdi_;
  TFileDialogHook::Function fileAnswer_ = [](const TFileDialog&) { return TFileDialogAnswer{}; };
  TFileDialogHook::Function previousFiles_;
};

// A copy from an untitled document first has to save it, and the active window changes during that
// save. The files must still go to the folder of the document that was active when the call came
// in.
TEST_F(ProgramAutomationBusTest, ACallWaitingOnItsSaveKeepsItsDocumentWhileAnotherCallIsServed) {
  const QString pics = TempPath(QStringLiteral("pics"));
  const QString mine = TempPath(QStringLiteral("mine"));
  const QString theirs = TempPath(QStringLiteral("theirs"));
  for (const QString& folder : {pics, mine, theirs}) ASSERT_TRUE(QDir().mkpath(folder));
  {
    QFile picture(pics + QStringLiteral("/a.gif"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("GIF89a");
  }
  TfrmDoc* other = Document(QStringLiteral("<p>other</p>"), theirs + QStringLiteral("/other.htm"));
  TfrmDoc* untitled = Document(QStringLiteral("<p>untitled</p>"));
  ASSERT_TRUE(other && untitled);
  // Makes the untitled document the active one, so that the copy call picks it and has to ask for
  // a name.
  mdi_->BringToFront(untitled);

  // While the first call asks for the untitled document's name, the user
  // turns to the other window and a second call is served.
  std::optional<QDBusPendingReply<QString>> meanwhile;
  bool servedMeanwhile = false;
  // Plays the user at the dialog: switches windows, has a second call answered, and only then
  // gives the name. Its answer sends the untitled document to a different folder from the other
  // one, so the two targets can be told apart.
  fileAnswer_ = [&](const TFileDialog&) {
    mdi_->BringToFront(other);
    meanwhile.emplace(Send("DOC_FILENAME"));
    servedMeanwhile = WaitFor([&] { return meanwhile->isFinished(); });
    return TFileDialogAnswer{true, mine, {QStringLiteral("mine.htm")}};
  };
  QDBusPendingReply<> copy = Send("copyfiles", {pics + QStringLiteral("/a.gif")});
  ASSERT_TRUE(Done(copy));
  EXPECT_FALSE(copy.isError()) << copy.error().message().toStdString();
  ASSERT_TRUE(servedMeanwhile);
  // The second call sees the window in front at that moment, while the first keeps working on the
  // untitled document.
  EXPECT_EQ(meanwhile->value(), theirs + QStringLiteral("/other.htm"));
  EXPECT_EQ(untitled->FileName(), mine + QStringLiteral("/mine.htm"));
  EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral("/a.gif")));
  // Had the copy looked up the active document again after the save, the picture would have landed
  // here.
  EXPECT_FALSE(QFileInfo::exists(theirs + QStringLiteral("/a.gif")));
}

}  // namespace
