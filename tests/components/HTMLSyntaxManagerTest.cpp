/*
 * Exercises the syntax manager that reads tab-separated syntax files into a tree of tags,
 * attributes and values, with tag pairs and colours held beside it. Small files written to a
 * temporary folder cover loading, merging, rejection of bad input, editing and saving; later tests
 * run the shipped syntax files through the same calls. Round trips are judged by dumping two
 * managers to text and comparing the results. Load comes before Merge in these tests, because the
 * first file read wins conflicts and takes the first source bit.
 */
#include "components/uHTMLSyntaxManager.h"
#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

class HTMLSyntaxManagerTest : public test::FreshRegistryTest {
 protected:
  // Returns the path for direct use in Load or Merge. The local QFile closes and flushes when the
  // function returns, so the text is on disk before the caller reads it.
  QString Write(const QString& name, const QString& text) {
    const QString path = TempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
  }
};

// Everything a syntax file holds, as text, for comparing two managers.
QString Dump(const HTMLSyntaxManager& m) {
  // Source flags are left out, so two managers can compare equal even if their content came from
  // different files.
  QString out = m.Description() + "\n";
  const THTMLSyntaxLookup* tags = m.TagLookup();
  for (int t = 0; t < tags->ElementCount(); ++t) {
    const THTMLSyntaxLookup* tag = tags->Element(t);
    // Pairs are looked up by tag name here, so a tag shows req, opt or - but not its position in
    // the pair list. The pair order therefore needs a test of its own.
    const THTMLSyntaxLookup* pair = m.TagPairLookup()->Lookup(tag->Name());
    out += QStringLiteral("T %1 %2 %3\n").arg(tag->Name(), pair ? (pair->AlwaysRequired() ? "req" : "opt") : "-", tag->Description());
    for (int a = 0; a < tag->ElementCount(); ++a) {
      const THTMLSyntaxLookup* attribute = tag->Element(a);
      out += QStringLiteral(" A %1 %2 %3\n").arg(attribute->Name()).arg(attribute->ValueType()).arg(attribute->Description());
      for (int v = 0; v < attribute->ElementCount(); ++v) {
        out += QStringLiteral("  V %1 %2\n").arg(attribute->ElementName(v), attribute->Element(v)->Description());
      }
    }
  }
  for (int p = 0; p < m.TagPairLookup()->ElementCount(); ++p) {
    const THTMLSyntaxLookup* pair = m.TagPairLookup()->Element(p);
    // Only pairs without a tag of the same name are listed here, since the others were already
    // shown on their tag's line.
    if (!tags->Lookup(pair->Name())) out += QStringLiteral("P %1 %2\n").arg(pair->Name()).arg(pair->AlwaysRequired());
  }
  for (int c = 0; c < m.ColorValueLookup()->ElementCount(); ++c) {
    const THTMLSyntaxLookup* color = m.ColorValueLookup()->Element(c);
    out += QStringLiteral("C %1 %2\n").arg(color->Name()).arg(color->Color(), 6, 16);
  }
  return out;
}

// PAIR gives /X a closing rule without a tag. The doubled backslash in the P line puts a backslash
// and a t in the file, not a real tab, which would split the field.
const char kBase[] =
    "# base\n"
    "TABRIX-SYNTAX\t1\n"
    "DESCRIPTION\tBase HTML (base.stx)\n"
    "TAG\tTABLE\trequired\tA table\n"
    "ATTR\tALIGN\tEnumerated\tPlacement\n"
    "VALUE\tLEFT\tOn the left\n"
    "VALUE\tCENTER\t\n"
    "ATTR\tBORDER\tInteger\tFrame width\n"
    "TAG\tBR\tnone\tLine break\n"
    "TAG\tP\toptional\tParagraph with a tab\\there\n"
    "PAIR\t/X\trequired\n"
    "COLOR\tRED\t#FF0000\n"
    "COLOR\tNAVY\t#000080\n";

