/*
 * Makes the dialogs for the different form fields from one class. BoxesOf lists the boxes a kind
 * has and the constructor builds just those; later methods test the control pointers instead of
 * the kind, so a member whose box was not made has to be null. FormActivate carries the model's
 * values into the controls, and on OK done has CollectValues carry them back before the model
 * builds its result. Image fields add a picture preview, and list fields edit their options in a
 * grid that the handlers share.
 */
#include "tagdialogs/fFormFields.h"

#include "common/uFormLabels.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "tagdialogs/uDialogParts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tabrix {

QString FormImageFilter() {
  // The masks are given in both cases: file names on this system keep theirs.
  return QStringLiteral("Graphic files |*.GIF;*.JPG;*.gif;*.jpg|GIF (*.GIF)|*.GIF;*.gif|JPEG(*.JPG)|*.JPG;*.jpg");
}

// A file that cannot be read as an image gives false and leaves the label alone, so its text or
// the earlier picture stays.
bool ShowImagePreview(QLabel* preview, const QString& path) {
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull()) return false;
  preview->setPixmap(QPixmap::fromImage(image));
  return true;
}

// Tries src by itself first and then, if that is no file and the document has a name, as a link
// from the document. The result is either an existing file or empty, so callers need no further
// check than isEmpty.
QString FormImageFile(const QString& src, const QString& documentFile) {
  if (src.isEmpty()) return {};
  QString path = FileUrlToPath(src);
  if (!QFileInfo(path).isFile() && !documentFile.isEmpty()) path = ResolveLinkPath(documentFile, src, QString());
  return QFileInfo(path).isFile() ? path : QString();
}

namespace {

// The boxes of each dialog in screen order: object name, label, F1 context.
struct TBox {
  const char* name;
  const char* label;
  int context;
};

// These rows drive the constructor, which picks the control by the name: "edit" and "chk" are
// prefixes, the others are matched whole. A new name needs its own branch there, or control stays
// null when it is used. An empty label goes with a control that fills a row without one.
std::vector<TBox> BoxesOf(TFormFieldKind kind) {
  using K = TFormFieldKind;
  switch (kind) {
    case K::Text:
      return {{"editName", "&Name : ", 132},
              {"editSize", "Text Element &Size  (Number of Characters In Length) : ", 133},
              {"editlength", "Maximum Number of &Characters :", 134},
              {"editValue", "&Default Text To Appear :", 135}};
    case K::Password:
      return {{"editName", "&Name : ", 119},
              {"editSize", "Element &Size  (In Characters) : ", 120},
              {"editlength", "&Maximum Number of Characters :", 121},
              {"editValue", "&Default Value To Return :", 122}};
    case K::Hidden: return {{"editName", "&Name : ", 130}, {"editValue", "&Default Value To Return :", 131}};
    case K::CheckBox:
      return {{"editName", "&Name : ", 106}, {"editValue", "&Default Value To Return :", 107}, {"chkChecked", "C&hecked", 108}};
    case K::Radio:
      return {{"editName", "&Name : ", 116}, {"editValue", "&Default Value To Return :", 117}, {"chkSelected", "&Selected", 118}};
    case K::Submit: return {{"editName", "&Name : ", 113}, {"editValue", "&Caption :", 114}};
    case K::Reset: return {{"editValue", "&Caption : ", 115}};
    case K::Image: return {{"editName", "&Name : ", 127}, {"editImageName", "&File : ", 128}, {"pmiPreview", "", 129}};
    case K::TextArea:
      return {{"editName", "&Name : ", 109},
              {"editRows", "&Rows : ", 110},
              {"editCols", "Number of &Characters Long : ", 111},
              {"memValue", "&Default Text To Appear :", 112}};
    case K::List:
      return {{"editName", "&Name : ", 123},
              {"editSize", "No. of &Items to Display :", 124},
              {"strOptions", "", 126},
              {"chkMultiple", "Allow &Multiple Selections", 125}};
  }
  return {};
}

}  // namespace

