/*
 * Runs a modal editor over a definition-list model: each grid row is a term, and the memo holds
 * the definitions of one row at a time. The model is the single store, and the controls are filled
 * from it. Grid edits reach it at once through cellChanged, while memo text waits for CommitMemo,
 * which files it under shownRow_. So anything that changes the shown row, the row count or the
 * result has to commit first and move shownRow_ afterwards. FormShow has to run before the dialog
 * is used, since the constructor fills nothing from the model.
 */
#include "document/fDefList.h"

#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tabrix {

TfrmDefList::TfrmDefList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDefList"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("Insert Definition List"));
  auto* grid = new QGridLayout(this);
  txtHeading = new QLineEdit(this);
  txtHeading->setObjectName(QStringLiteral("txtHeading"));
  auto* lblHeading = new QLabel(QStringLiteral("&Heading"), this);
  lblHeading->setBuddy(txtHeading);
  grid->addWidget(lblHeading, 0, 0);
  grid->addWidget(txtHeading, 0, 1, 1, 2);

  grid->addWidget(new QLabel(QStringLiteral("Definition Term"), this), 1, 0, 1, 2);
  strDefTerm = new QTableWidget(1, 1, this);
  strDefTerm->setObjectName(QStringLiteral("strDefTerm"));
  strDefTerm->horizontalHeader()->hide();
  strDefTerm->verticalHeader()->hide();
  strDefTerm->horizontalHeader()->setStretchLastSection(true);
  strDefTerm->verticalHeader()->setDefaultSectionSize(24);
  strDefTerm->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->addWidget(strDefTerm, 2, 0, 1, 2);

  lblDefinitions = new QLabel(QStringLiteral("Definitions For "), this);
  lblDefinitions->setObjectName(QStringLiteral("lblDefinitions"));
  grid->addWidget(lblDefinitions, 1, 2);
  memDefList = new QPlainTextEdit(this);
  memDefList->setObjectName(QStringLiteral("memDefList"));
  memDefList->setLineWrapMode(QPlainTextEdit::NoWrap);
  grid->addWidget(memDefList, 2, 2);

  auto* explanation = new QLabel(QStringLiteral("Add the definition terms to the list on the left.  Add the definitions "
                                                "for the selected terms on the list to the right.  Each line in the "
                                                "list on the left is a separate definition."),
                                 this);
  explanation->setWordWrap(true);
  grid->addWidget(explanation, 3, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // QDialog makes its push buttons auto-default, so a focused one would take over the default
    // role; with this off, OK keeps it.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnAdd = button("btnAdd", QStringLiteral("&Add Term"));
  btnRemove = button("btnRemove", QStringLiteral("&Remove Term"));
  buttons->addStretch();
  btnHelp = button("btnHelp", QStringLiteral("&Help"));
  btnOK = button("btnOK", QStringLiteral("&OK"));
  btnOK->setDefault(true);
  btnCancel = button("btnCancel", QStringLiteral("&Cancel"));
  grid->addLayout(buttons, 4, 0, 1, 3);

  // CommitMemo still sees the old shownRow_ here, so the text goes to the row being left; ShowRow
  // then moves on. The other order would write the old definitions over the new row's. A row of -1
  // means the grid has no current cell, and the memo stays as it is.
  connect(strDefTerm, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row < 0) return;
    CommitMemo();
    ShowRow(row);
  });
  // A term goes into the model as it is edited. The caption names the term of the row in the memo,
  // so it changes just when that row was edited.
  connect(strDefTerm, &QTableWidget::cellChanged, this, [this](int row, int) {
    if (row < 0 || row >= Model.Rows.size()) return;
    const QTableWidgetItem* cell = strDefTerm->item(row, 0);
    Model.Rows[row].Term = cell ? cell->text() : QString();
    if (row == shownRow_) lblDefinitions->setText(TDefListModel::DefinitionsCaption(Model.Rows[row].Term));
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    CommitMemo();
    Model.AddTerm();
    FillGrid();
  });
  // The memo is committed before the rows shift, while shownRow_ still names its row. With no
  // current cell, currentRow is -1 and row 0 is taken. ShowRow(0) then reloads the memo, so the
  // removed term's definitions cannot be committed to the row that moved up.
  connect(btnRemove, &QPushButton::clicked, this, [this] {
    CommitMemo();
    const int row = std::max(0, strDefTerm->currentRow());
    Model.RemoveTerm(row);
    FillGrid();
    ShowRow(0);
  });
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(191); });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Signals are blocked because setItem would raise cellChanged for every row, and a shrinking row
// count can move the current cell and so commit the memo to a wrong row. The table owns the new
// items and deletes those they replace.
void TfrmDefList::FillGrid() {
  const QSignalBlocker quiet(strDefTerm);
  strDefTerm->setRowCount(static_cast<int>(Model.Rows.size()));
  for (int row = 0; row < Model.Rows.size(); ++row)
    strDefTerm->setItem(row, 0, new QTableWidgetItem(Model.Rows[row].Term));
}

void TfrmDefList::FormShow() {
  Model.ParseDefinitionList();
  txtHeading->setText(Model.Heading);
  FillGrid();
  ShowRow(0);
}

// Setting the current cell would raise currentCellChanged and come back here through CommitMemo,
// with shownRow_ already new and the memo still old; the blocker prevents that. A row outside the
// model leaves everything as it was.
void TfrmDefList::ShowRow(int row) {
  if (row < 0 || row >= Model.Rows.size()) return;
  shownRow_ = row;
  {
    const QSignalBlocker quiet(strDefTerm);
    strDefTerm->setCurrentCell(row, 0);
  }
  SetMemoText(memDefList, Model.DefinitionsText(row));
  lblDefinitions->setText(TDefListModel::DefinitionsCaption(Model.Rows[row].Term));
}

void TfrmDefList::CommitMemo() { Model.SetDefinitions(shownRow_, MemoText(memDefList)); }

// The heading and the memo are in the model before the list is built from it. On any other result
// the build is skipped, though terms edited in the grid are already in Model.Rows.
void TfrmDefList::done(int result) {
  if (result == mrOk) {
    // The memo keeps the focus when OK is pressed: what was typed last is
    // taken here rather than on leaving the memo.
    CommitMemo();
    Model.Heading = txtHeading->text();
    Model.BuildDefinitionList();
  }
  QDialog::done(result);
}

}  // namespace tabrix
