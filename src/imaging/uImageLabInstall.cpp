/*
 * Opens the ImageLab window for the tag dialogs and the shell extensions. Two wrappers, each built
 * over the object in place before it, override one call apiece, which creates a fresh window,
 * fills it and shows it modally.
 */
#include "imaging/uImageLabInstall.h"

#include "common/uUIChores.h"
#include "document/uTagDialogs.h"
#include "imaging/fImageLab.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandTargets.h"

#include <QApplication>
#include <memory>

namespace tabrix {

namespace {

std::unique_ptr<TfrmImageLab> CreateImageLab() {
  HourglassOn();
  auto form = std::make_unique<TfrmImageLab>(QApplication::activeWindow());
  HourglassOff();
  return form;
}

class TImageLabDialogs final : public TForwardingTagDialogs {
 public:
  using TForwardingTagDialogs::TForwardingTagDialogs;
  bool ImageLab(TImageLabFields& fields) override {
    auto form = CreateImageLab();
    // A refused picture ends the call before the window shows; after that the result is true
    // however the window was closed.
    if (!form->OpenImage(fields.ImageText, fields.DocumentFile)) return false;
    ShowModal(*form);
    fields.ResultText = form->ResultText();
    return true;
  }
};

class TImageLabExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;
  void ShowConvertView() override {
    auto form = CreateImageLab();
    form->ShowConvertView();
    ShowModal(*form);
  }
};

}  // namespace

void InstallImageLab() {
  static std::unique_ptr<TImageLabDialogs> dialogs;
  static std::unique_ptr<TImageLabExtensions> extensions;
  // The statics keep the wrappers alive behind the raw pointers, and this test stops a second call
  // from wrapping them again.
  if (dialogs) return;
  ITagDialogs* before = InstallTagDialogs(nullptr);
  dialogs = std::make_unique<TImageLabDialogs>(before ? *before : TagDialogs());
  InstallTagDialogs(dialogs.get());
  extensions = std::make_unique<TImageLabExtensions>(ShellExtensions());
  InstallShellExtensions(extensions.get());
}

}  // namespace tabrix
