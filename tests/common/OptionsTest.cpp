/*
 * Checks the settings object against the registry store: what its constructor writes, what getters
 * make of missing, empty or mistyped values, and where setters put theirs. Tests plant values and
 * look at the store directly through the fixture's helpers, so a getter is not checked by its own
 * setter alone. To prove that something reached the file, a test calls ReloadStore and builds
 * another settings object. Large comparisons use fixture texts, so a change of the stored layout
 * needs those updated as well.
 */
#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "common/uPublishText.h"
#include "platform/AppPaths.h"
#include "platform/RegDump.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
#include <set>

// Lets a failed comparison show the texts rather than their bytes.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using namespace tabrix;
using tabrix::test::FreshRegistryTest;
using tabrix::test::ScopedMessageAnswer;

namespace {

class OptionsTest : public FreshRegistryTest {
 protected:
  // The test body's locals are gone by now, among them the FakeWebSite that the query pointer may
  // still name, so the pointer is cleared here. The shared settings object is released before the
  // base class tidies up.
  void TearDown() override {
    ReleaseTabrixOptions();
    InstallWebSiteQuery(nullptr);
    FreshRegistryTest::TearDown();
  }

  // Writes past the settings object, through a registry object of its own, so a test can plant
  // values that no setter would store. A key that cannot be opened ends this helper, not the
  // calling test.
  static void StoreText(const QString& key, const QString& name, const QString& text) {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(key, true));
    reg.WriteString(name, text);
  }
  static void StoreNumber(const QString& key, const QString& name, qint32 number) {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(key, true));
    reg.WriteInteger(name, number);
  }
  // Leaves a key without the value in question; several getters answer differently for a missing
  // key and for a missing value in an existing key.
  static void MakeKey(const QString& key) {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(key, true));
  }
  // The value as stored (valid until the store changes), or nullptr.
  static const RegValue* Stored(const QString& key, const QString& name) {
    // Opened without creating, so looking for a value leaves the store as it was. A missing key
    // and a missing value both give nullptr.
    TTabrixReg reg;
    return reg.OpenSection(key, false) ? reg.PeekValue(name) : nullptr;
  }
  // Writes what is pending and reads the file back into a fresh store, so
  // the next settings object sees only what reached the file.
  void ReloadStore() {
    ASSERT_TRUE(TRegStore::Instance().Flush());
    TRegStore::ResetInstance(RegistryFile());
  }
  QString Folder(const QString& name) {
    const QString path = TempPath(name);
    QDir().mkpath(path);
    return path;
  }
  // Paths that differ between machines become fixed words, so the listing can be compared with a
  // fixture.
  static QString WithoutAppDir(QString text) {
    if (text == UserDocumentsFolder()) return QStringLiteral("{Documents}");
    return text.replace(AppDir(), QStringLiteral("{AppDir}"));
  }
  static QString Dump() { return DumpRegTree(TRegStore::Instance()); }
  // Fixture text as std::string, so a mismatch prints readably.
  static std::string Fixture(const char* name) {
    return test::ReadFixture(QStringLiteral("options/") + QLatin1String(name)).toStdString();
  }
};

QString ShowValue(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

}  // namespace

// ---------------------------------------------------------------------------
// The stored layout

TEST_F(OptionsTest, FirstConstructionWritesTheDefaultExtensionsAndFiltersAndReadsCreateNothing) {
  TTabrixOptions options;
  const std::string expected = Fixture("fresh.dump");
  EXPECT_EQ(Dump().toStdString(), expected);

  for (const TOptionDef& row : OptionCatalogue()) options.Get(row.id);
  EXPECT_EQ(Dump().toStdString(), expected) << "a getter created a key or value";

  QStringList list;
  options.GetExtensions(list);
  EXPECT_EQ(list.join(','), QStringLiteral("htm,html,shtm,shtml,txt,cgi,tpl,css,java,js,asp"));
  options.GetFilters(list);
  EXPECT_EQ(list, (QStringList{"HTML Files=*.htm,*.html", "Graphics=*.gif,*.jpg",
                               "All Graphics Files=*.jpg,*.gif,*.png,*.tif,*.tga,*.bmp,*.pcx,*.pcd",
                               "ASP Files=*.asp", "All Files=*.*"}));
}

TEST_F(OptionsTest, EverySettingReadsItsDefaultOnAFreshStore) {
  TTabrixOptions options;
  QString listing;
  for (const TOptionDef& row : OptionCatalogue())
    listing += QString::fromLatin1(row.name) + QStringLiteral(" = ") + WithoutAppDir(ShowValue(options.Get(row.id))) +
               QLatin1Char('\n');
  EXPECT_EQ(listing.toStdString(), Fixture("defaults.txt"));
}

