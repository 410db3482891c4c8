#pragma once
// The settings object: every preference of the program, each read from or
// written to its value below the product key at the moment of use, so that a
// change made anywhere is seen everywhere at once. Beside the properties it
// keeps the editable extensions and the file-dialog filters in memory, answers
// file-type questions and reaches the registry areas that hold lists (publish
// replacements, font groups, the layout of user toolbars).

#include "common/uRegistry.h"

#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <span>

namespace tabrix {

// File-dialog filters: caption and pattern pairs separated by "|".
inline constexpr QLatin1String HTMLFilesFilter{
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files (*.asp)|*.asp|"
    "Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*"};
inline constexpr QLatin1String HTMLExpressFilesFilter{
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|"
    "Tabrix Express Files (*.txe)|*.txe|ASP Files (*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*"};
inline constexpr QLatin1String GraphicsFilesFilter{
    "Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*"};
inline constexpr QLatin1String HTMLTextFilesFilter{
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|"
    "Text Files (*.txt)|*.txt|ASP Files (*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*"};
inline constexpr QLatin1String AllFilesFilter{"All Files (*.*)|*.*"};
inline constexpr QLatin1String AllGraphicsFilesFilter{
    "All Graphics Files (*.jpg,*.gif,*.png,*.tif,*.tga,*.bmp,*.pcx;*.pcd)"
    "|*.jpg;*.gif;*.png;*.tif;*.tga;*.bmp;*.pcx;*.pcd"};
inline constexpr QLatin1String SoundFilesFilter{"Sound Files (*.au)|*.au"};

enum class TOptionType { Bool, Integer, Text };

/// How a text setting reads what is stored.
enum class TTextRule {
  None,            ///< not a text
  MissingOrEmpty,  ///< unopened key, missing value or empty text gives the default
  DefaultWord,     ///< unopened key, "default" or "KeyNotExist" in any case gives the default; empty stays empty
  Raw,             ///< the text as stored, "KeyNotExist" when missing; the default when the key is missing
  Layout,          ///< the default when the key is missing; otherwise as stored, "KeyNotExist" included
};

/// What a setting does beyond its type and rule.
enum TOptionFlag : unsigned {
  ofNone = 0,
  ofFalseWithoutKey = 1u << 0,  ///< reads false while its key does not exist, its default once it does
  ofAlwaysTrue = 1u << 1,       ///< reads true whatever is stored
  ofExistingFolder = 1u << 2,   ///< the setter stores only a folder that exists
  ofSpecial = 1u << 3,          ///< a folder getter with rules of its own (see the class)
  ofReadOnly = 1u << 4,         ///< there is no setter
};

enum class TDefaultKind {
  Value,          ///< the number, or the text as given
  InAppDir,       ///< the text joined to the program folder
  InTemplateDir,  ///< the text joined to the templates folder setting
  UserDocuments,  ///< the user's documents folder (UserDocumentsFolder)
};

struct TOptionDefault {
  TDefaultKind kind = TDefaultKind::Value;
  qint32 number = 0;
  const char* text = "";
};

constexpr TOptionDefault OptionDefault(bool value) { return {TDefaultKind::Value, value ? 1 : 0, ""}; }
constexpr TOptionDefault OptionDefault(int value) { return {TDefaultKind::Value, value, ""}; }
constexpr TOptionDefault OptionDefault(const char* text) { return {TDefaultKind::Value, 0, text}; }
constexpr TOptionDefault OptionDefault(TOptionDefault d) { return d; }
constexpr TOptionDefault InAppDir(const char* relative) { return {TDefaultKind::InAppDir, 0, relative}; }
constexpr TOptionDefault InTemplateDir(const char* relative) { return {TDefaultKind::InTemplateDir, 0, relative}; }
constexpr TOptionDefault InUserDocuments() { return {TDefaultKind::UserDocuments, 0, ""}; }

/// The user's documents folder as the desktop names it, or the home folder
/// while that folder does not exist.
QString UserDocumentsFolder();
/// Lets the next call find the folder again (the suites make and remove it).
void ForgetUserDocumentsFolder();

// Three settings per colour element of the editing control: its background
// and text colours and its font style (-1 leaves the control's own).
#define TABRIX_COLOUR_ELEMENT(X, Elem, back, text)                                                           \
  X(Color##Elem##Back, Text, DefaultWord, rkOptionsAppearanceColors, rv##Elem##Back, back, ofNone)           \
  X(Color##Elem##Text, Text, DefaultWord, rkOptionsAppearanceColors, rv##Elem, text, ofNone)                 \
  X(Color##Elem##Style, Integer, None, rkOptionsAppearanceColors, rv##Elem##Style, -1, ofNone)

// The catalogue: one row per setting, in declared order.
// X(property, type, text rule, key, value name, default, flags); XR for a row without a setter.
// The stored layout is binding: value names and defaults must not change.
#define TABRIX_OPTION_CATALOGUE(X, XR)                                                                          \
  /* Options\General */                                                                                         \
  X(DlgCurrentDir, Bool, None, rkOptionsGeneral, rvUseCurrentDir, true, ofNone)                                \
  X(ParaContainer, Bool, None, rkOptionsGeneral, rvParaContainer, false, ofNone)                               \
  X(PreformatText, Bool, None, rkOptionsGeneral, rvPreText, true, ofNone)                                      \
  X(ChooseBrowser, Bool, None, rkOptionsGeneral, rvChooseBrowser, false, ofNone)                               \
  X(PreviewPublish, Bool, None, rkOptionsGeneral, rvPreviewPublish, false, ofNone)                             \
  X(SoundFX, Bool, None, rkOptionsGeneral, rvSoundEffects, true, ofNone)                                       \
  X(AnimCursor, Bool, None, rkOptionsGeneral, rvAnimCursor, false, ofNone)                                     \
  X(UseBackgroundImage, Bool, None, rkOptionsGeneral, rvUseBGImage, false, ofNone)                             \
  X(BackgroundImage, Text, DefaultWord, rkOptionsGeneral, rvBGImage, "", ofNone)                               \
  X(UseBackgroundColor, Bool, None, rkOptionsGeneral, rvUseBGColor, false, ofNone)                             \
  X(BackgroundColor, Text, DefaultWord, rkOptionsGeneral, rvBGColor, "808080", ofNone)                         \
  X(AnimSplash, Bool, None, rkOptionsGeneral, rvAnimation, true, ofNone)                                       \
  X(UseCustomFileDialog, Bool, None, rkOptionsGeneral, rvWINDialog, false, ofNone)                             \
  X(SaveClipboard, Bool, None, rkOptionsGeneral, rvSaveClipboard, true, ofNone)                                \
  X(UndoLevel, Integer, None, rkOptionsGeneral, rvUndoLevel, 10, ofNone)                                       \
  X(ReopenFiles, Bool, None, rkOptionsGeneral, rvReOpenFiles, true, ofNone)                                    \
  X(FilestoReopen, Text, DefaultWord, rkOptionsGeneral, rvFilesToOpen, "", ofNone)                             \
  X(RecordingFiles, Bool, None, rkOptionsGeneral, rvRecordingFiles, true, ofNone)                              \
  X(NormalTemplate, Text, MissingOrEmpty, rkOptionsGeneral, rvNormalTemplate, InTemplateDir("Normal.tpl"),     \
    ofNone)                                                                                                     \
  X(WelcomeMessageShown, Bool, None, rkOptionsGeneral, rvWelcomeMsgShown, false, ofNone)                       \
  X(DlgPreview, Bool, None, rkOptionsGeneral, rvDialogPreview, true, ofNone)                                   \
  X(Greeting, Bool, None, rkOptionsGeneral, rvShowGreeting, true, ofNone)                                      \
  X(ShowJavaWarning, Bool, None, rkOptionsGeneral, rvShowJavaWarning, true, ofNone)                            \
  X(ShowPublishMsg, Bool, None, rkOptionsGeneral, rvShowPublishMsg, true, ofNone)                              \
  X(ShowImageMsg, Bool, None, rkOptionsGeneral, rvShowImageMsg, true, ofNone)                                  \
  X(VersionWarning, Bool, None, rkOptionsGeneral, rvVersionWarning, false, ofNone)                             \
  X(Styles, Bool, None, rkOptionsGeneral, rvShowStyles, true, ofNone)                                          \
  X(PropertySheetHelp, Bool, None, rkOptionsGeneral, rvPSheetHelp, true, ofNone)                               \
  /* Options\Editing */                                                                                         \
  X(EditDrag, Bool, None, rkOptionsEditing, rvDragAndDrop, true, ofNone)                                       \
  X(EditPara, Bool, None, rkOptionsEditing, rvShowFields, false, ofNone)                                       \
  X(EditSmooth, Bool, None, rkOptionsEditing, rvSmooth, false, ofNone)                                         \
  X(EditRightM, Bool, None, rkOptionsEditing, rvRightMarginVisible, false, ofNone)                             \
  X(EditRightMSize, Integer, None, rkOptionsEditing, rvRightMarginSize, 80, ofNone)                            \
  X(EditAutoIndent, Bool, None, rkOptionsEditing, rvAutoIndent, false, ofNone)                                 \
  X(EditIndentSize, Integer, None, rkOptionsEditing, rvIndentSize, 4, ofNone)                                  \
  X(EditColMax, Integer, None, rkOptionsEditing, rvColumns, 1024, ofNone)                                      \
  X(EditTabSize, Integer, None, rkOptionsEditing, rvTabSize, 4, ofNone)                                        \
  X(CodeCompletionOn, Bool, None, rkOptionsEditing, rvCodeCompletion, true, ofNone)                            \
  X(CodeCompletionMode, Integer, None, rkOptionsEditing, rvCodeCompletionMode, 0, ofNone)                      \
  X(CodeCompletionDelay, Integer, None, rkOptionsEditing, rvCodeCompletionDelay, 1000, ofNone)                 \
  X(HTMLSyntax, Bool, None, rkOptionsEditing, rvSyntaxHighlight, true, ofNone)                                 \
  X(HTMLTagColor, Bool, None, rkOptionsEditing, rvTagColour, false, ofNone)                                    \
  X(HTMLToolTips, Bool, None, rkOptionsEditing, rvToolTips, true, ofNone)                                      \
  X(HTMLCoolTips, Bool, None, rkOptionsEditing, rvCoolTips, true, ofNone)                                      \
  X(HTMLImageTips, Bool, None, rkOptionsEditing, rvImageTips, true, ofNone)                                    \
  X(HTMLColorTips, Bool, None, rkOptionsEditing, rvColorTips, true, ofNone)                                    \
  X(HTMLEMTag, Bool, None, rkOptionsEditing, rvEMTag, false, ofNone)                                           \
  X(HTMLStrongTag, Bool, None, rkOptionsEditing, rvStrongTag, false, ofNone)                                   \
  X(OpenMaxDoc, Bool, None, rkOptionsEditing, rvMaximizedDoc, true, ofNone)                                    \
  X(ShowGutter, Bool, None, rkOptionsEditing, rvShowGutter, true, ofNone)                                      \
  X(LineGutter, Bool, None, rkOptionsEditing, rvLineGutter, true, ofNone)                                      \
  X(LineGutterNumber, Integer, None, rkOptionsEditing, rvLineGutterNumber, 3, ofNone)                          \
  X(ImageGutter, Bool, None, rkOptionsEditing, rvImageGutter, true, ofNone)                                    \
  X(HTMLCloseTag, Bool, None, rkOptionsEditing, rvCloseTag, false, ofNone)                                     \
  X(LowMemDoc, Bool, None, rkOptionsEditing, rvLowMemDoc, false, ofNone)                                       \
  X(ShowScout, Bool, None, rkOptionsEditing, rvShowScout, true, ofNone)                                        \
  X(ScoutView, Bool, None, rkOptionsEditing, rvScoutView, false, ofNone)                                       \
  X(EditorToolbarLarge, Bool, None, rkOptionsEditing, rvLargeEditorToolbar, true, ofFalseWithoutKey)           \
  X(DefaultDocExtension, Text, MissingOrEmpty, rkOptionsEditing, rvHTMLFileExt, "html", ofNone)                \
  X(BackupExt, Text, MissingOrEmpty, rkOptionsEditing, rvBackupExt, "bak", ofNone)                             \
  X(ExtCharConvert, Bool, None, rkOptionsEditing, rvExtConvert, false, ofNone)                                 \
  /* Options\Appearance; the editor font's two value names are crossed in the stored layout */                 \
  X(EditWordWrap, Bool, None, rkOptionsAppearance, rvWordWrap, true, ofNone)                                   \
  X(ViewFontName, Text, MissingOrEmpty, rkOptionsAppearance, rvFontSizeSpaced, "Arial", ofNone)                \
  X(ViewFontSize, Integer, None, rkOptionsAppearance, rvFontNameSpaced, 10, ofNone)                            \
  X(ViewTextColour, Text, DefaultWord, rkOptionsAppearance, rvTextColour, "000000", ofNone)                    \
  X(ViewBackColour, Text, DefaultWord, rkOptionsAppearance, rvBackColour, "FFFFFF", ofNone)                    \
  X(LocalHorizontalAlignment, Bool, None, rkOptionsAppearance, rvLocalHorizontal, true, ofNone)                \
  X(InternetHorizontalAlignment, Bool, None, rkOptionsAppearance, rvInternetHorizontal, true, ofNone)          \
  X(ProjectHorizontalAlignment, Bool, None, rkOptionsAppearance, rvProjectHorizontal, true, ofNone)            \
  X(KitbagzAreVsList, Bool, None, rkOptionsAppearance, rvKitbagzView, true, ofNone)                            \
  /* Options\Appearance\Colors */                                                                               \
  TABRIX_COLOUR_ELEMENT(X, Text, "", "")                                                                        \
  TABRIX_COLOUR_ELEMENT(X, Operator, "FFFFFF", "000080")                                                        \
  TABRIX_COLOUR_ELEMENT(X, Error, "FF0000", "FFFFFF")                                                           \
  TABRIX_COLOUR_ELEMENT(X, Tag, "FFFFFF", "0000FF")                                                             \
  TABRIX_COLOUR_ELEMENT(X, Attribute, "FFFFFF", "FF00FF")                                                       \
  TABRIX_COLOUR_ELEMENT(X, Comment, "FFFFFF", "C0C0C0")                                                         \
  TABRIX_COLOUR_ELEMENT(X, String, "FFFFFF", "008000")                                                          \
  TABRIX_COLOUR_ELEMENT(X, Integer, "FFFFFF", "000080")                                                         \
  TABRIX_COLOUR_ELEMENT(X, Enum, "FFFFFF", "800080")                                                            \
  TABRIX_COLOUR_ELEMENT(X, Color, "FFFFFF", "008080")                                                           \
  TABRIX_COLOUR_ELEMENT(X, URL, "FFFFFF", "800000")                                                             \
  TABRIX_COLOUR_ELEMENT(X, Invisible, "FFFFFF", "808080")                                                       \
  TABRIX_COLOUR_ELEMENT(X, Selection, "000000", "FFFFFF")                                                       \
  X(ColorLineNoStyle, Integer, None, rkOptionsAppearanceColors, rvLineNoStyle, -1, ofNone)                     \
  X(ColorCollapsedStyle, Integer, None, rkOptionsAppearanceColors, rvCollapsedStyle, -1, ofNone)               \
  /* Options\Directories; the Gen... rows are the stored folders themselves */                                  \
  X(DocumentDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvDocumentDir, InUserDocuments(), ofSpecial) \
  X(TemplateDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvTemplateDir, InAppDir("Template"), ofNone) \
  X(GraphicsDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvGraphicsDir,                              \
    InAppDir("HTMLFiles/Graphics"), ofSpecial)                                                                  \
  X(PublishDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvPublishDir, InAppDir("HTMLFiles"), ofNone) \
  X(AutoSaveDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvAutosaveDir, InAppDir("HTMLFiles"),       \
    ofNone)                                                                                                     \
  X(GenDocumentDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvDocumentDir, InUserDocuments(), ofNone) \
  X(GenTemplateDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvTemplateDir, InAppDir("Template"),     \
    ofNone)                                                                                                     \
  X(GenGraphicsDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvGraphicsDir,                           \
    InAppDir("HTMLFiles/Graphics"), ofNone)                                                                     \
  X(GenPublishDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvPublishDir, InAppDir("HTMLFiles"),      \
    ofNone)                                                                                                     \
  X(GenAutoSaveDirectory, Text, MissingOrEmpty, rkOptionsDirectories, rvAutosaveDir, InAppDir("HTMLFiles"),    \
    ofNone)                                                                                                     \
  X(LastHTMLDir, Text, MissingOrEmpty, rkOptionsDirectories, rvLastDocumentDir, InAppDir("HTMLFiles"),         \
    ofExistingFolder)                                                                                           \
  X(LastGraphicsDir, Text, MissingOrEmpty, rkOptionsDirectories, rvLastGraphicsDir,                            \
    InAppDir("HTMLFiles/Graphics"), ofExistingFolder)                                                           \
  X(LastMMDir, Text, MissingOrEmpty, rkOptionsDirectories, rvLastMMDir, InAppDir("htmlfiles/Multimedia"),      \
    ofExistingFolder)                                                                                           \
  /* Options\Save */                                                                                            \
  X(AutoSave, Bool, None, rkOptionsSave, rvAutoSave, true, ofNone)                                             \
  X(AutoSaveTime, Integer, None, rkOptionsSave, rvAutoSaveRate, 10, ofNone)                                    \
  X(BackupFiles, Bool, None, rkOptionsSave, rvBackupFiles, true, ofNone)                                       \
  X(SaveBrowserRefresh, Bool, None, rkOptionsSave, rvBrowserRefresh, false, ofNone)                            \
  X(StartWithNewDoc, Bool, None, rkOptionsSave, rvNewDocAtStartup, true, ofNone)                               \
  X(AllowMultiTrix, Bool, None, rkOptionsSave, rvAllowMultiTrix, false, ofNone)                                \
  /* Options\Publish */                                                                                         \
  X(PublishCR, Bool, None, rkOptionsPublish, rvRemoveCR, false, ofNone)                                        \
  X(PublishFileFormat, Integer, None, rkOptionsPublish, rvFileFormat, 0, ofNone)                               \
  X(PublishExtChar, Bool, None, rkOptionsPublish, rvExtChar, false, ofNone)                                    \
  X(PublishSlash, Bool, None, rkOptionsPublish, rvReplaceSlash, false, ofNone)                                 \
  X(PublishTagCase, Integer, None, rkOptionsPublish, rvTagCase, 0, ofNone)                                     \
  X(PublishToDir, Bool, None, rkOptionsPublish, rvUsePublishDir, false, ofNone)                                \
  /* Options\Scout */                                                                                           \
  X(ScoutToolbarLarge, Bool, None, rkOptionsScout, rvLargeScoutToolbar, true, ofFalseWithoutKey)               \
  X(IEScout, Bool, None, rkOptionsScout, rvUseIEScout, true, ofNone)                                           \
  X(IEMessageShown, Bool, None, rkOptionsScout, rvIEMsgShown, false, ofNone)                                   \
  /* Options\Browsers */                                                                                        \
  X(NetscapeBookmark, Text, Raw, rkOptionsBrowsers, rvNetscapeBookmark, "", ofNone)                            \
  X(LastBrowserUsed, Text, Raw, rkOptionsBrowsersLast, rvLastBrowser, "KeyNotExist", ofNone)                   \
  /* Config\Main */                                                                                             \
  X(TabrixLoaded, Bool, None, rkConfigMain, rvLoaded, true, ofNone)                                            \
  X(TabrixCrashed, Bool, None, rkConfigMain, rvEarlyEnd, false, ofNone)                                        \
  X(ShowTabrixCrashed, Bool, None, rkConfigMain, rvShowEarlyEnd, true, ofNone)                                 \
  /* Config\ImagePrev */                                                                                        \
  X(ImagePrevStrech, Bool, None, rkConfigImagePrev, rvStretched, false, ofNone)                                \
  /* Config\Toolbars */                                                                                         \
  X(ToolbarTips, Bool, None, rkConfigToolbars, rvTooltips, true, ofAlwaysTrue)                                 \
  X(ToolbarShortcuts, Bool, None, rkConfigToolbars, rvShortcuts, true, ofNone)                                 \
  X(TotalToolbars, Integer, None, rkConfigToolbars, rvTotalToolbars, -1, ofNone)                               \
  X(TabToolbarVisible, Bool, None, rkConfigToolbars, rvTabVisible, true, ofNone)                               \
  X(TabToolbarIndex, Integer, None, rkConfigToolbars, rvTabIndex, 0, ofNone)                                   \
  /* Config\BackToolbars */                                                                                     \
  X(TotalBackToolbars, Integer, None, rkConfigBackToolbars, rvTotalToolbars, -1, ofNone)                       \
  /* Config\Resource */                                                                                         \
  X(LeftResourceTabVisible, Bool, None, rkConfigResource, rvLeftTabVisible, true, ofFalseWithoutKey)           \
  X(RightResourceTabVisible, Bool, None, rkConfigResource, rvRightTabVisible, true, ofFalseWithoutKey)         \
  X(ResourceHidden, Bool, None, rkConfigResource, rvHidden, false, ofNone)                                     \
  X(ClipboardLines, Integer, None, rkConfigResource, rvClipLines, 20, ofNone)                                  \
  /* AutoDownloader */                                                                                          \
  XR(AutoDownloaderDir, Text, Raw, rkAutoDownloader, rvPool, "", ofReadOnly)

/// One setting of the catalogue, by its property name.
enum class TOption {
#define TABRIX_OPTION_ENUM(name, ...) name,
  TABRIX_OPTION_CATALOGUE(TABRIX_OPTION_ENUM, TABRIX_OPTION_ENUM)
#undef TABRIX_OPTION_ENUM
};

/// A row of the catalogue.
struct TOptionDef {
  TOption id;
  const char* name;  ///< the property name
  TOptionType type;
  TTextRule rule;
  QLatin1String key;        ///< below the product key
  QLatin1String valueName;
  TOptionDefault def;
  unsigned flags;
};

/// Every row, in declared order (indexed by TOption).
std::span<const TOptionDef> OptionCatalogue();
const TOptionDef& OptionDef(TOption id);

/// Applies a text rule to what was read from an open key ("KeyNotExist" for
/// a missing value) given the setting's default.
QString ApplyTextRule(TTextRule rule, const QString& stored, const QString& def);

/// A filter's caption: description, " (", the patterns with "," as ";", ")".
QString FormatFilterCaption(const QString& description, const QString& patterns);

/// Rows of the publish-replacement grid: text to replace, replacement.
using TReplacementRows = QList<QPair<QString, QString>>;

#define TABRIX_OPTION_CTYPE_Bool bool
#define TABRIX_OPTION_CTYPE_Integer qint32
#define TABRIX_OPTION_CTYPE_Text QString
#define TABRIX_OPTION_PTYPE_Bool bool
#define TABRIX_OPTION_PTYPE_Integer qint32
#define TABRIX_OPTION_PTYPE_Text const QString&

// Text values of a user toolbar's key: (accessor name, value name, default
// when the key is missing). Read by the layout rule.
#define TABRIX_TOOLBAR_TEXTS(X)       \
  X(Visible, rvVisible, "")           \
  X(Caption, rvCaption, "")           \
  X(DockedTo, rvDockedTo, "nil")      \
  X(DockPos, rvDockPos, "-1")         \
  X(DockRow, rvDockRow, "0")          \
  X(FloatBottom, rvFloatBottom, "0")  \
  X(FloatLeft, rvFloatLeft, "0")      \
  X(FloatRight, rvFloatRight, "0")    \
  X(FloatRightX, rvFloatRightX, "0")  \
  X(FloatTop, rvFloatTop, "0")

// Text values of a button's key below its toolbar's.
#define TABRIX_TOOLBAR_BUTTON_TEXTS(X) \
  X(Caption, rvButtonCaption, "")      \
  X(Type, rvButtonType, "")

class TTabrixOptions {
 public:
  /// Loads the editable extensions and the filters, writing their defaults
  /// when they are missing. A value of the wrong type never stops it.
  TTabrixOptions();
  virtual ~TTabrixOptions();
  TTabrixOptions(const TTabrixOptions&) = delete;
  TTabrixOptions& operator=(const TTabrixOptions&) = delete;

  // Kept in memory only; the start-up sets them.
  QString Version;
  QString Revision;
  QString AppTitle;

  /// Called after SetFilters.
  std::function<void(TTabrixOptions& sender)> OnFiltersChange;

  // One getter (the property's name) and one setter (Set and the name) per
  // row of the catalogue. Each call reads or writes the registry; a write
  // that fails is reported to the user.
#define TABRIX_OPTION_GETTER(name, type, ...) \
  TABRIX_OPTION_CTYPE_##type name() const { return Read##type##Option(TOption::name); }
#define TABRIX_OPTION_ACCESSORS(name, type, ...) \
  TABRIX_OPTION_GETTER(name, type)               \
  void Set##name(TABRIX_OPTION_PTYPE_##type value) { Write##type##Option(TOption::name, value); }
  TABRIX_OPTION_CATALOGUE(TABRIX_OPTION_ACCESSORS, TABRIX_OPTION_GETTER)
#undef TABRIX_OPTION_ACCESSORS
#undef TABRIX_OPTION_GETTER

  // The getters with rules of their own:
  // DocumentDirectory: LastHTMLDir when "UseCurrentDir" is set (missing reads
  //   false here, unlike DlgCurrentDir); otherwise the stored folder, or the
  //   open web site's folder while the WebSites panel exists; empty text or
  //   "KeyNotExist" gives the user's documents folder, where a new page is
  //   found again (not the program folder's hidden "HTMLFiles").
  // GraphicsDirectory: the same with LastGraphicsDir and the stored graphics
  //   folder; it does not follow the web site, whose folder holds documents.

  /// Any setting by its row: a bool, qint32 or QString in a QVariant.
  QVariant Get(TOption id) const;
  /// Writes any setting; false (and nothing written) for a row without a
  /// setter or a value of the wrong type.
  bool Set(TOption id, const QVariant& value);

  /// True when the extension, with one leading "." dropped, is one of the
  /// editable extensions (ignoring case). Empty text is not editable: files
  /// without an extension are common here and are rarely documents.
  bool IsEditableExtension(const QString& extension) const;
  /// True when the file name's extension contains gif, png, jpg or jpeg.
  static bool IsWebImage(const QString& fileName);
  /// As IsWebImage, also for tif, tga, bmp, pcx and pcd.
  static bool IsImageFile(const QString& fileName);

  void GetExtensions(QStringList& list) const;
  /// Replaces the extensions and stores them.
  void SetExtensions(const QStringList& list);
  /// Rewrites "Options\Extensions" from the list.
  void SaveExtensions();

  /// Lines "description=patterns" (patterns separated by ",").
  void GetFilters(QStringList& list) const;
  /// Replaces the filters, stores them and calls OnFiltersChange.
  void SetFilters(const QStringList& list);
  /// Rewrites "Options\Filters" from the list.
  void SaveFilters();
  /// The patterns of the filter at index (0-based) separated by ";"; "*.*"
  /// when there is no such filter.
  QString GetFilterPattern(int index) const;
  /// One FormatFilterCaption per filter, in order.
  void GetFilterCaptions(QStringList& list) const;

  /// Fills the list with "text=replacement" lines; returns their number.
  int LoadPublishReplacements(QStringList& list) const;
  /// Rewrites the replacements from the rows whose first cell is not empty.
  void SavePublishReplacements(const TReplacementRows& rows);
  /// Every tag built by the formatting commands passes through here; tags
  /// are kept as built.
  static QString FormatTag(const QString& tag);

  /// The font groups (value names of "Config\Fonts"); the list stays as it
  /// was when the key cannot be opened.
  void GetFontNames(QStringList& list);
  /// The fonts of a group separated by ", "; empty when there is no such group.
  QString ReadFont(const QString& group);
  void WriteFont(const QString& group, const QString& fonts);
  void DeleteFont(const QString& group);

  // The layout of user toolbar n (numbered from 1) and of its button m, kept
  // below "Config\Toolbars\Toolbar<n>[\Button<m>]". A text getter gives its
  // default when the key is missing and "KeyNotExist" when only the value is.
  qint32 GetToolbarButtonCount(int toolbar) const;
  void SetToolbarButtonCount(int toolbar, qint32 count);
#define TABRIX_TOOLBAR_TEXT_ACCESSORS(name, value, def)                                                         \
  QString GetToolbar##name(int toolbar) const { return ReadTextAt(ToolbarKey(toolbar), value, TTextRule::Layout, \
                                                                  QStringLiteral(def)); }                       \
  void SetToolbar##name(int toolbar, const QString& text) { WriteTextAt(ToolbarKey(toolbar), value, text); }
  TABRIX_TOOLBAR_TEXTS(TABRIX_TOOLBAR_TEXT_ACCESSORS)
#undef TABRIX_TOOLBAR_TEXT_ACCESSORS
#define TABRIX_TOOLBAR_BUTTON_ACCESSORS(name, value, def)                                                      \
  QString GetToolbarButton##name(int toolbar, int button) const {                                              \
    return ReadTextAt(ButtonKey(toolbar, button), value, TTextRule::Layout, QStringLiteral(def));              \
  }                                                                                                            \
  void SetToolbarButton##name(int toolbar, int button, const QString& text) {                                  \
    WriteTextAt(ButtonKey(toolbar, button), value, text);                                                      \
  }
  TABRIX_TOOLBAR_BUTTON_TEXTS(TABRIX_TOOLBAR_BUTTON_ACCESSORS)
#undef TABRIX_TOOLBAR_BUTTON_ACCESSORS

