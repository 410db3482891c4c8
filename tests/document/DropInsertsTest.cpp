// Drops onto a document's text: which panel an item came from, whether the
// text takes it, what each kind inserts, and the same through the view's
// own drag and drop events.

#include "document/DocumentTestSupport.h"
#include "common/uOptions.h"
#include "common/uTreeDrag.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/uDocumentServices.h"
#include "document/uDropInserts.h"
#include "document/uTagDialogs.h"

#include <QUrl>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <functional>
#include <memory>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Tag "X" has one attribute of every value type and needs its closing tag;
// "BR" has no attributes and needs none; "A" links (HREF is an address).
const HTMLSyntaxManager& Definitions() {
  // Built once, on the first call, and shared by every later caller in the process, so a test that
  // changed these definitions would change them for the tests after it.
  static const std::unique_ptr<HTMLSyntaxManager> syntax = [] {
    auto made = std::make_unique<HTMLSyntaxManager>();
    THTMLSyntaxLookup* x = made->TagLookup()->CreateChildLookup(QStringLiteral("X"));
    // The order matters: an expanded node writes its attributes in the order they are created
    // here, and the expected strings below spell out that same sequence.
    const std::pair<const char*, int> attributes[] = {{"ALIGN", svtEnumerated}, {"SIZE", svtInteger},
                                                      {"ALT", svtString},       {"SRC", svtURL},
                                                      {"COLOR", svtColor},      {"NOWRAP", svtVoid},
                                                      {"WIDTH", svtProportional}, {"COORDS", svtMultiInteger}};
    for (const auto& [name, type] : attributes) x->CreateChildLookup(QLatin1String(name))->SetValueType(type);
    made->TagLookup()->CreateChildLookup(QStringLiteral("BR"));
    made->TagLookup()->CreateChildLookup(QStringLiteral("A"))->CreateChildLookup(QStringLiteral("HREF"))->SetValueType(svtURL);
    // The flag decides the closing tag: X gets </X> after its content, while BR has a pair entry
    // that says no. A has no pair entry at all.
    made->TagPairLookup()->AddTagPair(QStringLiteral("X"))->SetAlwaysRequired(true);
    made->TagPairLookup()->AddTagPair(QStringLiteral("BR"))->SetAlwaysRequired(false);
    return made;
  }();
  return *syntax;
}

