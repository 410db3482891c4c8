#pragma once
// Runs the tagdlg tool, as reviewers do, over a copy of a fixture page.

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

/// Runs the tool with a registry, a program folder and a temporary folder of
/// the test's own; the tool leaves nothing in the temporary folder, however
/// it ends.
class TagDlgRunner : public tabrix::test::FreshRegistryTest {
 protected:
  int RunTool(const QStringList& arguments) {
    QProcess tool;
    const QString temporary = TempPath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TABRIX_REGISTRY"), TempPath(QStringLiteral("tool.reg")));
    environment.insert(QStringLiteral("TABRIX_HOME"), TempPath(QStringLiteral("home")));
    for (const auto& [name, value] : extraEnvironment) environment.insert(name, value);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TAGDLG_PROGRAM), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    output = QString::fromUtf8(tool.readAllStandardOutput());
    errors = QString::fromUtf8(tool.readAllStandardError());
    exitStatus = tool.exitStatus();
    EXPECT_EQ(QDir(temporary).entryList({QStringLiteral("tabrix-*")}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "the tool left its temporary folder";
    return tool.exitCode();
  }

  QString output, errors;
  /// How the last run ended: a crash or an abort is QProcess::CrashExit.
  QProcess::ExitStatus exitStatus = QProcess::NormalExit;
  /// Variables added to the tool's environment.
  std::map<QString, QString> extraEnvironment;
};

class TagDlgPage : public TagDlgRunner {
 protected:
  /// The page under tests/fixtures/tagdialogs.
  virtual QString PageName() const = 0;

  void SetUp() override {
    TagDlgRunner::SetUp();
    page_ = TempPath(PageName());
    QFile::copy(tabrix::test::FixturePath(QStringLiteral("tagdialogs/") + PageName()), page_);
    QFile::setPermissions(page_, QFile::ReadOwner | QFile::WriteOwner);
    QFile file(page_);
    if (file.open(QIODevice::ReadOnly)) fixture_ = QString::fromUtf8(file.readAll());
  }

  /// Runs the tool; leading goes before the page (--untitled).
  int Run(const QStringList& arguments, const QStringList& leading = {}) {
    return RunTool(leading + QStringList{page_} + arguments);
  }

  /// The fixture with the first from replaced by to.
  QString Changed(const QString& from, const QString& to) const {
    QString text = fixture_;
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(text.indexOf(from), from.size(), to);
  }

  QString page_, fixture_;
};

/// Over the general fixture page.
class TagDlgTool : public TagDlgPage {
 protected:
  QString PageName() const override { return QStringLiteral("page.html"); }
};
