/*
 * Runs a wizard that collects form elements, edits each on a page for its kind, asks where the
 * data goes and compiles the result into TagText. Elements is the model and the source of truth:
 * the list widget and the editor boxes are refilled from it, and an edit in a box is written back
 * to its current element. One table of page layouts drives the add buttons, the editor pages and
 * the flat list of editors that loading and writing back both walk. Because Qt signals fire for
 * changes made by code as well as by the user, loading_ must be set around each refill of the list
 * or the boxes.
 */
#include "tagdialogs/fFormWiz.h"

#include "common/uFormLabels.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "tagdialogs/fFormFields.h"
#include "tagdialogs/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

// Drags both start and end in this list, and the move action is the default so that an element can
// be dragged without holding a key. The drop itself is handled in dropEvent, not by the base
// class.
TFormElementListView::TFormElementListView(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

// The base class goes first, so the current row has already moved, and currentRowChanged has been
// handled, by the time OnPress runs. Other buttons stop after the base step, and an empty list
// stops there too, so OnPress is not called with -1.
void TFormElementListView::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || count() == 0) return;
  const int row = indexAt(event->position().toPoint()).row();
  // A press below the items gives row -1 and is taken as the last item: with 4 elements OnPress
  // gets 3.
  if (OnPress) OnPress(row < 0 ? count() - 1 : row);
}

