// The wizard control: the path Back retraces, moves a page refuses or
// redirects, Next becoming Finish, validation disabling Next, a removed page
// keeping the chain, and the button bar's layout.
#include "imaging/Wizard.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace tabrix::test {
namespace {

struct ThreePages {
  TWizard wizard;
  TWizardPage* p1 = new TWizardPage(&wizard);
  TWizardPage* p2 = new TWizardPage(&wizard);
  TWizardPage* p3 = new TWizardPage(&wizard);
  ThreePages() {
    p1->SetNextPage(p2);
    p2->SetNextPage(p3);
    wizard.SetStartPage(p1);
    wizard.resize(400, 300);
    wizard.show();  // a hidden widget hears of its size only when shown
    wizard.Start();
  }
  QPushButton* Next() { return wizard.Button(TWizardButtonID::wbNext); }
  QPushButton* Back() { return wizard.Button(TWizardButtonID::wbBack); }
};

TEST(Wizard, BackRetracesThePathTakenToTheStartPage) {
  ThreePages w;
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
  EXPECT_FALSE(w.Back()->isEnabled());
  w.Next()->click();
  w.Next()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p3);
  EXPECT_EQ(w.wizard.PageStack().Count(), 2);
  w.Back()->click();
  w.Back()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
  EXPECT_FALSE(w.Back()->isEnabled());
  EXPECT_EQ(w.wizard.PageStack().Count(), 0);
  w.wizard.Back();  // an empty stack: nothing happens
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
}

TEST(Wizard, PageHandlersRefuseOrRedirectMoves) {
  ThreePages w;
  w.p1->OnPageNext = [](TWizardPage*, TWizardPage*&, bool& allow) { allow = false; };
  w.Next()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
  EXPECT_EQ(w.wizard.PageStack().Count(), 0);
  // Redirected past page 2; Back returns to the page that was left.
  w.p1->OnPageNext = [&](TWizardPage*, TWizardPage*& dest, bool&) { dest = w.p3; };
  w.Next()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p3);
  w.Back()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
  // A refused Back keeps the page where it was and the path whole.
  w.Next()->click();
  w.p3->OnPageBack = [](TWizardPage*, TWizardPage*&, bool& allow) { allow = false; };
  w.Back()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p3);
  EXPECT_EQ(w.wizard.PageStack().Count(), 1);
  w.p3->OnPageBack = nullptr;
  w.Back()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
}

TEST(Wizard, NextBecomesFinishOnTheLastPageWhenFinishIsHidden) {
  ThreePages w;
  int finished = 0, shown = 0;
  w.wizard.OnFinish = [&](TWizardPage* page) { finished += page == w.p3; };
  w.p3->OnPageShow = [&](TWizardPage*) { ++shown; };
  w.wizard.SetNextAutoFinish(true);
  EXPECT_FALSE(w.wizard.Button(TWizardButtonID::wbFinish)->isVisibleTo(&w.wizard));
  EXPECT_EQ(w.Next()->text(), QStringLiteral("&Next  >"));
  w.Next()->click();
  w.Next()->click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.Next()->text(), QStringLiteral("&Finish"));
  w.Next()->click();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(w.wizard.ActivePage(), w.p3);
  // With the Finish button shown, it is enabled exactly on the last page.
  w.wizard.SetNextAutoFinish(false);
  EXPECT_TRUE(w.wizard.Button(TWizardButtonID::wbFinish)->isEnabled());
  w.Back()->click();
  EXPECT_FALSE(w.wizard.Button(TWizardButtonID::wbFinish)->isEnabled());
}

TEST(Wizard, ValidationDisablesNext) {
  ThreePages w;
  bool valid = false;
  w.p1->OnPageValidate = [&](TWizardPage*, bool& validated) { validated = valid; };
  w.wizard.RefreshButtons();
  EXPECT_FALSE(w.Next()->isEnabled());
  w.wizard.Next();  // refused by the validation
  EXPECT_EQ(w.wizard.ActivePage(), w.p1);
  valid = true;
  w.wizard.RefreshButtons();
  EXPECT_TRUE(w.Next()->isEnabled());
}

TEST(Wizard, RemovingTheMiddlePageRelinksTheChain) {
  ThreePages w;
  w.Next()->click();
  delete w.p2;
  EXPECT_EQ(w.p1->NextPage(), w.p3);
  EXPECT_EQ(w.wizard.PageCount(), 2);
  w.wizard.SetActivePage(w.p1);
  w.Next()->click();
  EXPECT_EQ(w.wizard.ActivePage(), w.p3);
}

TEST(Wizard, ButtonBarLayoutAndDefaults) {
  ThreePages w;
  EXPECT_EQ(w.wizard.Version(), QStringLiteral("1.3"));
  EXPECT_EQ(w.wizard.ButtonBar()->geometry(), QRect(0, 260, 400, 40));
  QPushButton* cancel = w.wizard.Button(TWizardButtonID::wbCancel);
  QPushButton* finish = w.wizard.Button(TWizardButtonID::wbFinish);
  EXPECT_EQ(cancel->geometry().right() + 1, 400 - 8);
  EXPECT_EQ(finish->geometry().right() + 1, cancel->x() - 8);
  EXPECT_EQ(w.Next()->geometry().right() + 1, finish->x() - 8);
  EXPECT_EQ(w.Back()->geometry().right() + 1, w.Next()->x());  // Back and Next touch
  EXPECT_EQ(w.wizard.Button(TWizardButtonID::wbHelp)->pos(), QPoint(8, 8));
  EXPECT_EQ(cancel->y(), 8);
  EXPECT_TRUE(w.Next()->isDefault());
  // The picture moves onto whichever page is shown.
  auto* image = new QWidget(&w.wizard);
  w.wizard.SetImage(image);
  EXPECT_EQ(image->parentWidget(), w.p1);
  w.Next()->click();
  EXPECT_EQ(image->parentWidget(), w.p2);
}

}  // namespace
}  // namespace tabrix::test
