// The macros file without widgets: what a file gives the tree, the order of
// a level, the encodings, line breaks inside a macro, and the look-ups and
// changes the panel makes.

#include "panels/uMacroFile.h"
#include "panels/uMacroStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tabrix;

namespace {

// Flattens the first two levels into text: a child of the root gives its NodeText, and its own
// children follow, indented by two spaces. Macros show in braces and categories as bare names, so
// one list comparison checks order, kind and nesting together. Nodes below the second level are
// not visited.
QStringList Shape(const TMacroTree& tree) {
  QStringList lines;
  for (const TMacroNode& child : tree.Root.Children) {
    lines << child.NodeText();
    for (const TMacroNode& grandchild : child.Children) lines << QStringLiteral("  ") + grandchild.NodeText();
  }
  return lines;
}

TEST(MacroFile, FixtureGivesTreeWithLineBreaksAndEmptyTextBefore) {
  const TMacroTree tree = TMacroTree::Parse(test::ReadFixture(QStringLiteral("macros/sample.mac")));
  EXPECT_EQ(Shape(tree), QStringList({"{Top}", "Tags", "  {Block}", "  {Bold}", "zeta", "  {Two}"}))
      << "a macro before the first category belongs to the root; levels list macros first";
  // FindMacro takes the bare name, without braces. Its result is dereferenced unchecked here, so
  // the fixture must hold the macro.
  const TMacro block = *tree.FindMacro(QStringLiteral("Block"));
  EXPECT_EQ(block.Before, QString());
  EXPECT_EQ(block.After, QStringLiteral("<P>\r\n</P>\r\n"));
  const TMacro two = *tree.FindMacro(QStringLiteral("Two"));
  EXPECT_EQ(two.Before, QStringLiteral("<UL>\r\n<LI>"));
  EXPECT_EQ(two.After, QStringLiteral("\r\n</UL>"));
  // A macro's line is "}{", name, "}}{{", text before, "{{}}", text after. Counting macros alone
  // in the order above would put Block at 1; index 2 fits a list that counts the Tags line too.
  // Line breaks appear here as CR LF, not as the mark used in the file.
  EXPECT_EQ(tree.MacroList().at(2), QStringLiteral("}{Block}}{{{{}}<P>\r\n</P>\r\n"));
}

TEST(MacroFile, AKeyFindsItsMacroByTheNameInBraces) {
  const TMacroTree tree = TMacroTree::Parse(test::ReadFixture(QStringLiteral("macros/sample.mac")));
  // The key carries the braces shown in the tree, and the answer is the macro's whole line rather
  // than its name.
  EXPECT_EQ(MacroLineForKey(tree, QStringLiteral("{Bold}")), std::optional<QString>(QStringLiteral("}{Bold}}{{<B>{{}}</B>")));
  // A bare name, another case, an empty name, a lone brace and a category's name, with or without
  // braces, must give no macro.
  for (const char* text : {"Bold", "{bold}", "{}", "{", "Tags", "{Tags}"})
    EXPECT_EQ(MacroLineForKey(tree, QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(MacroFile, SavedFileIsSortedAndComesBackByteForByte) {
  const TMacroTree tree = TMacroTree::Parse(test::ReadFixture(QStringLiteral("macros/sample.mac")));
  // Lines end in CR LF, while a break inside a macro is stored as the single byte 0x1E. That keeps
  // one macro on one line: Block's text after, two CR LF pairs in memory, becomes two 0x1E bytes.
  const QByteArray saved = tree.Serialise();
  EXPECT_EQ(saved, QByteArray("}{Top}}{{<HR>{{}}\r\nTags\r\n}{Block}}{{{{}}<P>\x1e</P>\x1e\r\n"
                              "}{Bold}}{{<B>{{}}</B>\r\nzeta\r\n}{Two}}{{<UL>\x1e<LI>{{}}\x1e</UL>\r\n"));
  // Saving what was just saved must change nothing, so sorting and encoding are settled after one
  // pass.
  EXPECT_EQ(TMacroTree::Parse(saved).Serialise(), saved);
  EXPECT_EQ(TMacroTree().Serialise(), QByteArray()) << "a tree with only the root gives an empty file";
}

TEST(MacroFile, LevelsSortMacrosFirstThenCaseBlindLowerBeforeUpper) {
  TMacroTree tree;
  for (const char* name : {"beta", "Alpha", "alpha", "ALPHA", "Zed"}) tree.AddCategory(QString::fromLatin1(name));
  // An empty path addresses the root. The macros are added after the categories and out of order,
  // so their place in the result comes from sorting, not from the order of the calls.
  for (const char* name : {"b", "B", "a"}) tree.AddMacro({}, {QString::fromLatin1(name), {}, {}});
  // Case is ignored first, which keeps the three spellings of "alpha" together ahead of "beta".
  // Case then only breaks the tie, lower before upper: "alpha", "Alpha", "ALPHA".
  EXPECT_EQ(Shape(tree), QStringList({"{a}", "{b}", "{B}", "alpha", "Alpha", "ALPHA", "beta", "Zed"}));
}

TEST(MacroFile, Windows1252FileIsReadAndWrittenInItsEncoding) {
  const QByteArray bytes = test::ReadFixture(QStringLiteral("macros/cp1252.mac"));
  TMacroTree tree = TMacroTree::Parse(bytes);
  EXPECT_EQ(tree.Encoding, TextEncoding::Windows1252);
  EXPECT_EQ(Shape(tree), QStringList({QString::fromUtf8("Café"), QString::fromUtf8("  {résumé}")}));
  // Untouched text goes back in the encoding it was read in, byte for byte.
  EXPECT_EQ(tree.Serialise(), bytes);

  // A character the old encoding cannot hold makes the file UTF-8.
  tree.AddMacro({}, {QString::fromUtf8("Ωmega"), QStringLiteral("x"), {}});
  // The whole file changes encoding, not just the new entry: the omega becomes CE A9, and the é
  // already in the file, a single byte in Windows-1252, becomes C3 A9.
  const QByteArray utf8 = tree.Serialise();
  EXPECT_TRUE(utf8.contains("\xce\xa9mega"));
  EXPECT_TRUE(utf8.contains("Caf\xc3\xa9"));
  EXPECT_EQ(TMacroTree::Parse(utf8).Serialise(), utf8);
}

TEST(MacroFile, ByteOrderMarkIsSkippedAndKept) {
  // The three bytes EF BB BF must not become part of the first category's name, yet have to return
  // on saving.
  const QByteArray bytes("\xef\xbb\xbfGroup\r\n}{x}}{{a{{}}b\r\n");
  const TMacroTree tree = TMacroTree::Parse(bytes);
  EXPECT_EQ(Shape(tree), QStringList({"Group", "  {x}"}));
  EXPECT_EQ(tree.Serialise(), bytes);
}

TEST(MacroFile, EveryLineBreakInsideALineIsKeptAsOneMark) {
  TMacroTree tree;
  // Holds LF, CR and CR LF in one text. CR LF counts as one break, so the text before has three
  // breaks, not four.
  tree.AddMacro({}, {QStringLiteral("m"), QStringLiteral("a\nb\rc\r\nd"), QStringLiteral("e\n")});
  // The literal is cut after each \x1e because a hex escape takes in following hex digits: "\x1eb"
  // would be read as one longer escape. The CR LF at the end closes the line and is separate from
  // the mark after "e".
  EXPECT_EQ(tree.Serialise(), QByteArray("}{m}}{{a\x1e" "b\x1e" "c\x1e" "d{{}}e\x1e\r\n"));
  const TMacro back = *TMacroTree::Parse(tree.Serialise()).FindMacro(QStringLiteral("m"));
  // The mark does not record which kind of break it replaced, so each one reads back as CR LF.
  EXPECT_EQ(back.Before, QStringLiteral("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(back.After, QStringLiteral("e\r\n"));

  // A file from before keeps a bare LF inside a line: the macro stays
  // whole and the macros after it stay in their category.
  const TMacroTree old = TMacroTree::Parse(QByteArray("Cat\r\n}{a}}{{x\ny{{}}z\r\n}{b}}{{1{{}}2\r\n"));
  // Lines here end in CR LF, so the lone LF between x and y is text. Were it taken as a line end,
  // {a} would be cut short and "y{{}}z" would start a line of its own.
  EXPECT_EQ(Shape(old), QStringList({"Cat", "  {a}", "  {b}"}));
  EXPECT_EQ(old.FindMacro(QStringLiteral("a"))->Before, QStringLiteral("x\r\ny"));
}

TEST(MacroFile, AMacroIsFoundByItsOwnNameOnly) {
  // The first macro's text holds what would be the second one's entry.
  const TMacroTree tree =
      TMacroTree::Parse(QByteArray("}{a}}{{{{}}see }{b}}{{wrong\r\n}{b}}{{right{{}}\r\n"));
  // A plain search of the bytes for "}{b}}{{" would stop inside the text of {a} and return
  // "wrong". The look-up has to compare the names of parsed macros.
  EXPECT_EQ(tree.FindMacro(QStringLiteral("b"))->Before, QStringLiteral("right"));
  EXPECT_FALSE(tree.FindMacro(QStringLiteral("c")));
}

TEST(MacroFile, MacroLinesSplitAtTheFirstMarks) {
  struct Case {
    const char* line;
    const char* name;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"}{x}}{{<B>{{}}</B>", "x", "<B>", "</B>"},
      {"}{x}}{{{{}}</B>", "x", "", "</B>"},
      {"}{x}}{{<B>{{}}", "x", "<B>", ""},
      {"}{x}}{{a{{}}b{{}}c", "x", "a", "b{{}}c"},
      {"}{x}}{{no close", "x", "no close", ""},
      {"x}y", "x}y", "", ""},
  };
  // The first "{{}}" divides the texts and later ones stay in the text after: "a{{}}b{{}}c" gives
  // "a" and "b{{}}c". With no such mark, everything after the name is text before. A line without
  // the opening marks becomes a name with both texts empty.
  for (const Case& c : cases) {
    const TMacro macro = TMacro::FromLine(QString::fromLatin1(c.line));
    EXPECT_EQ(macro.Name, QString::fromLatin1(c.name)) << c.line;
    EXPECT_EQ(macro.Before, QString::fromLatin1(c.before)) << c.line;
    EXPECT_EQ(macro.After, QString::fromLatin1(c.after)) << c.line;
    // Compares macros, not characters, since an incomplete line such as "}{x}}{{no close" need not
    // be rebuilt exactly as it was.
    EXPECT_EQ(TMacro::FromLine(macro.Line()), macro) << c.line << ": the rebuilt line reads the same";
  }
}

TEST(MacroFile, OddBytesLoadAndSettleAfterOneSave) {
  // The third input begins with a zero byte, so its length of 11 is passed; without it the array
  // would end before its first byte.
  const QByteArray inputs[] = {
      QByteArray("A{b\r\n}{m}}{{1{{}}2\r\n"),  // a category holding "{" stays one
      QByteArray("\r\n\r\n}\r\n}}{{\r\n{{}}\r\n"),
      QByteArray("\x00\xff\xfe}{\x1e}}{{\r", 11),
      QByteArray("}{a}}}}{{x\r\n}{b}\r\nlast without end"),
  };
  for (const QByteArray& input : inputs) {
    // The first save may alter malformed input, so the result is compared with a second save and
    // not with the input.
    const QByteArray once = TMacroTree::Parse(input).Serialise();
    EXPECT_EQ(TMacroTree::Parse(once).Serialise(), once) << input.toHex().constData();
  }
  EXPECT_EQ(Shape(TMacroTree::Parse(inputs[0])), QStringList({"A{b", "  {m}"}));
}

TEST(MacroFile, LinesEndingInLfOrCrAreReadAndWrittenBackWithTheFilesOwnEnds) {
  // The entries are already in sorted order, so a difference after saving can only come from the
  // line ends.
  const QByteArray lf("}{Top}}{{t{{}}\nLinks\n}{A}}{{<a>{{}}</a>\nTags\n}{Bold}}{{<b>{{}}</b>\n");
  QByteArray cr = lf, crlf = lf, mixed = lf;
  cr.replace('\n', '\r');
  crlf.replace("\n", "\r\n");
  // Only the Links line gets a CR; the others keep LF. With no single style to keep, the file is
  // written with CR LF, which is why this case expects crlf.
  mixed.replace("Links\n", "Links\r");
  const struct {
    const char* what;
    QByteArray in, out;
  } cases[] = {{"LF", lf, lf}, {"CR", cr, cr}, {"LF and CR mixed", mixed, crlf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TMacroTree tree = TMacroTree::Parse(c.in);
    EXPECT_EQ(Shape(tree), QStringList({"{Top}", "Links", "  {A}", "Tags", "  {Bold}"}));
    EXPECT_EQ(tree.Serialise(), c.out);
  }
}

TEST(MacroFile, AMacrosFileThatCannotBeReadIsNeverSavedOver) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("TXMacros.mac"));
  const QByteArray mine("Tags\r\n}{Bold}}{{<b>{{}}</b>\r\n");
  {
    // The inner block closes the file, so its bytes are on disk before the store reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(mine);
  }
  test::ScopedMessageAnswer answer(mrOk);
  // Held by pointer because the store must be built while no file handle is free, yet live on
  // after that block ends.
  std::unique_ptr<TMacroStore> store;
  {
    // Makes opening fail although the file exists. The shortage ends with the block, so later
    // saves could succeed: if the file stays unchanged, it is because the store holds back.
    const test::ScopedNoFreeFileHandles noHandles;
    store = std::make_unique<TMacroStore>(file);
  }
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked()[0].text,
            QStringLiteral("The macros file ") + file + QStringLiteral(" could not be read; it will not be saved over."));
  // A macro added now stays in memory: the file keeps the user's macros.
  const TScopedDialogHook<TMacroEditHook> edit(MacroEditHook(), [](const TMacroEditRequest&) {
    return std::optional<TMacroEditRequest>(TMacroEditRequest{QStringLiteral("New"), QStringLiteral("x"), QString()});
  });
  store->AddMacro({}, QStringLiteral("New"), QStringLiteral("x"), QString());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file must still hold exactly the starting bytes after the add.
  EXPECT_EQ(f.readAll(), mine);
  // Read again once it can be: saving works as before.
  store->Reload();
  store->AddMacro({}, QStringLiteral("New"), QStringLiteral("x"), QString());
  EXPECT_TRUE(store->Tree().MacroNameExists(QStringLiteral("New")));
  TMacroTree saved;
  // Loads into a separate tree, so the checks see what reached the disk and not what the store has
  // in memory. Bold must be there beside New.
  ASSERT_TRUE(saved.Load(file));
  EXPECT_TRUE(saved.MacroNameExists(QStringLiteral("New")));
  EXPECT_TRUE(saved.MacroNameExists(QStringLiteral("Bold")));
}

TEST(MacroFile, MissingFileIsEmptyAndUnreadableOrUnwritableFail) {
  QTemporaryDir dir;
  TMacroTree tree;
  // A missing file counts as an empty tree, not a failure; a path that exists but cannot be read
  // as a file fails.
  EXPECT_TRUE(tree.Load(dir.filePath(QStringLiteral("none.mac"))));
  EXPECT_TRUE(tree.Root.Children.isEmpty());
  QString error;
  EXPECT_FALSE(tree.Load(dir.path(), &error)) << "a folder cannot be read as the file";
  tree.AddCategory(QStringLiteral("c"));
  // The parent folder does not exist, and Save reports that instead of creating it.
  EXPECT_FALSE(tree.Save(dir.filePath(QStringLiteral("missing/x.mac")), &error));
  EXPECT_FALSE(error.isEmpty());
  const QString file = dir.filePath(QStringLiteral("TXMacros.mac"));
  ASSERT_TRUE(tree.Save(file));
  TMacroTree again;
  ASSERT_TRUE(again.Load(file));
  EXPECT_EQ(Shape(again), QStringList({"c"}));
}

TEST(MacroFile, MovesFollowTheDragRules) {
  TMacroTree tree = TMacroTree::Parse(QByteArray("}{top}}{{{{}}\r\nA\r\n}{m}}{{{{}}\r\nB\r\n"));
  ASSERT_EQ(Shape(tree), QStringList({"{top}", "A", "  {m}", "B"}));
  struct Case {
    // A path lists child indexes from the root down: {1, 0} is the first child of the root's
    // second child, and {} is the root itself.
    TMacroPath from, to;
    bool allowed;
    const char* what;
  };
  const Case cases[] = {
      {{1, 0}, {2}, true, "a macro onto another category"},
      {{1, 0}, {}, true, "a macro onto the root"},
      {{0}, {1}, true, "a root macro into a category"},
      {{1}, {2}, false, "a category"},
      {{1, 0}, {0}, false, "a macro onto a macro"},
      {{1, 0}, {1, 0}, false, "a macro onto itself"},
      {{}, {1}, false, "the root"},
  };
  // Only a macro can be moved, and only onto a category or the root.
  for (const Case& c : cases) EXPECT_EQ(tree.CanMove(c.from, c.to), c.allowed) << c.what;
  ASSERT_TRUE(tree.Move({1, 0}, {2}));
  EXPECT_EQ(Shape(tree), QStringList({"{top}", "A", "B", "  {m}"}));
  // The target path is read as the tree stands before the move. A is at {1} then and slides to {0}
  // once {top} has left the root.
  ASSERT_TRUE(tree.Move({0}, {1}));
  EXPECT_EQ(Shape(tree), QStringList({"A", "  {top}", "B", "  {m}"}));
}

TEST(MacroFile, AddRenameAndRemoveKeepLevelsSorted) {
  TMacroTree tree;
  const TMacroPath cat = tree.AddCategory(QStringLiteral("Tags"));
  const TMacroPath inCat = tree.AddMacro(cat, {QStringLiteral("b"), {}, {}});
  EXPECT_EQ(inCat, TMacroPath({0, 0}));
  // A path to a macro means its parent category. "a" sorts before "b", so it takes {0, 0} and
  // pushes "b" to {0, 1}.
  EXPECT_EQ(tree.AddMacro(inCat, {QStringLiteral("a"), {}, {}}), TMacroPath({0, 0})) << "beside a selected macro";
  // Macros come before categories, so "r" takes {0} and Tags moves to {1}; the calls below use
  // that new index.
  EXPECT_EQ(tree.AddMacro({}, {QStringLiteral("r"), {}, {}}), TMacroPath({0})) << "under the root";
  EXPECT_EQ(tree.RenameCategory({1}, QStringLiteral("Blocks")), TMacroPath({1}));
  // Replacing can change the name and so the place: "a" at {1, 0} becomes "z", sorts after "b" and
  // ends at {1, 1}. The returned path is the one to use from then on.
  EXPECT_EQ(tree.ReplaceMacro({1, 0}, {QStringLiteral("z"), QStringLiteral("x"), {}}), TMacroPath({1, 1}));
  EXPECT_EQ(Shape(tree), QStringList({"{r}", "Blocks", "  {b}", "  {z}"}));
  // Removing a category takes its macros along and returns them in tree order, here "b" and "z".
  const QList<TMacro> removed = tree.Remove({1});
  ASSERT_EQ(removed.size(), 2);
  EXPECT_EQ(removed.at(1).Name, QStringLiteral("z"));
  EXPECT_EQ(Shape(tree), QStringList({"{r}"}));
}

TEST(MacroFile, EntriesAndCategoryNamesAreChecked) {
  struct Case {
    TMacro macro;
    const char* problem;  // a piece of the message; "" when accepted
  };
  // The refused texts would not survive saving: "{{}}" inside the text before would split the line
  // too early, and character 30 is the 0x1E that stands for a line break. Line breaks are refused
  // in names only, as the second entry shows.
  const Case cases[] = {
      {{"Bold", "<B>", "</B>"}, ""},
      {{"Bold", "", "</B>\r\n"}, ""},
      {{"  ", "", ""}, "blank"},
      {{"a{b", "", ""}, "\"{\" character is not a valid character in Macro names"},
      {{"a}b", "", ""}, "\"}\" character"},
      {{"a\r\nb", "", ""}, "line break"},
      {{QString("a") + QChar(0xA0) + "b", "", ""}, "non-breaking space"},
      {{"x", "a{{}}b", ""}, "\"{{}}\""},
      {{"x", QString("a") + QChar(30), ""}, "record separator"},
      {{"x", "", QString("a") + QChar(30)}, "record separator"},
  };
  for (const Case& c : cases) {
    const QString problem = MacroEntryProblem(c.macro);
    if (*c.problem == 0) EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem))) << problem.toStdString();
  }
  EXPECT_EQ(MacroEntryProblem({"a{b", "", ""}),
            QStringLiteral("The \"{\" character is not a valid character in Macro names. Please enter another name."));

  TMacroTree tree = TMacroTree::Parse(QByteArray("Tags\r\n}{Bold}}{{{{}}\r\n"));
  EXPECT_EQ(CategoryNameProblem(tree, QStringLiteral("a{")),
            QStringLiteral("The \"{\" character is not a valid character in Macro Category names. "
                           "Please enter another name."));
  EXPECT_TRUE(CategoryNameProblem(tree, QStringLiteral("a}")).contains(QStringLiteral("\"}\"")));
  const QString exists = QStringLiteral("This Macro Category already exists. Please enter another name.");
  EXPECT_EQ(CategoryNameProblem(tree, QStringLiteral("Tags")), exists);
  // Categories and macros share one set of names for this check, and the message is the same for
  // both.
  EXPECT_EQ(CategoryNameProblem(tree, QStringLiteral("Bold")), exists) << "named like a macro";
  EXPECT_EQ(CategoryNameProblem(tree, QStringLiteral("Other")), QString());
}

}  // namespace
