#include "scout/uScoutSamples.h"

#include "common/uSampleView.h"
#include "scout/uFrameScout.h"
#include "shell/fDlg.h"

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

/// The file dialog's preview: the viewer on the file, read-only, nothing
/// fetched from the network and its links inert.
class TScoutDialogPreview final : public IDialogPreview {
 public:
  explicit TScoutDialogPreview(QWidget* parent) : browser_(new TFrameScout(parent)) {
    browser_->setObjectName(QStringLiteral("ctlHTML"));
    browser_->SetDefFontName(QStringLiteral("Times New Roman"));
    browser_->SetDefPreFontName(QStringLiteral("Courier New"));
    browser_->SetHistoryMaxCount(0);
    browser_->SetWebActive(false);
    browser_->OnHotSpotTargetClick = [](QObject*, const QString&, const QString&, bool& handled) { handled = true; };
  }
  QWidget* Widget() override { return browser_; }
  void Load(const QString& fileName) override {
    try {
      if (browser_->Load(fileName)) loaded_ = fileName;
    } catch (const std::exception&) {
      // A file that cannot be shown leaves the pane as it was.
    }
  }
  void ClearBusyViews() override { browser_->ClearBusyViews(); }
  QString LoadedFile() const override { return loaded_; }

 private:
  TFrameScout* browser_;
  QString loaded_;
};

}  // namespace

void InstallScoutSamples() {
  InstallSampleViewFactory([](QWidget* parent) { return std::make_unique<TScoutSample>(parent); });
  InstallDialogPreview([](QWidget* parent) { return std::make_unique<TScoutDialogPreview>(parent); });
}

}  // namespace tabrix::scout
