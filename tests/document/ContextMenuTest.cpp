/*
 * Tests the context menu of a document window against one fixed page. PlanContextMenuAt returns
 * what a click at a text position would offer; BuildContextMenuAt puts that into the window's
 * menu, which the tests read back as a list of texts. A fake spelling engine is installed in place
 * of a real one and notes the words it is asked about, so the tests can also check which words
 * never reach it. The last tests cover the popup step, which enables items and reads the macros
 * file, and the rule for plain words.
 */
#include "document/DocumentTestSupport.h"
#include "document/uContextMenu.h"
#include "document/uMarkupInserts.h"

#include <QKeySequence>
#include <QMap>
#include <QMenu>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Knows "helo" (suggesting "hello", "halo" and one overlong word) and
// ignores "wrld".
class FakeSpelling final : public IContextSpelling {
 public:
  bool IsOpen() const override { return open; }
  bool IsIgnored(const QString& word) const override { return word == QLatin1String("wrld"); }
  bool Suggest(const QString& word, QStringList& suggestions) override {
    // Noted before the word is judged, so asked shows each word passed in, known or not.
    asked << word;
    // "wrld" gets suggestions here although IsIgnored() names it, so a menu without them proves
    // that the caller checked for ignored words itself.
    if (word != QLatin1String("helo") && word != QLatin1String("wrld")) return false;
    suggestions = {QStringLiteral("hello"), QStringLiteral("halo"), QString(70, QLatin1Char('x'))};
    return true;
  }
  // Closed at first, so a test that wants suggestions has to open it.
  bool open = false;
  mutable QStringList asked;
};

// Gives each test a document holding kPage, saved under a name in the temporary folder. The links
// are relative, so "exists.htm" leads to the empty file made in SetUp and "missing.htm" to
// nothing.
class ContextMenuTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallContextSpelling(&spelling_);
    ASSERT_TRUE(QFile(TempPath(QStringLiteral("exists.htm"))).open(QIODevice::WriteOnly));
    doc_ = CreateDocumentWindow();
    ASSERT_TRUE(doc_ && doc_->Setup());
    doc_->SetFileName(TempPath(QStringLiteral("page.htm")));
    doc_->SetText(kPage);
    doc_->Reparse();
  }
  void TearDown() override {
    // The installed pointer leads to a member of this fixture, so it must be taken back before the
    // fixture is destroyed.
    InstallContextSpelling(nullptr);
    DocumentTest::TearDown();
  }
  // One past the marker's first character, so that the position lies inside the tag and not in
  // front of it: "<IMG" starts at 6 and gives 7. The search minds case and takes the first match,
  // so "<A HREF= " with its space finds the first link alone.
  int At(const char* marker) const { return static_cast<int>(kPage.indexOf(QLatin1String(marker))) + 1; }

  // The links differ on purpose: a space after "HREF=", a "#top" that is no part of the file's
  // name, and an href behind other attributes, one of them without quotes.
  const QString kPage = QStringLiteral(
      "<BODY><IMG SRC=\"a.gif\"> <A HREF= \"exists.htm#top\">x</A> <A HREF=\"missing.htm\">y</A> "
      "<a class=\"k\" target=_top href=\"exists.htm\">z</a> "
      "<TABLE BORDER=1> <!-- note --> helo wrld ab12 FF8000</BODY>");
  FakeSpelling spelling_;
  TfrmDoc* doc_ = nullptr;
};

