#include "components/uHTMLEditView.h"
#include "components/uHTMLPropSheet.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// IMG with a plain, an enumerated, a URL and a colour attribute; P with none.
class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    THTMLSyntaxLookup* img = syntax_.TagLookup()->CreateChildLookup(QStringLiteral("IMG"));
    img->CreateChildLookup(QStringLiteral("ALT"))->SetValueType(svtString);
    img->CreateChildLookup(QStringLiteral("ALIGN"))->SetValueType(svtEnumerated);
    img->CreateChildLookup(QStringLiteral("SRC"))->SetValueType(svtURL);
    img->CreateChildLookup(QStringLiteral("BORDERCOLOR"))->SetValueType(svtColor);
    syntax_.TagLookup()->CreateChildLookup(QStringLiteral("P"));
    document_.SetSyntaxManager(&syntax_);
    view_ = std::make_unique<THTMLEditView>();
    view_->SetDocument(&document_);
    document_.SetText(QStringLiteral("<p>x <img src=\"a.gif\" align=left> y <b>z</b>"));
    QObject::connect(&sheet_, &THTMLPropSheet::OnObjectChanged, [this](int type, const QString& p, const QString& s) {
      reports_ << QStringLiteral("%1 %2 %3").arg(type).arg(p, s);
    });
    sheet_.SetSelection(view_->Selection());
  }
  void CaretAt(const QString& text) {
    const int at = static_cast<int>(document_.Text().indexOf(text)) + 1;
    view_->SetSelection(at, at);
  }
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < sheet_.Grid()->rowCount(); ++i)
      rows << sheet_.Grid()->item(i, 0)->text() + QLatin1Char('=') + sheet_.Grid()->item(i, 1)->text();
    return rows;
  }

  HTMLSyntaxManager syntax_;
  HTMLTextDocument document_;
  std::unique_ptr<THTMLEditView> view_;
  THTMLPropSheet sheet_;
  QStringList reports_;
};

TEST_F(PropertySheetTest, ShowsARowPerListedAttributeOfTheCaretsTag) {
  CaretAt(QStringLiteral("src"));
  EXPECT_EQ(Rows(), QStringList({"ALT=", "ALIGN=left", "SRC=a.gif", "BORDERCOLOR="}));
  // A browse button for files and colours only.
  EXPECT_EQ(sheet_.Grid()->cellWidget(0, 2), nullptr);
  EXPECT_NE(sheet_.Grid()->cellWidget(2, 2), nullptr);
  EXPECT_NE(sheet_.Grid()->cellWidget(3, 2), nullptr);
  CaretAt(QStringLiteral("p>"));
  EXPECT_EQ(sheet_.Model().Element(), QStringLiteral("p"));
  EXPECT_TRUE(Rows().isEmpty());
  // Unknown tags and closing tags show nothing; plain text keeps nothing.
  CaretAt(QStringLiteral("/b>"));
  EXPECT_TRUE(Rows().isEmpty());
  CaretAt(QStringLiteral(" y "));
  EXPECT_TRUE(sheet_.Model().Element().isEmpty());
  // The caret starts in the first tag.
  EXPECT_EQ(reports_, QStringList({"2 p ", "2 img ", "2 p "}));
}

TEST_F(PropertySheetTest, ATypedValueChangesOnlyThatAttributeInOneUndoStep) {
  CaretAt(QStringLiteral("src"));
  const QString before = document_.Text();
  ASSERT_TRUE(sheet_.SetValue(QStringLiteral("alt"), QStringLiteral("A cat")));
  EXPECT_EQ(document_.Text(), QStringLiteral("<p>x <img src=\"a.gif\" align=left ALT=\"A cat\"> y <b>z</b>"));
  EXPECT_TRUE(reports_.contains(QStringLiteral("2 img alt")));
  ASSERT_TRUE(sheet_.SetValue(QStringLiteral("ALIGN"), QString()));
  EXPECT_EQ(document_.Text(), QStringLiteral("<p>x <img src=\"a.gif\" ALT=\"A cat\"> y <b>z</b>"));
  view_->Undo();
  view_->Undo();
  EXPECT_EQ(document_.Text(), before);
  EXPECT_FALSE(sheet_.SetValue(QStringLiteral("WIDTH"), QStringLiteral("1")));
}

// The page changed under a caret that stayed where it was (a Replace All,
// an undo): the sheet shows the tag as it now is, and a value typed then
// changes that tag alone, neither putting back what the page had before
// nor writing over the text after it.
TEST_F(PropertySheetTest, AValueTypedAfterThePageChangedUnderTheCaretGoesIntoTheTagAsItNowIs) {
  CaretAt(QStringLiteral("src"));
  const QString before = document_.Text();
  ASSERT_EQ(document_.ReplaceAll(QStringLiteral("a.gif"), QStringLiteral("cat.gif"), false, true), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows(), QStringList({"ALT=", "ALIGN=left", "SRC=cat.gif", "BORDERCOLOR="}));
  ASSERT_TRUE(sheet_.SetValue(QStringLiteral("alt"), QStringLiteral("A cat")));
  EXPECT_EQ(document_.Text(), QStringLiteral("<p>x <img src=\"cat.gif\" align=left ALT=\"A cat\"> y <b>z</b>"));
  // Undone, the page is as it was; a value typed now keeps the old name too,
  // even before the sheet had its turn to read the tag again.
  view_->Undo();
  view_->Undo();
  ASSERT_EQ(document_.Text(), before);
  ASSERT_TRUE(sheet_.SetValue(QStringLiteral("ALIGN"), QStringLiteral("right")));
  EXPECT_EQ(document_.Text(), QStringLiteral("<p>x <img src=\"a.gif\" align=\"right\"> y <b>z</b>"));
}

TEST_F(PropertySheetTest, FileAndColourValuesAreAskedOfTheHost) {
  CaretAt(QStringLiteral("src"));
  QString asked;
  QObject::connect(&sheet_, &THTMLPropSheet::OnRequestURLPicture, [&](TPropSheetRequest& request) {
    asked = request.Name;
    request.Dispatched = true;
    request.Name = QStringLiteral("b.png");
    request.Accepted = true;
  });
  QObject::connect(&sheet_, &THTMLPropSheet::OnRequestColor, [&](TPropSheetRequest& request) {
    request.Color = 0x0000FF;  // red, stored blue-green-red
    request.Accepted = false;
  });
  qobject_cast<QPushButton*>(sheet_.Grid()->cellWidget(2, 2))->click();
  EXPECT_EQ(asked, QStringLiteral("a.gif"));
  EXPECT_TRUE(document_.Text().contains(QStringLiteral("src=\"b.png\"")));
  // A refused colour leaves the tag alone.
  const QString before = document_.Text();
  qobject_cast<QPushButton*>(sheet_.Grid()->cellWidget(3, 2))->click();
  EXPECT_EQ(document_.Text(), before);
}

TEST_F(PropertySheetTest, HelpStateIsReportedOnChangeOnly) {
  QList<bool> states;
  QObject::connect(&sheet_, &THTMLPropSheet::OnHelpStateChanged, [&](bool on) { states << on; });
  sheet_.SetRapidHelp(true);
  sheet_.SetRapidHelp(true);
  sheet_.SetRapidHelp(false);
  EXPECT_EQ(states, QList<bool>({true, false}));
}

}  // namespace