// Sets every setting that has a setter to a value unlike its default (and
// unlike every other sample) and reads each back through a fresh object on
// the same file. ToolbarTips (always reads true) and AutoDownloaderDir (no
// setter) cannot take part.
TEST_F(OptionsTest, EverySettingReadsBackWhatWasWrittenThroughAFreshObject) {
  // Fixes the size of the catalogue, so a new setting cannot slip in without this number and the
  // dump below being changed.
  ASSERT_EQ(OptionCatalogue().size(), 156u);
  // Both maps are keyed by the place in the store, not by the setting. Where two settings share a
  // place, the later write wins: if GenDocumentDirectory comes second, DocumentDirectory must read
  // back the sample written through it.
  std::map<QString, QVariant> lastWritten;       // by stored value
  std::map<QString, std::set<QString>> writers;  // by stored value
  {
    TTabrixOptions options;
    int n = 0;
    for (const TOptionDef& row : OptionCatalogue()) {
      ++n;
      const bool takesPart = row.id != TOption::ToolbarTips && row.id != TOption::AutoDownloaderDir;
      QVariant sample;
      switch (row.type) {
        case TOptionType::Bool: sample = row.def.number == 0; break;
        case TOptionType::Integer: sample = 1000 + n; break;
        case TOptionType::Text:
          // A setting with this flag needs a folder that exists, so one is created under the
          // setting's name; other texts take the row number.
          sample = (row.flags & ofExistingFolder) ? Folder(QString::fromLatin1(row.name))
                                                   : QStringLiteral("sample %1").arg(n);
          break;
      }
      // Still written, so that it appears in the final dump, though its getter ignores the value.
      // AutoDownloaderDir is tried too, to show that Set refuses it.
      if (row.id == TOption::ToolbarTips) sample = false;
      EXPECT_EQ(options.Set(row.id, sample), row.id != TOption::AutoDownloaderDir) << row.name;
      if (!takesPart) continue;
      // Lower case, because the registry finds keys and values without regard to case and two
      // spellings mean one place.
      const QString storage = (QString(row.key) + QLatin1Char('\\') + row.valueName).toLower();
      lastWritten[storage] = sample;
      writers[storage].insert(QString::fromLatin1(row.name));
    }
  }
  ReloadStore();
  TTabrixOptions fresh;
  for (const TOptionDef& row : OptionCatalogue()) {
    if (row.id == TOption::ToolbarTips || row.id == TOption::AutoDownloaderDir) continue;
    const QString storage = (QString(row.key) + QLatin1Char('\\') + row.valueName).toLower();
    EXPECT_EQ(fresh.Get(row.id), lastWritten[storage]) << row.name;
  }
  EXPECT_TRUE(fresh.ToolbarTips());
  EXPECT_EQ(fresh.AutoDownloaderDir(), QString());

  // Only the folder settings and their Gen... twins share a stored value.
  std::set<std::set<QString>> shared;
  // A place written by more than one setting is collected as the set of their names; any pair not
  // listed below would mean that two settings overwrite each other.
  for (const auto& [storage, names] : writers)
    if (names.size() > 1) shared.insert(names);
  EXPECT_EQ(shared, (std::set<std::set<QString>>{{"DocumentDirectory", "GenDocumentDirectory"},
                                                 {"TemplateDirectory", "GenTemplateDirectory"},
                                                 {"GraphicsDirectory", "GenGraphicsDirectory"},
                                                 {"PublishDirectory", "GenPublishDirectory"},
                                                 {"AutoSaveDirectory", "GenAutoSaveDirectory"}}));
  // Every key, value name and type as the stored layout has them.
  EXPECT_EQ(Dump().replace(TempPath(QString()), QStringLiteral("{Temp}/")).toStdString(),
            Fixture("every-setting.dump"));
}

// ---------------------------------------------------------------------------
// Text rules

namespace {
// Inside a test the fixture's method of the same name hides this type, except in front of ::,
// where lookup considers types and namespaces but no functions. Stored::NoKey therefore works
// there, while a plain Stored means the method.
enum class Stored { NoKey, NoValue, Empty, Number, Text };
// One state of the store and what four settings make of it, each standing for one way of reading
// text. The text field is used with Stored::Text and is otherwise just part of the label.
struct RuleCase {
  Stored stored;
  const char* text;
  const char* missingOrEmpty;  // DefaultDocExtension, default "html"
  const char* defaultWord;     // BackgroundColor, default "808080"
  const char* raw;             // NetscapeBookmark
  const char* layout;          // GetToolbarDockedTo, default "nil"
};
}  // namespace

