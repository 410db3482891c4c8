// Routing of the main window's menu items and toolbar commands to the
// active document, the file routines and the other pieces.

#include "CommandFakes.h"
#include "common/ServiceFakes.h"
#include "common/ToolbarCommandNumbers.h"
#include "common/uColourControls.h"
#include "common/uRegistry.h"
#include "platform/Registry.h"
#include "shell/uCommandRouting.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <functional>
#include <stdexcept>
#include <QRegularExpression>
#include "common/CommandStateServices.h"
#include <gtest/gtest.h>

namespace tabrix {
namespace {

using test::CommandFakes;

// Colour controls that log the quick picker being asked for.
class TLoggingColourControls final : public IColourControls {
 public:
  // Keeps a reference to the caller's log, which therefore has to outlive this object.
  explicit TLoggingColourControls(QStringList& log) : log_(log) { InstallColourControls(this); }
  ~TLoggingColourControls() override { InstallColourControls(nullptr); }
  bool PickColour(QWidget*, QColor&) override { return false; }
  TBrinColourPicker* CreateColourValue(QWidget*) override { return nullptr; }
  TColorPanel* CreateColourPanel(QWidget*) override { return nullptr; }
  // The null return means no picker widget exists, so the log line is the one trace of the
  // request.
  QWidget* CreateQuickColour() override {
    log_.append(QStringLiteral("colours:CreateQuickColour"));
    return nullptr;
  }

 private:
  QStringList& log_;
};

// Member order matters. The fakes come first because colours borrows their log, and the router
// comes after both, so the fakes are already installed when it is built and still installed when
// it is destroyed.
class CommandRoutingTest : public test::FreshRegistryTest {
 protected:
  // Runs "mnuX" as a menu item, "#N" as toolbar command N.
  void Trigger(const QString& trigger) {
    // "#20" loses its first character and becomes toolbar command 20; other text is passed on as a
    // menu item's name. A failed assertion leaves this helper, not the test that called it.
    if (trigger.startsWith(QLatin1Char('#'))) ASSERT_TRUE(router.ToolbarCommandClick(trigger.mid(1).toInt()));
    else ASSERT_TRUE(router.MenuItemClick(trigger));
  }

