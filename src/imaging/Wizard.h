#pragma once
// A wizard for forms: pages in a stack with a button bar (Help, Back, Next,
// Finish, Cancel) at the bottom. Each page names the page after it; the
// wizard remembers the pages it left so Back retraces the path taken. The
// form steers it through callbacks on the pages: validate a page, refuse or
// redirect a move, react when a page is shown.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QStackedWidget;

namespace tabrix {

enum class TWizardButtonID { wbCancel = 0, wbHelp = 1, wbFinish = 2, wbNext = 3, wbBack = 4 };
using TWizardButtons = unsigned;  // bits 1 << TWizardButtonID
constexpr TWizardButtons WizardButton(TWizardButtonID id) { return 1u << unsigned(id); }

class TWizard;
class TWizardPage;

using TWizardPageEvent = std::function<void(TWizardPage* page)>;
using TWizardPageChangingEvent = std::function<void(TWizardPage* current, TWizardPage*& dest, bool& allowChange)>;
using TWizardPageValidateEvent = std::function<void(TWizardPage* page, bool& validated)>;

class TWizardPage : public QWidget {
  Q_OBJECT
 public:
  /// Adds itself to the wizard's pages, last.
  explicit TWizardPage(TWizard* wizard);
  ~TWizardPage() override;

  TWizard* Wizard() const { return wizard_; }
  TWizardPage* NextPage() const { return next_; }
  void SetNextPage(TWizardPage* page);

  TWizardPageEvent OnPageShow;
  TWizardPageChangingEvent OnPageBack;
  TWizardPageChangingEvent OnPageNext;
  TWizardPageValidateEvent OnPageValidate;

 private:
  friend class TWizard;
  TWizard* wizard_ = nullptr;
  QPointer<TWizardPage> next_;
};

/// The pages left behind on the way forward.
class TWizardPageStack {
 public:
  void Push(TWizardPage* page) { pages_.append(page); }
  /// The last page, taken off; null when empty.
  TWizardPage* Pop() { return pages_.isEmpty() ? nullptr : pages_.takeLast(); }
  int Count() const { return int(pages_.size()); }
  void Remove(TWizardPage* page) { pages_.removeAll(page); }

 private:
  QList<TWizardPage*> pages_;
};

class TWizard : public QWidget {
  Q_OBJECT
 public:
  explicit TWizard(QWidget* parent = nullptr);
  ~TWizard() override;

  /// Always "1.3".
  QString Version() const { return QStringLiteral("1.3"); }
  /// Moved onto whichever page is shown.
  QWidget* Image() const { return image_; }
  void SetImage(QWidget* image);
  TWizardPage* StartPage() const { return start_; }
  void SetStartPage(TWizardPage* page) { start_ = page; }
  TWizardPage* ActivePage() const { return active_; }
  void SetActivePage(TWizardPage* page);
  int PageCount() const { return int(pages_.size()); }
  TWizardPage* Page(int index) const { return pages_.value(index); }

  QString FinishCaption() const { return finishCaption_; }
  void SetFinishCaption(const QString& caption);
  QString CancelCaption() const { return cancelCaption_; }
  void SetCancelCaption(const QString& caption);
  QString HelpCaption() const { return helpCaption_; }
  void SetHelpCaption(const QString& caption);
  QString BackCaption() const { return backCaption_; }
  void SetBackCaption(const QString& caption);
  QString NextCaption() const { return nextCaption_; }
  void SetNextCaption(const QString& caption);

  bool TabsVisible() const { return tabsVisible_; }
  void SetTabsVisible(bool on);
  bool NextAutoFinish() const { return nextAutoFinish_; }
  void SetNextAutoFinish(bool on);
  bool NextAutoDisable() const { return nextAutoDisable_; }
  void SetNextAutoDisable(bool on) { nextAutoDisable_ = on; RefreshButtons(); }
  bool FinishAutoEnable() const { return finishAutoEnable_; }
  void SetFinishAutoEnable(bool on) { finishAutoEnable_ = on; RefreshButtons(); }
  TWizardButtons ButtonsVisible() const { return buttonsVisible_; }
  void SetButtonsVisible(TWizardButtons buttons);
  TWizardButtons ButtonsEnabled() const { return buttonsEnabled_; }
  void SetButtonsEnabled(TWizardButtons buttons);

  TWizardPageEvent OnCancel;
  TWizardPageEvent OnHelp;
  TWizardPageEvent OnFinish;

  /// Shows the start page (or the first page when none is set).
  void Start();
  /// The Next and Back buttons' moves.
  void Next();
  void Back();
  /// Runs the active page's validation and sets Next and Finish from it and
  /// from whether the page is the last; returns the validation's answer.
  bool RefreshButtons();

  QPushButton* Button(TWizardButtonID id) const;
  QWidget* ButtonBar() const { return bar_; }
  const TWizardPageStack& PageStack() const { return stack_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TWizardPage;
  void AddPage(TWizardPage* page);
  void RemovePage(TWizardPage* page);
  void ShowPage(TWizardPage* page);
  void LayoutButtons();
  bool IsLast(TWizardPage* page) const { return !page || !page->NextPage(); }

  QStackedWidget* pages_widget_ = nullptr;
  QList<TWizardPage*> pages_;
  QWidget* bar_ = nullptr;
  QPushButton* buttons_[5] = {};
  QPointer<QWidget> image_;
  TWizardPage* start_ = nullptr;
  TWizardPage* active_ = nullptr;
  TWizardPageStack stack_;
  QString finishCaption_, cancelCaption_, helpCaption_, backCaption_, nextCaption_;
  bool tabsVisible_ = true;
  bool nextAutoFinish_ = false;
  bool nextAutoDisable_ = true;
  bool finishAutoEnable_ = true;
  bool destroying_ = false;
  TWizardButtons buttonsVisible_ = 0x1f;
  TWizardButtons buttonsEnabled_ = 0;
};

}  // namespace tabrix