// Enumerated and integer attributes end in a bare equals sign, strings and addresses get empty
// quotes, a colour gets a quoted #, and the other types are written as the name alone. Lookup
// ignores case but the output keeps the node's own, so <x> closes with </x>. A node without angle
// brackets comes back as it is, and the inner text is left out.
TEST(BuildTagFromTreeTest, AttributesByValueTypeOnlyWhenExpandedAndTheClosingTagWhenRequired) {
  const HTMLSyntaxManager* syntax = &Definitions();
  const struct {
    const char* node;
    // Governs the attributes only: a collapsed <X> loses them but still gets its closing tag.
    bool expanded;
    // Null stands for having no definitions: the tag is still written before the inner text, but
    // with no attributes and no closing tag, even for X.
    const HTMLSyntaxManager* syntax;
    const char* built;
  } cases[] = {
      {"<X>", true, syntax, "<X ALIGN= SIZE= ALT=\"\" SRC=\"\" COLOR=\"#\" NOWRAP WIDTH COORDS>in</X>"},
      {"<X>", false, syntax, "<X>in</X>"},
      {"<x>", true, syntax, "<x ALIGN= SIZE= ALT=\"\" SRC=\"\" COLOR=\"#\" NOWRAP WIDTH COORDS>in</x>"},
      {"<BR>", true, syntax, "<BR>in"},
      {"<UNKNOWN>", true, syntax, "<UNKNOWN>in"},
      {"<X>", true, nullptr, "<X>in"},
      {"ALIGN", true, syntax, "ALIGN"},
      {"", false, syntax, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildTagFromTree(c.syntax, QLatin1String(c.node), c.expanded, QStringLiteral("in")),
              QLatin1String(c.built))
        << c.node << (c.expanded ? " expanded" : " collapsed");
}

// Acceptance depends on more than the kind. A remote file is judged by its extension in either
// case, so c.HTM passes and c.gif does not. A site tree node is judged by its last path part:
// docs\a.htm passes, while the dot in docs.old\img belongs to the folder and does not make the
// node a page.
TEST(DropItemTest, KindByMimeTypeAndWhatTheTextAccepts) {
  TTabrixOptions& options = TabrixOptions();
  QMimeData plain;
  plain.setText(QStringLiteral("text"));
  QMimeData both;
  both.setText(QStringLiteral("text"));
  // A plain QMimeData carrying the colour's format, not a TColourDrag object, so the kind has to
  // be read from the MIME type and not from the C++ class.
  both.setData(TColourDrag::MimeType(), "#FF8000");
  const struct {
    const char* name;
    // A factory and not an object, because QMimeData cannot be copied. Each round makes its own
    // and the unique_ptr in the loop frees it.
    std::function<QMimeData*()> make;
    TDropKind kind;
    const char* text;
    bool accepted;
  } cases[] = {
      {"local file", [] { return new TLocalFileDrag("/d/a.bmp"); }, TDropKind::LocalFile, "/d/a.bmp", true},
      {"site file", [] { return new TWebSiteFileDrag("/s/b.gif"); }, TDropKind::WebSiteFile, "/s/b.gif", true},
      {"remote page", [] { return new TInternetFileDrag("c.HTM"); }, TDropKind::InternetFile, "c.HTM", true},
      {"remote image", [] { return new TInternetFileDrag("c.gif"); }, TDropKind::InternetFile, "c.gif", false},
      {"bookmark", [] { return new TBookmarkDrag("/b/x.txt"); }, TDropKind::Bookmark, "/b/x.txt", true},
      {"favourite", [] { return new TFavoriteDrag("/f/x.url"); }, TDropKind::Favorite, "/f/x.url", true},
      {"macro", [] { return new TMacroDrag("}{M}}{{a{{}}b"); }, TDropKind::Macro, "}{M}}{{a{{}}b", true},
      {"tag node", [] { return new TTagNodeDrag("<X>", true); }, TDropKind::TagNode, "<X>", true},
      {"entity", [] { return new TExtendedCharDrag("&copy"); }, TDropKind::ExtendedChar, "&copy", true},
      {"ring", [] { return new TClipboardRingDrag("r"); }, TDropKind::ClipboardText, "r", true},
      {"colour", [] { return new TColourDrag("#FF8000"); }, TDropKind::Colour, "#FF8000", true},
      {"local folder", [] { return new TFileTreeDrag("/d"); }, TDropKind::FileTree, "/d", true},
      {"remote folder", [] { return new TInternetTreeDrag("/www"); }, TDropKind::InternetTree, "/www", true},
      {"site page node", [] { return new TWebSiteTreeDrag("docs\\a.htm"); }, TDropKind::WebSiteTree, "docs\\a.htm", true},
      {"site folder node", [] { return new TWebSiteTreeDrag("docs.old\\img"); }, TDropKind::WebSiteTree, "docs.old\\img",
       false},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QMimeData> data(c.make());
    const TDropItem item = DropItemOf(data.get());
    EXPECT_EQ(item.Kind, c.kind) << c.name;
    EXPECT_EQ(item.Text, QLatin1String(c.text)) << c.name;
    EXPECT_EQ(DropAccepted(item, options), c.accepted) << c.name;
  }
  EXPECT_EQ(DropItemOf(&plain).Kind, TDropKind::None);
  EXPECT_FALSE(DropAccepted(DropItemOf(&plain), options)) << "plain text is the view's own drop";
  EXPECT_EQ(DropItemOf(&both).Kind, TDropKind::Colour) << "our type wins over the text beside it";
  EXPECT_EQ(DropItemOf(nullptr).Kind, TDropKind::None);
}

// Neighbours with the test's tag definitions.
class DefinitionNeighbours final : public TNoDocumentNeighbours {
 public:
  // The interface wants a non-const pointer. The cast is legal because the manager itself was
  // created non-const; only the accessor adds the const.
  HTMLSyntaxManager* SyntaxManager() override { return const_cast<HTMLSyntaxManager*>(&Definitions()); }
};

// The image converter in the user's place: it "produces" a file or nothing.
class FakeImageLab final : public TUnbuiltTagDialogs {
 public:
  // Installs itself for its own lifetime and puts the earlier dialogs back on destruction, so
  // instances must end in the reverse order of their creation.
  FakeImageLab() { previous_ = InstallTagDialogs(this); }
  ~FakeImageLab() override { InstallTagDialogs(previous_); }
  // Reports success even when the result is empty, so the caller has to look at ResultText to
  // learn whether there is an image to insert.
  bool ImageLab(TImageLabFields& fields) override {
    opened << fields.ImageText;
    fields.ResultText = produces;
    return true;
  }
  // One entry for each time the converter was opened, in order, holding the image text it was
  // given.
  QStringList opened;
  QString produces;

 private:
  ITagDialogs* previous_ = nullptr;
};

// Lays out a small site in the temporary folder and opens a document named as a page at its root.
// The tests then compare the document's whole text, or its beginning, after a drop.
class DropTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallDocumentNeighbours(&neighbours_);
    ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("site/img"))));
    // Width and height differ so that swapping them would show in the tag. The pixels are left
    // unset, since no test looks at them.
    ASSERT_TRUE(QImage(4, 5, QImage::Format_RGB32).save(Site("img/dot.png")));
    ASSERT_TRUE(QImage(2, 2, QImage::Format_RGB32).save(Site("pic.bmp"), "BMP"));
    Write(Site("notes.txt"), "notes");
    // A bookmark file holds the title on its first line and the address on its second. The next
    // file stops after the title, which gives a link with an empty HREF.
    Write(Site("Example Site"), "Example Site\r\nhttp://example.com/a\r\n");
    Write(Site("Only Title"), "Only Title\r\n");
    Write(Site("www.example.com.url"), "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
    Write(Site("empty.url"), "[InternetShortcut]\r\n");
    doc_ = CreateDocumentWindow();
    ASSERT_TRUE(doc_ && doc_->Setup());
    // The name places the page in the site folder, and links are written relative to it:
    // site/img/dot.png becomes img/dot.png. SetUp writes no such file.
    doc_->SetFileName(Site("index.htm"));
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is taken out before the
    // fixture is destroyed.
    InstallDocumentNeighbours(nullptr);
    DocumentTest::TearDown();
  }
  QString Site(const QString& name) const { return TempPath(QStringLiteral("site/") + name); }
  // A failed ASSERT returns from this helper only, so SetUp carries on, but googletest then skips
  // the test body. The file is flushed and closed when QFile goes out of scope.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Drops data onto "ab cd" at character 3, with "cd" selected when asked.
  QString DropOnto(QMimeData* data, bool selectWord) {
    // Takes ownership of the data, so callers pass a fresh object and must not use it afterwards.
    const std::unique_ptr<QMimeData> owned(data);
    doc_->SetText(QStringLiteral("ab cd"));
    // Without a selection the caret is put at the end, away from the drop point. Text that appears
    // at 3 and not at 5 therefore shows that the drop position was used and not the caret.
    if (selectWord) doc_->SelectRange(3, 2);
    else doc_->SetCaretPos(5);
    const QPoint at = doc_->rtfDoc()->PointFromPosition(3);
    bool accept = false;
    doc_->rtfDocDragOver(data, at.x(), at.y(), accept);
    // Drops only after the drag was accepted, as a real drag would. An unchanged "ab cd" can thus
    // mean either a refusal or a drop that inserted nothing.
    if (accept) doc_->rtfDocDragDrop(data, at.x(), at.y());
    return doc_->Text();
  }
  DefinitionNeighbours neighbours_;
  TfrmDoc* doc_ = nullptr;
};

