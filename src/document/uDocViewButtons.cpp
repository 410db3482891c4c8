/*
 * Runs the strip of view buttons that belongs to one editing view. TDocViewButtonsLogic holds the
 * on/off states and passes clicks on to the view, while TDocViewButtons owns the widgets and
 * copies those states back onto them in Refresh. A click therefore goes from button to logic to
 * view, and then to all the toggles at once. The logic knows no widgets, so its rules can be used
 * without them. The view and the options are held by reference and must outlive both classes.
 */
#include "document/uDocViewButtons.h"

#include "common/uOptions.h"
#include "common/uResourceGlyphs.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocDisplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace tabrix {

TDocViewButtonsLogic::TDocViewButtonsLogic(THTMLEditView& view, TTabrixOptions& options)
    : view_(view), options_(options) {}

// Syntax is tested first and so wins if both flags were ever set; with neither, the style is
// hsNone.
int TDocViewButtonsLogic::HighlightStyle() const { return syntax_ ? hsSyntax : tag_ ? hsTag : hsNone; }

// Syntax and tag highlighting exclude each other, so pressing this one releases the other. That
// has to happen before the two calls below, which both depend on tag_.
void TDocViewButtonsLogic::SyntaxClick(bool down) {
  syntax_ = down;
  if (down) tag_ = false;
  view_.SetHighlightStyle(HighlightStyle());
  LoadTagColors(view_, options_, tag_);
}

void TDocViewButtonsLogic::TagClick(bool down) {
  tag_ = down;
  if (down) syntax_ = false;
  view_.SetHighlightStyle(HighlightStyle());
}

void TDocViewButtonsLogic::GutterClick(bool down) {
  gutter_ = down;
  // Painted once at the end; the view keeps the focus it had.
  const TFrozenView frozen(view_);
  ShowGutter(view_, options_, down);
}

void TDocViewButtonsLogic::WordWrapClick(bool down) {
  wordWrap_ = down;
  view_.SetWordWrap(down);
}

void TDocViewButtonsLogic::FieldsClick(bool down) {
  fields_ = down;
  view_.SetDisplayAll(down);
}

// Despite its name, insert_ is true while typing overwrites; the button is the one captioned OVR.
void TDocViewButtonsLogic::InsertClick(bool down) {
  insert_ = down;
  view_.SetOverwrite(down);
}

// Only takes note of the mode. The view has already switched when it reports this, so nothing is
// sent back to it.
void TDocViewButtonsLogic::EditModeToggled(bool overwrite) { insert_ = overwrite; }

// The folded state goes into the options at once, and the constructor of the next strip starts
// from it.
void TDocViewButtonsLogic::ShowButtonsClick() {
  buttonsShown_ = !buttonsShown_;
  options_.SetEditorToolbarLarge(buttonsShown_);
}

// Records states without touching the view, so the caller must have the view in that condition
// already. If syntax and tag are both given, tag is dropped to keep them exclusive.
void TDocViewButtonsLogic::SetStates(bool syntax, bool tag, bool gutter, bool wordWrap, bool fields, bool insert,
                                     bool buttonsShown) {
  syntax_ = syntax;
  tag_ = tag && !syntax;
  gutter_ = gutter;
  wordWrap_ = wordWrap;
  fields_ = fields;
  insert_ = insert;
  buttonsShown_ = buttonsShown;
}

// Whole kilobytes, rounded down: 1023 gives "1023 Bytes " and 2047 gives "1Kb ".
QString TDocViewButtonsLogic::DocWeightText(qint64 bytes) {
  if (bytes >= 1024) return QString::number(bytes / 1024) + QStringLiteral("Kb ");
  return QString::number(bytes) + QStringLiteral(" Bytes ");
}

