/*
 * Shows the attributes of the tag at the caret in a grid and writes edited values back into the
 * document. Refresh reads the tag through ReadCaretTag into the model, and Fill rebuilds the grid
 * from the model's rows. An edited value cell reaches Apply through itemChanged; Browse and
 * SetValue also write to that cell, so they share this path. The filling_ flag keeps Fill's own
 * cell changes from being taken for edits.
 */
#include "components/uHTMLPropSheet.h"

#include "common/uTagAttributes.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tabrix {

namespace {

// The element's name: the word after "<".
QString ElementOf(const QString& tag) {
  // Starts after the "<" and skips spaces, so "< img src" gives "img". Text such as "<!--" gives
  // an empty name, which SetTag takes as no element.
  int i = 1;
  while (i < tag.size() && tag.at(i).isSpace()) ++i;
  const int start = i;
  while (i < tag.size() && (tag.at(i).isLetterOrNumber() || tag.at(i) == QLatin1Char('-') || tag.at(i) == QLatin1Char(':')))
    ++i;
  return tag.mid(start, i - start);
}

}  // namespace

// -------------------------------------------------------------------- model

void THTMLPropSheetModel::Clear() {
  element_.clear();
  tag_.clear();
  start_ = -1;
  rows_.clear();
}

void THTMLPropSheetModel::SetTag(const HTMLSyntaxManager* syntax, const QString& tagText, int start) {
  Clear();
  // Closing tags and text that is no tag leave the model cleared, with TagStart() at -1.
  if (!tagText.startsWith(QLatin1Char('<')) || tagText.startsWith(QLatin1String("</"))) return;
  element_ = ElementOf(tagText);
  if (element_.isEmpty()) return;
  tag_ = tagText;
  start_ = start;
  // Without definitions for the element the tag text and position are still kept, so the element
  // can be reported although there are no rows.
  const THTMLSyntaxLookup* tag = syntax ? syntax->TagLookup()->Lookup(element_) : nullptr;
  if (!tag) return;
  for (int i = 0; i < tag->ElementCount(); ++i) {
    const THTMLSyntaxLookup* attribute = tag->Element(i);
    // Rows follow the definitions in order and spelling; an attribute written in the tag but not
    // defined for it gets no row.
    rows_.push_back({attribute->Name(), attribute->ValueType(), GetWholeTagAttribute(tagText, attribute->Name())});
  }
}

QString THTMLPropSheetModel::TagWithValue(const QString& attribute, const QString& value) const {
  // Edits a copy: the model must go on describing the document's text until that has been
  // replaced.
  QString text = tag_;
  if (value.isEmpty()) RemoveWholeTagAttribute(text, attribute);
  else SetWholeTagAttribute(text, attribute, value);
  return text;
}

// -------------------------------------------------------------------- sheet

THTMLPropSheet::THTMLPropSheet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("propSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName(QStringLiteral("grdProperties"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value"), QString()});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grid_);
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_ && item->column() == 1) Apply(item->row());
  });
  // The row is -1 when no cell is current; RowChosen ignores it.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { RowChosen(row); });
}

void THTMLPropSheet::SetSelection(THTMLEditSelection* selection) {
  // Null always passes, because selection_ reads null by itself once its object is gone and the
  // sheet may still need emptying.
  if (selection == selection_ && selection) return;
  disconnect(selectionChanged_);
  selection_ = selection;
  disconnect(documentChanged_);
  if (selection) {
    selectionChanged_ = connect(selection, &THTMLEditSelection::Changed, this, &THTMLPropSheet::Refresh);
    // A change that leaves the caret where it was (an undo, a Replace All)
    // is read once the view has taken it in.
    if (HTMLTextDocument* document = selection->Document()) {
      documentChanged_ = connect(document, &HTMLTextDocument::Replaced, this, [this] {
        // Several replacements before the event loop runs again lead to a single Refresh.
        if (refreshQueued_) return;
        refreshQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
              refreshQueued_ = false;
              Refresh();
            },
            Qt::QueuedConnection);
      });
    }
    // A document closing takes its rows with it.
    connect(selection, &QObject::destroyed, this, [this, selection] {
      // This connection outlives a switch to another selection, so the end of an earlier one must
      // not empty the sheet. The captured pointer is compared, never dereferenced; selection_ is
      // already null when its own object reports its destruction.
      if (selection_ && selection_ != selection) return;
      model_.Clear();
      Fill();
    });
  }
  Refresh();
}