TEST_F(ContextMenuTest, ItemsFollowTheElementUnderTheClick) {
  const QString exists = TempPath(QStringLiteral("exists.htm"));
  const struct {
    const char* name;
    int position;
    const char* editCaption;  // nullptr: no item to edit the element
    bool preview;
    QString openFile;
  } cases[] = {
      {"image", At("<IMG"), "Edit Image Tag", true, {}},
      {"link to an existing file", At("<A HREF= "), "Edit Hypertext Link Tag", false, exists},
      {"link to a missing file", At("<A HREF=\"missing"), "Edit Hypertext Link Tag", false, {}},
      {"link whose HREF follows other attributes", At("<a class"), "Edit Hypertext Link Tag", false, exists},
      {"table", At("<TABLE"), nullptr, false, {}},
      {"comment", At("<!--"), "Remove Comment Tags", false, {}},
      {"plain text", At("helo"), nullptr, false, {}},
      {"past the end", static_cast<int>(kPage.size()), nullptr, false, {}},
  };
  for (const auto& c : cases) {
    const TContextMenuPlan plan = doc_->PlanContextMenuAt(c.position);
    EXPECT_EQ(plan.EditTag, c.editCaption != nullptr) << c.name;
    // fromLatin1(nullptr) gives a null string, which equals an empty one, so rows without an edit
    // item expect an empty caption.
    EXPECT_EQ(plan.EditTagCaption, QString::fromLatin1(c.editCaption)) << c.name;
    EXPECT_EQ(plan.EditSeparator(), c.editCaption != nullptr) << c.name;
    EXPECT_EQ(plan.PreviewImage, c.preview) << c.name;
    EXPECT_EQ(plan.OpenFile, !c.openFile.isEmpty()) << c.name;
    EXPECT_EQ(plan.OpenFileHint, c.openFile) << c.name;
    EXPECT_TRUE(plan.Suggestions.isEmpty()) << c.name << ": the engine is not open yet";
    EXPECT_FALSE(plan.EditColor) << c.name;
  }
  const TContextMenuPlan image = doc_->PlanContextMenuAt(At("<IMG"));
  EXPECT_EQ(image.CaretElementName, QStringLiteral("Image"));
  EXPECT_EQ(image.CaretElementStart, kPage.indexOf(QLatin1String("<IMG")));
  // The end is one past the closing ">": the tag starts at 6, its ">" is at 22, and the end is 23.
  EXPECT_EQ(image.CaretElementEnd, kPage.indexOf(QLatin1String("> <A")) + 1);
  // The engine is closed throughout this test, so it must not have been asked, not even for the
  // click on "helo".
  EXPECT_TRUE(spelling_.asked.isEmpty());
}

TEST_F(ContextMenuTest, SuggestionsOnlyForPlainWordsOnceTheEngineIsOpen) {
  spelling_.open = true;
  const TContextMenuPlan plan = doc_->PlanContextMenuAt(At("helo") + 1);
  // The third suggestion is 70 characters long and is expected cut to 64.
  EXPECT_EQ(plan.Suggestions, (QStringList{"hello", "halo", QString(64, QLatin1Char('x'))}));
  EXPECT_TRUE(doc_->PlanContextMenuAt(At("wrld")).Suggestions.isEmpty()) << "ignored word";
  EXPECT_TRUE(doc_->PlanContextMenuAt(At("ab12")).Suggestions.isEmpty()) << "word with digits";
  // Just "helo": the ignored word and the one with digits were turned away before the engine was
  // asked.
  EXPECT_EQ(spelling_.asked, QStringList{"helo"});
  EXPECT_TRUE(doc_->PlanContextMenuAt(static_cast<int>(kPage.size())).Suggestions.isEmpty());
}

TEST_F(ContextMenuTest, EditColorNeedsAHashAndSixDigitsSelected) {
  const int colour = static_cast<int>(kPage.indexOf(QLatin1String("FF8000")));
  // Six digits without the hash are not enough. Once it is inserted at the same place, seven
  // characters from there select "#FF8000".
  doc_->SelectRange(colour, 6);
  EXPECT_FALSE(doc_->PlanContextMenuAt(colour).EditColor);
  doc_->ReplaceRange(colour, 0, QStringLiteral("#"));
  doc_->SelectRange(colour, 7);
  const TContextMenuPlan plan = doc_->PlanContextMenuAt(colour);
  EXPECT_TRUE(plan.EditColor);
  EXPECT_TRUE(plan.EditSeparator());
}

