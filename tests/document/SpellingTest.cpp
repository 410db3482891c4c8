// The spelling check of a document, word by word, with an engine whose
// dictionary the test chooses; the hunspell engine itself; the thesaurus.

#include "document/DocumentTestSupport.h"
#include "document/fSpellDlg.h"
#include "document/fThesaurus.h"
#include "document/uSpelling.h"
#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "platform/SpellEngine.h"
#include "platform/Thesaurus.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

namespace tabrix::test {
namespace {

// ------------------------------------------------------------ words

QStringList WordsOf(const QString& text, QList<int>* starts = nullptr) {
  // Each pass resumes at the end of the word just found. Without that step the loop would find the
  // same word forever. An optional list receives the start offsets in the same order as the words.
  QStringList words;
  TSpellWord word;
  int from = 0;
  while (NextSpellWord(text, from, word)) {
    words << word.Text;
    if (starts) *starts << word.Start;
    from = word.End();
  }
  return words;
}

// Pins the splitting rules by example. An apostrophe, straight or typographic, stays inside a word
// but is dropped at its edges, so dogs' gives dogs. Letters joined to a character reference are
// skipped with it, as in caf&eacute;, and so is a run that contains a digit, such as 4th. An
// ampersand that starts no reference merely separates words: AT&T gives AT and T, and &bogus still
// yields bogus.
TEST(SpellWordsTest, SplitsTextIntoTheWordsTheCheckerLooksAt) {
  const struct {
    const char* text;
    QStringList words;
  } cases[] = {
      {"Hello, world!", {"Hello", "world"}},
      {"don't stop 'quoted' dogs' it's.", {"don't", "stop", "quoted", "dogs", "it's"}},
      {"rock\xE2\x80\x99n\xE2\x80\x99roll", {"rock\xE2\x80\x99n\xE2\x80\x99roll"}},
      {"caf&eacute; bar &amp;nbsp x&#233;y &#xE9;z", {"bar"}},
      {"abc123 def 4th x2y", {"def"}},
      {"AT&T and &bogus", {"AT", "T", "and", "bogus"}},
      {"na\xC3\xAFve \xC3\x84rger \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       {"na\xC3\xAFve", "\xC3\x84rger", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}},
      {"   \r\n\t", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WordsOf(QString::fromUtf8(c.text)), c.words) << c.text;
}

// Offsets are UTF-16 units, as QString counts them. The first word is one surrogate pair plus bc,
// four units from 0, so the second starts at 5. That word has four units although its UTF-8 form
// is longer, which puts vu at 10. The literal is split before bc because those letters are hex
// digits and would otherwise be read into the escape.
TEST(SpellWordsTest, OffsetsCountDocumentCharacters) {
  QList<int> starts;
  // A letter outside the basic plane takes two characters.
  EXPECT_EQ(WordsOf(QString::fromUtf8("\xF0\x9D\x90\x80" "bc d\xC3\xA9j\xC3\xA0 vu"), &starts).size(), 3);
  EXPECT_EQ(starts, (QList<int>{0, 5, 10}));
}

// ------------------------------------------------------------ a fake engine

// Knows the words it is given; "suggests" the known words of the same
// first letter. Counts its open blocks, and fails where a test asks.
class FakeEngine : public TSpellEngine {
 public:
  // The base gets empty paths and folders, since this class supplies the words itself. Passing
  // false for loads makes LoadDictionaries report failure, which stands for an installation
  // without any dictionary.
  explicit FakeEngine(QStringList known, bool loads = true)
      : TSpellEngine(QString(), {}, QString()), known_(known.begin(), known.end()), loads_(loads) {}
  // A block is counted when the base really opened it. A negative result is an error and must not
  // be counted, or openBlocks would never return to zero.
  int OpenBlock(const QString& text) override {
    const int block = TSpellEngine::OpenBlock(text);
    if (block >= 0) ++openBlocks;
    return block;
  }
  void CloseBlock(int block) override {
    // The text is asked for before the base closes the block, while it can still tell an open
    // block from a number that has none. Closing a block without text therefore leaves the count
    // alone.
    if (!BlockText(block).isNull()) --openBlocks;
    TSpellEngine::CloseBlock(block);
  }
  int CheckBlock(int block, QString& word) override {
    if (failChecks) return -1;
    return TSpellEngine::CheckBlock(block, word);
  }
  // Any nonzero lexFailure is returned in place of opening the file, so a test can play through
  // each error code without preparing a broken file.
  int OpenLex(const QString& path) override { return lexFailure ? lexFailure : TSpellEngine::OpenLex(path); }
  int Suggest(const QString& word, QStringList& suggestions) override {
    if (failSuggest) return -1;
    return TSpellEngine::Suggest(word, suggestions);
  }
  int openBlocks = 0;
  bool failChecks = false;
  bool failSuggest = false;
  int lexFailure = 0;

 protected:
  // Lookup is by lower case, so words passed to the constructor must already be lower case, while
  // AcceptWord lowers what it stores. Tabrixy, once accepted, is thus found in whatever case it is
  // written.
  bool IsKnown(const QString& word) override { return known_.contains(word.toLower()); }
  QStringList SuggestWords(const QString& word) override {
    QStringList out;
    for (const QString& known : known_)
      if (known.startsWith(word.left(1).toLower())) out << known;
    // A QSet has no dependable order. Sorting fixes which suggestion comes first, and tests rely
    // on that: for ttt the list is tea, the, so tea becomes the proposed replacement.
    out.sort();
    return out;
  }
  void AcceptWord(const QString& word) override { known_.insert(word.toLower()); }
  bool LoadDictionaries() override { return loads_; }

 private:
  QSet<QString> known_;
  bool loads_;
};

// Installs the fake engine for each test and drives the real spelling form through a modal hook.
// Tests choose their words against the short list given in SetUp: anything outside it, such as qq
// or zzz, counts as misspelled.
class SpellCheckTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    auto engine = std::make_unique<FakeEngine>(
        QStringList{"the", "cat", "sat", "on", "mat", "and", "a", "colour", "dog", "p", "b", "tea"});
    // The raw pointer is taken before the move empties the unique_ptr. It is borrowed: a test that
    // installs another engine must not use engine_ afterwards.
    engine_ = engine.get();
    InstallSpellEngine(std::move(engine));
    // The author's dictionary is a real file that outlives a test. It is removed both before and
    // after, so that a word added in one test is not accepted in the next.
    QFile::remove(AuthorDictionaryFile());
  }
  void TearDown() override {
    InstallSpellEngine(nullptr);
    QFile::remove(AuthorDictionaryFile());
    DocumentTest::TearDown();
  }

  TfrmDoc* DocWith(const QString& text) {
    TfrmDoc* doc = CreateDocumentWindow();
    EXPECT_TRUE(doc && doc->Setup());
    doc->SetText(text);
    return doc;
  }

  // Runs the document's check, answering each reported word in turn (the
  // last answer repeats) and recording the word and the document's
  // selection when it was asked. "Change:x" and "ChangeAll:x" answer with x.
  struct TAsked {
    QString word;
    QString selected;
  };
  // Needs at least one answer, because the last one is repeated by clamping the index. With
  // IgnoreAll and Ignore, the first word gets IgnoreAll and all later ones Ignore. The returned
  // list holds one entry per question, so a word that is asked again appears twice.
  std::vector<TAsked> Check(TfrmDoc* doc, const QStringList& answers) {
    std::vector<TAsked> asked;
    // The hook refers to local variables of this function, so the previous hook has to be put back
    // before returning. Dialogs other than the spelling form are rejected at once.
    const ModalHook previous = SetModalHook([&](QDialog& dialog) {
      auto* form = qobject_cast<TfrmSpell*>(&dialog);
      if (!form) return int(QDialog::Rejected);
      // Calling the timer handler directly starts the check, with no need to wait for an event
      // loop to fire the timer.
      form->Timer1Timer();
      size_t next = 0;
      // The limit of 50 questions ends the loop should a check keep asking about the same word, so
      // that a test fails instead of hanging.
      while (form->Check().Waiting() && asked.size() < 50) {
        asked.push_back({form->txtWord->text(), doc->SelText()});
        const QString answer = answers.at(std::min<qsizetype>(qsizetype(next++), answers.size() - 1));
        const QString name = answer.section(QLatin1Char(':'), 0, 0);
        // The replacement has to be in the field before the button is clicked, because the click
        // acts on what the field then holds.
        if (answer.contains(QLatin1Char(':'))) {
          form->txtChange->setText(answer.section(QLatin1Char(':'), 1));
        }
        // A name not listed here ends up at the Cancel button, which is also how the answer Cancel
        // works.
        QPushButton* button = name == QLatin1String("Ignore")      ? form->butIgnore
                              : name == QLatin1String("IgnoreAll") ? form->butIgnoreAll
                              : name == QLatin1String("Change")    ? form->butChange
                              : name == QLatin1String("ChangeAll") ? form->butChangeAll
                              : name == QLatin1String("Add")       ? form->butAdd
                                                                   : form->butCancel;
        button->click();
      }
      return form->result();
    });
    doc->SpellCheck();
    SetModalHook(previous);
    return asked;
  }

  static QStringList Words(const std::vector<TAsked>& asked) {
    QStringList words;
    for (const TAsked& a : asked) words << a.word;
    return words;
  }

  FakeEngine* engine_ = nullptr;
};

const QString kFinishedDocument = QStringLiteral("Tabrix has finished checking the spelling in this document.");
const QString kFinishedBlock = QStringLiteral("Tabrix has finished checking the spelling of the selected block.");
const QString kCheckError = QStringLiteral("An error occurred while checking the spelling of this document.");

TEST_F(SpellCheckTest, TextElementsOfBlanksOnlyEndAtOnceWithTheFinishedMessage) {
  // None of xyzzy, qqq and BR is known to the engine, so the empty result shows that tag and
  // attribute names are not checked. The Cancel answer is there just to satisfy Check and is never
  // used.
  TfrmDoc* doc = DocWith(QStringLiteral("<P>   </P>\r\n<BR>  <xyzzy qqq=1>"));
  ScopedMessageAnswer answer;
  EXPECT_TRUE(Check(doc, {QStringLiteral("Cancel")}).empty());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, kFinishedDocument);
}

// The word teh occurs three times in two elements but is asked once, so IgnoreAll reaches across
// elements. The second check asks for all three again, which shows that the ignored word was not
// kept beyond the first check.
TEST_F(SpellCheckTest, IgnoreAllPassesTheWordForTheRestOfTheCheckOnly) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>teh cat teh</P><B>teh zzz</B>"));
  ScopedMessageAnswer answer;
  const auto asked = Check(doc, {QStringLiteral("IgnoreAll"), QStringLiteral("Ignore")});
  EXPECT_EQ(Words(asked), (QStringList{"teh", "zzz"}));
  EXPECT_EQ(asked[1].selected, QStringLiteral("zzz"));
  // A new check asks again.
  EXPECT_EQ(Words(Check(doc, {QStringLiteral("Ignore")})), (QStringList{"teh", "teh", "teh", "zzz"}));
}

