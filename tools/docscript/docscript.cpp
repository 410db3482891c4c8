// docscript: runs a document window's operations over a page, offscreen,
// read from standard input, and prints their results.
//
//   docscript FILE        (FILE "-": a new untitled document)
//
// One operation a line (UTF-8): its name, then its arguments separated by
// blanks; Booleans are true or false; a double-quoted argument may hold
// blanks and the escapes \" \\ \r \n \t \xHH. Each result goes on a line of
// standard output: numbers, true/false, texts with \\ \r \n \t escaped, a
// list one item a line; an operation without a result prints nothing.
//
// Besides, "SetOption NAME VALUE" sets a setting by its property name, and
// "ReplaceAll FIND REPLACEMENT MATCHCASE WHOLEWORD" is the Replace dialog's
// Replace All, printing its count.
//
// Message boxes go to standard error as "box: " and their escaped text and
// are answered No, else Cancel, else OK, unless "Answer CODE" chose the
// code; file choosers and dialogs are cancelled. Besides the window's
// operations: "SetClipboard TEXT", "Answer CODE" and "Drop TYPE TEXT POS"
// (TEXT under the MIME type TYPE dragged onto character POS and dropped
// there when the window takes it).
//
// Spelling and the rest: "SpellCheck ANSWER..." runs the spelling check and
// prints each word it reports, answering the words in turn with Ignore,
// IgnoreAll, Change:TEXT, ChangeAll:TEXT, Add or Cancel (the last answer
// repeats); "ThesaurusLookup WORD [CATEGORY]" prints the word's categories,
// "--" and the synonyms of CATEGORY (or of the first); "ImageTip FILE X Y
// [OUT.png]" prints the image tip's target rectangle "L T R B", its window
// "X Y W H" and the screen "W H", and saves its picture;
// "ImportNetscapeBookmarks" fills the program folder's "Netscape Shortcuts".
// The page is saved only
// by "Save"; the settings are written on exit. Exit 2 on an unknown name or
// a bad argument, with the reason on standard error.

#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "platform/AppPaths.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentFiles.h"
#include "document/fSpellDlg.h"
#include "document/fToolTip.h"
#include "document/uDocumentWeight.h"
#include "document/uFindReplace.h"
#include "document/uTextConversions.h"
#include "document/uMDI.h"
#include "document/uNetscape.h"
#include "document/uSpelling.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"

#include "scriptio/ScriptAnswers.h"
#include "scriptio/ScriptIO.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>

using namespace tabrix;
using namespace tabrix::script;

namespace {

[[noreturn]] void Fail(const QString& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "docscript: %s\n", reason.toUtf8().constData());
  TRegStore::Instance().Flush();
  ExitAtOnce(2);
}

// The arguments of one operation, each read as the operation expects it.
class TArgs {
 public:
  TArgs(QString name, QStringList words) : name_(std::move(name)), words_(std::move(words)) {}
  int Int(int i) const {
    bool ok = false;
    const int value = Word(i).toInt(&ok);
    if (!ok) Fail(name_ + QStringLiteral(": not a number: ") + Word(i));
    return value;
  }
  bool Bool(int i) const {
    if (Word(i) == QLatin1String("true")) return true;
    if (Word(i) == QLatin1String("false")) return false;
    Fail(name_ + QStringLiteral(": not true or false: ") + Word(i));
  }
  QString Text(int i) const { return Word(i); }
  const QStringList& All() const { return words_; }

 private:
  QString Word(int i) const { return words_.at(i); }
  QString name_;
  QStringList words_;
};

void Print(int value) { PrintLine(QString::number(value)); }
void Print(qint64 value) { PrintLine(QString::number(value)); }
void Print(bool value) { PrintLine(value ? QStringLiteral("true") : QStringLiteral("false")); }
void Print(const QString& text) { PrintLine(Escaped(text)); }

