#include "scout/uScoutSampleView.h"

#include "scout/uWebScout.h"

#include <exception>

namespace tabrix::scout {

namespace {

class TScoutSample final : public ISampleView {
 public:
  explicit TScoutSample(QWidget* parent) : view_(new TWebScout(parent)) {
    view_->setObjectName(QStringLiteral("ctlSample"));
    view_->SetHistoryMaxCount(0);
    view_->SetWebActive(false);
    view_->OnHotSpotClick = [](TWebScout*, const QString&, bool& handled) { handled = true; };
  }
  QWidget* Widget() override { return view_; }
  void ShowFile(const QString& fileName) override {
    Show([&] { view_->OpenFile(fileName, 0); });
  }
  void ShowHtml(const QString& html) override {
    Show([&] { view_->LoadHTMLStrings({html}); });
  }

 private:
  // A sample that cannot be shown leaves the last one standing: the dialog
  // goes on without it, as it would with no pane at all.
  template <typename Load>
  static void Show(Load&& load) {
    try {
      load();
    } catch (const std::exception&) {
    }
  }

  TWebScout* view_;
};

}  // namespace

std::unique_ptr<ISampleView> MakeScoutSampleView(QWidget* parent) { return std::make_unique<TScoutSample>(parent); }

void InstallScoutSampleView() { InstallSampleViewFactory(&MakeScoutSampleView); }

}  // namespace tabrix::scout
