/*
 * Turns an INI web-site file into the newer form under the same path. The path is first checked to
 * be a file with known INI sections and a task count; then the values are copied group by group
 * into a work file beside it, which is renamed over the original only when every write succeeded.
 * Until that rename the original is only read, so each way of failing leaves it as it was.
 * Problems are told to the user in a message box, progress through the status callback.
 */
#include "website/uOldWebSiteFile.h"

#include "platform/IniFile.h"
#include "platform/MessageDlg.h"
#include "website/uProject.h"
#include "website/uProjectTasks.h"
#include "website/uWebSiteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tabrix {

namespace {

// The non-empty values of a section, in key order, each followed by CR LF.
QString MultiLineText(const TIniFile& ini, const QString& section) {
  QStringList keys;
  ini.ReadSection(section, keys);
  QString text;
  for (const QString& key : keys) {
    const QString line = ini.ReadString(section, key, QString());
    if (!line.isEmpty()) text += line + QStringLiteral("\r\n");
  }
  return text;
}

// An integer value only when it is there and a number.
bool ReadNumber(const TIniFile& ini, const QString& section, const QString& key, int& value) {
  if (!ini.ValueExists(section, key)) return false;
  bool ok = false;
  // Text that is no number leaves value at 0, not at what the caller had set: " 21 " gives 21 and
  // true, "abc" gives 0 and false.
  value = ini.ReadString(section, key, QString()).trimmed().toInt(&ok);
  return ok;
}

// Writes everything of the INI form into the new file; false at the first
// failure, with the reason in error.
bool WriteConverted(const TIniFile& ini, TWebSiteFile& out, const std::function<void(const QString&)>& step, QString& error) {
  bool ok = true;
  // Takes the result of a write already made. Only the first failure stores its reason, so later
  // ones cannot hide it. In the calls below, && stops a group at its first failed setter, which
  // keeps LastError that setter's own. The step is reported after a failure too.
  auto check = [&](bool written) {
    if (!written && ok) {
      ok = false;
      error = out.LastError();
    }
    step(QString());
    return ok;
  };
  auto text = [&](const QString& section, const QString& key) { return ini.ReadString(section, key, QString()); };
  // A number that is missing or unreadable is not written at all, whereas a missing text is
  // written as an empty one.
  auto number = [&](const QString& section, const QString& key) {
    int value = 0;
    if (ReadNumber(ini, section, key, value)) check(out.WriteInteger(section, key, value));
  };
  const QString history = QStringLiteral("History"), dirs = QStringLiteral("Directories"), net = QStringLiteral("Internet");
  check(out.SetVersion(QStringLiteral("5")) && out.SetRevision(QStringLiteral("5")));
  check(out.SetCreated(text(history, QStringLiteral("Created"))) && out.SetLastOpen(text(history, QStringLiteral("Last Open"))));
  number(history, QStringLiteral("Time Open"));
  check(out.SetDocuments(text(dirs, QStringLiteral("Documents"))) && out.SetHomePage(text(dirs, QStringLiteral("HomePage"))) &&
        out.SetUploadDirectory(text(dirs, QStringLiteral("Upload"))));
  check(out.SetServer(text(net, QStringLiteral("Server"))) && out.SetDirectory(text(net, QStringLiteral("Directory"))) &&
        out.SetUser(text(net, QStringLiteral("User"))) && out.SetPassword(text(net, QStringLiteral("Password"))));
  for (const char* key : {"Port", "TimeOut", "Upload"}) number(net, QLatin1String(key));
  if (!ok) return false;

  // Stays 0 when the count cannot be read; then, as with a negative count, neither the filter nor
  // any task is written.
  int count = 0;
  ReadNumber(ini, QStringLiteral("Tasks"), QStringLiteral("Count"), count);
  if (count > 0) {
    int filter = 0;
    check(out.SetTaskFilter(ReadNumber(ini, QStringLiteral("Tasks"), QStringLiteral("TaskFilter"), filter) ? filter : 0));
    // All tasks share one time, so the ids already given out are passed along to keep a new one
    // from repeating them.
    QSet<QString> taken;
    const QDateTime now = QDateTime::currentDateTime();
    // Sections are numbered from 0: a count of 2 reads Task_0 and Task_1, with their descriptions
    // in Task_0_Description and Task_1_Description. The first failed write ends the loop.
    for (int i = 0; i < count && ok; ++i) {
      const QString section = QStringLiteral("Task_") + QString::number(i);
      TTaskRecord task;
      task.Id = MakeTaskId(now.toUTC(), taken);
      taken.insert(task.Id);
      task.Subject = text(section, QStringLiteral("Subject"));
      task.To = text(section, QStringLiteral("To"));
      task.From = text(section, QStringLiteral("From"));
      task.Category = text(section, QStringLiteral("Category"));
      task.FileName = text(section, QStringLiteral("FileName"));
      task.Status = ini.ReadInteger(section, QStringLiteral("Status"), 0);
      task.Priority = ini.ReadInteger(section, QStringLiteral("Priority"), 1);
      task.Due = ParseTaskDate(text(section, QStringLiteral("Due")), now);
      task.Begin = ParseTaskDate(text(section, QStringLiteral("Begin")), now);
      task.Description = MultiLineText(ini, section + QStringLiteral("_Description"));
      check(out.WriteTask(task));
    }
  }

  QStringList keys, extensions;
  ini.ReadSection(QStringLiteral("Extensions"), keys);
  // Only the values are carried over, in key order; the key names are dropped.
  for (const QString& key : keys) extensions.append(text(QStringLiteral("Extensions"), key));
  check(out.SetExtensions(extensions));

  const QString up = QStringLiteral("Uploading");
  auto flag = [&](const char* key) { return ini.ReadBool(up, QLatin1String(key), false); };
  // The five flags are told apart by position alone, so a swapped pair would still compile.
  check(out.SetUploadTags(TWebSiteFile::DefaultUploadTags(flag("Images"), flag("Java"), flag("Links"), flag("Embed"), flag("Sound"))));
  check(out.SetUploadLocal(flag("UploadLocal")));

  const QString pub = QStringLiteral("Publishing");
  // NoPublish is the one switch here that counts as on when the old file does not have it.
  check(out.SetNoPublish(ini.ReadBool(pub, QStringLiteral("NoPublish"), true)) &&
        out.SetRemoveCR(ini.ReadBool(pub, QStringLiteral("RemoveCR"), false)) &&
        out.SetExtChar(ini.ReadBool(pub, QStringLiteral("ExtChar"), false)) &&
        out.SetReplaceSlash(ini.ReadBool(pub, QStringLiteral("ReplaceSlash"), false)));
  number(pub, QStringLiteral("TagCase"));
  number(pub, QStringLiteral("FileFormat"));

  // The rules come in two forms. With a readable Count, each has its own section, Replace_0
  // onwards. Otherwise the Replace section itself lists them, one for each key with a value: a=b
  // gives a rule, a= gives none.
  std::vector<TReplaceRule> rules;
  int rulesCount = 0;
  if (ReadNumber(ini, QStringLiteral("Replace"), QStringLiteral("Count"), rulesCount)) {
    for (int i = 0; i < rulesCount; ++i) {
      const QString section = QStringLiteral("Replace_") + QString::number(i);
      TReplaceRule rule;
      rule.From = text(section, QStringLiteral("From"));
      rule.UseFile = ini.ReadBool(section, QStringLiteral("UseFile"), false);
      rule.FileName = text(section, QStringLiteral("FileName"));
      rule.ReplaceText = MultiLineText(ini, section + QStringLiteral("_MultiLine"));
      rules.push_back(rule);
    }
  } else if (ini.SectionExists(QStringLiteral("Replace"))) {
    keys.clear();
    ini.ReadSection(QStringLiteral("Replace"), keys);
    for (const QString& key : keys) {
      const QString value = text(QStringLiteral("Replace"), key);
      if (!value.isEmpty()) rules.push_back({key, value, false, QString()});
    }
  }
  // With no rules the setter is not called, unlike the extensions above, which are written even as
  // an empty list.
  if (!rules.empty()) check(out.SetReplaceRules(rules));
  return ok;
}

// An older web-site file is an INI text file holding sections of that form.
// One with bytes no text has, or with none of those sections (empty, a few
// bytes, plain text, a compound file cut before its first zero byte), is a
// damaged file of either kind.
bool IsOldWebSiteFile(const QString& path) {
  QFile raw(path);
  // A file that cannot be opened also counts as not old, so the caller reports it with the same
  // message as a damaged one.
  if (!raw.open(QIODevice::ReadOnly) || raw.read(65536).contains('\0')) return false;
  raw.close();
  const TIniFile ini(path);
  // One known section is enough here; the caller still asks for the task count before it converts.
  for (const char* section : {"Tasks", "History", "Directories", "Internet", "Extensions", "Uploading", "Publishing", "Replace"})
    if (ini.SectionExists(QLatin1String(section))) return true;
  return false;
}

}  // namespace

