/*
 * Lets the user choose folders, thumbnail size, captions and table layout on wizard pages, then
 * passes the choices to FinishThumbnailTable and shows its progress. The constructor builds the
 * pages and connects the wizard's handlers; Next on the folder page is held back until the folders
 * pass a check. Finish runs the build inside wizThumbNailFinish on the same thread, so its two
 * callbacks pump the event queue to keep the window alive. Clicks and closes arriving that way
 * reach the build through the flags stop_, building_ and closedWhileBuilding_. A finished build
 * closes the dialog, while a stopped or failed one returns to the last page of choices.
 */
#include "imaging/fThumbnailToHTML.h"

#include "common/RkPrgres.h"
#include "common/fDirList.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "imaging/Wizard.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tabrix {

namespace {

constexpr int kThumbnailTableHelpContext = 629;

// The active document window, found when asked.
class TActiveDocument final : public IThumbnailTableDocument {
 public:
  bool Exists() override { return Doc() != nullptr; }
  QString FileName() override { return Doc() ? Doc()->FileName() : QString(); }
  bool SaveAs() override { return Doc() && Doc()->SaveAs(); }
  void SetSelText(const QString& text) override {
    if (Doc()) Doc()->SetSelText(text);
  }

 private:
  // Looked up anew on each call and not stored, because the active window can change or close
  // while the wizard is open and the build pumps events. With no main window or no open document
  // it is null, and the methods above then answer false or an empty name, or do nothing.
  static TfrmDoc* Doc() { return MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr; }
};

QSpinBox* Numeric(QWidget* parent, const char* name, int value, int min, int max) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  // The range has to come before the value: QSpinBox clamps setValue to the range in force, which
  // starts as 0 to 99, so a start value of 150 would be cut to 99.
  box->setRange(min, max);
  box->setValue(value);
  return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool on) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(on);
  return box;
}

QVBoxLayout* PageLayout(QWidget* page, const QString& heading) {
  auto* layout = new QVBoxLayout(page);
  // The wide left margin keeps the page's text clear of the wizard picture, which starts at x = 8
  // and is 130 wide, so it ends at 138, 12 pixels before the contents.
  layout->setContentsMargins(150, 12, 12, 12);
  auto* title = new QLabel(heading, page);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setWordWrap(true);
  layout->addWidget(title);
  return layout;
}

}  // namespace

