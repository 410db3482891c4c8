#pragma once
#include <QStringList>

namespace tabrix {

/// The "publish" command; args are those after the word "publish".
int PublishCommand(const QStringList& args);
/// The "check", "replace" and "download" commands (WsiteCheck.cpp).
int CheckCommand(const QStringList& args);
int ReplaceCommand(const QStringList& args);
/// The "body" command (WsiteCheck.cpp).
int BodyCommand(const QStringList& args);
int DownloadCommand(const QStringList& args);

/// Answers every message box as --answer says (yes, no, all, cancel),
/// printing its text on standard error.
void InstallAnswers(const QString& answer);
bool IsAnswer(const QString& answer);

}  // namespace tabrix