  CommandFakes fakes;
  TLoggingColourControls colours{fakes.log};
  TCommandRouter router;
  // Message boxes are answered No unless a test puts its own answer in front. The mnuFormatCR row
  // depends on this: with "sel" selected, No leads to RemoveLineBreaks(0).
  test::ScopedMessageAnswer answers{mrNo};
};

struct TRouteCase {
  const char* Trigger;
  const char* Expected;  // the calls, joined by ";"
  // True if the command must do nothing without a document; false if it must make the same calls
  // with and without one.
  bool Guarded;
};

constexpr bool G = true;
constexpr bool U = false;

// A menu item and the toolbar button like it may differ on purpose of the table: mnuInsertLine
// expects InsertRule but #39 InsertObject(6), and mnuInsertTable is a guarded document command
// while #44 goes unguarded to the extensions. Check both rows when changing one. Arguments in the
// expected calls come from the test's set-up, such as "sel" for the selection and 7 for its start.
const TRouteCase kRouteCases[] = {
    // File
    {"mnuFileNew", "ShowNewDocumentDialog", U},
    {"#0", "NewDocument", U},
    {"mnuFileOpen", "OpenDocumentDialog", U},
    {"#1", "OpenDocumentDialog", U},
    {"mnuFileOpenRemote", "OpenRemoteDocumentDialog", U},
    {"#2", "OpenRemoteDocumentDialog", U},
    {"mnuFileOpenWebsite", "ext:OpenWebSite", U},
    {"#3", "ext:OpenWebSite", U},
    {"mnuFileCloseWebsite", "ext:CloseWebSite", U},
    {"#4", "ext:CloseWebSite", U},
    {"mnuImportText", "ImportTextFile", U},
    {"mnuFileSave", "Save", G},
    {"#6", "Save", G},
    {"mnuFileSaveRemote", "SaveRemoteAs", G},
    {"#9", "SaveRemoteAs", G},
    {"mnuFileSaveAs", "SaveAs", G},
    {"#7", "SaveAs", G},
    {"mnuFileSaveAll", "SaveAllDocuments", G},
    {"#8", "SaveAllDocuments", G},
    {"mnuFileClose", "Close", G},
    {"mnuFilePreview", "ext:PreviewDocument", G},
    {"#17", "ext:PreviewDocument", G},
    {"mnuFilePrint", "PrintDocument", G},
    {"#20", "PrintDocument", G},
    {"mnuFilePrintSetup", "PrintSetup", G},
    {"mnuFileExit", "CloseMainWindow", U},
    // Edit
    {"mnuEditUndo", "Undo", G},
    {"#15", "Undo", G},
    {"mnuEditRedo", "Redo", G},
    {"#16", "Redo", G},
    {"mnuEditCut", "CutToClipboard", G},
    {"#10", "CutToClipboard", G},
    {"mnuEditCopy", "CopyToClipboard", G},
    {"#11", "CopyToClipboard", G},
    {"mnuEditPaste", "PasteFromClipboard", G},
    {"#12", "PasteFromClipboard", G},
    {"mnuEditPasteTable", "PasteAsTable", G},
    {"#60", "PasteAsTable", G},
    {"mnuEditPasteRight", "SmartPaste", G},
    {"#59", "SmartPaste", G},
    {"mnuEditClear", "SetSelText()", G},
    {"mnuEditFind", "ShowFindDialog", G},
    {"#13", "ShowFindDialog", G},
    {"mnuEditReplace", "ShowReplaceDialog", G},
    {"#14", "ShowReplaceDialog", G},
    {"mnuEditSelAll", "SelectAllText", G},
    {"mnuEditSpell", "SpellCheck", G},
    {"#18", "SpellCheck", G},
    {"mnuEditThesaurus", "ShowThesaurus", G},
    {"#19", "ShowThesaurus", G},
    {"mnuEditPreferences", "ShowPreferences", U},
    {"#56", "ShowPreferences", U},
    // View
    {"mnuViewImageLab", "ext:ShowConvertView", U},
    {"mnuMultiM", "ext:ShowMultimediaManager()", U},
    // Insert
    {"mnuInsertImage", "InsertObject(0)", G},
    {"#35", "InsertObject(0)", G},
    {"mnuInsertLink", "InsertObject(1)", G},
    {"#36", "InsertObject(1)", G},
    {"mnuInsertILink", "InsertTargetId", G},
    {"#37", "InsertTargetId", G},
    {"mnuInsertComment", "InsertComment", G},
    {"#38", "InsertComment", G},
    {"mnuInsertLine", "InsertRule", G},
    {"#39", "InsertObject(6)", G},
    {"mnuInsertList", "EditList", G},
    {"#40", "InsertList", G},
    {"mnuInsertDefList", "InsertDefinitionList", G},
    {"#41", "InsertDefinitionList", G},
    {"mnuInsertFormWiz", "ShowFormWizard", G},
    {"#42", "ShowFormWizard", G},
    {"mnuInsertFormCheck", "InsertFormCheckBox", G},
    {"mnuInsertFormText", "InsertFormTextField", G},
    {"mnuInsertFormHidden", "InsertFormHiddenField", G},
    {"mnuInsertFormPass", "InsertFormPasswordField", G},
    {"mnuInsertFormRadio", "InsertFormRadioButton", G},
    {"mnuInsertFormReset", "InsertFormResetButton", G},
    {"mnuInsertFormSubmit", "InsertFormSubmitButton", G},
    {"mnuInsertFormTextArea", "InsertFormTextArea", G},
    {"mnuInsertFormList", "InsertFormList", G},
    {"mnuInsertFormImage", "InsertFormImageButton", G},
    {"mnuInsertEmbeded", "InsertEmbeddedObject", G},
    {"#46", "InsertEmbeddedObject", G},
    {"mnuInsertFrames", "ShowFramesWizard", G},
    {"#43", "ShowFramesWizard", G},
    {"mnuInsertTable", "ShowTableWizard", G},
    {"#44", "ext:ShowTableWizard", U},
    {"#45", "ext:ShowQuickTable", G},
    {"mnuThumbnailTable", "ext:ShowThumbnailTable()", U},
    {"mnuInsertDate", "InsertDateTime", G},
    {"mnuInsertVersion", "InsertProductTitle", G},
    {"mnuInsertFilename", "InsertFileName", G},
    {"mnuInsertWindows", "InsertWindowsVersion", G},
    {"mnuInsertUser", "InsertRegisteredOwner", G},
    {"mnuInsertCompany", "InsertRegisteredOrganization", G},
    {"mnuPublishField", "InsertPublishField", G},
    {"#47", "InsertTextAt(7)", G},
    {"buttPartner", "InsertPartnerLink", G},
    // Format
    {"mnuFormatDoc", "ShowDocumentProperties", G},
    {"#26", "ShowDocumentProperties", G},
    {"mnuDocInfo", "ShowMetaTags", G},
    {"#27", "ShowMetaTags", G},
    {"mnuAnimate", "ext:ShowAnimation(sel)", G},
    {"#32", "ext:ShowAnimation(sel)", G},
    {"mnuFormatFont", "EditFont(0)", G},
    {"#21", "EditFont(0)", G},
    {"mnuFormatBold", "FormatBold", G},
    {"#22", "FormatBold", G},
    {"mnuFormatItalic", "FormatItalic", G},
    {"#23", "FormatItalic", G},
    {"mnuFormatUnderline", "FormatUnderline", G},
    {"#24", "FormatUnderline", G},
    {"mnuFormatH1", "FormatHeading(1)", G},
    {"mnuFormatH2", "FormatHeading(2)", G},
    {"mnuFormatH3", "FormatHeading(3)", G},
    {"mnuFormatH4", "FormatHeading(4)", G},
    {"mnuFormatH5", "FormatHeading(5)", G},
    {"mnuFormatH6", "FormatHeading(6)", G},
    {"#31", "HeadingPopup", G},
    {"mnuFormatCenter", "FormatCenter", G},
    {"mnuFormatColor", "colours:CreateQuickColour", U},
    {"#25", "FormatCenter", G},
    {"#28", "InsertParagraph", G},
    {"#29", "InsertLineBreak", G},
    {"#30", "InsertNonBreakingSpace", G},
    {"mnuRelToAbs", "MakeLinkAbsolute", G},
    {"mnuAbsToRel", "MakeLinksRelative", G},
    {"mnuFormatCR", "RemoveLineBreaks(0)", G},
    {"mnuFormatWinFile", "SetEOLType(0)", G},
    {"mnuFormatUnixFile", "SetEOLType(1)", G},
    {"mnuFormatMacFile", "SetEOLType(2)", G},
    {"mnuFormatExt", "ConvertExtendedChars", G},
    {"mnuFormatTagCaseLower", "ChangeTagCase(0,0)", G},
    {"#58", "ChangeTagCase(0,0)", G},
    {"mnuFormatTagCaseUpper", "ChangeTagCase(0,1)", G},
    {"#57", "ChangeTagCase(0,1)", G},
    {"mnuFormatSelectedLower", "ChangeSelectionCase(0)", G},
    {"mnuFormatSelectedUpper", "ChangeSelectionCase(1)", G},
    {"mnuFormatConvertToTable", "SetSelText(<TABLE>sel</TABLE>)", G},
    {"mnuFormatConvertBList", "EditList", G},
    {"mnuFormatSlash", "ConvertBackslashes", G},
    {"mnuFormatStrip", "StripTags", G},
    {"mnuFormatPublish", "PublishDocument", G},
    {"mnuFormatCSSEdit", "ext:ShowStyleEditor", U},
    {"mnuFormatCSSInsert", "ext:ShowInsertStyle", G},
    {"#34", "ext:ShowInsertStyle", G},
    {"#33", "ext:ShowStyleIntroduction;ext:ShowStyleEditor", U},
    // Navigation
    {"#48", "ext:GotoMatching", G},
    {"#49", "ext:GotoTop", G},
    {"#50", "ext:GotoBottom", G},
    {"#51", "ext:GotoHead", G},
    {"#52", "ext:GotoBody", G},
    // Window
    {"mnuFileCloseAll", "CloseAllDocuments", G},
};

TEST_F(CommandRoutingTest, EveryCommandReachesItsTargetAndGuardedOnesNeedADocument) {
  // The heading popup is a callback on the router and not a call on a fake, so it logs itself to
  // fit row #31.
  router.HeadingPopup = [&](QWidget*) { fakes.log.append(QStringLiteral("HeadingPopup")); };
  // Shows up again in row #47 as InsertTextAt(7).
  fakes.doc().SelStart = 7;
  for (const TRouteCase& c : kRouteCases) {
    const QString trigger = QString::fromLatin1(c.Trigger);
    for (int documents : {0, 1}) {
      fakes.documents.Documents = documents;
      // Set afresh for each pass because some commands overwrite it: mnuEditClear leaves it empty,
      // and later rows that expect "sel" would then fail.
      fakes.doc().Selection = QStringLiteral("sel");
      fakes.log.clear();
      Trigger(trigger);
      // A guarded command without a document must leave the log empty. For mnuFileSave that gives
      // "" at 0 documents and "Save" at 1; mnuFileNew gives "ShowNewDocumentDialog" both times.
      const QString expected = c.Guarded && documents == 0 ? QString() : QString::fromLatin1(c.Expected);
      EXPECT_EQ(fakes.log.join(QLatin1Char(';')), expected) << c.Trigger << " with " << documents << " documents";
    }
  }
}

// A command added to the routing without a row above goes untested.
TEST_F(CommandRoutingTest, TheTableCoversEveryRoutedCommand) {
  // Works from the router's own list back to the table, the opposite direction to the test above,
  // so it finds routes that have no row.
  QStringList triggers;
  for (const TRouteCase& c : kRouteCases) triggers.append(QString::fromLatin1(c.Trigger));
  for (const TCommandRoute& route : router.Routes()) {
    // Update Tabrix is tested with the download it starts.
    if (!route.MenuItem.isEmpty() && route.MenuItem != QLatin1String("mnuFileUpdateTabrix")) {
      EXPECT_TRUE(triggers.contains(route.MenuItem)) << route.MenuItem.toStdString();
    }
    // The lighter edition has a test of its own; the partner programs start real programs.
    const bool notTabled = route.Toolbar == tcTXXOpen || (route.Toolbar >= tcInteractor && route.Toolbar <= tcPSP);
    // A route may lack a menu name or a toolbar number. An empty name and a negative number are
    // therefore skipped, and each present one needs its own row.
    if (route.Toolbar >= 0 && !notTabled) {
      EXPECT_TRUE(triggers.contains(QStringLiteral("#%1").arg(route.Toolbar))) << route.Toolbar;
    }
  }
}

TEST_F(CommandRoutingTest, UnknownCommandsAreRefused) {
  EXPECT_FALSE(router.MenuItemClick(QStringLiteral("mnuNoSuchItem")));
  // 61 is one past the highest toolbar number in kRouteCases, and -1 lies below the first.
  EXPECT_FALSE(router.ToolbarCommandClick(61));
  EXPECT_FALSE(router.ToolbarCommandClick(-1));
}


// An empty or blank selection is not worth a question: the whole document is done, even though Yes
// stands ready as the answer. With real text, Yes limits the work to the selection and No takes
// the whole document.
TEST_F(CommandRoutingTest, RemoveCarriageReturnsAsksOnlyAboutARealSelection) {
  fakes.documents.Documents = 1;
  struct Case {
    const char* Selection;
    int Answer;
    const char* Call;
    bool Asked;
    // Whether the "No changes" message must appear. The fake's Changes stays 0 here, so a run over
    // the whole document reports it, while a run over the selection reports nothing.
    bool Reported;
  } cases[] = {
      {"", mrYes, "RemoveLineBreaks(0)", false, true},
      {" \t\r\n ", mrYes, "RemoveLineBreaks(0)", false, true},
      {"a\r\nb", mrYes, "RemoveLineBreaks(1)", true, false},
      {"a\r\nb", mrNo, "RemoveLineBreaks(0)", true, true},
  };
  for (const Case& c : cases) {
    fakes.doc().Selection = QString::fromLatin1(c.Selection);
    fakes.log.clear();
    // Takes the place of the fixture's No for this pass and records the boxes shown during it.
    test::ScopedMessageAnswer answer(c.Answer);
    router.MenuItemClick(QStringLiteral("mnuFormatCR"));
    EXPECT_EQ(fakes.log, QStringList{QString::fromLatin1(c.Call)}) << c.Selection;
    // One command can show two boxes. In the last case both the question and the report are among
    // the texts, so each is looked up by itself instead of by position.
    QStringList texts;
    for (const MessageDlgRequest& request : answer.Asked()) texts.append(request.text);
    const QString question = QStringLiteral("Remove Carriage Returns only from selected text?");
    EXPECT_EQ(texts.contains(question), c.Asked) << c.Selection;
    EXPECT_EQ(texts.contains(QStringLiteral("No changes were made to the current document.")), c.Reported)
        << c.Selection;
  }
}

TEST_F(CommandRoutingTest, CountingConversionsReportTheirChanges) {
  fakes.documents.Documents = 1;
  // A count of -1 reads the same as 0, and 12 is written into the message. The pairs share one
  // type, as the loop's list requires, because std::pair turns literals of different lengths into
  // const char*.
  for (const auto& [changes, text] : {std::pair{0, "No changes were made to the current document."},
                                      std::pair{-1, "No changes were made to the current document."},
                                      std::pair{12, "Document Formatted: 12 changes were made."}}) {
    fakes.doc().Changes = changes;
    for (const char* item : {"mnuFormatExt", "mnuFormatSlash"}) {
      test::ScopedMessageAnswer answer(mrOk);
      router.MenuItemClick(QString::fromLatin1(item));
      // Asserted, not just expected, because front() on an empty list would be undefined.
      ASSERT_EQ(answer.Asked().size(), 1u) << item;
      EXPECT_EQ(answer.Asked().front().text, QString::fromLatin1(text)) << item;
    }
  }
}

// A sample of one line is trimmed and applied as a style, so "  .note  " becomes ".note" and a
// blank one does nothing. With two lines the selection goes between them, followed by a line
// break: "<P>" and an empty line turn "sel" into "<P>sel\r\n". A blank first line adds nothing in
// front.
TEST_F(CommandRoutingTest, StyleSamplesApplyOneLineOrWrapTheSelection) {
  fakes.documents.Documents = 1;
  struct Case {
    QStringList Sample;
    const char* Call;
  } cases[] = {
      {{QStringLiteral("  .note  ")}, "ApplyStyle(.note)"},
      {{QStringLiteral("   ")}, ""},
      {{QStringLiteral("<DIV CLASS=\"x\">"), QStringLiteral("</DIV>")}, "SetSelText(<DIV CLASS=\"x\">sel\r\n</DIV>)"},
      {{QStringLiteral(" "), QStringLiteral("</SPAN>")}, "SetSelText(sel\r\n</SPAN>)"},
      {{QStringLiteral("<P>"), QString()}, "SetSelText(<P>sel\r\n)"},
  };
  for (const Case& c : cases) {
    // The wrapping cases overwrite the selection, so without this the next case would wrap text
    // that is already wrapped.
    fakes.doc().Selection = QStringLiteral("sel");
    fakes.extensions.Sample = c.Sample;
    fakes.log.clear();
    router.cmbStylesChange(QStringLiteral("x"));
    // Joining makes "no call" compare equal to the empty string in the blank case.
    EXPECT_EQ(fakes.log.join(QLatin1Char(';')), QString::fromLatin1(c.Call)) << c.Sample.join(QLatin1Char('|')).toStdString();
  }
  // The last two-line sample is still set, so the empty log comes from the missing document and
  // not from an empty sample.
  fakes.documents.Documents = 0;
  fakes.log.clear();
  router.cmbStylesChange(QStringLiteral("x"));
  EXPECT_TRUE(fakes.log.isEmpty());
}

TEST_F(CommandRoutingTest, TabrixLinkGoesInAtTheSelectionStart) {
  fakes.documents.Documents = 1;
  // The fake logs the position and keeps the text apart, so the place is checked through the log
  // and the wording through Inserted.
  fakes.doc().SelStart = 42;
  router.ToolbarCommandClick(tcTabrixLink);
  EXPECT_EQ(fakes.log, QStringList{QStringLiteral("InsertTextAt(42)")});
  const QStringList lines = fakes.doc().Inserted.split(QStringLiteral("\r\n"));
  // Stops here if the text is not exactly two lines, since lines[1] is read below.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<!-- The following line displays a Tabrix button")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("homepage --> ")));
  // The addresses may be anything that is not empty, while the picture's size, its ALT text and
  // the order of the attributes are fixed.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(
                  "^<A HREF=\"[^\"]+\"><IMG SRC=\"[^\"]+\" HEIGHT=\"31\" WIDTH=\"88\" ALT=\"Tabrix\" BORDER=0></A>$"))
                  .match(lines[1])
                  .hasMatch())
      << lines[1].toStdString();
}

