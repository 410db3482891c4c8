// wsite check FILE [FOLDER] [--verify]
//   Checks the links of the whole site, or of the documents of FOLDER
//   (relative to the base folder); --verify verifies the "Errors" results
//   first. Prints a tab-separated line per result in tree order: root
//   ("Errors" or "Resources"), state, kind, key, message; standard error
//   names the pages too large to be read. Exit 0 when it ran.
// wsite replace FILE FIND REPLACEMENT [FOLDER] [--case] [--word]
//   Replaces text in every document of FOLDER and the folders below it (the
//   whole site without FOLDER) and prints the closing message.
// wsite body FILE [FOLDER] --background RRGGBB --text RRGGBB --link RRGGBB
//           --active RRGGBB --visited RRGGBB
//   The Body mode of the site-wide replace over every document of FOLDER and
//   the folders below it (the whole site without FOLDER): the colours go into
//   each document's own BODY tag as the Document Properties dialog sets them
//   (a colour not given keeps the dialog's default). Prints the path of each
//   document changed.
// wsite download SITEFILE REMOTEDIR LOCALDIR
//   Fetches the tree below REMOTEDIR of the Internet site SITEFILE (".tis")
//   into LOCALDIR. A line per file fetched or failed, then "fetched N,
//   failed M"; exit 0 only when nothing failed.
// Each takes --answer yes|no|all|cancel for every question (default all).
#include "WsitePublish.h"

#include "common/uColorText.h"
#include "document/uDocumentServices.h"
#include "ftp/uInternetFiles.h"
#include "tagdialogs/uDocProperties.h"
#include "website/fProgress.h"
#include "website/uDownloader.h"
#include "website/uLinkCheck.h"
#include "website/uProjectLocks.h"
#include "website/uSiteReplace.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

namespace tabrix {

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "wsite: %s\n", message.toUtf8().constData());
  return 1;
}

void Print(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// The options of a command: its plain words, its flags, and --answer.
struct TOptions {
  QStringList words;
  QStringList flags;
  QString answer = QStringLiteral("all");
  bool ok = true;
};

TOptions ReadOptions(const QStringList& args, const QStringList& known) {
  TOptions options;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QLatin1String("--answer")) {
      if (i + 1 >= args.size() || !IsAnswer(args.at(i + 1))) options.ok = false;
      else options.answer = args.at(++i);
    } else if (arg.startsWith(QLatin1String("--"))) {
      if (!known.contains(arg)) options.ok = false;
      options.flags << arg;
    } else {
      options.words << arg;
    }
  }
  return options;
}

// The web-site file of a command, or the reason it cannot be used.
std::unique_ptr<TWebSiteFile> OpenSite(const QString& fileName, QString& error) {
  if (!QFileInfo(fileName).isFile()) {
    error = QStringLiteral("\"%1\" does not exist.").arg(fileName);
    return nullptr;
  }
  auto file = std::make_unique<TWebSiteFile>(QFileInfo(fileName).absoluteFilePath());
  if (!file->IsValid()) {
    error = QStringLiteral("\"%1\" is not a web-site file.").arg(fileName);
    return nullptr;
  }
  return file;
}

// The site-wide replacer of a command, under the progress window, telling
// standard error of each document another copy has checked out.
struct TCommandReplacer {
  TCommandReplacer(const TWebSiteFile& file, const TWebSiteProperties& site)
      : locks(file.FileName(), RunningCopyId(LoadInstallationId())),
        replacer(site.GetHTMLDirectory(), site.LoadExtensions(), &locks, stop) {
    InstallWebSiteProgressWindow();
    replacer.ShowMessages = false;
    replacer.OnSkipped = [](const QString& document, const QString& owner) {
      std::fprintf(stderr, "skipped %s: checked out by %s\n", qPrintable(document), qPrintable(owner));
    };
  }
  TWebSiteLocks locks;
  bool stop = false;
  TSiteReplacer replacer;
};

// Standard error names each page left unchanged because it links to a file
// outside the site's folder.
void PrintOutside(const TSiteReplacer& replacer) {
  for (const QString& page : replacer.Outside())
    std::fprintf(stderr, "skipped %s: outside the web site's folder\n", qPrintable(page));
}