TEST_F(DropTest, EachPanelsItemInsertsItsMarkupAtTheDropPointOrOverTheSelection) {
  // Read from disk because the size of the PNG depends on the encoder, and the ALT text quotes it.
  const QString dotSize = QString::number(QFileInfo(Site("img/dot.png")).size());
  const struct {
    const char* name;
    std::function<QMimeData*()> make;
    bool selectWord;
    // In the macro row the \x1e turns into a line break and {{}} into the selected text, so
    // <Q>\x1e{{}}</Q> over "cd" gives <Q>, a new line, then cd</Q>.
    QString result;
  } cases[] = {
      {"web image", [this] { return new TLocalFileDrag(Site("img/dot.png")); }, false,
       "ab <IMG SRC=\"img/dot.png\" WIDTH=\"4\" HEIGHT=\"5\" BORDER=\"0\" ALT=\"dot.png - " + dotSize + " Bytes\">cd"},
      {"web image over a word", [this] { return new TLocalFileDrag(Site("img/dot.png")); }, true,
       "ab <A HREF=\"img/dot.png\">cd</A>"},
      {"other file", [this] { return new TLocalFileDrag(Site("notes.txt")); }, false,
       "ab <A HREF=\"notes.txt\">notes.txt</A>cd"},
      {"site image", [this] { return new TWebSiteFileDrag(Site("img/dot.png")); }, true,
       "ab <A HREF=\"img/dot.png\">cd</A>"},
      {"site bitmap: a link, no question", [this] { return new TWebSiteFileDrag(Site("pic.bmp")); }, false,
       "ab <A HREF=\"pic.bmp\">pic.bmp</A>cd"},
      {"remote page", [] { return new TInternetFileDrag("remote.htm"); }, false,
       "ab <A HREF=\"remote.htm\">remote.htm</A>cd"},
      {"bookmark", [this] { return new TBookmarkDrag(Site("Example Site")); }, false,
       "ab <A HREF=\"http://example.com/a\">Example Site</A>cd"},
      {"one-line bookmark", [this] { return new TBookmarkDrag(Site("Only Title")); }, false,
       "ab <A HREF=\"\">Only Title</A>cd"},
      {"favourite named after a host", [this] { return new TFavoriteDrag(Site("www.example.com.url")); }, false,
       "ab <A HREF=\"http://www.example.com/\">www</A>cd"},
      {"favourite without an address", [this] { return new TFavoriteDrag(Site("empty.url")); }, false, "ab cd"},
      {"macro", [] { return new TMacroDrag(QStringLiteral("}{Q}}{{<Q>\x1e{{}}</Q>")); }, true, "ab <Q>\r\ncd</Q>"},
      {"expanded tag node", [] { return new TTagNodeDrag("<X>", true); }, true,
       "ab <X ALIGN= SIZE= ALT=\"\" SRC=\"\" COLOR=\"#\" NOWRAP WIDTH COORDS>cd</X>"},
      {"collapsed tag node", [] { return new TTagNodeDrag("<X>", false); }, false, "ab <X></X>cd"},
      {"entity", [] { return new TExtendedCharDrag("&copy"); }, false, "ab &copy;cd"},
      {"tag sequence", [] { return new TExtendedCharDrag("<SUP>tm</SUP>"); }, false, "ab <SUP>tm</SUP>cd"},
      {"ring text", [] { return new TClipboardRingDrag("one\r\n<B>two</B></B>"); }, true, "ab one\r\n<B>two</B></B>"},
      {"empty ring slot", [] { return new TClipboardRingDrag(QString()); }, true, "ab cd"},
      {"colour", [] { return new TColourDrag("#FF8000"); }, false, "ab #FF8000cd"},
      {"folder", [this] { return new TFileTreeDrag(Site("img")); }, false, "ab cd"},
  };
  for (const auto& c : cases) EXPECT_EQ(DropOnto(c.make(), c.selectWord), c.result) << c.name;

  QMimeData plain;
  plain.setText(QStringLiteral("text"));
  // Calls the drop handler without asking drag-over first. The text compared next is what the
  // folder row, the last of the table, left behind.
  doc_->rtfDocDragDrop(&plain, 0, 0);
  EXPECT_EQ(doc_->Text(), QStringLiteral("ab cd")) << "the window inserts nothing for plain text";
}