TfrmFormField::TfrmFormField(TFormFieldKind kind, QWidget* parent)
    : TTagDialog(QLatin1String(FormFieldInfo(kind).objectName), QLatin1String(FormFieldInfo(kind).caption),
                 FormFieldInfo(kind).helpContext, parent),
      Model(kind) {
  auto* layout = new QVBoxLayout(this);
  KeepFixedSize();
  auto* form = new QFormLayout;
  layout->addLayout(form);
  for (const TBox& box : BoxesOf(kind)) {
    const QString name = QLatin1String(box.name);
    QWidget* control = nullptr;
    if (name.startsWith(QLatin1String("edit"))) {
      auto* edit = new QLineEdit(this);
      control = edit;
      if (name == QLatin1String("editName")) editName = edit;
      else if (name == QLatin1String("editSize")) editSize = edit;
      else if (name == QLatin1String("editlength")) editlength = edit;
      else if (name == QLatin1String("editValue")) editValue = edit;
      else if (name == QLatin1String("editRows")) editRows = edit;
      else if (name == QLatin1String("editCols")) editCols = edit;
      else if (name == QLatin1String("editImageName")) editImageName = edit;
    } else if (name.startsWith(QLatin1String("chk"))) {
      auto* check = new QCheckBox(QLatin1String(box.label), this);
      control = check;
      // The last branch takes whatever other "chk" name comes, so a further check box needs its
      // own test before it.
      if (name == QLatin1String("chkChecked")) chkChecked = check;
      else if (name == QLatin1String("chkSelected")) chkSelected = check;
      else chkMultiple = check;
    } else if (name == QLatin1String("memValue")) {
      memValue = new QPlainTextEdit(this);
      memValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      control = memValue;
    } else if (name == QLatin1String("pmiPreview")) {
      pmiPreview = new QLabel(QStringLiteral("file not found"), this);
      // The picture is stretched to the fixed 160 by 120 whatever its proportions, so a large
      // image cannot resize the dialog.
      pmiPreview->setScaledContents(true);
      pmiPreview->setFixedSize(160, 120);
      pmiPreview->setFrameShape(QFrame::Box);
      control = pmiPreview;
    } else if (name == QLatin1String("strOptions")) {
      strOptions = new TOptionGridView(
          {QStringLiteral("Value To Return"), QStringLiteral("Text To Display"), QStringLiteral("Selected (Press Y)")},
          {86, 135, 95}, this);
      // The column widths add up to 316 (86 + 135 + 95); the view gets at least 340, or keeps its
      // own minimum if that is larger.
      strOptions->setMinimumWidth(std::max(340, strOptions->minimumWidth()));
      control = strOptions;
    }
    control->setObjectName(name);
    SetHelpContext(control, box.context);
    // control is not null here, so comparing it with a member whose box this kind lacks simply
    // fails.
    if (control == editImageName) {
      spdImgFile = BrowseButton(this);
      connect(spdImgFile, &QToolButton::clicked, this, &TfrmFormField::spdImgFileClick);
      auto* row = new QHBoxLayout;
      row->addWidget(editImageName, 1);
      row->addWidget(spdImgFile);
      form->addRow(BuddyLabel(this, QLatin1String(box.label), editImageName), row);
    } else if (control == strOptions) {
      form->addRow(strOptions);
      auto* row = new QHBoxLayout;
      spdAddRow = new QToolButton(this);
      spdAddRow->setObjectName(QStringLiteral("spdAddRow"));
      spdAddRow->setIcon(DialogGlyph(QStringLiteral("bmpAddRow")));
      spdAddRow->setToolTip(QStringLiteral("Add new row to list. "));
      spdRemoveRow = new QToolButton(this);
      spdRemoveRow->setObjectName(QStringLiteral("spdRemoveRow"));
      spdRemoveRow->setIcon(DialogGlyph(QStringLiteral("bmpRemoveRow")));
      spdRemoveRow->setToolTip(QStringLiteral("Remove last row from list. "));
      row->addWidget(spdAddRow);
      row->addWidget(spdRemoveRow);
      row->addStretch(1);
      form->addRow(row);
    } else if (qobject_cast<QCheckBox*>(control) || control == pmiPreview) {
      // A check box carries its own caption and the picture has none, so neither gets a label
      // beside it.
      form->addRow(control);
    } else {
      form->addRow(QLatin1String(box.label), control);
    }
  }
  if (strOptions) {
    // The grid is the list's own until OK collects it.
    auto grid = std::make_shared<TOptionGrid>(3);
    strOptions->ShowGrid(*grid);
    // The view just displays, and edits go to the grid. Showing the grid again after SetCell makes
    // the cells display what was stored, not what was typed.
    strOptions->OnCellEdited = [this, grid](int row, int column, const QString& typed) {
      grid->SetCell(row, column, typed);
      strOptions->ShowGrid(*grid);
    };
    connect(spdAddRow, &QToolButton::clicked, this, [this, grid] {
      grid->AddRow();
      strOptions->ShowGrid(*grid);
    });
    connect(spdRemoveRow, &QToolButton::clicked, this, [this, grid] {
      grid->RemoveRow();
      strOptions->ShowGrid(*grid);
    });
    // The handlers hold this same grid, so FormActivate fills, and CollectValues reads, the one
    // that the user's edits change.
    grid_ = grid;
  }
  layout->addLayout(AddButtonRow(QStringLiteral("btnOk"), QStringLiteral("btnCancel")));
}