TDocViewButtons::TDocViewButtons(THTMLEditView& view, TTabrixOptions& options, QWidget* parent)
    : QWidget(parent), view_(view), options_(options), logic_(view, options) {
  setObjectName(QStringLiteral("panButtons"));
  // Must exist before the first AddToggle, which adds its button through layout(). The order of
  // the calls below is the order on screen.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  btnShowButtons = new QToolButton(this);
  btnShowButtons->setObjectName(QStringLiteral("btnShowButtons"));
  layout->addWidget(btnShowButtons);
  btnShowButtons->setToolTip(tr("Toggle Document options"));
  spdSyntax = AddToggle(QStringLiteral("spdSyntax"), tr("Syntax"), tr("Syntax Highlighting"),
                        &TDocViewButtonsLogic::SyntaxClick);
  spdTag = AddToggle(QStringLiteral("spdTag"), tr("Tags"), tr("Tag Highlighting"), &TDocViewButtonsLogic::TagClick);
  spdGutter = AddToggle(QStringLiteral("spdGutter"), tr("Gutter"), tr("Gutter"), &TDocViewButtonsLogic::GutterClick);
  spdWordWrap = AddToggle(QStringLiteral("spdWordWrap"), tr("Wrap"), tr("Word Wrap"),
                          &TDocViewButtonsLogic::WordWrapClick);
  spdFields = AddToggle(QStringLiteral("spdFields"), tr("Fields"), tr("Show Hidden Fields"),
                        &TDocViewButtonsLogic::FieldsClick);
  spdInsert = AddToggle(QStringLiteral("spdInsert"), tr("OVR"), tr("Overwrite Text"),
                        &TDocViewButtonsLogic::InsertClick);
  layout->addStretch(1);
  lblDocWeight = new QLabel(tr("Weight"), this);
  lblDocWeight->setToolTip(tr("Click to Refresh/Display the current documents weight"));
  lblDocWeight->setObjectName(QStringLiteral("lblDocWeight"));
  // A QLabel has no clicked signal, so eventFilter picks the mouse press out of the label's
  // events.
  lblDocWeight->installEventFilter(this);
  layout->addWidget(lblDocWeight);
  spdFormat = new QToolButton(this);
  spdFormat->setObjectName(QStringLiteral("spdFormat"));
  spdFormat->setToolTip(tr("File end of line type"));
  layout->addWidget(spdFormat);

  // The handler is looked up at the click, so it may be set after construction or left empty.
  connect(spdFormat, &QToolButton::clicked, this, [this] {
    if (OnFormatClick) OnFormatClick();
  });
  connect(btnShowButtons, &QToolButton::clicked, this, [this] {
    logic_.ShowButtonsClick();
    SetDocumentToolbar(logic_.ButtonsShown());
  });
  connect(&view, &THTMLEditView::EditModeToggled, this, [this](bool overwrite) {
    logic_.EditModeToggled(overwrite);
    Refresh();
  });
  logic_.SetButtonsShown(options.EditorToolbarLarge());
  // These two calls reach through every button pointer, so they have to come after all the widgets
  // are made.
  SetDocumentToolbar(logic_.ButtonsShown());
  Refresh();
}

// SetDisplay has already shown or hidden the gutter, so its result is just recorded here; going
// through GutterClick would do the work a second time.
void TDocViewButtons::ApplyDisplay(QTimer* autoSaveTimer) {
  logic_.SetGutterState(SetDisplay(view_, options_, autoSaveTimer));
  Refresh();
}

QToolButton* TDocViewButtons::AddToggle(const QString& name, const QString& caption, const QString& hint,
                                        void (TDocViewButtonsLogic::*click)(bool)) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setCheckable(true);
  layout()->addWidget(button);
  // A checkable button sends its new state with clicked, which arrives as down. All toggles are
  // refreshed afterwards because one click may release another button.
  connect(button, &QToolButton::clicked, this, [this, click](bool down) {
    (logic_.*click)(down);
    Refresh();
  });
  return button;
}

void TDocViewButtons::Refresh() {
  const struct {
    QToolButton* button;
    bool down;
  } states[] = {{spdSyntax, logic_.Syntax()},     {spdTag, logic_.Tag()},       {spdGutter, logic_.Gutter()},
                {spdWordWrap, logic_.WordWrap()}, {spdFields, logic_.Fields()}, {spdInsert, logic_.Insert()}};
  for (const auto& s : states) {
    // setChecked emits toggled when the state changes; blocked, a refresh stays silent and cannot
    // be taken for a user's action.
    const QSignalBlocker block(s.button);
    s.button->setChecked(s.down);
  }
}

void TDocViewButtons::SetDocumentToolbar(bool show) {
  // btnShowButtons is left out of the list on purpose: it stays visible when the strip is folded,
  // as the means to unfold it.
  for (QToolButton* b : {spdSyntax, spdTag, spdGutter, spdWordWrap, spdFields, spdInsert, spdFormat})
    b->setVisible(show);
  lblDocWeight->setVisible(show);
  // Folded to a strip 8 high, the button's glyph fits that strip.
  btnShowButtons->setIcon(ResourceIcon(show ? QStringLiteral("bmpDocToolbarCollapse") : QStringLiteral("bmpDocToolbarExpand")));
  btnShowButtons->setIconSize(show ? QSize(16, 16) : QSize(16, 6));
  btnShowButtons->setFixedHeight(show ? 22 : 8);
  setFixedHeight(show ? 23 : 8);
}

void TDocViewButtons::SetFormatGlyph(const QString& glyph, const QString& name) {
  ShowResourceGlyph(spdFormat, glyph, name);
}

void TDocViewButtons::SetDocumentWeight(qint64 bytes) {
  lblDocWeight->setText(TDocViewButtonsLogic::DocWeightText(bytes));
}

bool TDocViewButtons::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblDocWeight && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OnWeightClick)
    OnWeightClick();
  // The press is not swallowed: the base class returns false, so the label still receives it.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tabrix
