/*
 * Builds a frameless box of fixed size that shows the splash picture with a version line and a
 * caption over it. The picture and both labels send their events through the dialog's own filter,
 * so a click is caught whichever of them lies under the mouse. A click and a released key both end
 * in accept.
 */
#include "shell/fAbout.h"

#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "platform/MessageDlg.h"
#include "shell/fSplash.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

namespace tabrix {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setFixedSize(473, 287);
  // The picture is created before the labels because later siblings are stacked above earlier
  // ones.
  imgAbout = new QLabel(this);
  imgAbout->setObjectName(QStringLiteral("imgAbout"));
  imgAbout->setGeometry(rect());
  imgAbout->setPixmap(SplashPicture());
  QFont bold = font();
  bold.setBold(true);
  auto label = [&](const char* name, int top, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(0, top, width(), 18);
    l->setAlignment(Qt::AlignCenter);
    QPalette ink = l->palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(ink);
    l->installEventFilter(this);
    return l;
  };
  lblVersion = label("lblVersion", 200, QStringLiteral("Version "));
  lblVersion->setFont(bold);
  lblCopy = label("lblCopy", 250, QStringLiteral("Free software for writing web pages and keeping web sites."));
  imgAbout->installEventFilter(this);
  const QString revision = TabrixOptions().Revision;
  // The dot comes only with a revision: version 3.1 and revision 4 give "Version 3.1.4", an empty
  // revision "Version 3.1".
  lblVersion->setText(lblVersion->text() + TabrixOptions().Version +
                      (revision.isEmpty() ? QString() : QLatin1Char('.') + revision));
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == imgAbout || watched == lblVersion || watched == lblCopy)) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyReleaseEvent(QKeyEvent*) { accept(); }

void ShowAboutBox() {
  // The hourglass ends before ShowModal, which returns only once the box is closed.
  HourglassOn();
  TfrmAbout form(QApplication::activeWindow());
  HourglassOff();
  ShowModal(form);
}

}  // namespace tabrix
