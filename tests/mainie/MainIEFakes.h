/*
 * Stands in for both sides of the preview logic, so a test needs no web engine and no window. A
 * test sets the public fields, calls the logic, then reads back what was recorded: calls in order
 * in one fake, address, status lines and a change count in the other. Nothing resets between
 * steps, so a test clears the lists itself.
 */
#pragma once
// A browser control and a window that record what the system-browser
// window's logic does with them.

#include "components/uTextStore.h"
#include "mainie/uMainIELogic.h"

#include <QStringList>
#include <stdexcept>

namespace tabrix::test {

class TFakeBrowser final : public mainie::IBrowserControl {
 public:
  QWidget* Widget() override { return nullptr; }
  void SetEvents(mainie::IBrowserEvents* events) override { Events = events; }
  void Stop() override { Calls << QStringLiteral("Stop"); }
  void GoBack() override { Calls << QStringLiteral("GoBack"); }
  void GoForward() override { Calls << QStringLiteral("GoForward"); }
  QString LocationURL() const override { return Location; }
  void Navigate(const QString& address) override {
    // Throws before anything is recorded, so a refused address leaves Calls and Location as they
    // were.
    if (FailNavigate) throw std::runtime_error("refused by the control");
    Calls << QStringLiteral("Navigate ") + address;
    Location = address;
  }
  bool Loading() const override { return LoadingMs > 0; }
  qint64 LoadingForMs() const override { return LoadingMs; }
  void FreshPage() override {
    Calls << QStringLiteral("FreshPage");
    // Ends the pretended load: with LoadingMs at 6000, Loading() turns from true to false here.
    LoadingMs = 0;
  }
  bool Painted() const override { return true; }

  // Only stored; no method here raises an event through it.
  mainie::IBrowserEvents* Events = nullptr;
  QStringList Calls;
  QString Location;
  qint64 LoadingMs = 0;
  bool FailNavigate = false;
};

class TFakeHost final : public mainie::IMainIEHost {
 public:
  bool PreviewVisible() const override { return Visible; }
  int DocumentCount() const override { return Documents; }
  bool ActiveDocument(QString* previewFile, QString* fileName,
                      std::shared_ptr<const TTextStore>* text) const override {
    // With no document the outputs stay untouched; otherwise each pointer may be null.
    if (Documents <= 0) return false;
    if (previewFile) *previewFile = PreviewFile;
    if (fileName) *fileName = FileName;
    if (text) {
      // A new store each call, so one handed out earlier keeps its text when Text changes.
      auto store = std::make_shared<TTextStore>();
      store->SetText(Text);
      *text = std::move(store);
    }
    return true;
  }
  QString AddressText() const override { return Address; }
  void SetAddressText(const QString& text) override { Address = text; }
  void ShowStatus(const QString& text) override { Status << text; }
  void StateChanged() override { ++Changes; }

  bool Visible = true;
  int Documents = 0;
  QString PreviewFile, FileName, Text, Address;
  QStringList Status;
  int Changes = 0;
};

}  // namespace tabrix::test
