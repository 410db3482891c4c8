/*
 * Runs the dialog that lists, edits and removes styles, switching one window between a list page
 * and an edit page. The edit page is built from tables: PanelRows says which named controls each
 * property panel has, and the model's Controls() says of which kind they are. Each widget is kept
 * in controls_ under its name, and Fields and SetFields carry values between those widgets and a
 * TStyleFields. Loading, saving and blank values go through the model and the style library
 * functions. BuildForm must have made all the controls before anything looks one up by name.
 */
#include "styles/fStyles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/brinedit.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uResourceGlyphs.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleSheet.h"

namespace tabrix {

namespace {

/// One row of a property panel: a caption and the controls beside it.
struct TPanelRow {
  // May hold a "&" mnemonic, which leads to the row's first control. An empty caption gives a row
  // without a label.
  const char* Caption;
  // Names that become the widgets' object names and their keys in controls_. BuildPanel picks the
  // widget by the prefix btn, rad or chk, and otherwise by the kind in the model's table.
  QStringList Controls;
};

// The radio buttons' captions.
const QHash<QString, QString>& RadioCaptions() {
  static const QHash<QString, QString> captions = {
      {QStringLiteral("radNormal"), QStringLiteral("&Normal")},
      {QStringLiteral("radVisited"), QStringLiteral("&Visited")},
      {QStringLiteral("radActive"), QStringLiteral("&Active")},
      {QStringLiteral("radRepeat"), QStringLiteral("&Repeat")},
      {QStringLiteral("radNoRepeat"), QStringLiteral("&No Repeat")},
      {QStringLiteral("radRepeatHorizontal"), QStringLiteral("Repeat &Horizontal")},
      {QStringLiteral("radRepeatVertical"), QStringLiteral("Repeat &Vertical")},
      {QStringLiteral("radFixed"), QStringLiteral("&Fixed")},
  };
  return captions;
}

const QHash<QString, QString>& CheckCaptions() {
  static const QHash<QString, QString> captions = {
      {QStringLiteral("chkBold"), QStringLiteral("&Bold")},
      {QStringLiteral("chkItalic"), QStringLiteral("&Italic")},
      {QStringLiteral("chkStrikethrough"), QStringLiteral("&Strikethrough")},
      {QStringLiteral("chkBlink"), QStringLiteral("&Blink")},
      {QStringLiteral("chkUnderline"), QStringLiteral("&Underline")},
      {QStringLiteral("chkOverline"), QStringLiteral("O&verline")},
  };
  return captions;
}

// Gives eight names in pairs, for example seditMarginLeft, cmbMarginLeft, seditMarginRight,
// cmbMarginRight and so on. PanelRows cuts them by position, so the order left, right, top, bottom
// must stay the same in both.
QStringList Sides(const char* box, const char* unit) {
  QStringList out;
  for (const char* side : {"Left", "Right", "Top", "Bottom"})
    out << QLatin1String(box) + QLatin1String(side) << QLatin1String(unit) + QLatin1String(side);
  return out;
}

// A name that matches no branch gives no rows, and so an empty page. A control named here must
// also be known to the model's table, or its value is neither read nor set.
std::vector<TPanelRow> PanelRows(const QString& panel) {
  const auto sides = [](const char* box, const char* unit) {
    const QStringList names = Sides(box, unit);
    return std::vector<TPanelRow>{{"&Left:", names.mid(0, 2)},
                                  {"&Right: ", names.mid(2, 2)},
                                  {"&Top: ", names.mid(4, 2)},
                                  {"&Bottom: ", names.mid(6, 2)}};
  };
  if (panel == QLatin1String("Text"))
    return {{"&Font:", {"cmbFont"}},
            {"&Size:", {"seditSize", "cmbSizetype"}},
            {"Line &Height:", {"sEditLineHeight", "cmbLineHeight"}},
            {"Text &Indent:", {"seditTextIndent", "cmbTextIndent"}},
            {"&Applies To:", {"cmbAppliesTo"}},
            {"Ali&gn: ", {"cmbAlign"}},
            {"&Case:", {"cmbCase"}},
            {" &WhiteSpace:", {"cmbWhiteSpace"}},
            {"Co&lor:", {"pnlFontColour"}}};
  if (panel == QLatin1String("Effects"))
    return {{"", {"chkBold", "chkItalic", "chkStrikethrough"}}, {"", {"chkBlink", "chkUnderline", "chkOverline"}}};
  if (panel == QLatin1String("Anchor"))
    return {{"A normal Anchor : ", {"radNormal"}},
            {"A vsited Anchor :", {"radVisited"}},
            {"An active Anchor : ", {"radActive"}}};
  if (panel == QLatin1String("List"))
    return {{"List &Style: ", {"cmbListStyle"}},
            {"&URL: ", {"editURL", "btnURL"}},
            {"List &Position:", {"cmbListPosition"}}};
  if (panel == QLatin1String("Spacing"))
    return {{"&Letter Spacing:", {"seditLetterSpacing", "cmbLetterSpacing"}},
            {" &Word Spacing:", {"seditWordSpacing", "cmbWordSpacing"}}};
  if (panel == QLatin1String("Container"))
    return {{" &Width:", {"seditWidth", "cmbWidth"}},
            {"&Height: ", {"seditHeight", "cmbHeight"}},
            {"&Alignment:", {"cmbAlignment"}}};
  if (panel == QLatin1String("Float"))
    return {{"Side &Flow: ", {"cmbFloatSlideFlow"}}, {"&Clear:", {"cmbFloatClear"}}};
  if (panel == QLatin1String("Background"))
    return {{"&Color: ", {"pnlBackgroundColor"}},
            {"&Filename: ", {"editBackgroundURL", "btnBackgroundURL"}},
            {"", {"radRepeat", "radNoRepeat", "radRepeatHorizontal"}},
            {"", {"radRepeatVertical", "radFixed"}},
            {"&X Coord :", {"seditXCoord", "cmbXCoord"}},
            {"&Y Coord :", {"seditYCoord", "cmbYCoord"}}};
  if (panel == QLatin1String("Margin")) return sides("seditMargin", "cmbMargin");
  if (panel == QLatin1String("Padding")) return sides("seditPadding", "cmbPadding");
  if (panel == QLatin1String("Border"))
    return {{"&Left:", {"cmbBorderLeft"}},    {"&Right: ", {"cmbBorderRight"}},
            {"&Top: ", {"cmbBorderTop"}},     {"&Bottom: ", {"cmbBorderBottom"}},
            {"L&eft:", {"cmbBorderStyleLeft"}}, {"R&ight: ", {"cmbBorderStyleRight"}},
            {"T&op: ", {"cmbBorderStyleTop"}}, {"Botto&m: ", {"cmbBorderStyleBottom"}}};
  return {};
}

// The same words serve as the keys of panels_, the branches of PanelRows and the texts of the tree
// items; a change to one has to be made in all three. The first entry is the page the stack shows
// at the start.
const QStringList kPanels = {QStringLiteral("Text"),      QStringLiteral("Effects"),    QStringLiteral("List"),
                             QStringLiteral("Spacing"),   QStringLiteral("Anchor"),     QStringLiteral("Container"),
                             QStringLiteral("Float"),     QStringLiteral("Background"), QStringLiteral("Margin"),
                             QStringLiteral("Border"),    QStringLiteral("Padding")};

// "What's This?" numbers of the controls.
const QHash<QString, int>& WhatsThisNumbers() {
  // A number box and its unit list share one number, as seditSize and cmbSizetype do with 5. A
  // control left out here gets 0 on lookup and no "What's This?" menu.
  static const QHash<QString, int> numbers = {
      {"editStyleName", 1}, {"cmbTags", 2},          {"cmbFont", 3},           {"cmbAlign", 4},
      {"seditSize", 5},     {"cmbSizetype", 5},      {"cmbCase", 6},           {"sEditLineHeight", 7},
      {"cmbLineHeight", 7}, {"cmbWhiteSpace", 8},    {"seditTextIndent", 9},   {"cmbTextIndent", 9},
      {"pnlFontColour", 10}, {"cmbAppliesTo", 11},   {"chkBold", 12},          {"chkItalic", 13},
      {"chkStrikethrough", 14}, {"chkBlink", 15},    {"chkUnderline", 16},     {"chkOverline", 17},
      {"cmbListStyle", 18}, {"cmbListPosition", 20}, {"seditLetterSpacing", 21}, {"cmbLetterSpacing", 21},
      {"seditWordSpacing", 22}, {"cmbWordSpacing", 22}, {"seditWidth", 23},    {"cmbWidth", 23},
      {"seditHeight", 24},  {"cmbHeight", 24},       {"cmbAlignment", 25},     {"cmbFloatSlideFlow", 26},
      {"cmbFloatClear", 27}, {"editBackgroundURL", 28}, {"pnlBackgroundColor", 29}, {"radRepeat", 30},
      {"radNoRepeat", 30},  {"radRepeatHorizontal", 30}, {"radRepeatVertical", 30}, {"radFixed", 30},
  };
  return numbers;
}

// Caption and pattern alternate between the bars; the patterns of one entry are parted by
// semicolons.
const char kListFilter[] =
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files "
    "(*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*";
const char kBackgroundFilter[] = "Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*";

QPushButton* FooterButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a QDialog a focused auto-default button takes over the default role. With that off, the
  // default stays with the button ShowEditMode chose.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The model has to exist before BuildForm runs, because BuildPanel fills the combo boxes from its
// item lists.
TfrmStyles::TfrmStyles(QWidget* parent)
    : QDialog(parent), model_(std::make_unique<TStyleEditorModel>(StyleEditorFonts(), QStringList())) {
  setObjectName(QStringLiteral("frmStyles"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("Edit Styles"));
  StyleLibraryDir();  // made when missing
  BuildForm();
}

// Defined here, where the model's type is complete, as unique_ptr needs to delete it.
TfrmStyles::~TfrmStyles() = default;

// The order counts: pages and controls first, then the help menu and the connections that look
// controls up by name, and last ShowEditMode and ClearFields, which touch nearly all of them.
void TfrmStyles::BuildForm() {
  resize(560, 420);
  auto* top = new QVBoxLayout(this);
  panModes = new QStackedWidget(this);
  top->addWidget(panModes, 1);

  // ---- list mode
  panMenu = new QWidget(panModes);
  panMenu->setObjectName(QStringLiteral("panMenu"));
  auto* menu = new QHBoxLayout(panMenu);
  auto* listSide = new QVBoxLayout;
  listSide->addWidget(new QLabel(QStringLiteral("Existing Styles "), panMenu));
  lstStyles = new QListWidget(panMenu);
  lstStyles->setObjectName(QStringLiteral("lstStyles"));
  // The list sorts itself, so a row number says nothing about the order of ListStyles(); the
  // handlers go by the item's text.
  lstStyles->setSortingEnabled(true);
  listSide->addWidget(lstStyles, 1);
  auto* listButtons = new QHBoxLayout;
  btnNew = FooterButton(panMenu, "btnNew", "&New");
  btnEdit = FooterButton(panMenu, "btnEdit", "&Edit");
  btnEdit->setToolTip(QStringLiteral("Edit an Existing Style"));
  btnRemove = FooterButton(panMenu, "btnRemove", "&Remove");
  btnRemove->setToolTip(QStringLiteral("Remove an Existing Style"));
  for (QPushButton* b : {btnNew, btnEdit, btnRemove}) listButtons->addWidget(b);
  listSide->addLayout(listButtons);
  menu->addLayout(listSide, 1);
  auto* texts = new QVBoxLayout;
  for (const char* text :
       {"Cascading Style Sheets separate presentation from HyperText Markup.  They give an author the power to apply "
        "detailed formatting to existing tags, such as weight, decoration, size and color.",
        "Containers may also be given styles, and any objects residing inside will inherit the style of the "
        "enclosing container.",
        "The advantages of Cascading Style Sheets are clear: a single file may be linked from every page across a Web "
        "site, allowing easy global formatting changes. "}) {
    auto* label = new QLabel(QString::fromLatin1(text), panMenu);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  texts->addStretch();
  menu->addLayout(texts, 1);
  panModes->addWidget(panMenu);

  // ---- edit mode
  panMain = new QWidget(panModes);
  panMain->setObjectName(QStringLiteral("panMain"));
  auto* main = new QVBoxLayout(panMain);
  auto* groupStyle = new QGroupBox(panMain);
  groupStyle->setObjectName(QStringLiteral("groupStyle"));
  auto* inGroup = new QVBoxLayout(groupStyle);
  auto* group = new QFormLayout;
  auto* name = new QLineEdit(panMain);
  auto* tags = new QComboBox(panMain);
  // Editable, so that a tag can be typed that the list doesn't offer.
  tags->setEditable(true);
  auto* cls = new QLineEdit(panMain);
  // Named like the rest of the form's controls, so that scripts reach them.
  name->setObjectName(QStringLiteral("editStyleName"));
  tags->setObjectName(QStringLiteral("cmbTags"));
  cls->setObjectName(QStringLiteral("editClass"));
  // These three are made by hand and not by BuildPanel, but need the same entry: UpdateEnabling
  // and FormActivate, for instance, fetch cmbTags from the map.
  controls_.insert(QStringLiteral("editStyleName"), name);
  controls_.insert(QStringLiteral("cmbTags"), tags);
  controls_.insert(QStringLiteral("editClass"), cls);
  group->addRow(QStringLiteral("&Name:"), name);
  group->addRow(QStringLiteral("&Tag:"), tags);
  group->addRow(QStringLiteral("C&lass Name:"), cls);
  inGroup->addLayout(group);
  auto* help = new QLabel(
      QStringLiteral("Enter your Style Name, choose whether the style will apply to a Class Definition and/or a Tag "
                     "and then enter your properties for the parameters in the Tree List below."),
      groupStyle);
  help->setWordWrap(true);
  inGroup->addWidget(help);
  main->addWidget(groupStyle);
  auto* body = new QHBoxLayout;
  tvStyles = new QTreeWidget(panMain);
  tvStyles->setObjectName(QStringLiteral("tvStyles"));
  tvStyles->setHeaderHidden(true);
  tvStyles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The item texts double as panel names, which the tree's currentItemChanged passes on to
  // ShowTab.
  auto* text = new QTreeWidgetItem(tvStyles, {QStringLiteral("Text")});
  for (const char* child : {"Effects", "List", "Spacing", "Anchor"})
    new QTreeWidgetItem(text, {QString::fromLatin1(child)});
  auto* container = new QTreeWidgetItem(tvStyles, {QStringLiteral("Container")});
  for (const char* child : {"Float", "Background", "Margin", "Border", "Padding"})
    new QTreeWidgetItem(container, {QString::fromLatin1(child)});
  tvStyles->expandAll();
  SetControlHelpContext(tvStyles, 551);
  body->addWidget(tvStyles);
  panProperties = new QStackedWidget(panMain);
  for (const QString& panel : kPanels) {
    QWidget* page = BuildPanel(panel);
    panels_.insert(panel, page);
    panProperties->addWidget(page);
  }
  body->addWidget(panProperties, 1);
  main->addLayout(body, 1);
  panModes->addWidget(panMain);

  // ---- footer
  auto* footer = new QHBoxLayout;
  footer->addStretch();
  // Two pairs of OK and Cancel share the footer. btnOk and btnQuit end the dialog from the list
  // page; btnSave and btnCancel only end the editing. ShowEditMode shows one pair at a time.
  btnOk = FooterButton(this, "btnOk", "&OK");
  btnQuit = FooterButton(this, "btnQuit", "&Cancel");
  btnSave = FooterButton(this, "btnSave", "&OK");
  btnCancel = FooterButton(this, "btnCancel", "&Cancel");
  btnHelp = FooterButton(this, "btnHelp", "&Help");
  for (QPushButton* b : {btnOk, btnQuit, btnSave, btnCancel, btnHelp}) footer->addWidget(b);
  top->addLayout(footer);

  popHelp = new QMenu(this);
  popHelp->setObjectName(QStringLiteral("popHelp"));
  popHelp->addAction(QStringLiteral("What's This?"), this, &TfrmStyles::WhatsThisClick);
  // Has to come after the last BuildPanel call, since it sees only the controls already in the
  // map.
  for (auto it = controls_.constBegin(); it != controls_.constEnd(); ++it) {
    const int number = WhatsThisNumbers().value(it.key());
    if (!number) continue;
    whatsThis_.insert(it.value(), number);
    it.value()->installEventFilter(this);
    it.value()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widget is captured by value, because the iterator moves on. Its number is set before the
    // menu opens, for WhatsThisClick to read.
    connect(it.value(), &QWidget::customContextMenuRequested, this, [this, w = it.value()](const QPoint& at) {
      whatsThisNumber_ = whatsThis_.value(w);
      popHelp->popup(w->mapToGlobal(at));
    });
  }

  connect(btnNew, &QPushButton::clicked, this, &TfrmStyles::btnNewClick);
  connect(btnEdit, &QPushButton::clicked, this, &TfrmStyles::btnEditClick);
  connect(lstStyles, &QListWidget::itemDoubleClicked, this, &TfrmStyles::btnEditClick);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmStyles::btnRemoveClick);
  connect(btnSave, &QPushButton::clicked, this, &TfrmStyles::btnSaveClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmStyles::btnCancelClick);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TfrmStyles::btnHelpClick);
  connect(tvStyles, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The item is null when the tree has no current item any more.
    if (item) ShowTab(item->text(0));
  });
  connect(tags, &QComboBox::editTextChanged, this, &TfrmStyles::UpdateEnabling);
  for (const QString& box : {QStringLiteral("chkStrikethrough"), QStringLiteral("chkBlink"),
                             QStringLiteral("chkUnderline"), QStringLiteral("chkOverline")}) {
    auto* check = static_cast<QCheckBox*>(controls_.value(box));
    // clicked and not toggled: it comes after the box has changed, so Fields() already holds the
    // new state, and the setChecked calls in SetFields don't raise it, so this doesn't call
    // itself.
    connect(check, &QCheckBox::clicked, this, [this, box](bool checked) {
      TStyleFields fields = Fields();
      TStyleEditorModel::CheckDecoration(fields, box, checked);
      SetFields(fields);
    });
  }
  // Each button of the group is connected, not just radFixed: choosing another one clears radFixed
  // without a click on it, and the coordinate boxes must follow.
  for (const TStyleControl& control : TStyleEditorModel::Controls())
    if (control.Name == QLatin1String("grpRepeat"))
      for (const QString& radio : control.Buttons)
        connect(static_cast<QRadioButton*>(controls_.value(radio)), &QRadioButton::clicked, this,
                &TfrmStyles::UpdateEnabling);
  connect(static_cast<QPushButton*>(controls_.value(QStringLiteral("btnURL"))), &QPushButton::clicked, this,
          [this] { Browse(QStringLiteral("editURL"), QString::fromLatin1(kListFilter)); });
  connect(static_cast<QPushButton*>(controls_.value(QStringLiteral("btnBackgroundURL"))), &QPushButton::clicked,
          this, [this] { Browse(QStringLiteral("editBackgroundURL"), QString::fromLatin1(kBackgroundFilter)); });