// Each replacement adds two characters. By the time qq is asked, two hits have moved it by four,
// and zzz and ww have moved by six. Comparing the selection with the word at each question shows
// that the offsets were corrected by the right amount.
TEST_F(SpellCheckTest, ChangeAllWithALongerWordChangesLaterHitsAndKeepsLaterSelectionsRight) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>colr and colr qq</P><B>colr zzz</B><P>ww</P>"));
  ScopedMessageAnswer answer;
  const auto asked = Check(doc, {QStringLiteral("ChangeAll:colour"), QStringLiteral("Ignore")});
  EXPECT_EQ(Words(asked), (QStringList{"colr", "qq", "zzz", "ww"}));
  for (const TAsked& a : asked) EXPECT_EQ(a.selected, a.word);
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>colour and colour qq</P><B>colour zzz</B><P>ww</P>"));
  EXPECT_EQ(answer.Asked().back().text, kFinishedDocument);
}

// The replacement is much shorter than the original, so the next element moves towards the start.
// If the check went on from the old offset it would begin beyond qq and miss it.
TEST_F(SpellCheckTest, AChangeToAShorterWordStillChecksTheNextElementWhole) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>xxxxxxxxxxxxxx</P><B>qq</B>"));
  ScopedMessageAnswer answer;
  EXPECT_EQ(Words(Check(doc, {QStringLiteral("Change:a"), QStringLiteral("Ignore")})),
            (QStringList{"xxxxxxxxxxxxxx", "qq"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>a</P><B>qq</B>"));
}

// Follows one added word through each place that must learn of it: the list of the run, the file
// on disk and the pop-up's own spelling. In the second check an unaccepted word would be asked and
// recorded, so the empty result proves that it was passed.
TEST_F(SpellCheckTest, AddedWordIsPassedInALaterCheckOfTheRunAndKeptInTheAuthorsDictionary) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>Tabrixy cat</P>"));
  ScopedMessageAnswer answer;
  EXPECT_EQ(Words(Check(doc, {QStringLiteral("Add")})), QStringList{"Tabrixy"});
  ASSERT_TRUE(SpellIgnoreList);
  EXPECT_EQ(*SpellIgnoreList, QStringList{"Tabrixy"});
  EXPECT_TRUE(Check(doc, {QStringLiteral("Cancel")}).empty());
  EXPECT_EQ(ReadWordListFile(AuthorDictionaryFile()), QStringList{"Tabrixy"});
  // The pop-up leaves the added word alone.
  EXPECT_TRUE(ContextSpelling().IsOpen());
  EXPECT_TRUE(ContextSpelling().IsIgnored(QStringLiteral("Tabrixy")));
}

// When Add cannot open the dictionary, the word stays in question. That is why qq is recorded
// twice: once for Add and once for Ignore, which lets the check finish. The value -9 covers a code
// other than the two named ones.
TEST_F(SpellCheckTest, ADictionaryThatWillNotOpenIsReportedAndTheWordAskedAgain) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>qq</P>"));
  for (const int failure : {ssceFileOpenError, ssceBadLex, -9}) {
    engine_->lexFailure = failure;
    ScopedMessageAnswer answer;
    EXPECT_EQ(Words(Check(doc, {QStringLiteral("Add"), QStringLiteral("Ignore")})), (QStringList{"qq", "qq"}));
    ASSERT_FALSE(answer.Asked().empty());
    // The first message is compared, not the number of messages, because the check runs on to its
    // end after the error.
    EXPECT_EQ(answer.Asked()[0].text, QStringLiteral("Tabrix could not open your dictionary file.")) << failure;
  }
}

