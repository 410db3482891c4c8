// The web-site wizards as their commands run them: the wizard picture on
// every page, the one in front as the user moves on, also on a desktop
// without an icon theme.

#include "shell/ItemPictures.h"
#include "shell/uPictures.h"
#include "support/TestSupport.h"
#include "website/fProjectWiz.h"
#include "website/fServerWizard.h"

#include <QAbstractButton>
#include <QDialog>
#include <QStackedWidget>
#include <functional>

using namespace tabrix;
using namespace tabrix::test;

namespace {

// Drives each wizard through its real command, with a modal hook in place of the user: the hook
// shows the form, walks its pages and answers with cancel. PagesWithoutThePicture does the walking
// and returns faults as text, so one run names each bad page instead of stopping at the first.
class WizardPictures : public FreshRegistryTest {
 protected:
  void SetUp() override {
    FreshRegistryTest::SetUp();
    OnDesktopWithoutIconTheme();
    InstallProgramPictures();
  }
};

// Where the wizard's picture is missing or blank: as it opens, after Next,
// then on each page in turn.
QStringList PagesWithoutThePicture(QDialog& form, QStackedWidget* pages, const char* nextName) {
  QStringList faults;
  const auto check = [&](const QString& where) {
    QCoreApplication::processEvents();
    // Looked up afresh on each check, because the same picture may have moved to another page
    // since the last one.
    auto* picture = form.findChild<QWidget*>(QStringLiteral("imgWizard"));
    QString fault = !picture                                           ? QStringLiteral("no imgWizard")
                    : !pages->currentWidget()->isAncestorOf(picture) ? QStringLiteral("the picture is on another page")
                                                                       : ControlPictureFault(picture);
    if (!fault.isEmpty()) faults << where + QStringLiteral(": ") + fault;
  };
  check(QStringLiteral("as it opens"));
  if (auto* next = form.findChild<QAbstractButton*>(QLatin1String(nextName))) {
    next->click();
    check(QStringLiteral("after Next"));
  } else {
    faults << QStringLiteral("no Next button");
  }
  // Next runs the wizard's own handler, while setting the index goes round it, so pages that Next
  // did not reach are checked too.
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    check(QStringLiteral("page %1 (%2)").arg(page).arg(pages->widget(page)->objectName()));
  }
  return faults;
}

TEST_F(WizardPictures, BothWizardsShowTheirPictureOnEveryPage) {
  struct TWizardCase {
    const char* Name;
    std::function<void()> Run;
    // The casts in the table are unchecked, so each entry must pair its command with the form
    // class that command opens.
    std::function<QStackedWidget*(QDialog&)> Pages;
    const char* Next;
  };
  const TWizardCase wizards[] = {
      {"WebSite Wizard",
       [] {
         TWebSiteWizardResult result;
         EXPECT_FALSE(RunWebSiteWizard(result));
       },
       [](QDialog& form) { return static_cast<TfrmProjectWiz&>(form).pageLink; }, "butNext"},
      {"Internet Site Wizard", [] { EXPECT_TRUE(RunInternetSiteWizard(nullptr).isEmpty()); },
       [](QDialog& form) { return static_cast<TfrmServerWizard&>(form).pages; }, "btnNext"},
  };
  for (const TWizardCase& wizard : wizards) {
    SCOPED_TRACE(wizard.Name);
    // Counts the hook's runs; without it a command that opened no dialog would pass with nothing
    // checked.
    int shown = 0;
    const ModalHook previous = SetModalHook([&](QDialog& form) {
      ++shown;
      EXPECT_EQ(form.windowTitle(), QLatin1String(wizard.Name));
      form.show();
      const QStringList faults = PagesWithoutThePicture(form, wizard.Pages(form), wizard.Next);
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
      form.hide();
      // The Run entries rely on this answer: they expect false or an empty result from a cancelled
      // wizard.
      return int(mrCancel);
    });
    wizard.Run();
    SetModalHook(previous);
    EXPECT_EQ(shown, 1);
  }
  AlsoWithoutIconTheme();
}

}  // namespace
