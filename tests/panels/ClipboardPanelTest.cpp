// The MultiLine Clipboard panel in the running main window: items pasted,
// dropped and stored by the documents' keys, kept in the registry from one
// run to the next, the Lines box, the menu's deletions and copies, and new
// macros made of items.

#include "MacroPanelsTestSupport.h"
#include "common/brinedit.h"
#include "document/oledrop.h"
#include "panels/fClipboardGrid.h"
#include "shell/uResourceManager.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives the clipboard grid of a running main window. Text goes in by the system clipboard and the
// pop-up handlers, by the Lines box, by drops, or by key events sent to a document; it is checked
// in the grid's cells, in its Items and in the registry. Items are expected to hold the whole text
// with CRLF line ends, while column 1 shows the first line alone. Options that the window has to
// start with are set before Start().
class ClipboardPanelTest : public MacroPanelsTest {
 protected:
  // The click is sent only while there is no panel yet, so calling this again leaves the shown
  // panel alone. A grid pointer taken before Restart() belongs to the window that was destroyed;
  // call this again to get the new one.
  TClipboardGridPanel* Grid() {
    if (!main_->tpnlClipboard) main_->Resources->ViewPanelClick(TResourcePanel::Clipboard);
    QCoreApplication::processEvents();
    return ClipboardPanelBody();
  }
  // The paste handler takes no row, so the current cell is set first to tell it where the text
  // goes. The text stays on the system clipboard afterwards, which matters to a test that later
  // checks what a copy put there.
  void PasteInto(TClipboardGridPanel* grid, int row, const QString& text) {
    QApplication::clipboard()->setText(text);
    grid->strClipboard->setCurrentCell(row, 1);
    grid->popClipPasteClick();
  }
  // Reads the value behind the panel's back, so a test sees what was really written. The two
  // markers keep a missing section, a missing value and an empty text apart in a failure message.
  // Row 4 is read from "Contents4".
  QString Stored(int row) {
    TTabrixReg& reg = TabrixReg();
    if (!reg.OpenSection(QString(rkConfigClipboard), false)) return QStringLiteral("<no key>");
    const QString name = QStringLiteral("Contents%1").arg(row);
    const QString text = reg.ValueExists(name) ? reg.ReadString(name) : QStringLiteral("<none>");
    reg.CloseKey();
    return text;
  }
  // Opens with false, as a section made by the check itself would always be found.
  bool ClipboardKeyExists() {
    TTabrixReg& reg = TabrixReg();
    const bool exists = reg.OpenSection(QString(rkConfigClipboard), false);
    reg.CloseKey();
    return exists;
  }
  // Selecting all first makes the keys replace the old number: with "20" in the box, typing 5
  // gives "5". No Enter is sent here, because the tests check that typing alone changes nothing.
  void TypeLines(TClipboardGridPanel* grid, const char* keys) {
    grid->editClipLines->setFocus();
    grid->editClipLines->selectAll();
    QTest::keyClicks(grid->editClipLines, QString::fromLatin1(keys));
  }
  // A key pressed and released in the document's editor as the keyboard
  // sends a modified digit: the key and its modifiers.
  void KeyToDocument(TfrmDoc* doc, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Both events go straight to the editor, so the result does not hang on which window has the
    // focus. They carry no text and no keyboard code, which leaves the key and its modifiers to
    // find the slot by.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(doc->rtfDoc(), &press);
    QApplication::sendEvent(doc->rtfDoc(), &release);
    QCoreApplication::processEvents();
  }
  // The order matters: the items are saved while the window still exists, then the window goes,
  // then the installed parts are cleared, and only then does a new run start. What the new grid
  // shows must therefore come from the registry.
  void Restart() {
    MainWindowParts().SaveClipboardPanel();
    main_.reset();
    InstallMainWindowParts(nullptr);
    Start();
  }
};