void TFormElementListView::dragEnterEvent(QDragEnterEvent* event) {
  // The source is null for a drag that comes from another application, so the cast fails and the
  // drag is refused. Any list widget of this program passes, not just this one.
  if (qobject_cast<QListWidget*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

// Qt asks again on each move of the drag, so the same test is repeated here; accepting the drag on
// entry alone would not settle it.
void TFormElementListView::dragMoveEvent(QDragMoveEvent* event) {
  if (qobject_cast<QListWidget*>(event->source())) event->acceptProposedAction();
  else event->ignore();
}

void TFormElementListView::dropEvent(QDropEvent* event) {
  // The model moves the element; the list is refilled from it.
  const int row = indexAt(event->position().toPoint()).row();
  // The view that started the drag removes its dragged rows when the result is a move. Reporting
  // IgnoreAction stops that, since the rows are rebuilt from the model by OnDrop and a second
  // removal would leave the list out of step with it.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // A drop below the items has row -1 and changes nothing, unlike a press there, which counts as
  // the last item.
  if (row >= 0 && OnDrop) OnDrop(row);
}

namespace {

// Names the member of TFormFieldValues that a control edits. Checked and Multiple are flags and
// belong to check boxes; the others are strings and belong to line edits and memos.
enum class TField { Name, Size, MaxLength, Value, Rows, Cols, Src, Checked, Multiple };

// Maps a field to the string inside v, so one loop can read or write any text box. The pointer is
// into v and lasts no longer than v does. Callers dereference it without a test, so a line edit or
// memo must not be given Checked or Multiple in the table, for which the result is null.
QString* TextField(TFormFieldValues& v, TField field) {
  switch (field) {
    case TField::Name: return &v.Name;
    case TField::Size: return &v.Size;
    case TField::MaxLength: return &v.MaxLength;
    case TField::Value: return &v.Value;
    case TField::Rows: return &v.Rows;
    case TField::Cols: return &v.Cols;
    case TField::Src: return &v.Src;
    default: return nullptr;
  }
}

// One control of an editor page. The start of its name picks the widget: "chk" makes a check box,
// "mem" a multi-line memo, and anything else a line edit. The field must suit that choice, a flag
// for a check box and a string for the others.
struct TEditorLayout {
  const char* name;
  const char* label;
  int context;
  TField field;
};

// One element kind: its editor page and its add button. The hint holds two texts parted by "|",
// the button's caption before it and the tooltip after it.
struct TPageLayout {
  TFormFieldKind kind;
  const char* tab;
  const char* button;
  const char* hint;
  const char* text;
  std::vector<TEditorLayout> editors;
};

// The order of the entries is the order of the add buttons from top to bottom. It need not follow
// the enum, because pages are looked up by kind through tabs_ and not by position in this table.
const std::vector<TPageLayout>& PageLayouts() {
  using K = TFormFieldKind;
  using F = TField;
  // Built once on first use and kept, so references to its entries stay good while the constructor
  // walks them. The order of the editors within an entry is the order of the rows on the page; the
  // List entry depends on it, since the option grid is inserted at a fixed row.
  static const std::vector<TPageLayout> specs = {
      {K::Text, "tabTextBox", "btnText", "Text Box | Click the button to add a Text Box to the list.",
       "A text box allows a visitor to enter a single line of text into a form and then submit it to you.",
       {{"editTextName", "&Name: ", 71, F::Name},
        {"editTextSize", "Text Element &Size  (number of characters In length): ", 72, F::Size},
        {"editTextlength", "Maximum number of &characters:", 73, F::MaxLength},
        {"editTextValue", "&Default text to appear:", 74, F::Value}}},
      {K::List, "tabListBox", "btnList", "ListBox |Click the button to add a ListBox to the List",
       "The select element is used for menus. Each item in a menu is called an option and each option has its own "
       "properties.",
       {{"editListName", "&Name: ", 123, F::Name},
        {"editListSize", "No. of &Items to display:", 124, F::Size},
        {"chkListMultiple", "Allow &multiple selections", 125, F::Multiple}}},
      {K::Radio, "tabRadio", "btnRadio", "Radio Button |Click the button to add a RadioButton to the List.",
       "Radio buttons are the little circles that click in forms. They are best utilized when you want to make the "
       "user to make one selection only from a multitude of choices.",
       {{"editRadioName", "&Name: ", 116, F::Name},
        {"editRadioValue", "&Default value to return:", 117, F::Value},
        {"chkRadioSelected", "&Selected", 118, F::Checked}}},
      {K::CheckBox, "tabCheck", "btnCheck", "Check Box |Click the button to add a CheckBox to the List. ",
       "Check Boxes are best used when the user is presented with a yes/no choice. Each check box has its own name as "
       "specified by the Name property. You should make this name meaningful so you can decipher the users response "
       "when it is email to you.",
       {{"editCheckName", "&Name: ", 106, F::Name},
        {"editCheckValue", "&Default value to return :", 107, F::Value},
        {"chkCheckBoxChecked", "&Checked", 108, F::Checked}}},
      {K::TextArea, "tabTextArea", "btnTextArea", "Text Area |Click the button to add a Text Area to the List.",
       "Text areas are used when you want extended feedback from a visitor. Otherwise they are just like Text boxes. ",
       {{"editTextAName", "&Name: ", 109, F::Name},
        {"editTextARows", "&Rows: ", 110, F::Rows},
        {"editTextACols", "Number of &characters long: ", 111, F::Cols},
        {"memTextAValue", "&Default text to appear:", 112, F::Value}}},
      {K::Reset, "tabReset", "btnReset", "Reset Button |Click the button to add a Reset Button to the List",
       "The Reset button returns every element in your form to its default value. ",
       {{"editResetValue", "Ca&ption: ", 115, F::Value}}},
      {K::Submit, "tabSubmit", "btnSubmit", "Submit Button  |Click the button to add a Submit Button to the List",
       "The Submit button allows a visitor to send their form choices to you.",
       {{"editSubmitName", "&Name: ", 113, F::Name}, {"editSubmitValue", "&Caption:", 114, F::Value}}},
      {K::Password, "tabPassword", "btnPassword", "Password Box |Click the button to add a Password to the List",
       "Password boxes are just like text entry boxes, but any characters the user inputs are represented as "
       "asterisks. They are used for the entry of confidential information such as credit card numbers, wages or "
       "passwords.",
       {{"editPasswordName", "&Name: ", 119, F::Name},
        {"editPasswordSize", "Element &size  (in characters): ", 120, F::Size},
        {"editPasswordlength", "Maximum number of &characters:", 121, F::MaxLength},
        {"editPasswordValue", "&Default value to return:", 122, F::Value}}},
      {K::Hidden, "tabHidden", "btnHidden", "Hidden Box|Click the button to add a Hidden Box to the List",
       "The Hidden element contains pre-specified values unseen to the user.  When the form is submitted, all of the "
       "data inside the Hidden field is submitted with it \u2013 it usually contains notes about the form, for example "
       "where it is stored, on what site and for what purpose.",
       {{"editHiddenName", "&Name: ", 130, F::Name}, {"editHiddenValue", "&Default value to return:", 131, F::Value}}},
      {K::Image, "tabImage", "btnImage", "Image |Click the button to add an Image to the List",
       "The Image element is essentially a submit button which uses an image instead of the generic gray element. "
       "This element returns two values (x and y) which indicate which part of the image was clicked when the "
       "submission was made.",
       {{"editImageName", "&Name: ", 127, F::Name}, {"editImageFileName", "&Filename: ", 128, F::Src}}},
  };
  return specs;
}

// A page: its picture on the left, the texts and controls on the right.
QVBoxLayout* PictureBeside(QWidget* page, const char* picture) {
  // Giving the layout its page as parent installs it there, so the caller has just to fill the
  // returned column. The stretch of 1 hands all spare width to the column and leaves the picture
  // at its own width.
  auto* row = new QHBoxLayout(page);
  row->addWidget(WizardPicture(page, QLatin1String(picture)));
  auto* column = new QVBoxLayout;
  row->addLayout(column, 1);
  return column;
}

}  // namespace

// Builds all pages up front; later steps switch between them and create no more widgets. The pager
// comes after the pages and the footer because it is given both.
TfrmFormWiz::TfrmFormWiz(QWidget* parent) : TTagDialog(QStringLiteral("frmFormWiz"), QStringLiteral("Form Wizard"), 69, parent) {
  auto* layout = new QVBoxLayout(this);
  KeepFixedSize();
  pages = new QStackedWidget(this);
  layout->addWidget(pages, 1);

  panIntro = new QWidget(pages);
  panIntro->setObjectName(QStringLiteral("panIntro"));
  QVBoxLayout* intro = PictureBeside(panIntro, "imgWizard");
  for (const char* text :
       {"This Wizard will enable you to construct a form easily.  HTML forms closely resemble their paper counterparts "
        "\u2013 they contain boxes for users to fill in.",
        "Forms consist of text boxes to type in, check boxes, drop down selections, upload facilities and radio buttons.  "
        "Each form element has an associated name and a value.",
        "Forms are used when you need complex feedback from visitors to your Web site.  You have probably used forms on "
        "other Web sites before."})
    intro->addWidget(WrappedText(panIntro, QString::fromUtf8(text)));
  intro->addStretch(1);

  // Page 2: the add buttons, the element list and the editor pages.
  panMain = new QWidget(pages);
  panMain->setObjectName(QStringLiteral("panMain"));
  auto* mainRow = new QHBoxLayout(panMain);
  auto* panButtons = new QWidget(panMain);
  panButtons->setObjectName(QStringLiteral("panButtons"));
  auto* buttons = new QVBoxLayout(panButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  mainRow->addWidget(panButtons);
  // Its OnPress and OnDrop are set further down, once the editor pages that they switch between
  // exist.
  listMain = new TFormElementListView(panMain);
  listMain->setObjectName(QStringLiteral("listMain"));
  listMain->setFixedWidth(120);
  listMain->setContextMenuPolicy(Qt::CustomContextMenu);
  mainRow->addWidget(listMain);
  pageMain = new QStackedWidget(panMain);
  pageMain->setObjectName(QStringLiteral("pageMain"));
  pageMain->setMinimumWidth(380);
  mainRow->addWidget(pageMain, 1);

  tabIntro = new QWidget(pageMain);
  tabIntro->setObjectName(QStringLiteral("tabIntro"));
  auto* tabIntroLayout = new QVBoxLayout(tabIntro);
  for (const char* text :
       {"Each of the ten buttons of the left, when clicked, will insert a Form Element onto the Form Element List. Each "
        "Form Element's properties can be edited from the wizard.",
        "To change the order of any of the Form Elements in the Form Element List, just drag a Form Element to its new "
        "position in the list.",
        "To delete any of the Form Elements from the Form Element List, just right click over a Form Element, and "
        "select delete.",
        "Click Help below for help on any of the Form Elements."})
    tabIntroLayout->addWidget(WrappedText(tabIntro, QString::fromUtf8(text)));
  tabIntroLayout->addStretch(1);
  pageMain->addWidget(tabIntro);

  // Indexed by the numeric value of the kind, so each kind must have a value from 0 to 9. A new
  // kind needs this size raised as well as an entry in the page table.
  tabs_.resize(10, nullptr);
  for (const TPageLayout& kindPage : PageLayouts()) {
    // The hint "ListBox |Click the button to add a ListBox to the List" gives the caption
    // "ListBox" and, two lines on, the tooltip "Click the button to add a ListBox to the List".
    // Trimming drops the blanks around the bar.
    auto* add = new QPushButton(QString::fromUtf8(kindPage.hint).section(QLatin1Char('|'), 0, 0).trimmed(), panButtons);
    add->setObjectName(QLatin1String(kindPage.button));
    add->setToolTip(QString::fromUtf8(kindPage.hint).section(QLatin1Char('|'), 1).trimmed());
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter in an editor box
    // could press one of these and add an unwanted element.
    add->setAutoDefault(false);
    buttons->addWidget(add);
    const TFormFieldKind kind = kindPage.kind;
    connect(add, &QPushButton::clicked, this, [this, kind] {
      // Adding switches pageMain to the new element's page, so the current widget must be read
      // after it for the caret to land in the right box.
      AddElement(kind);
      CaretToFirstBoxOf(pageMain->currentWidget());
    });

    auto* tab = new QWidget(pageMain);
    tab->setObjectName(QLatin1String(kindPage.tab));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->addWidget(WrappedText(tab, QString::fromUtf8(kindPage.text)));
    auto* form = new QFormLayout;
    tabLayout->addLayout(form);
    for (const TEditorLayout& e : kindPage.editors) {
      const QString name = QLatin1String(e.name);
      QWidget* control;
      if (name.startsWith(QLatin1String("chk"))) {
        auto* check = new QCheckBox(QLatin1String(e.label), tab);
        // This signal, like the text signals below, also fires when LoadPage fills the control;
        // WriteBack tells the two cases apart by loading_.
        connect(check, &QCheckBox::toggled, this, &TfrmFormWiz::WriteBack);
        form->addRow(check);
        control = check;
      } else if (name.startsWith(QLatin1String("mem"))) {
        auto* memo = new QPlainTextEdit(tab);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(memo, &QPlainTextEdit::textChanged, this, &TfrmFormWiz::WriteBack);
        form->addRow(QLatin1String(e.label), memo);
        control = memo;
      } else {
        auto* edit = new QLineEdit(tab);
        connect(edit, &QLineEdit::textChanged, this, &TfrmFormWiz::WriteBack);
        control = edit;
        if (e.field == TField::Src) {
          auto* browse = BrowseButton(tab);
          connect(browse, &QToolButton::clicked, this, &TfrmFormWiz::spdImgFileClick);
          auto* row = new QHBoxLayout;
          row->addWidget(edit, 1);
          row->addWidget(browse);
          // A caption beside a row (the box and its browse button) would
          // get no buddy from the form and show its "&": the box is it.
          form->addRow(BuddyLabel(tab, QLatin1String(e.label), edit), row);
        } else {
          form->addRow(QLatin1String(e.label), edit);
        }
      }
      control->setObjectName(name);
      SetHelpContext(control, e.context);
      // All kinds share this one list, and readers skip the entries of other kinds. The field is
      // stored as an int because the TField type is local to this source file and the class
      // declaration does not know it.
      editors_.push_back({kind, static_cast<int>(e.field), control});
    }
    // The list page gets an option grid and two row buttons besides its table entries. Both work
    // on the model directly and do not pass through WriteBack or editors_.
    if (kind == TFormFieldKind::List) {
      strOptions = new TOptionGridView({QStringLiteral("Value"), QStringLiteral("Text"), QStringLiteral("Selected (Y)")},
                                       {63, 108, 63}, tab);
      strOptions->setObjectName(QStringLiteral("strOptions"));
      SetHelpContext(strOptions, 126);
      // Name and size already hold rows 0 and 1, so the grid goes in at 2 and its buttons at 3,
      // which pushes the multiple-selection check box down to row 4. Adding or reordering editors
      // in the List entry shifts what these numbers mean.
      form->insertRow(2, strOptions);
      auto* rowButtons = new QHBoxLayout;
      auto* addRow = new QToolButton(tab);
      addRow->setObjectName(QStringLiteral("spdAddRow"));
      addRow->setIcon(DialogGlyph(QStringLiteral("bmpAddRow")));
      addRow->setToolTip(QStringLiteral("Add new row to list"));
      auto* removeRow = new QToolButton(tab);
      removeRow->setObjectName(QStringLiteral("spdRemoveRow"));
      removeRow->setIcon(DialogGlyph(QStringLiteral("bmpRemoveRow")));
      removeRow->setToolTip(QStringLiteral("Remove last row from list"));
      rowButtons->addWidget(addRow);
      rowButtons->addWidget(removeRow);
      rowButtons->addStretch(1);
      form->insertRow(3, rowButtons);
      // The typed text goes to the model first and the grid is then drawn again from it, so the
      // cells show what the model kept and not what was typed.
      strOptions->OnCellEdited = [this](int row, int column, const QString& typed) {
        Elements.SetGridCell(row, column, typed);
        strOptions->ShowGrid(Elements.Grid());
      };
      connect(addRow, &QToolButton::clicked, this, [this] {
        Elements.AddGridRow();
        strOptions->ShowGrid(Elements.Grid());
      });
      connect(removeRow, &QToolButton::clicked, this, [this] {
        Elements.RemoveGridRow();
        strOptions->ShowGrid(Elements.Grid());
      });
      strOptions->ShowGrid(Elements.Grid());
    }
    // The preview box has a fixed size and scales any picture to fill it. It shows the words "file
    // not found" until a picture has been loaded.
    if (kind == TFormFieldKind::Image) {
      pmiPreview = new QLabel(QStringLiteral("file not found"), tab);
      pmiPreview->setObjectName(QStringLiteral("pmiPreview"));
      pmiPreview->setScaledContents(true);
      pmiPreview->setFixedSize(160, 120);
      pmiPreview->setFrameShape(QFrame::Box);
      SetHelpContext(pmiPreview, 129);
      form->addRow(pmiPreview);
    }
    tabLayout->addStretch(1);
    pageMain->addWidget(tab);
    // Stored under the kind and not in creation order, since Page and PageHelpContext both use the
    // index as the kind.
    tabs_[static_cast<size_t>(kind)] = tab;
  }
  buttons->addStretch(1);

  // The page a click shows gives its first box the caret, so that what is
  // typed next goes into it.
  listMain->OnPress = [this](int row) {
    // Selecting loads the element's page, so it has to come before the caret is placed on whatever
    // page is then showing.
    listMainMouseDown(row);
    CaretToFirstBoxOf(pageMain->currentWidget());
  };
  listMain->OnDrop = [this](int row) { listMainDragDrop(row); };
  // Catches row changes that do not come through OnPress, such as the arrow keys. Rows set by code
  // are skipped through loading_, a cleared list reports -1 and is skipped, and a row the model
  // already has as current needs no reload.
  connect(listMain, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!loading_ && row >= 0 && row != Elements.Current()) listMainMouseDown(row);
  });
  // A right press does not reach OnPress, but the base class still makes the pressed item current
  // and the handler above passes that to the model. By the time the menu opens, Delete therefore
  // acts on the element under the mouse.
  auto* popup = new QMenu(listMain);
  QAction* remove = popup->addAction(QStringLiteral("Delete Form Element"));
  remove->setObjectName(QStringLiteral("DeleteFormElement1"));
  connect(remove, &QAction::triggered, this, &TfrmFormWiz::DeleteFormElement1Click);
  connect(listMain, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& at) { popup->popup(listMain->viewport()->mapToGlobal(at)); });

  // Page 3: where the data goes.
  panEmailintro = new QWidget(pages);
  panEmailintro->setObjectName(QStringLiteral("panEmailintro"));
  QVBoxLayout* choice = PictureBeside(panEmailintro, "pbWizardFIntro");
  choice->addWidget(WrappedText(panEmailintro, QStringLiteral("To complete the form, specify where the visitors feedback is going to be sent.")));
  opt_Emailme = new QRadioButton(QStringLiteral("Send all form details to an &email address."), panEmailintro);
  opt_Emailme->setObjectName(QStringLiteral("opt_Emailme"));
  // One of the two must start checked, because Next sends an unchecked e-mail choice to the URL
  // page. Radio buttons with the same parent exclude each other without a button group.
  opt_Emailme->setChecked(true);
  opt_SendElseWhere = new QRadioButton(QStringLiteral("Send form details to a &URL."), panEmailintro);
  opt_SendElseWhere->setObjectName(QStringLiteral("opt_SendElseWhere"));
  choice->addWidget(opt_Emailme);
  choice->addWidget(opt_SendElseWhere);
  choice->addStretch(1);

  // Page 4a: an e-mail address.
  panEmailMail = new QWidget(pages);
  panEmailMail->setObjectName(QStringLiteral("panEmailMail"));
  QVBoxLayout* mail = PictureBeside(panEmailMail, "pbEmailWiz");
  mail->addWidget(WrappedText(panEmailMail, QStringLiteral("Enter an email address in the box below. If you want the form "
                                                    "submissions to be sent to yourself, enter your own email address.")));
  txtEmailAddress = new QLineEdit(panEmailMail);
  txtEmailAddress->setObjectName(QStringLiteral("txtEmailAddress"));
  auto* mailForm = new QFormLayout;
  mailForm->addRow(QStringLiteral("Email &Address:"), txtEmailAddress);
  mail->addLayout(mailForm);
  mail->addWidget(WrappedText(panEmailMail, QStringLiteral("Please note that if you send form details to an email address, the "
                                                    "content will not be formatted.")));
  mail->addStretch(1);

  // Page 4b: the form's properties.
  panEmailForm = new QWidget(pages);
  panEmailForm->setObjectName(QStringLiteral("panEmailForm"));
  QVBoxLayout* props = PictureBeside(panEmailForm, "pbFormWiz");
  auto* propsForm = new QFormLayout;
  cmbMethod = new QComboBox(panEmailForm);
  cmbMethod->setObjectName(QStringLiteral("cmbMethod"));
  // The list offers two methods, but other text can be typed and is passed on as it stands through
  // currentText.
  cmbMethod->setEditable(true);
  cmbMethod->addItems({QStringLiteral("GET"), QStringLiteral("POST")});
  cmbMethod->setEditText(QStringLiteral("GET"));
  txtAction = new QLineEdit(panEmailForm);
  txtAction->setObjectName(QStringLiteral("txtAction"));
  txtEnctype = new QLineEdit(panEmailForm);
  txtEnctype->setObjectName(QStringLiteral("txtEnctype"));
  propsForm->addRow(QStringLiteral("Format (&METHOD type):"), cmbMethod);
  propsForm->addRow(QStringLiteral("URL to send data to (&ACTION):"), txtAction);
  propsForm->addRow(QStringLiteral("Choose data type (&ENCTYPE):"), txtEnctype);
  props->addLayout(propsForm);
  props->addStretch(1);

  // The order here sets the page numbers that the Next and Back steps use: 0 intro, 1 elements, 2
  // destination choice, 3 e-mail address, 4 form properties.
  for (QWidget* page : {panIntro, panMain, panEmailintro, panEmailMail, panEmailForm}) pages->addWidget(page);

  // The footer; Finish lies in Next's place.
  const TWizardFooter footer = AddWizardFooter(*this, layout, QStringLiteral("btnOk"), QStringLiteral("btnCancel"));
  btnHelp = footer.help;
  BackButt = footer.back;
  NextButt = footer.next;
  btnOk = footer.finish;
  btnCancel = footer.cancel;
  pager_ = new TWizardPager(pages, BackButt, NextButt, btnOk, this);
  // The topic is worked out at each click, so it follows the page that is showing then.
  connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(PageHelpContext()); });
  connect(BackButt, &QPushButton::clicked, this, &TfrmFormWiz::BackButtClick);
  connect(NextButt, &QPushButton::clicked, this, &TfrmFormWiz::NextButtClick);
  connect(btnOk, &QPushButton::clicked, this, &TfrmFormWiz::btnOkClick);
  pager_->ShowPage(0);
  pageMain->setCurrentWidget(tabIntro);
}

