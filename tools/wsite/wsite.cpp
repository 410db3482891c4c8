// wsite show FILE
//   Prints what the program reads of a web-site file, one "Name: value" line
//   each, then its extensions, upload tags and replace rules. Opens nothing
//   and writes nothing.
// wsite set FILE SECTION\KEY string|int|bool VALUE
//   Writes one key, making the file and its sections when missing.
// wsite convert FILE
//   Converts a web-site file of the older text form; exit 0 when FILE is now
//   a web-site file (also when it already was).
// wsite tasks FILE
//   One tab-separated line per task: id, subject, status, priority, due and
//   begin ("yyyy-MM-dd hh:mm"), file name.
// wsite new NAME BASEDIR [--local DIR | --server HOST --dir D --user U
//           --port N --timeout S] [--upload 0|1|2] [--homepage yes|no]
//           [--answer yes|no|all|cancel]
//   Makes a new web site as the WebSite Wizard's first start does, with its
//   defaults for what is not given; its questions are answered by --answer
//   (yes when not given). Exit 1 where the wizard would stay open.
// wsite publish FILE [FOLDER|DOCUMENT] [--target server|document] [--answer ...]
//   Publishes the site (see WsitePublish.cpp), showing the progress window.
// wsite check | replace | body | download ...
//   Link checks, site-wide replace, site-wide BODY colours and downloads (see
//   WsiteCheck.cpp).
// Passwords are looked up in memory only. Messages go to standard error.
// Exit 0, or a message and 1.
#include "WsitePublish.h"
#include "platform/Keyring.h"
#include "platform/MessageDlg.h"
#include "platform/SharedThreads.h"
#include "platform/Threads.h"
#include "website/uOldWebSiteFile.h"
#include "website/uProjectWiz.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <new>

using namespace tabrix;

namespace {

QString Escaped(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1String("\\r"))
      .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void Line(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, Escaped(value).toUtf8().constData());
}

QString Bool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

int Fail(const QString& message) {
  std::fprintf(stderr, "wsite: %s\n", message.toUtf8().constData());
  return 1;
}

int Show(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return Fail(QStringLiteral("\"%1\" does not exist.").arg(fileName));
  const TWebSiteFile file(fileName);
  if (!file.IsValid()) return Fail(QStringLiteral("\"%1\" is not a web-site file.").arg(fileName));
  const TWebSiteProperties site(&file);
  const tWWWServerType server = site.GetServerDetails();
  Line("HTMLDirectory", site.GetHTMLDirectory());
  Line("HomePage", site.GetHomePage());
  Line("LocalUploadDir", site.GetLocalUploadDir());
  Line("UploadToLocalDir", Bool(site.GetUploadToLocalDir()));
  Line("Server", server.Server);
  Line("Directory", server.Directory);
  Line("User", server.User);
  Line("Password", server.Password.isEmpty() ? QStringLiteral("none") : QStringLiteral("set"));
  Line("Port", QString::number(server.Port));
  Line("TimeOut", QString::number(server.TimeOut));
  Line("HasServer", Bool(site.GetHasServer()));
  Line("UploadFileOption", QString::number(site.GetUploadFileOption()));
  Line("Publish", Bool(site.GetPublish()));
  Line("PublishCR", Bool(site.GetPublishCR()));
  Line("PublishExtChar", Bool(site.GetPublishExtChar()));
  Line("PublishSlash", Bool(site.GetPublishSlash()));
  Line("PublishTagCase", QString::number(site.GetPublishTagCase()));
  Line("PublishFileFormat", QString::number(site.GetPublishFileFormat()));
  Line("CreateDate", site.GetCreateDate());
  Line("LastDate", site.GetLastDate());
  Line("TimeOpen", site.GetTimeOpen());
  for (const QString& ext : site.LoadExtensions()) Line("Extension", ext);
  for (const TUploadTag& tag : file.UploadTags())
    Line("UploadTag", tag.Tag + QLatin1Char(' ') + tag.Attribute + QLatin1Char(' ') + Bool(tag.Checked));
  for (const TReplaceRule& rule : file.ReplaceRules()) Line("ReplaceRule", Escaped(rule.From) + QStringLiteral(" => ") + Escaped(rule.ReplaceText));
  return 0;
}