  ShowEditMode(false);
  ClearFields();
}

// Makes one page and enters its controls in controls_. The kinds come from the model's table, the
// rows and their order from PanelRows.
QWidget* TfrmStyles::BuildPanel(const QString& panel) {
  auto* page = new QWidget(panProperties);
  page->setObjectName(QStringLiteral("pan") + panel);
  auto* form = new QFormLayout(page);
  QHash<QString, TStyleControl> known;
  for (const TStyleControl& control : TStyleEditorModel::Controls()) known.insert(control.Name, control);
  QHash<QString, QButtonGroup*> groups;
  // Exclusive choice follows the table's Buttons and not the layout, so buttons in separate rows
  // can still belong together. SetFields also relies on each radio button having a group.
  for (const TStyleControl& control : TStyleEditorModel::Controls())
    if (control.Kind == TStyleControlKind::Radio) {
      auto* group = new QButtonGroup(page);
      group->setExclusive(true);
      for (const QString& button : control.Buttons) groups.insert(button, group);
    }
  for (const TPanelRow& row : PanelRows(panel)) {
    auto* line = new QHBoxLayout;
    for (const QString& name : row.Controls) {
      QWidget* widget = nullptr;
      // The prefixes are tested before the kind, as browse buttons are no value controls and radio
      // buttons stand in the table under their group's Buttons.
      if (name.startsWith(QLatin1String("btn"))) {
        // The two browse buttons, each for its address box.
        auto* button = new QPushButton(page);
        ShowResourceGlyph(button, QStringLiteral("bmpOpen"), QStringLiteral("Browse"));
        button->setAutoDefault(false);
        widget = button;
      } else if (name.startsWith(QLatin1String("rad"))) {
        auto* radio = new QRadioButton(RadioCaptions().value(name), page);
        // Each "rad" name in PanelRows must be among the Buttons of a Radio control in the model's
        // table; without an entry there would be no group to call here.
        groups.value(name)->addButton(radio);
        widget = radio;
      } else if (name.startsWith(QLatin1String("chk"))) {
        widget = new QCheckBox(CheckCaptions().value(name), page);
      } else if (known.value(name).Kind == TStyleControlKind::Colour) {
        // Fields and SetFields cast this widget to TBrinColourPicker, so the factory has to
        // deliver one.
        widget = ColourControls().CreateColourValue(page);
      } else if (known.value(name).Kind == TStyleControlKind::Combo) {
        auto* combo = new QComboBox(page);
        combo->addItems(model_->Items(known.value(name).List));
        widget = combo;
      } else if (known.value(name).Kind == TStyleControlKind::Number) {
        auto* edit = new TBrinEdit(page);
        edit->NumericOnly = true;
        widget = edit;
      } else {
        widget = new QLineEdit(page);
      }
      widget->setObjectName(name);
      controls_.insert(name, widget);
      // Text and combo boxes take up the spare width, the rest keep their own size: in the "&URL:"
      // row editURL stretches and btnURL does not.
      line->addWidget(widget, widget->inherits("QComboBox") || widget->inherits("QLineEdit") ? 1 : 0);
    }
    // Without a caption the controls span both columns, and the label steps below don't apply.
    if (QString::fromLatin1(row.Caption).isEmpty()) {
      form->addRow(line);
      continue;
    }
    auto* label = new QLabel(QString::fromLatin1(row.Caption), page);
    if (!row.Controls.isEmpty()) label->setBuddy(controls_.value(row.Controls.first()));
    form->addRow(label, line);
    // Kept so that UpdateEnabling can grey the captions together with their controls.
    if (panel == QLatin1String("Anchor")) anchorLabels_ << label;
    if (row.Controls.first() == QLatin1String("seditXCoord") || row.Controls.first() == QLatin1String("seditYCoord"))
      positionLabels_ << label;
  }
  if (panel == QLatin1String("Anchor")) {
    auto* note = new QLabel(QStringLiteral("Note : The anchor opttions will only be enabled if the current style is "
                                           "being applied to the Anchor Tag - A"),
                            page);
    note->setWordWrap(true);
    form->addRow(note);
  }
  return page;
}

// Reads by the model's table, so each entry other than a radio group needs its widget in
// controls_. Disabled controls are read as well; greying one out doesn't drop its value.
TStyleFields TfrmStyles::Fields() const {
  TStyleFields fields;
  for (const TStyleControl& control : TStyleEditorModel::Controls()) {
    // Null for a group such as grpRepeat, which has no widget of its own; the Radio case goes by
    // the names in Buttons.
    QWidget* widget = controls_.value(control.Name);
    switch (control.Kind) {
      case TStyleControlKind::Edit:
      case TStyleControlKind::Number:
        // A control of these kinds may also be an editable combo box, whose typed text then
        // counts.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) fields.Text.insert(control.Name, combo->currentText());
        else fields.Text.insert(control.Name, static_cast<QLineEdit*>(widget)->text());
        break;
      case TStyleControlKind::Combo: fields.Text.insert(control.Name, static_cast<QComboBox*>(widget)->currentText()); break;
      case TStyleControlKind::Colour:
        fields.Text.insert(control.Name, static_cast<TBrinColourPicker*>(widget)->Text());
        break;
      case TStyleControlKind::Check:
        if (static_cast<QCheckBox*>(widget)->isChecked()) fields.Checked.insert(control.Name);
        break;
      case TStyleControlKind::Radio:
        for (const QString& button : control.Buttons)
          if (static_cast<QRadioButton*>(controls_.value(button))->isChecked()) fields.Checked.insert(button);
        break;
    }
  }
  return fields;
}

// The counterpart of Fields: a control that the given fields don't mention is emptied or
// unchecked, so nothing of the style shown before stays behind, save for combo boxes without a
// blank entry.
void TfrmStyles::SetFields(const TStyleFields& fields) {
  for (const TStyleControl& control : TStyleEditorModel::Controls()) {
    QWidget* widget = controls_.value(control.Name);
    const QString text = fields.text(control.Name);
    switch (control.Kind) {
      case TStyleControlKind::Edit:
      case TStyleControlKind::Number:
        if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setEditText(text);
        else static_cast<QLineEdit*>(widget)->setText(text);
        break;
      case TStyleControlKind::Combo: {
        auto* combo = static_cast<QComboBox*>(widget);
        // Compares the whole text without regard to case, so "arial" finds "Arial".
        int index = combo->findText(text, Qt::MatchFixedString);
        // A font that is not installed is shown as the style names it.
        if (index < 0 && !text.isEmpty()) {
          // Applies to each Combo control, not just the fonts. The added entry stays in the list
          // for as long as the dialog lives.
          combo->addItem(text);
          index = combo->count() - 1;
        }
        // An empty text that isn't in the list leaves -1, which becomes 0, the first entry.
        combo->setCurrentIndex(std::max(0, index));
        break;
      }
      case TStyleControlKind::Colour: {
        auto* colour = static_cast<TBrinColourPicker*>(widget);
        colour->SetText(text);
        // A control that takes only hexadecimal digits gets the colour so.
        int red = -1, green = -1, blue = -1;
        ColourTextToRGB(text, red, green, blue);
        if (colour->Text() != text && red >= 0) colour->SetText(ColourToHexText(QColor(red, green, blue)));
        break;
      }
      case TStyleControlKind::Check: static_cast<QCheckBox*>(widget)->setChecked(fields.checked(control.Name)); break;
      case TStyleControlKind::Radio: {
        auto* first = static_cast<QRadioButton*>(controls_.value(control.Buttons.first()));
        QButtonGroup* group = first->group();
        // An exclusive group won't let its checked button be unchecked, so a style that names no
        // button could not clear the old choice. The rule is lifted for the loop and put back
        // after it.
        group->setExclusive(false);
        for (const QString& button : control.Buttons)
          static_cast<QRadioButton*>(controls_.value(button))->setChecked(fields.checked(button));
        group->setExclusive(true);
        break;
      }
    }
  }
  // setChecked raises no clicked signal, so the enabling has to be brought up to date by hand.
  UpdateEnabling();
}

// Two separate rules: the anchor buttons follow the tag that is typed or chosen, the coordinate
// boxes follow radFixed. Only the enabled state changes; values stay as they are.
void TfrmStyles::UpdateEnabling() {
  const bool anchor = TStyleEditorModel::AnchorEnabled(static_cast<QComboBox*>(controls_.value("cmbTags"))->currentText());
  for (const char* radio : {"radNormal", "radVisited", "radActive"}) controls_.value(QLatin1String(radio))->setEnabled(anchor);
  for (QWidget* label : anchorLabels_) label->setEnabled(anchor);
  const bool fixed = static_cast<QRadioButton*>(controls_.value(QStringLiteral("radFixed")))->isChecked();
  for (const char* box : {"seditXCoord", "cmbXCoord", "seditYCoord", "cmbYCoord"})
    controls_.value(QLatin1String(box))->setEnabled(fixed);
  for (QWidget* label : positionLabels_) label->setEnabled(fixed);
}

bool TfrmStyles::Editing() const { return panModes->currentWidget() == panMain; }

// A reverse lookup by page, which is unambiguous because each panel has a page of its own.
QString TfrmStyles::CurrentPanel() const { return panels_.key(panProperties->currentWidget()); }

// Changes page, footer buttons and default button together, so that Enter and the visible buttons
// fit the page. It leaves the field values alone; callers clear or fill them.
void TfrmStyles::ShowEditMode(bool editing) {
  panModes->setCurrentWidget(editing ? panMain : panMenu);
  btnOk->setVisible(!editing);
  btnQuit->setVisible(!editing);
  btnSave->setVisible(editing);
  btnCancel->setVisible(editing);
  btnSave->setDefault(editing);
  btnOk->setDefault(!editing);
  // Each edit begins on the Text page, whichever page was open last.
  if (editing) ShowTab(QStringLiteral("Text"));
  // Comes last, because the page and the visible buttons decide how much height is needed.
  GrowToFitLayout();
}

// The dialog's least height leaves out the lines its wrapped help text
// takes at the width it has; without them the rows of the pages below
// would be squeezed, the colour boxes first, their text cut through.
void TfrmStyles::GrowToFitLayout() {
  QLayout* top = layout();
  if (!top) return;
  // Brings the layout up to date first, so that the height is worked out from the present
  // contents.
  top->activate();
  if (!top->hasHeightForWidth()) return;
  const int needed = top->totalHeightForWidth(width());
  // Only ever grows: at a height of 420 a need of 470 resizes to 470, while a need of 400 changes
  // nothing. The width stays, as the need was worked out for it.
  if (needed > height()) resize(width(), needed);
}

void TfrmStyles::ShowTab(const QString& panel) {
  // A name without a page is ignored, so the current page stays.
  if (QWidget* page = panels_.value(panel)) panProperties->setCurrentWidget(page);
}

void TfrmStyles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The lists are filled at the first showing only; a dialog hidden and shown again keeps its
  // state. The height is checked at each showing.
  if (!activated_) FormActivate();
  GrowToFitLayout();
}