// Gives the wizard's own topic, 69, except while an element's editor page is showing. That page is
// found by comparing pointers, and its index in tabs_ is its kind, which leads to the kind's own
// topic.
int TfrmFormWiz::PageHelpContext() const {
  if (pages->currentWidget() != panMain || pageMain->currentWidget() == tabIntro) return 69;
  for (size_t kind = 0; kind < tabs_.size(); ++kind)
    if (tabs_[kind] == pageMain->currentWidget()) return FormFieldInfo(static_cast<TFormFieldKind>(kind)).helpContext;
  return 69;
}

// Decides by the page showing, not by a counter, because the path forks at the destination choice.
// The two pages at the end of the fork match no branch, so Next does nothing there.
void TfrmFormWiz::NextButtClick() {
  QWidget* page = pages->currentWidget();
  if (page == panIntro) {
    pager_->ShowPage(1);
  } else if (page == panMain) {
    pager_->ShowPage(2);
  } else if (page == panEmailintro) {
    const bool email = opt_Emailme->isChecked();
    // With the e-mail option checked the way is 0, 1, 2, 3; with the URL option it is 0, 1, 2, 4.
    // Either page is the last one, so Finish is shown in both cases.
    pager_->ShowPage(email ? 3 : 4);
    pager_->ShowFinish(true);
    // What the user types at once is the destination, wherever the focus
    // was when Next was pressed.
    (email ? static_cast<QWidget*>(txtEmailAddress) : cmbMethod)->setFocus(Qt::OtherFocusReason);
  }
}