TEST_F(ClipboardPanelTest, AThreeLinePasteIsShownStoredAndRestoredWhole) {
  TabrixOptions().SetSaveClipboard(true);
  Start();
  TClipboardGridPanel* grid = Grid();
  ASSERT_TRUE(grid);
  // No line count is set in this test, so 20 is the default. Row numbers are padded to two places,
  // hence " 4" below.
  EXPECT_EQ(grid->strClipboard->rowCount(), 20);
  EXPECT_EQ(grid->strClipboard->item(4, 0)->text(), QStringLiteral(" 4"));
  EXPECT_EQ(grid->editClipLines->text(), QStringLiteral("20"));
  // Mixed line ends on purpose: the lone LF must become CRLF, and the CRLF already there must not
  // be doubled.
  PasteInto(grid, 4, QStringLiteral("one\ntwo\r\nthree"));
  EXPECT_EQ(grid->strClipboard->item(4, 1)->text(), QStringLiteral("one"));
  EXPECT_TRUE(grid->btnClipCopy->isEnabled());

  Restart();
  EXPECT_EQ(Stored(4), QStringLiteral("one\r\ntwo\r\nthree"));
  grid = Grid();
  EXPECT_EQ(grid->strClipboard->item(4, 1)->text(), QStringLiteral("one"));
  ASSERT_TRUE(grid->Items.Item(4));
  EXPECT_EQ(*grid->Items.Item(4), QStringLiteral("one\r\ntwo\r\nthree"));
}

TEST_F(ClipboardPanelTest, SaveClipboardOffDeletesTheKeyAtShutdown) {
  TabrixOptions().SetSaveClipboard(true);
  Start();
  PasteInto(Grid(), 0, QStringLiteral("kept"));
  // Switched off only after the paste, so the save call has to leave no section behind instead of
  // merely writing nothing new.
  TabrixOptions().SetSaveClipboard(false);
  MainWindowParts().SaveClipboardPanel();
  EXPECT_FALSE(ClipboardKeyExists());
}

TEST_F(ClipboardPanelTest, LinesApplyOnEnterAndDroppedRowsComeBack) {
  TabrixOptions().SetSaveClipboard(true);
  TabrixOptions().SetClipboardLines(10);
  Start();
  TClipboardGridPanel* grid = Grid();
  for (int row = 0; row < 10; ++row) PasteInto(grid, row, QStringLiteral("item %1").arg(row));

  // Going from 10 to 5 rows keeps rows 0 to 4 and drops 5 to 9. Row 4 is checked as the last one
  // kept, row 7 as a dropped one whose value must stay stored.
  TypeLines(grid, "5");
  EXPECT_EQ(grid->strClipboard->rowCount(), 10) << "nothing changes while typing";
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  EXPECT_EQ(grid->strClipboard->rowCount(), 5);
  EXPECT_EQ(TabrixOptions().ClipboardLines(), 5);
  EXPECT_EQ(grid->strClipboard->item(4, 1)->text(), QStringLiteral("item 4"));
  EXPECT_EQ(Stored(7), QStringLiteral("item 7")) << "values of dropped rows stay";

  // Growing past the old count brings the dropped items back into their own rows. Key_Enter, the
  // keypad's key, must apply the number just as Key_Return does.
  TypeLines(grid, "15");
  QTest::keyClick(grid->editClipLines, Qt::Key_Enter);
  EXPECT_EQ(grid->strClipboard->rowCount(), 15);
  EXPECT_EQ(grid->strClipboard->item(7, 1)->text(), QStringLiteral("item 7"));

  TypeLines(grid, "0");
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  EXPECT_EQ(grid->strClipboard->rowCount(), 1) << "kept within 1 to 99";
  EXPECT_EQ(grid->editClipLines->text(), QStringLiteral("1"));
}

TEST_F(ClipboardPanelTest, WithSavingOffDroppedRowsKeepTheirItemsForTheSession) {
  TabrixOptions().SetSaveClipboard(false);
  TabrixOptions().SetClipboardLines(10);
  Start();
  TClipboardGridPanel* grid = Grid();
  // Row 8 lies outside the five rows set next. With saving off, its item has to be held in memory
  // to be there when the count is 10 again.
  PasteInto(grid, 8, QStringLiteral("late row"));
  TypeLines(grid, "5");
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  TypeLines(grid, "10");
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  EXPECT_EQ(grid->strClipboard->item(8, 1)->text(), QStringLiteral("late row"));
}

TEST_F(ClipboardPanelTest, DeleteAllAsksAndClearsStoredValuesBeyondTheCount) {
  TabrixOptions().SetSaveClipboard(true);
  TabrixOptions().SetClipboardLines(10);
  Start();
  TClipboardGridPanel* grid = Grid();
  PasteInto(grid, 1, QStringLiteral("a"));
  PasteInto(grid, 8, QStringLiteral("b"));
  TypeLines(grid, "5");
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  ASSERT_EQ(Stored(8), QStringLiteral("b"));
  {
    // The block ends the No answer before the Yes answer is set up.
    ScopedMessageAnswer no(mrNo);
    grid->popDeleteAllItemsClick();
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_EQ(no.Asked()[0].text, QStringLiteral("Are you sure you want to delete all the items in the clipboard?"));
  }
  EXPECT_TRUE(grid->Items.Item(1));
  ScopedMessageAnswer yes(mrYes);
  grid->popDeleteAllItemsClick();
  EXPECT_TRUE(grid->AllClipboardItemsEmpty());
  EXPECT_EQ(Stored(8), QStringLiteral("<none>"));
  // Row 8 is brought back to show that neither the registry nor the session's memory still holds
  // its item.
  TypeLines(grid, "10");
  QTest::keyClick(grid->editClipLines, Qt::Key_Return);
  EXPECT_FALSE(grid->Items.Item(8)) << "a deleted item does not come back";
}

