#pragma once
// The sample pane of the colour and font dialogs: shows a file or an HTML
// text, with no history and no network. Until a viewer of the program's own
// is installed, a plain text browser shows the samples.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tabrix {

class ISampleView {
 public:
  virtual ~ISampleView() = default;
  virtual QWidget* Widget() = 0;
  virtual void ShowFile(const QString& fileName) = 0;
  virtual void ShowHtml(const QString& html) = 0;
};

using TSampleViewFactory = std::function<std::unique_ptr<ISampleView>(QWidget* parent)>;

/// A new sample pane inside parent (the installed kind, else the stand-in).
std::unique_ptr<ISampleView> MakeSampleView(QWidget* parent);
/// Installs the kind of pane the dialogs make; an empty factory puts the
/// stand-in back.
void InstallSampleViewFactory(TSampleViewFactory factory);

}  // namespace tabrix
