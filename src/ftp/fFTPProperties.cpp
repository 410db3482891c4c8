/*
 * Shows a remote file's details and permissions in a dialog and turns the user's clicks into an
 * octal mode string. The form keeps a reference to the model, so the model must outlive it. The
 * constructor has the model read the permission text before any box is built, and each click goes
 * straight back to the model. Both OK and Cancel end in done(), which lets the model accept or
 * refuse the result. The caller then reads the outcome from the model's Mode.
 */
#include "ftp/fFTPProperties.h"

#include "common/uHelpContext.h"
#include "platform/MessageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tabrix {

namespace {
constexpr int kFTPPropertiesHelp = 299;
}  // namespace

void TFTPPropertiesModel::ShowEntry() {
  // Ten dashes make any short or empty text long enough for the loop, which reads up to index 9;
  // an empty text leaves every box off.
  QString text = Permissions;
  if (text.size() < 10) text += QStringLiteral("----------");
  static const char letters[9] = {'r', 'w', 'x', 'r', 'w', 'x', 'r', 'w', 'x'};
  special_ = 0;
  for (int i = 0; i < 9; ++i) {
    // Index 0 holds the entry's type, so the permissions start one further on.
    const QChar c = text.at(i + 1);
    bool on = c == QLatin1Char(letters[i]);
    // The special bits sit in the executable places of the three groups.
    if (i % 3 == 2) {
      // The shift gives 4, 2 and 1 for the three groups: "-rwsr-xr-t" sets 4 and 1, and with its
      // boxes builds "5755".
      const int bit = 4 >> (i / 3);
      const QChar mark = i == 8 ? QLatin1Char('t') : QLatin1Char('s');
      if (c == mark) on = true;
      if (c == mark || c == mark.toUpper()) special_ |= bit;
    }
    boxes_[size_t(i)] = on;
  }
  shown_ = true;
}

void TFTPPropertiesModel::SetBox(int index, bool checked) {
  boxes_[size_t(index)] = checked;
  // Counts as a change only after the entry was read. Ticking a box and unticking it again still
  // counts.
  if (shown_) changed_ = true;
}

QString TFTPPropertiesModel::BuildMode() const {
  // Without special bits the string starts empty, so no leading 0 is sent.
  QString mode = special_ ? QString::number(special_) : QString();
  for (int group = 0; group < 3; ++group) {
    const int digit = (boxes_[size_t(group * 3)] ? 4 : 0) + (boxes_[size_t(group * 3 + 1)] ? 2 : 0) +
                      (boxes_[size_t(group * 3 + 2)] ? 1 : 0);
    mode += QString::number(digit);
  }
  return mode;
}

bool TFTPPropertiesModel::Accept() {
  // Cleared first, so that both an unchanged entry and a refused one leave no old mode behind.
  Mode.clear();
  if (!changed_) return true;
  const QString mode = BuildMode();
  // Only the last three digits are compared, so "4000" is refused just like "000". An entry that
  // had no permissions passes if it was not changed.
  if (mode.right(3) == QLatin1String("000")) {
    MessageDlg(QStringLiteral("Sorry. You cannot remove all permissions."), mtInformation, mbOK);
    return false;
  }
  Mode = mode;
  return true;
}

TfrmFTPProperties::TfrmFTPProperties(TFTPPropertiesModel& model, const QIcon& icon, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("TfrmFTPProperties"));
  // Must run before the boxes are made, since they take their ticks from the model.
  model_.ShowEntry();
  setWindowTitle(model_.FileName + QStringLiteral(" Properties"));
  auto* pages = new QTabWidget(this);
  auto* general = new QWidget(pages);
  pages->addTab(general, QStringLiteral("General"));
  auto* layout = new QVBoxLayout(general);
  auto* head = new QHBoxLayout;
  auto* imgIcon = new QLabel(general);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setPixmap(icon.pixmap(32, 32));
  lblFileName = new QLabel(model_.FileName, general);
  head->addWidget(imgIcon);
  head->addWidget(lblFileName, 1);
  layout->addLayout(head);
  auto* form = new QFormLayout;
  auto value = [&](const QString& caption, const QString& text) {
    auto* label = new QLabel(text, general);
    form->addRow(caption, label);
    return label;
  };
  lblType = value(QStringLiteral("Type:"), model_.FileType);
  lblLocation = value(QStringLiteral("Location:"), model_.Location);
  lblSize = value(QStringLiteral("Size:"), model_.FileSize);
  lblDate = value(QStringLiteral("Date:"), model_.FileDate);
  lblOwner = value(QStringLiteral("Owner:"), model_.Owner);
  lblGroup = value(QStringLiteral("Group:"), model_.Group);
  layout->addLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("Permissions:"), general));
  auto* groups = new QHBoxLayout;
  static const char* const groupNames[3] = {"Owner", "Group", "Other"};
  static const char* const boxNames[3] = {"Read", "Write", "Executable"};
  static const char* const objectNames[9] = {"chkOwRead", "chkOwWrite", "chkOwExe", "chkGrRead", "chkGrWrite",
                                             "chkGrExe",  "chkOtRead",  "chkOtWrite", "chkOtExe"};
  for (int group = 0; group < 3; ++group) {
    auto* box = new QGroupBox(QString::fromLatin1(groupNames[group]), general);
    auto* column = new QVBoxLayout(box);
    for (int n = 0; n < 3; ++n) {
      const int index = group * 3 + n;
      auto* check = new QCheckBox(QString::fromLatin1(boxNames[n]), box);
      check->setObjectName(QString::fromLatin1(objectNames[index]));
      check->setChecked(model_.Box(index));
      // The index is captured by value because it ends with its loop pass. The clicked signal,
      // unlike toggled, stays silent when code sets a tick.
      connect(check, &QCheckBox::clicked, this, [this, index](bool on) { model_.SetBox(index, on); });
      column->addWidget(check);
      boxes[size_t(index)] = check;
    }
    groups->addWidget(box);
  }
  layout->addLayout(groups);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("butOK"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("butCancel"));
  btnHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  // The help role closes nothing, so the dialog stays open behind the help.
  connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(kFTPPropertiesHelp); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages);
  outer->addWidget(buttons);
}

// QDialog's accept() and reject() both come through here, so this one override also covers Escape.
void TfrmFTPProperties::done(int result) {
  if (result == Accepted) {
    if (!model_.Accept()) return;  // the dialog stays open
  } else {
    // A model used before may still hold a mode, which a cancelled dialog must not hand on.
    model_.Mode.clear();
  }
  QDialog::done(result);
}

// An empty result means either cancelled or accepted without a change; the caller sends nothing in
// both cases.
QString RunFTPPropertiesDialog(TFTPPropertiesModel& model, const QIcon& icon, QWidget* parent) {
  TfrmFTPProperties form(model, icon, parent);
  return ShowModal(form) == mrOk ? model.Mode : QString();
}

}  // namespace tabrix
