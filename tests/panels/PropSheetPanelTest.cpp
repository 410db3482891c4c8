#include "platform/AppPaths.h"
#include "shell/helpthrd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Records what the help pane asks of its viewer, in order.
class RecordingViewer : public THelpViewer {
 public:
  RecordingViewer(QObject* owner, QStringList& log) : THelpViewer(owner), log_(log) {}
  void LoadFile(const QString& fileName) override { log_ << QStringLiteral("load ") + QFileInfo(fileName).fileName(); }
  bool Busy() const override { return false; }
  void JumpToAnchor(const QString& anchor) override { log_ << QStringLiteral("jump ") + anchor; }

 private:
  QStringList& log_;
};

class PropSheetPanelTest : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    qputenv("TABRIX_HOME", TempPath(QStringLiteral("home")).toUtf8());
    ResetAppPathsForTesting();
    QDir().mkpath(AppDir() + QStringLiteral("htmlhelp"));
    for (const char* page : {"index", "img", "a"}) {
      QFile file(AppDir() + QStringLiteral("htmlhelp/%1.html").arg(QLatin1String(page)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("<html><body>help</body></html>");
    }
    QFile outside(TempPath(QStringLiteral("home/secret.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    HelpViewerFactory() = [this](QObject* owner) { return new RecordingViewer(owner, log_); };
    help_ = std::make_unique<TPropertySheetHelp>(nullptr);
    help_->CreateHelpViewer();
  }
  void TearDown() override {
    help_.reset();
    HelpViewerFactory() = nullptr;
    qunsetenv("TABRIX_HOME");
    ResetAppPathsForTesting();
    FreshRegistryTest::TearDown();
  }
  // The timer's tick and the queued load after it.
  void Tick() {
    ASSERT_TRUE(help_->timHelp.isActive());
    help_->timHelpTimer();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  QStringList log_;
  std::unique_ptr<TPropertySheetHelp> help_;
};

TEST_F(PropSheetPanelTest, AHiddenPaneStoresTheRequestAndLoadsNothing) {
  help_->ObjectChanged(2, QStringLiteral("img"), QString(), false);
  EXPECT_FALSE(help_->timHelp.isActive());
  EXPECT_EQ(help_->HelpProperty()->Topic, QStringLiteral("img"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(log_.isEmpty());
}

TEST_F(PropSheetPanelTest, OnlyTheLastOfQuickChangesLoadsAndAnchorsFollowTheirPage) {
  help_->ObjectChanged(2, QStringLiteral("a"), QString(), true);
  help_->ObjectChanged(2, QStringLiteral("IMG"), QStringLiteral("SRC"), true);
  Tick();
  // The jump comes after the load of its own page.
  EXPECT_EQ(log_, QStringList({"load img.html", "jump src"}));
  // The same page again only scrolls; an event attribute scrolls to the events.
  help_->ObjectChanged(2, QStringLiteral("img"), QStringLiteral("OnClick"), true);
  Tick();
  EXPECT_EQ(log_.mid(2), QStringList({"jump scripting_events"}));
  EXPECT_EQ(help_->LastAnchor(), QStringLiteral("scripting_events"));
  EXPECT_EQ(help_->PagesLoaded(), 1);
  EXPECT_TRUE(help_->HelpProperty()->LastPage.endsWith(QStringLiteral("htmlhelp/img.html")));
}

TEST_F(PropSheetPanelTest, TopicsWithoutAPageOrOutsideTheFolderLeaveTheViewer) {
  for (const char* topic : {"nosuchtag", "../secret", "a/../img", "img.html", ""}) {
    SCOPED_TRACE(topic);
    help_->ObjectChanged(2, QString::fromLatin1(topic), QString(), true);
    Tick();
  }
  help_->ObjectChanged(1, QStringLiteral("img"), QString(), true);
  Tick();
  EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(help_->PagesLoaded(), 0);
}

TEST(HelpAnchors, EventAttributesGoToTheEventsAnchor) {
  EXPECT_EQ(HelpAnchor(QStringLiteral("ONMOUSEOVER")), QStringLiteral("scripting_events"));
  EXPECT_EQ(HelpAnchor(QStringLiteral("onclick")), QStringLiteral("scripting_events"));
  EXPECT_EQ(HelpAnchor(QStringLiteral("ALT")), QStringLiteral("alt"));
  EXPECT_TRUE(IsHelpTopic(QStringLiteral("h1")));
  EXPECT_TRUE(IsHelpTopic(QStringLiteral("my-tag_2")));
  EXPECT_FALSE(IsHelpTopic(QStringLiteral("x y")));
  EXPECT_FALSE(IsHelpTopic(QStringLiteral("é")));
}

}  // namespace