// The word ss is never reached, and the first change stays in the text. Cancelling must also close
// the engine's block, which the count of open blocks confirms.
TEST_F(SpellCheckTest, CancelKeepsTheChangesMadeAndShowsNoFinishedMessage) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>qq rr ss</P>"));
  ScopedMessageAnswer answer;
  EXPECT_EQ(Words(Check(doc, {QStringLiteral("Change:the"), QStringLiteral("Cancel")})), (QStringList{"qq", "rr"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>the rr ss</P>"));
  EXPECT_TRUE(answer.Asked().empty());
  EXPECT_EQ(engine_->openBlocks, 0);
}

TEST_F(SpellCheckTest, ASelectionIsCheckedAloneWithItsOwnFinishedMessage) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>qq rr ss</P>"));
  // Offsets start at 0 and count the markup: the tag fills 0 to 2, qq 3 and 4, and the blank 5.
  // Position 6 with length 2 is therefore exactly rr.
  doc->SelectRange(6, 2);
  ScopedMessageAnswer answer;
  EXPECT_EQ(Words(Check(doc, {QStringLiteral("Ignore")})), QStringList{"rr"});
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, kFinishedBlock);
  // The selection collapses to its start.
  EXPECT_EQ(doc->GetSelLength(), 0);
}

// The block opens normally and the first CheckBlock then returns -1. This exercises the path on
// which the check has to release a block it already holds, even though no word was ever reported.
TEST_F(SpellCheckTest, AnEngineFailureEndsTheCheckWithTheErrorAndClosesItsBlock) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>qq</P>"));
  engine_->failChecks = true;
  ScopedMessageAnswer answer;
  EXPECT_TRUE(Check(doc, {QStringLiteral("Ignore")}).empty());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, kCheckError);
  EXPECT_EQ(engine_->openBlocks, 0);
}