TEST_F(ClipboardPanelTest, StoredValuesThatAreNoTextLoadNoItem) {
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(QString(rkConfigClipboard), true));
  // Written before Start(), so the panel meets these values while loading. The integer and the
  // empty string give no item and a blank cell, and row 5 shows that loading goes on past them.
  reg.WriteInteger(QStringLiteral("Contents2"), 7);
  reg.WriteString(QStringLiteral("Contents3"), QString());
  reg.WriteString(QStringLiteral("Contents5"), QStringLiteral("fine"));
  reg.CloseKey();
  TabrixOptions().SetSaveClipboard(true);
  Start();
  TClipboardGridPanel* grid = Grid();
  EXPECT_FALSE(grid->Items.Item(2));
  EXPECT_FALSE(grid->Items.Item(3));
  EXPECT_EQ(grid->strClipboard->item(2, 1)->text(), QString());
  EXPECT_EQ(grid->strClipboard->item(5, 1)->text(), QStringLiteral("fine"));
}

TEST_F(ClipboardPanelTest, PasteCopyAndDropsKeepTheWholeText) {
  Start();
  TClipboardGridPanel* grid = Grid();
  // Nothing on the clipboard: nothing changes.
  QApplication::clipboard()->clear();
  grid->strClipboard->setCurrentCell(2, 1);
  grid->popClipPasteClick();
  EXPECT_FALSE(grid->Items.Item(2));

  PasteInto(grid, 2, QStringLiteral("  indented\n"));
  // Emptied so that the text found next can only come from the copy. The current cell is still row
  // 2, set by PasteInto.
  QApplication::clipboard()->clear();
  grid->popClipCopyClick();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  indented\r\n")) << "copied untrimmed";

  ToleDragObject empty;
  empty.Text = DefaultDropText;
  // visualItemRect gives viewport coordinates, while the drag handlers are given points of the
  // grid widget itself; unmapped, the point could fall on a neighbouring cell.
  const QPoint cell3 = grid->strClipboard->viewport()->mapTo(
      grid->strClipboard, grid->strClipboard->visualItemRect(grid->strClipboard->item(3, 1)).center());
  grid->strClipboardDragDrop(empty, cell3);
  EXPECT_FALSE(grid->Items.Item(3)) << "a drop without text is ignored";

  QMimeData text;
  text.setText(QStringLiteral("dropped\rline"));
  ToleDragObject source;
  source.DataObject = &text;
  source.Text = text.text();
  bool accept = false;
  grid->strClipboardDragOver(source, cell3, accept);
  EXPECT_TRUE(accept);
  const QPoint column0 = grid->strClipboard->viewport()->mapTo(
      grid->strClipboard, grid->strClipboard->visualItemRect(grid->strClipboard->item(3, 0)).center());
  // accept is still true from the drag over column 1, so the handler has to clear it itself.
  grid->strClipboardDragOver(source, column0, accept);
  EXPECT_FALSE(accept) << "only column 1 takes drops";
  QMimeData none;
  ToleDragObject noText;
  noText.DataObject = &none;
  grid->strClipboardDragOver(noText, cell3, accept);
  EXPECT_FALSE(accept);
  grid->strClipboardDragDrop(source, cell3);
  ASSERT_TRUE(grid->Items.Item(3));
  EXPECT_EQ(*grid->Items.Item(3), QStringLiteral("dropped\r\nline"));
  EXPECT_EQ(grid->strClipboard->item(3, 1)->text(), QStringLiteral("dropped"));
}