void TfrmStyles::FormActivate() {
  activated_ = true;
  ShowEditMode(false);
  auto* tags = static_cast<QComboBox*>(controls_.value(QStringLiteral("cmbTags")));
  tags->clear();
  // A tag file that cannot be read leaves the box empty; the editor works.
  tags->addItems(StyleEditorTags());
  // Adding items to an empty combo box makes the first one current, which would put its tag into
  // the field; this blanks it again.
  tags->setEditText(QString());
  ColourValuesToDecimal();
  lstStyles->clear();
  lstStyles->addItems(ListStyles());
}

void TfrmStyles::ClearFields() {
  // The mode is reset before the values are set, as a box may have been switched to hexadecimal by
  // earlier typing.
  ColourValuesToDecimal();
  SetFields(model_->ClearFields());
}

// The colour boxes start out taking "r,g,b"; a hexadecimal digit typed
// switches a box back to six digits.
void TfrmStyles::ColourValuesToDecimal() {
  // Finds the colour boxes by their type, so a new one is covered without being named here.
  for (QWidget* widget : controls_)
    if (auto* colour = qobject_cast<TBrinColourPicker*>(widget)) colour->SetDecimalMode(true);
}

// Needs no clearing of its own: BuildForm, saving, cancelling and a failed load each leave the
// fields blank.
void TfrmStyles::btnNewClick() { ShowEditMode(true); }

