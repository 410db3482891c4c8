/*
 * Drives a program on an X display by running command-line tools and reading what they print.
 * RunTool starts a tool and waits for its end; the helpers for keys, mouse, windows and pictures
 * build on it, and WaitUntil turns a one-off look at the screen into a wait. A window manager has
 * to run first, as focus and frame sizes come from it. TSandbox then lays out a temporary home,
 * and TProgram reads its environment, limits and read-only folders while it is constructed, so a
 * sandbox must be set up before the program is started from it. WaitStarted finds the main window
 * that Picture later cuts out of the screen.
 */
#include "XDesktop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tabrix::desktop {

namespace {

// Both pointers are null while no window manager has been started. They are shared by the start
// and stop functions, so one window manager at a time is supported.
QProcess* windowManager = nullptr;
QTemporaryDir* windowManagerHome = nullptr;

// Tools end their output with a newline, so a plain split would give an empty last entry; blank
// lines are dropped and the rest trimmed. Empty output gives an empty list, which callers can
// count.
QStringList Lines(const QByteArray& out) {
  QStringList lines;
  for (const QByteArray& line : out.split('\n'))
    if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line.trimmed());
  return lines;
}

TToolResult Xdo(const QStringList& args, int timeoutMs = 10000) {
  return RunTool(QStringLiteral("xdotool"), args, timeoutMs);
}

// AddSettings puts this between the opening bracket and the section name. It has no backslash at
// its end; AddSettings adds that one.
const char kProduct[] = "HKEY_CURRENT_USER\\Software\\Brindle\\Tabrix5";

}  // namespace

// Ok stays false and Code -1 when the tool cannot be started or runs out of time, and Err then
// holds a message made here instead of the tool's own. Starting may take up to 5 s on top of
// timeoutMs.
TToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs, const QProcessEnvironment* env) {
  TToolResult result;
  QProcess process;
  if (env) process.setProcessEnvironment(*env);
  process.start(program, args);
  if (!process.waitForStarted(5000)) {
    result.Err = process.errorString().toUtf8();
    return result;
  }
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Collects the killed process, so that the QProcess is not destroyed while its child still
    // runs.
    process.waitForFinished(2000);
    result.Err = program.toUtf8() + " did not end in time";
    return result;
  }
  // After a crash exitCode() means nothing, so -1 stands for it and Ok comes out false.
  result.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.Out = process.readAllStandardOutput();
  result.Err = process.readAllStandardError();
  result.Ok = result.Code == 0;
  return result;
}

// The condition is tried before the deadline is looked at, so it runs at least once even with a
// timeout of 0, and once more after the last sleep. A slow condition is not interrupted: the wait
// can overrun by the time one call takes.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    if (ready()) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(25);
  }
}

// Asks the process to end, kills it after 3 s, and waits again so that it is gone before its
// QProcess is deleted. With no process it does nothing, so it may be called twice. The temporary
// home stays, because StartWindowManager uses it again for its next attempt.
static void StopWindowManagerProcess() {
  if (windowManager) {
    windowManager->terminate();
    if (!windowManager->waitForFinished(3000)) windowManager->kill();
    windowManager->waitForFinished(2000);
  }
  delete windowManager;
  windowManager = nullptr;
}

