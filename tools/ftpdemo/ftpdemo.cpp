// Runs FTP operations with the program's own client, one connection for all
// of them, and prints the dialogue with the server (the password masked),
// for reviewers.
//
//   ftpdemo HOST PORT USER PASSWORD COMMAND ARGS... [+ COMMAND ARGS...]...
//   commands: ls DIR | get REMOTE LOCAL | put LOCAL REMOTE | mkdir DIR | rmdir DIR
//             rename FROM TO | delete FILE | chmod MODE NAME
// A command that finds the connection gone (before or while it is sent)
// connects again first. A failed command prints "failed: REASON" and the next
// one still runs. Exit status 0 when every command succeeded.

#include "ftp/uBrinFTP.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <vector>

using namespace tabrix;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ftpdemo HOST PORT USER PASSWORD COMMAND ARGS... [+ COMMAND ARGS...]...\n"
               "  ls DIR | get REMOTE LOCAL | put LOCAL REMOTE | mkdir DIR | rmdir DIR\n"
               "  rename FROM TO | delete FILE | chmod MODE NAME\n");
  return 2;
}

void Print(const char* prefix, const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    std::printf("%s%s\n", prefix, qPrintable(line.trimmed()));
}

struct TCommand {
  const char* name;
  int arguments;
};

constexpr TCommand kCommands[] = {{"ls", 1},     {"get", 2},    {"put", 2},    {"mkdir", 1},
                                  {"rmdir", 1},  {"rename", 2}, {"delete", 1}, {"chmod", 2}};

bool Valid(const QStringList& command) {
  for (const TCommand& c : kCommands)
    if (!command.isEmpty() && command[0] == QLatin1String(c.name)) return command.size() == c.arguments + 1;
  return false;
}

bool Run(TBrindleFTP& ftp, const QStringList& command) {
  const QString& verb = command[0];
  const QStringList a = command.mid(1);
  if (verb == QLatin1String("ls")) {
    ftp.SetFilter(a[0]);
    if (!ftp.List()) return false;
    for (const QString& line : ftp.ListingLines()) std::printf("%s\n", qPrintable(line));
    return true;
  }
  if (verb == QLatin1String("get")) return ftp.GetFile(a[1], a[0]);
  if (verb == QLatin1String("put")) return ftp.PutFile(a[0], a[1]);
  if (verb == QLatin1String("mkdir")) return ftp.MakeDir(a[0]);
  if (verb == QLatin1String("rmdir")) return ftp.RemoveDir(a[0]);
  if (verb == QLatin1String("rename")) return ftp.Rename(a[0], a[1]);
  if (verb == QLatin1String("delete")) return ftp.DeleteFile(a[0]);
  return ftp.Chmod(a[1], a[0]);
}

void ReportFailure(TBrindleFTP& ftp) {
  const QString reason = ftp.GetLastErrorString().isEmpty() ? ftp.LastReply() : ftp.GetLastErrorString();
  std::fflush(stdout);
  std::fprintf(stderr, "failed: %s\n", qPrintable(reason));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 5) return Usage();
  std::vector<QStringList> commands(1);
  for (const QString& arg : args.mid(4)) {
    if (arg == QLatin1String("+"))
      commands.emplace_back();
    else
      commands.back() << arg;
  }
  for (const QStringList& command : commands)
    if (!Valid(command)) return Usage();

  TBrindleFTP ftp;
  ftp.SetServer(args[0]);
  ftp.SetPort(args[1].toInt());
  ftp.SetUserName(args[2]);
  ftp.SetUserPassword(args[3]);
  ftp.SetTimeOut(15000);
  // The engine masks the password in what it reports; nothing here sees it.
  ftp.OnFtpInfo = [](TBrindleFTP*, tFtpInfo info, const QString& text) {
    if (info == fiCommandSent) Print("> ", text);
    if (info == fiReceived) Print("< ", text);
  };
  bool allSucceeded = true;
  for (const QStringList& command : commands) {
    // A hang-up that arrived after the last reply is only seen once its
    // event is handled; one that comes while the command is sent ends the
    // command, which then runs again on a new connection.
    QCoreApplication::processEvents();
    const bool wasConnected = ftp.Connected();
    bool ok = (wasConnected || ftp.Connect()) && Run(ftp, command);
    if (!ok && wasConnected && !ftp.Connected()) ok = ftp.Connect() && Run(ftp, command);
    if (!ok) {
      ReportFailure(ftp);
      allSucceeded = false;
    }
  }
  ftp.Disconnect();
  return allSucceeded ? 0 : 1;
}