TEST_F(SpellCheckTest, WithoutADictionaryTheCheckReportsTheError) {
  // This replaces the fixture's engine with one whose dictionaries do not load, so engine_ is not
  // used in this test.
  InstallSpellEngine(std::make_unique<FakeEngine>(QStringList{}, false));
  TfrmDoc* doc = DocWith(QStringLiteral("<P>qq</P>"));
  ScopedMessageAnswer answer;
  EXPECT_TRUE(Check(doc, {QStringLiteral("Ignore")}).empty());
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text, kCheckError);
  // The pop-up has no suggestions to offer.
  QStringList suggestions;
  EXPECT_FALSE(ContextSpelling().Suggest(QStringLiteral("qq"), suggestions));
}

// Works on TSpellCheck without a form, so the rules for the buttons can be seen directly. The
// session is opened by hand because the document's SpellCheck command is not run here.
TEST_F(SpellCheckTest, ButtonsFollowTheReplacementText) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>ttt</P>"));
  OpenSpellSession();
  auto target = SpellTargetOf(*doc);
  TSpellCheck check(*engine_, *target);
  ASSERT_TRUE(check.Start());
  EXPECT_EQ(check.Suggestions, (QStringList{"tea", "the"}));
  EXPECT_EQ(check.ChangeTo, QStringLiteral("tea"));
  EXPECT_TRUE(check.ChangeEnabled);
  // The suggestions already belong to the word in question, so asking again would bring nothing
  // new. Typing cxx changes the text, and Suggest then becomes useful.
  EXPECT_FALSE(check.SuggestEnabled);
  check.SetChangeTo(QStringLiteral("cxx"));
  EXPECT_TRUE(check.ChangeEnabled);
  EXPECT_TRUE(check.SuggestEnabled);
  // Suggestions are now sought for the typed text: c gives cat and colour, and the first of them
  // replaces cxx as the proposed change.
  check.SuggestClick();
  EXPECT_EQ(check.Suggestions, (QStringList{"cat", "colour"}));
  EXPECT_EQ(check.ChangeTo, QStringLiteral("cat"));
  EXPECT_TRUE(check.SuggestEnabled);
  check.SuggestionClick(1);
  EXPECT_EQ(check.ChangeTo, QStringLiteral("colour"));
  EXPECT_TRUE(check.SuggestEnabled);
  // An empty replacement disables both buttons, as there is nothing to write and nothing to look
  // up.
  check.SetChangeTo(QString());
  EXPECT_FALSE(check.ChangeEnabled);
  EXPECT_FALSE(check.SuggestEnabled);
  // Ends the first check before a second one starts on the same target.
  check.Answer(saCancel);

  // Without suggestions from the engine, Suggest is offered.
  engine_->failSuggest = true;
  TSpellCheck failing(*engine_, *target);
  ASSERT_TRUE(failing.Start());
  EXPECT_TRUE(failing.Suggestions.isEmpty());
  EXPECT_TRUE(failing.SuggestEnabled);
  EXPECT_FALSE(failing.ChangeEnabled);
}

