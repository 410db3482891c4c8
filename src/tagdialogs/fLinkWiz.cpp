/*
 * Leads the user through a link's kind, its address parts and its description, with port and
 * target on an extra page. The caller sets Model's inputs and NamedTargets, then calls FormShow,
 * which parses the link and fills the boxes. Next on the first page lays out the second for the
 * chosen kind, and Finish reads all boxes, builds the tag and accepts. The caller picks up the
 * result from Model after the dialog returns.
 */
#include "tagdialogs/fLinkWiz.h"

#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "tagdialogs/uDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// These are positions in the page stack, so they must follow the order in which the constructor
// adds the pages.
enum { kPage1 = 0, kPage2 = 1, kPage3 = 2, kPageAdvanced = 3 };

}  // namespace

TfrmLinkWiz::TfrmLinkWiz(QWidget* parent)
    : TTagDialog(QStringLiteral("frmLinkWiz"), QStringLiteral("Insert HyperLink Wizard"), 54, parent) {
  auto* layout = new QVBoxLayout(this);
  pages = AddWizardBody(this, layout, QStringLiteral("imgWizard"));

  tab1 = AddPage(pages, QStringLiteral("tab1"));
  auto* p1 = new QVBoxLayout(tab1);
  p1->addWidget(WrappedText(tab1, QStringLiteral("This Wizard aids you in the creation of a hyperlink. A hyperlink is a word or image "
                                              "you can click on in your page to jump to another page.")));
  p1->addWidget(WrappedText(tab1, QStringLiteral("You can insert links to resources of varying nature, such as newsgroups, Web pages or "
                                              "email addresses.")));
  cmbType = Named<QComboBox>(tab1, QStringLiteral("cmbType"));
  cmbType->addItems(LinkKindCaptions());
  auto* f1 = new QFormLayout;
  f1->addRow(QStringLiteral("&Link type:"), cmbType);
  p1->addLayout(f1);
  p1->addStretch(1);

  tab2 = AddPage(pages, QStringLiteral("tab2"));
  auto* p2 = new QGridLayout(tab2);
  // This label and the three row labels start empty; LayoutForKind gives them their text once a
  // kind is chosen.
  lblDesc = WrappedText(tab2, QString(), QStringLiteral("lblDesc"));
  p2->addWidget(lblDesc, 0, 0, 1, 3);
  lblA = WrappedText(tab2, QString(), QStringLiteral("lblA"));
  lblB = WrappedText(tab2, QString(), QStringLiteral("lblB"));
  lblC = WrappedText(tab2, QString(), QStringLiteral("lblC"));
  txtA = Named<QLineEdit>(tab2, QStringLiteral("txtA"));
  txtB = Named<QLineEdit>(tab2, QStringLiteral("txtB"));
  txtC = Named<QLineEdit>(tab2, QStringLiteral("txtC"));
  spdFiles = Named<QToolButton>(tab2, QStringLiteral("spdFiles"));
  spdFiles->setIcon(DialogGlyph(QStringLiteral("bmpOpen")));
  spdFiles->setToolTip(QStringLiteral("Up One Level"));
  spdFiles->setStatusTip(QStringLiteral("Go to the folder one level up."));
  p2->addWidget(lblA, 1, 0, 1, 3);
  p2->addWidget(txtA, 2, 0, 1, 2);
  p2->addWidget(spdFiles, 2, 2);
  p2->addWidget(lblB, 3, 0, 1, 3);
  p2->addWidget(txtB, 4, 0, 1, 3);
  p2->addWidget(lblC, 5, 0, 1, 3);
  p2->addWidget(txtC, 6, 0, 1, 3);
  lblWarning = WrappedText(tab2, QString(), QStringLiteral("lblWarning"));
  p2->addWidget(lblWarning, 7, 0, 1, 3);
  // The empty last row takes the spare height, so the visible rows stay together at the top when
  // others are hidden.
  p2->setRowStretch(8, 1);

  tab3 = AddPage(pages, QStringLiteral("tab3"));
  auto* p3 = new QVBoxLayout(tab3);
  p3->addWidget(WrappedText(tab3, QStringLiteral("The description is the text that will appear as the link.")));
  txtDescription = Named<QLineEdit>(tab3, QStringLiteral("txtDescription"));
  auto* f3 = new QFormLayout;
  f3->addRow(QStringLiteral("&Description:"), txtDescription);
  p3->addLayout(f3);
  p3->addWidget(WrappedText(tab3, QStringLiteral("The target frame is only useful if you are building pages with frames. If so, enter the "
                                              "name of the frame you want the linked object to appear in.")));
  txtFrame = Named<QComboBox>(tab3, QStringLiteral("txtFrame"));
  txtFrame->setEditable(true);
  txtFrame->setInsertPolicy(QComboBox::NoInsert);
  txtFrame->addItems({QStringLiteral("_parent"), QStringLiteral("_self"), QStringLiteral("_top"), QStringLiteral("_blank")});
  auto* f3b = new QFormLayout;
  f3b->addRow(QStringLiteral("Target &frame:"), txtFrame);
  p3->addLayout(f3b);
  butAdvanced = new QPushButton(QStringLiteral("&Advanced"), tab3);
  butAdvanced->setObjectName(QStringLiteral("butAdvanced"));
  // A button in a dialog otherwise becomes the default when it has the focus, and Enter would then
  // open the advanced page.
  butAdvanced->setAutoDefault(false);
  p3->addWidget(butAdvanced, 0, Qt::AlignRight);
  p3->addStretch(1);

  tabAdvanced = AddPage(pages, QStringLiteral("tabAdvanced"));
  auto* p4 = new QVBoxLayout(tabAdvanced);
  p4->addWidget(WrappedText(tabAdvanced, QStringLiteral("The port number relates to communication to Web Servers. You normally "
                                                     "won't need to change this.")));
  txtPort = Named<QLineEdit>(tabAdvanced, QStringLiteral("txtPort"));
  auto* f4 = new QFormLayout;
  f4->addRow(QStringLiteral("&Port number:"), txtPort);
  p4->addLayout(f4);
  lblTargetDesc = WrappedText(tabAdvanced,
                           QStringLiteral("The target will point the link to a particular placeholder within an HTML page. You will "
                                          "only need to change this if you are pointing to a particular part of a Web page."),
                           QStringLiteral("lblTargetDesc"));
  p4->addWidget(lblTargetDesc);
  // Label and box are laid out by hand and kept as members because butAdvancedClick hides them for
  // kinds without a target.
  lblTarget = WrappedText(tabAdvanced, QStringLiteral("&Target:"), QStringLiteral("lblTarget"));
  cmbTarget = Named<QComboBox>(tabAdvanced, QStringLiteral("cmbTarget"));
  cmbTarget->setEditable(true);
  cmbTarget->setInsertPolicy(QComboBox::NoInsert);
  lblTarget->setBuddy(cmbTarget);
  auto* targetRow = new QHBoxLayout;
  targetRow->addWidget(lblTarget);
  targetRow->addWidget(cmbTarget, 1);
  p4->addLayout(targetRow);
  p4->addStretch(1);

  for (auto [control, context] : {std::pair<QWidget*, int>{cmbType, 65}, {txtDescription, 63}, {txtFrame, 64}, {txtPort, 66}, {cmbTarget, 67}})
    SetHelpContext(control, context);

  const TWizardButtonRow buttons = AddWizardButtons(layout);
  butBack = buttons.back;
  butNext = buttons.next;
  butFinish = buttons.finish;
  butCancel = buttons.cancel;
  btnHelp = buttons.help;
  // The pager is given the page stack and three of the buttons, so it can be made only after all
  // of these exist, and the first ShowPage comes after it.
  pager_ = new TWizardPager(pages, butBack, butNext, butFinish, this);
  butNext->setDefault(true);

  connect(butNext, &QPushButton::clicked, this, &TfrmLinkWiz::butNextClick);
  connect(butBack, &QPushButton::clicked, this, &TfrmLinkWiz::butBackClick);
  connect(butAdvanced, &QPushButton::clicked, this, &TfrmLinkWiz::butAdvancedClick);
  connect(butFinish, &QPushButton::clicked, this, &TfrmLinkWiz::butFinishClick);
  connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
  connect(spdFiles, &QToolButton::clicked, this, &TfrmLinkWiz::spdFilesClick);
  pager_->ShowPage(kPage1);
}

