/*
 * Runs a three-page wizard that splits a window into frames and compiles the arrangement into
 * TagText. Layout owns the frames and the selection; panels_ holds one widget per frame and is
 * brought in line by SyncPanels, while ShowSelected fills the property boxes. Clicks, drags and
 * the add and delete buttons follow the same path: change Layout, then SyncPanels, then
 * ShowSelected. Edits in the boxes go the other way through WriteSelected, and showing_ keeps the
 * two directions apart.
 */
#include "tagdialogs/fFrameWizard.h"

#include "common/brinedit.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "tagdialogs/CFramePanel.h"
#include "tagdialogs/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

// Builds the three pages and the footer. No frames exist yet; they are made when the third page is
// entered.
TfrmFrameWizard::TfrmFrameWizard(QWidget* parent)
    : TTagDialog(QStringLiteral("frmFrameWizard"), QStringLiteral("Frames Wizard"), 591, parent) {
  auto* layout = new QVBoxLayout(this);
  KeepFixedSize();
  pages = new QStackedWidget(this);
  layout->addWidget(pages, 1);

  auto* page1 = new QWidget(pages);
  auto* row1 = new QHBoxLayout(page1);
  row1->addWidget(WizardPicture(page1, QStringLiteral("pb1")));
  auto* texts = new QVBoxLayout;
  row1->addLayout(texts, 1);
  for (const char* text :
       {"Frames are a useful way of presenting toolbars on Web pages. Instead of duplicating the HTML code on every Web "
        "page, create a page with frames, and in to one of those frames, load the toolbar Web page. ",
        "Frames can be over used. Try to limit the use of frames to about one frame per web page. Visitors don't like "
        "being faced with more than three scrollbars on a page.",
        "Warning !", "Not every browser can display frames, for those that can't you should provide an alternative format.",
        "This wizard will automatically place NOFRAMES tags around the BODY tags of your document. Be careful not to "
        "insert the frame HTML between the BODY tags.",
        "Click Next to continue."})
    texts->addWidget(WrappedText(page1, QString::fromUtf8(text)));
  texts->addStretch(1);
  pages->addWidget(page1);

  auto* page2 = new QWidget(pages);
  auto* row2 = new QHBoxLayout(page2);
  row2->addWidget(WizardPicture(page2, QStringLiteral("pb2")));
  auto* form2 = new QFormLayout;
  row2->addLayout(form2, 1);
  imgRowCol = new QLabel(page2);
  imgRowCol->setObjectName(QStringLiteral("imgRowCol"));
  imgRowCol->setPixmap(QPixmap::fromImage(FrameArrangementPicture(true)));
  form2->addRow(imgRowCol);
  cmbRowCol = new QComboBox(page2);
  cmbRowCol->setObjectName(QStringLiteral("cmbRowCol"));
  cmbRowCol->addItems({QStringLiteral("Rows"), QStringLiteral("Columns")});
  SetHelpContext(cmbRowCol, 594);
  // Connected after the entries are added, because filling an empty combo box already changes its
  // index. The picture set above is the one for rows, which matches entry 0.
  connect(cmbRowCol, &QComboBox::currentIndexChanged, this, &TfrmFrameWizard::cmbRowColChange);
  form2->addRow(QStringLiteral("Arrange frames by:"), cmbRowCol);
  spnNum = new QSpinBox(page2);
  spnNum->setObjectName(QStringLiteral("spnNum"));
  spnNum->setRange(1, 9);
  spnNum->setValue(2);
  SetHelpContext(spnNum, 596);
  form2->addRow(QStringLiteral("Number:"), spnNum);
  pages->addWidget(page2);

  auto* page3 = new QWidget(pages);
  auto* grid = new QGridLayout(page3);
  pnlMain = new QWidget(page3);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  // The area has exactly the layout's width and height, so frame positions serve as widget
  // coordinates without scaling.
  pnlMain->setFixedSize(Layout.W, Layout.H);
  grid->addWidget(pnlMain, 0, 0, 1, 2);
  auto* addDel = new QVBoxLayout;
  btnAdd = new QPushButton(DialogGlyph(QStringLiteral("bmpAddFrame")), QString(), page3);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setToolTip(QStringLiteral("Add Frame"));
  btnDel = new QPushButton(DialogGlyph(QStringLiteral("bmpDeleteFrame")), QString(), page3);
  btnDel->setObjectName(QStringLiteral("btnDel"));
  btnDel->setToolTip(QStringLiteral("Delete Frame"));
  for (QPushButton* button : {btnAdd, btnDel}) {
    button->setAutoDefault(false);
    addDel->addWidget(button);
  }
  addDel->addStretch(1);
  grid->addLayout(addDel, 0, 2);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmFrameWizard::btnAddClick);
  connect(btnDel, &QPushButton::clicked, this, &TfrmFrameWizard::btnDelClick);

  auto* form3 = new QFormLayout;
  grid->addLayout(form3, 1, 0, 1, 3);
  txtName = new QLineEdit(page3);
  txtName->setObjectName(QStringLiteral("txtName"));
  SetHelpContext(txtName, 603);
  form3->addRow(QStringLiteral("Frame name:"), txtName);
  txtURL = new QLineEdit(page3);
  txtURL->setObjectName(QStringLiteral("txtURL"));
  SetHelpContext(txtURL, 604);
  spdImgFile = BrowseButton(page3);
  connect(spdImgFile, &QToolButton::clicked, this, &TfrmFrameWizard::spdImgFileClick);
  auto* urlRow = new QHBoxLayout;
  urlRow->addWidget(txtURL, 1);
  urlRow->addWidget(spdImgFile);
  form3->addRow(QStringLiteral("Frame URL:"), urlRow);
  cmbScrolling = new QComboBox(page3);
  cmbScrolling->setObjectName(QStringLiteral("cmbScrolling"));
  // The index of the entry is what is stored in iScrolling, so 0 is Auto, 1 is No and 2 is Yes.
  // Changing the order would change the meaning of the stored numbers.
  cmbScrolling->addItems({QStringLiteral("Auto"), QStringLiteral("No"), QStringLiteral("Yes")});
  SetHelpContext(cmbScrolling, 601);
  form3->addRow(QStringLiteral("Scrolling:"), cmbScrolling);
  chkResize = new QCheckBox(QStringLiteral("Resizable"), page3);
  chkResize->setObjectName(QStringLiteral("chkResize"));
  SetHelpContext(chkResize, 602);
  form3->addRow(chkResize);
  auto margin = [&](const char* name, int context) {
    auto* edit = new TBrinEdit(page3);
    edit->setObjectName(QLatin1String(name));
    edit->NumericOnly = true;
    edit->setText(QStringLiteral("0"));
    SetHelpContext(edit, context);
    return edit;
  };
  txtMarginH = margin("txtMarginH", 597);
  txtMarginW = margin("txtMarginW", 598);
  // Sizes are for display: they are changed through the layout, by dragging an edge or by adding
  // and deleting frames, and WriteSelected does not read them.
  auto sizeBox = [&](const char* name, int context) {
    auto* edit = new QLineEdit(page3);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    SetHelpContext(edit, context);
    return edit;
  };
  txtHeight = sizeBox("txtHeight", 599);
  txtWidth = sizeBox("txtWidth", 600);
  auto* margins = new QHBoxLayout;
  margins->addWidget(new QLabel(QStringLiteral("Margin (H)"), page3));
  margins->addWidget(txtMarginH);
  margins->addWidget(new QLabel(QStringLiteral("Margin (W)"), page3));
  margins->addWidget(txtMarginW);
  form3->addRow(margins);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(new QLabel(QStringLiteral("Height"), page3));
  sizes->addWidget(txtHeight);
  sizes->addWidget(new QLabel(QStringLiteral("%"), page3));
  sizes->addWidget(new QLabel(QStringLiteral("Width"), page3));
  sizes->addWidget(txtWidth);
  sizes->addWidget(new QLabel(QStringLiteral("%"), page3));
  form3->addRow(sizes);
  pages->addWidget(page3);

  // All six editable controls share one slot. They are connected after their starting values have
  // been set, so building the page writes nothing.
  connect(txtName, &QLineEdit::textChanged, this, &TfrmFrameWizard::WriteSelected);
  connect(txtURL, &QLineEdit::textChanged, this, &TfrmFrameWizard::WriteSelected);
  connect(txtMarginH, &QLineEdit::textChanged, this, &TfrmFrameWizard::WriteSelected);
  connect(txtMarginW, &QLineEdit::textChanged, this, &TfrmFrameWizard::WriteSelected);
  connect(cmbScrolling, &QComboBox::currentIndexChanged, this, &TfrmFrameWizard::WriteSelected);
  connect(chkResize, &QCheckBox::toggled, this, &TfrmFrameWizard::WriteSelected);

  const TWizardFooter footer = AddWizardFooter(*this, layout, QStringLiteral("FinishButt"), QStringLiteral("CancelButt"));
  btnHelp = footer.help;
  BackButt = footer.back;
  NextButt = footer.next;
  FinishButt = footer.finish;
  CancelButt = footer.cancel;
  // The wizard opens on the first page, so there is nothing to go back to and Finish stays hidden
  // until the third.
  BackButt->setEnabled(false);
  FinishButt->hide();
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(591); });
  connect(BackButt, &QPushButton::clicked, this, &TfrmFrameWizard::BackButtClick);
  connect(NextButt, &QPushButton::clicked, this, &TfrmFrameWizard::NextButtClick);
  connect(FinishButt, &QPushButton::clicked, this, &TfrmFrameWizard::FinishButtClick);
}