// Before the timer handler runs, the form has no word and Suggest is disabled. The typed x makes
// the replacement differ from tea and so enables Suggest. Escape then closes the form as a cancel
// and leaves the text as it was.
TEST_F(SpellCheckTest, TheFormShowsTheCheckAndEscCancels) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>ttt qq</P>"));
  OpenSpellSession();
  auto target = SpellTargetOf(*doc);
  TfrmSpell form(*engine_, *target);
  EXPECT_FALSE(form.butSuggest->isEnabled());
  form.Timer1Timer();
  EXPECT_EQ(form.txtWord->text(), QStringLiteral("ttt"));
  EXPECT_EQ(form.txtChange->text(), QStringLiteral("tea"));
  EXPECT_TRUE(form.butChange->isEnabled());
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(form.txtChange, &typed);
  EXPECT_TRUE(form.butSuggest->isEnabled());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&form, &escape);
  EXPECT_EQ(form.result(), int(mrCancel));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>ttt qq</P>"));
}

// The suggestion the list shows chosen is the replacement, whether a click
// or the arrow keys chose it; Change writes that one.
TEST_F(SpellCheckTest, TheSuggestionChosenInTheListIsTheOneChangeWrites) {
  TfrmDoc* doc = DocWith(QStringLiteral("<P>ttt qq</P>"));
  OpenSpellSession();
  auto target = SpellTargetOf(*doc);
  {
    // The inner scope ends this check before the form begins its own on the same target.
    TSpellCheck check(*engine_, *target);
    ASSERT_TRUE(check.Start());
    EXPECT_EQ(check.Chosen, 0);
    check.SuggestionClick(1);
    EXPECT_EQ(check.ChangeTo, QStringLiteral("the"));
    EXPECT_EQ(check.Chosen, 1);
    // Typed text chooses the suggestion it spells, or none.
    check.SetChangeTo(QStringLiteral("tea"));
    EXPECT_EQ(check.Chosen, 0);
    check.SetChangeTo(QStringLiteral("tee"));
    EXPECT_EQ(check.Chosen, -1);
    check.Answer(saCancel);
  }
  TfrmSpell form(*engine_, *target);
  form.Timer1Timer();
  ASSERT_EQ(form.txtWord->text(), QStringLiteral("ttt"));
  EXPECT_EQ(form.lstSuggestions->currentRow(), 0);
  const auto down = [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.lstSuggestions, &key);
  };
  down();
  EXPECT_EQ(form.txtChange->text(), QStringLiteral("the"));
  form.txtChange->setText(QStringLiteral("tea"));
  EXPECT_EQ(form.lstSuggestions->currentRow(), 0) << "the list shows what Change To holds";
  // Setting the text to tea moved the list back to row 0, so this key press reaches row 1 and puts
  // the in the field again. Had the list stayed on row 1, its last row, the key would have moved
  // nothing and Change would have written tea.
  down();
  form.butChange->click();
  EXPECT_EQ(doc->Text().left(10), QStringLiteral("<P>the qq<"));
  form.butCancel->click();
}

// Suggests from a list of its own for each word.
class ListedEngine : public FakeEngine {
 public:
  explicit ListedEngine(QHash<QString, QStringList> suggestions)
      : FakeEngine(QStringList{"the"}), suggestions_(std::move(suggestions)) {}

 protected:
  QStringList SuggestWords(const QString& word) override { return suggestions_.value(word); }

 private:
  QHash<QString, QStringList> suggestions_;
};