// The steps build on each other: first no download page is stored, then one is written and the
// offer is declined, and last it is accepted.
TEST_F(CommandRoutingTest, ExpressCommandOffersTheDownloadWhenTheEditionIsMissing) {
  test::FakePreferences preferences;
  {
    // No download page: no offer that Yes could not keep.
    test::ScopedMessageAnswer answer(mrYes);
    // Even with Yes as the answer nothing is downloaded, because the box shown is a notice and not
    // the offer.
    router.ToolbarCommandClick(tcTXXOpen);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_EQ(answer.Asked().front().text, QStringLiteral("No download page is configured."));
    EXPECT_TRUE(preferences.downloads.isEmpty());
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + QString(rkProduct), true));
  // Has to come after the block above, which needs this value to be absent.
  reg.WriteString(QStringLiteral("DownloadURL"), QStringLiteral("https://example.org/download"));
  {
    test::ScopedMessageAnswer answer(mrNo);
    router.ToolbarCommandClick(tcTXXOpen);
    ASSERT_EQ(answer.Asked().size(), 1u);
    EXPECT_TRUE(answer.Asked().front().text.startsWith(QStringLiteral("Tabrix Express is the ideal program")));
    EXPECT_TRUE(preferences.downloads.isEmpty());
  }
  // Not in a block of its own, so this answer also holds for the menu command at the end of the
  // test.
  test::ScopedMessageAnswer answer(mrYes);
  router.ToolbarCommandClick(tcTXXOpen);
  // Accepting asks for one download with an empty string as its argument.
  EXPECT_EQ(preferences.downloads, QStringList{QString()});
  // Covers the menu item that the table's coverage test leaves out; it adds a second entry to the
  // same list.
  router.MenuItemClick(QStringLiteral("mnuFileUpdateTabrix"));
  EXPECT_EQ(preferences.downloads.size(), 2);
}