void PrintResults(QStandardItem* root) {
  for (int i = 0; i < root->rowCount(); ++i) {
    auto* item = dynamic_cast<TCheckResultItem*>(root->child(i));
    if (!item) continue;
    const TCustomDocList* result = item->Result();
    QString kind, message;
    if (const TLinkDocList* link = item->LinkResult()) {
      kind = QString::number(link->Kind);
      message = MaskUrlPassword(link->Message);
    } else if (const TResourceDetails* first = result->GetDetails(0)) {
      kind = QString::number(first->Kind);
    }
    Print(QStringList{root->text(), QString::number(result->StateIndex), kind, MaskUrlPassword(result->Key), message}.join(
        u'\t'));
  }
}

}  // namespace

int CheckCommand(const QStringList& args) {
  const TOptions options = ReadOptions(args, {QStringLiteral("--verify")});
  if (!options.ok || options.words.isEmpty() || options.words.size() > 2)
    return Fail(QStringLiteral("usage: wsite check FILE [FOLDER] [--verify] [--answer yes|no|all|cancel]"));
  QString error;
  std::unique_ptr<TWebSiteFile> file = OpenSite(options.words[0], error);
  if (!file) return Fail(error);
  const QString base = TWebSiteProperties(file.get()).GetHTMLDirectory();
  const QString folder = options.words.size() > 1 ? QDir::cleanPath(QDir(base).absoluteFilePath(options.words[1])) : base;
  if (!QFileInfo(folder).isDir()) return Fail(QStringLiteral("\"%1\" is not a folder.").arg(folder));
  InstallAnswers(options.answer);
  InstallWebSiteProgressWindow();
  TWebSiteLocks locks(file->FileName(), RunningCopyId(LoadInstallationId()));
  bool stop = false;
  TLinkChecker checker(*file, &locks, stop);
  checker.ShowMessages = false;
  checker.CheckFolder(folder, options.words.size() == 1);
  if (options.flags.contains(QStringLiteral("--verify"))) checker.VerifyLinks(checker.GetBrokenLinksRoot());
  PrintResults(checker.GetBrokenLinksRoot());
  PrintResults(checker.GetExternalResourcesRoot());
  if (!checker.PagesTooLarge().isEmpty())
    std::fprintf(stderr, "%s\n", qPrintable(checker.TooLargeText().replace(QLatin1String("\r\n"), QLatin1String("\n"))));
  return 0;
}

int ReplaceCommand(const QStringList& args) {
  const TOptions options = ReadOptions(args, {QStringLiteral("--case"), QStringLiteral("--word")});
  if (!options.ok || options.words.size() < 3 || options.words.size() > 4)
    return Fail(QStringLiteral("usage: wsite replace FILE FIND REPLACEMENT [FOLDER] [--case] [--word] "
                               "[--answer yes|no|all|cancel]"));
  QString error;
  std::unique_ptr<TWebSiteFile> file = OpenSite(options.words[0], error);
  if (!file) return Fail(error);
  const TWebSiteProperties site(file.get());
  const QString base = site.GetHTMLDirectory();
  const QString folder = options.words.size() > 3 ? QDir::cleanPath(QDir(base).absoluteFilePath(options.words[3])) : base;
  if (!QFileInfo(folder).isDir()) return Fail(QStringLiteral("\"%1\" is not a folder.").arg(folder));
  TWSReplaceModel model;
  model.FindText = options.words[1];
  model.ReplaceText = options.words[2];
  const QString refusal = model.Validate();
  if (!refusal.isEmpty()) return Fail(refusal);
  InstallAnswers(options.answer);
  TCommandReplacer command(*file, site);
  TSiteReplacer& replacer = command.replacer;
  const int changes = replacer.ReplaceTextInTree(folder, model.FindText, options.flags.contains(QStringLiteral("--word")),
                                                 options.flags.contains(QStringLiteral("--case")), model.ReplaceText);
  Print(TSiteReplacer::ClosingMessage(changes));
  PrintOutside(replacer);
  return 0;
}

