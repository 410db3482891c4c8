/*
 * Builds the texts, picture, browse button and button row that wizard pages share. The caller
 * places the single widgets in its own layout, while AddWizardFooter adds its row to the given
 * layout itself. Of the footer's buttons only Cancel is connected here; the others are returned
 * for the caller to connect.
 */
#include "tagdialogs/uWizardParts.h"

#include "common/uWizardDefault.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tabrix {

QLabel* WizardText(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QLabel* WizardPicture(QWidget* parent, const QString& name) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setPixmap(DialogGlyph(QStringLiteral("bmpWizard")).pixmap(64, 64));
  // Keeps the picture at the top when the layout makes the label taller than it.
  picture->setAlignment(Qt::AlignTop);
  return picture;
}

QToolButton* BrowseButton(QWidget* parent) {
  auto* browse = new QToolButton(parent);
  browse->setObjectName(QStringLiteral("spdImgFile"));
  browse->setIcon(DialogGlyph(QStringLiteral("bmpOpen")));
  return browse;
}

TWizardFooter AddWizardFooter(TTagDialog& form, QBoxLayout* layout, const QString& finishName, const QString& cancelName) {
  auto* row = new QHBoxLayout;
  TWizardFooter footer;
  footer.help = form.AddButton(row, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
  // The stretch takes the spare width, which leaves Help at the left and pushes the other buttons
  // to the right.
  row->addStretch(1);
  footer.back = form.AddButton(row, QStringLiteral("BackButt"), QStringLiteral("&<< Back"));
  footer.next = form.AddButton(row, QStringLiteral("NextButt"), QStringLiteral("Next >&>"));
  footer.finish = form.AddButton(row, finishName, QStringLiteral("&Finish"));
  footer.cancel = form.AddButton(row, cancelName, QStringLiteral("&Cancel"));
  // The row was made without a parent; adding it here hands its ownership to the layout.
  layout->addLayout(row);
  QObject::connect(footer.cancel, &QPushButton::clicked, &form, &QDialog::reject);
  KeepWizardDefault(&form, footer.next, footer.finish);
  return footer;
}

}  // namespace tabrix