// The list shows the suggestions of the word asked about, whatever the
// previous list held: one as long, starting with the same word, is
// refilled too, so the row chosen is the word Change writes.
TEST_F(SpellCheckTest, TheListShowsEachWordsOwnSuggestionsAndChangeWritesTheOneShownChosen) {
  const struct {
    const char* name;
    bool suggest;  // the second list comes from Suggest on a typed word, not the next word
    const char* written;
  } cases[] = {
      {"the next word's suggestions", false, "<P>qa ten qc</P>"},
      {"suggestions for a typed word", true, "<P>ten qb qc</P>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = std::make_unique<ListedEngine>(QHash<QString, QStringList>{
        {"qa", {"one", "two", "six"}}, {"qb", {"one", "ten", "six"}}, {"typed", {"one", "ten", "six"}}});
    // The form needs a reference to the engine after ownership has passed on, so the pointer is
    // taken before the move. Each case installs a fresh engine.
    ListedEngine* listed = engine.get();
    InstallSpellEngine(std::move(engine));
    TfrmDoc* doc = DocWith(QStringLiteral("<P>qa qb qc</P>"));
    OpenSpellSession();
    auto target = SpellTargetOf(*doc);
    TfrmSpell form(*listed, *target);
    form.Timer1Timer();
    ASSERT_EQ(form.ShownSuggestions(), (QStringList{"one", "two", "six"}));
    if (c.suggest) {
      form.txtChange->setText(QStringLiteral("typed"));
      form.butSuggest->click();
    } else {
      form.butIgnore->click();
      ASSERT_EQ(form.txtWord->text(), QStringLiteral("qb"));
    }
    EXPECT_EQ(form.ShownSuggestions(), form.Check().Suggestions);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.lstSuggestions, &down);
    ASSERT_TRUE(form.lstSuggestions->currentItem());
    EXPECT_EQ(form.lstSuggestions->currentItem()->text(), form.txtChange->text()) << "the row shown chosen is the replacement";
    form.butChange->click();
    EXPECT_EQ(doc->Text(), QString::fromUtf8(c.written));
    form.butCancel->click();
  }
}

// ------------------------------------------------------------ hunspell

class HunspellTest : public FreshRegistryTest {};

// Runs the real engine on installed dictionaries. The expected offsets count from the start of the
// block: smple begins at 10 and sentense at 16. The contraction isn't passes as one correct word.
TEST_F(HunspellTest, ChecksAgainstTheAmericanDictionary) {
  TSpellEngine engine(QString(), DefaultDictionaryFolders(), QString());
  engine.OpenSession();
  ASSERT_EQ(engine.GetSid(), 1);
  const int block = engine.OpenBlock(QStringLiteral("This is a smple sentense, isn't it?"));
  ASSERT_GE(block, 0);
  QString word;
  QStringList reported;
  QList<int> at;
  while (engine.CheckBlock(block, word) == ssceMisspelledWord) {
    reported << word;
    at << engine.GetBlockInfo(block);
    // CheckBlock stops at a misspelled word without passing it. This call moves on; without it the
    // loop would report smple endlessly.
    engine.NextBlockWord(block);
  }
  engine.CloseBlock(block);
  EXPECT_EQ(reported, (QStringList{"smple", "sentense"}));
  EXPECT_EQ(at, (QList<int>{10, 16}));
  QStringList suggestions;
  EXPECT_GT(engine.Suggest(QStringLiteral("smple"), suggestions), 0);
  EXPECT_TRUE(suggestions.contains(QStringLiteral("simple")));
  EXPECT_LE(suggestions.size(), 16);
  EXPECT_EQ(engine.CheckWord(QStringLiteral("colour")), ssceMisspelledWord);
  EXPECT_EQ(engine.CheckWord(QStringLiteral("color")), 0);
}

// The first engine is destroyed before the second is made, so the file is what carries the word
// across. The order matters: the file is created, then opened for an id, and that id is needed to
// add the word and to close the list. The word is accepted at once, before any reopening.
TEST_F(HunspellTest, AWordAddedIsAcceptedWhenTheSessionOpensAgain) {
  const QString lex = TempPath(QStringLiteral("Spell/Uignore.tlx"));
  {
    TSpellEngine engine(QString(), DefaultDictionaryFolders(), lex);
    engine.OpenSession();
    EXPECT_EQ(engine.CheckWord(QStringLiteral("Tabrixness")), ssceMisspelledWord);
    EXPECT_EQ(engine.CreateLex(lex), 0);
    const int id = engine.OpenLex(lex);
    ASSERT_GT(id, 0);
    EXPECT_EQ(engine.AddToLex(id, QStringLiteral("Tabrixness")), 0);
    EXPECT_EQ(engine.CloseLex(id), 0);
    EXPECT_EQ(engine.CheckWord(QStringLiteral("Tabrixness")), 0);
  }
  TSpellEngine reopened(QString(), DefaultDictionaryFolders(), lex);
  reopened.OpenSession();
  EXPECT_EQ(reopened.CheckWord(QStringLiteral("Tabrixness")), 0);
}

// The bytes mix a byte order mark, both kinds of line end, an empty line, padding blanks, a line
// with invalid UTF-8 and a last line cut off inside a character. The mark and the padding are
// stripped, the two undecodable lines are dropped, and the good lines keep their order.
TEST_F(HunspellTest, ADamagedWordListLosesOnlyItsUnreadableLines) {
  const QString lex = TempPath(QStringLiteral("Uignore.tlx"));
  QFile file(lex);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\xEF\xBB\xBFgood\r\nbad\xFF\xFEword\n\n  fine  \nna\xC3\xAFve\n\xC3");
  // Closing flushes the buffered bytes, so the reader finds the whole file.
  file.close();
  EXPECT_EQ(ReadWordListFile(lex), (QStringList{"good", "fine", QString::fromUtf8("na\xC3\xAFve")}));
}

