/*
 * Gives the dialogs a sample pane through one replaceable factory. MakeSampleView asks the
 * installed factory first and builds the text browser pane when none is set. The factory applies
 * to later calls alone, so panes already made keep their kind.
 */
#include "common/uSampleView.h"

#include "common/ServiceSlot.h"
#include "common/uPathUtils.h"

#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace tabrix {

namespace {

class TTextBrowserSample final : public ISampleView {
 public:
  explicit TTextBrowserSample(QWidget* parent) : browser_(new QTextBrowser(parent)) {
    browser_->setObjectName(QStringLiteral("ctlSample"));
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
  }
  QWidget* Widget() override { return browser_; }
  void ShowFile(const QString& fileName) override {
    QString text;
    if (!LoadTextFile(fileName, text)) return;
    // Set before the text, so relative image names in it resolve against the file's folder.
    browser_->document()->setBaseUrl(QUrl::fromLocalFile(fileName));
    browser_->setHtml(text);
  }
  void ShowHtml(const QString& html) override { browser_->setHtml(html); }

 private:
  QTextBrowser* browser_;
};

TSampleViewFactory& Factory() {
  static TSampleViewFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<ISampleView> MakeSampleView(QWidget* parent) {
  if (Factory()) return Factory()(parent);
  return std::make_unique<TTextBrowserSample>(parent);
}

void InstallSampleViewFactory(TSampleViewFactory factory) { Factory() = std::move(factory); }

namespace {
// The lambda looks at the factory when it is called, not at registration, and gives true while
// none is installed.
const TServiceSlotRegistration registered{"SampleViewFactory", [] { return !Factory(); }};
}  // namespace

}  // namespace tabrix
