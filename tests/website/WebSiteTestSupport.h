#pragma once
// A web site on disk for the model's tests, and a host that answers for the
// document windows and dialogs.

#include "website/uProject.h"
#include "website/uWebSiteFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace tabrix::test {

class FakeProjectHost : public TProjectHost {
 public:
  bool closeAll = true;
  QStringList openDocs;        // what OpenDocumentFiles gives
  QStringList opened;          // what FindOrOpenDocument was asked
  std::optional<QString> active;
  QString chosenDirectory;
  QString chosenWebSite;
  QStringList chosenDocuments;
  std::optional<QString> typed;  // the input box's answer; nullopt cancels
  QStringList trashed;
  QStringList status;
  bool openFails = false;

  bool CloseAllDocuments() override { return closeAll; }
  bool IsDocumentOpen(const QString& path) override { return opened.contains(path); }
  bool FindOrOpenDocument(const QString& path) override {
    if (openFails) return false;
    opened.append(path);
    return true;
  }
  QStringList OpenDocumentFiles() override { return openDocs; }
  std::optional<QString> ActiveDocumentFile() override { return active; }
  QString ChooseDirectory(const QString&) override { return chosenDirectory; }
  QString ChooseWebSiteFile(const QString&) override { return chosenWebSite; }
  QStringList ChooseDocumentsToAdd(const QString&) override { return chosenDocuments; }
  bool InputText(const QString&, const QString&, QString& value) override {
    if (!typed) return false;
    value = *typed;
    return true;
  }
  bool MoveToTrash(const QString& path) override {
    trashed.append(path);
    return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
  }
  void ShowStatus(const QString& text) override { status.append(text); }
  void EnableToolbarCommand(int, bool) override {}
};

/// Waits until the files have rested long enough since they were last
/// written or changed for the link cache to keep what they link. Setting a
/// file's time back does not shorten the wait: its change time moves on.
inline void WaitUntilSettled(const QStringList& paths) {
  qint64 latestMs = 0;
  for (const QString& path : paths) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) continue;
    latestMs = std::max({latestMs, qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000,
                         qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1'000'000});
  }
  const qint64 waitMs = latestMs + 2100 - QDateTime::currentMSecsSinceEpoch();
  if (waitMs > 0) QThread::msleep(quint64(waitMs));
}

inline void WriteFile(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

/// A web-site file "Site.tws" in root whose base folder is root + "/site",
/// holding index.html, notes.txt, the preview page and the folders a (with
/// a/deep) and b.
inline QString MakeSite(const QString& root) {
  const QString base = root + QStringLiteral("/site");
  WriteFile(base + QStringLiteral("/index.html"));
  WriteFile(base + QStringLiteral("/notes.txt"));
  WriteFile(base + QStringLiteral("/~txprev.htm"));
  WriteFile(base + QStringLiteral("/a/page.html"));
  QDir().mkpath(base + QStringLiteral("/a/deep"));
  QDir().mkpath(base + QStringLiteral("/b"));
  const QString file = root + QStringLiteral("/Site.tws");
  TWebSiteFile tws(file);
  tws.SetDocuments(base);
  tws.SetExtensions(TWebSiteFile::DefaultExtensions());
  return file;
}

#ifdef WSITE_PROGRAM
/// Starts the wsite tool with its address space bounded to `bytes`, as on
/// a machine with little memory left: what reads without bound ends it.
inline void StartBoundedWsite(QProcess& tool, const QStringList& args, rlim_t bytes) {
  tool.setChildProcessModifier([bytes] {
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
  });
  tool.start(QStringLiteral(WSITE_PROGRAM), args);
}
#endif

}  // namespace tabrix::test