TEST_F(HunspellTest, ChosenLanguagesMapToDictionariesAndFallBackToAmerican) {
  EXPECT_EQ(DictionaryNamesOf(QStringLiteral("ssceam.tlx,sscebr.tlx,ssceam1.clx,sscebr1.clx")),
            (QStringList{"en_US", "en_GB"}));
  EXPECT_EQ(DictionaryNamesOf(QStringLiteral("SSCEGE.TLX,ssceXX.tlx,sscesw1.clx")), (QStringList{"de_DE", "sv_SE"}));
  EXPECT_TRUE(DictionaryNamesOf(QString()).isEmpty());

  // A language whose dictionary is missing leaves the American one.
  TSpellEngine missing(QStringLiteral("sscefi.tlx,sscefi1.clx"), DefaultDictionaryFolders(), QString());
  missing.OpenSession();
  EXPECT_EQ(missing.GetSid(), 1);
  EXPECT_EQ(missing.CheckWord(QStringLiteral("house")), 0);

  // No dictionary at all: no session.
  TSpellEngine none(QString(), {TempPath(QStringLiteral("empty"))}, QString());
  // An empty folder list leaves the session id at 0, and later calls then answer with negative
  // codes. Callers can therefore test the sign without asking for the session first.
  none.OpenSession();
  EXPECT_EQ(none.GetSid(), 0);
  EXPECT_LT(none.OpenBlock(QStringLiteral("x")), 0);
  EXPECT_LT(none.CheckWord(QStringLiteral("x")), 0);
}

TEST_F(HunspellTest, TheStoredLanguagesAreRead) {
  TRegistry registry;
  // Passing true creates the key if it is absent, as it may be in the fresh registry this fixture
  // supplies.
  ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software\\Wintertree\\SSCE"), true));
  registry.WriteString(QStringLiteral("MainLexFiles"), QStringLiteral("sscebr.tlx,sscebr1.clx"));
  registry.CloseKey();
  EXPECT_EQ(StoredMainLexFiles(), QStringLiteral("sscebr.tlx,sscebr1.clx"));
}

// ------------------------------------------------------------ thesaurus

TEST(ThesaurusDisplayTest, CategoriesShowTheirPartOfSpeechAndGoBack) {
  const struct {
    const char* engine;
    const char* display;
  } cases[] = {
      {"felicitous.adj", "felicitous (adjective)"}, {"break.n", "break (noun)"},
      {"run.v", "run (verb)"},                      {"happily.adv", "happily (adverb)"},
      {"St.nicholas.n", "St.nicholas (noun)"},      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TThesaurusLookup::DisplayForm(QLatin1String(c.engine)), QLatin1String(c.display));
    EXPECT_EQ(TThesaurusLookup::EngineForm(QLatin1String(c.display)), QLatin1String(c.engine));
  }
}

// Looking up a word selects its first category, which is why the synonyms start with blessed
// before any selection. SelectCategory counts from 0, so 1 is felicitous. The exact lists depend
// on the installed thesaurus data.
TEST(ThesaurusTest, HappyHasItsMeaningsWithoutNotesOrAntonyms) {
  TMyThesaurus thesaurus(FindThesaurusFiles(QString()));
  ASSERT_TRUE(thesaurus.IsOpen());
  TThesaurusLookup lookup(thesaurus);
  lookup.SetWordText(QStringLiteral("happy"));
  ASSERT_TRUE(lookup.LookUp());
  EXPECT_EQ(lookup.Categories, (QStringList{"blessed (adjective)", "felicitous (adjective)", "glad (adjective)",
                                            "well-chosen (adjective)"}));
  EXPECT_EQ(lookup.Synonyms.first(), QStringLiteral("blessed"));
  EXPECT_TRUE(lookup.Synonyms.contains(QStringLiteral("joyous")));
  EXPECT_FALSE(lookup.Synonyms.contains(QStringLiteral("unhappy")));
  lookup.SelectCategory(1);
  EXPECT_EQ(lookup.Synonyms, (QStringList{"felicitous", "fortunate"}));
  EXPECT_EQ(lookup.Words, QStringList{"happy"});
}

TEST(ThesaurusTest, AnUnknownWordGetsSuggestionsTheThesaurusKnows) {
  TMyThesaurus thesaurus(FindThesaurusFiles(QString()));
  TThesaurusLookup lookup(thesaurus);
  lookup.SetWordText(QStringLiteral("hapy"));
  EXPECT_FALSE(lookup.LookUp());
  EXPECT_TRUE(lookup.Categories.isEmpty());
  EXPECT_TRUE(lookup.SuggestionList.contains(QStringLiteral("happy")));
  // A suggestion is useful only if it can be looked up in turn, so each one offered must have at
  // least one category.
  for (const QString& suggestion : lookup.SuggestionList) EXPECT_FALSE(thesaurus.Categories(suggestion).isEmpty());
}