// A press and release of a key sequence ("Shift+Return") on the view.
void PressKey(TfrmDoc& doc, const QString& sequence) {
  const QKeySequence keys = QKeySequence::fromString(sequence);
  if (keys.isEmpty()) Fail(QStringLiteral("Key: not a key: ") + sequence);
  const QKeyCombination combination = keys[0];
  QWidget* view = doc.rtfDoc();
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
  QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &release);
}

// The menu's visible items: "-" for a separator, a hint after a tab.
void PrintMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (!action->isVisible()) continue;
    if (action->isSeparator()) PrintLine(QStringLiteral("-"));
    else if (action->statusTip().isEmpty()) Print(action->text());
    else Print(action->text() + QLatin1Char('\t') + action->statusTip());
  }
}

// The macros submenu, one line an item; a macro under a category as the
// category, ">" and its caption.
void PrintMacroMenu(QMenu* menu) {
  QMenu* macros = menu->findChild<QMenu*>(QStringLiteral("mnuMacros"));
  for (QAction* action : macros->actions()) {
    Print(action->text());
    if (action->menu())
      for (QAction* inner : action->menu()->actions()) Print(action->text() + QLatin1Char('>') + inner->text());
  }
}

// A setting by its property name; Booleans true or false, numbers, texts.
void SetOption(const QString& name, const QString& value) {
  for (const TOptionDef& def : OptionCatalogue()) {
    if (name != QLatin1String(def.name)) continue;
    QVariant typed = value;
    if (def.type == TOptionType::Bool) typed = value == QLatin1String("true");
    else if (def.type == TOptionType::Integer) typed = value.toInt();
    if (!TabrixOptions().Set(def.id, typed)) Fail(QStringLiteral("SetOption: cannot set ") + name);
    return;
  }
  Fail(QStringLiteral("SetOption: no setting ") + name);
}

// Data of one MIME type dragged onto character position and dropped there
// when the window takes it.
void Drop(TfrmDoc& doc, const QString& type, const QString& text, int position) {
  QMimeData data;
  data.setData(type, text.toUtf8());
  const QPoint at = doc.rtfDoc()->PointFromPosition(position);
  bool accept = false;
  doc.rtfDocDragOver(&data, at.x(), at.y(), accept);
  if (accept) doc.rtfDocDragDrop(&data, at.x(), at.y());
}

// The spelling check, each reported word printed and answered from the
// list (the last answer repeats). An answer that leaves the check on the
// same word (Add without a dictionary) twice running cancels it.
void SpellCheck(TfrmDoc& doc, const QStringList& answers) {
  for (const QString& answer : answers)
    if (!QRegularExpression(QStringLiteral("^(Ignore|IgnoreAll|Add|Cancel|Change:.*|ChangeAll:.*)$")).match(answer).hasMatch())
      Fail(QStringLiteral("SpellCheck: not an answer: ") + answer);
  const ModalHook previous = SetModalHook([&answers](QDialog& dialog) {
    auto* form = qobject_cast<TfrmSpell*>(&dialog);
    if (!form) return int(QDialog::Rejected);
    TSpellCheck& check = form->Check();
    form->Timer1Timer();
    int next = 0;
    QString lastWord;
    int lastStart = -1;
    int repeats = 0;
    while (check.Waiting()) {
      Print(check.Word);
      repeats = check.Word == lastWord && check.WordStart() == lastStart ? repeats + 1 : 0;
      lastWord = check.Word;
      lastStart = check.WordStart();
      const QString answer = repeats >= 2 ? QStringLiteral("Cancel") : answers.at(std::min<qsizetype>(next++, answers.size() - 1));
      const QString text = answer.section(QLatin1Char(':'), 1);
      if (answer == QLatin1String("Ignore")) form->Answer(saIgnore);
      else if (answer == QLatin1String("IgnoreAll")) form->Answer(saIgnoreAll);
      else if (answer == QLatin1String("Add")) form->Answer(saAdd);
      else if (answer == QLatin1String("Cancel")) form->Answer(saCancel);
      else {
        check.SetChangeTo(text);
        form->Answer(answer.startsWith(QLatin1String("ChangeAll:")) ? saChangeAll : saChange);
      }
    }
    return form->result();
  });
  doc.SpellCheck();
  SetModalHook(previous);
}