TEST_F(OptionsTest, EachTextRuleTreatsMissingEmptyAndMarkerWordsItsOwnWay) {
  // The last two columns separate a missing key, which gives the setting's default, from a missing
  // value in an existing key, which gives the marker KeyNotExist. An empty text is missing for the
  // first rule and a real value for the others. The marker is matched exactly by the first rule,
  // so keynotexist comes back as text, while the second ignores case for both marker words.
  const RuleCase cases[] = {
      {Stored::NoKey, "", "html", "808080", "", "nil"},
      {Stored::NoValue, "", "html", "808080", "KeyNotExist", "KeyNotExist"},
      {Stored::Empty, "", "html", "", "", ""},
      {Stored::Number, "", "html", "808080", "KeyNotExist", "KeyNotExist"},  // left by a hand edit
      {Stored::Text, "default", "default", "808080", "default", "default"},
      {Stored::Text, "DeFault", "DeFault", "808080", "DeFault", "DeFault"},
      {Stored::Text, "KeyNotExist", "html", "808080", "KeyNotExist", "KeyNotExist"},
      {Stored::Text, "keynotexist", "keynotexist", "808080", "keynotexist", "keynotexist"},
      {Stored::Text, "htm", "htm", "htm", "htm", "htm"},
  };
  struct Place {
    QString key, name;
  };
  const Place places[] = {{QString(rkOptionsEditing), rvHTMLFileExt},
                          {QString(rkOptionsGeneral), rvBGColor},
                          {QString(rkOptionsBrowsers), rvNetscapeBookmark},
                          {TTabrixOptions::ToolbarKey(1), rvDockedTo}};
  for (const RuleCase& c : cases) {
    // A store of its own for each row, or the values of the row before would still be there. The
    // values are planted after the settings object is built, which works because the getters read
    // the store when called.
    TRegStore::ResetInstance(QString());
    TTabrixOptions options;
    for (const Place& p : places) {
      switch (c.stored) {
        case Stored::NoKey: break;
        case Stored::NoValue: MakeKey(p.key); break;
        case Stored::Empty: StoreText(p.key, p.name, QString()); break;
        case Stored::Number: StoreNumber(p.key, p.name, 5); break;
        case Stored::Text: StoreText(p.key, p.name, QLatin1String(c.text)); break;
      }
    }
    const std::string label = std::to_string(int(c.stored)) + " " + c.text;
    EXPECT_EQ(options.DefaultDocExtension(), QLatin1String(c.missingOrEmpty)) << label;
    EXPECT_EQ(options.BackgroundColor(), QLatin1String(c.defaultWord)) << label;
    EXPECT_EQ(options.NetscapeBookmark(), QLatin1String(c.raw)) << label;
    EXPECT_EQ(options.GetToolbarDockedTo(1), QLatin1String(c.layout)) << label;
  }
}

TEST(TextRuleTest, RulesOnTheStoredText) {
  EXPECT_EQ(ApplyTextRule(TTextRule::MissingOrEmpty, QStringLiteral("KeyNotExist"), QStringLiteral("d")), "d");
  EXPECT_EQ(ApplyTextRule(TTextRule::DefaultWord, QStringLiteral("DEFAULT"), QStringLiteral("d")), "d");
  EXPECT_EQ(ApplyTextRule(TTextRule::DefaultWord, QString(), QStringLiteral("d")), "");
  EXPECT_EQ(ApplyTextRule(TTextRule::Raw, QStringLiteral("KeyNotExist"), QStringLiteral("d")), "KeyNotExist");
}

// ---------------------------------------------------------------------------
// Getters with rules of their own

namespace {
// Its state is public so a test can change it while it is installed. Just a pointer is handed
// over, so each change takes effect at the next call.
class FakeWebSite : public IWebSiteQuery {
 public:
  bool panel = true, open = true;
  QString folder = QStringLiteral("/sites/mine");
  bool WebSitesPanelExists() const override { return panel; }
  bool IsOpen() const override { return open; }
  QString HTMLDirectory() const override { return folder; }
};
}  // namespace

// With no folder configured, pages are saved where the user finds them: the
// desktop's documents folder, or home while there is none, never the program
// folder's hidden "HTMLFiles".
TEST_F(OptionsTest, WithoutAConfiguredFolderDocumentsGoToTheUsersDocumentsFolder) {
  TTabrixOptions options;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_FALSE(documents.isEmpty());
  ASSERT_TRUE(!QFileInfo::exists(documents) || QDir(documents).removeRecursively());
  // The documents folder is looked up once and remembered, so each change on disk must be followed
  // by this call or the getter would give the earlier answer.
  ForgetUserDocumentsFolder();
  EXPECT_EQ(options.DocumentDirectory(), QDir::homePath());
  ASSERT_TRUE(QDir().mkpath(documents));
  ForgetUserDocumentsFolder();
  EXPECT_EQ(options.DocumentDirectory(), documents);
  EXPECT_EQ(options.GenDocumentDirectory(), documents) << "Preferences shows the folder Save As opens";
  EXPECT_FALSE(options.DocumentDirectory().startsWith(AppDir()));
  // The graphics folder keeps its place in the program folder.
  EXPECT_EQ(options.GraphicsDirectory(), AppDir() + QStringLiteral("HTMLFiles/Graphics"));
}

