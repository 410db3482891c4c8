// What uploads left on an account outlives the process: it reads back from
// the settings file as the next process finds it, whatever the account and
// the names hold, and each account keeps its own.
#include "ftp/uServerLeftovers.h"
#include "platform/RegStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

using ServerLeftoversTest = FreshRegistryTest;

QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

QStringList ChoreLines(const QList<TServerChore>& chores) {
  QStringList lines;
  for (const TServerChore& c : chores)
    lines << QStringList{c.Target, c.Aside, c.Staged, c.AsideIsOurs ? QStringLiteral("ours") : QStringLiteral("user's")}
                 .join(u'|');
  return Sorted(lines);
}

TEST_F(ServerLeftoversTest, WhatWasLeftReadsBackInTheNextProcessWhateverTheNamesHold) {
  const QStringList accounts = {QStringLiteral("web@127.0.0.1:21"), QStringLiteral("DOMAIN\\web@ftp.example:2121"),
                                QStringLiteral("we]b [x]@host%20:21")};
  const QString odd = QStringLiteral("/a\\b \"c\"/line\nbreak");
  for (const QString& account : accounts) {
    TServerLeftovers left(account);
    left.Chores = {
        {.Target = odd + QStringLiteral("/index.html"), .Aside = odd + QStringLiteral("/~tx0123abcd-index.html"),
         .Staged = odd + QStringLiteral("/~tx89abcdef-index.html")},
        {.Target = QStringLiteral("/page.html"), .Aside = QStringLiteral("/page.bak"), .AsideIsOurs = false,
         .Staged = QStringLiteral("/~tx00000001-page.html")},
        {.Target = {}, .Staged = QStringLiteral("/~tx00000002-") + account},
    };
    left.Copies = {odd + QStringLiteral("/~tx00000003-x.html"), QStringLiteral("/~tx00000004-") + account};
    left.CutFiles = {odd + QStringLiteral("/cut.html")};
    left.Save();
  }
  // The next process reads the file.
  ASSERT_TRUE(TRegStore::Instance().Flush());
  TRegStore::ResetInstance(RegistryFile());
  for (const QString& account : accounts) {
    SCOPED_TRACE(account.toStdString());
    TServerLeftovers back(account);
    const QStringList chores = {
        odd + QStringLiteral("/index.html|") + odd + QStringLiteral("/~tx0123abcd-index.html|") + odd +
            QStringLiteral("/~tx89abcdef-index.html|ours"),
        QStringLiteral("/page.html|/page.bak|/~tx00000001-page.html|user's"),
        QStringLiteral("||/~tx00000002-") + account + QStringLiteral("|ours"),
    };
    EXPECT_EQ(ChoreLines(back.Chores).join(u'#').toStdString(), Sorted(chores).join(u'#').toStdString());
    EXPECT_EQ(Sorted(back.Copies),
              Sorted({odd + QStringLiteral("/~tx00000003-x.html"), QStringLiteral("/~tx00000004-") + account}));
    EXPECT_EQ(back.CutFiles, QStringList{odd + QStringLiteral("/cut.html")});
    // What is settled leaves the file; the other accounts keep theirs.
    back.Chores.clear();
    back.Copies.clear();
    back.CutFiles.clear();
    back.Save();
    ASSERT_TRUE(TRegStore::Instance().Flush());
    TRegStore::ResetInstance(RegistryFile());
    const TServerLeftovers none(account);
    EXPECT_TRUE(none.Chores.isEmpty() && none.Copies.isEmpty() && none.CutFiles.isEmpty());
  }
}

}  // namespace
}  // namespace tabrix::test