// The word's categories, "--", and the synonyms of one of them.
void ThesaurusLookup(const QStringList& args) {
  const std::unique_ptr<IThesaurus> thesaurus = OpenThesaurus();
  TThesaurusLookup lookup(*thesaurus);
  lookup.SetWordText(args.at(0));
  lookup.LookUp();
  for (const QString& category : lookup.Categories) Print(category);
  PrintLine(QStringLiteral("--"));
  if (args.size() > 1) {
    const qsizetype index = lookup.Categories.indexOf(TThesaurusLookup::DisplayForm(args.at(1)));
    if (index < 0) Fail(QStringLiteral("ThesaurusLookup: no category ") + args.at(1));
    lookup.SelectCategory(int(index));
  }
  for (const QString& synonym : lookup.Synonyms) Print(synonym);
}

// The image tip over a file at a screen point.
void ImageTip(const QStringList& args) {
  bool xOk = false;
  bool yOk = false;
  const QPoint point(args.at(1).toInt(&xOk), args.at(2).toInt(&yOk));
  if (!xOk || !yOk) Fail(QStringLiteral("ImageTip: not a point: ") + args.at(1) + QLatin1Char(' ') + args.at(2));
  TfrmTooltip tip;
  tip.ShowImage(args.at(0), point);
  const TTipTarget target = tip.Target();
  PrintLine(QStringLiteral("%1 %2 %3 %4").arg(target.Left).arg(target.Top).arg(target.Right).arg(target.Bottom));
  PrintLine(QStringLiteral("%1 %2 %3 %4").arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height()));
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  PrintLine(QStringLiteral("%1 %2").arg(screen->geometry().width()).arg(screen->geometry().height()));
  if (args.size() > 3 && !tip.grab().save(args.at(3))) Fail(QStringLiteral("ImageTip: cannot write ") + args.at(3));
}

struct TOperation {
  int arguments;
  std::function<void(TfrmDoc&, const TArgs&)> run;
  // More arguments it may take (-1: any number).
  int optional = 0;
};

int answerCode = 0;

