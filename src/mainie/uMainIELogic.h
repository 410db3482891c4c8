#pragma once
// What the system-browser main window does with its browser control's events
// and with the preview operations it replaces, apart from any widget: the
// window answers the host's questions and shows the state kept here.

#include "mainie/uBrowserControl.h"

#include <QString>
#include <functional>
#include <memory>

namespace tabrix {
class TTextStore;
}

namespace tabrix::mainie {

/// The window around the logic.
class IMainIEHost {
 public:
  virtual ~IMainIEHost() = default;
  virtual bool PreviewVisible() const = 0;
  virtual int DocumentCount() const = 0;
  /// The active document's preview file, file name and a snapshot of its
  /// text (shared with the document, not copied); false when none.
  virtual bool ActiveDocument(QString* previewFile, QString* fileName,
                              std::shared_ptr<const TTextStore>* text) const = 0;
  virtual QString AddressText() const = 0;
  virtual void SetAddressText(const QString& text) = 0;
  virtual void ShowStatus(const QString& text) = 0;
  /// Something below changed that the widgets show.
  virtual void StateChanged() = 0;
};

/// The message for an address of another kind than a local file or a web page.
extern const QString kOnlyLocalOrWeb;

/// True for an absolute local path, a file URL or an http or https address.
bool IsPreviewableAddress(const QString& address);
/// The percentage text of progress of progressMax ("37%"), computed in 64
/// bits; empty when progressMax is not above 0.
QString PercentageText(qint64 progress, qint64 progressMax);

class TMainIELogic final : public IBrowserEvents {
 public:
  TMainIELogic(IMainIEHost& host, IBrowserControl& browser);

  /// The untitled document's preview file and the placeholder page's file.
  QString DefaultPreviewFile;
  QString PlaceholderFile;
  /// A load that has gone on for longer than this is given a fresh page
  /// before the next navigation.
  qint64 StuckLoadMs = 5000;

  /// What the status line says of the page shown while no link is
  /// pointed at: why the page shows as saved; empty: nothing. A page of
  /// another file shown lets it go.
  QString PageStatus;

  // The state the widgets show.
  bool BackEnabled = false;
  bool ForwardEnabled = false;
  bool AbortEnabled = false;
  bool PercentageVisible = false;
  QString PercentageCaption;

  // --- the browser's events
  void BeforeNavigate(const QString& url, bool& cancel) override;
  void NewWindow(bool& handled) override;
  void CommandStateChange(int command, bool enable) override;
  void DownloadBegin() override;
  void DownloadComplete() override;
  void ProgressChange(qint64 progress, qint64 progressMax) override;
  void StatusTextChange(const QString& text) override;
  void NavigateComplete(const QString& url) override;
  void Enter() override;

  // --- the preview operations
  void StopPreview();
  void PreviewBack();
  void PreviewForward();
  QString PreviewURL() const;
  /// The shown page's text: a local page read from its file, a web page
  /// fetched with fetch. Left alone when neither gives it.
  void PreviewSource(QString& text, const std::function<bool(const QString& url, QString& text)>& fetch) const;
  /// Opens an address while the pane shows; false when it is refused (the
  /// status line says why) or the control fails (which is not reported).
  bool Navigate(const QString& address);

 private:
  IMainIEHost& host_;
  IBrowserControl& browser_;
};

}  // namespace tabrix::mainie
