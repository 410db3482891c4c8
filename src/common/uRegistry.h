/*
 * Names the keys and values the program's settings are stored under and gives the calls that read
 * them. A caller opens a section with OpenSection, then passes value names to the ReadReg
 * functions, which look only in the key open at that moment; a value name does not say which key
 * it belongs to, so the order matters. The calls without a handle share the one object behind
 * TabrixReg(), so code that opens another section in between changes what the next read sees. The
 * names are compile-time constants and can be used even while static objects are being
 * constructed.
 */
#pragma once
// The registry object through which every part reads and writes its settings
// below the product key, and the program-wide table of key paths and value
// names, so that every part spells a key or value the same way.

#include "platform/Registry.h"

#include <QLatin1String>
#include <QStringList>
#include <array>

namespace tabrix {

/// The product key, relative to the root key.
inline constexpr QLatin1String rkProduct{"Software\\Brindle\\Tabrix5"};

// Marker.
inline constexpr QLatin1String rnKeyNotExist{"KeyNotExist"};

// Keys.
inline constexpr QLatin1String rkAutoDownloader{"AutoDownloader"};
// Section paths have no leading backslash, because OpenSection opens the product key first and
// looks for the section below it. The doubled backslash in the source is one separator: this path
// leads from the product key to Partners and from there to Interactor.
inline constexpr QLatin1String rkPartnersInteractor{"Partners\\Interactor"};
inline constexpr QLatin1String rkPartnersLinkBot{"Partners\\LinkBot"};
inline constexpr QLatin1String rkPartnersPSP{"Partners\\PSP"};
inline constexpr QLatin1String rkOptionsGeneral{"Options\\General"};
inline constexpr QLatin1String rkOptionsDirectories{"Options\\Directories"};
inline constexpr QLatin1String rkOptionsEditing{"Options\\Editing"};
inline constexpr QLatin1String rkOptionsAppearance{"Options\\Appearance"};
// A key below rkOptionsAppearance, not a value in it. Its values are not reached while
// Options\Appearance is the open section, and the path must be given in full, since OpenSection
// takes every section from the product key and not from the section opened before.
inline constexpr QLatin1String rkOptionsAppearanceColors{"Options\\Appearance\\Colors"};
inline constexpr QLatin1String rkOptionsSave{"Options\\Save"};
inline constexpr QLatin1String rkOptionsPublish{"Options\\Publish"};
inline constexpr QLatin1String rkOptionsScout{"Options\\Scout"};
inline constexpr QLatin1String rkOptionsBrowsers{"Options\\Browsers"};
// A key, while rvLastBrowser further down is a value name. The prefix tells the two apart: rk
// constants go to OpenSection or OpenKey, rv constants to the reads on the key then open.
inline constexpr QLatin1String rkOptionsBrowsersLast{"Options\\Browsers\\Last"};
inline constexpr QLatin1String rkOptionsExtensions{"Options\\Extensions"};
inline constexpr QLatin1String rkOptionsFilters{"Options\\Filters"};
inline constexpr QLatin1String rkOptionsFirewall{"Options\\Firewall"};
inline constexpr QLatin1String rkOptionsWebSites{"Options\\WebSites"};
inline constexpr QLatin1String rkConfigToolbars{"Config\\Toolbars"};
inline constexpr QLatin1String rkConfigBackToolbars{"Config\\BackToolbars"};
// Shares its parent with the numbered toolbar keys built from rkToolbarPrefix. Code that lists the
// subkeys of Config\Toolbars can therefore meet Macros beside Toolbar1, and has to check the
// prefix before it reads a number from the name.
inline constexpr QLatin1String rkConfigToolbarsMacros{"Config\\Toolbars\\Macros"};
inline constexpr QLatin1String rkConfigScout{"Config\\Scout"};
inline constexpr QLatin1String rkConfigMain{"Config\\Main"};
inline constexpr QLatin1String rkConfigBackground{"Config\\Background"};
inline constexpr QLatin1String rkConfigResource{"Config\\Resource"};
// The last part is written with a space. It is a different key from rkRecentFiles, which is
// RecentFiles in one word directly below the product key, so the two constants cannot be
// exchanged.
inline constexpr QLatin1String rkConfigRecentFiles{"Config\\Recent Files"};
inline constexpr QLatin1String rkConfigClipboard{"Config\\Clipboard"};
// Sits directly below the product key, without the Config part its neighbours have, and rkProjects
// does the same. Adding the part for uniformity would send reads to another key, where values
// already stored are not found.
inline constexpr QLatin1String rkSyntaxFiles{"SyntaxFiles"};
inline constexpr QLatin1String rkConfigRemoteDlg{"Config\\RemoteDlg"};
inline constexpr QLatin1String rkProjects{"Projects"};
inline constexpr QLatin1String rkConfigImagePrev{"Config\\ImagePrev"};
inline constexpr QLatin1String rkConfigFonts{"Config\\Fonts"};

// Auto-downloader value.
inline constexpr QLatin1String rvPool{"pool"};

// Sound scheme key, relative to the root key.
inline constexpr QLatin1String rkAppEventsTabrix{"AppEvents\\Schemes\\Apps\\Tabrix"};
// The sound file of an event: the default value of this subkey of the event's key.
inline constexpr QLatin1String rkSoundCurrent{".current"};

// The lighter edition's settings, from the root key, and its program value.
inline constexpr QLatin1String rkExpressGeneral{"\\Software\\Brindle\\Tabrix Express\\General"};
// Belongs to rkExpressGeneral, whose path starts with a backslash because it counts from the root
// key, unlike the sections above that count from the product key. Neither of the two constants is
// listed in RegistryNameTable.
inline constexpr QLatin1String rvExpressPath{"Path"};

// Further keys and subkey names.
inline constexpr QLatin1String rkRecentFiles{"RecentFiles"};
// Also the parent of rkInternetServers and rkInternetLeftovers. Those two spell the whole path
// again instead of building on this constant, so a change of the text here has to be made in all
// three.
inline constexpr QLatin1String rkInternet{"Internet"};
inline constexpr QLatin1String rkHTMLTags{"HTMLTags"};
// The key is spelled TagColor, the value name rvTagColour is spelled TagColour. Both are stored
// spellings, and making them agree would cut one of them off from the data already saved.
inline constexpr QLatin1String rkTagColor{"TagColor"};
inline constexpr QLatin1String rkTagShortCuts{"TagShortCuts"};
inline constexpr QLatin1String rkTagsHide{"TagsHide"};
inline constexpr QLatin1String rkInternetServers{"Internet\\Servers"};

// Declared value names.
inline constexpr QLatin1String rvPassiveTransfer{"PassiveTransfer"};
// The same text as rvButtonType. Which setting is meant follows from the open key alone, so a read
// with the right name after opening the wrong section can still find a value, only not the one
// wanted.
inline constexpr QLatin1String rvType{"Type"};
inline constexpr QLatin1String rvHostName{"HostName"};
inline constexpr QLatin1String rvUserID{"UserID"};
inline constexpr QLatin1String rvPassword{"Password"};
inline constexpr QLatin1String rvPort{"Port"};

// Settings value names.
inline constexpr QLatin1String rvUseCurrentDir{"UseCurrentDir"};
inline constexpr QLatin1String rvParaContainer{"ParaContainer"};
inline constexpr QLatin1String rvPreText{"PreText"};
inline constexpr QLatin1String rvNetscapeBookmark{"NetscapeBookmark"};
inline constexpr QLatin1String rvChooseBrowser{"ChooseBrowser"};
inline constexpr QLatin1String rvLastBrowser{"LastBrowser"};
inline constexpr QLatin1String rvPreviewPublish{"PreviewPublish"};
inline constexpr QLatin1String rvSoundEffects{"SoundEffects"};
inline constexpr QLatin1String rvAnimCursor{"AnimCursor"};
inline constexpr QLatin1String rvUseBGImage{"UseBGImage"};
inline constexpr QLatin1String rvBGImage{"BGImage"};
inline constexpr QLatin1String rvUseBGColor{"UseBGColor"};
inline constexpr QLatin1String rvBGColor{"BGColor"};
inline constexpr QLatin1String rvAnimation{"Animation"};
inline constexpr QLatin1String rvWINDialog{"WINDialog"};
inline constexpr QLatin1String rvSaveClipboard{"SaveClipboard"};
inline constexpr QLatin1String rvShowGreeting{"ShowGreeting"};
inline constexpr QLatin1String rvShowJavaWarning{"ShowJavaWarning"};
inline constexpr QLatin1String rvShowPublishMsg{"ShowPublishMsg"};
inline constexpr QLatin1String rvShowImageMsg{"ShowImageMsg"};
inline constexpr QLatin1String rvDialogPreview{"DialogPreview"};
inline constexpr QLatin1String rvUndoLevel{"UndoLevel"};
inline constexpr QLatin1String rvReOpenFiles{"ReOpenFiles"};
inline constexpr QLatin1String rvFilesToOpen{"FilesToOpen"};
inline constexpr QLatin1String rvRecordingFiles{"RecordingFiles"};
inline constexpr QLatin1String rvVersionWarning{"VersionWarning"};
inline constexpr QLatin1String rvShowStyles{"ShowStyles"};
inline constexpr QLatin1String rvExtConvert{"ExtConvert"};
inline constexpr QLatin1String rvHTMLFileExt{"HTMLFileExt"};
inline constexpr QLatin1String rvBackupExt{"BackupExt"};
// The stored name has a space that the constant's name does not show. A name typed from the
// identifier would be LowerCaseTags, a different value, and a read of it would give the caller's
// default.
inline constexpr QLatin1String rvLowerCaseTags{"LowerCase Tags"};
inline constexpr QLatin1String rvDragAndDrop{"DragAndDrop"};
inline constexpr QLatin1String rvShowFields{"ShowFields"};
inline constexpr QLatin1String rvSmooth{"Smooth"};
inline constexpr QLatin1String rvRightMarginVisible{"RightMarginVisible"};
inline constexpr QLatin1String rvRightMarginSize{"RightMarginSize"};
inline constexpr QLatin1String rvAutoIndent{"AutoIndent"};
inline constexpr QLatin1String rvIndentSize{"IndentSize"};
inline constexpr QLatin1String rvColumns{"Columns"};
inline constexpr QLatin1String rvTabSize{"TabSize"};
inline constexpr QLatin1String rvSyntaxHighlight{"SyntaxHighlight"};
inline constexpr QLatin1String rvTagColour{"TagColour"};
// Spelled with a capital T in the middle, while rvTooltips is stored as Tooltips. The two differ
// in the case of one letter only, so take care to pick the constant that goes with the section
// being read.
inline constexpr QLatin1String rvToolTips{"ToolTips"};
inline constexpr QLatin1String rvCoolTips{"CoolTips"};
inline constexpr QLatin1String rvImageTips{"ImageTips"};
inline constexpr QLatin1String rvColorTips{"ColorTips"};
inline constexpr QLatin1String rvEMTag{"EMTag"};
inline constexpr QLatin1String rvStrongTag{"StrongTag"};
inline constexpr QLatin1String rvShowGutter{"ShowGutter"};
inline constexpr QLatin1String rvLineGutter{"LineGutter"};
inline constexpr QLatin1String rvLineGutterNumber{"LineGutterNumber"};
inline constexpr QLatin1String rvImageGutter{"ImageGutter"};
inline constexpr QLatin1String rvMaximizedDoc{"MaximizedDoc"};
inline constexpr QLatin1String rvCloseTag{"CloseTag"};
inline constexpr QLatin1String rvLowMemDoc{"LowMemDoc"};
inline constexpr QLatin1String rvShowScout{"ShowScout"};
inline constexpr QLatin1String rvScoutView{"ScoutView"};
inline constexpr QLatin1String rvLargeEditorToolbar{"LargeEditorToolbar"};
inline constexpr QLatin1String rvIEMsgShown{"IEMsgShown"};
inline constexpr QLatin1String rvWelcomeMsgShown{"WelcomeMsgShown"};

// Syntax colours (background, text, style per element).
inline constexpr QLatin1String rvTextBack{"TextBack"};
// The middle name of a triple. Most elements follow one pattern: the bare name holds the text
// colour, the name with Back added the background and the name with Style added the style. For the
// element Tag that gives TagBack, Tag and TagStyle. Use the constants rather than names joined
// from parts, since rvURLStyle and the LineNo names depart from the pattern.
inline constexpr QLatin1String rvText{"Text"};
inline constexpr QLatin1String rvTextStyle{"TextStyle"};
inline constexpr QLatin1String rvOperatorBack{"OperatorBack"};
inline constexpr QLatin1String rvOperator{"Operator"};
inline constexpr QLatin1String rvOperatorStyle{"OperatorStyle"};
inline constexpr QLatin1String rvErrorBack{"ErrorBack"};
inline constexpr QLatin1String rvError{"Error"};
inline constexpr QLatin1String rvErrorStyle{"ErrorStyle"};
inline constexpr QLatin1String rvTagBack{"TagBack"};
inline constexpr QLatin1String rvTag{"Tag"};
inline constexpr QLatin1String rvTagStyle{"TagStyle"};
inline constexpr QLatin1String rvAttributeBack{"AttributeBack"};
inline constexpr QLatin1String rvAttribute{"Attribute"};
inline constexpr QLatin1String rvAttributeStyle{"AttributeStyle"};
inline constexpr QLatin1String rvCommentBack{"CommentBack"};
inline constexpr QLatin1String rvComment{"Comment"};
inline constexpr QLatin1String rvCommentStyle{"CommentStyle"};
inline constexpr QLatin1String rvStringBack{"StringBack"};
// The name of a syntax element, as rvInteger below is. Neither has to do with the data types
// String and Integer that ReadRegString and ReadRegInteger check for; a value called String may
// well hold a number.
inline constexpr QLatin1String rvString{"String"};
inline constexpr QLatin1String rvStringStyle{"StringStyle"};
inline constexpr QLatin1String rvIntegerBack{"IntegerBack"};
inline constexpr QLatin1String rvInteger{"Integer"};
inline constexpr QLatin1String rvIntegerStyle{"IntegerStyle"};
inline constexpr QLatin1String rvEnumBack{"EnumBack"};
inline constexpr QLatin1String rvEnum{"Enum"};
inline constexpr QLatin1String rvEnumStyle{"EnumStyle"};
inline constexpr QLatin1String rvColorBack{"ColorBack"};
inline constexpr QLatin1String rvColor{"Color"};
inline constexpr QLatin1String rvColorStyle{"ColorStyle"};
inline constexpr QLatin1String rvURLBack{"URLBack"};
inline constexpr QLatin1String rvURL{"URL"};
// Stored with STYLE in capitals, unlike the other names of this group. Joining URL and Style gives
// URLStyle, which is not this text, so a loop over the elements should take the name from here.
inline constexpr QLatin1String rvURLStyle{"URLSTYLE"};
inline constexpr QLatin1String rvInvisibleBack{"InvisibleBack"};
inline constexpr QLatin1String rvInvisible{"Invisible"};
inline constexpr QLatin1String rvInvisibleStyle{"InvisibleStyle"};
inline constexpr QLatin1String rvSelectionBack{"SelectionBack"};
inline constexpr QLatin1String rvSelection{"Selection"};
inline constexpr QLatin1String rvSelectionStyle{"SelectionStyle"};
inline constexpr QLatin1String rvCollapsedBack{"CollapsedBack"};
inline constexpr QLatin1String rvCollapsed{"Collapsed"};
inline constexpr QLatin1String rvCollapsedStyle{"CollapsedStyle"};
// This element has two names, not three: there is no LineNoBack, and the text colour is under
// LineNoText instead of a bare LineNo. Code that treats the elements alike needs a case of its own
// for it.
inline constexpr QLatin1String rvLineNoText{"LineNoText"};
inline constexpr QLatin1String rvLineNoStyle{"LineNoStyle"};

// Further value names.
inline constexpr QLatin1String rvFontName{"FontName"};
// Stored without a space, while rvFontSizeSpaced is Font Size with one; rvFontName and
// rvFontNameSpaced differ in the same way. They are separate values, and writing one does not
// change what a read of the other returns.
inline constexpr QLatin1String rvFontSize{"FontSize"};
// The same text as rvWordWrap below, so in the same key both constants reach the same value. A new
// text for one of them would split the setting in two.
inline constexpr QLatin1String rvWordWrapDeclared{"WordWrap"};
inline constexpr QLatin1String rvScoutRefresh{"ScoutRefresh"};
inline constexpr QLatin1String rvScoutRefreshRate{"ScoutRefreshRate"};
inline constexpr QLatin1String rvScoutRefreshSave{"ScoutRefreshSave"};
inline constexpr QLatin1String rvUseIEScout{"UseIEScout"};
inline constexpr QLatin1String rvTagRefresh{"TagRefresh"};
inline constexpr QLatin1String rvSizeDisable{"SizeDisable"};
inline constexpr QLatin1String rvSizeLimit{"SizeLimit"};
inline constexpr QLatin1String rvLargeScoutToolbar{"LargeScoutToolbar"};
inline constexpr QLatin1String rvLeftTabVisible{"LeftTabVisible"};
inline constexpr QLatin1String rvRightTabVisible{"RightTabVisible"};
inline constexpr QLatin1String rvFileSplit{"FileSplit"};
inline constexpr QLatin1String rvPanelCount{"PanelCount"};
inline constexpr QLatin1String rvCurrentPanel{"CurrentPanel"};
inline constexpr QLatin1String rvHidden{"Hidden"};
inline constexpr QLatin1String rvClipLines{"ClipLines"};
inline constexpr QLatin1String rvDocumentDir{"DocumentDir"};
inline constexpr QLatin1String rvTemplateDir{"TemplateDir"};
inline constexpr QLatin1String rvNormalTemplate{"NormalTemplate"};
inline constexpr QLatin1String rvGraphicsDir{"GraphicsDir"};
inline constexpr QLatin1String rvBackgroundDir{"BackgroundDir"};
inline constexpr QLatin1String rvPublishDir{"PublishDir"};
inline constexpr QLatin1String rvUsePublishDir{"UsePublishDir"};
inline constexpr QLatin1String rvAutosaveDir{"AutosaveDir"};
// Another name stored with a space, although the directory names around it are single words. The
// space is part of the name a read looks for.
inline constexpr QLatin1String rvBrowserPath{"Browser Path"};
inline constexpr QLatin1String rvHelpDir{"HelpDir"};
inline constexpr QLatin1String rvLastDocumentDir{"LastDocumentDir"};
inline constexpr QLatin1String rvLastGraphicsDir{"LastGraphicsDir"};
inline constexpr QLatin1String rvLastMMDir{"LastMMDir"};
inline constexpr QLatin1String rvAutoSave{"AutoSave"};
inline constexpr QLatin1String rvAutoSaveRate{"AutoSaveRate"};
inline constexpr QLatin1String rvBackupFiles{"BackupFiles"};
inline constexpr QLatin1String rvBrowserRefresh{"BrowserRefresh"};
inline constexpr QLatin1String rvNewDocAtStartup{"NewDocAtStartup"};
inline constexpr QLatin1String rvAllowMultiTrix{"AllowMultiTrix"};
inline constexpr QLatin1String rvScoutRuler{"ScoutRuler"};
inline constexpr QLatin1String rvScoutWidth{"ScoutWidth"};
inline constexpr QLatin1String rvRemoveCR{"RemoveCR"};
inline constexpr QLatin1String rvFileFormat{"FileFormat"};
inline constexpr QLatin1String rvExtChar{"ExtChar"};
inline constexpr QLatin1String rvReplaceSlash{"ReplaceSlash"};
inline constexpr QLatin1String rvTagCase{"TagCase"};
inline constexpr QLatin1String rvReplacements{"Replacements"};
inline constexpr QLatin1String rvUseWizard{"UseWizard"};
inline constexpr QLatin1String rvCurrent{"Current"};
inline constexpr QLatin1String rvDocuments{"Documents"};
// Puts WordWrap into RegistryNameTable a second time, next to rvWordWrapDeclared. Other texts
// repeat there too, so a set built from the table has fewer members than the array, and a search
// by text finds just the first of two equal entries.
inline constexpr QLatin1String rvWordWrap{"WordWrap"};
inline constexpr QLatin1String rvFontSizeSpaced{"Font Size"};
inline constexpr QLatin1String rvFontNameSpaced{"Font Name"};
// This and rvBackColour are spelled with a space and with Colour, while the syntax names above use
// Text, TextBack and Color. A read with a name from the other group looks for a different value.
inline constexpr QLatin1String rvTextColour{"Text Colour"};
inline constexpr QLatin1String rvBackColour{"Back Colour"};
inline constexpr QLatin1String rvFontBold{"Font Bold"};
inline constexpr QLatin1String rvFontItalic{"Font Italic"};
inline constexpr QLatin1String rvFontUnderline{"Font Underline"};
inline constexpr QLatin1String rvLocalHorizontal{"Local Horizontal"};
inline constexpr QLatin1String rvInternetHorizontal{"Internet Horizontal"};
inline constexpr QLatin1String rvProjectHorizontal{"Project Horizontal"};
inline constexpr QLatin1String rvKitbagzView{"KitbagzView"};
inline constexpr QLatin1String rvLarge{"Large"};
inline constexpr QLatin1String rvCaptions{"Captions"};
inline constexpr QLatin1String rvTooltips{"Tooltips"};
inline constexpr QLatin1String rvShortcuts{"Shortcuts"};
inline constexpr QLatin1String rvDockHeight{"Dock Height"};
inline constexpr QLatin1String rvDocked{"Docked"};
inline constexpr QLatin1String rvPosition{"Position"};
inline constexpr QLatin1String rvLine{"Line"};
inline constexpr QLatin1String rvMain{"Main"};
inline constexpr QLatin1String rvFormat{"Format"};
inline constexpr QLatin1String rvInsert{"Insert"};
inline constexpr QLatin1String rvStyles{"Styles"};
// Equal to rvHidden, so the choice between the two constants has no effect on what is read or
// written; the open key decides whose setting it is.
inline constexpr QLatin1String rvHiddenDeclared{"Hidden"};
inline constexpr QLatin1String rvTabVisible{"TabVisible"};
inline constexpr QLatin1String rvTabIndex{"TabIndex"};
inline constexpr QLatin1String rvTotalToolbars{"TotalToolbars"};
inline constexpr QLatin1String rvTotalButtons{"TotalButtons"};
// Equal to rvButtonCaption. A toolbar's key and a button's key below it can each hold a Caption,
// so open the button's own key before reading its caption, or the toolbar's is what the read
// finds.
inline constexpr QLatin1String rvCaption{"Caption"};
inline constexpr QLatin1String rvDockedTo{"DockedTo"};
inline constexpr QLatin1String rvDockPos{"DockPos"};
inline constexpr QLatin1String rvDockRow{"DockRow"};
inline constexpr QLatin1String rvFloatBottom{"FloatBottom"};
inline constexpr QLatin1String rvFloatLeft{"FloatLeft"};
inline constexpr QLatin1String rvFloatRight{"FloatRight"};
inline constexpr QLatin1String rvFloatRightX{"FloatRightX"};
inline constexpr QLatin1String rvFloatTop{"FloatTop"};
// Equal to rvVisibleDeclared. A docking tool panel's placement uses this name as well, so its
// meaning depends on the section that is open.
inline constexpr QLatin1String rvVisible{"Visible"};
inline constexpr QLatin1String rvButtonCaption{"Caption"};
inline constexpr QLatin1String rvShortcut{"Shortcut"};
inline constexpr QLatin1String rvButtonType{"Type"};
inline constexpr QLatin1String rvRight{"Right"};
inline constexpr QLatin1String rvLeft{"Left"};
inline constexpr QLatin1String rvTop{"Top"};
inline constexpr QLatin1String rvHeight{"Height"};
inline constexpr QLatin1String rvWidth{"Width"};
inline constexpr QLatin1String rvMaximized{"Maximized"};
inline constexpr QLatin1String rvVisibleDeclared{"Visible"};
// The placement of a docking tool panel also uses rvDocked, rvDockedTo, rvLeft,
// rvTop, rvWidth, rvHeight and rvVisible.
inline constexpr QLatin1String rvLastDocked{"LastDocked"};
// Left out of RegistryNameTable together with rvLastDocked, although the names around them are in
// it. Code that walks the table will not meet these two.
inline constexpr QLatin1String rvRolled{"Rolled"};

// Sound-scheme events.
inline constexpr QLatin1String seTabrixStartup{"TabrixStartup"};
// Event names are keys below rkAppEventsTabrix, which counts from the root key and not from the
// product key, so OpenSection does not lead there. The sound file for this event is the default
// value of AppEvents\Schemes\Apps\Tabrix\TabrixShutdown\.current. That value has no name, and
// GetValueLines would skip it.
inline constexpr QLatin1String seTabrixShutdown{"TabrixShutdown"};
inline constexpr QLatin1String seTabrixOpen{"TabrixOpen"};
inline constexpr QLatin1String seTabrixClose{"TabrixClose"};
inline constexpr QLatin1String seTabrixUploaded{"TabrixUploaded"};
inline constexpr QLatin1String seTabrixFTPConnect{"TabrixFTPConnect"};
inline constexpr QLatin1String seTabrixFTPDisconnect{"TabrixFTPDisconnect"};
inline constexpr QLatin1String seTabrixDownloaded{"TabrixDownloaded"};
inline constexpr QLatin1String seTabrixDock{"TabrixDock"};

// Last entries.
inline constexpr QLatin1String rvContents{"Contents"};
inline constexpr QLatin1String rvStretched{"Stretched"};
// The last entry of RegistryNameTable. The array's size is written by hand: one name more than the
// size allows does not compile, but a size that is too large does, and leaves null strings at the
// end. A name added or removed therefore has to change the number too.
inline constexpr QLatin1String rvPSheetHelp{"PSheetHelp"};

// Names the table above lacks but other settings use.
inline constexpr QLatin1String rvCodeCompletion{"CodeCompletion"};
// None of the names from this group on are in RegistryNameTable. They are read like the others,
// but code that goes by the table does not know them.
inline constexpr QLatin1String rvCodeCompletionMode{"CodeCompletionMode"};
inline constexpr QLatin1String rvCodeCompletionDelay{"CodeCompletionDelay"};
inline constexpr QLatin1String rvLoaded{"Loaded"};
inline constexpr QLatin1String rvEarlyEnd{"EarlryEnd"};  // the stored spelling
// Spelled regularly, unlike the stored text of rvEarlyEnd above. Correcting that text to match
// this one would make reads miss the flag in settings already saved and return the default
// instead.
inline constexpr QLatin1String rvShowEarlyEnd{"ShowEarlyEnd"};
inline constexpr QLatin1String rvDownloadURL{"DownloadURL"};
inline constexpr QLatin1String rvTabrixPath{"TabrixPath"};
inline constexpr QLatin1String rvTabrixLinkURL{"TabrixLinkURL"};
inline constexpr QLatin1String rvTabrixLinkImage{"TabrixLinkImage"};
// What uploads left on each FTP account for a later connection to set right.
inline constexpr QLatin1String rkInternetLeftovers{"Internet\\Leftovers"};

// The keys of one user toolbar below "Config\Toolbars" and of one of its
// buttons below that: the prefix followed by the number in decimal.
inline constexpr QLatin1String rkToolbarPrefix{"Toolbar"};
// With toolbar 2 and button 14 the path becomes Config\Toolbars\Toolbar2\Button14. The number has
// no leading zeros or end mark, so Button1 is also the beginning of Button14; compare the whole
// name or parse all the digits, not just the start.
inline constexpr QLatin1String rkButtonPrefix{"Button"};

/// The whole table in its fixed order.
inline constexpr std::array<QLatin1String, 261> RegistryNameTable{
    rnKeyNotExist,
    rkAutoDownloader,
    rkPartnersInteractor,
    rkPartnersLinkBot,
    rkPartnersPSP,
    rkOptionsGeneral,
    rkOptionsDirectories,
    rkOptionsEditing,
    rkOptionsAppearance,
    rkOptionsAppearanceColors,
    rkOptionsSave,
    rkOptionsPublish,
    rkOptionsScout,
    rkOptionsBrowsers,
    rkOptionsBrowsersLast,
    rkOptionsExtensions,
    rkOptionsFilters,
    rkOptionsFirewall,
    rkOptionsWebSites,
    rkConfigToolbars,
    rkConfigBackToolbars,
    rkConfigToolbarsMacros,
    rkConfigScout,
    rkConfigMain,
    rkConfigBackground,
    rkConfigResource,
    rkConfigRecentFiles,
    rkConfigClipboard,
    rkSyntaxFiles,
    rkConfigRemoteDlg,
    rkProjects,
    rkConfigImagePrev,
    rkConfigFonts,
    rvPool,
    rkAppEventsTabrix,
    rkRecentFiles,
    rkInternet,
    rkHTMLTags,
    rkTagColor,
    rkTagShortCuts,
    rkTagsHide,
    rkInternetServers,
    rvPassiveTransfer,
    rvType,
    rvHostName,
    rvUserID,
    rvPassword,
    rvPort,
    rvUseCurrentDir,
    rvParaContainer,
    rvPreText,
    rvNetscapeBookmark,
    rvChooseBrowser,
    rvLastBrowser,
    rvPreviewPublish,
    rvSoundEffects,
    rvAnimCursor,
    rvUseBGImage,
    rvBGImage,
    rvUseBGColor,
    rvBGColor,
    rvAnimation,
    rvWINDialog,
    rvSaveClipboard,
    rvShowGreeting,
    rvShowJavaWarning,
    rvShowPublishMsg,
    rvShowImageMsg,
    rvDialogPreview,
    rvUndoLevel,
    rvReOpenFiles,
    rvFilesToOpen,
    rvRecordingFiles,
    rvVersionWarning,
    rvShowStyles,
    rvExtConvert,
    rvHTMLFileExt,
    rvBackupExt,
    rvLowerCaseTags,
    rvDragAndDrop,
    rvShowFields,
    rvSmooth,
    rvRightMarginVisible,
    rvRightMarginSize,
    rvAutoIndent,
    rvIndentSize,
    rvColumns,
    rvTabSize,
    rvSyntaxHighlight,
    rvTagColour,
    rvToolTips,
    rvCoolTips,
    rvImageTips,
    rvColorTips,
    rvEMTag,
    rvStrongTag,
    rvShowGutter,
    rvLineGutter,
    rvLineGutterNumber,
    rvImageGutter,
    rvMaximizedDoc,
    rvCloseTag,
    rvLowMemDoc,
    rvShowScout,
    rvScoutView,
    rvLargeEditorToolbar,
    rvIEMsgShown,
    rvWelcomeMsgShown,
    rvTextBack,
    rvText,
    rvTextStyle,
    rvOperatorBack,
    rvOperator,
    rvOperatorStyle,
    rvErrorBack,
    rvError,
    rvErrorStyle,
    rvTagBack,
    rvTag,
    rvTagStyle,
    rvAttributeBack,
    rvAttribute,
    rvAttributeStyle,
    rvCommentBack,
    rvComment,
    rvCommentStyle,
    rvStringBack,
    rvString,
    rvStringStyle,
    rvIntegerBack,
    rvInteger,
    rvIntegerStyle,
    rvEnumBack,
    rvEnum,
    rvEnumStyle,
    rvColorBack,
    rvColor,
    rvColorStyle,
    rvURLBack,
    rvURL,
    rvURLStyle,
    rvInvisibleBack,
    rvInvisible,
    rvInvisibleStyle,
    rvSelectionBack,
    rvSelection,
    rvSelectionStyle,
    rvCollapsedBack,
    rvCollapsed,
    rvCollapsedStyle,
    rvLineNoText,
    rvLineNoStyle,
    rvFontName,
    rvFontSize,
    rvWordWrapDeclared,
    rvScoutRefresh,
    rvScoutRefreshRate,
    rvScoutRefreshSave,
    rvUseIEScout,
    rvTagRefresh,
    rvSizeDisable,
    rvSizeLimit,
    rvLargeScoutToolbar,
    rvLeftTabVisible,
    rvRightTabVisible,
    rvFileSplit,
    rvPanelCount,
    rvCurrentPanel,
    rvHidden,
    rvClipLines,
    rvDocumentDir,
    rvTemplateDir,
    rvNormalTemplate,
    rvGraphicsDir,
    rvBackgroundDir,
    rvPublishDir,
    rvUsePublishDir,
    rvAutosaveDir,
    rvBrowserPath,
    rvHelpDir,
    rvLastDocumentDir,
    rvLastGraphicsDir,
    rvLastMMDir,
    rvAutoSave,
    rvAutoSaveRate,
    rvBackupFiles,
    rvBrowserRefresh,
    rvNewDocAtStartup,
    rvAllowMultiTrix,
    rvScoutRuler,
    rvScoutWidth,
    rvRemoveCR,
    rvFileFormat,
    rvExtChar,
    rvReplaceSlash,
    rvTagCase,
    rvReplacements,
    rvUseWizard,
    rvCurrent,
    rvDocuments,
    rvWordWrap,
    rvFontSizeSpaced,
    rvFontNameSpaced,
    rvTextColour,
    rvBackColour,
    rvFontBold,
    rvFontItalic,
    rvFontUnderline,
    rvLocalHorizontal,
    rvInternetHorizontal,
    rvProjectHorizontal,
    rvKitbagzView,
    rvLarge,
    rvCaptions,
    rvTooltips,
    rvShortcuts,
    rvDockHeight,
    rvDocked,
    rvPosition,
    rvLine,
    rvMain,
    rvFormat,
    rvInsert,
    rvStyles,
    rvHiddenDeclared,
    rvTabVisible,
    rvTabIndex,
    rvTotalToolbars,
    rvTotalButtons,
    rvCaption,
    rvDockedTo,
    rvDockPos,
    rvDockRow,
    rvFloatBottom,
    rvFloatLeft,
    rvFloatRight,
    rvFloatRightX,
    rvFloatTop,
    rvVisible,
    rvButtonCaption,
    rvShortcut,
    rvButtonType,
    rvRight,
    rvLeft,
    rvTop,
    rvHeight,
    rvWidth,
    rvMaximized,
    rvVisibleDeclared,
    seTabrixStartup,
    seTabrixShutdown,
    seTabrixOpen,
    seTabrixClose,
    seTabrixUploaded,
    seTabrixFTPConnect,
    seTabrixFTPDisconnect,
    seTabrixDownloaded,
    seTabrixDock,
    rvContents,
    rvStretched,
    rvPSheetHelp,
};

// The key phrase of the stored-password scrambler, a string value of the
// product key drawn at random at first use.
inline constexpr QLatin1String rvScrambleKeyPhrase{"ScrambleKeyPhrase"};

// A registry handle with one open key at a time. OpenSection tags each key it opens with its
// section, the product key with the empty one, so a repeated request can reopen it without walking
// the path. Sections found missing are remembered per root key in lists shared by all objects of
// this class, and forgotten when the store or its generation changes. Check the result of
// OpenSection before reading: if Options\Save is missing, the product key is the one open, and a
// read would search its values instead.
class TTabrixReg : public TRegistry {
 public:
  using TRegistry::TRegistry;