// Checks the display and the session bus first, so that a missing one is reported by name and not
// as a window manager that never came up. Then it makes up to three attempts, each with up to 15 s
// to take the screen. The home made here outlives a failed start; StopWindowManager removes it.
bool StartWindowManager(QString& error) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    error = QStringLiteral("no X display (DISPLAY is not set)");
    return false;
  }
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    error = QStringLiteral("no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
    return false;
  }
  // Its settings from the system alone, whatever the developer keeps.
  windowManagerHome = new QTemporaryDir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), windowManagerHome->path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), windowManagerHome->path());
  // Once more when it ends or comes late: the last suite's window manager
  // may still be leaving the screen on a busy machine.
  QString output;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    windowManager = new QProcess;
    windowManager->setProcessEnvironment(env);
    // Both streams in one, so that the readAll() below puts error messages into the text of the
    // failure too.
    windowManager->setProcessChannelMode(QProcess::MergedChannels);
    windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager->waitForStarted(5000)) {
      error = QStringLiteral("openbox: ") + windowManager->errorString();
      return false;
    }
    // The wait below stops for two reasons, and both make it return true: the window manager is in
    // charge, or its process has ended. This flag tells them apart, so an early exit leads to the
    // next attempt at once and not after the full 15 s.
    bool ended = false;
    const bool managing = WaitUntil(
        [&ended] {
          // A wait of 0 ms lets QProcess notice that the child has ended, as no event loop needs
          // to be running here. It comes before the xprop check, so a process that is gone is
          // never taken for one that manages the screen.
          if (windowManager->waitForFinished(0) || windowManager->state() == QProcess::NotRunning) return ended = true;
          // A window manager that follows the EWMH standard sets this property on the root window,
          // and xprop then prints a line with "window id" in it. Without the property that text is
          // missing.
          const TToolResult check =
              RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
          return check.Ok && check.Out.contains("window id");
        },
        15000);
    if (managing && !ended) return true;
    // Read before the stop, which deletes the process along with its buffered output. The text of
    // the failed attempts adds up for the final error.
    output += QString::fromUtf8(windowManager->readAll());
    StopWindowManagerProcess();
    QThread::msleep(500);
  }
  error = QStringLiteral("openbox did not take the screen: ") + output;
  return false;
}

// The process goes first, as the folder is its home and must not be removed under it.
void StopWindowManager() {
  StopWindowManagerProcess();
  delete windowManagerHome;
  windowManagerHome = nullptr;
}

// One xdotool call sends the whole list, 40 ms apart, so the keys keep their order. The tool's
// result is dropped: callers learn from the program's reaction whether the keys arrived.
void Key(const QStringList& keys) {
  Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

// At 15 ms a key the 60 s allowed are used up by about 4000 characters; a longer text would be cut
// off when the tool is killed.
void Type(const QString& text) {
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text}, 60000);
}

void Click(QPoint at) {
  // From the corner: a wait for the pointer to move where it already is
  // would never end.
  Xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("mousemove"),
       QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
       QStringLiteral("1")});
}

void MoveMouse(QPoint to) {
  // By way of the corner, as a click: the pointer may already be there.
  Xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("mousemove"),
       QStringLiteral("--sync"), QString::number(to.x()), QString::number(to.y())});
}

