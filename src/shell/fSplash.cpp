#include "shell/fSplash.h"

#include <QVBoxLayout>

namespace tabrix {

TfrmSplash::TfrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Tabrix Professional 5"), this);
  QFont font = title->font();
  font.setPointSize(font.pointSize() * 2);
  font.setBold(true);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  lblStatus = new QLabel(this);
  lblStatus->setAlignment(Qt::AlignCenter);
  layout->addWidget(title, 1);
  layout->addWidget(lblStatus);
  resize(420, 220);
}

TfrmSplash*& frmSplash() {
  static TfrmSplash* splash = nullptr;
  return splash;
}

void FreeSplash() {
  delete frmSplash();
  frmSplash() = nullptr;
}

}  // namespace tabrix
