// A change of a document when memory runs out at any one allocation of it:
// every allocation of the change is refused in turn. Whatever was refused,
// the change is whole or not made at all, the view shows what the document
// holds, a page saved then is what the view shows, and the history still
// undoes to the text the page began with.

#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "support/RefusedAllocation.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <new>

namespace tabrix {
namespace {

// Two text blocks and five element blocks of a page, with one word of its
// own in the middle.
QString Page() {
  const QString line = QStringLiteral("<p class=a>Brown Bread and <i>butter</i></p>\r\n");
  return line.repeated(200) + QStringLiteral("<H1>The middle</H1>\r\n") + line.repeated(200);
}

struct TChange {
  const char* name;
  // Made beforehand, memory permitting: the history the change finds.
  std::function<void(HTMLTextDocument&, THTMLEditView&)> before;
  // The change; it may throw std::bad_alloc.
  std::function<void(HTMLTextDocument&, THTMLEditView&)> change;
};

// Typed through the input method: a key press passes Qt's own key tables
// first, which do not survive memory running out.
void Type(THTMLEditView& view, const QString& text) {
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(&view, &typed);
}

// One change of several places as one step.
void TwoPlacesAsOneStep(HTMLTextDocument& document, THTMLEditView&) {
  document.BeginUndoGroup(QStringLiteral("Two places"));
  document.ReplaceText(100, 0, QStringLiteral("<b>new</b>"));
  document.ReplaceText(document.Length() - 200, 6, QString());
  document.EndUndoGroup();
}

void Nothing(HTMLTextDocument&, THTMLEditView&) {}

const TChange kChanges[] = {
    {"Replace All across the page", Nothing,
     [](HTMLTextDocument& d, THTMLEditView&) { d.ReplaceAll(QStringLiteral("bread"), QStringLiteral("loaf"), false, false); }},
    {"Replace All at one place", Nothing,
     [](HTMLTextDocument& d, THTMLEditView&) { d.ReplaceAll(QStringLiteral("middle"), QStringLiteral("centre"), true, true); }},
    {"tag names in small letters", Nothing, [](HTMLTextDocument& d, THTMLEditView&) { d.MakeAllNameLower(); }},
    {"undo of a step of two places", TwoPlacesAsOneStep,
     [](HTMLTextDocument& d, THTMLEditView&) { d.UndoManager().Undo(); }},
    {"redo of a step of two places",
     [](HTMLTextDocument& d, THTMLEditView& v) {
       TwoPlacesAsOneStep(d, v);
       d.UndoManager().Undo();
     },
     [](HTMLTextDocument& d, THTMLEditView&) { d.UndoManager().Redo(); }},
    {"undo of Replace All",
     [](HTMLTextDocument& d, THTMLEditView&) { d.ReplaceAll(QStringLiteral("Bread"), QStringLiteral("loaf"), false, true); },
     [](HTMLTextDocument& d, THTMLEditView&) { d.UndoManager().Undo(); }},
    {"a character typed over a selection",
     [](HTMLTextDocument& d, THTMLEditView& v) {
       const int at = static_cast<int>(d.Text().indexOf(QStringLiteral("middle")));
       v.SetSelection(at, at + 6);
     },
     [](HTMLTextDocument&, THTMLEditView& v) { Type(v, QStringLiteral("x")); }},
};

// The page in a document shown in a view, with what the change finds made
// beforehand; the change itself, and whether it threw.
class ChangeAllOrNothing : public ::testing::Test {
 protected:
  void SetUp(const TChange& c) {
    view_.SetDocument(nullptr);
    document_ = std::make_unique<HTMLTextDocument>();
    document_->SetText(page_);
    document_->UndoManager().Reset();
    view_.SetDocument(document_.get());
    c.before(*document_, view_);
  }

  void Change(const TChange& c) {
    thrown_ = false;
    try {
      c.change(*document_, view_);
    } catch (const std::bad_alloc&) {
      thrown_ = true;
    }
  }

  // Once memory is there again: the view shows the document's text, a page
  // saved is what it shows, and the history undoes to the page unless it was
  // forgotten (allowed). The document's text before the undoing.
  QString ExpectOneAndUndoAll(bool forgettingAllowed) {
    QApplication::processEvents();  // what the view leaves to the next turn
    const QString text = document_->Text();
    EXPECT_TRUE(view_.ShowDocumentAgain());
    EXPECT_TRUE(view_.text() == text) << "the view differs from the document";
    EXPECT_TRUE(Saved() == view_.text()) << "the page saved is not what the view shows";
    THTMLUndoManager& undo = document_->UndoManager();
    const bool forgotten = forgettingAllowed && !undo.CanUndo() && !undo.CanRedo();
    while (undo.CanUndo()) undo.Undo();
    EXPECT_TRUE(document_->Text() == page_ || forgotten) << "the history no longer undoes to the page";
    EXPECT_TRUE(view_.text() == document_->Text()) << "the view differs from the document";
    return text;
  }

