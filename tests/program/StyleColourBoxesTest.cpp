// The style editor's colour boxes as the program makes them: they take
// "r,g,b" when the editor opens and again whenever its fields are cleared.

#include "common/uColourControls.h"
#include "imaging/uColourControlsInstall.h"
#include "shell/ShellTestSupport.h"
#include "shell/uInitialise.h"
#include "styles/fStyles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

namespace tabrix {
namespace {

class StyleColourBoxes : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallImagingColourControls();
  }
  void TearDown() override {
    InstallColourControls(nullptr);
    MainWindowTest::TearDown();
  }
};

TEST_F(StyleColourBoxes, TakeTripletsWhenTheEditorOpensAndWhenItsFieldsAreCleared) {
  TfrmStyles form;
  form.show();
  QCoreApplication::processEvents();
  const auto box = [&form](const char* name) {
    return qobject_cast<TBrinColourPicker*>(form.Control(QString::fromLatin1(name)));
  };
  for (const char* name : {"pnlFontColour", "pnlBackgroundColor"}) {
    ASSERT_NE(box(name), nullptr) << name;
    EXPECT_TRUE(box(name)->DecimalMode()) << name << " on opening";
    box(name)->SetText(QStringLiteral("255,128,0"));
    EXPECT_EQ(box(name)->Color(), QColor(255, 128, 0)) << name;
    box(name)->SetDecimalMode(false);
  }
  form.ClearFields();
  for (const char* name : {"pnlFontColour", "pnlBackgroundColor"}) {
    EXPECT_TRUE(box(name)->DecimalMode()) << name << " after clearing";
    EXPECT_TRUE(box(name)->Text().isEmpty()) << name;
  }
}

// Named and themed as the program is, the editor still gives each colour
// box the height of its drop-down: its text is never cut through.
TEST_F(StyleColourBoxes, KeepTheirHeightInTheNamedProgram) {
  NameApplication();
  TfrmStyles form;
  form.show();
  form.btnNewClick();  // the editor's pages, the text's first
  QCoreApplication::processEvents();
  QWidget* box = form.Control(QStringLiteral("pnlFontColour"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  auto* value = box->findChild<QComboBox*>(QStringLiteral("cmbValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_GE(value->height(), value->fontMetrics().height() + 2) << "squeezed to " << value->height() << " pixels";
  EXPECT_GE(box->height(), box->minimumSizeHint().height());
}

}  // namespace
}  // namespace tabrix