  /// Closes the current key, opens (creating it when missing) the product
  /// key, then the section below it (created only with canCreate). True when
  /// the section is open; an empty section means the product key itself. On
  /// failure the product key stays open.
  bool OpenSection(const QString& section, bool canCreate);
  /// Clears list and adds "name=text" for each named value of the current key,
  /// in their order; the unnamed default value is skipped. Numbers read as
  /// their decimal text.
  void GetValueLines(QStringList& list);
  // Closes whichever key is open, including the product key that a failed OpenSection leaves
  // behind. Call OpenSection again before the next read. It is not needed between two sections,
  // since OpenSection closes the old key itself before it opens another by path.
  void CloseSection();
};

/// The shared registry object, made on first use and kept for the whole run.
TTabrixReg& TabrixReg();

/// The text of a value of the shared object's current key; "KeyNotExist"
/// when it is missing or not a text. Never raises.
QString ReadRegString(const QString& name);
/// The value as a Boolean (not 0 is true) when it exists and is a number;
/// def otherwise. Never raises.
bool ReadRegBool(const QString& name, bool def);
/// The value when it exists and is a number; def otherwise. Never raises.
qint32 ReadRegInteger(const QString& name, qint32 def);

/// The same three reads on the current key of a handle of the caller's own,
/// for code that keeps its open key to itself.
QString ReadRegString(TRegistry& reg, const QString& name);
// Calls ReadRegInteger with def turned into 1 or 0 and compares the result with 0. A stored 2 or
// -1 is therefore true and a stored 0 is false whatever def says, while the text "1" gives def,
// because it is not of the integer type.
bool ReadRegBool(TRegistry& reg, const QString& name, bool def);
// PeekValue gives null for a missing value, and def is returned; a value of another type gives def
// too, so the text "42" is not parsed. A result equal to def does not show whether anything is
// stored. The number is copied out, so it stays valid after the key is closed.
qint32 ReadRegInteger(TRegistry& reg, const QString& name, qint32 def);

}  // namespace tabrix
