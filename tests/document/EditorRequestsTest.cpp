// What the document window answers when its editor asks for a value, and
// the editor's other events: the element under the caret, a mouse press in
// a window behind, the context-menu key, the gutter's pop-up and "Edit Color".

#include "document/DocumentTestSupport.h"
#include "common/DocumentListQuery.h"
#include "common/fDirList.h"
#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentServices.h"
#include "document/uTagDialogs.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <functional>
#include <memory>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Knows that A's HREF is an address and BODY's BGCOLOR a colour, and
// records what the editor reports about the caret's element.
class RecordingNeighbours final : public TNoDocumentNeighbours {
 public:
  // The value types registered here decide what completion asks for: with the caret after HREF=
  // the window's file request is reached, after BGCOLOR= its colour request. The completion test
  // depends on both entries. Each CreateChildLookup call gives back the child, so an attribute's
  // lookup is chained onto its element's.
  RecordingNeighbours() {
    syntax.TagLookup()->CreateChildLookup(QStringLiteral("A"))->CreateChildLookup(QStringLiteral("HREF"))->SetValueType(svtURL);
    syntax.TagLookup()->CreateChildLookup(QStringLiteral("BODY"))->CreateChildLookup(QStringLiteral("BGCOLOR"))->SetValueType(svtColor);
  }
  HTMLSyntaxManager* SyntaxManager() override { return &syntax; }
  // The three parts are joined by single spaces even when a name is empty, so a report of type 4
  // for A without a secondary name reads "4 A " and one with neither name reads "0  ". Expected
  // strings must keep those trailing spaces.
  void SyntaxObjectChanged(int type, const QString& primary, const QString& secondary) override {
    objects << QStringLiteral("%1 %2 %3").arg(type).arg(primary, secondary);
  }
  HTMLSyntaxManager syntax;
  QStringList objects;
};

// Takes the place of the installed tag dialogs for as long as it lives and answers the font dialog
// alone. The dialogs that were installed before come back in the destructor, so an instance must
// not outlive the scope that needs it.
class FontOnly final : public TUnbuiltTagDialogs {
 public:
  FontOnly() { previous_ = InstallTagDialogs(this); }
  ~FontOnly() override { InstallTagDialogs(previous_); }
  // The face is written into the fields even when the answer is mrCancel, so a caller has to go by
  // the result and not by the field. An empty face stands for the user cancelling.
  int FontDlg(TFontDialogFields& fields) override {
    fields.HTMLFont.face = face;
    return face.isEmpty() ? mrCancel : mrOk;
  }
  QString face;

 private:
  ITagDialogs* previous_ = nullptr;
};

class EditorRequestsTest : public DocumentTest {
 protected:
  // The neighbours and the document list are installed before the window is created, so that the
  // window finds them from its first moment. The file name is set last and puts the document in
  // "site", the folder against which the expected relative addresses are worked out.
  void SetUp() override {
    DocumentTest::SetUp();
    InstallDocumentNeighbours(&neighbours_);
    InstallDocumentListQuery(&documents_);
    ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("site/img"))));
    // Opening for writing creates an empty a.gif, and the temporary QFile closes it again at the
    // end of the statement.
    ASSERT_TRUE(QFile(TempPath(QStringLiteral("site/img/a.gif"))).open(QIODevice::WriteOnly));
    doc_ = CreateDocumentWindow();
    ASSERT_TRUE(doc_ && doc_->Setup());
    doc_->SetFileName(TempPath(QStringLiteral("site/index.htm")));
    // Stands in for the file dialog: it first records what was asked, then answers. An empty
    // chosen_ gives the default answer, which counts as cancelled; otherwise chosen_ is a bare
    // file name inside site/img. Because the lambda reads chosen_ at each call, a test can switch
    // from OK to Cancel without installing it again.
    fileAnswer_ = [this](const TFileDialog& dialog) {
      asked_ = {dialog.Filter, dialog.InitialDir, dialog.Filename};
      if (chosen_.isEmpty()) return TFileDialogAnswer{};
      return TFileDialogAnswer{true, TempPath(QStringLiteral("site/img")), {chosen_}};
    };
  }
  // Both installed objects are members of this fixture, so the global pointers to them are cleared
  // before the members are destroyed.
  void TearDown() override {
    InstallDocumentListQuery(nullptr);
    InstallDocumentNeighbours(nullptr);
    DocumentTest::TearDown();
  }
  RecordingNeighbours neighbours_;
  TMDIListQuery documents_;
  TfrmDoc* doc_ = nullptr;
  QString chosen_;
  QStringList asked_;  // the file dialog's filter, folder and preselected file
};