// All steps go in one xdotool call, so the button is held from the press to the release. The stop
// halfway gives the program a movement with the button down before the pointer reaches the end:
// from (100, 100) to (300, 200) it passes (200, 150).
void Drag(QPoint from, QPoint to) {
  const QPoint between = (from + to) / 2;
  Xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("mousemove"),
       QStringLiteral("--sync"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
       QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(between.x()),
       QString::number(between.y()), QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()),
       QString::number(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
}

QStringList VisibleWindows(qint64 pid) {
  // QProcess gives 0 as the id of a process that is not running, so an ended program has no
  // windows and xdotool is not asked.
  if (pid <= 0) return {};
  return Lines(
      Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
          .Out);
}

QString ActiveWindow() {
  const TToolResult active = Xdo({QStringLiteral("getactivewindow")});
  return active.Ok ? QString::fromUtf8(active.Out.trimmed()) : QString();
}

// Works on a process that already runs, unlike the limit TSandbox holds, which is set before the
// program starts.
bool LimitAddressSpaceOf(qint64 pid, qint64 bytes) {
  rlimit limit{};
  // With no new limit given, prlimit just reads the present ones. The hard limit is needed for the
  // call below, which writes both values back together.
  if (::prlimit(static_cast<pid_t>(pid), RLIMIT_AS, nullptr, &limit) != 0) return false;
  // A soft limit above the hard one would be refused, so the request is cut down: 4 GiB asked
  // under a hard limit of 2 GiB sets 2 GiB.
  limit.rlim_cur = std::min<rlim_t>(rlim_t(bytes), limit.rlim_max);
  return ::prlimit(static_cast<pid_t>(pid), RLIMIT_AS, &limit, nullptr) == 0;
}

QString WindowName(const QString& window) {
  return QString::fromUtf8(Xdo({QStringLiteral("getwindowname"), window}).Out.trimmed());
}

// xwininfo's absolute position: xdotool counts a window manager's frame twice.
QRect WindowGeometry(const QString& window) {
  // A line that xwininfo does not print leaves its value at 0, so for a window that is gone the
  // rectangle is empty and at the origin.
  int x = 0, y = 0, width = 0, height = 0;
  const TToolResult info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  for (const QString& line : Lines(info.Out)) {
    // The text before the first colon is the name and the rest the value: "Width: 800" gives
    // "Width" and 800. Other lines match none of the names below, whatever toInt makes of them.
    const QString name = line.section(QLatin1Char(':'), 0, 0).trimmed();
    const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
    if (name == QLatin1String("Absolute upper-left X")) x = value;
    else if (name == QLatin1String("Absolute upper-left Y")) y = value;
    else if (name == QLatin1String("Width")) width = value;
    else if (name == QLatin1String("Height")) height = value;
  }
  return QRect(x, y, width, height);
}

QPoint CloseButton(const QString& window) {
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const QStringList extents =
      WindowProperty(window, QStringLiteral("_NET_FRAME_EXTENTS")).section(QLatin1Char('='), 1).split(QLatin1Char(','));
  // The list is left, right, top, bottom, so index 1 is the right border and 2 the title bar's
  // height. value() gives an empty string past the end, so without the property both become 0.
  const int right = extents.value(1).trimmed().toInt();
  const int top = extents.value(2).trimmed().toInt();
  // The button is taken as a square as high as the title bar, at the frame's right end. With a
  // client area of 800 by 600 at (100, 50), a right border of 1 and a top of 20, right() is 899,
  // so the point is (899 + 1 - 10, 50 - 10 - 1) = (890, 39).
  const QRect client = WindowGeometry(window);
  return QPoint(client.right() + right - top / 2, client.top() - top / 2 - 1);
}

// The tool's own result is not used; what counts is that the focus is seen on the window within 5
// s. The ids are compared as text, so window must be written as xdotool prints it, as the ids from
// VisibleWindows are.
bool ActivateWindow(const QString& window) {
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  return WaitUntil([&] { return ActiveWindow() == window; }, 5000);
}

// The result is the whole line with the property's name and type in front of the value, so callers
// cut it at the "=" themselves.
QString WindowProperty(const QString& window, const QString& property) {
  return QString::fromUtf8(RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}).Out.trimmed());
}

QString PicturesFolder() {
  QString folder = qEnvironmentVariable("TABRIX_DESKTOP_PICTURES");
  if (folder.isEmpty()) folder = QDir::currentPath() + QStringLiteral("/pictures");
  QDir().mkpath(folder);
  return folder;
}

// A picture without a name passes through a temporary file that is removed once loaded. The
// process id and the count keep its name apart from other suites and earlier pictures. A named one
// stays in the pictures folder and replaces the last of that name. If the grab fails, the result
// is a null image.
QImage Screen(const QString& name) {
  static int taken = 0;
  const QString file = name.isEmpty()
                           ? QDir::tempPath() + QStringLiteral("/tabrix-screen-%1-%2.png")
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(++taken)
                           : PicturesFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
  RunTool(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"), file},
          20000);
  QImage picture(file);
  if (name.isEmpty()) QFile::remove(file);
  // One format without alpha for every picture, so that comparing pixels compares colours alone.
  return picture.convertToFormat(QImage::Format_RGB32);
}

int ChangedPixels(const QImage& before, const QImage& after, const QRect& area) {
  // Clipped to both pictures, since pixel() must not be asked outside an image. Where nothing
  // overlaps the loops do not run and the result is 0.
  const QRect inside = area & before.rect() & after.rect();
  int changed = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
  return changed;
}

QRect ChangedArea(const QImage& before, const QImage& after, const QRect& area) {
  const QRect inside = area & before.rect() & after.rect();
  // Starts as a null rectangle, which the union ignores, so the first differing pixel sets it.
  // Pixels at (3, 4) and (10, 6) give a rectangle at (3, 4), 8 wide and 3 high.
  QRect changed;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  return changed;
}

// ---------------------------------------------------------------------------