// Clashes with the base on purpose: table in lower case with another pair rule and text, ALIGN
// with another type, LEFT with another description and RED with another colour. JUSTIFY, BGCOLOR,
// BLINK and AQUA are new and must be added.
const char kExtension[] =
    "TABRIX-SYNTAX\t1\n"
    "DESCRIPTION\tNS 9 extensions (ext.stx)\n"
    "TAG\ttable\toptional\tOther text\n"
    "ATTR\tALIGN\tString\tOther\n"
    "VALUE\tJUSTIFY\tBoth edges\n"
    "VALUE\tLEFT\tOther\n"
    "ATTR\tBGCOLOR\tColor\tBackground\n"
    "TAG\tBLINK\trequired\tBlinking text\n"
    "COLOR\tRED\t#EE0000\n"
    "COLOR\tAQUA\t#00FFFF\n";

}  // namespace

TEST_F(HTMLSyntaxManagerTest, LoadReadsTheTreeInFileOrder) {
  HTMLSyntaxManager m;
  m.Load(Write("base.stx", kBase));
  EXPECT_EQ(m.Description(), "Base HTML (base.stx)");
  const THTMLSyntaxLookup* tags = m.TagLookup();
  ASSERT_EQ(tags->ElementCount(), 3);
  EXPECT_EQ(tags->ElementName(0), "TABLE");
  EXPECT_EQ(tags->ElementName(2), "P");
  // An index one past the last element gives an empty name instead of failing.
  EXPECT_EQ(tags->ElementName(3), "");
  const THTMLSyntaxLookup* align = tags->Lookup("table")->Lookup("Align");
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(align->ValueType(), svtEnumerated);
  EXPECT_EQ(align->ElementName(1), "CENTER");
  EXPECT_EQ(align->Lookup("left")->Description(), "On the left");
  EXPECT_EQ(tags->Lookup("P")->Description(), "Paragraph with a tab\there");
  EXPECT_EQ(tags->Lookup("FONT"), nullptr);
  EXPECT_TRUE(m.TagPairLookup()->Lookup("TABLE")->AlwaysRequired());
  EXPECT_FALSE(m.TagPairLookup()->Lookup("P")->AlwaysRequired());
  // The word none in a TAG line creates no pair entry, so a null lookup means the tag has no
  // closing tag to offer.
  EXPECT_EQ(m.TagPairLookup()->Lookup("BR"), nullptr);
  // Colours are written as red, green, blue in the file but held with red in the low byte, so
  // #000080 becomes 0x800000 and #FF0000 becomes 0x0000FF.
  EXPECT_EQ(m.ColorValueLookup()->Lookup("NAVY")->Color(), 0x800000);
  EXPECT_EQ(m.ColorValueLookup()->FindLookupByColor(0x0000FF)->Name(), "RED");
  EXPECT_EQ(m.ColorValueLookup()->FindLookupByColor(0x123456), nullptr);
  EXPECT_EQ(m.AttributeType("TABLE", "border"), svtInteger);
  // An unknown attribute gives -1, so callers must check for it before treating the result as a
  // value type.
  EXPECT_EQ(m.AttributeType("TABLE", "nothing"), -1);
  EXPECT_EQ(tags->Lookup("TABLE")->SoruceFlag(), 1);
}

