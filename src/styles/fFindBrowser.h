#pragma once
// "Find Browser Location": enters one external browser, its description
// and its program file.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tabrix {

/// Why the two entries cannot be taken (the location is asked for first);
/// empty when they can.
QString FindBrowserRefusal(const QString& location, const QString& description);

class TfrmFindBrowser final : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFindBrowser(QWidget* parent = nullptr);

  /// The entries, set when the dialog closes with OK.
  QString BrowserPath;
  QString BrowserDescription;
  /// Presets a field and its edit; an empty text changes nothing.
  void SetBrowserPath(const QString& text);
  void SetBrowserDescription(const QString& text);

  QLineEdit* txtDescription;
  QLineEdit* txtFileName;
  QToolButton* spdFile;
  QPushButton* butOK;
  QPushButton* butCancel;

  void done(int result) override;

 private:
  void spdFileClick();
};

}  // namespace tabrix