int BodyCommand(const QStringList& args) {
  const QString usage = QStringLiteral(
      "usage: wsite body FILE [FOLDER] --background RRGGBB --text RRGGBB --link RRGGBB --active RRGGBB --visited RRGGBB "
      "[--answer yes|no|all|cancel]");
  TDocPropertiesModel body;
  body.WebSiteMode = true;
  struct TColourArgument {
    const char* name;
    TColor* colour;
    int value;
  };
  const TColourArgument colours[] = {{"--background", &body.BgColor, TDocPropertiesModel::bvBgColor},
                                     {"--text", &body.TextColor, TDocPropertiesModel::bvText},
                                     {"--link", &body.LinkColor, TDocPropertiesModel::bvLink},
                                     {"--active", &body.ALinkColor, TDocPropertiesModel::bvALink},
                                     {"--visited", &body.VLinkColor, TDocPropertiesModel::bvVLink}};
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
  QStringList words;
  QString answer = QStringLiteral("all");
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (!arg.startsWith(QLatin1String("--"))) {
      words << arg;
      continue;
    }
    if (i + 1 >= args.size()) return Fail(usage);
    const QString value = args.at(++i);
    if (arg == QLatin1String("--answer")) {
      if (!IsAnswer(value)) return Fail(usage);
      answer = value;
      continue;
    }
    const TColourArgument* given = nullptr;
    for (const TColourArgument& candidate : colours)
      if (arg == QLatin1String(candidate.name)) given = &candidate;
    if (!given) return Fail(usage);
    if (!hex.match(value).hasMatch()) return Fail(QStringLiteral("%1 takes a colour RRGGBB, not \"%2\".").arg(arg, value));
    // A colour given is the user's choice, written even where it is the
    // dialog's default.
    *given->colour = HexToColor(value);
    body.Touched |= given->value;
  }
  if (words.isEmpty() || words.size() > 2) return Fail(usage);
  QString error;
  std::unique_ptr<TWebSiteFile> file = OpenSite(words[0], error);
  if (!file) return Fail(error);
  const TWebSiteProperties site(file.get());
  const QString base = site.GetHTMLDirectory();
  const QString folder = words.size() > 1 ? QDir::cleanPath(QDir(base).absoluteFilePath(words[1])) : base;
  if (!QFileInfo(folder).isDir()) return Fail(QStringLiteral("\"%1\" is not a folder.").arg(folder));
  InstallAnswers(answer);
  TCommandReplacer command(*file, site);
  TSiteReplacer& replacer = command.replacer;
  replacer.OnChanged = [](const QString& document) { Print(document); };
  replacer.UpdateBodyInScope(folder, {}, body);
  PrintOutside(replacer);
  return 0;
}

int DownloadCommand(const QStringList& args) {
  const TOptions options = ReadOptions(args, {});
  if (!options.ok || options.words.size() != 3)
    return Fail(QStringLiteral("usage: wsite download SITEFILE REMOTEDIR LOCALDIR [--answer yes|no|all|cancel]"));
  const QString siteFile = options.words[0];
  if (!QFileInfo(siteFile).isFile()) return Fail(QStringLiteral("\"%1\" does not exist.").arg(siteFile));
  const TSiteInfo site = ReadSiteFile(siteFile);
  const QString local = QDir::cleanPath(QDir::current().absoluteFilePath(options.words[2]));
  if (!QFileInfo(local).isDir() && !QDir().mkpath(local)) return Fail(QStringLiteral("\"%1\" cannot be made.").arg(local));
  InstallAnswers(options.answer);
  InstallWebSiteProgressWindow();
  bool stop = false;
  TWebSiteDownloader downloader(stop);
  downloader.OnFile = [](const QString& verdict, const QString& text) { Print(verdict + u' ' + text); };
  const TDownloadResult result = downloader.DownloadWebSite(site, options.words[1], local);
  Print(QStringLiteral("fetched %1, failed %2").arg(result.Fetched.size()).arg(result.Failed.size()));
  return result.Failed.isEmpty() ? 0 : 1;
}

}  // namespace tabrix
