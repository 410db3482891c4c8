#pragma once
// Starts another program with an argument list, or opens a document
// through the desktop, optionally waiting for the started program to end.
// Programs are never started through a shell, and a file that is not a
// program the user installed or chose (a document, anything downloaded into
// the private temporary folder) is never run: it can only be opened.

#include <QObject>
#include <QString>
#include <QStringList>

namespace tabrix {

enum TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };
enum TWaitStyle { wRegular, wSuspend };
enum TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };

// The error codes Execute records, with the numbers callers compare.
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_ACCESS_DENIED = 5;
inline constexpr int ERROR_NO_ASSOCIATION = 1155;

class TExecFile : public QObject {
  Q_OBJECT

 public:
  explicit TExecFile(QObject* parent = nullptr);

  /// The program to start (a name found on the search path, or a path to an
  /// executable file), or with Associate a document to open.
  QString CommandLine;
  /// The arguments, each passed to the program unchanged.
  QStringList Parameters;
  /// When CommandLine is not a program, open it as a document through the desktop.
  bool Associate = false;
  /// Wait until the started program ends.
  bool Wait = false;

  /// Idle starts the program with the lowest scheduling priority ("nice");
  /// high and real-time need privileges here and start it normally.
  TPriorityClass Priority() const { return priority_; }
  void SetPriority(TPriorityClass value) { priority_ = value; }
  /// wRegular keeps serving this program's events while waiting; wSuspend blocks.
  TWaitStyle WaitStyle() const { return waitStyle_; }
  void SetWaitStyle(TWaitStyle value) { waitStyle_ = value; }
  /// Kept for callers; another program's first window is its own business here.
  TWindowStyle WindowStyle() const { return windowStyle_; }
  void SetWindowStyle(TWindowStyle value) { windowStyle_ = value; }

  /// Starts the program (or opens the document); false, with OnFail and an
  /// error code, when nothing was started. A wait ends when the program
  /// ends, or when the application quits in the meantime.
  bool Execute();
  /// The error code of the last failed Execute; 0 after a success.
  int GetLastErrorCode() const { return lastError_; }
  /// The process the last Execute started; 0 when it opened a document or failed.
  qint64 ProcessId() const { return processId_; }
  /// True while Execute waits.
  bool Waiting() const { return waiting_; }

 signals:
  void OnFail();

 private:
  bool StartProgram(const QString& program);
  bool OpenDocument();
  void WaitForEnd();
  bool Fail(int code);

  TPriorityClass priority_ = pcNormal;
  TWaitStyle waitStyle_ = wRegular;
  TWindowStyle windowStyle_ = wsNorm;
  int lastError_ = 0;
  qint64 processId_ = 0;
  bool waiting_ = false;
};

/// The program CommandLine names: a bare name looked up on the search path,
/// or a path to an executable regular file; empty when it names none, or
/// names a file inside the private temporary folder, where files fetched
/// from servers are kept.
QString ResolveProgram(const QString& commandLine);

}  // namespace tabrix