TEST_F(HTMLSyntaxManagerTest, MergeUnitesAndTheFirstFileWins) {
  HTMLSyntaxManager m;
  // These pointers are used after Load, Merge and Clear below, so the manager must refill the same
  // root objects rather than replace them.
  THTMLSyntaxLookup* tags = m.TagLookup();  // fetched once, before anything is read
  THTMLSyntaxLookup* pairs = m.TagPairLookup();
  m.Load(Write("base.stx", kBase));
  m.Merge(Write("ext.stx", kExtension));
  EXPECT_EQ(m.Description(), "Base HTML (base.stx)");
  EXPECT_EQ(tags->ElementCount(), 4);
  EXPECT_EQ(tags->ElementName(3), "BLINK");
  const THTMLSyntaxLookup* table = tags->Lookup("TABLE");
  EXPECT_EQ(table->Description(), "A table");
  EXPECT_TRUE(pairs->Lookup("TABLE")->AlwaysRequired());
  const THTMLSyntaxLookup* align = table->Lookup("ALIGN");
  EXPECT_EQ(align->ValueType(), svtEnumerated);
  EXPECT_EQ(align->Lookup("LEFT")->Description(), "On the left");
  ASSERT_EQ(align->ElementCount(), 3);
  EXPECT_EQ(align->ElementName(2), "JUSTIFY");
  EXPECT_EQ(table->ElementName(2), "BGCOLOR");

  // Files take source bits in reading order: the base is 1 and the extension 2. TABLE occurs in
  // both, giving 1 | 2 = 3, while JUSTIFY has only 2 and BR only 1.
  EXPECT_EQ(table->SoruceFlag(), 3);
  EXPECT_EQ(align->Lookup("JUSTIFY")->SoruceFlag(), 2);
  EXPECT_EQ(tags->Lookup("BR")->SoruceFlag(), 1);
  EXPECT_EQ(m.SourceFlagsToString(1), "Base HTML (base.stx)");
  EXPECT_EQ(m.SourceFlagsToString(2), "NS 9 extensions (ext.stx)");
  EXPECT_EQ(m.SourceFlagsToString(3), "Base HTML (base.stx), NS 9 extensions (ext.stx)");
  // Bit 4 would belong to a third file; with two read it names nothing.
  EXPECT_EQ(m.SourceFlagsToString(4), "");
  // The base RED stays at 0x0000FF; the extension's #EE0000 would have read back as 0x0000EE. The
  // count of 3 is RED, NAVY and AQUA.
  EXPECT_EQ(m.ColorValueLookup()->Lookup("RED")->Color(), 0x0000FF);
  EXPECT_EQ(m.ColorValueLookup()->ElementCount(), 3);

  m.Clear();
  EXPECT_EQ(tags->ElementCount(), 0);
  EXPECT_EQ(m.Description(), "");
  m.Load(Write("ext.stx", kExtension));
  EXPECT_EQ(tags->ElementCount(), 2);
  // Clear also restarts the source bits, so the extension, now read first, gets 1 instead of 2.
  EXPECT_EQ(tags->Lookup("TABLE")->SoruceFlag(), 1);
  EXPECT_EQ(m.SourceFlagsToString(1), "NS 9 extensions (ext.stx)");
}

TEST_F(HTMLSyntaxManagerTest, BadFilesRaiseAndKeepTheContent) {
  HTMLSyntaxManager m;
  m.Load(Write("base.stx", kBase));
  const QString before = Dump(m);
  // In order: a missing header, an attribute before any tag, an unknown value type, a colour not
  // in # form, an empty tag name and an unknown pair word.
  const std::vector<QString> bad = {
      "no header at all\n",
      "TABRIX-SYNTAX\t1\nATTR\tX\tString\t\n",
      "TABRIX-SYNTAX\t1\nTAG\tA\trequired\t\nATTR\tHREF\tLink\t\n",
      "TABRIX-SYNTAX\t1\nCOLOR\tRED\tred\n",
      "TABRIX-SYNTAX\t1\nTAG\t\tnone\t\n",
      "TABRIX-SYNTAX\t1\nTAG\tA\tsometimes\t\n",
  };
  for (const QString& text : bad) {
    EXPECT_THROW(m.Load(Write("bad.stx", text)), ESyntaxError) << text.toStdString();
    EXPECT_THROW(m.Merge(Write("bad.stx", text)), ESyntaxError);
  }
  EXPECT_THROW(m.Load(TempPath("missing.stx")), ESyntaxError);
  // A failed Load or Merge must leave no trace, even where valid lines came before the bad one, as
  // in the HREF case.
  EXPECT_EQ(Dump(m), before);
  EXPECT_THROW(m.Save(TempPath("no/such/folder/x.stx")), ESyntaxError);
}