// No inserts a plain link, Cancel inserts nothing, and Yes opens the converter, whose result is
// inserted only if it is an image the web can show. Another .bmp or an empty result leaves the
// text as it was.
TEST_F(DropTest, ImageTheWebCannotShowIsOfferedToTheConverter) {
  FakeImageLab lab;
  lab.produces = Site("img/dot.png");
  const QString question = QStringLiteral(
      ".bmp files cannot be inserted into Tabrix. Do you wish to convert this image to another file format? "
      "Selecting No will insert a link to this file.");
  const struct {
    int answer;
    QString produced;
    const char* result;
  } cases[] = {
      {mrNo, {}, "ab <A HREF=\"pic.bmp\">pic.bmp</A>cd"},
      {mrCancel, {}, "ab cd"},
      {mrYes, Site("img/dot.png"), "ab <IMG SRC=\"img/dot.png\" WIDTH=\"4\""},
      {mrYes, Site("pic.bmp"), "ab cd"},  // the converter made no web image
      {mrYes, QString(), "ab cd"},        // or nothing at all
  };
  for (const auto& c : cases) {
    lab.produces = c.produced;
    ScopedMessageSequence answers({c.answer});
    // Only the beginning is compared, because the converted image's tag goes on with its height
    // and its size in bytes.
    EXPECT_TRUE(DropOnto(new TLocalFileDrag(Site("pic.bmp")), false).startsWith(QLatin1String(c.result))) << c.answer;
    // Exactly one question in each round: a conversion that yields nothing usable does not lead to
    // a second box. The fatal check also guards the front() that follows.
    ASSERT_EQ(answers.asked.size(), 1U);
    EXPECT_EQ(answers.asked.front(), question);
  }
  // Only the three rows answered with Yes reach the converter.
  EXPECT_EQ(lab.opened.size(), 3);
  EXPECT_EQ(lab.opened.front(), QStringLiteral("SRC=\"") + QString::fromUtf8(QUrl::fromLocalFile(Site("pic.bmp")).toEncoded()) + QLatin1Char('"'));
}