// Both ends of the fork return to the choice on page 2, where Finish must give way to Next again.
// What was typed stays in the boxes, so the user can switch destination and come back.
void TfrmFormWiz::BackButtClick() {
  QWidget* page = pages->currentWidget();
  if (page == panMain) {
    pager_->ShowPage(0);
  } else if (page == panEmailintro) {
    pager_->ShowPage(1);
  } else if (page == panEmailMail || page == panEmailForm) {
    pager_->ShowPage(2);
    pager_->ShowFinish(false);
  }
}

void TfrmFormWiz::btnOkClick() {
  TFormDestination destination;
  // The page showing decides the destination, not the radio button. The boxes of both pages are
  // copied whatever the choice, and this flag tells the compile step which kind of destination is
  // meant.
  destination.email = pages->currentWidget() == panEmailMail;
  destination.EmailAddress = txtEmailAddress->text();
  destination.Method = cmbMethod->currentText();
  destination.Action = txtAction->text();
  destination.Enctype = txtEnctype->text();
  // The result has to be in TagText before accept() ends the dialog, since it is the finished text
  // that the dialog leaves behind.
  TagText = CompileHTML(Elements.Elements(), destination);
  accept();
}

QWidget* TfrmFormWiz::Page(TFormFieldKind kind) const { return tabs_[static_cast<size_t>(kind)]; }