// Entry 0 is Rows, for which the picture is asked with true; the start panels read the choice in
// the same way.
void TfrmFrameWizard::cmbRowColChange() {
  imgRowCol->setPixmap(QPixmap::fromImage(FrameArrangementPicture(cmbRowCol->currentIndex() == 0)));
}

// Pages count from 0, so the last is 2. Going from 0 to 1 enables Back; going from 1 to 2 disables
// it, swaps Next for Finish and builds the frames from the choices on page 1.
void TfrmFrameWizard::NextButtClick() {
  const int next = pages->currentIndex() + 1;
  if (next > 2) return;
  pages->setCurrentIndex(next);
  BackButt->setEnabled(true);
  if (next == 2) {
    // The frames are made once: page 3 is left only by Finish or Cancel.
    BackButt->setEnabled(false);
    NextButt->hide();
    FinishButt->show();
    MakeStartPanels();
  }
}

void TfrmFrameWizard::BackButtClick() {
  const int back = pages->currentIndex() - 1;
  if (back < 0) return;
  pages->setCurrentIndex(back);
  NextButt->show();
  NextButt->setEnabled(true);
  FinishButt->hide();
  // Stepping from page 1 gives 0, where Back has no further use and is disabled.
  BackButt->setEnabled(back > 0);
}