// The visible items as the user reads them: "-" for a separator, a hint
// after a tab.
QStringList Shown(QMenu* menu) {
  QStringList shown;
  for (QAction* action : menu->actions()) {
    // Items that do not fit the click stay in the menu but hidden, so they are skipped as a user
    // would not see them.
    if (!action->isVisible()) continue;
    if (action->isSeparator()) shown << QStringLiteral("-");
    else if (action->statusTip().isEmpty()) shown << action->text();
    else shown << action->text() + QLatin1Char('\t') + action->statusTip();
  }
  return shown;
}

// Shown whatever was clicked. Element items are expected before these and suggestions after them.
const QStringList kFixedItems{"&Undo", "&Redo", "-", "&Convert", "&Macros", "-", "Cut", "Copy", "Paste", "Smart Paste",
                              "Clear"};

TEST_F(ContextMenuTest, BuiltMenuShowsTheElementItemsBeforeTheFixedOnes) {
  doc_->BuildContextMenuAt(At("<IMG"));
  EXPECT_EQ(Shown(doc_->popViewMain()), QStringList({"Edit Image Tag", "Preview &Image", "-"}) + kFixedItems);
  // Building also stores the element in the document itself, where planning returns it in the
  // plan.
  EXPECT_EQ(doc_->CaretElementName, QStringLiteral("Image"));

  doc_->BuildContextMenuAt(At("<A HREF= "));
  EXPECT_EQ(Shown(doc_->popViewMain()),
            QStringList({"Edit Hypertext Link Tag", "Open &File\t" + TempPath(QStringLiteral("exists.htm")), "-"}) +
                kFixedItems);

  // The same menu is used for each click, so this also shows that the link's items from the click
  // before are gone.
  doc_->BuildContextMenuAt(At("<TABLE"));
  EXPECT_EQ(Shown(doc_->popViewMain()), kFixedItems);
  QMenu* convert = doc_->popViewMain()->findChild<QMenu*>(QStringLiteral("popMainFormat"));
  ASSERT_TRUE(convert);
  EXPECT_EQ(Shown(convert), (QStringList{"&Relative to Absolute", "&Absolute to Relative", "-",
                                         "Convert Tags to &Lowercase", "&Convert Tags to &Uppercase", "-",
                                         "&Convert Selection to Lowercase", "Convert &Selection to Uppercase", "-",
                                         "Convert Selection to &Table", "Convert Selection To &Bulleted List", "-",
                                         "Stri&p Tags"}));
}

// Alt and a letter reach each item: the edit item has a letter, and no two
// items shown together share one.
TEST_F(ContextMenuTest, EveryAccessKeyOfTheShownItemsIsItsOwn) {
  // An open engine and a selected colour let suggestions and the colour item show beside the
  // element items, where letters could clash. The "#" goes in behind the places clicked below, so
  // positions taken from kPage still fit.
  spelling_.open = true;
  const int colour = static_cast<int>(kPage.indexOf(QLatin1String("FF8000")));
  doc_->ReplaceRange(colour, 0, QStringLiteral("#"));
  doc_->SelectRange(colour, 7);
  for (const char* at : {"<IMG", "<A HREF= ", "<a class", "<!--", "helo"}) {
    SCOPED_TRACE(at);
    doc_->BuildContextMenuAt(At(at));
    QMenu* menu = doc_->popViewMain();
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("popMainEdit"))->isVisible(), QByteArray(at) != "helo");
    QMap<int, QString> keys;
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      // The letter alone, as the menu matches a key pressed in it.
      const int key = QKeySequence::mnemonic(action->text())[0].toCombined() & 0xffff;
      // "Preview &Image" gives Alt+I, and the mask drops Alt's bit and leaves the letter. Text
      // without an access key gives 0 and cannot clash.
      if (!key) continue;
      EXPECT_FALSE(keys.contains(key)) << action->text().toStdString() << " and " << keys.value(key).toStdString();
      keys.insert(key, action->text());
    }
  }
}