int Set(const QString& fileName, const QString& path, const QString& type, const QString& value) {
  const qsizetype at = path.lastIndexOf(QLatin1Char('\\'));
  if (at <= 0 || at == path.size() - 1) return Fail(QStringLiteral("\"%1\" is not SECTION\\KEY.").arg(path));
  const QString section = path.left(at), key = path.mid(at + 1);
  TWebSiteFile file(fileName);
  bool ok = true;
  if (type == QLatin1String("string")) {
    ok = file.UpdateString(section, key, value);
  } else if (type == QLatin1String("int")) {
    bool number = false;
    const int n = value.toInt(&number);
    if (!number) return Fail(QStringLiteral("\"%1\" is not a whole number.").arg(value));
    ok = file.WriteInteger(section, key, n);
  } else if (type == QLatin1String("bool")) {
    const QString v = value.toLower();
    if (v != QLatin1String("true") && v != QLatin1String("false") && v != QLatin1String("1") && v != QLatin1String("0"))
      return Fail(QStringLiteral("\"%1\" is not true or false.").arg(value));
    ok = file.WriteBool(section, key, v == QLatin1String("true") || v == QLatin1String("1"));
  } else {
    return Fail(QStringLiteral("the type is string, int or bool, not \"%1\".").arg(type));
  }
  return ok ? 0 : Fail(file.LastError());
}

int Convert(const QString& fileName) {
  if (IsStorageFile(fileName)) return 0;
  return ConvertOldWebSiteFile(fileName) ? 0 : 1;
}

int Tasks(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) return Fail(QStringLiteral("\"%1\" does not exist.").arg(fileName));
  const TWebSiteFile file(fileName);
  if (!file.IsValid()) return Fail(QStringLiteral("\"%1\" is not a web-site file.").arg(fileName));
  const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
  for (const TTaskRecord& task : file.Tasks()) {
    const QStringList fields = {task.Id,
                                Escaped(task.Subject),
                                QString::number(task.Status),
                                QString::number(task.Priority),
                                task.Due.toString(format),
                                task.Begin.toString(format),
                                task.FileName};
    std::printf("%s\n", fields.join(QLatin1Char('\t')).toUtf8().constData());
  }
  return 0;
}

// Answers the wizard's questions as --answer says, and shows every message
// on standard error.
int Answer(const QString& answer, const MessageDlgRequest& request) {
  std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
  const TMsgDlgButtons b = request.buttons;
  if (!(b & (mbYes | mbNo))) return b & mbOK ? mrOk : DefaultAnswer(b);
  if (answer == QLatin1String("no")) return mrNo;
  if (answer == QLatin1String("all")) return b & mbAll ? mrAll : mrYes;
  if (answer == QLatin1String("cancel")) return b & mbCancel ? mrCancel : mrNo;
  return mrYes;
}

