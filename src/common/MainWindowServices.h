#pragma once
// What the shared routines need of the main window: its status panel, its
// caret-position display, its toolbar commands and its recent-files list.
// The main window installs itself at creation; until then a stand-in keeps
// the status text and the recent files in memory and does nothing else.

#include <QString>
#include <QStringList>

class QWidget;

namespace tabrix {

class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;
  /// Shows the text in the status panel as it stands and repaints it at once.
  virtual void SetStatusPanelText(const QString& text) = 0;
  /// Shows the caret position; both are 0-based, column first.
  virtual void ShowCaretPosition(int column, int line) = 0;
  /// Enables or disables the toolbar button of the built-in command table's
  /// entry (0 to 60), when that entry has a button.
  virtual void EnableToolbarCommand(int command, bool enabled) = 0;
  /// The recent-files list, newest first; the shared routines change it.
  virtual QStringList& RecentFiles() = 0;
  /// The window that parents the program's boxes and launches; may be null.
  virtual QWidget* MainWidget() = 0;
};

/// The stand-in: remembers the status text and the recent files.
class TNoMainWindow final : public IMainWindowServices {
 public:
  void SetStatusPanelText(const QString& text) override { statusText_ = text; }
  void ShowCaretPosition(int, int) override {}
  void EnableToolbarCommand(int, bool) override {}
  QStringList& RecentFiles() override { return recentFiles_; }
  QWidget* MainWidget() override { return nullptr; }
  QString StatusText() const { return statusText_; }

 private:
  QString statusText_;
  QStringList recentFiles_;
};

/// The installed main window, or the stand-in when none is installed.
IMainWindowServices& MainWindowServices();
/// Installs a main window the caller keeps alive; nullptr puts the stand-in back.
void InstallMainWindowServices(IMainWindowServices* services);

}  // namespace tabrix
