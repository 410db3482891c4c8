/*
 * Pins the two style file formats, the current ".tss" and the older ".txs", and the library
 * functions that list, load, save and remove styles by name. Small helpers build the expected
 * bytes by hand, apart from the code under test, so a change in field order or text encoding shows
 * up as a difference. Styles are then saved and loaded again, or damaged files are written and
 * must be refused without changing the style passed in. The last tests cover the library folder,
 * names that must not become paths, and a save that fails halfway.
 */
#include <QtEndian>

#include "StyleTestSupport.h"
#include "support/TestSupport.h"

namespace tabrix::test {
namespace {

class StyleFiles : public StyleLibraryTest {};

// Fixes the byte order as little-endian, so the expected bytes are the same on every host.
QByteArray I32(qint32 v) {
  char b[4];
  qToLittleEndian<qint32>(v, b);
  return QByteArray(b, 4);
}
// A ".tss" text: its length minus one in four bytes, then the characters. "Big" is stored with the
// count 2, and an empty text with -1, the bytes ff ff ff ff.
QByteArray S(const QByteArray& text) { return I32(qint32(text.size()) - 1) + text; }
QByteArray W(quint16 v) {
  char b[2];
  qToLittleEndian<quint16>(v, b);
  return QByteArray(b, 2);
}
// A ".txs" text: its true length in two bytes, then the characters. "Old" has the count 3 and an
// empty text 0.
QByteArray T(const QByteArray& text) { return W(quint16(text.size())) + text; }

TStyleSheet FullStyle() {
  TStyleSheet s;
  s.Name = QStringLiteral("Full");
  s.Tag = QStringLiteral("P");
  s.ClassName = QStringLiteral("note");
  s.Text = {QStringLiteral("Arial"), 12, "pt", 14, "px", 2, "em", "First Line", "Center", "UpperCase", "Pre", 1, 2, 3};
  s.Effects = {1, 0, 1, 0, 1, 0};
  s.Anchor.State = 2;
  s.Spacing = {3, "px", 4, "pt"};
  s.List = {QStringLiteral("Disc"), QStringLiteral("b.gif"), QStringLiteral("Inside")};
  s.Container = {100, "%", 50, "px", "Middle"};
  s.Float = {QStringLiteral("Left"), QStringLiteral("Both")};
  s.Background = {QStringLiteral("bg.png"), 10, 20, 30, 4, 5, "px", 6, "cm"};
  s.Margin.Top = 11, s.Margin.Right = 12, s.Margin.Bottom = 13, s.Margin.Left = 14;
  s.Margin.TopUnit = "pt", s.Margin.RightUnit = "px", s.Margin.BottomUnit = "in", s.Margin.LeftUnit = "cm";
  s.Padding.Top = 21, s.Padding.Right = 22, s.Padding.Bottom = 23, s.Padding.Left = 24;
  s.Padding.TopUnit = "mm", s.Padding.RightUnit = "pc", s.Padding.BottomUnit = "%", s.Padding.LeftUnit = "px";
  s.Border = {"Thin", "Medium", "Thick", "none", "Solid", "Dotted", "Insert", "No Border"};
  return s;
}

// Compares a saved file with bytes put together by hand. A round trip alone would miss an error
// that the writer and the reader share.
TEST_F(StyleFiles, SmallStyleIsWrittenByteForByte) {
  TStyleSheet s;
  s.Name = QStringLiteral("Big");
  s.Tag = QStringLiteral("P");
  s.Text.FontSize = 12;
  s.Text.FontSizeUnit = QStringLiteral("pt");
  // The numbers follow the order in the file, which differs between the two groups: margins go
  // top, left, right, bottom and paddings left, right, top, bottom.
  s.Margin.Top = 1, s.Margin.Left = 2, s.Margin.Right = 3, s.Margin.Bottom = 4;
  s.Padding.Left = 5, s.Padding.Right = 6, s.Padding.Top = 7, s.Padding.Bottom = 8;
  s.Effects.Italic = 1;
  s.Text.WhiteSpace = QStringLiteral("caf\u00e9");  // fits Windows-1252
  ASSERT_TRUE(s.SaveStyleFile());

  const QByteArray e = S("");
  QByteArray want = "Tabrix Express File4.0";
  want += S("Big") + S("P") + e + e + I32(12) + S("pt") + I32(0) + e + I32(0) + e + e + e + e + S("caf\xe9");
  // Three colour numbers, then one byte for each of six effects, with italic second. The length 6
  // has to be given, because the text would otherwise end at its first zero byte.
  want += I32(0) + I32(0) + I32(0) + QByteArray("\0\1\0\0\0\0", 6);
  want += I32(0) + I32(0) + e + I32(0) + e + e + e + e + I32(0) + e + I32(0) + e + e + e + e + e;
  want += I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + e + I32(0) + e;
  want += I32(1) + I32(2) + I32(3) + I32(4) + e + e + e + e;  // margins top, left, right, bottom
  // The eight border texts stand between the margins and the paddings.
  for (int i = 0; i < 8; ++i) want += e;
  want += I32(5) + I32(6) + I32(7) + I32(8) + e + e + e + e;  // paddings left, right, top, bottom
  EXPECT_EQ(ReadBytes(Lib(QStringLiteral("Big.tss"))), want);
  EXPECT_EQ(e, QByteArray("\xff\xff\xff\xff"));
}

TEST_F(StyleFiles, EveryFieldRoundTrips) {
  for (const TStyleSheet& s : {FullStyle(), TStyleSheet{.Name = QStringLiteral("Empty")}}) {
    ASSERT_TRUE(s.SaveStyleFile());
    TStyleSheet back;
    ASSERT_TRUE(LoadStyleByName(s.Name, back));
    EXPECT_EQ(back, s) << s.Name.toStdString();
  }
  // A text Windows-1252 cannot hold goes out as UTF-8 and comes back whole.
  TStyleSheet wide = FullStyle();
  wide.Name = QStringLiteral("Wide");
  wide.Text.FontFamily = QStringLiteral("\u4e2d\u6587 \u20ac");
  ASSERT_TRUE(wide.SaveStyleFile());
  EXPECT_TRUE(ReadBytes(Lib(QStringLiteral("Wide.tss"))).contains(wide.Text.FontFamily.toUtf8()));
  TStyleSheet back;
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Wide"), back));
  EXPECT_EQ(back, wide);
  // Windows-1252 bytes that would read as UTF-8 ("\xc3\xa9") go out as UTF-8.
  wide.Text.FontFamily = QStringLiteral("\u00c3\u00a9");
  ASSERT_TRUE(wide.SaveStyleFile());
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Wide"), back));
  // In Windows-1252 this text would be the bytes c3 a9, which a reader could also take for a
  // single e with an acute accent in UTF-8. Written as UTF-8 it is c3 83 c2 a9 and has one
  // reading.
  EXPECT_EQ(back.Text.FontFamily, wide.Text.FontFamily);
}

// The header is 1326 bytes, three blocks of 442, and the text in each block starts two bytes in:
// at 2, 444 and 886. Each replacement is as long as what it covers, so the size stays the same.
QByteArray TxsHeader(const QByteArray& product = "Tabrix Professional V3") {
  QByteArray h(1326, '\0');
  h.replace(2, product.size(), product);
  h.replace(444, 16, "Style Definition");
  h.replace(886, 3, "3.0");
  return h;
}

// Holds the fields in the older order, with the words of 0 that stand between groups. Sides go
// left, right, top, bottom, so in margins 1, 2, 3, 4 with units a, b, c, d the top is 3 with unit
// c.
QByteArray TxsBody() {
  QByteArray b;
  b += T("Old") + T("none") + T("cls") + T("x") + T("Times") + T("10") + T("pt") + T("First Letter") + W(1);
  b += T("12") + T("px") + T("3") + T("em") + W(65535) + W(65535) + W(65535) + W(0);
  b += T("Left") + T("") + T("Pre");                                      // an empty text reads "0"
  b += W(0) + W(1) + W(1) + W(0) + W(0) + W(0);                           // bold, italic, underline, ...
  b += T("Circle") + T("Inside") + T("");                                 // image "0" -> empty
  // Width 50 comes before height, but the units come the other way round: "px" belongs to the
  // height and "%" to the width.
  b += T("2") + T("px") + T("3") + T("pt") + T("50") + T("60") + W(0) + T("px") + T("%") + W(0);
  b += W(1) + W(2) + W(3) + T("") + W(4) + T("7") + T("wide") + W(0) + T("px") + T("cm") + W(0) + W(0);
  b += T("Top") + T("1") + T("2") + T("3") + T("4") + W(0) + T("a") + T("b") + T("c") + T("d") + W(0);
  b += T("5") + T("6") + T("7") + T("8") + W(0) + T("e") + T("f") + T("g") + T("h") + W(0);
  b += T("Thin") + T("Thin") + T("Thick") + T("none") + W(0) + T("Solid") + T("Dashed") + T("Ridge") + T("none");
  b += W(0) + T("Right") + T("ignored") + T("Both");
  return b;
}

TEST_F(StyleFiles, OlderFileIsRead) {
  WriteBytes(Lib(QStringLiteral("Old.txs")), TxsHeader() + TxsBody());
  TStyleSheet s;
  s.Tag = QStringLiteral("kept");
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Old"), s));
  EXPECT_EQ(s.Name, "Old");
  EXPECT_EQ(s.Tag, "kept");  // "none" leaves the tag as it was
  EXPECT_EQ(s.ClassName, "cls");
  EXPECT_EQ(s.Text.FontSize, 10);
  EXPECT_EQ(s.Text.AppliesTo, "First Letter");
  EXPECT_EQ(s.Anchor.State, 1);
  EXPECT_EQ(s.Text.Red, 65535);
  EXPECT_EQ(s.Text.Transform, "0");
  // The file's effect words are 0, 1, 1, 0, 0, 0. The third one is underline, which has the fifth
  // place in TCSSEffects.
  EXPECT_EQ((TCSSEffects{0, 1, 0, 0, 1, 0}), s.Effects);
  EXPECT_EQ(s.List.ImageURL, "");
  EXPECT_EQ(s.List.Style, "Circle");
  EXPECT_EQ(s.Container.Width, 50);
  EXPECT_EQ(s.Container.HeightUnit, "px");
  EXPECT_EQ(s.Container.WidthUnit, "%");
  EXPECT_EQ(s.Background.ImageURL, "");
  EXPECT_EQ(s.Background.Repeat, 4);
  EXPECT_EQ(s.Background.X, 7);
  EXPECT_EQ(s.Background.Y, 0);  // "wide" is no number
  EXPECT_EQ(s.Background.YUnit, "cm");
  EXPECT_EQ(s.Container.VerticalAlign, "Top");
  EXPECT_EQ(s.Margin.Left, 1);
  EXPECT_EQ(s.Margin.Bottom, 4);
  EXPECT_EQ(s.Margin.TopUnit, "c");
  EXPECT_EQ(s.Padding.Top, 7);
  EXPECT_EQ(s.Padding.BottomUnit, "h");
  EXPECT_EQ(s.Border.TopWidth, "Thick");
  EXPECT_EQ(s.Border.LeftStyle, "Solid");
  EXPECT_EQ(s.Float.Float, "Right");
  EXPECT_EQ(s.Float.Clear, "Both");
  // Colour words of 65535 mean no colour.
  EXPECT_FALSE(s.GetCSSText().contains(QStringLiteral("color:")));
}

// Each case breaks one thing: the magic, the length, a text count or the product name. The reader
// has to refuse it with one error message.
TEST_F(StyleFiles, BadFilesAreRefusedAndLeaveTheStyleAlone) {
  const QByteArray good = TssFileBytes(FullStyle());
  QByteArray huge = good;
  // The magic "Tabrix Express File4.0" is 22 bytes long, so the name's count starts at 22.
  huge.replace(22, 4, I32(0x7fffffff));  // the name's count runs far past the end
  QByteArray hugeTxs = TxsHeader() + W(65535) + "abc";
  const struct {
    const char* file;
    QByteArray bytes;
  } cases[] = {
      {"a.tss", "Tabrix Expresz File4.0" + good.mid(22)},
      {"b.tss", good.left(good.size() - 1)},
      {"c.tss", good.left(10)},
      {"d.tss", huge},
      {"e.txs", TxsHeader("Tabrix Professional V2") + TxsBody()},
      {"f.txs", TxsHeader() + TxsBody().left(200)},
      {"g.txs", hugeTxs},
      {"h.txs", QByteArray("\0\0Tabrix", 8)},
  };
  for (const auto& c : cases) {
    const QString path = Lib(QLatin1String(c.file));
    WriteBytes(path, c.bytes);
    ScopedMessageAnswer answer;
    // The style starts out filled, so a reader that stores fields before it finds the damage is
    // caught by the comparison.
    TStyleSheet s = FullStyle();
    const bool ok = path.endsWith(QLatin1String(".tss")) ? ReadTssStyleFile(QString(), s, path)
                                                         : ReadTxsStyleFile(QString(), s, path);
    EXPECT_FALSE(ok) << c.file;
    EXPECT_EQ(s, FullStyle()) << c.file;
    ASSERT_EQ(answer.Asked().size(), 1u) << c.file;
    EXPECT_EQ(answer.Asked()[0].text, path + " is not a valid Tabrix Professional Style Sheet.");
    EXPECT_EQ(answer.Asked()[0].type, mtError);
  }
  // A whole file with a padded magic and any version is fine.
  QByteArray padded = good;
  // "Tabrix Express File" takes 19 bytes, so this changes 4.0 to 9.9 and leaves the rest alone.
  padded.replace(19, 3, "9.9");
  TStyleSheet s;
  EXPECT_TRUE(ReadTssStyleBytes(padded, s, QStringLiteral("x")));
}

TEST_F(StyleFiles, LibraryListsEachStyleOnceAndLoadsTheCurrentForm) {
  SaveStyle(QStringLiteral("Twin"), QStringLiteral("H1"), QString());
  WriteBytes(Lib(QStringLiteral("Twin.txs")), TxsHeader() + TxsBody());
  WriteBytes(Lib(QStringLiteral("Old.txs")), TxsHeader() + TxsBody());
  WriteBytes(Lib(QStringLiteral("my.style.tss")), TssFileBytes(FullStyle()));
  WriteBytes(Lib(QStringLiteral("Shout.TSS")), TssFileBytes(FullStyle()));
  WriteBytes(Lib(QStringLiteral("notes.txt")), "x");
  QDir().mkpath(Lib(QStringLiteral("dir.tss")));

  QStringList names = ListStyles();
  names.sort();
  // The text file and the folder named dir.tss are left out. Sorting puts capitals first, so
  // "my.style" comes last.
  EXPECT_EQ(names, (QStringList{"Old", "Shout", "Twin", "my.style"}));

  TStyleSheet s;
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Twin"), s));
  // H1 is only in the ".tss" file, so the current form wins when both exist.
  EXPECT_EQ(s.Tag, "H1");
  ASSERT_TRUE(LoadStyleByName(QStringLiteral("Shout"), s));  // extension in another case
  EXPECT_EQ(s.Name, "Full");
  EXPECT_FALSE(StyleExists(QStringLiteral("twin")));  // names compare exactly

  // A missing name changes nothing.
  TStyleSheet before = FullStyle(), untouched = FullStyle();
  // A missing style is not an error here: the call returns true, so callers cannot tell from the
  // result that nothing was loaded.
  EXPECT_TRUE(LoadStyleByName(QStringLiteral("Gone"), untouched));
  EXPECT_EQ(untouched, before);

  // Both files have to go, or the older Twin.txs would put the style back in the list.
  EXPECT_TRUE(RemoveStyle(QStringLiteral("Twin")));
  EXPECT_FALSE(QFile::exists(Lib(QStringLiteral("Twin.tss"))));
  EXPECT_FALSE(QFile::exists(Lib(QStringLiteral("Twin.txs"))));
}

TEST_F(StyleFiles, LibraryFolderInAnotherCaseIsUsed) {
  QDir(AppDir()).mkpath(QStringLiteral("Styles"));
  EXPECT_EQ(StyleLibraryDir(), AppDir() + QStringLiteral("Styles/"));
}

// None of these names may pass the check, be found or be saved. "../outside" would reach a real
// file if it were joined to the library path.
TEST_F(StyleFiles, UnsafeNamesNeverBecomePaths) {
  // A style file just outside the library that a crafted name would reach.
  WriteBytes(AppDir() + QStringLiteral("outside.tss"), TssFileBytes(FullStyle()));
  for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../outside"),
                              QStringLiteral("a\\b"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
    EXPECT_FALSE(IsSafeStyleName(name));
    EXPECT_FALSE(StyleExists(name));
    TStyleSheet s;
    s.Name = name;
    QString error;
    EXPECT_FALSE(s.SaveStyleFile(&error));
    EXPECT_FALSE(error.isEmpty());
    // Loading returns true as for a missing name. Size 0 shows that nothing was read, since the
    // file outside has size 12.
    EXPECT_TRUE(LoadStyleByName(name, s));
    EXPECT_EQ(s.Text.FontSize, 0);
  }
  EXPECT_TRUE(IsSafeStyleName(QStringLiteral("my.style")));
}

// A save that breaks off must report an error and leave the previous file as it was, byte for
// byte.
TEST_F(StyleFiles, FailedSaveKeepsTheOldStyle) {
  SaveStyle(QStringLiteral("Keep"), QStringLiteral("P"), QString(), 9);
  const QByteArray old = ReadBytes(Lib(QStringLiteral("Keep.tss")));
  TStyleSheet s = FullStyle();
  s.Name = QStringLiteral("Keep");
  QString error;
  {
    // 40 bytes hold the 22-byte magic and little more, so writing fails partway. The limit ends
    // with this block, before the old file is read again.
    ScopedFileSizeLimit limit(40);  // the new file cannot be written whole
    EXPECT_FALSE(s.SaveStyleFile(&error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadBytes(Lib(QStringLiteral("Keep.tss"))), old);
}

}  // namespace
}  // namespace tabrix::test
