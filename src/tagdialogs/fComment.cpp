#include "tagdialogs/fComment.h"

#include "common/uUIChores.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tabrix {

TfrmComment::TfrmComment(QWidget* parent)
    : TTagDialog(QStringLiteral("frmComment"), QStringLiteral("Insert Comment"), 163, parent) {
  auto* layout = new QVBoxLayout(this);
  memComment = new QPlainTextEdit(this);
  memComment->setObjectName(QStringLiteral("memComment"));
  layout->addWidget(memComment, 1);
  layout->addLayout(AddButtonRow());
}

void TfrmComment::FormShow() { SetMemoText(memComment, Model.MemoText()); }

void TfrmComment::done(int result) {
  // The memo's line breaks go into the page as the page writes them.
  Model.Close(result == QDialog::Accepted, MemoPageText(memComment));
  TTagDialog::done(result);
}

}  // namespace tabrix
