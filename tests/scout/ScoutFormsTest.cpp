// Live forms: the controls as widgets on an offscreen paint panel, driven
// with real key and mouse events.
#include "ScoutModelSupport.h"
#include "scout/uScoutForms.h"
#include "scout/uScoutSections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix::scout;
using tabrix::test::TScoutDoc;

namespace {

// Stands in as the document's view and records the keys that controls pass on, in order.
class TKeyHost : public TLocalScoutHost {
 public:
  void ControlKeyToView(int key) override { Keys << key; }
  QList<int> Keys;
};

// A document with a shown panel and a record of its submissions. The constructor sets the view,
// panel and OnSubmit before it reads the HTML, then paints once, so that tests find the controls
// created and placed.
struct TFormDoc : TScoutDoc {
  explicit TFormDoc(const QString& html) {
    doc.View = &keys;
    panel.resize(600, 400);
    // isVisible() is true only if the parents are shown too, so the visibility tests need the
    // panel itself shown.
    panel.show();
    doc.PaintPanel = &panel;
    doc.OnSubmit = [this](const QString& action, const QString& method, const QStringList& lines) {
      Submitted << lines;
      Action = action;
      Method = method;
    };
    Read(html);
    Paint();
  }
  // The order matters: Draw works on what Layout arranged and leaves the widgets alone, and
  // ApplyControlPlacements then moves, shows or hides them.
  void Paint() {
    int32_t maxWidth = 0, pos = 0;
    doc.Layout(0, 600, maxWidth, pos);
    TRecordingCanvas canvas;
    doc.Draw(canvas, QRect(0, 0, 600, 400), 600, 0, 0);
    doc.ApplyControlPlacements();
  }
  // The index counts all controls of the form in document order, hidden inputs included.
  TFormControlObj* Control(int index, int form = 0) const { return doc.FormList[form]->Controls[index]; }
  template <typename W>
  W* Widget(int index, int form = 0) const {
    // Gives null when the control is another kind of widget, so a null check also tests which
    // widget was made.
    return qobject_cast<W*>(Control(index, form)->Control.data());
  }
  TKeyHost keys;
  QWidget panel;
  QList<QStringList> Submitted;
  QString Action, Method;
};

}  // namespace

