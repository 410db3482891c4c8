// wsite show FILE
//   Prints what the program reads of a web-site file, one "Name: value" line
//   each, then its extensions, upload tags and replace rules. Opens nothing
//   and writes nothing.
// wsite set FILE SECTION\KEY string|int|bool VALUE
//   Writes one key, making the file and its sections when missing.
// wsite publish FILE [FOLDER|DOCUMENT] [--target server|document] [--answer ...]
//   Publishes the site (see WsitePublish.cpp), showing the progress window.
// Passwords are looked up in memory only. Exit 0, or a message and 1.
#include "WsitePublish.h"
#include "platform/Keyring.h"
#include "website/uWebSiteFile.h"
#include "website/uWebSiteProperties.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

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

}  // namespace

int main(int argc, char* argv[]) {
  // Publishing shows the progress window; the other commands need no screen.
  const bool publish = argc > 1 && qstrcmp(argv[1], "publish") == 0;
  std::unique_ptr<QCoreApplication> owned =
      publish ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *owned;
  TMemoryKeyring memory;
  InstallKeyring(&memory);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("show")) return Show(args[1]);
  if (args.size() == 5 && args[0] == QLatin1String("set")) return Set(args[1], args[2], args[3], args[4]);
  if (publish) return PublishCommand(args.mid(1));
  return Fail(QStringLiteral("usage: wsite show FILE | wsite set FILE SECTION\\KEY string|int|bool VALUE | wsite publish FILE ..."));
}