using TRequest = void (TfrmDoc::*)(bool&, QString&, bool&);

TEST_F(EditorRequestsTest, FileRequestsGiveAnAddressRelativeToTheDocument) {
  for (const char* folder : {"last-pages", "last-images", "pages", "images"})
    ASSERT_TRUE(QDir().mkpath(TempPath(QLatin1String(folder))));
  // Four different folders are set, so the folder the dialog starts in tells which option was
  // read. With DlgCurrentDir on, it is the last one used for that kind of file; with it off, the
  // configured one.
  TTabrixOptions& options = TabrixOptions();
  options.SetLastHTMLDir(TempPath(QStringLiteral("last-pages")));
  options.SetLastGraphicsDir(TempPath(QStringLiteral("last-images")));
  options.SetDocumentDirectory(TempPath(QStringLiteral("pages")));
  options.SetGraphicsDirectory(TempPath(QStringLiteral("images")));
  const QString html = QStringLiteral(
      "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files "
      "(*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
  const QString pictures = QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");
  const struct {
    const char* name;
    TRequest request;
    bool currentDir;
    QString filter;
    const char* folder;
  } cases[] = {
      {"URL", &TfrmDoc::rtfDocRequestURL, true, html, "last-pages"},
      {"URL", &TfrmDoc::rtfDocRequestURL, false, html, "pages"},
      {"HTML", &TfrmDoc::rtfDocRequestHTML, true, html, "last-pages"},
      {"picture", &TfrmDoc::rtfDocRequestPicture, true, pictures, "last-images"},
      {"picture", &TfrmDoc::rtfDocRequestPicture, false, pictures, "images"},
      {"sound", &TfrmDoc::rtfDocRequestSound, false, QStringLiteral("Sound Files (*.au)|*.au"), "pages"},
      {"script", &TfrmDoc::rtfDocRequestJava, false, QStringLiteral("All Files (*.*)|*.*"), "pages"},
  };
  for (const auto& c : cases) {
    options.SetDlgCurrentDir(c.currentDir);
    chosen_ = QStringLiteral("a.gif");
    bool dispatched = false, accepted = false;
    // The old value is itself relative: img/old.gif is resolved against the document's folder to
    // site/img/old.gif before it is preselected. That file is never created, so preselecting does
    // not depend on its existence.
    QString value = QStringLiteral("img/old.gif");
    (doc_->*c.request)(dispatched, value, accepted);
    EXPECT_TRUE(dispatched) << c.name;
    EXPECT_TRUE(accepted) << c.name;
    EXPECT_EQ(value, QStringLiteral("img/a.gif")) << c.name;
    // Stops the test here if the dialog was never opened, since the three lines below index into
    // the list.
    ASSERT_EQ(asked_.size(), 3) << c.name;
    EXPECT_EQ(asked_[0], c.filter) << c.name;
    EXPECT_EQ(asked_[1], TempPath(QLatin1String(c.folder))) << c.name;
    EXPECT_EQ(asked_[2], TempPath(QStringLiteral("site/img/old.gif"))) << c.name << ": the value is preselected";

    chosen_.clear();
    // Both flags start at the opposite of what is expected, so the handler has to write them
    // itself. A handler that merely returned on Cancel would leave accepted true and fail.
    dispatched = false;
    accepted = true;
    (doc_->*c.request)(dispatched, value, accepted);
    EXPECT_TRUE(dispatched) << c.name << " cancelled";
    EXPECT_FALSE(accepted) << c.name << " cancelled";
  }
}

TEST_F(EditorRequestsTest, FolderFontAndColourRequests) {
  // The folder chooser starts at the value and gives the folder on OK.
  std::optional<QString> folder = TempPath(QStringLiteral("site/img"));
  QString preset;
  // The hook captures folder by reference, so folder.reset() further down turns the next answer
  // into a cancelled choice while the same hook stays installed.
  TScopedDialogHook dirs(DirListHook(), [&](const QString& start) {
    preset = start;
    return folder;
  });
  bool dispatched = false, accepted = false;
  QString value = TempPath(QStringLiteral("site"));
  doc_->rtfDocRequestDirectory(dispatched, value, accepted);
  EXPECT_TRUE(dispatched && accepted);
  EXPECT_EQ(preset, TempPath(QStringLiteral("site")));
  EXPECT_EQ(value, TempPath(QStringLiteral("site/img")));
  folder.reset();
  dispatched = false;
  accepted = true;
  doc_->rtfDocRequestDirectory(dispatched, value, accepted);
  EXPECT_TRUE(dispatched);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(value, TempPath(QStringLiteral("site/img"))) << "a cancelled choice leaves the value";

  FontOnly fonts;
  fonts.face = QStringLiteral("Liberation Serif");
  value = QStringLiteral("Arial");
  doc_->rtfDocRequestFont(dispatched, value, accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(value, QStringLiteral("Liberation Serif"));
  fonts.face.clear();
  // accepted is still true from the first font request, so this shows that a cancelled dialog
  // writes false. dispatched was left true earlier and is therefore not checked for fonts.
  doc_->rtfDocRequestFont(dispatched, value, accepted);
  EXPECT_FALSE(accepted);

  // Colours travel as 0x00BBGGRR; Cancel keeps the editor's colour.
  std::optional<QColor> pick = QColor(0x12, 0x34, 0x56);
  QColor preselected;
  TScopedDialogHook colours(ColourPickerHook(), [&](const QColor& start) {
    preselected = start;
    return pick;
  });
  // Blue is the high byte here: 0x00FF8000 has blue FF, green 80 and red 00, so the picker must
  // start at QColor(0x00, 0x80, 0xFF). On the way back, red 12, green 34 and blue 56 become
  // 0x00563412.
  quint32 colour = 0x00FF8000;
  dispatched = accepted = false;
  doc_->rtfDocRequestColor(dispatched, colour, accepted);
  EXPECT_TRUE(dispatched && accepted);
  EXPECT_EQ(preselected, QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(colour, 0x00563412U);
  pick.reset();
  accepted = false;
  doc_->rtfDocRequestColor(dispatched, colour, accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(colour, 0x00563412U);
}

TEST_F(EditorRequestsTest, CompletingAnAttributeAsksTheWindowAndWritesTheAnswer) {
  chosen_ = QStringLiteral("a.gif");
  doc_->SetText(QStringLiteral("<A HREF=></A>"));
  // Position 8 is just behind the equals sign of "<A HREF=", where a value is due. Completion adds
  // the quotation marks itself, and the address is made relative just as in a direct request.
  doc_->SetCaretPos(8);
  doc_->rtfDoc()->ShowCodeCompletion();
  EXPECT_EQ(doc_->Text(), QStringLiteral("<A HREF=\"img/a.gif\"></A>"));

  chosen_.clear();
  doc_->SetText(QStringLiteral("<A HREF=></A>"));
  doc_->SetCaretPos(8);
  doc_->rtfDoc()->ShowCodeCompletion();
  EXPECT_EQ(doc_->Text(), QStringLiteral("<A HREF=></A>")) << "cancelled: nothing written";

  // In the page the colour is written red first, so 255, 128, 0 gives #FF8000, although the
  // request hands it over with red in the low byte, as 0x000080FF.
  TScopedDialogHook colours(ColourPickerHook(), [](const QColor&) { return std::optional<QColor>(QColor(255, 128, 0)); });
  doc_->SetText(QStringLiteral("<BODY BGCOLOR=>"));
  doc_->SetCaretPos(14);
  doc_->rtfDoc()->ShowCodeCompletion();
  EXPECT_EQ(doc_->Text(), QStringLiteral("<BODY BGCOLOR=\"#FF8000\">"));
}

TEST_F(EditorRequestsTest, CaretElementGoesToTheNeighbours) {
  doc_->SetText(QStringLiteral("text <A HREF=\"x\">link</A>"));
  // Setting the text may already have reported an element, so the list is emptied before the caret
  // moves. Positions 8 and 9 both lie inside the A tag and position 1 in the plain text before it,
  // which leaves two reports for three moves.
  neighbours_.objects.clear();
  doc_->SetCaretPos(8);
  doc_->SetCaretPos(9);  // the same element: no second report
  doc_->SetCaretPos(1);
  EXPECT_EQ(neighbours_.objects, (QStringList{"4 A ", "0  "}));
}

TEST_F(EditorRequestsTest, MousePressBringsAWindowBehindToTheFront) {
  // The newer window becomes the active one and so puts doc_ behind it. The assertion makes sure
  // of that, since otherwise the last check would hold without any press.
  TfrmDoc* front = CreateDocumentWindow();
  ASSERT_EQ(MDI()->ActiveDocument(), front);
  QWidget* viewport = doc_->rtfDoc()->viewport();
  // The events go to the viewport because a scroll area receives its mouse input there. The
  // release follows so that the editor is not left in the middle of a drag.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 5), viewport->mapToGlobal(QPointF(40, 5)), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 5), viewport->mapToGlobal(QPointF(40, 5)),
                      Qt::LeftButton, {}, {});
  QApplication::sendEvent(viewport, &release);
  EXPECT_EQ(MDI()->ActiveDocument(), doc_);
}

// The visible captions of a menu, a checked item marked with "*".
QStringList Captions(const QMenu* menu) {
  QStringList captions;
  // Hidden items are skipped, and a submenu counts only with its own caption, not with its items.
  // A visible separator would add an empty string, so the expected lists also state that there is
  // none.
  for (const QAction* action : menu->actions())
    if (action->isVisible()) captions << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
  return captions;
}

TEST_F(EditorRequestsTest, GutterMenuShowsTheGuttersStateAndChangesIt) {
  TTabrixOptions& options = TabrixOptions();
  // The first row keeps 3 digits while line numbers are off: the mark must then be on "Not Shown"
  // and not on "3 Numbers". The caption for the paws names what a click would do, so it reads
  // "Hide" while they are visible.
  const struct {
    bool lineGutter;
    int digits;
    bool paws;
    QStringList items;
    QStringList numbers;
  } cases[] = {
      {false, 3, false, {"&Hide Gutter", "Show &Paws", "&Line Numbers"},
       {"&Not Shown*", "&1 Number", "&2 Numbers", "&3 Numbers", "&4 Numbers"}},
      {true, 2, true, {"&Hide Gutter", "Hide &Paws", "&Line Numbers"},
       {"&Not Shown", "&1 Number", "&2 Numbers*", "&3 Numbers", "&4 Numbers"}},
  };
  for (const auto& c : cases) {
    options.SetLineGutter(c.lineGutter);
    options.SetLineGutterNumber(c.digits);
    doc_->rtfDoc()->SetGutterBitmapVisible(c.paws);
    // The menu is built anew for each row because it takes captions and marks from the state at
    // that moment. The caller owns it, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(doc_->BuildGutterMenu());
    EXPECT_EQ(menu->objectName(), QStringLiteral("popGutter"));
    EXPECT_EQ(Captions(menu.get()), c.items);
    const QMenu* numbers = menu->findChild<QMenu*>(QStringLiteral("popLineNumbers"));
    ASSERT_TRUE(numbers);
    EXPECT_EQ(Captions(numbers), c.numbers);
  }

  // Starts from the state the last row left: line numbers on with 2 digits and the paws visible.
  // That is why one trigger of popShowPaws below hides them. findChild searches submenus too, so
  // popLine4 is found from the top menu.
  std::unique_ptr<QMenu> menu(doc_->BuildGutterMenu());
  menu->findChild<QAction*>(QStringLiteral("popLine4"))->trigger();
  EXPECT_TRUE(options.LineGutter());
  EXPECT_EQ(options.LineGutterNumber(), 4);
  EXPECT_TRUE(doc_->rtfDoc()->ShowLineNumber());
  menu->findChild<QAction*>(QStringLiteral("popLine0"))->trigger();
  EXPECT_FALSE(options.LineGutter());
  EXPECT_EQ(options.LineGutterNumber(), 4) << "the digits are kept for the next time";
  EXPECT_FALSE(doc_->rtfDoc()->ShowLineNumber());
  menu->findChild<QAction*>(QStringLiteral("popShowPaws"))->trigger();
  EXPECT_FALSE(doc_->rtfDoc()->GutterBitmapVisible());
  // Presses the gutter button down first; without this, finding it up after the gutter is hidden
  // might prove nothing.
  doc_->panButtons()->Logic().GutterClick(true);
  menu->findChild<QAction*>(QStringLiteral("popShowGutter"))->trigger();
  EXPECT_FALSE(doc_->panButtons()->Logic().Gutter()) << "the gutter button goes up with the gutter";
  EXPECT_FALSE(doc_->rtfDoc()->LeftMarginVisible());
}

TEST_F(EditorRequestsTest, EditColorReplacesTheSelectedValueWithThePickedOne) {
  doc_->SetText(QStringLiteral("<FONT COLOR=\"#ff8000\">"));
  QColor preselected;
  std::optional<QColor> pick = QColor(0x0A, 0xB0, 0xC3);
  TScopedDialogHook colours(ColourPickerHook(), [&](const QColor& start) {
    preselected = start;
    return pick;
  });
  // The 7 characters from position 13 are #ff8000 without the quotation marks. The replacement is
  // just as long, so the same range selects the new value for the cancelled round.
  doc_->SelectRange(13, 7);
  doc_->popViewMain()->findChild<QAction*>(QStringLiteral("popEditColor"))->trigger();
  EXPECT_EQ(preselected, QColor(0xFF, 0x80, 0x00));
  EXPECT_EQ(doc_->Text(), QStringLiteral("<FONT COLOR=\"#0AB0C3\">"));
  pick.reset();
  doc_->SelectRange(13, 7);
  doc_->popEditColorClick();
  EXPECT_EQ(doc_->Text(), QStringLiteral("<FONT COLOR=\"#0AB0C3\">")) << "Cancel changes nothing";
}

TEST_F(EditorRequestsTest, ContextMenuKeyOpensThePopUpForTheCaretsElement) {
  doc_->SetText(QStringLiteral("<P><IMG SRC=\"a.gif\"></P>"));
  doc_->SetCaretPos(6);
  doc_->rtfDoc()->setFocus();
  // Both halves of the key stroke are sent, so the test holds whether the menu opens on the press
  // or on the release.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Menu, {});
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Menu, {});
  QApplication::sendEvent(doc_->rtfDoc(), &press);
  QApplication::sendEvent(doc_->rtfDoc(), &release);
  QMenu* menu = doc_->popViewMain();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("popMainPreview"))->isVisible());
  EXPECT_EQ(doc_->CaretElementName, QStringLiteral("Image"));
  // The caret's point is in viewport coordinates, while the menu is a window of its own with a
  // position on the screen, so the point is mapped before the two are compared.
  const QPoint caret = doc_->rtfDoc()->viewport()->mapToGlobal(doc_->rtfDoc()->PointFromPosition(6));
  EXPECT_GT(menu->pos().y(), caret.y()) << "below the caret's line";
  // The pop-up does not block, so it is still open here and is hidden before the fixture closes
  // the window.
  menu->hide();
  EXPECT_EQ(doc_->Text(), QStringLiteral("<P><IMG SRC=\"a.gif\"></P>"));
}

}  // namespace