// The view's own drag and drop events, as the window system sends them.
class ViewDropTest : public DropTest {
 protected:
  // Drags data over the view to character 3 of "ab cd" and drops it there;
  // whether the view took it.
  bool DragAndDrop(const QMimeData& data) {
    doc_->SetText(QStringLiteral("ab cd"));
    doc_->SetCaretPos(5);
    // In a Qt scroll area the drag and drop events go to the viewport, not to the outer widget.
    QWidget* viewport = doc_->rtfDoc()->viewport();
    const QPointF at = doc_->rtfDoc()->PointFromPosition(3) + QPointF(1, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    // No drop follows a refused move. lastAction_ then keeps the value of the previous drag.
    if (!move.isAccepted()) return false;
    // Both copy and move are offered, so this records which one the view chose.
    lastAction_ = move.dropAction();
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
  }
  Qt::DropAction lastAction_ = Qt::IgnoreAction;
};

TEST_F(ViewDropTest, PanelItemsAreTheWindowsAndPlainTextIsTheViews) {
  const TColourDrag colour(QStringLiteral("#00FF00"));
  EXPECT_TRUE(DragAndDrop(colour));
  EXPECT_EQ(lastAction_, Qt::CopyAction) << "a panel's item is copied, never moved away";
  EXPECT_EQ(doc_->Text(), QStringLiteral("ab #00FF00cd"));
  // The caret stands behind the inserted text: drop position 3 plus the seven characters of
  // #00FF00.
  EXPECT_EQ(doc_->GetSelStart(), 10);

  QMimeData text;
  text.setText(QStringLiteral("xy"));
  EXPECT_TRUE(DragAndDrop(text));
  EXPECT_EQ(doc_->Text(), QStringLiteral("ab xycd")) << "the view drops the text itself";

  const TInternetFileDrag image(QStringLiteral("pic.gif"));
  EXPECT_FALSE(DragAndDrop(image)) << "a remote file the editor does not open is refused";
  QMimeData unknown;
  unknown.setData(QStringLiteral("application/x-something-else"), "data");
  // The return value is left unchecked here; what counts is that the text stays the same.
  DragAndDrop(unknown);
  EXPECT_EQ(doc_->Text(), QStringLiteral("ab cd")) << "neither our types nor text: nothing";
}

}  // namespace
