#pragma once
// The sample pane of the dialogs (colour and font samples, the New dialog's
// template preview): shows a file or an HTML text, with no history, no
// network and links that do nothing. Until the program's own viewer is
// installed, a plain text browser shows the samples.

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