TSandbox::TSandbox() {
  // Without a folder nothing can be laid out; IsValid() tells the caller.
  if (!dir_.isValid()) return;
  for (const char* folder : {"config", "data", "cache", "user", "files", "runtime", "out"})
    QDir(dir_.path()).mkpath(QString::fromLatin1(folder));
  // The XDG rules want the runtime folder open to its owner alone, and Qt warns about other
  // permissions.
  QFile::setPermissions(dir_.filePath(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // As an earlier full run leaves them: no welcome wizard, no first-run set-up.
  {
    // The inner block closes the file, so the header is on disk before AddSettings opens the same
    // file to append to it.
    QFile settings(dir_.filePath(QStringLiteral("registry.reg")));
    if (settings.open(QIODevice::WriteOnly)) settings.write("REGEDIT4\n");
  }
  AddSettings(QStringLiteral("[Options\\General]\n\"WelcomeMsgShown\"=dword:00000001\n"
                             "[SyntaxFiles]\n\"0\"=\"HTMLSpec4.stx\"\n"));
}

TSandbox::~TSandbox() {
  // Writable again, so that the home can be removed.
  for (const QString& folder : unwritable_)
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Permission bits do not hold root back, so there are two ways. As root the folder is just noted
// here, and the TProgram constructor mounts it read-only for its child; a program already started
// is not affected. For another user the write permission is taken away at once, for every process
// of that user.
bool TSandbox::MakeReadOnly(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  if (::geteuid() == 0) {
    readOnly_ << folder;
    return true;
  }
  if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner)) return false;
  // Remembered for the destructor, whose body runs before dir_ is destroyed and its folder
  // removed.
  unwritable_ << folder;
  return true;
}

QString TSandbox::File(const QString& name) const { return dir_.filePath(QStringLiteral("files/") + name); }

// Replaces what the file held. A subfolder in name must already exist, as opening a file does not
// create one.
QString TSandbox::Write(const QString& name, const QByteArray& bytes) const {
  QFile file(File(name));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return file.fileName();
}

// A missing file and an empty one both give an empty result.
QByteArray TSandbox::Read(const QString& name) const {
  QFile file(File(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Section lines get the product key put in: "[Options\Save]" becomes
// "[HKEY_CURRENT_USER\Software\Brindle\Tabrix5\Options\Save]" with a blank line before it. Other
// lines go in as they are and belong to the section above them, so lines should begin with a
// section.
void TSandbox::AddSettings(const QString& lines) {
  QString text;
  for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1Char('[')))
      text += QStringLiteral("\n[") + QLatin1String(kProduct) + QLatin1Char('\\') + line.mid(1) + QLatin1Char('\n');
    else
      text += line + QLatin1Char('\n');
  }
  QFile settings(dir_.filePath(QStringLiteral("registry.reg")));
  if (settings.open(QIODevice::Append)) settings.write(text.toUtf8());
}

QString TSandbox::Settings() const {
  QFile settings(dir_.filePath(QStringLiteral("registry.reg")));
  return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
}

// Starts from the suite's own environment, so DISPLAY and the session bus reach the program, and
// then points its folders into the sandbox.
QProcessEnvironment TSandbox::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("user")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("TABRIX_HOME"), dir_.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("TABRIX_REGISTRY"), dir_.filePath(QStringLiteral("registry.reg")));
  env.insert(QStringLiteral("TMPDIR"), dir_.path());
  // Last, so that a variable set by the test wins over the values above.
  env.insert(variables_);
  return env;
}

// ---------------------------------------------------------------------------

QString TProgram::Path() {
  const QString chosen = qEnvironmentVariable("TABRIX_PROGRAM");
  return chosen.isEmpty() ? QStringLiteral(TABRIX_PROGRAM) : chosen;
}