const std::map<QString, TOperation>& Operations() {
  using A = const TArgs&;
  static const std::map<QString, TOperation> operations = {
      // the script's own
      {"SetClipboard", {1, [](TfrmDoc&, A a) { QApplication::clipboard()->setText(a.Text(0)); }}},
      {"Answer", {1, [](TfrmDoc&, A a) { answerCode = a.Int(0); }}},
      // text and selection
      {"Text", {0, [](TfrmDoc& d, A) { Print(d.Text()); }}},
      {"SetText", {1, [](TfrmDoc& d, A a) { d.SetText(a.Text(0)); }}},
      {"DocLength", {0, [](TfrmDoc& d, A) { Print(d.DocLength()); }}},
      {"SelText", {0, [](TfrmDoc& d, A) { Print(d.SelText()); }}},
      {"SetSelText", {1, [](TfrmDoc& d, A a) { d.SetSelText(a.Text(0)); }}},
      {"GetSelStart", {0, [](TfrmDoc& d, A) { Print(d.GetSelStart()); }}},
      {"GetSelEnd", {0, [](TfrmDoc& d, A) { Print(d.GetSelEnd()); }}},
      {"GetSelLength", {0, [](TfrmDoc& d, A) { Print(d.GetSelLength()); }}},
      {"SelectRange", {2, [](TfrmDoc& d, A a) { d.SelectRange(a.Int(0), a.Int(1)); }}},
      {"SelectAllText", {0, [](TfrmDoc& d, A) { d.SelectAllText(); }}},
      {"SetCaretPos", {1, [](TfrmDoc& d, A a) { d.SetCaretPos(a.Int(0)); }}},
      {"InsertTextAt", {2, [](TfrmDoc& d, A a) { d.InsertTextAt(a.Text(0), a.Int(1)); }}},
      {"ReplaceRange", {3, [](TfrmDoc& d, A a) { d.ReplaceRange(a.Int(0), a.Int(1), a.Text(2)); }}},
      {"DeleteSelection", {0, [](TfrmDoc& d, A) { d.DeleteSelection(); }}},
      {"GetTextBetween", {2, [](TfrmDoc& d, A a) { Print(d.GetTextBetween(a.Int(0), a.Int(1))); }}},
      {"FindTextFrom", {4, [](TfrmDoc& d, A a) { Print(d.FindTextFrom(a.Text(0), a.Int(1), a.Bool(2), a.Bool(3))); }}},
      {"FileName", {0, [](TfrmDoc& d, A) { Print(d.FileName()); }}},
      {"Dirty", {0, [](TfrmDoc& d, A) { Print(d.Dirty()); }}},
      {"Save", {0, [](TfrmDoc& d, A) { Print(d.Save()); }}},
      // history and clipboard
      {"CanUndo", {0, [](TfrmDoc& d, A) { Print(d.CanUndo()); }}},
      {"CanRedo", {0, [](TfrmDoc& d, A) { Print(d.CanRedo()); }}},
      {"UndoCount", {0, [](TfrmDoc& d, A) { Print(d.UndoCount()); }}},
      {"RedoCount", {0, [](TfrmDoc& d, A) { Print(d.RedoCount()); }}},
      {"GetUndoDescription", {1, [](TfrmDoc& d, A a) { QString t; d.GetUndoDescription(a.Int(0), t); Print(t); }}},
      {"GetRedoDescription", {1, [](TfrmDoc& d, A a) { QString t; d.GetRedoDescription(a.Int(0), t); Print(t); }}},
      {"GetLastUndoDescription", {0, [](TfrmDoc& d, A) { Print(d.GetLastUndoDescription()); }}},
      {"GetLastRedoDescription", {0, [](TfrmDoc& d, A) { Print(d.GetLastRedoDescription()); }}},
      {"UndoTo", {1, [](TfrmDoc& d, A a) { d.UndoTo(a.Int(0)); }}},
      {"RedoTo", {1, [](TfrmDoc& d, A a) { d.RedoTo(a.Int(0)); }}},
      {"Undo", {0, [](TfrmDoc& d, A) { d.Undo(); }}},
      {"Redo", {0, [](TfrmDoc& d, A) { d.Redo(); }}},
      {"CutToClipboard", {0, [](TfrmDoc& d, A) { d.CutToClipboard(); }}},
      {"CopyToClipboard", {0, [](TfrmDoc& d, A) { d.CopyToClipboard(); }}},
      {"PasteFromClipboard", {0, [](TfrmDoc& d, A) { d.PasteFromClipboard(); }}},
      {"SmartPaste", {0, [](TfrmDoc& d, A) { d.SmartPaste(); }}},
      {"PasteAsTable", {0, [](TfrmDoc& d, A) { d.PasteAsTable(); }}},
      // places
      {"FindNextElement", {2, [](TfrmDoc& d, A a) { Print(d.FindNextElement(a.Int(0), a.Int(1))); }}},
      {"FindPrevElement", {2, [](TfrmDoc& d, A a) { Print(d.FindPrevElement(a.Int(0), a.Int(1))); }}},
      {"NextWordPos", {1, [](TfrmDoc& d, A a) { Print(d.NextWordPos(a.Int(0))); }}},
      {"PrevWordPos", {1, [](TfrmDoc& d, A a) { Print(d.PrevWordPos(a.Int(0))); }}},
      {"NextLinePos", {1, [](TfrmDoc& d, A a) { Print(d.NextLinePos(a.Int(0))); }}},
      {"GetLineStart", {1, [](TfrmDoc& d, A a) { Print(d.GetLineStart(a.Int(0))); }}},
      {"GetCurrentLine", {0, [](TfrmDoc& d, A) { Print(d.GetCurrentLine()); }}},
      {"GotoMatching", {1, [](TfrmDoc& d, A a) { d.GotoMatching(a.Int(0)); }}},
      {"GotoBodyStart", {0, [](TfrmDoc& d, A) { d.GotoBodyStart(); }}},
      {"Reparse", {0, [](TfrmDoc& d, A) { d.Reparse(); }}},
      {"GetBookmarkNames", {0, [](TfrmDoc& d, A) {
         QString names;
         d.GetBookmarkNames(names);
         for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) Print(name);
       }}},
      {"GotoBookmark", {1, [](TfrmDoc& d, A a) { d.GotoBookmark(a.Text(0)); }}},
      // weight, printing, preview
      {"GetDocumentDownloadSize", {0, [](TfrmDoc&, A) { Print(GetDocumentDownloadSize()); }}},
      {"ShowDocumentWeight", {0, [](TfrmDoc& d, A) { d.ShowDocumentWeight(); Print(d.panButtons()->lblDocWeight->text()); }}},
      {"PrintSetup", {0, [](TfrmDoc& d, A) { d.PrintSetup(); }}},
      {"PrintDocument", {0, [](TfrmDoc& d, A) { d.PrintDocument(); }}},
      {"PreviewWithBrowser", {1, [](TfrmDoc& d, A a) { Print(d.PreviewWithBrowser(a.Text(0))); }}},
      {"PreviewInFirstBrowser", {0, [](TfrmDoc& d, A) { Print(d.PreviewInFirstBrowser()); }}},
      {"PreviewExternal", {0, [](TfrmDoc& d, A) { Print(d.PreviewExternal()); }}},
      // formatting and simple inserts
      {"FormatBold", {0, [](TfrmDoc& d, A) { d.FormatBold(); }}},
      {"FormatItalic", {0, [](TfrmDoc& d, A) { d.FormatItalic(); }}},
      {"FormatUnderline", {0, [](TfrmDoc& d, A) { d.FormatUnderline(); }}},
      {"FormatCenter", {0, [](TfrmDoc& d, A) { d.FormatCenter(); }}},
      {"FormatHeading", {1, [](TfrmDoc& d, A a) { d.FormatHeading(a.Int(0)); }}},
      {"ApplyStyle", {1, [](TfrmDoc& d, A a) { d.ApplyStyle(a.Text(0)); }}},
      {"InsertParagraph", {0, [](TfrmDoc& d, A) { d.InsertParagraph(); }}},
      {"InsertLineBreak", {0, [](TfrmDoc& d, A) { d.InsertLineBreak(); }}},
      {"InsertNonBreakingSpace", {0, [](TfrmDoc& d, A) { d.InsertNonBreakingSpace(); }}},
      {"InsertDateTime", {0, [](TfrmDoc& d, A) { d.InsertDateTime(); }}},
      {"InsertProductTitle", {0, [](TfrmDoc& d, A) { d.InsertProductTitle(); }}},
      {"InsertFileName", {0, [](TfrmDoc& d, A) { d.InsertFileName(); }}},
      {"InsertWindowsVersion", {0, [](TfrmDoc& d, A) { d.InsertWindowsVersion(); }}},
      {"InsertRegisteredOwner", {0, [](TfrmDoc& d, A) { d.InsertRegisteredOwner(); }}},
      {"InsertRegisteredOrganization", {0, [](TfrmDoc& d, A) { d.InsertRegisteredOrganization(); }}},
      {"InsertPartnerLink", {0, [](TfrmDoc& d, A) { d.InsertPartnerLink(); }}},
      {"InsertColorValue", {1, [](TfrmDoc& d, A a) { d.InsertColorValue(a.Text(0)); }}},
      {"InsertQuickTable", {1, [](TfrmDoc& d, A a) { d.InsertQuickTable(a.Text(0)); }}},
      {"AppendToSelection", {1, [](TfrmDoc& d, A a) { d.AppendToSelection(a.Text(0)); }}},
      // keys, pop-up menu and macros
      {"Key", {1, [](TfrmDoc& d, A a) { PressKey(d, a.Text(0)); }}},
      {"BuildContextMenu", {1, [](TfrmDoc& d, A a) {
         d.BuildContextMenuAt(a.Int(0));
         PrintMenu(d.popViewMain());
       }}},
      {"ContextSuggestionClick", {1, [](TfrmDoc& d, A a) { d.ContextSuggestionClick(a.Text(0)); }}},
      {"LoadMacroMenu", {0, [](TfrmDoc& d, A) {
         d.LoadMacroMenu();
         PrintMacroMenu(d.popViewMain());
       }}},
      {"MacroMenuClick", {1, [](TfrmDoc& d, A a) { d.MacroMenuClick(a.Text(0)); }}},
      // find and replace
      {"ShowFindDialog", {0, [](TfrmDoc& d, A) { d.ShowFindDialog(); }}},
      {"ShowReplaceDialog", {0, [](TfrmDoc& d, A) { d.ShowReplaceDialog(); }}},
      {"FindNext", {0, [](TfrmDoc& d, A) { d.FindNext(d.GetSelEnd()); }}},
      {"FindDialogFind", {3, [](TfrmDoc&, A a) {
         FindReplace()->Logic().FindDialogFind(a.Text(0), a.Bool(1), a.Bool(2));
       }}},
      {"Replace", {4, [](TfrmDoc&, A a) {
         FindReplace()->Logic().ReplaceDialogReplace(a.Text(0), a.Text(1), a.Bool(2), a.Bool(3), false);
       }}},
      {"ReplaceAll", {4, [](TfrmDoc&, A a) {
         FindReplace()->Logic().ReplaceDialogReplace(a.Text(0), a.Text(1), a.Bool(2), a.Bool(3), true);
         Print(FindReplace()->Logic().Count);
       }}},
      // transformations
      {"StripTags", {0, [](TfrmDoc& d, A) { d.StripTags(); }}},
      {"ReplaceAllInDocument", {2, [](TfrmDoc& d, A a) { Print(d.ReplaceAllInDocument(a.Text(0), a.Text(1))); }}},
      {"ConvertBackslashes", {0, [](TfrmDoc& d, A) { Print(d.ConvertBackslashes()); }}},
      {"RemoveLineBreaks", {1, [](TfrmDoc& d, A a) { Print(d.RemoveLineBreaks(a.Bool(0))); }}},
      {"ConvertExtendedChars", {0, [](TfrmDoc& d, A) { Print(d.ConvertExtendedChars()); }}},
      {"ChangeSelectionCase", {1, [](TfrmDoc& d, A a) { d.ChangeSelectionCase(a.Bool(0)); }}},
      {"ChangeTagCase", {2, [](TfrmDoc& d, A a) { Print(d.ChangeTagCase(a.Bool(0), a.Bool(1))); }}},
      {"MakeLinksRelative", {0, [](TfrmDoc& d, A) { Print(d.MakeLinksRelative()); }}},
      {"MakeLinkAbsolute", {0, [](TfrmDoc& d, A) { d.MakeLinkAbsolute(); }}},
      {"TextToTable", {1, [](TfrmDoc&, A a) { Print(TextToTable(a.Text(0))); }}},
      // publishing
      {"SetOption", {2, [](TfrmDoc&, A a) { SetOption(a.Text(0), a.Text(1)); }}},
      {"PublishDocument", {0, [](TfrmDoc& d, A) { d.PublishDocument(); }}},
      {"PublishInPlace", {0, [](TfrmDoc& d, A) { Print(d.PublishInPlace()); }}},
      {"PublishToDirectory", {0, [](TfrmDoc& d, A) { Print(d.PublishToDirectory()); }}},
      {"PublishForSite", {0, [](TfrmDoc& d, A) { Print(d.PublishForSite()); }}},
      {"ExpandPublishFields", {0, [](TfrmDoc& d, A) { Print(d.ExpandPublishFields()); }}},
      {"ExpandCreateFields", {0, [](TfrmDoc& d, A) { d.ExpandCreateFields(); }}},
      // drops
      {"InsertFileLink", {1, [](TfrmDoc& d, A a) { d.InsertFileLink(a.Text(0)); }}},
      {"InsertImageFile", {1, [](TfrmDoc& d, A a) { d.InsertImageFile(a.Text(0)); }}},
      {"InsertUrlLink", {2, [](TfrmDoc& d, A a) { d.InsertUrlLink(a.Text(0), a.Text(1)); }}},
      {"BuildTagFromTree", {3, [](TfrmDoc& d, A a) { Print(d.BuildTagFromTree(a.Text(0), a.Bool(1), a.Text(2))); }}},
      {"Drop", {3, [](TfrmDoc& d, A a) { Drop(d, a.Text(0), a.Text(1), a.Int(2)); }}},
      // spelling, thesaurus, image tip, bookmarks
      {"SpellCheck", {1, [](TfrmDoc& d, A a) { SpellCheck(d, a.All()); }, -1}},
      {"ThesaurusLookup", {1, [](TfrmDoc&, A a) { ThesaurusLookup(a.All()); }, 1}},
      {"ImageTip", {3, [](TfrmDoc&, A a) { ImageTip(a.All()); }, 1}},
      {"ImportNetscapeBookmarks", {0, [](TfrmDoc&, A) { ImportNetscapeBookmarks(); }}},
  };
  return operations;
}