// What the thesaurus was asked. The fixture owns it: the thesaurus itself
// goes with the command that made it.
struct TThesaurusLog {
  QStringList asked;
  QStringList synonymsAsked;
};

// A thesaurus with one meaning per word, for the dialog.
class FakeThesaurus final : public IThesaurus {
 public:
  explicit FakeThesaurus(TThesaurusLog& log) : log_(log) {}
  // Every lookup is logged, including those that find nothing. The word big has two categories, so
  // a test can switch between them; any other word has none and leads to the suggestions.
  QStringList Categories(const QString& word) override {
    log_.asked << word;
    return word == QLatin1String("big") ? QStringList{"large.adj", "important.adj"} : QStringList{};
  }
  QStringList Synonyms(const QString& category) override {
    log_.synonymsAsked << category;
    return category == QLatin1String("large.adj") ? QStringList{"large", "huge"} : QStringList{"important"};
  }
  QStringList Suggestions(const QString&) override { return {"big"}; }

 private:
  TThesaurusLog& log_;
};

class ThesaurusCommandTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The factory refers to the fixture's log, so TearDown removes it before the fixture goes
    // away. The log outlives each thesaurus made, which lets a test read it after the command has
    // ended.
    InstallThesaurusFactory([this] { return std::make_unique<FakeThesaurus>(log_); });
  }
  void TearDown() override {
    InstallThesaurusFactory(nullptr);
    DocumentTest::TearDown();
  }
  TThesaurusLog log_;
  TThesaurusLog* last_ = &log_;
};

TEST_F(ThesaurusCommandTest, TheWordAtTheCaretIsLookedUpAndReplacedByTheSynonymChosen) {
  TfrmDoc* doc = CreateDocumentWindow();
  doc->SetText(QStringLiteral("<P>a big dog</P>"));
  // Position 6 is the i of big, which begins at 5 after the tag, the a and a blank. Nothing is
  // selected, so the command has to find the bounds of the word itself.
  doc->SetCaretPos(6);
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    auto* form = qobject_cast<TfrmThesaurus*>(&dialog);
    if (!form) return int(QDialog::Rejected);
    form->show();
    EXPECT_EQ(form->cmbWord->currentText(), QStringLiteral("big"));
    EXPECT_EQ(form->lstCategories->count(), 2);
    EXPECT_EQ(form->lstCategories->item(0)->text(), QStringLiteral("large (adjective)"));
    // Moving to the second category and back makes each change of row ask for synonyms again. With
    // the request made on opening, the log holds large, important, large. Row 1 of the synonyms is
    // then huge.
    form->lstCategories->setCurrentRow(1);
    form->lstCategories->setCurrentRow(0);
    form->lstSynonyms->setCurrentRow(1);
    form->lstSynonyms->setFocus();
    form->btnOkClick();
    return form->result();
  });
  doc->ShowThesaurus();
  SetModalHook(previous);
  EXPECT_EQ(last_->synonymsAsked, (QStringList{"large.adj", "important.adj", "large.adj"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>a huge dog</P>"));
}

// One hook answers both dialogs and tells them apart by type. Choosing big in the suggestion
// dialog starts a second lookup, so the log holds bgi and then big. With no synonym picked, OK
// writes the word looked up, which replaces the selected bgi.
TEST_F(ThesaurusCommandTest, AnUnknownWordOffersSuggestionsAndLooksUpTheOneChosen) {
  TfrmDoc* doc = CreateDocumentWindow();
  doc->SetText(QStringLiteral("<P>bgi</P>"));
  doc->SelectRange(3, 3);
  const ModalHook previous = SetModalHook([&](QDialog& dialog) {
    if (auto* suggest = qobject_cast<TfrmThesSuggest*>(&dialog)) {
      EXPECT_EQ(suggest->lstSuggestion->count(), 1);
      suggest->lstSuggestion->setCurrentRow(0);
      suggest->btnOKClick();
      return suggest->result();
    }
    auto* form = qobject_cast<TfrmThesaurus*>(&dialog);
    form->show();
    EXPECT_EQ(form->cmbWord->currentText(), QStringLiteral("big"));
    EXPECT_EQ(form->cmbWord->count(), 2);
    form->btnOkClick();
    return form->result();
  });
  doc->ShowThesaurus();
  SetModalHook(previous);
  EXPECT_EQ(last_->asked, (QStringList{"bgi", "big"}));
  EXPECT_EQ(doc->Text(), QStringLiteral("<P>big</P>"));
}

}  // namespace
}  // namespace tabrix::test