TEST_F(OptionsTest, DocumentDirectoryFollowsTheLastFolderTheStoredFolderOrTheOpenWebSite) {
  TTabrixOptions options;
  const QString fallback = UserDocumentsFolder();
  EXPECT_EQ(options.DocumentDirectory(), fallback);
  EXPECT_EQ(options.GraphicsDirectory(), AppDir() + QStringLiteral("HTMLFiles/Graphics"));

  // "UseCurrentDir" missing: the dialogs start in the last folder, the
  // folder getters give the configured one.
  const QString last = Folder(QStringLiteral("last"));
  options.SetLastHTMLDir(last);
  EXPECT_TRUE(options.DlgCurrentDir());
  EXPECT_EQ(options.DocumentDirectory(), fallback);

  for (const char* marker : {"", "KeyNotExist"}) {
    StoreText(QString(rkOptionsDirectories), rvDocumentDir, QLatin1String(marker));
    EXPECT_EQ(options.DocumentDirectory(), fallback) << marker;
  }
  options.SetDocumentDirectory(QStringLiteral("/docs"));
  options.SetGraphicsDirectory(QStringLiteral("/pics"));
  EXPECT_EQ(options.DocumentDirectory(), QStringLiteral("/docs"));

  FakeWebSite site;
  InstallWebSiteQuery(&site);
  // An open web site with its panel comes before the stored folder, but just for
  // DocumentDirectory: the Gen getter shows what is configured, and the graphics folder has no
  // share in it.
  EXPECT_EQ(options.DocumentDirectory(), QStringLiteral("/sites/mine"));
  EXPECT_EQ(options.GenDocumentDirectory(), QStringLiteral("/docs"));
  EXPECT_EQ(options.GraphicsDirectory(), QStringLiteral("/pics"));
  site.panel = false;
  EXPECT_EQ(options.DocumentDirectory(), QStringLiteral("/docs"));
  site.panel = true;
  site.open = false;
  EXPECT_EQ(options.DocumentDirectory(), QStringLiteral("/docs"));
  site.open = true;
  site.folder.clear();
  // An open site without a folder leads to the documents folder, not to the stored /docs.
  EXPECT_EQ(options.DocumentDirectory(), fallback);

  options.SetDlgCurrentDir(true);
  EXPECT_EQ(options.DocumentDirectory(), last);
  // No graphics folder used yet: the configured one.
  EXPECT_EQ(options.GraphicsDirectory(), QStringLiteral("/pics"));
}

// Before a folder was used, the last-used folders are where a new user's
// files are: the configured folder (the open web site's for documents), else
// the user's documents folder; never the program's hidden "HTMLFiles".
TEST_F(OptionsTest, LastFoldersStartWhereTheDocumentFolderDoes) {
  TTabrixOptions options;
  const QString documents = UserDocumentsFolder();
  EXPECT_EQ(options.LastHTMLDir(), documents);
  EXPECT_EQ(options.LastGraphicsDir(), documents);
  // With the switch on but no folder used yet, the documents folder is still the answer. The
  // switch stays on until the end, which is why DocumentDirectory gives the used folder there.
  options.SetDlgCurrentDir(true);
  EXPECT_EQ(options.DocumentDirectory(), documents);
  options.SetDocumentDirectory(QStringLiteral("/docs"));
  options.SetGraphicsDirectory(QStringLiteral("/pics"));
  EXPECT_EQ(options.LastHTMLDir(), QStringLiteral("/docs"));
  EXPECT_EQ(options.LastGraphicsDir(), QStringLiteral("/pics"));
  FakeWebSite site;
  InstallWebSiteQuery(&site);
  EXPECT_EQ(options.LastHTMLDir(), QStringLiteral("/sites/mine"));
  InstallWebSiteQuery(nullptr);
  const QString used = Folder(QStringLiteral("used"));
  options.SetLastHTMLDir(used);
  EXPECT_EQ(options.LastHTMLDir(), used);
  EXPECT_EQ(options.DocumentDirectory(), used);
}

TEST_F(OptionsTest, LastFoldersStoreOnlyFoldersThatExist) {
  TTabrixOptions options;
  EXPECT_EQ(options.LastMMDir(), AppDir() + QStringLiteral("htmlfiles/Multimedia"));
  const QString real = Folder(QStringLiteral("real"));
  options.SetLastGraphicsDir(real);
  options.SetLastGraphicsDir(TempPath(QStringLiteral("missing")));
  options.SetLastGraphicsDir(QString());
  EXPECT_EQ(options.LastGraphicsDir(), real);
}

TEST_F(OptionsTest, TemplateFoldersAgreeAndTheNormalTemplateLiesInThem) {
  TTabrixOptions options;
  EXPECT_EQ(options.TemplateDirectory(), AppDir() + QStringLiteral("Template"));
  EXPECT_EQ(options.NormalTemplate(), AppDir() + QStringLiteral("Template/Normal.tpl"));
  // TemplateDirectory and its Gen twin share the stored value TemplateDir, so setting one moves
  // both. NormalTemplate follows from that folder and is not set here, with a separator put
  // between folder and file name.
  options.SetGenTemplateDirectory(QStringLiteral("/tpl"));
  EXPECT_EQ(options.TemplateDirectory(), QStringLiteral("/tpl"));
  EXPECT_EQ(options.NormalTemplate(), QStringLiteral("/tpl/Normal.tpl"));
  EXPECT_EQ(Stored(QString(rkOptionsDirectories), QStringLiteral("TemplateDir"))->text, QStringLiteral("/tpl"));
}