TEST_F(CommandRoutingTest, ToolbarNewDisablesItsButtonOnlyWhileTheDocumentIsMade) {
  QPushButton button;
  // Starts as true, so the check below passes only if NewDocument really ran and saw the button
  // disabled.
  bool enabledMeanwhile = true;
  // Constructing this installs it in place of the fixture's document list, so the router's call
  // reaches OnNew.
  struct Documents : test::FakeDocuments {
    using FakeDocuments::FakeDocuments;
    std::function<void()> OnNew;
    // OnNew has to be set before the command runs, since calling an empty std::function throws.
    // This override logs nothing.
    void NewDocument() override { OnNew(); }
  } documents(&fakes.log);
  documents.OnNew = [&] { enabledMeanwhile = button.isEnabled(); };
  router.ToolbarCommandClick(tcNew, &button);
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_TRUE(button.isEnabled());
  // A failure must reach the caller and still leave the button enabled, so enabling it cannot
  // depend on NewDocument returning normally.
  documents.OnNew = [] { throw std::runtime_error("template missing"); };
  EXPECT_THROW(router.ToolbarCommandClick(tcNew, &button), std::runtime_error);
  EXPECT_TRUE(button.isEnabled());
}

TEST_F(CommandRoutingTest, CloseAllRefreshesTheCommandStates) {
  struct States : ICommandStateServices {
    int Updates = 0;
    void UpdateCommandStates() override { ++Updates; }
    void UpdateSaveIndicator(bool) override {}
  } states;
  InstallCommandStateServices(&states);
  // No document is open yet, so the guard stops the command and no refresh may follow.
  router.MenuItemClick(QStringLiteral("mnuFileCloseAll"));
  EXPECT_EQ(states.Updates, 0);
  // The fake only logs CloseAllDocuments and its count stays at 2, so the single refresh belongs
  // to the command itself, not to each document closed.
  fakes.documents.Documents = 2;
  router.MenuItemClick(QStringLiteral("mnuFileCloseAll"));
  EXPECT_EQ(states.Updates, 1);
  // states lives on this test's stack, so it must not stay installed after the test returns.
  InstallCommandStateServices(nullptr);
}

TEST(UnbuiltPieces, SayOnTheStatusLineThatTheyAreNotAvailableYet) {
  test::FakeMainWindow window;
  TUnbuiltExtensions unbuilt;
  unbuilt.ShowTableWizard();
  // False selects the redo wording; the empty braces are a default point.
  unbuilt.ShowUndoList(false, {});
  // Checked first because both entries are read by index below. The two leading spaces are part of
  // the expected text.
  ASSERT_EQ(window.statusTexts.size(), 2);
  EXPECT_EQ(window.statusTexts[0], QStringLiteral("  The Tables Wizard is not available yet."));
  EXPECT_EQ(window.statusTexts[1], QStringLiteral("  The redo list is not available yet."));
}

}  // namespace
}  // namespace tabrix