// The model is changed first and the list then follows it. The new row goes to the end of the list
// widget, so the two agree as long as the model also puts a new element last.
void TfrmFormWiz::AddElement(TFormFieldKind kind) {
  Elements.Add(kind);
  loading_ = true;
  listMain->addItem(FormElementCaption(kind));
  listMain->setCurrentRow(Elements.Current());
  loading_ = false;
  // LoadPage sets and clears loading_ itself, and the flag is a plain bool that does not nest.
  // Calling LoadPage inside the guarded lines above would lift the guard too early.
  LoadPage();
}

// One left press on another item can arrive here twice, first through currentRowChanged and then
// through OnPress. A press below the items arrives through OnPress alone, and setting the row here
// is what moves the highlight to the last item. If the model refuses the row, the list and page
// stay as they are.
void TfrmFormWiz::listMainMouseDown(int row) {
  if (!Elements.Select(row)) return;
  loading_ = true;
  listMain->setCurrentRow(Elements.Current());
  loading_ = false;
  LoadPage();
}

// The row is the item dropped on, and the element moved is the model's current one, not the data
// carried by the drag. The same element stays current afterwards, so its editor page is still
// right and is not loaded again.
void TfrmFormWiz::listMainDragDrop(int row) {
  if (!Elements.MoveCurrentTo(row)) return;
  loading_ = true;
  // Clearing and refilling both change the current row on the way; loading_ keeps those passing
  // rows from selecting elements in the model.
  listMain->clear();
  listMain->addItems(Elements.Captions());
  listMain->setCurrentRow(Elements.Current());
  loading_ = false;
}