TEST_F(ClipboardPanelTest, CreateMacroOfAllItemsShowsOneDialogPerItem) {
  Start();
  TClipboardGridPanel* grid = Grid();
  PasteInto(grid, 1, QStringLiteral("<HR>"));
  PasteInto(grid, 3, QStringLiteral("<BR>\n"));
  // One answer per dialog, in row order: the first is cancelled, the second returns a macro named
  // Break. Empty rows show no dialog, so two items make two entries in EditsShown.
  Edits = {std::nullopt, TMacroEditRequest{"Break", "<BR>\r\n", ""}};
  grid->popCreateAllMacroClick();
  ASSERT_EQ(EditsShown.size(), 2u) << "cancelling one goes on with the next";
  EXPECT_EQ(EditsShown[0].Name, QStringLiteral("New Macro"));
  EXPECT_EQ(EditsShown[0].Before, QStringLiteral("<HR>"));
  EXPECT_EQ(EditsShown[1].Name, QStringLiteral("New Macro"));
  EXPECT_TRUE(main_->tpnlMacros) << "the Macros panel is made first";
  // Only the second macro is written. Its CRLF is stored as the single byte 0x1E, which keeps the
  // record on one line.
  EXPECT_EQ(MacrosBytes(), QByteArray("}{Break}}{{<BR>\x1e{{}}\r\n"));
}

TEST_F(ClipboardPanelTest, AltDigitKeysOfADocumentUseTheFirstRows) {
  Start();
  TfrmDoc* doc = OpenPage("abc xyz");
  ASSERT_TRUE(doc);
  doc->SelectRange(0, 3);
  // Before the grid exists the keys do nothing.
  KeyToDocument(doc, Qt::Key_3, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(doc->Text(), QStringLiteral("abc xyz"));

  TClipboardGridPanel* grid = Grid();
  doc->SelectRange(0, 3);
  KeyToDocument(doc, Qt::Key_3, Qt::ShiftModifier | Qt::AltModifier);
  ASSERT_TRUE(grid->Items.Item(3));
  EXPECT_EQ(*grid->Items.Item(3), QStringLiteral("abc"));
  EXPECT_EQ(grid->strClipboard->item(3, 1)->text(), QStringLiteral("abc"));
  // Selects "xyz", so that Alt+3 replaces it with the "abc" stored by Shift+Alt+3.
  doc->SelectRange(4, 3);
  KeyToDocument(doc, Qt::Key_3, Qt::AltModifier);
  EXPECT_EQ(doc->Text(), QStringLiteral("abc abc"));
}

TEST_F(ClipboardPanelTest, AltDigitKeysFindTheirSlotWhateverSignTheKeyboardReports) {
  Start();
  TClipboardGridPanel* grid = Grid();
  TfrmDoc* doc = OpenPage("abc xyz");
  ASSERT_TRUE(doc);
  // As a keyboard sends them: with Shift the key is the digit's sign, and the
  // X keyboard code (10 for "1" ... 19 for "0") says which key it was.
  struct Case {
    Qt::Key key;
    quint32 code;
    const char* text;
    int slot;
  };
  // The slot follows from the code: 12 is two past the 10 of "1", so slot 3, and 18 gives slot 9.
  // With code 0 the sign itself decides.
  const Case cases[] = {
      {Qt::Key_NumberSign, 12, "#", 3},     // US layout
      {Qt::Key_section, 12, "\u00a7", 3},  // German layout: Shift+3 is a section sign
      {Qt::Key_At, 0, "@", 2},              // no code: a program's key, read as a US layout's
      {Qt::Key_ParenLeft, 18, "(", 9},
  };
  for (const Case& c : cases) {
    doc->SelectRange(0, 3);
    // The values after the modifiers are the native scan code, virtual key and modifiers, then the
    // text. As the sign is sent as text, a key the panel did not take would replace the selected
    // "abc" with it.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::ShiftModifier | Qt::AltModifier, c.code, c.key, 0,
                    QString::fromUtf8(c.text));
    QApplication::sendEvent(doc->rtfDoc(), &press);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->Items.Item(c.slot)) << c.text;
    EXPECT_EQ(*grid->Items.Item(c.slot), QStringLiteral("abc")) << c.text;
    EXPECT_EQ(doc->Text(), QStringLiteral("abc xyz")) << "the sign is not typed: " << c.text;
  }
  // Alt with the key's code reads the slot back where the unshifted key is
  // no digit either (a French layout's "3" key gives a double quote).
  doc->SelectRange(4, 3);
  // Code 12 means slot 3 again, which the loop left holding "abc".
  QKeyEvent press(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::AltModifier, 12, Qt::Key_QuoteDbl, 0, QStringLiteral("\""));
  QApplication::sendEvent(doc->rtfDoc(), &press);
  QCoreApplication::processEvents();
  EXPECT_EQ(doc->Text(), QStringLiteral("abc abc"));
}

}  // namespace
