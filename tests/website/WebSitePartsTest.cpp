// The web-site model inside the running main window: a site named on the
// command line opens, the shared services and the File menu's states see it,
// a document opened through the model is checked out and checked in again
// when its window closes, and the site is remembered when the program ends.
#include "WebSiteTestSupport.h"
#include "common/WebSiteQuery.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "shell/ShellTestSupport.h"
#include "shell/uCommandTargets.h"
#include "shell/uDocumentParts.h"
#include "website/uWebSiteParts.h"

using namespace tabrix;

namespace {

class WebSitePartsTest : public test::MainWindowTest {};

TEST_F(WebSitePartsTest, ASiteOnTheCommandLineOpensAndIsRememberedAtExit) {
  const QString site = test::MakeSite(dir_.path());
  const QString page = dir_.path() + QStringLiteral("/site/index.html");
  SeedEarlierRun();
  auto main = Create({site});
  InstallDocumentWindows(*main);
  InstallWebSites(*main);
  RunDeferredStartup(*main);
  TTabrixProject* project = TabrixProject();
  ASSERT_TRUE(project);
  ASSERT_TRUE(project->IsOpen());
  EXPECT_TRUE(WebSiteQuery().IsOpen());
  EXPECT_EQ(WebSiteQuery().HTMLDirectory(), dir_.path() + QStringLiteral("/site"));
  EXPECT_TRUE(ShellExtensions().WebSiteCloseEnabled());

  project->OpenSiteDocument(page);
  ASSERT_TRUE(MDI()->FindByFileName(page));
  EXPECT_EQ(project->Locks()->GetFileCheckOwner(page), project->PID());
  ASSERT_TRUE(CloseAllDocuments());
  EXPECT_TRUE(project->Locks()->GetFileCheckOwner(page).isEmpty()) << "closing the window checks the file in";

  ASSERT_TRUE(main->FormClose());
  EXPECT_FALSE(project->IsOpen());
  TTabrixReg& reg = TabrixReg();
  ASSERT_TRUE(reg.OpenSection(QStringLiteral("Projects"), false));
  EXPECT_EQ(ReadRegString(QStringLiteral("Current")), site);
  reg.CloseKey();
  main.reset();
  EXPECT_FALSE(WebSiteQuery().WebSitesPanelExists());
  InstallMainWindowParts(nullptr);
}

}  // namespace