void TfrmFrameWizard::FinishButtClick() {
  // Reads the layout and not the boxes, since each edit has already been stored by WriteSelected.
  // It must come before accept() ends the dialog.
  TagText = Layout.CompileHTML();
  accept();
}

void TfrmFrameWizard::MakeStartPanels() {
  // Number 3 with Columns chosen calls this with 3 and false. Both boxes are read once, here, so
  // the layout starts from their values on entering the last page.
  Layout.MakeStartPanels(spnNum->value(), cmbRowCol->currentIndex() == 0);
  SyncPanels();
  ShowSelected();
}

// Makes the widgets match Layout.Panels in number and then rewrites all of them. A widget belongs
// to a position and not to a frame: after the first of three frames is deleted, the third widget
// goes and the other two take over the remaining frames.
void TfrmFrameWizard::SyncPanels() {
  while (panels_.size() < Layout.Panels.size()) {
    auto* panel = new TFramePanel(pnlMain);
    panel->OnMouseDown = [this](TFramePanel* p, QMouseEvent* e) { PanelMouseDown(p, e); };
    panel->OnMouseMove = [this](TFramePanel* p, QMouseEvent* e) { PanelMouseMove(p, e); };
    panel->OnMouseUp = [this](TFramePanel* p, QMouseEvent* e) { PanelMouseUp(p, e); };
    connect(panel, &TFramePanel::clicked, this, [this, panel] { PanelClick(panel); });
    // A child created after its parent is already on screen stays hidden until it is shown.
    panel->show();
    panels_.push_back(panel);
  }
  while (panels_.size() > Layout.Panels.size()) {
    // The widget is deleted at once, so frames must not be removed from within a panel's own mouse
    // handler: the panel still handling the event could be the one that goes.
    delete panels_.back();
    panels_.pop_back();
  }
  for (size_t i = 0; i < panels_.size(); ++i) {
    const TFrameInfo& frame = Layout.Panels[i];
    TFramePanel* panel = panels_[i];
    // The mouse handlers find their frame through this index, so it must be right before the next
    // event arrives.
    panel->Index = static_cast<int>(i);
    panel->bActive = frame.bActive;
    panel->setObjectName(QStringLiteral("frame%1_%2").arg(frame.iMajorPos).arg(frame.iMinorPos));
    panel->setGeometry(frame.left, frame.top, frame.width, frame.height);
    panel->update();
  }
}

// The buttons are updated even when nothing is selected; the boxes then keep their last contents.
void TfrmFrameWizard::ShowSelected() {
  const int at = Layout.Selected();
  btnAdd->setEnabled(Layout.CanAdd());
  btnDel->setEnabled(Layout.CanDelete());
  if (at < 0) return;
  const TFrameInfo& frame = Layout.Panels[static_cast<size_t>(at)];
  // Needed because frame refers to the live record. Without it, moving from a frame with a.htm to
  // one with b.htm would change the name box, WriteSelected would store the a.htm still in the URL
  // box, and the next line would read that back, losing b.htm.
  showing_ = true;
  txtName->setText(frame.sName);
  txtURL->setText(frame.sURL);
  cmbScrolling->setCurrentIndex(frame.iScrolling);
  txtMarginH->setText(QString::number(frame.iMarginHeight));
  txtMarginW->setText(QString::number(frame.iMarginWidth));
  chkResize->setChecked(frame.bResizable);
  txtHeight->setText(QString::number(frame.iHeight));
  txtWidth->setText(QString::number(frame.iWidth));
  showing_ = false;
}