// Serves the button and a double click on the list. The fields are cleared before loading, so a
// style that can't be loaded leaves them blank and the list page in view.
void TfrmStyles::btnEditClick() {
  QListWidgetItem* item = lstStyles->currentItem();
  if (!item) return;
  ClearFields();
  TStyleSheet style;
  if (!LoadStyleByName(item->text(), style)) return;
  SetFields(model_->PopulateFields(style));
  ShowEditMode(true);
}

void TfrmStyles::btnRemoveClick() {
  QListWidgetItem* item = lstStyles->currentItem();
  if (!item) return;
  if (!RemoveStyle(item->text())) {
    MessageDlg(QStringLiteral("Could not remove the style ") + item->text() + QLatin1Char('.'), mtError, mbOK);
    return;
  }
  // Deleting the item also takes it out of the list widget. This happens only once the style
  // itself has been removed, so a failure leaves its row in place.
  delete item;
}

void TfrmStyles::btnSaveClick() {
  QString focus;
  // On refusal the model may name the control at fault; it gets the focus, and the edit page stays
  // open with the entries untouched. An empty or unknown name finds no widget and moves nothing.
  if (!model_->SaveStyle(Fields(), &focus)) {
    if (QWidget* control = controls_.value(focus)) control->setFocus();
    return;
  }
  // Read again in full, as the saved style may be a new one.
  lstStyles->clear();
  lstStyles->addItems(ListStyles());
  ShowEditMode(false);
  ClearFields();
}

