// wsite publish FILE [FOLDER|DOCUMENT] [--target server|document]
//                    [--answer yes|no|all|cancel]
//   Publishes the web site of FILE: the whole site, or the folder or
//   document named relative to its base folder; into the local upload
//   folder when the site says so. --target answers Publishing Options
//   (default server), --answer every question (default all; cancel also
//   cancels the password box of a site with a login and no password kept,
//   which otherwise shows). Prints a line per file sent or failed, then
//   "sent N, failed M"; exit 0 only when nothing failed. A publish whose
//   password box was cancelled prints "not published: the password was not
//   given" and exits 1.
#include "WsitePublish.h"

#include "ftp/fLoginPassword.h"
#include "platform/MessageDlg.h"
#include "website/fProgress.h"
#include "website/uProjectLocks.h"
#include "website/uPublisher.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tabrix {

namespace {

int Usage() {
  std::fprintf(stderr,
               "wsite: usage: wsite publish FILE [FOLDER|DOCUMENT] [--target server|document] "
               "[--answer yes|no|all|cancel]\n");
  return 1;
}

}  // namespace

static int AnswerBox(const QString& answer, TMsgDlgButtons buttons) {
  if (buttons == mbOK || buttons == (mbOK | mbHelp)) return mrOk;
  if (answer == QLatin1String("no") && (buttons & mbNo)) return mrNo;
  if (answer == QLatin1String("cancel")) return (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;
  if (answer == QLatin1String("all") && (buttons & mbAll)) return mrAll;
  return (buttons & mbYes) ? mrYes : mrOk;
}

void InstallAnswers(const QString& answer) {
  SetMessageDlgHook([answer](const MessageDlgRequest& request) {
    std::fprintf(stderr, "%s\n", qPrintable(QString(request.text).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    return AnswerBox(answer, request.buttons);
  });
}

bool IsAnswer(const QString& answer) {
  return QStringList{QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("all"), QStringLiteral("cancel")}
      .contains(answer);
}

int PublishCommand(const QStringList& args) {
  QString fileName, entry, target = QStringLiteral("server"), answer = QStringLiteral("all");
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QLatin1String("--target") || arg == QLatin1String("--answer")) {
      if (i + 1 >= args.size()) return Usage();
      (arg == QLatin1String("--target") ? target : answer) = args.at(++i);
    } else if (fileName.isEmpty()) {
      fileName = arg;
    } else if (entry.isEmpty()) {
      entry = arg;
    } else {
      return Usage();
    }
  }
  if (fileName.isEmpty() || (target != QLatin1String("server") && target != QLatin1String("document")) ||
      !IsAnswer(answer))
    return Usage();
  if (!QFileInfo(fileName).isFile()) {
    std::fprintf(stderr, "wsite: \"%s\" does not exist.\n", qPrintable(fileName));
    return 1;
  }
  TWebSiteFile file(QFileInfo(fileName).absoluteFilePath());
  if (!file.IsValid()) {
    std::fprintf(stderr, "wsite: \"%s\" is not a web-site file.\n", qPrintable(fileName));
    return 1;
  }
  const QString base = TWebSiteProperties(&file).GetHTMLDirectory();
  const QString path = entry.isEmpty() ? QString() : QDir::cleanPath(QDir(base).absoluteFilePath(entry));
  if (!entry.isEmpty() && !QFileInfo::exists(path)) {
    std::fprintf(stderr, "wsite: \"%s\" does not exist.\n", qPrintable(path));
    return 1;
  }

  InstallAnswers(answer);
  if (answer == QLatin1String("cancel"))
    InstallLoginPasswordAsker([](const TLoginPasswordRequest&) { return std::optional<TLoginPasswordAnswer>(); });
  InstallWebSiteProgressWindow();
  TWebSiteLocks locks(file.FileName(), RunningCopyId(LoadInstallationId()));
  bool stop = false;
  TWebSitePublisher publisher(file, &locks, stop);
  publisher.ShowSummary = false;
  publisher.ChooseTarget = [target, answer](TPublishTarget& chosen) {
    if (answer == QLatin1String("cancel")) return false;
    chosen = target == QLatin1String("document") ? ptDocument : ptServer;
    return true;
  };
  publisher.OnFile = [](const QString& verdict, const QString& text) {
    std::printf("%s %s\n", qPrintable(verdict), qPrintable(text));
    std::fflush(stdout);
  };
  TPublishResult result;
  if (entry.isEmpty()) {
    result = publisher.UploadWebSite();
  } else if (QFileInfo(path).isDir()) {
    result = publisher.UploadFolder(path);
  } else {
    result = publisher.UploadSelectedDocuments(path);
  }
  if (result.LoginCancelled) {
    std::printf("not published: the password was not given\n");
    return 1;
  }
  std::printf("sent %lld, failed %lld\n", qlonglong(result.Sent.size()), qlonglong(result.Failed.size()));
  return result.Failed.isEmpty() ? 0 : 1;
}

}  // namespace tabrix