// The model prepares its values before they are read. DocumentFile has to be set by now, as an
// image source that is no file by itself is looked up from it.
void TfrmFormField::FormActivate() {
  Model.FormActivate();
  const TFormFieldValues& v = Model.Values;
  for (auto [edit, value] : {std::pair{editName, v.Name}, {editSize, v.Size}, {editlength, v.MaxLength}, {editValue, v.Value},
                             {editRows, v.Rows}, {editCols, v.Cols}, {editImageName, v.Src}})
    if (edit) edit->setText(value);
  if (memValue) SetMemoText(memValue, v.Value);
  if (chkChecked) chkChecked->setChecked(v.Checked);
  // The check box and the radio button share the Checked value; a kind has at most one of these
  // two boxes.
  if (chkSelected) chkSelected->setChecked(v.Checked);
  if (chkMultiple) chkMultiple->setChecked(v.Multiple);
  if (grid_) {
    grid_->Show(v.Options);
    strOptions->ShowGrid(*grid_);
  }
  if (pmiPreview) {
    const QString file = FormImageFile(v.Src, DocumentFile);
    if (!file.isEmpty()) ShowImagePreview(pmiPreview, file);
  }
}

void TfrmFormField::CollectValues() {
  TFormFieldValues& v = Model.Values;
  // The pairs hold the addresses of the values here, so the loop can write through them; boxes
  // that this kind lacks are skipped and their values stay as they were.
  for (auto [edit, value] : {std::pair{editName, &v.Name}, {editSize, &v.Size}, {editlength, &v.MaxLength},
                             {editValue, &v.Value}, {editRows, &v.Rows}, {editCols, &v.Cols}, {editImageName, &v.Src}})
    if (edit) *value = edit->text();
  // Value comes from the line box or from this memo. BoxesOf gives no kind both, so neither
  // overwrites the other.
  if (memValue) v.Value = MemoPageText(memValue);
  if (chkChecked) v.Checked = chkChecked->isChecked();
  if (chkSelected) v.Checked = chkSelected->isChecked();
  if (chkMultiple) v.Multiple = chkMultiple->isChecked();
  if (grid_) v.Options = grid_->Options();
}

// Collecting comes before Build so that the model works from what the user sees. Cancel skips both
// and leaves Model.Values without the edits.
void TfrmFormField::done(int result) {
  if (result == QDialog::Accepted) {
    CollectValues();
    Model.Build();
  }
  TTagDialog::done(result);
}

// Connected for the image kind alone, so the file box and the preview both exist. The box takes
// the name as the chooser gave it, while the preview needs a real path and so goes through
// FormImageFile; if that finds nothing, the earlier preview stays.
void TfrmFormField::spdImgFileClick() {
  QString file;
  if (!ChooseLinkFile(this, DocumentFile, FormImageFilter(), false, file)) return;
  editImageName->setText(file);
  const QString path = FormImageFile(file, DocumentFile);
  if (!path.isEmpty()) ShowImagePreview(pmiPreview, path);
}

}  // namespace tabrix