void TfrmFormWiz::DeleteFormElement1Click() {
  if (!Elements.DeleteCurrent()) return;
  loading_ = true;
  listMain->clear();
  listMain->addItems(Elements.Captions());
  listMain->setCurrentRow(Elements.Current());
  loading_ = false;
  // Another element, or none, is current now, so the page must be loaded again, unlike after a
  // move. When the last element has gone, LoadPage falls back to the intro page.
  LoadPage();
}

// Brings the boxes of the current element's kind in line with the model. It runs after each change
// of the current element; the pages of other kinds keep their old contents, which are overwritten
// before they are next shown.
void TfrmFormWiz::LoadPage() {
  TCElement* element = Elements.CurrentElement();
  if (!element) {
    pageMain->setCurrentWidget(tabIntro);
    return;
  }
  // Showing an element writes nothing back: its own values are already in it.
  loading_ = true;
  const TFormFieldValues values = Elements.Load();
  for (const TEditor& e : editors_) {
    // An editor of another kind is passed over, so a text box called Name on the radio page is not
    // touched while a check box element is loaded.
    if (e.kind != element->Kind()) continue;
    const auto field = static_cast<TField>(e.field);
    // TextField hands out a pointer that can be written through and so needs a record that is not
    // const. The copy serves that need and leaves the loaded values unchanged.
    TFormFieldValues copy = values;
    if (auto* check = qobject_cast<QCheckBox*>(e.control)) {
      check->setChecked(field == TField::Multiple ? values.Multiple : values.Checked);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e.control)) {
      SetMemoText(memo, *TextField(copy, field));
    } else if (auto* edit = qobject_cast<QLineEdit*>(e.control)) {
      edit->setText(*TextField(copy, field));
    }
  }
  // The option rows are not among the editors, so the grid is drawn separately.
  if (element->Kind() == TFormFieldKind::List) strOptions->ShowGrid(Elements.Grid());
  pageMain->setCurrentWidget(Page(element->Kind()));
  loading_ = false;
}

