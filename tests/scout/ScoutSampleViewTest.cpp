// The dialogs' sample pane over the viewer: what it shows, and that it keeps
// to what its dialog gave it (no history, no link followed, no load error
// reaching the dialog).
#include "ScoutTestSupport.h"
#include "scout/uScoutSampleView.h"
#include "scout/uWebScout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::scout;

namespace {

// Gives each test a fresh pane in a shown parent window, plus a folder for its pages. The parent
// is declared before the pane, so the pane is destroyed first, while its parent still exists.
class ScoutSampleViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory has to be installed before MakeSampleView is called, as that is what decides
    // which pane it makes.
    InstallScoutSampleView();
    sample_ = MakeSampleView(&parent_);
    view_ = qobject_cast<TWebScout*>(sample_->Widget());
    ASSERT_NE(view_, nullptr) << "the installed pane is the viewer";
    view_->resize(400, 200);
    parent_.show();
  }
  // The factory is shared by the whole program, so it is emptied again lest later tests get this
  // pane.
  void TearDown() override { InstallSampleViewFactory({}); }
  // Returns the full path. The file is closed when the QFile goes out of scope, so the text is on
  // disk by the time the caller uses the path.
  QString Write(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  }

  QTemporaryDir dir_;
  QWidget parent_;
  std::unique_ptr<ISampleView> sample_;
  TWebScout* view_ = nullptr;
};

TEST_F(ScoutSampleViewTest, ShowsTextsAndFilesWithoutHistoryOrNetwork) {
  EXPECT_EQ(view_->parentWidget(), &parent_);
  EXPECT_FALSE(view_->WebActive());
  sample_->ShowHtml(QStringLiteral("<HTML><HEAD><TITLE>Font</TITLE></HEAD><BODY>Aa Bb</BODY></HTML>"));
  EXPECT_EQ(view_->GetTitle(), QStringLiteral("Font"));
  const QString file = Write(QStringLiteral("~tmpBack.html"), "<title>Colours</title><body bgcolor=\"#336699\">x");
  sample_->ShowFile(file);
  EXPECT_EQ(view_->GetTitle(), QStringLiteral("Colours"));
  EXPECT_EQ(view_->GetDocumentName(), file);
  // The third page shown in a row: had any of them been recorded, the history would not be empty
  // now.
  sample_->ShowHtml(QStringLiteral("<title>Again</title>"));
  EXPECT_TRUE(view_->History().isEmpty());
}

TEST_F(ScoutSampleViewTest, AFileThatCannotBeShownLeavesTheLastSample) {
  sample_->ShowHtml(QStringLiteral("<title>Kept</title>kept"));
  // The file was never written. The failure must neither reach the caller nor clear the page
  // already shown.
  EXPECT_NO_THROW(sample_->ShowFile(dir_.filePath(QStringLiteral("gone.html"))));
  EXPECT_EQ(view_->GetTitle(), QStringLiteral("Kept"));
}

TEST_F(ScoutSampleViewTest, AClickedLinkIsNotFollowed) {
  // The link's target really exists, so a page that stays put cannot be explained by a missing
  // file.
  Write(QStringLiteral("other.htm"), "<title>Other</title>other");
  const QString file = Write(QStringLiteral("sample.htm"),
                             "<title>Sample</title><a href=\"other.htm\"><font size=7>link link link link</font></a>");
  sample_->ShowFile(file);
  QWidget* panel = view_->PaintPanel();
  // The text is set in the largest size and repeated, so that the point 40, 20 falls on it without
  // exact font metrics.
  QTest::mouseMove(panel, QPoint(40, 20));
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(40, 20));
  // Lets anything the click may have queued run first; otherwise a delayed jump would go unnoticed
  // by the checks below.
  QCoreApplication::processEvents();
  // Without this check a click that missed the link would pass the test too.
  EXPECT_EQ(view_->GetLinkURL(), QStringLiteral("other.htm")) << "the click was on the link";
  EXPECT_EQ(view_->GetTitle(), QStringLiteral("Sample"));
  EXPECT_TRUE(view_->History().isEmpty());
}

TEST_F(ScoutSampleViewTest, AnEmptyFactoryPutsTheStandInBack) {
  // Undoes what SetUp installed. The pane made there stays as it is; the change applies to panes
  // made from now on.
  InstallSampleViewFactory({});
  QWidget parent;
  const std::unique_ptr<ISampleView> standIn = MakeSampleView(&parent);
  EXPECT_EQ(qobject_cast<TWebScout*>(standIn->Widget()), nullptr);
}

}  // namespace