TEST_F(OptionsTest, TabStripsAndLargeToolbarsReadFalseUntilTheirKeyExists) {
  TTabrixOptions options;
  EXPECT_FALSE(options.LeftResourceTabVisible());
  EXPECT_FALSE(options.RightResourceTabVisible());
  EXPECT_FALSE(options.ScoutToolbarLarge());
  EXPECT_FALSE(options.EditorToolbarLarge());
  EXPECT_TRUE(options.IEScout());
  // These three settings are not the ones under test. Storing them creates the keys in which the
  // four others live, and a missing value in an existing key reads as true, not as false.
  options.SetClipboardLines(30);
  options.SetIEMessageShown(true);
  options.SetEditDrag(false);
  EXPECT_TRUE(options.LeftResourceTabVisible());
  EXPECT_TRUE(options.RightResourceTabVisible());
  EXPECT_TRUE(options.ScoutToolbarLarge());
  EXPECT_TRUE(options.EditorToolbarLarge());
}

TEST_F(OptionsTest, StoredNamesThatLookWrongAreKept) {
  TTabrixOptions options;
  options.SetTabrixCrashed(true);
  ASSERT_NE(Stored(QString(rkConfigMain), QStringLiteral("EarlryEnd")), nullptr);
  EXPECT_EQ(Stored(QString(rkConfigMain), QStringLiteral("EarlryEnd"))->number, 1);
  // The normal spelling is planted with the opposite value, and the getter must take no notice of
  // it.
  StoreNumber(QString(rkConfigMain), QStringLiteral("EarlyEnd"), 0);
  EXPECT_TRUE(options.TabrixCrashed());

  // The editor font's value names are crossed.
  StoreText(QString(rkOptionsAppearance), QStringLiteral("Font Size"), QStringLiteral("Courier New"));
  // The value called Font Name holds the size and the one called Font Size the name. Putting the
  // names right would lose the fonts that are already stored.
  StoreNumber(QString(rkOptionsAppearance), QStringLiteral("Font Name"), 12);
  EXPECT_EQ(options.ViewFontName(), QStringLiteral("Courier New"));
  EXPECT_EQ(options.ViewFontSize(), 12);
  options.SetViewFontName(QStringLiteral("Liberation Mono"));
  options.SetViewFontSize(9);
  EXPECT_EQ(Stored(QString(rkOptionsAppearance), QStringLiteral("Font Size"))->text, QStringLiteral("Liberation Mono"));
  EXPECT_EQ(Stored(QString(rkOptionsAppearance), QStringLiteral("Font Name"))->number, 9);

  options.SetColorURLStyle(3);
  EXPECT_EQ(Stored(QString(rkOptionsAppearanceColors), QStringLiteral("URLSTYLE"))->number, 3);
}

TEST_F(OptionsTest, ToolbarTipsAlwaysReadTrue) {
  TTabrixOptions options;
  options.SetToolbarTips(false);
  EXPECT_EQ(Stored(QString(rkConfigToolbars), QStringLiteral("Tooltips"))->number, 0);
  EXPECT_TRUE(options.ToolbarTips());
}

TEST_F(OptionsTest, AutoDownloaderFolderIsReadAsStored) {
  TTabrixOptions options;
  EXPECT_EQ(options.AutoDownloaderDir(), QString());
  // No key gives an empty text, a key without the value gives the marker, as nothing is filtered
  // for this setting.
  MakeKey(QString(rkAutoDownloader));
  EXPECT_EQ(options.AutoDownloaderDir(), QStringLiteral("KeyNotExist"));
  StoreText(QString(rkAutoDownloader), QStringLiteral("pool"), QStringLiteral("/opt/pool"));
  EXPECT_EQ(options.AutoDownloaderDir(), QStringLiteral("/opt/pool"));
  // Set reports false for a setting without a setter and for a value of the wrong type; the text
  // 12 is not converted to a number.
  EXPECT_FALSE(options.Set(TOption::AutoDownloaderDir, QStringLiteral("/elsewhere")));
  EXPECT_FALSE(options.Set(TOption::UndoLevel, QStringLiteral("12")));  // wrong type
}