TProgram::TProgram(const TSandbox& box, const QStringList& args) {
  // Counted over the whole suite, so that two programs started from one sandbox write to different
  // files and a picture left by the first is not taken for the second's.
  static int started = 0;
  ++started;
  ready_ = box.Path(QStringLiteral("out/started-%1.png").arg(started));
  output_ = box.Path(QStringLiteral("out/output-%1.txt").arg(started));
  process_.setProcessEnvironment(box.Environment());
  process_.setStandardOutputFile(output_);
  // Appending, so that opening the file a second time does not empty it.
  process_.setStandardErrorFile(output_, QIODevice::Append);
  process_.setWorkingDirectory(box.Path(QStringLiteral("files")));
  const qint64 limit = box.AddressSpaceLimit();
  // Taken before the fork: the child only makes system calls.
  const QByteArray resolver = QFile::encodeName(box.ResolverConf());
  QList<QByteArray> readOnly;
  for (const QString& folder : box.ReadOnlyFolders()) readOnly << QFile::encodeName(folder);
  if (limit || !resolver.isEmpty() || !readOnly.isEmpty()) {
    process_.setChildProcessModifier([limit, resolver, readOnly] {
      if (limit) {
        // Soft and hard limit alike, so an unprivileged program cannot raise its own limit again.
        // LimitAddressSpaceOf can later go below this value but not above it.
        const rlimit space{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_AS, &space);
      }
      // The program alone sees the other resolv.conf, in a mount namespace
      // of its own; one that cannot be made ends the child, so the program
      // never runs against the real resolver unnoticed.
      // The same goes for a folder it is to find read-only.
      if (resolver.isEmpty() && readOnly.isEmpty()) return;
      // A new namespace may still pass its mounts on to the system's. Making the whole tree
      // private first keeps the mounts below inside the child.
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(127);
      if (!resolver.isEmpty() && ::mount(resolver.constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        ::_exit(127);
      // Two calls for each folder: a bind mount ignores the read-only flag when it is made, so the
      // flag has to be set by mounting again.
      for (const QByteArray& folder : readOnly)
        if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
          ::_exit(127);
    });
  }
  process_.start(Path(), args + QStringList{QStringLiteral("--grab-after-start"), ready_});
  // A failed start is not reported here; WaitStarted returns false for it, as the process is not
  // running.
  process_.waitForStarted(10000);
}

// Killed without being asked, so no question about unsaved text can hold up the suite. The wait
// lets it end before the sandbox's folder is removed.
TProgram::~TProgram() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

bool TProgram::WaitStarted(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // The program's picture of itself is saved once its start-up is done and
  // the preview has settled.
  // Read once it stands whole: its size the same a moment later.
  qint64 size = -1;
  // True on the second look in a row that finds the same size above 0. Sizes of 0, 4096, 9000 and
  // 9000 pass on the fourth look; a missing file counts as 0. Loading the image then makes sure
  // that it can be read.
  const auto saved = [&] {
    const qint64 now = QFileInfo(ready_).size();
    const bool whole = now > 0 && now == size;
    size = now;
    return whole && !QImage(ready_).isNull();
  };
  // A program that ends early stops the wait too, so Running() is asked again to tell that apart
  // from a saved picture.
  if (!WaitUntil([&] { return !Running() || saved(); }, timeoutMs) || !Running()) return false;
  // Gets the time the first wait left, but at least a second: with 29.8 s of 30 used it has 1000
  // ms, not 200. The focus wait after it comes on top.
  const bool found = WaitUntil(
      [&] {
        for (const QString& window : Windows())
          if (WindowName(window).contains(QLatin1String("Tabrix Professional"))) {
            main_ = window;
            return true;
          }
        return false;
      },
      int(std::max<qint64>(deadline.remainingTime(), 1000)));
  return found && ActivateWindow(main_);
}

// Needs the window id that WaitStarted sets. The position is read after the screen is taken, so
// the window must not move in between.
QImage TProgram::Picture(const QString& name) const {
  const QImage screen = Screen(name);
  return screen.copy(WindowGeometry(main_));
}

bool TProgram::WaitMoreWindows(int than, int timeoutMs) const {
  return WaitUntil([&] { return Windows().size() > than; }, timeoutMs);
}

// The number must match exactly. An ended program shows no windows, so a wait for 0 also succeeds
// when the program is gone.
bool TProgram::WaitWindows(int count, int timeoutMs) const {
  return WaitUntil([&] { return Windows().size() == count; }, timeoutMs);
}

int TProgram::WaitEnded(int timeoutMs) {
  // The state is looked at first because waitForFinished() returns false for a process that has
  // already ended.
  if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs)) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

// Read from the file, so it can also be called while the program is still running.
QString TProgram::Output() const {
  QFile out(output_);
  return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
}

}  // namespace tabrix::desktop
