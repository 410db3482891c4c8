#pragma once
// The Publishing Options dialog: before an upload run with publishing on,
// the user chooses whether the publishing rules go into a copy that is sent
// in the document's place or into the document itself.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tabrix {

/// Where the rules of a run go.
enum TPublishTarget { ptServer = 0, ptDocument = 1 };

class TfrmPublishTo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPublishTo(QWidget* parent = nullptr);

  /// The choice as the radio buttons show it.
  TPublishTarget PublishTarget() const;

  QLabel* lblInfo;
  QRadioButton* radServer;
  QRadioButton* radDocument;
  QPushButton* buttContinue;
  QPushButton* buttCancel;
};

/// Shows the dialog; false when cancelled, else target holds the choice.
bool ChoosePublishTarget(QWidget* parent, TPublishTarget& target);

}  // namespace tabrix