// Stores all the editable boxes in the selected frame on each change. It does nothing while
// ShowSelected is filling them or when no frame is selected.
void TfrmFrameWizard::WriteSelected() {
  const int at = Layout.Selected();
  if (showing_ || at < 0) return;
  TFrameInfo& frame = Layout.Panels[static_cast<size_t>(at)];
  frame.sName = txtName->text();
  frame.sURL = txtURL->text();
  // A combo box without a current entry reports -1, which is stored as 0, the Auto entry.
  frame.iScrolling = std::max(0, cmbScrolling->currentIndex());
  // Text that is not a number, an empty box included, becomes 0.
  frame.iMarginHeight = txtMarginH->text().toInt();
  frame.iMarginWidth = txtMarginW->text().toInt();
  frame.bResizable = chkResize->isChecked();
}

// Selects the clicked frame, then refreshes the panels for the active mark and the boxes for its
// values. Over a draggable edge a plain click is ignored, because the press has already selected
// the frame; ForceSelect is how that press gets through.
void TfrmFrameWizard::PanelClick(TFramePanel* panel) {
  if (Hover != TFrameEdge::None && !ForceSelect) return;
  Layout.Select(panel->Index);
  SyncPanels();
  ShowSelected();
}

void TfrmFrameWizard::btnAddClick() {
  // When the layout refuses, nothing has changed and there is nothing to redraw.
  if (!Layout.AddFrame()) return;
  SyncPanels();
  ShowSelected();
}

void TfrmFrameWizard::btnDelClick() {
  if (!Layout.DeleteFrame()) return;
  SyncPanels();
  ShowSelected();
}

// Starts a drag when the left button goes down on an edge that an earlier move has found. Other
// presses are left alone, and their selection waits for the release.
void TfrmFrameWizard::PanelMouseDown(TFramePanel* panel, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Hover == TFrameEdge::None) return;
  // Hover is set at this point, so PanelClick would return without selecting. The flag is up for
  // this one call, which makes the dragged frame the selected one and lets the size boxes follow
  // the drag.
  ForceSelect = true;
  PanelClick(panel);
  ForceSelect = false;
  Dragging = true;
  const QPoint at = event->position().toPoint();
  DragX = at.x();
  DragY = at.y();
}

void TfrmFrameWizard::PanelMouseMove(TFramePanel* panel, QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!Dragging) {
    // Between drags each move works out anew which edge is under the mouse. During a drag Hover is
    // left alone, so the drag keeps its edge even when the mouse strays from it.
    Hover = Layout.HoverEdge(panel->Index, at.x(), at.y());
    panel->setCursor(Hover == TFrameEdge::Right ? Qt::SizeHorCursor
                     : Hover == TFrameEdge::Bottom ? Qt::SizeVerCursor
                                                   : Qt::ArrowCursor);
    return;
  }
  // The distance since the last accepted step, not since the press: across for the right edge,
  // down for the bottom one.
  const int d = Hover == TFrameEdge::Right ? at.x() - DragX : at.y() - DragY;
  // A refused step leaves the start point where it was, so the distance adds up. From 100, a move
  // to 103 tries 3; if that is refused, the next move to 112 tries 12. If it is accepted, the
  // start becomes 103 and the next step is 9.
  if (!Layout.DragStep(panel->Index, Hover, d)) return;
  (Hover == TFrameEdge::Right ? DragX : DragY) = Hover == TFrameEdge::Right ? at.x() : at.y();
  SyncPanels();
  ShowSelected();
}

void TfrmFrameWizard::PanelMouseUp(TFramePanel* panel, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release that ends a drag must not count as a click, hence the early return. Hover is
  // cleared too, and the next move finds the edge again.
  if (Dragging) {
    Dragging = false;
    Hover = TFrameEdge::None;
    panel->setCursor(Qt::ArrowCursor);
    return;
  }
  // Moving off the panel before letting go cancels the selection, as with a button.
  if (panel->rect().contains(event->position().toPoint())) PanelClick(panel);
}

void TfrmFrameWizard::spdImgFileClick() {
  QString file;
  // Setting the text fires WriteSelected, which stores the file in the selected frame.
  if (ChooseLinkFile(this, DocumentFile, HTMLFileFilter(), TabrixOptions().DlgPreview(), file)) txtURL->setText(file);
}

}  // namespace tabrix
