// Publish fields: finding and expanding them with the input box, clock and
// system version put in by the test, reading files, nesting and its bound,
// and the builder's markup.

#include "support/TestSupport.h"
#include "tagdialogs/uPublishFields.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <deque>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// One fixed moment, so the date and time a field prints can be worked out again in the test from
// the same value.
const QDateTime kNow(QDate(2026, 3, 4), QTime(13, 5, 6));

// Every outside source a field may draw on is replaced in SetUp, so results don't depend on the
// real clock, system or user. A test queues replies in answers, calls Expand, then reads the
// returned text together with count and asked.
class PublishFields : public ::testing::Test {
 protected:
  void SetUp() override {
    services.Now = [] { return kNow; };
    services.SystemVersion = [] { return QStringLiteral("6.1.7"); };
    services.Version = QStringLiteral("5");
    services.Revision = QStringLiteral("5");
    services.RegisteredUser = QStringLiteral("Ann");
    services.RegisteredCompany = QStringLiteral("Acme");
    // Replies are handed out front first, one per box. An empty queue gives nullopt, the same as a
    // queued nullopt, so running out of replies doesn't fail a test by itself.
    services.Input = [this](const QString& prompt, const QString& preset) -> std::optional<QString> {
      // Logged before the queue is looked at, so a box that gets no reply still shows up in asked.
      asked << prompt + QLatin1Char('|') + preset;
      if (answers.empty()) return std::nullopt;
      const std::optional<QString> answer = answers.front();
      answers.pop_front();
      return answer;
    };
    // Only the path matters here: the page itself is never written, and its text is passed to
    // Expand instead. Relative file fields such as parts/footer.htm resolve against its folder,
    // site.
    document = dir.filePath(QStringLiteral("site/page.html"));
    QDir().mkpath(dir.filePath(QStringLiteral("site/parts")));
  }

