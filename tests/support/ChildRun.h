#pragma once
// Running a case again in a process of its own: under limits that would
// harm the suite (a file-size or memory limit), or without root's
// permission override, so that permission bits stop the case as they stop
// a user.

#include <QStringList>

namespace tabrix::test {

/// Whether this process is a copy of the suite started by RunCaseInChild.
bool InChildRun();

/// Runs the current case again in a fresh process of this suite, with
/// prefix (a program and its arguments) in front of it and env
/// ("NAME=value") added to its environment, and fails the current case when
/// that run does not pass (a signal that ends it included).
void RunCaseInChild(const QStringList& prefix = {}, const QStringList& env = {}, int timeoutMs = 300000);

/// Whether this process writes past permission bits (root's override).
bool HasPermissionOverride();

/// Where this process has root's permission override, runs the current case
/// again without it (setpriv drops it from the capability bounding set) and
/// gives true: the caller then returns at once. Gives false where the case
/// is to run here. Without setpriv the case fails under CI and is skipped
/// elsewhere (true then too).
bool RerunWithoutPermissionOverride();

}  // namespace tabrix::test