TEST(ScoutForms, EnterSubmitsAFormWithOneField) {
  // The misspelt method POSTX must arrive as POST.
  TFormDoc lone("<FORM ACTION=\"/find\" METHOD=POSTX><INPUT NAME=q VALUE=abc></FORM>");
  auto* edit = lone.Widget<QLineEdit>(0);
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(lone.Submitted, QList<QStringList>{QStringList{"q=abc"}});
  EXPECT_EQ(lone.Action, "/find");
  EXPECT_EQ(lone.Method, "POST");

  // The submit button is a second control, and that is enough to stop Enter from submitting. A
  // click on it sends the field and the button's own name with its label, "Submit" when there is
  // no VALUE.
  TFormDoc two("<FORM><INPUT NAME=q><INPUT TYPE=submit NAME=go></FORM>");
  QTest::keyClicks(two.Widget<QLineEdit>(0), "xy");
  QTest::keyClick(two.Widget<QLineEdit>(0), Qt::Key_Return);
  EXPECT_TRUE(two.Submitted.isEmpty());
  auto* button = two.Widget<QPushButton>(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Submit");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(two.Submitted, QList<QStringList>{(QStringList{"q=xy", "go=Submit"})});

  // Without a receiver nothing is submitted, and a reset still resets.
  TFormDoc reset("<FORM><INPUT NAME=q VALUE=start><INPUT TYPE=reset VALUE=Clear><INPUT TYPE=submit></FORM>");
  reset.doc.OnSubmit = nullptr;
  auto* field = reset.Widget<QLineEdit>(0);
  field->setText("typed");
  // The submit button is clicked first and must do nothing; the reset after it must bring "typed"
  // back to the VALUE "start".
  QTest::mouseClick(reset.Widget<QPushButton>(2), Qt::LeftButton);
  QTest::mouseClick(reset.Widget<QPushButton>(1), Qt::LeftButton);
  EXPECT_EQ(field->text(), "start");
}

TEST(ScoutForms, ScrollingKeysGoOnToTheView) {
  TFormDoc d("<FORM><TEXTAREA NAME=t>a\nb</TEXTAREA><INPUT NAME=q></FORM>");
  QTest::keyClick(d.Widget<QPlainTextEdit>(0), Qt::Key_PageDown);
  QTest::keyClick(d.Widget<QLineEdit>(1), Qt::Key_Home);
  // Return is neither handed to the view nor submits, as the form has two controls.
  QTest::keyClick(d.Widget<QLineEdit>(1), Qt::Key_Return);
  EXPECT_EQ(d.keys.Keys, (QList<int>{Qt::Key_PageDown, Qt::Key_Home}));
  EXPECT_TRUE(d.Submitted.isEmpty());
}

TEST(ScoutForms, EveryKindSubmitsItsLines) {
  // Lines come in document order. A text area gives one line for each line of text, an unchecked
  // box none, a checked box without VALUE "On", and a multiple list one for each selected option.
  // The clicked button adds itself.
  TFormDoc d("<FORM><TEXTAREA NAME=t>a\nb</TEXTAREA>"
             "<INPUT TYPE=checkbox NAME=off><INPUT TYPE=checkbox NAME=on CHECKED>"
             "<INPUT TYPE=hidden NAME=h VALUE=1>"
             "<SELECT NAME=s><OPTION>one<OPTION VALUE=2 SELECTED>two</SELECT>"
             "<SELECT NAME=m MULTIPLE><OPTION SELECTED>x<OPTION>y<OPTION SELECTED>z</SELECT>"
             "<INPUT TYPE=image NAME=img VALUE=Go></FORM>");
  auto* image = d.Widget<QPushButton>(6);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->text(), "Go");
  QTest::mouseClick(image, Qt::LeftButton);
  // value() gives an empty list if nothing was submitted, so the comparison fails instead of the
  // index asserting.
  EXPECT_EQ(d.Submitted.value(0),
            (QStringList{"t=a", "t=b", "on=On", "h=1", "s=2", "m=x", "m=z", "img=Go"}));
  // What the user changes is what is submitted.
  d.Widget<QCheckBox>(1)->setChecked(true);
  // The first option has no VALUE, so its text "one" is what is submitted.
  d.Widget<QComboBox>(4)->setCurrentIndex(0);
  d.Widget<QPlainTextEdit>(0)->setPlainText("c");
  QTest::mouseClick(image, Qt::LeftButton);
  EXPECT_EQ(d.Submitted.value(1),
            (QStringList{"t=c", "off=On", "on=On", "h=1", "s=one", "m=x", "m=z", "img=Go"}));
}

TEST(ScoutForms, RadiosExcludeBySameFormAndNameIgnoringCase) {
  TFormDoc d("<FORM><INPUT TYPE=radio NAME=Colour VALUE=r CHECKED><INPUT TYPE=radio NAME=colour VALUE=g>"
             "<INPUT TYPE=radio NAME=size VALUE=s CHECKED></FORM>"
             "<FORM><INPUT TYPE=radio NAME=Colour VALUE=b CHECKED></FORM>");
  auto* red = d.Widget<QRadioButton>(0);
  auto* green = d.Widget<QRadioButton>(1);
  ASSERT_NE(green, nullptr);
  // Qt's own exclusion works among radio buttons of one parent widget and knows nothing of forms
  // or names, so it must be off and the document must do the excluding.
  EXPECT_FALSE(green->autoExclusive());
  QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(green->isChecked());
  EXPECT_FALSE(red->isChecked());
  EXPECT_TRUE(d.Widget<QRadioButton>(2)->isChecked());
  EXPECT_TRUE(d.Widget<QRadioButton>(0, 1)->isChecked());
  // The reset must restore both buttons of the group: the first checked again, the clicked one
  // cleared.
  d.doc.FormList[0]->ResetControls();
  EXPECT_TRUE(red->isChecked());
  EXPECT_FALSE(green->isChecked());
}