TEST_F(HTMLSyntaxManagerTest, EditingTheTreeAndSavingRoundTrips) {
  HTMLSyntaxManager m;
  m.Load(Write("base.stx", kBase));
  THTMLSyntaxLookup* tags = m.TagLookup();
  THTMLSyntaxLookup* font = tags->CreateChildLookup("FONT");
  // Creating a child that exists under another letter case returns the existing node, so no
  // duplicate arises.
  EXPECT_EQ(tags->CreateChildLookup("font"), font);
  THTMLSyntaxLookup* color = font->CreateChildLookup("COLOR");
  color->SetType(svtColor);
  // The line break and the backslash both have meaning in the file format, so Save must escape
  // them and Load must restore them.
  color->SetDescription("Line one\nline two \\ done");
  m.TagPairLookup()->AddTagPair("FONT")->SetAlwaysRequired(true);
  tags->RemoveChildLookup("table");
  EXPECT_EQ(tags->Lookup("TABLE"), nullptr);
  // Removal closes the gap, so BR moves from index 1 to 0.
  EXPECT_EQ(tags->ElementName(0), "BR");
  // A rename must also reach the name lookup: the new name is found and the old one is not.
  tags->Lookup("BR")->SetName("WBR");
  EXPECT_NE(tags->Lookup("wbr"), nullptr);
  EXPECT_EQ(tags->Lookup("BR"), nullptr);
  m.SetDescription("Edited");

  m.Save(TempPath("saved.stx"));
  HTMLSyntaxManager again;
  again.Load(TempPath("saved.stx"));
  EXPECT_EQ(Dump(again), Dump(m));
  // Saving the reloaded copy must give the same bytes, so repeated saves do not make the file
  // drift.
  again.Save(TempPath("saved2.stx"));
  QFile a(TempPath("saved.stx")), b(TempPath("saved2.stx"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(HTMLSyntaxManagerTest, SavingKeepsTheOrderOfTheTagPairs) {
  const auto pairNames = [](const HTMLSyntaxManager& m) {
    QStringList names;
    for (int p = 0; p < m.TagPairLookup()->ElementCount(); ++p) names << m.TagPairLookup()->ElementName(p);
    return names;
  };
  // The tags are created as A, B. The first order reverses them and puts X, which has no tag, in
  // between, so writing pairs in tag order would lose it. The second follows the tag order with X
  // last.
  for (const QStringList& order : {QStringList{"B", "X", "A"}, QStringList{"A", "B", "X"}}) {
    HTMLSyntaxManager m;
    m.TagLookup()->CreateChildLookup("A");
    m.TagLookup()->CreateChildLookup("B");
    for (const QString& name : order) m.TagPairLookup()->AddTagPair(name)->SetAlwaysRequired(name == "A");
    m.Save(TempPath("pairs.stx"));
    HTMLSyntaxManager again;
    again.Load(TempPath("pairs.stx"));
    EXPECT_EQ(pairNames(again), order);
    EXPECT_EQ(Dump(again), Dump(m));
  }
}

namespace {

// The order matters: the expected boxes are matched by index, and the merge test takes a slice by
// position.
const QStringList kShippedFiles = {"HTMLSpec4.stx", "HTMLSpec3_2.stx", "Netscape1.stx", "Netscape2.stx",
                                   "Netscape3.stx", "Netscape4.stx",   "IE2.stx",       "IE3.stx",
                                   "javascript.stx", "template.stt"};

QString Shipped(const QString& name) {
  const QString path = FindShippedFile("syntax/" + name);
  EXPECT_FALSE(path.isEmpty()) << name.toStdString();
  return path;
}

// The box of the tags filter a description falls into.
QString FilterBox(const QString& description) {
  const QString upper = description.toUpper();
  // IE has to be tested before NS, because the word EXTENSIONS followed by a space also contains
  // "NS " and would put the IE files in the wrong box.
  if (upper.contains("IE ")) return "IE";
  if (upper.contains("NS ")) return "NS";
  if (!upper.contains("TML")) return "Other";
  return "HTML";
}

}  // namespace

TEST_F(HTMLSyntaxManagerTest, EveryShippedFileRoundTripsAndNamesItself) {
  const QStringList boxes = {"HTML", "HTML", "NS", "NS", "NS", "NS", "IE", "IE", "Other", "Other"};
  for (int i = 0; i < kShippedFiles.size(); ++i) {
    const QString& name = kShippedFiles[i];
    HTMLSyntaxManager m;
    m.Load(Shipped(name));
    EXPECT_GT(m.TagLookup()->ElementCount(), 0) << name.toStdString();
    EXPECT_EQ(FilterBox(m.Description()), boxes[i]) << m.Description().toStdString();
    const QString description = m.Description();
    // Takes the text after the first bracket and drops the last character, so "HTML 4.01
    // Recommendation (HTMLSpec4.stx)" gives HTMLSpec4.stx. A description with an earlier bracket
    // or text after the name would fail.
    EXPECT_EQ(description.mid(description.indexOf('(') + 1).chopped(1), name);
    m.Save(TempPath(name));
    HTMLSyntaxManager again;
    again.Load(TempPath(name));
    EXPECT_EQ(Dump(again), Dump(m)) << name.toStdString();
  }
}

TEST_F(HTMLSyntaxManagerTest, Html401AnswersWhatTheTagDialogsAsk) {
  HTMLSyntaxManager m;
  m.Load(Shipped("HTMLSpec4.stx"));
  const THTMLSyntaxLookup* tags = m.TagLookup();
  EXPECT_EQ(tags->ElementCount(), 91);
  const THTMLSyntaxLookup* align = tags->Lookup("TABLE")->Lookup("ALIGN");
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(align->ValueType(), svtEnumerated);
  EXPECT_EQ(align->ElementCount(), 3);
  for (const char* value : {"LEFT", "CENTER", "RIGHT"}) EXPECT_NE(align->Lookup(value), nullptr) << value;
  EXPECT_EQ(m.AttributeType("IMG", "SRC"), svtURL);
  EXPECT_EQ(m.AttributeType("FONT", "COLOR"), svtColor);
  EXPECT_EQ(m.AttributeType("BODY", "BGCOLOR"), svtColor);
  EXPECT_EQ(m.AttributeType("TD", "COLSPAN"), svtInteger);
  EXPECT_EQ(m.AttributeType("TABLE", "WIDTH"), svtProportional);
  EXPECT_EQ(m.AttributeType("FRAMESET", "ROWS"), svtMultiInteger);
  EXPECT_EQ(m.AttributeType("INPUT", "CHECKED"), svtVoid);
  EXPECT_EQ(m.AttributeType("A", "HREF"), svtURL);
  EXPECT_TRUE(m.TagPairLookup()->Lookup("TABLE")->AlwaysRequired());
  EXPECT_FALSE(m.TagPairLookup()->Lookup("P")->AlwaysRequired());
  EXPECT_EQ(m.TagPairLookup()->Lookup("IMG"), nullptr);
  EXPECT_EQ(m.ColorValueLookup()->ElementCount(), 16);
  EXPECT_EQ(m.ColorValueLookup()->Lookup("teal")->Color(), 0x808000);
}

TEST_F(HTMLSyntaxManagerTest, TheDefaultActiveSetMergesWithItsSources) {
  HTMLSyntaxManager m;
  m.Load(Shipped("HTMLSpec4.stx"));
  // Seven names from index 2 are Netscape1.stx to javascript.stx, which leaves out the HTML 3.2
  // file and the template.
  for (const QString& name : kShippedFiles.mid(2, 7)) m.Merge(Shipped(name));
  const THTMLSyntaxLookup* body = m.TagLookup()->Lookup("BODY");
  ASSERT_NE(body->Lookup("BGPROPERTIES"), nullptr);
  const int flags = body->Lookup("BGPROPERTIES")->SoruceFlag();
  // The flags resolve to one description, so IE2.stx must be the only source recorded for this
  // attribute, although IE3.stx is merged after it.
  EXPECT_EQ(m.SourceFlagsToString(flags), "IE 2 Internet Explorer 2 extensions (IE2.stx)");
  EXPECT_NE(body->SoruceFlag() & 1, 0);
  EXPECT_NE(m.TagLookup()->Lookup("LAYER"), nullptr);
  // Merging may add values such as ABSMIDDLE to the list, but ALIGN must stay enumerated.
  EXPECT_EQ(m.AttributeType("IMG", "ALIGN"), svtEnumerated);
  EXPECT_NE(m.TagLookup()->Lookup("IMG")->Lookup("ALIGN")->Lookup("ABSMIDDLE"), nullptr);
  EXPECT_EQ(m.Description(), "HTML 4.01 Recommendation (HTMLSpec4.stx)");
}
