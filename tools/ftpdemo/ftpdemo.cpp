// Runs one FTP operation with the program's own client and prints the
// dialogue with the server (the password masked), for reviewers.
//
//   ftpdemo HOST PORT USER PASSWORD COMMAND ARGS...
//   commands: ls DIR | get REMOTE LOCAL | put LOCAL REMOTE | mkdir DIR | rmdir DIR
//             rename FROM TO | delete FILE | chmod MODE NAME
// Exit status 0 on success.

#include "ftp/uBrinFTP.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tabrix;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: ftpdemo HOST PORT USER PASSWORD COMMAND ARGS...\n"
               "  ls DIR | get REMOTE LOCAL | put LOCAL REMOTE | mkdir DIR | rmdir DIR\n"
               "  rename FROM TO | delete FILE | chmod MODE NAME\n");
  return 2;
}

void Print(const char* prefix, const QString& text) {
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    std::printf("%s%s\n", prefix, qPrintable(line.trimmed()));
}

bool Run(TBrindleFTP& ftp, const QString& command, const QStringList& a) {
  auto need = [&](int count) { return a.size() == count; };
  if (command == QLatin1String("ls") && need(1)) {
    ftp.SetFilter(a[0]);
    if (!ftp.List()) return false;
    for (const QString& line : ftp.ListingLines()) std::printf("%s\n", qPrintable(line));
    return true;
  }
  if (command == QLatin1String("get") && need(2)) return ftp.GetFile(a[1], a[0]);
  if (command == QLatin1String("put") && need(2)) return ftp.PutFile(a[0], a[1]);
  if (command == QLatin1String("mkdir") && need(1)) return ftp.MakeDir(a[0]);
  if (command == QLatin1String("rmdir") && need(1)) return ftp.RemoveDir(a[0]);
  if (command == QLatin1String("rename") && need(2)) return ftp.Rename(a[0], a[1]);
  if (command == QLatin1String("delete") && need(1)) return ftp.DeleteFile(a[0]);
  if (command == QLatin1String("chmod") && need(2)) return ftp.Chmod(a[1], a[0]);
  std::exit(Usage());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 5) return Usage();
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
  const bool ok = ftp.Connect() && Run(ftp, args[4], args.mid(5));
  if (!ok)
    std::fprintf(stderr, "failed: %s\n",
                 qPrintable(ftp.GetLastErrorString().isEmpty() ? ftp.LastReply() : ftp.GetLastErrorString()));
  ftp.Disconnect();
  return ok ? 0 : 1;
}
