// A download is on the disk before it takes the old file's name: the suite's
// own fsync and renames note which files were flushed and which renamed, and
// pass each call on.

#include "FtpTestSupport.h"
#include "ftp/uBrinFTP.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex noteLock;
QSet<ino_t> flushed;  // the files fsync was called on
QStringList renamedUnflushed, renamedFlushed;  // targets of renames, by whether their file was flushed first

template <typename T>
T Real(const char* name) {
  return reinterpret_cast<T>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::lock_guard<std::mutex> hold(noteLock);
    flushed.insert(st.st_ino);
  }
  static const auto real = Real<int (*)(int)>("fsync");
  return real ? real(fd) : 0;
}

extern "C" int rename(const char* from, const char* to) {
  struct stat st {};
  if (::stat(from, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::lock_guard<std::mutex> hold(noteLock);
    (flushed.contains(st.st_ino) ? renamedFlushed : renamedUnflushed) << QFile::decodeName(to);
  }
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return real ? real(from, to) : -1;
}

// The same for a rename within a folder held open.
extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
  struct stat st {};
  if (::fstatat(fromDir, from, &st, 0) == 0 && S_ISREG(st.st_mode)) {
    const QString folder = toDir == AT_FDCWD
                               ? QString()
                               : QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(toDir)) + u'/';
    const std::lock_guard<std::mutex> hold(noteLock);
    (flushed.contains(st.st_ino) ? renamedFlushed : renamedUnflushed) << folder + QFile::decodeName(to);
  }
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  return real ? real(fromDir, from, toDir, to) : -1;
}

namespace {

using namespace tabrix;
using namespace tabrix::test;

TEST(DownloadSync, TheNewContentsReachTheDiskBeforeTheRename) {
  TFakeFtpServer server;
  server.FileData = QByteArray(5000, 'n');
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("page.htm"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  TBrindleFTP ftp;
  ftp.SetServer(QStringLiteral("127.0.0.1"));
  ftp.SetPort(server.Port());
  ftp.SetTimeOut(3000);
  ftp.SetIdleTimeOut(3000);
  ASSERT_TRUE(ftp.Connect());
  {
    const std::lock_guard<std::mutex> hold(noteLock);
    flushed.clear();
    renamedFlushed.clear();
    renamedUnflushed.clear();
  }
  ASSERT_TRUE(ftp.GetFile(target, QStringLiteral("page.htm")));
  {
    const std::lock_guard<std::mutex> hold(noteLock);
    EXPECT_TRUE(renamedFlushed.contains(target)) << renamedFlushed.join(u' ').toStdString();
    EXPECT_FALSE(renamedUnflushed.contains(target));
  }
  QFile got(target);
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_EQ(got.readAll(), server.FileData);
}

}  // namespace