TEST_F(OptionsTest, ValuesOfTheWrongTypeReadAsTheDefault) {
  // Planted before the settings object exists, so its constructor meets them too. With the crossed
  // font names, the text 12 stands where the size belongs and the number 12 where the name
  // belongs, so both fall back, to 10 and Arial.
  StoreText(QString(rkOptionsGeneral), QStringLiteral("UndoLevel"), QStringLiteral("12"));
  StoreText(QString(rkOptionsGeneral), QStringLiteral("SoundEffects"), QStringLiteral("0"));
  StoreText(QString(rkOptionsAppearance), QStringLiteral("Font Name"), QStringLiteral("12"));
  StoreNumber(QString(rkOptionsAppearance), QStringLiteral("Font Size"), 12);
  StoreText(QString(rkConfigMain), QStringLiteral("Loaded"), QStringLiteral("no"));
  StoreNumber(QString(rkOptionsFilters), QStringLiteral("Odd"), 7);
  StoreText(QString(rkOptionsFilters), QStringLiteral("Pages"), QStringLiteral("*.htm"));
  StoreNumber(QString(rkConfigFonts), QStringLiteral("Serif"), 1);
  StoreNumber(QString(rkOptionsPublish) + QStringLiteral("\\Replacements"), QStringLiteral("a"), 1);

  ScopedMessageAnswer answer;
  TTabrixOptions options;
  EXPECT_EQ(options.UndoLevel(), 10);
  EXPECT_TRUE(options.SoundFX());
  EXPECT_EQ(options.ViewFontSize(), 10);
  EXPECT_EQ(options.ViewFontName(), QStringLiteral("Arial"));
  EXPECT_TRUE(options.TabrixLoaded());
  QStringList list;
  options.GetFilters(list);
  // The number is left out. With a filter already stored, the constructor does not add the default
  // ones.
  EXPECT_EQ(list, QStringList{"Pages=*.htm"});
  EXPECT_EQ(options.ReadFont(QStringLiteral("Serif")), QString());
  EXPECT_EQ(options.LoadPublishReplacements(list), 1);
  EXPECT_TRUE(answer.Asked().empty());
}

// ---------------------------------------------------------------------------
// Extensions, file types and filters

TEST_F(OptionsTest, EditableExtensionsIgnoreCaseAndExcludeFilesWithoutOne) {
  TTabrixOptions options;
  // One leading dot may be there or not; a second one makes the extension unknown.
  const std::pair<const char*, bool> cases[] = {
      {".HTM", true}, {"html", true}, {".Asp", true}, {".jsp", false}, {"", false}, {".", false}, {"..htm", false},
  };
  for (const auto& [extension, editable] : cases)
    EXPECT_EQ(options.IsEditableExtension(QLatin1String(extension)), editable) << extension;

  options.SetExtensions({});
  // An emptied extension list stays empty for the next object, unlike the filters, which are
  // written again.
  ReloadStore();
  TTabrixOptions fresh;
  QStringList list{"stale"};
  fresh.GetExtensions(list);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(fresh.IsEditableExtension(QStringLiteral(".htm")));

  fresh.SetExtensions({"php", "htm"});
  ReloadStore();
  TTabrixOptions third;
  EXPECT_TRUE(third.IsEditableExtension(QStringLiteral(".PHP")));
  EXPECT_FALSE(third.IsEditableExtension(QStringLiteral(".html")));
}

TEST(FileTypeTest, ImageTestsLookAtTheExtensionOfAFileName) {
  // Web images are a subset: tiff and bmp count as images but not for the web. The extension is
  // taken from the last part of the path, so gif.dir/readme has none.
  const std::tuple<const char*, bool, bool> cases[] = {
      // name, IsWebImage, IsImageFile
      {"/pics/logo.GIF", true, true},
      {"C:\\pics\\logo.Jpeg", true, true},
      {"scan.tiff", false, true},
      {"photo.bmp", false, true},
      {".gif", false, false},  // a bare extension is no file name
      {"", false, false},
      {"gif.dir/readme", false, false},
      {"page.html", false, false},
      {"x.png", true, true},
  };
  for (const auto& [name, web, image] : cases) {
    EXPECT_EQ(TTabrixOptions::IsWebImage(QLatin1String(name)), web) << name;
    EXPECT_EQ(TTabrixOptions::IsImageFile(QLatin1String(name)), image) << name;
  }
}

TEST_F(OptionsTest, FiltersGiveShellPatternsAndCaptionsAndAreRewrittenWhenEmptied) {
  TTabrixOptions options;
  int changes = 0;
  options.OnFiltersChange = [&](TTabrixOptions& sender) {
    EXPECT_EQ(&sender, &options);
    ++changes;
  };
  // Stored patterns are parted by commas and handed out with semicolons. Five filters take indexes
  // 0 to 4; -1 and 5 lie outside and give the pattern for all files.
  EXPECT_EQ(options.GetFilterPattern(0), QStringLiteral("*.htm;*.html"));
  EXPECT_EQ(options.GetFilterPattern(-1), QStringLiteral("*.*"));
  EXPECT_EQ(options.GetFilterPattern(5), QStringLiteral("*.*"));
  EXPECT_EQ(FormatFilterCaption(QStringLiteral("Graphics"), QStringLiteral("*.gif,*.jpg")),
            QStringLiteral("Graphics (*.gif;*.jpg)"));
  QStringList captions;
  options.GetFilterCaptions(captions);
  ASSERT_EQ(captions.size(), 5);
  EXPECT_EQ(captions.at(1), QStringLiteral("Graphics (*.gif;*.jpg)"));

  // The whole list is replaced, so HTML Files disappears from the store, and the handler runs once
  // for the call, not once per filter.
  options.SetFilters({"Pages=*.htm,*.php", "Text=*.txt"});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Stored(QString(rkOptionsFilters), QStringLiteral("Pages"))->text, QStringLiteral("*.htm,*.php"));
  EXPECT_EQ(Stored(QString(rkOptionsFilters), QStringLiteral("HTML Files")), nullptr);

  options.SetFilters({});
  EXPECT_EQ(options.GetFilterPattern(0), QStringLiteral("*.*"));
  {
    TTabrixReg reg;
    ASSERT_TRUE(reg.OpenSection(QString(rkOptionsFilters), false));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
  }
  ReloadStore();
  // This object finds no filters and writes the default ones again. Index 4 would give the same
  // text with an empty list, so index 2 is what proves it.
  TTabrixOptions fresh;
  EXPECT_EQ(fresh.GetFilterPattern(4), QStringLiteral("*.*"));
  EXPECT_EQ(fresh.GetFilterPattern(2), QStringLiteral("*.jpg;*.gif;*.png;*.tif;*.tga;*.bmp;*.pcx;*.pcd"));
}

