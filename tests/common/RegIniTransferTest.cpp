/*
 * Checks that a registry subtree survives a trip through an ini file, and that window bounds
 * survive being saved and loaded. MakeTree fills the registry, Dump turns a subtree into
 * comparable lines, and WriteIni supplies files that the exporter did not write. The tests share
 * one view rooted at the product key, so the key names given to it are relative, while TRegistry
 * objects take the full path. Failed imports are checked for leaving the stored values alone.
 */
#include "common/brindle.h"
#include "common/uRegIniTransfer.h"
#include "common/uRegistry.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

class RegIniTransferTest : public tabrix::test::FreshRegistryTest {
 protected:
  TRegIniFile view{QString(rkProduct)};

  void Write(const QString& key, const QString& name, const QString& value) { view.WriteString(key, name, value); }

  // Every key below the product key, with its values and their types, one
  // line each.
  QStringList Dump(const QString& key) {
    QStringList keys, lines;
    CollectRegistryKeys(view, key, keys);
    TRegistry reg;
    for (const QString& k : keys) {
      lines << "[" + k + "]";
      // The leading backslash starts the path at the root, since reg may still have the key of the
      // previous turn open. A key that does not open keeps its heading line but gets no values.
      if (!reg.OpenKeyReadOnly("\\" + QString(rkProduct) + "\\" + k)) continue;
      for (const QString& n : reg.GetValueNames()) {
        // The name was just listed from this same open key, so the pointer is used without a null
        // check.
        const RegValue* v = reg.PeekValue(n);
        // The type is part of the line, so a number that comes back as text of the same digits
        // makes the comparison fail.
        const QString shown = v->type == RegDataType::Integer  ? "int " + QString::number(v->number)
                              : v->type == RegDataType::Binary ? "bin " + QString::fromLatin1(v->binary.toHex())
                                                               : "str " + v->text;
        lines << n + "|" + shown;
      }
    }
    return lines;
  }