int New(const QStringList& args) {
  TProjectWizModel wizard;
  wizard.SiteNames = [] { return QStringList(); };
  wizard.Name = args[0];
  wizard.Documents = args[1];
  QString answer = QStringLiteral("yes"), homePage = QStringLiteral("yes");
  bool remote = false;
  for (int i = 2; i < args.size(); ++i) {
    const QString& option = args[i];
    if (i + 1 >= args.size()) return Fail(QStringLiteral("%1 needs a value.").arg(option));
    const QString value = args[++i];
    auto number = [&](int& into) {
      bool ok = false;
      into = value.toInt(&ok);
      return ok;
    };
    bool ok = true;
    if (option == QLatin1String("--local")) {
      wizard.PublishLocal = true;
      wizard.PublishLocalDir = value;
    } else if (option == QLatin1String("--server")) {
      wizard.WebServer = value;
      remote = true;
    } else if (option == QLatin1String("--dir")) {
      wizard.WebDir = value;
    } else if (option == QLatin1String("--user")) {
      wizard.User = value;
    } else if (option == QLatin1String("--port")) {
      ok = number(wizard.Port);
    } else if (option == QLatin1String("--timeout")) {
      ok = number(wizard.TimeOut);
    } else if (option == QLatin1String("--upload")) {
      ok = number(wizard.Overwrite) && wizard.Overwrite >= 0 && wizard.Overwrite <= 2;
    } else if (option == QLatin1String("--homepage")) {
      homePage = value;
      ok = value == QLatin1String("yes") || value == QLatin1String("no");
    } else if (option == QLatin1String("--answer")) {
      answer = value;
      ok = QStringList{QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("all"), QStringLiteral("cancel")}.contains(value);
    } else {
      return Fail(QStringLiteral("unknown option %1.").arg(option));
    }
    if (!ok) return Fail(QStringLiteral("%1 does not take \"%2\".").arg(option, value));
  }
  if (remote && wizard.PublishLocal) return Fail(QStringLiteral("--local and --server exclude each other."));
  SetMessageDlgHook([answer](const MessageDlgRequest& request) { return Answer(answer, request); });
  // The wizard's pages in order, each checked as Next checks it.
  while (wizard.CurrentPage() != TProjectWizModel::tab5)
    if (!wizard.Next().isEmpty()) return 1;
  wizard.CreateHomePage = homePage == QLatin1String("yes");
  return wizard.CreateWebSiteFile() ? 0 : 1;
}

int Run(QCoreApplication& app) {
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("show")) return Show(args[1]);
  if (args.size() == 5 && args[0] == QLatin1String("set")) return Set(args[1], args[2], args[3], args[4]);
  if (args.size() == 2 && args[0] == QLatin1String("convert")) return Convert(args[1]);
  if (args.size() == 2 && args[0] == QLatin1String("tasks")) return Tasks(args[1]);
  if (args.size() >= 3 && args[0] == QLatin1String("new")) return New(args.mid(1));
  if (args.value(0) == QLatin1String("publish")) return PublishCommand(args.mid(1));
  if (args.value(0) == QLatin1String("check")) return CheckCommand(args.mid(1));
  if (args.value(0) == QLatin1String("replace")) return ReplaceCommand(args.mid(1));
  if (args.value(0) == QLatin1String("body")) return BodyCommand(args.mid(1));
  if (args.value(0) == QLatin1String("download")) return DownloadCommand(args.mid(1));
  return Fail(QStringLiteral("usage: wsite show FILE | wsite set FILE SECTION\\KEY string|int|bool VALUE | wsite convert FILE | "
                             "wsite tasks FILE | wsite new NAME BASEDIR [options] | wsite publish FILE ... | "
                             "wsite check FILE ... | wsite replace FILE ... | wsite body FILE ... | "
                             "wsite download SITEFILE ..."));
}

}  // namespace

int main(int argc, char* argv[]) {
  // Publishing shows the progress window; the other commands need no screen.
  const bool publish = argc > 1 && (qstrcmp(argv[1], "publish") == 0 || qstrcmp(argv[1], "check") == 0 ||
                                    qstrcmp(argv[1], "replace") == 0 || qstrcmp(argv[1], "download") == 0 ||
                                    qstrcmp(argv[1], "body") == 0);
  std::unique_ptr<QCoreApplication> owned =
      publish ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *owned;
  // What draws a window splits its work across the shared pool and waits
  // for it: without a thread there it would wait for good.
  if (publish && KeepSharedThreadsStarted() == 0) {
    std::fprintf(stderr, "wsite: cannot start: %s\n", qPrintable(NoThreadFor(QStringLiteral("drawing its windows"))));
    return 1;
  }
  // Held for this run only: the password box offers no keyring to keep a
  // password in.
  TMemoryKeyring memory(false);
  InstallKeyring(&memory);
  // A task that finds no memory ends with a word, not an abort.
  try {
    return Run(app);
  } catch (const std::bad_alloc&) {
    std::fputs("wsite: there is not enough memory to complete the operation\n", stderr);
    return 1;
  }
}