TEST_F(ContextMenuTest, SuggestionsAreReplacedByTheNextClickAndClearedByAChoice) {
  spelling_.open = true;
  // The start of "helo"; the two clicks below fall on different letters of the same word, so
  // suggestions that were not cleared would show up twice.
  const int word = At("helo") - 1;
  doc_->BuildContextMenuAt(word + 1);
  doc_->BuildContextMenuAt(word + 2);
  const QStringList withSuggestions = kFixedItems + QStringList{"-", "hello", "halo", QString(64, QLatin1Char('x'))};
  EXPECT_EQ(Shown(doc_->popViewMain()), withSuggestions) << "the first click's suggestions went";
  doc_->BuildContextMenuAt(static_cast<int>(kPage.size()));
  EXPECT_EQ(Shown(doc_->popViewMain()), kFixedItems) << "past the end: only the fixed items";

  // Built again because the click past the end took the suggestions away.
  doc_->BuildContextMenuAt(word + 1);
  doc_->ContextSuggestionClick(QStringLiteral("hello"));
  EXPECT_TRUE(doc_->Text().contains(QStringLiteral("--> hello wrld")));
  EXPECT_EQ(Shown(doc_->popViewMain()), kFixedItems);
}

TEST_F(ContextMenuTest, OpeningTheMenuEnablesItemsAndFillsTheMacros) {
  {
    // The block closes the file, so its text is on disk before the popup reads it.
    QFile file(MacrosFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("}{Top}}{{<B>{{}}</B>\r\nTables\r\n}{Row}}{{<TR>{{}}</TR>\r\n");
  }
  // Nothing selected, which is why Cut and the table item are expected disabled further down.
  doc_->SelectRange(0, 0);
  QMenu* menu = doc_->popViewMain();
  doc_->popViewMainPopup();
  // Removed once the first popup has read it and before any check can leave the test. The second
  // popup then finds no file and has to disable the submenu.
  QFile::remove(MacrosFileName());
  QMenu* macros = menu->findChild<QMenu*>(QStringLiteral("mnuMacros"));
  ASSERT_TRUE(macros);
  EXPECT_TRUE(macros->isEnabled());
  QStringList shown;
  for (QAction* action : macros->actions()) {
    shown << action->text();
    // Entries of an inner menu are listed behind its name, so "Row" under "Tables" reads
    // "Tables>Row".
    if (action->menu())
      for (QAction* inner : action->menu()->actions()) shown << action->text() + QLatin1Char('>') + inner->text();
  }
  EXPECT_EQ(shown, (QStringList{"Top", "Tables", "Tables>Row"}));
  const auto enabled = [menu](const char* name) {
    return menu->findChild<QAction*>(QLatin1String(name))->isEnabled();
  };
  EXPECT_FALSE(enabled("popMainCut"));
  EXPECT_FALSE(enabled("mnuTable"));
  doc_->SelectRange(0, 4);
  doc_->popViewMainPopup();
  EXPECT_TRUE(enabled("popMainCut"));
  EXPECT_TRUE(enabled("popMainDelete"));
  EXPECT_TRUE(enabled("mnuTable"));
  EXPECT_FALSE(macros->isEnabled()) << "without the macros file the submenu is disabled";
}

TEST(PlainWordTest, OnlyAsciiLetters) {
  EXPECT_TRUE(IsPlainWord(QStringLiteral("Word")));
  // An empty text, blanks, an apostrophe, digits and a letter outside ASCII each rule a word out.
  // The last is written as UTF-8 bytes, hence fromUtf8.
  for (const char* word : {"", "  ", "don't", "ab12", "na\xc3\xafve"})
    EXPECT_FALSE(IsPlainWord(QString::fromUtf8(word))) << word;
}

}  // namespace
