// Runs the remote-files model on one Internet Site from the command line,
// for reviewers and benchmarks.
//
//   inetfiles SITEFILE COMMAND ARGS [--answer yes|no|all|cancel]
//   commands: ls REMOTEDIR | get-tree REMOTEDIR LOCALDIR | put-tree LOCALDIR REMOTEDIR
//             rm-tree REMOTEDIR
// The FTP dialogue goes to standard error (the password masked); the last
// line on standard output is "ok" or "failed N: " with the names that
// failed. Exit status 0 only without failures. Passwords stay in memory.

#include "ftp/uInternetFiles.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "platform/SharedThreads.h"
#include "platform/Threads.h"

#include <QApplication>
#include <cstdio>

using namespace tabrix;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: inetfiles SITEFILE COMMAND ARGS [--answer yes|no|all|cancel]\n"
               "  ls REMOTEDIR | get-tree REMOTEDIR LOCALDIR | put-tree LOCALDIR REMOTEDIR | rm-tree REMOTEDIR\n");
  return 2;
}

// Holds secrets for this run and says it cannot keep them: a password the
// site file holds stays there, where the next run finds it.
class TRunOnlyKeyring final : public TMemoryKeyring {
 public:
  KeyringResult Store(const QString&, const QString&, const QString&, const QString&) override {
    return {KeyringStatus::Unavailable, {}, QStringLiteral("this tool keeps no password")};
  }
  bool Present() override { return false; }
};

int AnswerCode(const QString& word) {
  if (word == QLatin1String("yes")) return mrYes;
  if (word == QLatin1String("no")) return mrNo;
  if (word == QLatin1String("cancel")) return mrCancel;
  if (word == QLatin1String("all")) return mrAll;
  return -1;
}

void PrintList(TInternetFiles& model, QStandardItem* node) {
  const TFileListModel& list = model.List();
  for (int row = 0; row < list.rowCount(); ++row) {
    QStringList columns;
    for (int c = 0; c < TInternetFiles::ColumnCount; ++c) columns << list.Text(row, c);
    std::printf("%s\n", qPrintable(columns.join(QLatin1Char('\t'))));
  }
  for (int i = 0; i < node->rowCount(); ++i) std::printf("DIR\t%s\n", qPrintable(node->child(i)->text()));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // What draws a window splits its work across the shared pool and waits
  // for it: without a thread there it would wait for good.
  if (KeepSharedThreadsStarted() == 0) {
    std::fprintf(stderr, "inetfiles: cannot start: %s\n", qPrintable(NoThreadFor(QStringLiteral("drawing its windows"))));
    return 1;
  }
  QStringList args = app.arguments().mid(1);
  int answer = mrAll;
  const int at = args.indexOf(QStringLiteral("--answer"));
  if (at >= 1 && at + 1 < args.size()) {
    answer = AnswerCode(args.at(at + 1));
    args.remove(at, 2);
  }
  if (answer < 0 || args.size() < 3) return Usage();
  TRunOnlyKeyring memory;
  InstallKeyring(&memory);
  SetMessageDlgHook([answer](const MessageDlgRequest& request) {
    std::fprintf(stderr, "? %s\n", qPrintable(QString(request.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return (request.buttons & mbAll) ? answer : DefaultAnswer(request.buttons);
  });

  TInternetFiles model;
  TBrindleFTP& ftp = model.Client();
  const auto modelInfo = ftp.OnFtpInfo;
  ftp.OnFtpInfo = [&modelInfo](TBrindleFTP* sender, tFtpInfo info, const QString& text) {
    if (info == fiCommandSent)
      std::fprintf(stderr, "> %s\n",
                   text.contains(QLatin1String("PASS")) ? "PASS *" : qPrintable(text.trimmed()));
    if (info == fiReceived) std::fprintf(stderr, "< %s\n", qPrintable(text.trimmed()));
    modelInfo(sender, info, text);
  };
  QStandardItem* site = model.AddSiteNode(args[0]);
  QStringList failed;
  const QString command = args[1];
  const QStringList a = args.mid(2);
  if (!model.OpenSite(site)) {
    failed << SiteNameOfFile(args[0]);
  } else if (command == QLatin1String("ls") && a.size() == 1) {
    QStandardItem* node = model.NodeOfPath(a[0]);
    model.SelectFolder(node);
    if (model.CacheOf(node)) {
      PrintList(model, node);
    } else {
      failed << a[0];
    }
  } else if (command == QLatin1String("get-tree") && a.size() == 2) {
    model.DownloadFolder(a[0], a[1]);
    failed = model.WalkFailuresTold();
  } else if (command == QLatin1String("put-tree") && a.size() == 2) {
    model.UploadFolder(a[0], model.NodeOfPath(a[1]));
    failed = model.WalkFailuresTold();
  } else if (command == QLatin1String("rm-tree") && a.size() == 1) {
    if (!model.RemoveDirectoryTree(a[0])) {
      failed << a[0];
      // What the program's box would say: why, and what went and what stayed.
      if (!model.TreeRefusal().isEmpty())
        std::fprintf(stderr, "? %s\n", qPrintable(model.TreeRefusal().replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }
  } else {
    return Usage();
  }
  if (model.Connected()) model.CloseSite(model.GetOpenNode());
  if (failed.isEmpty()) {
    std::printf("ok\n");
  } else {
    std::printf("failed %lld: %s\n", qlonglong(failed.size()), qPrintable(failed.join(QStringLiteral(", "))));
  }
  InstallKeyring(nullptr);
  return failed.isEmpty() ? 0 : 1;
}
