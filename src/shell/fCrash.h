#pragma once
// The dialog a start shows when the last run started fully but did not end
// normally. With the preview off it explains video-driver trouble and can
// show a longer help text; with the preview on it offers to switch the
// preview's viewer or turn the preview off at the next start. TCrashDialog
// holds what it shows and what it writes; TfrmCrash is its form.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabrix {

class TCrashDialog {
 public:
  /// lowMemDoc: the last run had no preview; useIE: it used the system
  /// browser as preview; browserControl: the system browser can be chosen.
  TCrashDialog(bool lowMemDoc, bool useIE, bool browserControl = false);

  /// The driver form (preview off) rather than the preview form.
  bool DriverForm = false;
  QString lblCaption;
  QString lblShow;
  QString lblRestart;
  QString lblNOScout;
  bool lblShowVisible = false;
  bool btnShowVideoVisible = false;
  bool groupScoutVisible = true;
  bool groupScoutEnabled = true;
  /// The viewers offered; the system browser only where it is there.
  QStringList cmbSCOUTItems;
  bool BrowserChoiceEnabled = false;
  int cmbSCOUTIndex = -1;
  bool chkLowMem = true;
  bool chkShow = false;
  /// The video-driver help replaced the texts.
  bool VideoHelpShown = false;

  void chkLowMemClick();
  void btnShowVideoClick();
  /// Writes what the dialog changes; ok: closed with OK.
  void FormClose(bool ok);

  static const QString& VideoDriverHelp();
};

class TfrmCrash : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCrash(QWidget* parent = nullptr);
  TCrashDialog Model;

  QWidget* pnlCrash;
  QLabel* lblCaption;
  QLabel* lblShow;
  QLabel* lblRestart;
  QLabel* lblNOScout;
  QGroupBox* groupScout;
  QComboBox* cmbSCOUT;
  QPushButton* btnShowVideo;
  QCheckBox* chkLowMem;
  QPushButton* butCancel;
  QPushButton* butOK;
  QCheckBox* chkShow;
  QPlainTextEdit* memVideo = nullptr;

  void ShowState();

 protected:
  void done(int result) override;
};

}  // namespace tabrix
