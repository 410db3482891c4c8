#pragma once
// Driving the real program on an X display as a user's hands do: xdotool
// for the keys, the mouse and the windows, ImageMagick's import for the
// screen's picture, and a fresh home of settings and files for each run.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace tabrix::desktop {

struct TToolResult {
  bool Ok = false;  // started and ended with status 0
  int Code = -1;
  QByteArray Out;
  QByteArray Err;
};

/// Runs a program with arguments (in env when given) and waits for it at
/// most timeoutMs.
TToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000,
                    const QProcessEnvironment* env = nullptr);

/// Polls every 25 ms until ready() holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs);

/// Starts the window manager and waits until it manages the screen; error
/// says why not.
bool StartWindowManager(QString& error);
void StopWindowManager();

/// Keys as xdotool names them ("ctrl+s", "alt+f", "F9"), one after another.
void Key(const QStringList& keys);
inline void Key(const QString& key) { Key(QStringList{key}); }
/// Types text as keys.
void Type(const QString& text);
/// Moves the mouse to a point of the screen and clicks the left button.
void Click(QPoint at);
/// Moves the mouse to a point of the screen (away from what it would
/// otherwise light up).
void MoveMouse(QPoint to);
/// Presses the left button at from, moves the mouse to `to` by way of a
/// point between, and lets go there.
void Drag(QPoint from, QPoint to);

/// The windows of a process that are shown now (X ids).
QStringList VisibleWindows(qint64 pid);
/// The window that has the focus, or empty.
QString ActiveWindow();
QString WindowName(const QString& window);
/// Where a window stands on the screen (its client area).
QRect WindowGeometry(const QString& window);
/// The middle of the close button the window manager draws on the window's
/// title bar (at its right end).
QPoint CloseButton(const QString& window);
/// Asks the window manager to give a window the focus and waits for it.
bool ActivateWindow(const QString& window);
/// The value of an X property of a window as xprop prints it.
QString WindowProperty(const QString& window, const QString& property);

/// Sets a running process's limit on its address space (its hard limit
/// stays): as when the machine has that much left for it.
bool LimitAddressSpaceOf(qint64 pid, qint64 bytes);

/// The whole screen's picture; saved under name in the pictures folder
/// when name is given.
QImage Screen(const QString& name = {});
/// The folder the pictures are kept in for a reviewer to look at.
QString PicturesFolder();

/// The number of pixels inside area whose colour differs between the two
/// pictures.
int ChangedPixels(const QImage& before, const QImage& after, const QRect& area);
/// The smallest rectangle round the pixels that differ inside area; empty
/// when none does.
QRect ChangedArea(const QImage& before, const QImage& after, const QRect& area);

/// A fresh home for one run of the program: its settings file seeded as an
/// earlier full run leaves it, its program folder, its desktop folders, and
/// a folder for the user's files.
class TSandbox {
 public:
  TSandbox();
  bool IsValid() const { return dir_.isValid(); }
  /// A path inside the home.
  QString Path(const QString& relative) const { return dir_.filePath(relative); }
  /// A file in the user's folder.
  QString File(const QString& name) const;
  /// Writes a file in the user's folder; returns its path.
  QString Write(const QString& name, const QByteArray& bytes) const;
  QByteArray Read(const QString& name) const;
  /// Adds REGEDIT4 lines (a "[key]" line below the product key as
  /// "[Options\\Save]", then "\"Name\"=..." lines) to the settings file.
  void AddSettings(const QString& lines);
  QString Settings() const;
  /// Sets a variable of the environment the program runs in.
  void SetVariable(const QString& name, const QString& value) { variables_.insert(name, value); }
  QProcessEnvironment Environment() const;
  /// A limit on the address space of the programs started (0: none).
  void LimitAddressSpace(qint64 bytes) { addressSpace_ = bytes; }
  qint64 AddressSpaceLimit() const { return addressSpace_; }
  /// A resolver configuration (a resolv.conf) the programs started see in
  /// place of the system's; empty: the system's.
  void UseResolverConf(const QString& path) { resolverConf_ = path; }
  const QString& ResolverConf() const { return resolverConf_; }
  /// A folder the programs started cannot write in, as an installed
  /// manual's: mounted read-only for them alone when the suite runs as root
  /// (who writes anywhere else), else taken the write permission from.
  /// False when the folder cannot be made so.
  bool MakeReadOnly(const QString& folder);
  const QStringList& ReadOnlyFolders() const { return readOnly_; }
  ~TSandbox();

 private:
  QTemporaryDir dir_;
  QProcessEnvironment variables_;
  qint64 addressSpace_ = 0;
  QString resolverConf_;
  QStringList readOnly_;
  QStringList unwritable_;
};

/// One started copy of the program.
class TProgram {
 public:
  TProgram(const TSandbox& box, const QStringList& args);
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  /// The program under test: TABRIX_PROGRAM from the environment, else the
  /// one built beside the suite.
  static QString Path();

  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  /// Waits until the start-up has finished and the main window is shown
  /// with the focus; its X id is then MainWindow().
  bool WaitStarted(int timeoutMs = 30000);
  const QString& MainWindow() const { return main_; }
  /// The main window's picture on the screen.
  QImage Picture(const QString& name = {}) const;
  /// The windows of the program shown now.
  QStringList Windows() const { return VisibleWindows(Pid()); }
  /// Waits until more windows than `than` are shown (a dialog or a menu
  /// opened), or until exactly `than` are shown again.
  bool WaitMoreWindows(int than, int timeoutMs = 10000) const;
  bool WaitWindows(int count, int timeoutMs = 10000) const;
  /// Waits for the process to end; its exit status, or -1 when it did not
  /// end in time or crashed. What it wrote is Output().
  int WaitEnded(int timeoutMs = 20000);
  QString Output() const;

 private:
  QProcess process_;
  QString ready_;
  QString output_;
  QString main_;
};

}  // namespace tabrix::desktop