void InstallAnswers() { InstallScriptAnswers(answerCode); }

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() != 1) Fail(QStringLiteral("usage: docscript FILE (- for a new untitled document)"));

  TTabrixOptions& options = TabrixOptions();
  options.Version = QStringLiteral("5");
  options.Revision = QStringLiteral("5");
  InstallAnswers();

  QMdiArea area;
  QTabBar tabs;
  TMDI mdi(&area, &tabs);
  InstallMDI(&mdi);
  CreateFindReplace(&area);
  area.resize(900, 700);
  area.show();

  const QString file = args.first();
  TfrmDoc* doc = file == QLatin1String("-") ? NewDocument() : FindOrOpenDocument(QFileInfo(file).absoluteFilePath());
  if (!doc || !doc->Setup()) Fail(QStringLiteral("cannot open ") + file);
  RunUntilIdle();

  std::string raw;
  while (std::getline(std::cin, raw)) {
    QString line = QString::fromUtf8(raw);
    if (line.endsWith(u'\r')) line.chop(1);
    const auto words = SplitWords(line);
    if (!words) Fail(QStringLiteral("bad argument: ") + line);
    if (words->isEmpty()) continue;
    const QString name = words->first();
    const auto found = Operations().find(name);
    if (found == Operations().end()) Fail(QStringLiteral("unknown operation: ") + name);
    const TOperation& operation = found->second;
    const qsizetype given = words->size() - 1;
    if (given < operation.arguments || (operation.optional >= 0 && given > operation.arguments + operation.optional))
      Fail(name + QStringLiteral(" takes ") + QString::number(operation.arguments) + QStringLiteral(" arguments"));
    found->second.run(*doc, TArgs(name, words->mid(1)));
    RunUntilIdle();
  }

  // Nothing more is saved: closing answers No to the save question.
  answerCode = mrNo;
  TRegStore::Instance().Flush();
  ExitAtOnce(0);
}