bool ConvertOldWebSiteFile(const QString& path, const std::function<void(const QString&)>& status) {
  auto show = [&](const QString& text) {
    if (status) status(text);
  };
  if (!QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("Tabrix cannot find this file."), mtError, mbOK);
    return false;
  }
  if (!IsOldWebSiteFile(path)) {
    MessageDlg(QStringLiteral("The WebSite file %1 cannot be read: it is damaged, or not a WebSite file.\n\n"
                              "The file has been left as it is.")
                   .arg(QDir::toNativeSeparators(path)),
               mtError, mbOK);
    return false;
  }
  const QString converting = QStringLiteral("Converting existing WebSite file.");
  show(converting);
  const TIniFile ini(path);
  // Tested before the work file is made, so this refusal leaves nothing to clean up.
  if (!ini.ValueExists(QStringLiteral("Tasks"), QStringLiteral("Count"))) {
    MessageDlg(QStringLiteral("Sorry. This appears to be a Tabrix4 WebSite. You will need to re-create this WebSite using the WebSite "
                              "Wizard."),
               mtInformation, mbOK);
    show(QString());
    return false;
  }
  const QString work = path + QStringLiteral(".ssf");
  // A work file left by an interrupted run must not mix with the new one.
  QFile::remove(work);
  int dots = 0;
  QString error;
  bool ok = false;
  {
    // The inner block destroys out before the work file is renamed or removed.
    TWebSiteFile out(work);
    // The text already ends in a dot, so successive steps show one, two, three and four dots, then
    // one again.
    ok = WriteConverted(ini, out, [&](const QString&) { show(converting + QString(dots++ % 4, QLatin1Char('.'))); }, error);
  }
  // std::rename replaces an existing target on POSIX systems; QFile::rename would refuse because
  // the old file is still there.
  if (ok && std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0) {
    ok = false;
    error = QStringLiteral("%1 could not be replaced.").arg(path);
  }
  // Reached by a failed write and a failed rename alike. The status line is emptied before the
  // message waits for the user.
  if (!ok) {
    QFile::remove(work);
    show(QString());
    MessageDlg(QStringLiteral("The WebSite file could not be converted; it is left as it was. ") + error, mtError, mbOK);
    return false;
  }
  show(QStringLiteral("Succesfully Converted existing WebSite file."));
  return true;
}

// The callback is used only until the conversion returns, so holding this is enough.
bool TTabrixProject::ConvertOldWebSite(const QString& fileName) {
  return ConvertOldWebSiteFile(fileName, [this](const QString& text) { host_->ShowStatus(text); });
}

}  // namespace tabrix