// Call it once for each wizard: the named targets are appended, so a second call would list them
// twice.
void TfrmLinkWiz::FormShow() {
  Model.ParseLink();
  // The names go in before the text is set: filling an empty box selects its first entry, which
  // would overwrite the link's own target.
  cmbTarget->addItems(NamedTargets);
  txtA->setText(Model.BoxA);
  txtB->setText(Model.BoxB);
  txtC->setText(Model.BoxC);
  txtPort->setText(Model.Port);
  cmbTarget->setEditText(Model.Target);
  txtFrame->setEditText(Model.Frame);
  txtDescription->setText(Model.Description);
  // Only the selection is set here; the labels and visible rows of the second page follow when the
  // user presses Next.
  cmbType->setCurrentIndex(Model.KindIndex);
}

// Fits the second page to a link kind and shows it. It runs each time Next is pressed on the first
// page, so every property is set both ways and nothing remains from a kind chosen earlier. The
// texts typed in the boxes are not cleared.
void TfrmLinkWiz::LayoutForKind(int index) {
  Model.KindIndex = index;
  const TLinkWizLayout layout = TLinkWizModel::LayoutForKind(index);
  lblDesc->setText(layout.description);
  const std::pair<QLabel*, QLineEdit*> rows[] = {{lblA, txtA}, {lblB, txtB}, {lblC, txtC}};
  const QString labels[] = {layout.labelA, layout.labelB, layout.labelC};
  // An empty label means the kind has no such part: if labelC is empty, both lblC and txtC
  // disappear and only the rows above remain.
  for (int i = 0; i < 3; ++i) {
    rows[i].first->setText(labels[i]);
    rows[i].first->setVisible(!labels[i].isEmpty());
    rows[i].second->setVisible(!labels[i].isEmpty());
  }
  spdFiles->setVisible(layout.fileButton);
  // The index comes from the type box, so the order of LinkKindCaptions must agree with the
  // lkTelnet constant. Telnet's third part is masked; any other kind restores plain text.
  txtC->setEchoMode(index == lkTelnet ? QLineEdit::Password : QLineEdit::Normal);
  lblWarning->setText(layout.warning);
  lblWarning->setVisible(!layout.warning.isEmpty());
  butAdvanced->setEnabled(layout.advanced);
  pager_->ShowPage(kPage2);
  // What is typed as soon as the page comes up goes into its first box.
  txtA->setFocus(Qt::TabFocusReason);
}

