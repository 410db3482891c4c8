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
#include <functional>
#include <gtest/gtest.h>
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

QString Saved(const HTMLTextDocument& document, const QString& path) {
  document.SaveToFile(path);
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ChangeAllOrNothing, EveryAllocationRefusedInTurnLeavesTheChangeWholeOrNotMade) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.html"));
  const QString page = Page();
  for (const TChange& c : kChanges) {
    SCOPED_TRACE(c.name);
    THTMLEditView view;
    std::unique_ptr<HTMLTextDocument> document;
    QString before, after;
    int undoBefore = 0, undoAfter = 0, redoBefore = 0;
    const auto setUp = [&] {
      view.SetDocument(nullptr);
      document = std::make_unique<HTMLTextDocument>();
      document->SetText(page);
      document->UndoManager().Reset();
      view.SetDocument(document.get());
      c.before(*document, view);
      before = document->Text();
      undoBefore = document->UndoManager().UndoCount();
      redoBefore = document->UndoManager().RedoCount();
    };
    bool thrown = false;
    const auto change = [&] {
      thrown = false;
      try {
        c.change(*document, view);
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
    };
    setUp();
    change();
    after = document->Text();
    undoAfter = document->UndoManager().UndoCount();
    ASSERT_NE(after, before);

    test::ScopedMessageAnswer ok(mrOk);
    const long allocations = test::ForEachRefusedAllocation(setUp, change, [&](long n) {
      SCOPED_TRACE(n);
      QApplication::processEvents();  // what the view leaves to the next turn
      const QString text = document->Text();
      const bool made = text == after;
      ASSERT_TRUE(made || text == before) << "a part of the change was made";
      if (thrown) {
        EXPECT_FALSE(made) << "told of no memory over a change that was made";
      }
      EXPECT_EQ(document->UndoManager().UndoCount(), made ? undoAfter : undoBefore);
      if (!made) {
        EXPECT_EQ(document->UndoManager().RedoCount(), redoBefore);
      }
      ASSERT_TRUE(view.ShowsDocument());
      ASSERT_TRUE(view.text() == text) << "the view differs from the document";
      EXPECT_TRUE(Saved(*document, path) == view.text()) << "the page saved is not what the view shows";
      while (document->UndoManager().CanUndo()) document->UndoManager().Undo();
      EXPECT_TRUE(document->Text() == page) << "the history no longer undoes to the page";
      EXPECT_TRUE(view.text() == document->Text()) << "the view differs from the document";
    });
    EXPECT_GT(allocations, 0);
    view.SetDocument(nullptr);
  }
}

}  // namespace
}  // namespace tabrix
