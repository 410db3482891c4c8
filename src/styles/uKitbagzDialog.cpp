/*
 * Builds the form for a new tool and helps to fill it in: choosing a program sets several fields
 * at once, and a popup menu adds tokens to the parameters. The dialog saves nothing itself. Its
 * buttons only accept or reject, and the caller reads the line edits afterwards.
 */
#include "styles/uKitbagzDialog.h"

#include "common/uFileDialogs.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "styles/uKitbagz.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// In the order of the popup's items in the constructor: one index picks both caption and token, so
// the two lists must change together.
const char* const kTokens[] = {"$NAME", "$SAVE", "$CLOSEALL"};

}  // namespace

TfmCreateKitbag::TfmCreateKitbag(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmCreateKitbag"));
  setWindowTitle(QStringLiteral("Create Kitbag"));
  EnterPressesTheFocusedButton(this);
  auto edit = [this](const char* name) {
    auto* line = new QLineEdit(this);
    line->setObjectName(QString::fromLatin1(name));
    return line;
  };
  txtDescription = edit("txtDescription");
  txtFileName = edit("txtFileName");
  txtWorkingDir = edit("txtWorkingDir");
  txtParameters = edit("txtParameters");

  btBrowse = new QToolButton(this);
  btBrowse->setObjectName(QStringLiteral("btBrowse"));
  btBrowse->setIcon(CommandIcon(QStringLiteral("bmpOpen")));
  // In its default style a tool button draws its text only when it has no icon, so the dots stand
  // in for a missing picture.
  btBrowse->setText(QStringLiteral("..."));
  connect(btBrowse, &QToolButton::clicked, this, [this] { btBrowseClick(); });
  btMacro = new QToolButton(this);
  btMacro->setObjectName(QStringLiteral("btMacro"));
  btMacro->setToolTip(QStringLiteral("Macro"));
  btMacro->setIcon(ProgramIcon(QStringLiteral("bmpMacro")));

  popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("popup"));
  const char* const items[][2] = {{"One1", "Current Document Filename"},
                                  {"Two1", "Save Current Document"},
                                  {"Three1", "Close ALL except Current Document"}};
  // The bound has to match the rows above and the range One1Click accepts. The index is captured
  // by value, so each action keeps its own.
  for (int i = 0; i < 3; ++i) {
    QAction* action = popup->addAction(QString::fromLatin1(items[i][1]), this, [this, i] { One1Click(i); });
    action->setObjectName(QString::fromLatin1(items[i][0]));
  }
  // QMenu::popup expects screen coordinates, so the button's lower left corner is mapped first.
  // The call returns at once and the choice arrives through One1Click.
  connect(btMacro, &QToolButton::clicked, this,
          [this] { popup->popup(btMacro->mapToGlobal(QPoint(0, btMacro->height()))); });

  btCreate = new QPushButton(QStringLiteral("&OK"), this);
  btCreate->setObjectName(QStringLiteral("btCreate"));
  btCreate->setDefault(true);
  connect(btCreate, &QPushButton::clicked, this, &QDialog::accept);
  btCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The inner layouts are created without a parent; adding them to an outer layout passes on their
  // ownership, up to the one set on the dialog.
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Description:"), txtDescription);
  auto* program = new QHBoxLayout;
  program->addWidget(txtFileName);
  program->addWidget(btBrowse);
  form->addRow(QStringLiteral("File Name:"), program);
  form->addRow(QStringLiteral("Working Dir:"), txtWorkingDir);
  auto* parameters = new QHBoxLayout;
  parameters->addWidget(txtParameters);
  parameters->addWidget(btMacro);
  form->addRow(QStringLiteral("Parameters:"), parameters);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btCreate);
  buttons->addWidget(btCancel);
  auto* imgToolz = new QLabel(this);
  imgToolz->setObjectName(QStringLiteral("imgToolz"));
  imgToolz->setPixmap(QPixmap::fromImage(ResourceBitmap(QStringLiteral("bmpCreateToolz"))));
  auto* body = new QHBoxLayout;
  body->addWidget(imgToolz, 0, Qt::AlignTop);
  // The stretch gives all extra width to the fields, while the picture keeps its size.
  body->addLayout(form, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);
}

void TfmCreateKitbag::btBrowseClick() {
  TFileDialog dlgBrowse(this);
  dlgBrowse.Title = QStringLiteral("Browse For Program");
  // Programs carry no extension here: every file is offered.
  dlgBrowse.Filter = QStringLiteral("All files (*)|*");
  // Cancelling the chooser leaves every field as it was.
  if (dlgBrowse.Execute()) ProgramChosen(dlgBrowse.Filename);
}

void TfmCreateKitbag::ProgramChosen(const QString& path) {
  const QFileInfo file(path);
  txtFileName->setText(file.absoluteFilePath());
  // Replaced on each choice, unlike the description, which keeps what the user typed.
  // "/opt/x/my.tool.sh" gives the folder "/opt/x" and, if still empty, the description "my.tool".
  txtWorkingDir->setText(file.absolutePath());
  if (txtDescription->text().isEmpty()) txtDescription->setText(file.completeBaseName());
}

void TfmCreateKitbag::One1Click(int item) {
  // Guards the index into kTokens, as the method is public. Item 1 adds "$SAVE"; AddParameterToken
  // skips a token that is already there.
  if (item < 0 || item > 2) return;
  txtParameters->setText(AddParameterToken(txtParameters->text(), QString::fromLatin1(kTokens[item])));
}

}  // namespace tabrix