  static QString ToolbarKey(int toolbar);
  static QString ButtonKey(int toolbar, int button);

 protected:
  /// Opens a section below the product key on a handle of the caller's own;
  /// every access goes through here, so no two accesses share an open key.
  virtual bool OpenSection(TTabrixReg& reg, const QString& section, bool canCreate) const;

 private:
  bool ReadBoolOption(TOption id) const;
  qint32 ReadIntegerOption(TOption id) const;
  QString ReadTextOption(TOption id) const;
  void WriteBoolOption(TOption id, bool value);
  void WriteIntegerOption(TOption id, qint32 value);
  void WriteTextOption(TOption id, const QString& value);

  QString DefaultText(const TOptionDef& row) const;
  QString ConfiguredFolder(const TOptionDef& row, TOption lastUsed, bool followWebSite) const;
  bool ReadBoolAt(const QString& section, const QString& name, bool def) const;
  QString ReadTextAt(const QString& section, const QString& name, TTextRule rule, const QString& def) const;
  void WriteTextAt(const QString& section, const QString& name, const QString& text);

  // The handle the one-value getters read through. A handle remembers the
  // keys it opened while the store keeps its nodes, so a getter costs a
  // look-up, not a walk of the key path; each getter opens its section
  // afresh and calls nothing else while it is open.
  mutable TTabrixReg reader_;

  /// Opens the section (creating it) and runs the write; reports a failure
  /// once until a later write succeeds. False when it failed.
  bool WriteSection(const QString& section, const std::function<void(TTabrixReg&)>& write);
  /// Deletes the section and writes it afresh.
  void RewriteSection(const QString& section, const std::function<void(TTabrixReg&)>& write);
  void ReportWriteFailure(const QString& section, const QString& reason);

  void LoadExtensions();
  bool ReadExtensions();
  void LoadFilters();
  bool ReadFilters();

  QStringList filters_;
  QStringList extensions_;
  bool writeFailureReported_ = false;
};

/// The program's settings object, made on first use.
TTabrixOptions& TabrixOptions();
/// Frees it; the next use makes a fresh one from the store as it is then.
void ReleaseTabrixOptions();

}  // namespace tabrix