TfrmThumbnailToHTML::TfrmThumbnailToHTML(QWidget* parent, IThumbnailTableDocument* document) : QDialog(parent) {
  // A document passed in stays the caller's and must outlive the dialog. Without one the dialog
  // creates its own adapter and keeps it in ownDocument_, so that document_ is valid in both cases
  // and is used without a null check.
  if (!document) {
    ownDocument_ = std::make_unique<TActiveDocument>();
    document = ownDocument_.get();
  }
  document_ = document;
  setObjectName(QStringLiteral("frmThumbnailToHTML"));
  setWindowTitle(QStringLiteral("Insert Image Thumbnail Table"));
  resize(520, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  wizThumbNail = new TWizard(this);
  wizThumbNail->setObjectName(QStringLiteral("wizThumbNail"));
  outer->addWidget(wizThumbNail);
  KeepWizardDefault(this, wizThumbNail->Button(TWizardButtonID::wbNext),
                    wizThumbNail->Button(TWizardButtonID::wbFinish));

  WizardPage1 = new TWizardPage(wizThumbNail);
  WizardPage2 = new TWizardPage(wizThumbNail);
  WizardPage3 = new TWizardPage(wizThumbNail);
  WizardPage4 = new TWizardPage(wizThumbNail);
  WizardPage5 = new TWizardPage(wizThumbNail);
  WizardPage6 = new TWizardPage(wizThumbNail);
  // Names and pages are matched by position, so both arrays must keep the same order and length as
  // the loop's count.
  const char* names[] = {"WizardPage1", "WizardPage2", "WizardPage3", "WizardPage4", "WizardPage5", "WizardPage6"};
  TWizardPage* pages[] = {WizardPage1, WizardPage2, WizardPage3, WizardPage4, WizardPage5, WizardPage6};
  for (int i = 0; i < 6; ++i) pages[i]->setObjectName(QLatin1String(names[i]));
  // The chain ends at WizardPage5. The progress page is deliberately left out of it, as it is
  // opened by wizThumbNailFinish when the build starts and not by stepping forward.
  WizardPage1->SetNextPage(WizardPage2);
  WizardPage2->SetNextPage(WizardPage3);
  WizardPage3->SetNextPage(WizardPage4);
  WizardPage4->SetNextPage(WizardPage5);

  // Page 1: what the wizard does.
  {
    QVBoxLayout* l = PageLayout(WizardPage1, QStringLiteral("Insert Image Thumbnail Table"));
    auto* intro = new QLabel(QStringLiteral("This wizard makes a small picture (thumbnail) of every image in a folder, "
                                            "saves the thumbnails into a folder of your choice and inserts a table "
                                            "into the current document in which each thumbnail links to its "
                                            "full-size image."),
                             WizardPage1);
    intro->setWordWrap(true);
    l->addWidget(intro);
    l->addStretch();
  }
  // Page 2: the folders.
  {
    QVBoxLayout* l = PageLayout(WizardPage2, QStringLiteral("Where are the images, and where should the thumbnails go?"));
    // Builds one labelled folder row. The edit and button parameters are references to member
    // pointers, so the call itself fills in txtDirectory, btnDirectory and their counterparts; the
    // connections below depend on both calls having run.
    auto row = [&](const QString& label, QLineEdit*& edit, QPushButton*& button, const char* editName,
                   const char* buttonName) {
      l->addWidget(new QLabel(label, WizardPage2));
      auto* h = new QHBoxLayout;
      edit = new QLineEdit(WizardPage2);
      edit->setObjectName(QLatin1String(editName));
      button = new QPushButton(WizardPage2);
      button->setObjectName(QLatin1String(buttonName));
      button->setIcon(DialogGlyph(QStringLiteral("bmpOpen")));
      button->setToolTip(QStringLiteral("Browse"));
      button->setAccessibleName(button->toolTip());
      // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
      // press Browse instead of the wizard's own default button.
      button->setAutoDefault(false);
      h->addWidget(edit);
      h->addWidget(button);
      l->addLayout(h);
    };
    row(QStringLiteral("Image folder:"), txtDirectory, btnDirectory, "txtDirectory", "btnDirectory");
    row(QStringLiteral("Thumbnail folder:"), txtDestDir, btnSaveDir, "txtDestDir", "btnSaveDir");
    chkCopyOrig = Check(WizardPage2, "chkCopyOrig", QStringLiteral("Copy original images"), false);
    l->addWidget(chkCopyOrig);
    l->addStretch();
    connect(btnDirectory, &QPushButton::clicked, this, [this] { ChooseFolder(txtDirectory); });
    connect(btnSaveDir, &QPushButton::clicked, this, [this] { ChooseFolder(txtDestDir); });
  }
  // Page 3: size and kind.
  {
    QVBoxLayout* l = PageLayout(WizardPage3, QStringLiteral("How large should the thumbnails be?"));
    auto* grid = new QGridLayout;
    // The spin box limits are the check on the size: Options can report nothing outside 20 to 200
    // for either side, so the build gets no zero or negative size from here.
    txtWidth = Numeric(WizardPage3, "txtWidth", 70, 20, 200);
    txtHeight = Numeric(WizardPage3, "txtHeight", 70, 20, 200);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), WizardPage3), 0, 0);
    grid->addWidget(txtWidth, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height:"), WizardPage3), 1, 0);
    grid->addWidget(txtHeight, 1, 1);
    l->addLayout(grid);
    chkAspect = Check(WizardPage3, "chkAspect", QStringLiteral("Keep image aspect ratio"), true);
    l->addWidget(chkAspect);
    optJPG = new QRadioButton(QStringLiteral("JPG"), WizardPage3);
    optJPG->setObjectName(QStringLiteral("optJPG"));
    optGif = new QRadioButton(QStringLiteral("GIF"), WizardPage3);
    optGif->setObjectName(QStringLiteral("optGif"));
    // Radio buttons with the same parent exclude each other, so checking this one leaves optJPG
    // off. Options therefore needs to read optJPG alone to tell the two kinds apart.
    optGif->setChecked(true);
    l->addWidget(optJPG);
    l->addWidget(optGif);
    l->addStretch();
  }
  // Page 4: details under each thumbnail (of the full-size image).
  {
    QVBoxLayout* l = PageLayout(WizardPage4, QStringLiteral("What should be shown under each thumbnail?"));
    chkFileName = Check(WizardPage4, "chkFileName", QStringLiteral("File name"), true);
    chkFileSize = Check(WizardPage4, "chkFileSize", QStringLiteral("File size (bytes)"), true);
    chkImageSize = Check(WizardPage4, "chkImageSize", QStringLiteral("Image size (pixels)"), true);
    l->addWidget(chkFileName);
    l->addWidget(chkFileSize);
    l->addWidget(chkImageSize);
    l->addStretch();
  }
  // Page 5: the table.
  {
    QVBoxLayout* l = PageLayout(WizardPage5, QStringLiteral("How should the table look?"));
    auto* h = new QHBoxLayout;
    // The minimum of 1 keeps a column count of zero from reaching the table.
    txtColumns = Numeric(WizardPage5, "txtColumns", 4, 1, 99);
    h->addWidget(new QLabel(QStringLiteral("Number of columns in table"), WizardPage5));
    h->addWidget(txtColumns);
    l->addLayout(h);
    chkShowBorder = Check(WizardPage5, "chkShowBorder", QStringLiteral("Show table border"), false);
    l->addWidget(chkShowBorder);
    l->addStretch();
  }
  // Page 6: progress.
  {
    QVBoxLayout* l = PageLayout(WizardPage6, QStringLiteral("Progress:"));
    ProgBar = new TRkProgressBar(WizardPage6);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setMinimumHeight(20);
    lblStatus = new QLabel(QStringLiteral("Status : "), WizardPage6);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnStop = new QPushButton(QStringLiteral("&Stop processing"), WizardPage6);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setAutoDefault(false);
    l->addWidget(ProgBar);
    l->addWidget(lblStatus);
    l->addWidget(btnStop);
    l->addStretch();
    // The click merely raises the flag. The build ends when it next asks the stopped callback, so
    // the picture being worked on may still be completed.
    connect(btnStop, &QPushButton::clicked, this, [this] { stop_ = true; });
  }

  imgWizard = new TWizardPicture(this);
  imgWizard->setObjectName(QStringLiteral("imgWizard"));
  imgWizard->setGeometry(8, 8, 130, 260);
  wizThumbNail->SetImage(imgWizard);
  wizThumbNail->SetStartPage(WizardPage1);
  wizThumbNail->SetButtonsVisible(WizardButton(TWizardButtonID::wbCancel) | WizardButton(TWizardButtonID::wbNext) |
                                  WizardButton(TWizardButtonID::wbBack));
  wizThumbNail->SetNextAutoFinish(true);
  wizThumbNail->SetNextAutoDisable(true);
  wizThumbNail->SetFinishAutoEnable(true);

  // The button is a child of the wizard's button bar and placed by hand, outside the page layouts,
  // so it stays in view whichever page is shown.
  btnHelp = new QPushButton(QStringLiteral("&Help"), wizThumbNail->ButtonBar());
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setAutoDefault(false);
  btnHelp->move(8, 8);
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kThumbnailTableHelpContext); });

  // An empty text from the check means the folders are acceptable, and allow then keeps the value
  // it came with. Any other text is shown as an error, and clearing allow keeps the user on this
  // page.
  WizardPage2->OnPageNext = [this](TWizardPage*, TWizardPage*&, bool& allow) {
    const QString error = ValidateThumbnailFolders(txtDirectory->text(), txtDestDir->text());
    if (error.isEmpty()) return;
    MessageDlg(error, mtError, mbOK);
    allow = false;
  };
  wizThumbNail->OnFinish = [this](TWizardPage*) { wizThumbNailFinish(); };
  // reject ends in the overridden done, so Cancel takes the same route as Esc and the title bar.
  wizThumbNail->OnCancel = [this](TWizardPage*) { reject(); };
  // Started last, once the pages, the start page and the handlers are in place.
  wizThumbNail->Start();
}

