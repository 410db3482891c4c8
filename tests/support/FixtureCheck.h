#pragma once
// What a case does when a fixture it needs (a server, a peer program, a bus,
// an installed package) cannot start. Under CI, which installs and can start
// them all, the case fails with the reason: a broken fixture must never turn
// the checks that need it green. On a developer's machine it is skipped with
// the reason.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tabrix::test {

/// Runs under CI: the variable CI is set and not empty.
inline bool UnderCI() { return !qEnvironmentVariableIsEmpty("CI"); }

/// Runs as root.
inline bool AsRoot() { return ::geteuid() == 0; }

inline std::string FixtureReason(const QString& reason) { return reason.toStdString(); }
inline std::string FixtureReason(const QByteArray& reason) { return reason.toStdString(); }
inline std::string FixtureReason(const char* reason) { return reason; }
inline std::string FixtureReason(const std::string& reason) { return reason; }

}  // namespace tabrix::test

/// Goes on when `started` holds; else fails the case under CI, or skips it,
/// with `reason` (a QString, QByteArray or text). Returns from the function
/// it stands in, as FAIL() and GTEST_SKIP() do: use it in the case's body or
/// in SetUp, never in a helper the case goes on after.
#define TABRIX_NEED_FIXTURE(started, reason)                                                         \
  switch (0)                                                                                         \
  case 0:                                                                                            \
  default:                                                                                           \
    if (started) {                                                                                   \
    } else if (::tabrix::test::UnderCI())                                                            \
      FAIL() << "a fixture did not start under CI: " << ::tabrix::test::FixtureReason(reason);       \
    else                                                                                             \
      GTEST_SKIP() << "a fixture did not start: " << ::tabrix::test::FixtureReason(reason)

/// Goes on where the case runs as root; else skips it, saying why it needs
/// root. No set-up gives root, so not even CI fails for its want: a case run
/// as root then meets its fixtures as any other (TABRIX_NEED_FIXTURE).
/// Returns from the function it stands in, as TABRIX_NEED_FIXTURE does.
#define TABRIX_NEED_ROOT(why)          \
  switch (0)                           \
  case 0:                              \
  default:                             \
    if (::tabrix::test::AsRoot()) {    \
    } else                             \
      GTEST_SKIP() << "needs root: " << ::tabrix::test::FixtureReason(why)
