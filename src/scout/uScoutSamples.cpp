#include "scout/uScoutSamples.h"

#include "common/uSampleView.h"
#include "scout/uFrameScout.h"

#include <QVBoxLayout>

namespace tabrix::scout {

namespace {

/// A pane that makes its viewer on first use: a browser for files, a single
/// view for texts.
class TScoutSample final : public ISampleView {
 public:
  explicit TScoutSample(QWidget* parent) : pane_(new QWidget(parent)), layout_(new QVBoxLayout(pane_)) {
    layout_->setContentsMargins(0, 0, 0, 0);
  }
  QWidget* Widget() override { return pane_; }

  void ShowFile(const QString& fileName) override {
    if (!browser_) {
      browser_ = new TFrameScout(pane_);
      // Links in a sample lead nowhere.
      browser_->OnHotSpotTargetClick = [](QObject*, const QString&, const QString&, bool& handled) { handled = true; };
      layout_->addWidget(browser_);
    }
    Bring(browser_);
    try {
      browser_->Load(fileName);
    } catch (const std::exception&) {
      // A sample that cannot be read shows what it showed before.
    }
  }

  void ShowHtml(const QString& html) override {
    if (!view_) {
      view_ = new TWebScout(pane_);
      view_->SetViewImages(false);
      view_->SetScrollBars(ssVertical);
      view_->OnHotSpotClick = [](TWebScout*, const QString&, bool& handled) { handled = true; };
      layout_->addWidget(view_);
    }
    Bring(view_);
    try {
      view_->LoadHTMLStrings(html.split(QLatin1Char('\n')));
    } catch (const std::exception&) {
      // Nothing of a sample text can fail to load; keep what is shown.
    }
  }

 private:
  /// Shows the viewer and hides the other one.
  void Bring(QWidget* viewer) {
    for (QWidget* other : {static_cast<QWidget*>(browser_), static_cast<QWidget*>(view_)}) {
      if (other && other != viewer) other->hide();
    }
    viewer->show();
  }

  QWidget* pane_;
  QVBoxLayout* layout_;
  TFrameScout* browser_ = nullptr;
  TWebScout* view_ = nullptr;
};

}  // namespace

void InstallScoutSamples() {
  InstallSampleViewFactory([](QWidget* parent) { return std::make_unique<TScoutSample>(parent); });
}

}  // namespace tabrix::scout