TfrmThumbnailToHTML::~TfrmThumbnailToHTML() = default;

// Reads the widgets afresh at each call, so the result reflects what the pages hold at that
// moment. The folder texts are passed on as typed, without trimming.
TThumbnailTableOptions TfrmThumbnailToHTML::Options() const {
  TThumbnailTableOptions o;
  o.ImageDir = txtDirectory->text();
  o.ThumbDir = txtDestDir->text();
  o.CopyOriginals = chkCopyOrig->isChecked();
  o.Width = txtWidth->value();
  o.Height = txtHeight->value();
  o.KeepAspect = chkAspect->isChecked();
  o.Jpeg = optJPG->isChecked();
  o.ShowFileName = chkFileName->isChecked();
  o.ShowFileSize = chkFileSize->isChecked();
  o.ShowImageSize = chkImageSize->isChecked();
  o.Columns = txtColumns->value();
  o.Border = chkShowBorder->isChecked();
  // The one value that is not chosen on a page: it follows the dialog's current colour scheme.
  o.Background = palette().color(QPalette::Button);
  return o;
}

// Serves both Browse buttons; the edit passed in decides which of the two folders is being chosen.
void TfrmThumbnailToHTML::ChooseFolder(QLineEdit* edit) {
  TfrmDirList dialog(this);
  dialog.ChooseDirectory(*edit);
}

