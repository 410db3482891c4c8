#pragma once
// The main window whose preview pane shows the system's web-browser control
// in place of the built-in viewer. It replaces only the eight preview
// operations of the window with the built-in preview; the built-in viewer
// stays, hidden, for fetching web pages. The handlers' logic lives in
// TMainIELogic; this class maps it onto the widgets.

#include "scout/fMainScout.h"
#include "mainie/uMainIELogic.h"

#include <functional>
#include <memory>

class QLabel;

namespace tabrix::mainie {

class TfrmMainIE : public scout::TfrmMainScout, private IMainIEHost {
  Q_OBJECT

 public:
  using TBrowserFactory = std::function<std::unique_ptr<IBrowserControl>()>;
  /// Makes the browser control at once; what the factory throws leaves
  /// the constructor.
  TfrmMainIE(const QStringList& params, const TBrowserFactory& browser, QWidget* parent = nullptr);
  ~TfrmMainIE() override;

  void FormCreate() override;
  void timConfigTimer() override;
  bool FormClose() override;

  void ArrangePreview(int mode) override;
  void ExpandPreviewToolbar(bool full) override;
  void StopPreview() override;
  void PreviewBack() override;
  void PreviewForward() override;
  void GetPreviewURL(QString& url) override;
  void GetPreviewSource(QString& text) override;
  bool NavigatePreview(const QString& url, QString* error = nullptr) override;
  bool PreviewSettled() const override;
  void SayUnwrittenPreview(const QString& say, bool shown) override;

  IBrowserControl* ctlIE() const { return browser_.get(); }
  QFrame* panPercentage = nullptr;
  QLabel* lblPercentage = nullptr;
  TMainIELogic& Logic() { return *logic_; }

 private:
  bool PreviewVisible() const override;
  int DocumentCount() const override;
  bool ActiveDocument(QString* previewFile, QString* fileName,
                      std::shared_ptr<const TTextStore>* text) const override;
  QString AddressText() const override;
  void SetAddressText(const QString& text) override;
  void ShowStatus(const QString& text) override;
  void StateChanged() override;
  void PlacePercentage();

  std::unique_ptr<IBrowserControl> browser_;
  std::unique_ptr<TMainIELogic> logic_;
};

}  // namespace tabrix::mainie
