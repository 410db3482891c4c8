#pragma once
// The user's preview settings and the preview's automatic refresh. Every
// setting reads and writes its value of "Options\Scout" directly, so the
// preferences, the document windows and the start-up see one value with no
// copy in memory; a getter uses no field of the object, so the start-up may
// ask before the object exists. The object also owns the refresh timer,
// writes the blank start page, pauses the preview's painting while the user
// drags or the program is in the background, and writes the document for
// the HTML Property Sheet panel.

#include <QObject>
#include <QString>
#include <QTimer>

namespace tabrix {
class TfrmDoc;
class TTextStore;
}

namespace tabrix::scout {

class TScout : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(bool SaveRefresh READ SaveRefresh WRITE SetSaveRefresh)
  Q_PROPERTY(bool TagRefresh READ TagRefresh WRITE SetTagRefresh)
  Q_PROPERTY(bool DisableSize READ DisableSize WRITE SetDisableSize)
  Q_PROPERTY(int FileSizeLimit READ FileSizeLimit WRITE SetFileSizeLimit)
  Q_PROPERTY(bool UseIE READ UseIE WRITE SetUseIE)
  Q_PROPERTY(bool ScoutRuler READ ScoutRuler WRITE SetScoutRuler)
  Q_PROPERTY(int ScoutWidth READ ScoutWidth WRITE SetScoutWidth)
  Q_PROPERTY(bool Visible READ Visible)

 public:
  explicit TScout(QObject* owner = nullptr);
  ~TScout() override;

  // The settings; a missing key or value reads as its default, and reading
  // creates nothing. A key that cannot be made leaves a setter silent.
  static bool Enabled();
  void SetEnabled(bool value);
  /// Seconds between automatic refreshes.
  static int Interval();
  void SetInterval(int value);
  /// The two stored without an object (and so without its timer).
  static void StoreEnabled(bool value);
  static void StoreInterval(int value);
  static bool SaveRefresh();
  static void SetSaveRefresh(bool value);
  static bool TagRefresh();
  static void SetTagRefresh(bool value);
  static bool DisableSize();
  static void SetDisableSize(bool value);
  /// Kilobytes.
  static int FileSizeLimit();
  static void SetFileSizeLimit(int value);
  static bool UseIE();
  static void SetUseIE(bool value);
  static bool ScoutRuler();
  static void SetScoutRuler(bool value);
  static int ScoutWidth();
  static void SetScoutWidth(int value);
  /// The HTML Property Sheet panel exists and is shown.
  static bool Visible();

  /// Stored for others; nothing here reads it.
  TfrmDoc* DocumentForm = nullptr;

  /// Display updates stop (around splitter drags, while in the background).
  void Suspend();
  void Resume();
  /// Records fileName and, unless suspended, writes text to it when the
  /// property sheet panel is shown.
  void UpdateDisplay(const QString& fileName, const tabrix::TTextStore& text);
  void ResetPreviewFile() { LastPreviewFile.clear(); }
  /// The refresh timer's handler: the preview's update, errors swallowed.
  void RefreshTimer();

  QString LastPreviewFile;
  bool Suspended = false;
  QTimer& Timer() { return timer_; }
  QString BlankFile;

 private:
  QTimer timer_;
};

/// The one settings object while it exists (the main window makes it).
TScout* ScoutSettings();
/// Makes the settings object with owner as its owner, freeing an earlier one.
TScout* CreateScoutSettings(QObject* owner);

/// The blank start page's text.
QString BlankPageText();

}  // namespace tabrix::scout