// From the first page, LayoutForKind changes the page itself. Finish appears on the step from the
// second page to the third; on later pages Next moves nowhere.
void TfrmLinkWiz::butNextClick() {
  if (pager_->Current() == kPage1) {
    LayoutForKind(cmbType->currentIndex());
  } else if (pager_->Current() == kPage2) {
    pager_->ShowPage(kPage3);
    pager_->ShowFinish(true);
  }
  butBack->setEnabled(true);
}

// The advanced page returns to the third, from which it was opened, and Finish is not touched.
// Going back further hides Finish again, so the user has to pass the later pages before finishing.
void TfrmLinkWiz::butBackClick() {
  switch (pager_->Current()) {
    case kPageAdvanced: pager_->ShowPage(kPage3); break;
    case kPage3:
      pager_->ShowPage(kPage2);
      pager_->ShowFinish(false);
      break;
    case kPage2:
      pager_->ShowPage(kPage1);
      pager_->ShowFinish(false);
      break;
    default: break;
  }
}

void TfrmLinkWiz::butAdvancedClick() {
  // KindIndex is already settled here: the button sits on the third page, which is reached only
  // through LayoutForKind.
  const bool targetRow = TLinkWizModel::LayoutForKind(Model.KindIndex).targetRow;
  // The casts give the list one common element type, without which it would not compile.
  for (QWidget* control : {static_cast<QWidget*>(lblTarget), static_cast<QWidget*>(cmbTarget), static_cast<QWidget*>(lblTargetDesc)})
    control->setVisible(targetRow);
  pager_->ShowPage(kPageAdvanced);
}

// Hidden boxes are read as well, so Model may receive text in a part the chosen kind does not
// show. The kind itself is not read here, as LayoutForKind has stored it.
void TfrmLinkWiz::ReadBoxes() {
  Model.BoxA = txtA->text();
  Model.BoxB = txtB->text();
  Model.BoxC = txtC->text();
  Model.Port = txtPort->text();
  Model.Target = cmbTarget->currentText();
  Model.Frame = txtFrame->currentText();
  Model.Description = txtDescription->text();
}

// The order matters: BuildLink works from the fields ReadBoxes fills, and the tag must be ready
// before accept ends the dialog and the caller fetches it.
void TfrmLinkWiz::butFinishClick() {
  ReadBoxes();
  Model.BuildLink();
  accept();
}

void TfrmLinkWiz::spdFilesClick() {
  QString file;
  // A chosen file goes into the first box, beside which the button stands; if the choice is
  // cancelled, the box keeps its text.
  if (ChooseLinkFile(this, Model.DocumentFile, HTMLFileFilter(), TabrixOptions().DlgPreview(), file)) txtA->setText(file);
}

}  // namespace tabrix