  QString Saved() const {
    const QString path = dir_.filePath(QStringLiteral("page.html"));
    document_->SaveToFile(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  const QString page_ = Page();
  QTemporaryDir dir_;
  THTMLEditView view_;
  std::unique_ptr<HTMLTextDocument> document_;
  bool thrown_ = false;
};

TEST_F(ChangeAllOrNothing, EveryAllocationRefusedInTurnLeavesTheChangeWholeOrNotMade) {
  for (const TChange& c : kChanges) {
    SCOPED_TRACE(c.name);
    QString before, after;
    int undoBefore = 0, undoAfter = 0, redoBefore = 0;
    const auto setUp = [&] {
      SetUp(c);
      before = document_->Text();
      undoBefore = document_->UndoManager().UndoCount();
      redoBefore = document_->UndoManager().RedoCount();
    };
    const auto change = [&] { Change(c); };
    setUp();
    change();
    after = document_->Text();
    undoAfter = document_->UndoManager().UndoCount();
    ASSERT_NE(after, before);

    test::ScopedMessageAnswer ok(mrOk);
    const long allocations = test::ForEachRefusedAllocation(setUp, change, [&](long n) {
      SCOPED_TRACE(n);
      QApplication::processEvents();
      EXPECT_TRUE(view_.ShowsDocument()) << "the view shows nothing";
      const bool thrown = thrown_;
      const int undoCount = document_->UndoManager().UndoCount();
      const int redoCount = document_->UndoManager().RedoCount();
      const QString text = ExpectOneAndUndoAll(false);
      const bool made = text == after;
      ASSERT_TRUE(made || text == before) << "a part of the change was made";
      if (thrown) {
        EXPECT_FALSE(made) << "told of no memory over a change that was made";
      }
      EXPECT_EQ(undoCount, made ? undoAfter : undoBefore);
      if (!made) {
        EXPECT_EQ(redoCount, redoBefore);
      }
    });
    EXPECT_GT(allocations, 0);
  }
}

// Memory gone for good part way through a change: no crash; once there is
// memory again the view shows what the document holds, and the history
// undoes to the page, or, where putting back a step part done found no
// room either, is gone rather than left to undo what is not there.
TEST_F(ChangeAllOrNothing, MemoryGoneForGoodPartWayLeavesAViewAndAHistoryThatFitTheText) {
  for (const TChange& c : kChanges) {
    SCOPED_TRACE(c.name);
    test::ScopedMessageAnswer ok(mrOk);
    test::ForEachRefusedAllocation([&] { SetUp(c); }, [&] { Change(c); },
                                   [&](long n) {
                                     SCOPED_TRACE(n);
                                     ExpectOneAndUndoAll(true);
                                   },
                                   true);
  }
}

// The bytes the allocator holds for this process now.
size_t HeldBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A change refused for want of memory gives back the room its history took
// for it before the text would change, rather than holding it until the
// next change: Replace All over a quarter of a million places takes room
// for every match (half a megabyte), which a refused one leaves free.
TEST(RefusedChangeRoom, ARefusedReplaceAllHoldsNoRoomForItsHistory) {
  const QString page = QStringLiteral("a ").repeated(1 << 18);
  constexpr size_t kReserved = (size_t(1) << 18) * sizeof(char16_t);
  HTMLTextDocument document;
  size_t before = 0;
  int refusals = 0;
  test::ForEachRefusedAllocation(
      [&] {
        document.SetText(page);
        document.UndoManager().Reset();
        before = HeldBytes();
      },
      [&] {
        try {
          document.ReplaceAll(QStringLiteral("a"), QStringLiteral("b"), false, false);
        } catch (const std::bad_alloc&) {
        }
      },
      [&](long n) {
        SCOPED_TRACE(n);
        if (document.Text() != page) return;
        ++refusals;
        EXPECT_FALSE(document.UndoManager().CanUndo());
        const size_t after = HeldBytes();
        EXPECT_LT(after, before + kReserved / 2) << "the refused change's room is still held";
      });
  EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace tabrix