  // ASSERT_TRUE leaves only this helper when the open fails; the calling test carries on. The
  // QFile closes on return, so the bytes are on disk before a later Expand reads them.
  void Write(const QString& relative, const QByteArray& bytes) {
    QFile file(dir.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Clears count first so that tests which expand several texts see the number for the latest call
  // only.
  TPublishExpansion Expand(const QString& text, const QString& command = QStringLiteral("PUBLISH")) {
    count = 0;
    return ExpandPublishFields(text, command, document, count, services);
  }

  QTemporaryDir dir;
  QString document;
  TPublishFieldServices services;
  std::deque<std::optional<QString>> answers;
  QStringList asked;
  int count = 0;
};

// An unknown item or kind expands to nothing yet still counts, hence "[][]" with 2. A field for
// the other command is left alone and not counted. For input fields, an empty reply and nullopt
// both fall back to the preset, so each gives "Def".
TEST_F(PublishFields, ExpandsEachKindAndItem) {
  // Formatted with the machine's own locale, as the expansion is expected to do, so the test holds
  // whatever locale it runs under.
  const QString date = QLocale::system().toString(kNow.date(), QLocale::ShortFormat);
  const QString time = QLocale::system().toString(kNow.time(), QLocale::LongFormat);
  struct Case {
    const char* text;
    const char* command;
    std::vector<std::optional<QString>> answers;
    QString expected;
    int count;
  } cases[] = {
      {"<p>{{publish auto[[date]]}}</p>", "PUBLISH", {}, "<p>" + date + "</p>", 1},
      {"<p>{{publish auto[[date]]}}</p>", "CREATE", {}, "<p>{{publish auto[[date]]}}</p>", 0},
      {"{{PUBLISH AUTO[[Time]]}}-{{PUBLISH AUTO[[Time]]}}", "PUBLISH", {}, time + "-" + time, 2},
      {"{{PUBLISH AUTO[[Tabrix Version]]}} {{PUBLISH AUTO[[Windows Version]]}}", "PUBLISH", {}, "5.5 6.1.7", 2},
      {"{{PUBLISH AUTO[[Tabrix Registered User]]}}/{{PUBLISH AUTO[[tabrix registered company]]}}", "PUBLISH", {},
       "Ann/Acme", 2},
      {"[{{PUBLISH AUTO[[Nothing]]}}][{{PUBLISH OTHER[[x]]}}]", "PUBLISH", {}, "[][]", 2},
      {"{{PUBLISH AUTO[[relative]][[]]}}", "PUBLISH", {}, "[Relative link building a destination]", 1},
      {"{{CREATE INPUT[[Name, please]][[nobody, really]]}}!", "CREATE", {QString("Bea")}, "Bea!", 1},
      {"{{CREATE INPUT[[Name]][[Def]]}}", "CREATE", {QString()}, "Def", 1},
      {"{{CREATE INPUT[[Name]][[Def]]}}", "CREATE", {std::nullopt}, "Def", 1},
      {"{{CREATE INPUT[[a]][[d]]}} {{CREATE INPUT[[a]][[d]]}}", "CREATE", {QString("x"), QString("y")}, "x y", 2},
      {"{{PUBLISH AUTO[[Date]] and no end", "PUBLISH", {}, "{{PUBLISH AUTO[[Date]] and no end", 0},
      {"no fields at all", "PUBLISH", {}, "no fields at all", 0},
      // Each value goes to its own field's place, even when an earlier value
      // holds the later field's text word for word.
      {"{{PUBLISH INPUT[[p]][[d]]}} {{publish auto[[time]]}}", "PUBLISH", {QString("{{publish auto[[time]]}}")},
       "{{publish auto[[time]]}} " + time, 2},
  };
  for (const Case& c : cases) {
    // Replaces the whole queue, so replies a previous case left over can't reach this one.
    answers.assign(c.answers.begin(), c.answers.end());
    const TPublishExpansion result = Expand(QString::fromUtf8(c.text), QString::fromUtf8(c.command));
    EXPECT_TRUE(result.Ok) << c.text;
    EXPECT_EQ(result.Text, c.expected) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
  }
}

// The target doesn't have to exist, since only paths are compared: site/img/logo.gif seen from
// site/page.html becomes img/logo.gif. A path with a drive letter comes back unchanged.
TEST_F(PublishFields, RelativeTargetsAreTakenAgainstTheDocument) {
  const QString target = dir.filePath(QStringLiteral("site/img/logo.gif"));
  EXPECT_EQ(Expand("{{PUBLISH AUTO[[relative]][[" + target + "]]}}").Text, QStringLiteral("img/logo.gif"));
  EXPECT_EQ(Expand(QStringLiteral("{{PUBLISH AUTO[[relative]][[D:\\web\\a.htm]]}}")).Text, QStringLiteral("D:\\web\\a.htm"));
}

// The middle field has no bracketed argument and can't be parsed. Though a good input field stands
// before it, the text comes back whole and the error quotes the bad field.
TEST_F(PublishFields, AnUnreadableFieldStopsTheWholeExpansion) {
  answers = {QStringLiteral("never used")};
  const QString text = QStringLiteral("{{PUBLISH INPUT[[Who]][[me]]}} {{PUBLISH AUTO}} {{PUBLISH AUTO[[Date]]}}");
  const TPublishExpansion result = Expand(text);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Text, text);
  EXPECT_TRUE(result.Error.contains(QLatin1String("{{PUBLISH AUTO}}"))) << result.Error.toStdString();
  // This pins the order of work: all the fields must be parsed before the first one is expanded,
  // or the user would type a reply that is then thrown away.
  EXPECT_TRUE(asked.isEmpty()) << "no box is shown for an expansion that cannot finish";
}

// Line ends become CRLF and one is added at the end, so "\nbye" turns into "\r\nbye\r\n". The
// count of 2 is the file field plus the version field inside it. Backslashes and quotes around a
// path are accepted. A missing file, a device or a folder gives a message in the page while Ok
// stays true.
TEST_F(PublishFields, FileFieldsReadRegularFilesOnly) {
  Write(QStringLiteral("site/parts/footer.htm"), "Made {{PUBLISH AUTO[[Tabrix Version]]}}\nbye");
  Write(QStringLiteral("site/parts/lower.htm"), "{{publish auto[[date]]}}");
  const QString absolute = dir.filePath(QStringLiteral("site/parts/footer.htm"));
  struct Case {
    QString field;
    QString expected;
    int count;
  } cases[] = {
      {"{{PUBLISH FILE[[parts/footer.htm]][[]]}}", "Made 5.5\r\nbye\r\n", 2},
      {"{{PUBLISH FILE[[parts\\footer.htm]][[]]}}", "Made 5.5\r\nbye\r\n", 2},
      {"{{PUBLISH FILE[[" + absolute + "]][[]]}}", "Made 5.5\r\nbye\r\n", 2},
      {"{{PUBLISH FILE[[\"" + absolute + "\"]][[]]}}", "Made 5.5\r\nbye\r\n", 2},
      // The nested field is found only as the command is written.
      {"{{PUBLISH FILE[[parts/lower.htm]][[]]}}", "{{publish auto[[date]]}}\r\n", 1},
      // The published page names the file as the field does, never the
      // author's own folders.
      {"{{PUBLISH FILE[[parts/missing.htm]][[]]}}", "File \"parts/missing.htm\" not found.", 1},
      {"{{PUBLISH FILE[[/dev/zero]][[]]}}", "File \"/dev/zero\" not found.", 1},
      {"{{PUBLISH FILE[[parts]][[]]}}", "File \"parts\" not found.", 1},
  };
  for (const Case& c : cases) {
    const TPublishExpansion result = Expand(c.field);
    EXPECT_TRUE(result.Ok) << c.field.toStdString();
    EXPECT_EQ(result.Text, c.expected) << c.field.toStdString();
    EXPECT_EQ(count, c.count) << c.field.toStdString();
  }
}

TEST_F(PublishFields, NestingStopsAtTheDepthBound) {
  // A file that holds a field naming itself.
  Write(QStringLiteral("site/parts/loop.htm"), "x{{PUBLISH FILE[[parts/loop.htm]][[]]}}");
  const TPublishExpansion result = Expand(QStringLiteral("{{PUBLISH FILE[[parts/loop.htm]][[]]}}"));
  ASSERT_TRUE(result.Ok);
  // Each level adds one x and one to count. With a bound of 3, say, the text would be xxx followed
  // by the unexpanded field, and count would be 3. Reaching the bound is not an error, so Ok stays
  // true.
  EXPECT_EQ(count, kPublishFieldDepth);
  EXPECT_EQ(result.Text.count(QLatin1Char('x')), kPublishFieldDepth);
  EXPECT_EQ(result.Text.count(QStringLiteral("{{PUBLISH FILE[[parts/loop.htm]][[]]}}")), 1) << "the deepest stays as written";
}

TEST_F(PublishFields, WorkIsBoundedAndAnExpansionThatGoesTooFarLeavesThePageAlone) {
  const QString self = QStringLiteral("{{PUBLISH FILE[[parts/loop.htm]][[]]}}");
  // Ten fields naming their own file: ten to the eighth expansions unbounded.
  Write(QStringLiteral("site/parts/loop.htm"), self.repeated(10).toUtf8());
  // Two copies of a nine-million-character file are more than one page holds.
  Write(QStringLiteral("site/parts/big.htm"), QByteArray(9 * 1000 * 1000, 'b'));
  // Three ways to go too far: fields multiplied by nesting, total text length (18 million
  // characters from two files), and a flat page one field over the limit. All must end in the same
  // error.
  const QString cases[] = {
      QStringLiteral("before ") + self + QStringLiteral(" after"),
      QStringLiteral("{{PUBLISH FILE[[parts/big.htm]][[]]}}{{PUBLISH FILE[[parts/big.htm]][[]]}}"),
      QStringLiteral("{{PUBLISH AUTO[[Tabrix Version]]}}").repeated(kPublishFieldMaxFields + 1),
  };
  for (const QString& text : cases) {
    // Cut to 60 characters because the last case repeats its field more than
    // kPublishFieldMaxFields times.
    SCOPED_TRACE(text.left(60).toStdString());
    const TPublishExpansion result = Expand(text);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, QStringLiteral("The publish fields of this page expand too far to finish."));
    EXPECT_EQ(result.Text, text);
    // Fields expanded before the limit was hit must not be reported, since the page is returned
    // unchanged.
    EXPECT_EQ(count, 0);
  }
  // Up to the bound it all goes through.
  const TPublishExpansion most = Expand(QStringLiteral("{{PUBLISH AUTO[[Tabrix Version]]}}").repeated(kPublishFieldMaxFields));
  EXPECT_TRUE(most.Ok);
  EXPECT_EQ(count, kPublishFieldMaxFields);
}

