// What uploads left on an account outlives the process: it reads back from
// the settings file as the next process finds it, whatever the account and
// the names hold, and each account keeps its own.
#include "common/uRegistry.h"
#include "ftp/uServerLeftovers.h"
#include "platform/RegStore.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tabrix::test {
namespace {

using ServerLeftoversTest = FreshRegistryTest;

QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// Leaves nothing to set right, as once all is settled.
void SettleAll(TServerLeftovers& left) {
  left.Chores.clear();
  left.Copies.clear();
  left.CutFiles.clear();
  left.Save();
}

// What the next process finds: the settings file read afresh.
void AsTheNextProcess(const QString& registryFile) {
  ASSERT_TRUE(TRegStore::Instance().Flush());
  TRegStore::ResetInstance(registryFile);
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
        {.Target = QLatin1Char('/') + account, .Staged = QStringLiteral("/~tx00000002-") + account},
    };
    left.Copies = {odd + QStringLiteral("/~tx00000003-x.html"), QStringLiteral("/~tx00000004-") + account};
    left.CutFiles = {odd + QStringLiteral("/cut.html")};
    left.Save();
  }
  // The next process reads the file.
  AsTheNextProcess(RegistryFile());
  for (const QString& account : accounts) {
    SCOPED_TRACE(account.toStdString());
    TServerLeftovers back(account);
    const QStringList chores = {
        odd + QStringLiteral("/index.html|") + odd + QStringLiteral("/~tx0123abcd-index.html|") + odd +
            QStringLiteral("/~tx89abcdef-index.html|ours"),
        QStringLiteral("/page.html|/page.bak|/~tx00000001-page.html|user's"),
        QLatin1Char('/') + account + QStringLiteral("||/~tx00000002-") + account + QStringLiteral("|ours"),
    };
    EXPECT_EQ(ChoreLines(back.Chores).join(u'#').toStdString(), Sorted(chores).join(u'#').toStdString());
    EXPECT_EQ(Sorted(back.Copies),
              Sorted({odd + QStringLiteral("/~tx00000003-x.html"), QStringLiteral("/~tx00000004-") + account}));
    EXPECT_EQ(back.CutFiles, QStringList{odd + QStringLiteral("/cut.html")});
    // What is settled leaves the file; the other accounts keep theirs.
    SettleAll(back);
    AsTheNextProcess(RegistryFile());
    const TServerLeftovers none(account);
    EXPECT_TRUE(none.Chores.isEmpty() && none.Copies.isEmpty() && none.CutFiles.isEmpty());
  }
}

// Names that differ only in case are different files on a server: each
// keeps its own record, read back by the next process, and settling one
// leaves the other.
TEST_F(ServerLeftoversTest, NamesThatDifferOnlyInCaseKeepARecordEach) {
  const QString account = QStringLiteral("web@127.0.0.1:21");
  const QStringList cut = {QStringLiteral("/Index.html"), QStringLiteral("/index.html"),
                           QStringLiteral("/\u00C9t\u00E9/%41.html"), QStringLiteral("/\u00E9t\u00E9/%41.html"),
                           QStringLiteral("/\u00E9t\u00E9/a.html")};
  const QStringList copies = {QStringLiteral("/~tx0123abcd-Page.html"), QStringLiteral("/~tx0123abcd-page.html")};
  {
    TServerLeftovers left(account);
    left.CutFiles = cut;
    left.Copies = copies;
    left.Chores = {{.Target = QStringLiteral("/A.html"), .Staged = QStringLiteral("/~tx00000001-A.html")},
                   {.Target = QStringLiteral("/a.html"), .Staged = QStringLiteral("/~tx00000001-a.html")}};
    left.Save();
  }
  AsTheNextProcess(RegistryFile());
  TServerLeftovers back(account);
  EXPECT_EQ(Sorted(back.CutFiles), Sorted(cut));
  EXPECT_EQ(Sorted(back.Copies), Sorted(copies));
  EXPECT_EQ(ChoreLines(back.Chores),
            (QStringList{QStringLiteral("/A.html||/~tx00000001-A.html|ours"),
                         QStringLiteral("/a.html||/~tx00000001-a.html|ours")}));
  back.CutFiles.removeAll(QStringLiteral("/index.html"));
  back.Copies.removeAll(QStringLiteral("/~tx0123abcd-Page.html"));
  back.Chores.removeFirst();
  back.Save();
  AsTheNextProcess(RegistryFile());
  const TServerLeftovers after(account);
  EXPECT_EQ(Sorted(after.CutFiles), Sorted(QStringList(cut).filter(QRegularExpression(QStringLiteral("^(?!/index)")))));
  EXPECT_EQ(after.Copies, QStringList{QStringLiteral("/~tx0123abcd-page.html")});
  EXPECT_EQ(after.Chores.size(), 1);
}

// Records an older copy of the program wrote, each name a value as it was:
// they read back and go once settled. A record deletes nothing on the
// server but the program's own copies of its target: the page itself, which
// such a record could name as the file to delete, is taken as cut, and a
// name that is no copy of the target is left where it is.
TEST_F(ServerLeftoversTest, AnOlderRecordReadsBackAndDeletesNothingButOurOwnCopiesOfItsTarget) {
  const QString account = QStringLiteral("web@127.0.0.1:21");
  const QString key = QStringLiteral("\\") + rkProduct + QStringLiteral("\\") + rkInternetLeftovers +
                      QStringLiteral("\\web@127.0.0.1:21");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key + QStringLiteral("\\Cut"), true));
    reg.WriteString(QStringLiteral("/old cut.html"), QString());
    ASSERT_TRUE(reg.OpenKey(key + QStringLiteral("\\Copies"), true));
    reg.WriteString(QStringLiteral("/~tx0000000a-old.html"), QString());
    ASSERT_TRUE(reg.OpenKey(key + QStringLiteral("\\Chores"), true));
    // Cut by a direct store, the page named as the file to delete.
    reg.WriteString(QStringLiteral("/index.html"), QStringLiteral("/index.html\n\n/index.html\n1"));
    // A page moved aside and its staged copy, both ours.
    reg.WriteString(QStringLiteral("/~tx0000000b-page.html"),
                    QStringLiteral("/page.html\n/~tx0000000b-page.html\n/~tx0000000c-page.html\n1"));
    // Names that are no copies of the target: a user's file, a copy of
    // another page, one in another folder.
    reg.WriteString(QStringLiteral("/notes.txt"), QStringLiteral("/a.html\n/notes.txt\n/~tx0000000d-b.html\n1"));
    reg.WriteString(QStringLiteral("/sub/~tx0000000e-c.html"),
                    QStringLiteral("/c.html\n\n/sub/~tx0000000e-c.html\n1"));
  }
  AsTheNextProcess(RegistryFile());
  TServerLeftovers back(account);
  EXPECT_EQ(Sorted(back.CutFiles), (QStringList{QStringLiteral("/index.html"), QStringLiteral("/old cut.html")}));
  EXPECT_EQ(back.Copies, QStringList{QStringLiteral("/~tx0000000a-old.html")});
  EXPECT_EQ(ChoreLines(back.Chores),
            (QStringList{QStringLiteral("/a.html|/notes.txt||user's"),
                         QStringLiteral("/page.html|/~tx0000000b-page.html|/~tx0000000c-page.html|ours")}));
  // Settled, they leave the file, older names and all.
  SettleAll(back);
  AsTheNextProcess(RegistryFile());
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKeyReadOnly(key));
}

}  // namespace
}  // namespace tabrix::test