void TfrmThumbnailToHTML::wizThumbNailFinish() {
  wizThumbNail->SetActivePage(WizardPage6);
  // The callbacks below deliver pending clicks during the build, so a wizard button left enabled
  // could start a second build inside the first.
  wizThumbNail->SetButtonsEnabled(0);
  // An earlier run ended by Stop leaves the flag set, and without this reset the next attempt
  // would end at once.
  stop_ = false;
  // Without processEvents the bar and label would not repaint and Stop could not be clicked, as
  // the build occupies the thread that handles both.
  const auto progress = [this](int percent, const QString& status) {
    ProgBar->SetPercent(percent);
    lblStatus->setText(status);
    QCoreApplication::processEvents();
  };
  // Events are handled before the flag is read, so a Stop click still waiting in the queue counts
  // in this very answer.
  const auto stopped = [this] {
    QCoreApplication::processEvents();
    return stop_;
  };
  building_ = true;
  closedWhileBuilding_ = false;
  // Options is evaluated once, before the build begins, so the whole run works from one set of
  // choices.
  const bool done = FinishThumbnailTable(Options(), *document_, progress, stopped);
  // Cleared before the outcome is handled, so that a later Cancel on the last page is treated as
  // an ordinary close.
  building_ = false;
  // Closed meanwhile: the build stopped and the wizard is gone.
  if (closedWhileBuilding_) return;
  if (done) {
    accept();
    return;
  }
  // Back on the last page with its buttons usable.
  wizThumbNail->SetActivePage(WizardPage5);
  // Undoes the SetButtonsEnabled(0) above; otherwise the user could neither try again nor go back
  // to change a choice.
  wizThumbNail->SetButtonsEnabled(WizardButton(TWizardButtonID::wbCancel) | WizardButton(TWizardButtonID::wbNext) |
                                  WizardButton(TWizardButtonID::wbBack));
  wizThumbNail->RefreshButtons();
}

void TfrmThumbnailToHTML::done(int result) {
  // Closing during the build raises two flags: stop_ makes the next stopped callback answer true,
  // and closedWhileBuilding_ makes wizThumbNailFinish return without calling accept, which would
  // replace the Rejected result. The dialog is hidden right away although the build is still on
  // the call stack, so the object must live until that call has returned.
  if (building_ && result != Accepted) {
    stop_ = true;
    closedWhileBuilding_ = true;
  }
  QDialog::done(result);
}

void ShowThumbnailTable(const QString& imageFolder) {
  HourglassOn();
  TfrmThumbnailToHTML form(QApplication::activeWindow());
  form.txtDirectory->setText(imageFolder);
  // The busy cursor covers just the construction of the form. It has to be switched off before
  // ShowModal, or it would stay over the open wizard.
  HourglassOff();
  ShowModal(form);
}

}  // namespace tabrix