TEST_F(PublishFields, AFileIsReadOncePerExpansionAndAHugeOneNotAtAll) {
  const QString part = dir.filePath(QStringLiteral("site/parts/part.htm"));
  Write(QStringLiteral("site/parts/part.htm"), "first");
  // The input box comes between the two fields; the file changes meanwhile.
  answers = {QStringLiteral("typed")};
  // Stands in for the fixture's box and rewrites the file while the expansion is under way.
  // WriteOnly truncates, so a second read would yield "second" and show up in the result.
  services.Input = [&](const QString&, const QString&) -> std::optional<QString> {
    QFile file(part);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("second");
    return QStringLiteral("typed");
  };
  const TPublishExpansion twice =
      Expand(QStringLiteral("{{PUBLISH FILE[[parts/part.htm]][[]]}} {{PUBLISH INPUT[[Who]][[]]}} {{PUBLISH FILE[[parts/part.htm]][[]]}}"));
  ASSERT_TRUE(twice.Ok);
  EXPECT_EQ(twice.Text, QStringLiteral("first\r\n typed first\r\n"));

  QFile huge(dir.filePath(QStringLiteral("site/parts/huge.htm")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // Sets the length to 20 MiB without writing contents. The nine-million-byte file in the test
  // above has to be read for its case to fail on total length, so the limit for a single file lies
  // between those two sizes.
  ASSERT_TRUE(huge.resize(20 * 1024 * 1024));
  huge.close();
  const TPublishExpansion result = Expand(QStringLiteral("{{PUBLISH FILE[[parts/huge.htm]][[]]}}"));
  // A file over the size limit is treated like a missing one: the message goes into the page and
  // the expansion still succeeds.
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Text, "File \"parts/huge.htm\" not found.");
}

TEST(PublishFieldParts, ParsingAndBuilding) {
  TPublishField field;
  // A line break inside an argument is kept, and a third bracketed part is accepted but goes into
  // neither argument.
  ASSERT_TRUE(ParsePublishField(QStringLiteral("{{CREATE INPUT[[Your\r\nname]][[]][[extra]]}}"), field));
  EXPECT_EQ(field.Command, QStringLiteral("CREATE"));
  EXPECT_EQ(field.Kind, QStringLiteral("INPUT"));
  EXPECT_EQ(field.Argument1, QStringLiteral("Your\r\nname"));
  // QString compares null and empty as equal, so this accepts either for the empty brackets.
  EXPECT_EQ(field.Argument2, QString());
  EXPECT_FALSE(ParsePublishField(QStringLiteral("{{PUBLISH AUTO}}"), field));

  // The flag picks PUBLISH or CREATE, and the number picks the kind: 0 INPUT, 1 AUTO, 2 FILE. With
  // an empty second argument, FILE still writes the empty brackets while AUTO leaves them out.
  EXPECT_EQ(BuildPublishField(false, 2, QStringLiteral("/web/a.htm"), QString()),
            QStringLiteral("{{CREATE FILE[[/web/a.htm]][[]]}}"));
  EXPECT_EQ(BuildPublishField(true, 1, QStringLiteral("Date"), QString()), QStringLiteral("{{PUBLISH AUTO[[Date]]}}"));
  EXPECT_EQ(BuildPublishField(false, 0, QStringLiteral("Your name"), QStringLiteral("nobody")),
            QStringLiteral("{{CREATE INPUT[[Your name]][[nobody]]}}"));
  // This asks the real system, so only the shape can be checked: three dotted numbers with nothing
  // after them.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(KernelVersionText()).hasMatch());
}

}  // namespace