// Drops the entries without saving; clearing them here is what lets btnNewClick start with blank
// fields.
void TfrmStyles::btnCancelClick() {
  ClearFields();
  ShowEditMode(false);
}

void TfrmStyles::btnHelpClick() { ShowHelpContext(652); }

void TfrmStyles::WhatsThisClick() {
  // Zero means that no control with a number has had the focus or been right-clicked yet.
  if (whatsThisNumber_ > 0) ShowHelpContext(whatsThisNumber_);
}

// Notes the number of the control that gets the focus, so that the menu has one to go by. The
// event itself is passed on in every case.
bool TfrmStyles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && whatsThis_.contains(watched)) whatsThisNumber_ = whatsThis_.value(watched);
  return QDialog::eventFilter(watched, event);
}

// Shared by both browse buttons, which differ in target box and filter. The edit name must belong
// to a QLineEdit in controls_. Cancelling the file dialog leaves the box as it was; a chosen path
// is entered as a file URL.
void TfrmStyles::Browse(const QString& edit, const QString& filter) {
  TFileDialog dialog(this);
  dialog.Title = QStringLiteral("Open File");
  dialog.Filter = filter;
  dialog.DefaultExt = TabrixOptions().DefaultDocExtension();
  dialog.InitialDir = TabrixOptions().DocumentDirectory();
  dialog.WinOptions = kOpenWinOptions;
  dialog.CustomOptions = kOpenCustomOptions;
  if (!dialog.Execute()) return;
  static_cast<QLineEdit*>(controls_.value(edit))->setText(LocalPathToFileURL(dialog.Filename));
}

}  // namespace tabrix