// Runs on each keystroke or toggle in any editor box and stores the whole page, not just the box
// that changed.
void TfrmFormWiz::WriteBack() {
  TCElement* element = Elements.CurrentElement();
  // Without the loading_ test, loading a text element of size 20 after one of size 10 would write
  // the old 10 into it as soon as its name box changed, and it would stay until the size box was
  // filled in turn. The null test covers a signal that comes while the list is empty.
  if (loading_ || !element) return;
  // Starts from the element's present values so that fields without a box on its page survive. A
  // submit button, for example, has boxes for Name and Value, and the rest of its record passes
  // through unchanged.
  TFormFieldValues values = ElementValues(*element);
  for (const TEditor& e : editors_) {
    if (e.kind != element->Kind()) continue;
    const auto field = static_cast<TField>(e.field);
    if (auto* check = qobject_cast<QCheckBox*>(e.control)) {
      (field == TField::Multiple ? values.Multiple : values.Checked) = check->isChecked();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e.control)) {
      *TextField(values, field) = MemoPageText(memo);
    } else if (auto* edit = qobject_cast<QLineEdit*>(e.control)) {
      *TextField(values, field) = edit->text();
    }
  }
  Elements.Edit(values);
}

void TfrmFormWiz::spdImgFileClick() {
  QString file;
  // Nothing is changed unless a file was chosen.
  if (!ChooseLinkFile(this, DocumentFile, FormImageFilter(), false, file)) return;
  // The image page has the sole editor with this field, and it is a line edit, so the cast holds.
  // Setting the text fires WriteBack, which stores the file in the current element; no separate
  // model call is needed.
  for (const TEditor& e : editors_)
    if (static_cast<TField>(e.field) == TField::Src) qobject_cast<QLineEdit*>(e.control)->setText(file);
  const QString path = FormImageFile(file, DocumentFile);
  // The preview needs a real local file, which is resolved against the document. When none is
  // found the preview keeps what it showed before, while the box keeps the chosen text.
  if (!path.isEmpty()) ShowImagePreview(pmiPreview, path);
}

}  // namespace tabrix
