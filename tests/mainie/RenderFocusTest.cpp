// The preview's keys across a swap of its render widget, over plain widgets
// standing in for the engine's: the focus the old one held while another
// window was in front goes to the one shown in its place, once, and never
// away from where the user went on typing meanwhile.

#include "mainie/uRenderFocus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// A window with an editor and a view holding a render widget with the keys.
struct TPreviewWindow {
  QWidget window;
  QLineEdit* editor;
  QWidget* view;
  QWidget* render;
  TRenderFocusHandOver* handOver;

  TPreviewWindow() {
    auto* row = new QHBoxLayout(&window);
    editor = new QLineEdit(&window);
    row->addWidget(editor);
    view = new QWidget(&window);
    row->addWidget(view);
    handOver = new TRenderFocusHandOver(view);
    render = NewRender();
    render->show();
    view->setFocusProxy(render);
    window.show();
  }
  // A render widget the engine makes: a child of the view, not shown yet.
  QWidget* NewRender() {
    auto* widget = new QWidget(view);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->resize(50, 50);
    return widget;
  }
  void Activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) QTest::qWait(20);
}

TEST(RenderFocus, TheRenderWidgetShownInTheOldOnesPlaceTakesTheKeysOnceAndNeverFromTheEditor) {
  const struct {
    const char* name;
    bool typedInEditor;  // the user clicks into the editor before the new widget shows
  } cases[] = {
      {"back to the window after the new widget showed", false},
      {"typing in the editor while the new widget is still to show", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPreviewWindow preview;
    preview.Activate(preview.window);
    preview.render->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), preview.render);
    QWidget other;
    preview.Activate(other);
    // The engine makes the new widget, puts the old one away, shows the new
    // one later.
    QWidget* next = preview.NewRender();
    preview.view->setFocusProxy(next);
    preview.render->hide();
    Settle();
    EXPECT_TRUE(preview.handOver->Waiting());
    if (c.typedInEditor) {
      preview.Activate(preview.window);
      preview.editor->setFocus(Qt::MouseFocusReason);
      Settle();
    }
    next->show();
    Settle();
    // A later swap of the engine's asks nothing of an ended hand-over.
    QWidget* later = preview.NewRender();
    later->show();
    Settle();
    if (!c.typedInEditor) preview.Activate(preview.window);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), c.typedInEditor ? static_cast<QWidget*>(preview.editor) : next);
    EXPECT_FALSE(preview.handOver->Waiting());
  }
}

}  // namespace