void THTMLPropSheet::SetRapidHelp(bool on) {
  if (on == rapidHelp_) return;
  rapidHelp_ = on;
  emit OnHelpStateChanged(on);
}

bool THTMLPropSheet::TagStillRead(const HTMLTextDocument& document) const {
  const int start = model_.TagStart();
  // Compares the document's text at the remembered position with the remembered tag, so both an
  // edit inside the tag and a shift caused by text before it normally show up as a mismatch.
  return start >= 0 && document.GetTextRange(start, start + model_.TagLength()) == model_.TagText();
}

bool THTMLPropSheet::ReadCaretTag() {
  int start = 0, length = 0;
  HTMLTextDocument* document = selection_ ? selection_->Document() : nullptr;
  if (document && selection_->CaretTag(start, length)) {
    const QString text = document->GetTextRange(start, start + length);
    // A caret moving inside the same tag leaves the sheet as it is.
    if (start == model_.TagStart() && text == model_.TagText()) return false;
    model_.SetTag(selection_->View()->SyntaxManager(), text, start);
  } else {
    // Nothing was shown and nothing is to be shown, so Refresh can skip the refill.
    if (model_.Element().isEmpty() && grid_->rowCount() == 0) return false;
    model_.Clear();
  }
  return true;
}

void THTMLPropSheet::Refresh() {
  if (!ReadCaretTag()) return;
  Fill();
  const QString element = model_.Element().toLower();
  // reported_ keeps the last element through places without a tag: going from one IMG over plain
  // text to another IMG reports "img" once.
  if (!element.isEmpty() && element != reported_) {
    reported_ = element;
    emit OnObjectChanged(2, element, QString());
  }
}

void THTMLPropSheet::Fill() {
  filling_ = true;
  grid_->setRowCount(static_cast<int>(model_.Rows().size()));
  for (int i = 0; i < grid_->rowCount(); ++i) {
    const TPropSheetRow& row = model_.Rows()[static_cast<size_t>(i)];
    auto* name = new QTableWidgetItem(row.Name);
    // Leaving out the editable flag makes the name column read-only.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid_->setItem(i, 0, name);
    grid_->setItem(i, 1, new QTableWidgetItem(row.Value));
    const bool browsable = row.ValueType == svtURL || row.ValueType == svtColor;
    if (browsable) {
      auto* button = new QPushButton(QStringLiteral("..."));
      button->setObjectName(QStringLiteral("btnBrowse") + row.Name);
      button->setFixedWidth(24);
      // The button remembers its row number, which stays right because each Fill makes the buttons
      // anew.
      connect(button, &QPushButton::clicked, this, [this, i] { Browse(i); });
      grid_->setCellWidget(i, 2, button);
    } else {
      // Grid rows are reused between tags, so a button from the previous tag may still sit here.
      grid_->removeCellWidget(i, 2);
    }
  }
  filling_ = false;
}

