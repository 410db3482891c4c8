// The font dialog's face list and the font-group editor over the settings.

#include "support/TestSupport.h"
#include "common/uOptions.h"
#include "tagdialogs/uFontModels.h"

#include <gtest/gtest.h>

using namespace tabrix;

namespace {

// Checks the font dialog's face list, which mixes font groups with single fonts, and the editor
// that changes those groups in the settings. The list is filled from arguments, while the editor
// reads and writes the stored settings, so its tests seed them before creating it. Names turns
// groups into "name=fonts" strings, which lets whole sets of groups be compared at once.
class FontGroups : public test::FreshRegistryTest {
 protected:
  static QStringList Names(const QList<TFontGroup>& groups) {
    QStringList names;
    for (const TFontGroup& g : groups) names << g.Name + QLatin1Char('=') + g.Fonts;
    return names;
  }
};

TEST_F(FontGroups, FaceListWithAndWithoutGroups) {
  const QStringList screen = {QStringLiteral("Arial"), QStringLiteral("Verdana")};
  TFontFaceList bare;
  bare.Fill({}, screen);
  EXPECT_EQ(bare.Items, screen);
  // With no groups there is no separator either, and -1 marks that no item is a group.
  EXPECT_EQ(bare.FontGroupLimit, -1);
  EXPECT_FALSE(bare.IsGroup(0));
  THTMLFont font;
  EXPECT_EQ(bare.Choose(1, font), 1);
  EXPECT_EQ(font.face, QStringLiteral("Verdana"));

  TFontFaceList faces;
  faces.Fill({{QStringLiteral("Sans"), QStringLiteral("Verdana, Arial, Helvetica")}, {QStringLiteral("Serif"), QString()}},
             screen);
  EXPECT_EQ(faces.Items, QStringList({"Sans", "Serif", kFontGroupSeparator, "Arial", "Verdana"}));
  // The limit is the index of the first single font: two groups and the separator take 0 to 2, so
  // Arial is at 3.
  EXPECT_EQ(faces.FontGroupLimit, 3);
  // A group shows its first font in the sample; the separator keeps the last choice.
  EXPECT_EQ(faces.Choose(0, font), 0);
  EXPECT_EQ(font.face, QStringLiteral("Verdana"));
  EXPECT_EQ(faces.Choose(2, font), 0);
  EXPECT_EQ(faces.Choose(3, font), 3);
  EXPECT_EQ(font.face, QStringLiteral("Arial"));
  // OK: a group gives its whole list; a font or no selection leaves the face.
  struct Case {
    int index;
    const char* before;
    const char* after;
  } cases[] = {{0, "Verdana", "Verdana, Arial, Helvetica"}, {3, "Arial", "Arial"}, {-1, "Odd", "Odd"}};
  for (const Case& c : cases) {
    font.face = QString::fromUtf8(c.before);
    faces.ResolveFace(c.index, font);
    EXPECT_EQ(font.face, QString::fromUtf8(c.after)) << c.index;
  }
  // A face is found as an item, or as a group's list in any case.
  EXPECT_EQ(faces.IndexOfFace(QStringLiteral("Verdana")), 4);
  EXPECT_EQ(faces.IndexOfFace(QStringLiteral("verdana, ARIAL, helvetica")), 0);
  EXPECT_EQ(faces.IndexOfFace(QStringLiteral("Nowhere")), -1);
  EXPECT_EQ(faces.IndexOfFace(kFontGroupSeparator), -1);
}

TEST_F(FontGroups, EditorWritesAtOnceAndCancelRestoresTheSnapshot) {
  TTabrixOptions& options = TabrixOptions();
  options.WriteFont(QStringLiteral("Sans"), QStringLiteral("Verdana, Arial"));
  options.WriteFont(QStringLiteral("Mono"), QStringLiteral("Courier New"));
  // Taken before the editor exists, as its changes go to the settings at once.
  const QStringList seeded = Names(ReadFontGroups());

  TFontGroupEditor editor;
  EXPECT_FALSE(editor.AddGroup(QStringLiteral("Sans")));
  EXPECT_FALSE(editor.AddGroup(QStringLiteral("  ")));
  ASSERT_TRUE(editor.AddGroup(QStringLiteral("Fancy")));
  EXPECT_EQ(editor.GroupNames.first(), QStringLiteral("Fancy"));
  // The new group is the selected one, so the fonts go to it, and the second Papyrus is dropped.
  editor.AddFonts({QStringLiteral("Papyrus"), QStringLiteral("Comic"), QStringLiteral("Papyrus")});
  EXPECT_EQ(options.ReadFont(QStringLiteral("Fancy")), QStringLiteral("Papyrus, Comic"));
  // Moves the font at index 1 up by one place; the first font cannot go higher, so the next call
  // returns false.
  EXPECT_TRUE(editor.MoveFont(1, -1));
  EXPECT_FALSE(editor.MoveFont(0, -1));
  EXPECT_EQ(options.ReadFont(QStringLiteral("Fancy")), QStringLiteral("Comic, Papyrus"));
  editor.LoadGroup(QStringLiteral("Sans"));
  EXPECT_EQ(editor.Fonts, QStringList({"Verdana", "Arial"}));
  editor.RemoveFonts({0});
  EXPECT_EQ(options.ReadFont(QStringLiteral("Sans")), QStringLiteral("Arial"));
  editor.RemoveGroup();
  editor.LoadGroup(QStringLiteral("Mono"));
  editor.RemoveGroup();
  EXPECT_NE(Names(ReadFontGroups()), seeded);
  // With Sans and Mono removed, Fancy is the group left, and the editor shows its fonts.
  EXPECT_TRUE(editor.SampleHtml().contains(QLatin1String("<FONT FACE=\"Comic\">Comic</FONT><BR>")));

  editor.Cancel();
  QStringList restored = Names(ReadFontGroups());
  QStringList expected = seeded;
  // Both lists are sorted because Cancel has to bring back the groups and their fonts, not their
  // order.
  restored.sort();
  expected.sort();
  EXPECT_EQ(restored, expected);
}

TEST_F(FontGroups, RemovingTheLastGroupLeavesNothingSelected) {
  TabrixOptions().WriteFont(QStringLiteral("Only"), QStringLiteral("Arial"));
  TFontGroupEditor editor;
  editor.LoadGroup(QStringLiteral("Only"));
  // No other group can take over the selection here, so the name and the font list must both
  // become empty.
  editor.RemoveGroup();
  EXPECT_TRUE(editor.GroupNames.isEmpty());
  EXPECT_TRUE(editor.Selected.isEmpty());
  EXPECT_TRUE(editor.Fonts.isEmpty());
  EXPECT_TRUE(ReadFontGroups().isEmpty());
}

}  // namespace