TEST(ScoutForms, ListsAndDropDownsBySizeAndMultiple) {
  const QString twenty = QString("<OPTION>item").repeated(20);
  TFormDoc d("<FORM><SELECT NAME=a><OPTION>x</SELECT><SELECT SIZE=1 NAME=b><OPTION>x</SELECT>"
             "<SELECT SIZE=2 NAME=c><OPTION>x<OPTION>y<OPTION>z</SELECT>"
             "<SELECT MULTIPLE NAME=d>" + twenty + "</SELECT><SELECT MULTIPLE NAME=e></SELECT></FORM>");
  // No SIZE or SIZE=1 makes a drop-down; a larger SIZE or MULTIPLE makes a list.
  EXPECT_NE(d.Widget<QComboBox>(0), nullptr);
  EXPECT_NE(d.Widget<QComboBox>(1), nullptr);
  ASSERT_NE(d.Widget<QListWidget>(2), nullptr);
  EXPECT_EQ(d.Widget<QListWidget>(3)->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Rows of "A" in the preformatted font at 10 points (13 pixels) and a frame.
  const struct {
    int index, rows;
  } cases[] = {{2, 2}, {3, 8}, {4, 1}};
  // SIZE=2 gives 2 * 13 + 4 = 30 pixels although there are three options. Without SIZE, twenty
  // options stop at 8 rows, 108 pixels, and an empty list still gets one row, 17 pixels.
  for (const auto& c : cases) EXPECT_EQ(d.Control(c.index)->Height, c.rows * 13 + 4) << c.index;
}

TEST(ScoutForms, EditsAreSizedInCharactersOfThePreformattedFont) {
  // "A" is 6 pixels wide at 10 points with the fake measurer.
  TFormDoc d("<FORM><INPUT SIZE=10 NAME=a><INPUT NAME=b><INPUT TYPE=password MAXLENGTH=4 NAME=c>"
             "<INPUT SIZE=2000000000 NAME=d><TEXTAREA ROWS=2000000000 COLS=2000000000></TEXTAREA></FORM>");
  // SIZE=10 gives 65 pixels; without SIZE the edit is 20 characters wide, 125 pixels.
  EXPECT_EQ(d.Control(0)->Width, 10 * 6 + 5);
  EXPECT_EQ(d.Control(1)->Width, 20 * 6 + 5);
  auto* password = d.Widget<QLineEdit>(2);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->maxLength(), 4);
  // Absurd sizes stay within what a panel can hold.
  EXPECT_EQ(d.Control(3)->Width, 32000);
  // At 13 pixels a row the declared height would be 26,000,000,000, far past a 32-bit int, so the
  // limit must hold without a wrapped product slipping through.
  EXPECT_EQ(d.Control(4)->Height, 32000);
  EXPECT_EQ(d.Widget<QLineEdit>(0)->font().family(), MakeQFont(TFontSpec{"Courier New", 10}).family());
}

TEST(ScoutForms, PaintsPlaceControlsAndScrollsHideThoseNotPainted) {
  // These inputs stand outside any FORM and are still found in FormList[0]. The sixty paragraphs
  // make the page long enough to scroll them away.
  TFormDoc d("<P>name <INPUT NAME=q> <INPUT TYPE=checkbox NAME=c>" + QString("<P>line").repeated(60));
  auto* edit = d.Widget<QLineEdit>(0);
  ASSERT_TRUE(edit->isVisible());
  const TSection* s = nullptr;
  for (TSection* text : d.All<TSection>()) {
    if (!text->ControlList().empty()) s = text;
  }
  ASSERT_NE(s, nullptr);
  const LineRec& line = s->LineList.at(0);
  // After "name " (5 characters); the line's bottom is the text bottom.
  EXPECT_EQ(edit->pos(), QPoint(40, s->TopY + line.GapAbove + line.LineHeight - 20));
  auto* box = d.Widget<QCheckBox>(1);
  // The box is raised by the line's Descent, so it stands on the baseline, while the edit goes by
  // the line's bottom.
  EXPECT_EQ(box->y(), s->TopY + line.GapAbove + line.LineHeight - 13 - line.Descent);
  // Scrolled away: the next paint does not reach them, so they are hidden.
  d.doc.SetScrollTop(600);
  TRecordingCanvas canvas;
  d.doc.Draw(canvas, QRect(0, 0, 600, 400), 600, 0, 0);
  EXPECT_TRUE(edit->isVisible());  // nothing moves inside the paint
  // Only this step hides the two widgets, after the paint is over.
  d.doc.ApplyControlPlacements();
  EXPECT_FALSE(edit->isVisible());
  EXPECT_FALSE(box->isVisible());
  d.doc.SetScrollTop(0);
  d.Paint();
  EXPECT_TRUE(edit->isVisible());
}