void THTMLPropSheet::Apply(int row) {
  if (row < 0 || row >= static_cast<int>(model_.Rows().size()) || !selection_ || !selection_->Document()) return;
  // Copies, since reading the tag again below can replace the rows.
  const QString name = model_.Rows()[static_cast<size_t>(row)].Name;
  const QString value = grid_->item(row, 1)->text();
  HTMLTextDocument* document = selection_->Document();
  // The page may have changed under a caret that stayed put since the tag
  // was read (a Replace All, an undo): the value goes into the tag as it is
  // now, never into a copy of the old one over the text that one spanned.
  const bool reread = !TagStillRead(*document);
  const QString element = model_.Element();
  if (reread) ReadCaretTag();
  const auto& rows = model_.Rows();
  const auto attribute = std::find_if(rows.begin(), rows.end(), [&](const TPropSheetRow& r) { return r.Name == name; });
  // A caret now in another element, or a vanished attribute, drops the typed value. An unchanged
  // value returns as well, so no undo step is made for it.
  if (model_.Element() != element || attribute == rows.end() || value == attribute->Value) {
    if (reread) Fill();
    return;
  }
  const QString tag = model_.TagWithValue(name, value);
  // The length is that of the old tag, the stretch to be replaced, so it is taken before SetTag
  // stores the new text.
  const int start = model_.TagStart(), length = model_.TagLength();
  document->ReplaceText(start, length, tag, QStringLiteral("Property"));
  // With the new text already in the model, a later Refresh on the same tag finds nothing changed.
  model_.SetTag(selection_->View()->SyntaxManager(), tag, start);
  Fill();
  // Fill has replaced the cells, so the edited row is found again by name and made current.
  for (int i = 0; i < grid_->rowCount(); ++i)
    if (grid_->item(i, 0)->text() == name) grid_->setCurrentCell(i, 1);
}

void THTMLPropSheet::RowChosen(int row) {
  if (row < 0 || row >= static_cast<int>(model_.Rows().size())) return;
  emit OnObjectChanged(2, model_.Element().toLower(), model_.Rows()[static_cast<size_t>(row)].Name.toLower());
}

void THTMLPropSheet::Browse(int row) {
  if (row < 0 || row >= static_cast<int>(model_.Rows().size())) return;
  const TPropSheetRow& attribute = model_.Rows()[static_cast<size_t>(row)];
  TPropSheetRequest request;
  if (attribute.ValueType == svtColor) {
    const QColor current(attribute.Value);
    // Red goes in the lowest byte: #FF8000 becomes 0x000080FF. A value that is no colour leaves
    // the request at 0.
    if (current.isValid()) request.Color = current.red() | (current.green() << 8) | (current.blue() << 16);
    emit OnRequestColor(request);
    if (!request.Accepted) return;
    const QColor chosen(request.Color & 0xFF, (request.Color >> 8) & 0xFF, (request.Color >> 16) & 0xFF);
    // Setting the cell's text triggers itemChanged, and so Apply writes the colour into the tag.
    grid_->item(row, 1)->setText(chosen.name().toUpper());
    return;
  }
  request.Name = attribute.Value;
  // These three attributes ask for a picture; other URL attributes, HREF for instance, go through
  // OnRequestURL.
  const bool picture = attribute.Name.compare(QLatin1String("SRC"), Qt::CaseInsensitive) == 0 ||
                       attribute.Name.compare(QLatin1String("BACKGROUND"), Qt::CaseInsensitive) == 0 ||
                       attribute.Name.compare(QLatin1String("LOWSRC"), Qt::CaseInsensitive) == 0;
  if (picture) emit OnRequestURLPicture(request);
  else emit OnRequestURL(request);
  if (request.Accepted) grid_->item(row, 1)->setText(request.Name);
}

// True means that a row with this name was found and its cell written; Apply, run by the cell's
// change, decides whether the document changes.
bool THTMLPropSheet::SetValue(const QString& attribute, const QString& value) {
  for (int i = 0; i < grid_->rowCount(); ++i) {
    if (grid_->item(i, 0)->text().compare(attribute, Qt::CaseInsensitive) != 0) continue;
    grid_->setCurrentCell(i, 1);
    grid_->item(i, 1)->setText(value);
    return true;
  }
  return false;
}

}  // namespace tabrix