  // The bytes go out unchanged because the file is not opened in text mode, which lets a test
  // choose its own line ends. The file closes when f goes out of scope, before the caller imports
  // it. EXPECT is used because ASSERT needs a function returning void.
  QString WriteIni(const QString& name, const QByteArray& bytes) {
    QFile f(TempPath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  // The values collide with ini syntax where they can: line breaks, an equals sign or bracket in a
  // name, percent signs, an unnamed value, and texts that look like typed numbers or bytes. Unless
  // the exporter marks these apart, the round trip returns a different tree.
  void MakeTree() {
    Write("Fonts", "Plain", "Arial, Helvetica");
    Write("Fonts", "", "default value");
    Write("Fonts", "Lines", "one\r\ntwo\nthree\r");
    Write("Fonts", "a=b", "name with equals");
    Write("Fonts", "[bracket", "x]");
    Write("Fonts", "Percent", "100% %41 %");
    Write("Fonts", "Empty", "");
    Write("Fonts\\Group 1", "Face", "Times");
    Write("Fonts\\Group 1\\Deep", "x", "=y=");
    Write("Fonts\\Group 2", "Face", "Courier");
    Write("Fonts\\Group 2", "Looks typed", "dword:00000001");
    Write("Fonts\\Group 2", "Also", "HEX:0a");
    TRegistry reg;
    // A key without values has nothing but its section heading to carry it through the file.
    reg.CreateKey("\\" + QString(rkProduct) + "\\Fonts\\Empty key");
    ASSERT_TRUE(reg.OpenKey("\\" + QString(rkProduct) + "\\Fonts\\Group 2", true));
    reg.WriteInteger("Size", -12);
    reg.WriteBool("Bold", true);
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    reg.WriteBinaryData("Blob", QByteArray("\x00\xff\n", 3));
    reg.WriteBinaryData("Nothing", QByteArray());
  }
};

}  // namespace

TEST_F(RegIniTransferTest, CollectListsKeysDepthFirst) {
  MakeTree();
  // The entry already in the list shows that the keys are appended and the list is not cleared
  // first.
  QStringList keys{"kept"};
  EXPECT_TRUE(CollectRegistryKeys(view, "Fonts", keys));
  EXPECT_EQ(keys, (QStringList{"kept", "Fonts", "Fonts\\Empty key", "Fonts\\Group 1", "Fonts\\Group 1\\Deep",
                               "Fonts\\Group 2"}));
  keys.clear();
  // The result tells whether the key has subkeys, not whether anything was listed: this leaf gives
  // false and is still added.
  EXPECT_FALSE(CollectRegistryKeys(view, "Fonts\\Group 2", keys));
  EXPECT_EQ(keys, (QStringList{"Fonts\\Group 2"}));
}

TEST_F(RegIniTransferTest, ExportWritesOneSectionPerKeyOwnFirst) {
  Write("Fonts", "Face", "Arial");
  Write("Fonts\\A", "x", "1");
  Write("Fonts\\B", "y", "2");
  const QString file = TempPath("fonts.ini");
  ASSERT_TRUE(ExportRegistryToIni(view, "Fonts", file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Lines end in CRLF whatever the platform, and a blank line closes each section, the last one
  // included.
  EXPECT_EQ(f.readAll(), QByteArray("[Fonts]\r\nFace=Arial\r\n\r\n[Fonts\\A]\r\nx=1\r\n\r\n[Fonts\\B]\r\ny=2\r\n\r\n"));

  // A missing key still exports successfully as a bare heading, and the earlier contents of the
  // file are replaced, not added to.
  ASSERT_TRUE(ExportRegistryToIni(view, "Missing", file));
  // QFile refuses to open while it is already open, and reopening also starts reading at the
  // beginning.
  f.close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[Missing]\r\n\r\n"));
}

// Exports the tree, damages it by changing, adding and deleting, then imports without appending.
// Group 3 is not in the file, so the dumps match only if the import clears the old tree first.
TEST_F(RegIniTransferTest, RoundTripGivesTheSameTreeBack) {
  MakeTree();
  const QStringList before = Dump("Fonts");
  const QString file = TempPath("fonts.ini");
  ASSERT_TRUE(ExportRegistryToIni(view, "Fonts", file));

  // The edit that is then cancelled.
  Write("Fonts", "Plain", "changed");
  Write("Fonts\\Group 3", "Face", "new");
  view.EraseSection("Fonts\\Group 1");
  view.DeleteKey("Fonts", "Lines");

  ASSERT_TRUE(ImportIniToRegistry(view, "Fonts", file, false));
  EXPECT_EQ(Dump("Fonts"), before);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\" + QString(rkProduct) + "\\Fonts\\Group 2", false));
  // Reading through the typed calls shows that the number and the flag did not come back as text.
  EXPECT_EQ(reg.ReadInteger("Size"), -12);
  EXPECT_TRUE(reg.ReadBool("Bold"));

  // Appending keeps what is there and writes the file's values over it.
  Write("Fonts\\Group 3", "Face", "new");
  Write("Fonts", "Plain", "changed");
  ASSERT_TRUE(ImportIniToRegistry(view, "Fonts", file, true));
  EXPECT_EQ(view.ReadString("Fonts\\Group 3", "Face", ""), "new");
  EXPECT_EQ(view.ReadString("Fonts", "Plain", ""), "Arial, Helvetica");
}

// An import that replaces must know that the file is usable before it clears anything; otherwise a
// failed one would cost the user the stored settings.
TEST_F(RegIniTransferTest, FailedExportLeavesNothingToImport) {
  Write("Fonts", "Face", "Arial");
  QString error;
  const QString file = TempPath("no/such/folder/fonts.ini");
  EXPECT_FALSE(ExportRegistryToIni(view, "Fonts", file, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ImportIniToRegistry(view, "Fonts", file, false));
  EXPECT_EQ(view.ReadString("Fonts", "Face", ""), "Arial");

  // A file without a section changes nothing either.
  const QString junk = WriteIni("junk.ini", "Face=Times\r\nno section here\r\n");
  EXPECT_FALSE(ImportIniToRegistry(view, "Fonts", junk, false));
  EXPECT_EQ(view.ReadString("Fonts", "Face", ""), "Arial");
}

TEST_F(RegIniTransferTest, ImportReadsHandWrittenText) {
  const QString file =
      WriteIni("hand.ini", "ignored=before any section\n[Fonts]\nFace= Times \nno equals sign\n[Fonts\\Sub]\n\n%zz=50%\n");
  ASSERT_TRUE(ImportIniToRegistry(view, "Fonts", file, false));
  // The line before any section and the one without an equals sign are dropped. Blanks around
  // Times belong to the value, Sub exists through its heading, and the percent signs of %zz and
  // 50% stay as they are.
  EXPECT_EQ(Dump("Fonts"), (QStringList{"[Fonts]", "Face|str  Times ", "[Fonts\\Sub]", "%zz|str 50%"}));

  // Files of older versions hold every value as text, tags included.
  const QString old = WriteIni("old.ini", "[Fonts]\r\nSize=12\r\nOdd=dword:xyz\r\nBytes=hex:0g\r\n");
  ASSERT_TRUE(ImportIniToRegistry(view, "Fonts", old, false));
  // A tag followed by something that does not parse, as in dword:xyz or hex:0g, leaves the whole
  // text as the value. Sub from the import before is gone.
  EXPECT_EQ(Dump("Fonts"), (QStringList{"[Fonts]", "Size|str 12", "Odd|str dword:xyz", "Bytes|str hex:0g"}));
}

// The default is a text too and is read by the same rule, so TRUE gives true and x gives false. A
// stored value wins over it.
TEST_F(RegIniTransferTest, ReadRegIniBoolReadsTextFlags) {
  Write("Options", "Yes", "yes");
  Write("Options", "One", "1");
  Write("Options", "No", "false");
  EXPECT_TRUE(ReadRegIniBool(view, "Options", "Yes", "false"));
  EXPECT_TRUE(ReadRegIniBool(view, "Options", "One", "false"));
  EXPECT_FALSE(ReadRegIniBool(view, "Options", "No", "true"));
  EXPECT_TRUE(ReadRegIniBool(view, "Options", "Missing", "TRUE"));
  EXPECT_FALSE(ReadRegIniBool(view, "Options", "Missing", "x"));
}

TEST_F(RegIniTransferTest, FormPlacementRoundTrips) {
  QWidget saved;
  saved.setGeometry(40, 50, 300, 200);
  ASSERT_TRUE(SaveFormPosition(view, saved, "frmMagnify"));
  EXPECT_EQ(view.ReadString("Form Positions\\frmMagnify", "Top", ""), QString::number(saved.y()));
  EXPECT_EQ(view.ReadString("Form Positions\\frmMagnify", "Window State", ""), "Normal");
  QStringList order;
  view.ReadSection("Form Positions\\frmMagnify", order);
  // Values are listed in the order they were written, so this also fixes the order in which the
  // bounds are saved.
  EXPECT_EQ(order, (QStringList{"Top", "Left", "Width", "Height", "Window State"}));

  QWidget loaded;
  loaded.setGeometry(0, 0, 10, 10);
  EXPECT_TRUE(LoadFormPosition(view, loaded, "frmMagnify"));
  EXPECT_EQ(loaded.pos(), saved.pos());
  EXPECT_EQ(loaded.size(), saved.size());
  EXPECT_FALSE(loaded.isMaximized());

  // Saved maximised: restored maximised, the stored bounds left alone.
  QWidget big;
  big.setGeometry(1, 2, 30, 40);
  big.setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(SaveFormPosition(view, big, "frmBig"));
  EXPECT_EQ(view.ReadString("Form Positions\\frmBig", "Window State", ""), "Max");
  QWidget again;
  again.setGeometry(5, 6, 70, 80);
  EXPECT_TRUE(LoadFormPosition(view, again, "frmBig"));
  EXPECT_TRUE(again.isMaximized());

  // Never saved: unchanged, and false.
  QWidget fresh;
  fresh.setGeometry(7, 8, 90, 100);
  const QRect before = fresh.geometry();
  EXPECT_FALSE(LoadFormPosition(view, fresh, "frmNever"));
  EXPECT_EQ(fresh.geometry(), before);
}

// Each stored bound is applied on its own, while the result is true only with both a window state
// and a usable Top. So the first call returns false and yet moves the form to x 33 and width 123,
// leaving the height at 80.
TEST_F(RegIniTransferTest, FormPlacementWithoutStateOrTop) {
  Write("Form Positions\\frmPart", "Left", "33");
  Write("Form Positions\\frmPart", "Width", "123");
  QWidget form;
  form.setGeometry(5, 6, 70, 80);
  EXPECT_FALSE(LoadFormPosition(view, form, "frmPart"));  // no window state stored
  EXPECT_EQ(form.x(), 33);
  EXPECT_EQ(form.width(), 123);
  EXPECT_EQ(form.height(), 80);

  // The state is recognised in capitals as well, though saving writes it as Normal.
  Write("Form Positions\\frmPart", "Window State", "NORMAL");
  EXPECT_FALSE(LoadFormPosition(view, form, "frmPart"));  // a state, but no Top
  Write("Form Positions\\frmPart", "Top", "44");
  EXPECT_TRUE(LoadFormPosition(view, form, "frmPart"));
  EXPECT_EQ(form.y(), 44);

  // A bound edited by hand into no number counts as not stored.
  Write("Form Positions\\frmPart", "Height", "tall");
  Write("Form Positions\\frmPart", "Left", "abc");
  // Top still holds 44, so the call succeeds; the unusable Left and Height leave the form at 33
  // and 80.
  EXPECT_TRUE(LoadFormPosition(view, form, "frmPart"));
  EXPECT_EQ(form.x(), 33);
  EXPECT_EQ(form.height(), 80);
  // An empty text is no number either, and without a usable Top the result is false again.
  Write("Form Positions\\frmPart", "Top", "");
  EXPECT_FALSE(LoadFormPosition(view, form, "frmPart"));
}