TEST(FilterTextTest, FilterTextsAreSpelledAsTheDialogsExpect) {
  EXPECT_EQ(GraphicsFilesFilter, QLatin1String("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*"));
  EXPECT_TRUE(QString(HTMLFilesFilter).endsWith(QLatin1String("|All Files (*.*)|*.*")));
  // Captions and patterns alternate, so 11 bars part 12 texts, which are six filters.
  EXPECT_EQ(QString(HTMLTextFilesFilter).count(QLatin1Char('|')), 11);
  EXPECT_EQ(QString(HTMLExpressFilesFilter).count(QLatin1Char('|')), 11);
  EXPECT_TRUE(QString(AllGraphicsFilesFilter).endsWith(QLatin1String("|*.jpg;*.gif;*.png;*.tif;*.tga;*.bmp;*.pcx;*.pcd")));
}

// ---------------------------------------------------------------------------
// Lists kept in the registry

TEST_F(OptionsTest, PublishReplacementsAreRewrittenFromTheRowsWithText) {
  TTabrixOptions options;
  QStringList lines{"stale"};
  EXPECT_EQ(options.LoadPublishReplacements(lines), 0);
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_FALSE(TTabrixReg().KeyExists(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Options\\Publish")));

  options.SavePublishReplacements({{"(c)", "&copy;"}, {"", "ignored"}, {"a=b", "x"}});
  EXPECT_EQ(options.LoadPublishReplacements(lines), 2);
  // Joined with an equals sign, a=b and x become a=b=x, which can no longer be split with
  // certainty; LoadPublishReplacementPairs returns the two parts apart.
  EXPECT_EQ(lines, (QStringList{"(c)=&copy;", "a=b=x"}));
  options.SavePublishReplacements({{"--", "&mdash;"}});
  EXPECT_EQ(options.LoadPublishReplacements(lines), 1);
  EXPECT_EQ(lines, QStringList{"--=&mdash;"});
  EXPECT_EQ(TTabrixOptions::FormatTag(QStringLiteral("<B>")), QStringLiteral("<B>"));
}

TEST_F(OptionsTest, PublishReplacementPairsKeepCaseVariantsAndEqualsSigns) {
  TTabrixOptions options;
  // Value names in the registry ignore case, so Cat and cat could not both be names of values. The
  // third row has equals signs on both sides, which a joined line could not keep apart.
  const TReplacementRows rows{{"Cat", "Dog"}, {"cat", "dog"}, {"a=b", "c=d"}};
  options.SavePublishReplacements(rows);
  EXPECT_EQ(LoadPublishReplacementPairs(), rows);

  // A key in the older form, one value per text, reads as its pairs.
  TTabrixReg().DeleteKey(QStringLiteral("\\Software\\Brindle\\Tabrix5\\Options\\Publish\\Replacements"));
  // The older form has the text itself as the value's name and its replacement as the value. The
  // key is deleted first so that the rows saved above do not take part.
  StoreText(QString(rkOptionsPublish) + QStringLiteral("\\Replacements"), QStringLiteral("(c)"), QStringLiteral("&copy;"));
  EXPECT_EQ(LoadPublishReplacementPairs(), (TReplacementRows{{"(c)", "&copy;"}}));
}

TEST_F(OptionsTest, FontGroupsAreValuesOfTheirKey) {
  TTabrixOptions options;
  QStringList names{"kept"};
  options.GetFontNames(names);
  EXPECT_TRUE(names.isEmpty());
  EXPECT_EQ(options.ReadFont(QStringLiteral("Sans")), QString());
  options.WriteFont(QStringLiteral("Sans"), QStringLiteral("Arial, Helvetica"));
  options.WriteFont(QStringLiteral("Mono"), QStringLiteral("Courier New, Courier"));
  options.GetFontNames(names);
  EXPECT_EQ(names, (QStringList{"Sans", "Mono"}));
  EXPECT_EQ(options.ReadFont(QStringLiteral("sans")), QStringLiteral("Arial, Helvetica"));
  options.DeleteFont(QStringLiteral("Sans"));
  options.GetFontNames(names);
  EXPECT_EQ(names, QStringList{"Mono"});
}

TEST_F(OptionsTest, ToolbarLayoutLivesInNumberedKeys) {
  TTabrixOptions options;
  EXPECT_EQ(options.GetToolbarButtonCount(3), 0);
  EXPECT_EQ(options.GetToolbarDockPos(3), QStringLiteral("-1"));
  EXPECT_EQ(options.GetToolbarVisible(3), QString());
  EXPECT_EQ(options.GetToolbarButtonType(3, 2), QString());

  // Storing a caption creates the key of toolbar 3. From then on a missing dock position gives the
  // marker instead of -1.
  options.SetToolbarCaption(3, QStringLiteral("Mine"));
  EXPECT_EQ(options.GetToolbarButtonCount(3), 0);
  EXPECT_EQ(options.GetToolbarDockPos(3), QStringLiteral("KeyNotExist"));
  options.SetToolbarButtonCount(3, 4);
  // Button 12 is stored though the count is 4: the number goes straight into the key name and the
  // count is neither checked nor raised.
  options.SetToolbarButtonCaption(3, 12, QStringLiteral("Bold"));
  EXPECT_EQ(options.GetToolbarButtonCount(3), 4);
  EXPECT_EQ(options.GetToolbarButtonCaption(3, 12), QStringLiteral("Bold"));
  EXPECT_EQ(Stored(QStringLiteral("Config\\Toolbars\\Toolbar3\\Button12"), QStringLiteral("Caption"))->text,
            QStringLiteral("Bold"));
  EXPECT_EQ(Stored(QStringLiteral("Config\\Toolbars\\Toolbar3"), QStringLiteral("TotalButtons"))->number, 4);
}

// ---------------------------------------------------------------------------
// Failures and the shared registry object

namespace {
// Settings that can be switched onto a root that refuses every write.
class SwitchableOptions : public TTabrixOptions {
 public:
  // The base constructor runs before this member exists, and virtual calls made there reach the
  // base version of OpenSection. The default lists it writes therefore go to the normal root,
  // which is why no message has been asked for after construction.
  bool readOnly = true;

 protected:
  bool OpenSection(TTabrixReg& reg, const QString& section, bool canCreate) const override {
    if (readOnly) reg.SetRootKey(HKEY_LOCAL_MACHINE);
    return TTabrixOptions::OpenSection(reg, section, canCreate);
  }
};
}  // namespace

TEST_F(OptionsTest, AFailedWriteIsReportedOnceUntilAWriteSucceeds) {
  ScopedMessageAnswer answer;
  SwitchableOptions options;
  EXPECT_EQ(answer.Asked().size(), 0u);
  options.SetSoundFX(false);
  ASSERT_EQ(answer.Asked().size(), 1u);
  EXPECT_EQ(answer.Asked().front().type, mtError);
  EXPECT_TRUE(answer.Asked().front().text.contains(QLatin1String("Options\\General")));
  options.SetUndoLevel(3);
  options.SetFilters({"Pages=*.htm"});
  options.SavePublishReplacements({{"a", "b"}});
  EXPECT_EQ(answer.Asked().size(), 1u);
  EXPECT_TRUE(options.SoundFX());

  options.readOnly = false;
  // This write succeeds and thereby allows the next failure to be reported.
  options.SetUndoLevel(3);
  options.readOnly = true;
  // A key that opens but refuses the write is a failure too.
  TRegStore::Instance().SetValue(HKEY_LOCAL_MACHINE, SplitRegPath(QString(rkProduct) + QStringLiteral("\\Options\\Save")),
                                 RegValue::Integer(QStringLiteral("AutoSave"), 1));
  // The key was planted through the store itself, so it opens and the failure comes from the write
  // alone. The planted 1 remains.
  options.SetAutoSave(false);
  EXPECT_EQ(answer.Asked().size(), 2u);
  EXPECT_TRUE(options.AutoSave());
}

TEST_F(OptionsTest, SettingsNeverDisturbAKeyAnotherRoutineHasOpen) {
  // The shared object keeps this key open while the settings write and read elsewhere. If they
  // worked through it, Href would end up in one of their keys, which the last two checks rule out.
  TTabrixReg& shared = TabrixReg();
  ASSERT_TRUE(shared.OpenSection(QStringLiteral("Config\\Recent"), true));
  TabrixOptions().SetSoundFX(false);
  EXPECT_TRUE(TabrixOptions().ReopenFiles());
  TabrixOptions().SetEditTabSize(8);
  shared.WriteString(QStringLiteral("Href"), QStringLiteral("a,b"));
  shared.CloseSection();
  EXPECT_EQ(Stored(QStringLiteral("Config\\Recent"), QStringLiteral("Href"))->text, QStringLiteral("a,b"));
  EXPECT_EQ(Stored(QString(rkOptionsGeneral), QStringLiteral("Href")), nullptr);
  EXPECT_EQ(Stored(QString(rkOptionsEditing), QStringLiteral("Href")), nullptr);
}
