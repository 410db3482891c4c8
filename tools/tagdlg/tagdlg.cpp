// tagdlg: runs one insertion command of a document window (or of the main
// window) over a page, answers its dialogs from the command line, and prints
// the page afterwards.
//
//   tagdlg [--untitled] PAGE [--select TEXT|--caret TEXT] COMMAND [ARG] [STEP]...
//   tagdlg --txx FILE...
//   tagdlg --expand COMMAND PAGE [--input TEXT]...
//
// --txx prints the HTML of each page of the lighter edition, one after the
// other (exit 1 when one gives nothing). --expand prints PAGE with its
// publish fields of COMMAND (CREATE or PUBLISH) expanded, line ends as they
// were, and the number of fields expanded on standard error; the --input
// answers go to the input boxes in turn (those left over are cancelled).
// When a field cannot be read the page comes out unchanged, the reason goes
// to standard error and the exit code is 1.
//
// Steps, applied in order to whichever dialog is open:
//   --set NAME=VALUE   an edit, combo box or memo gets the text; a list, list
//                      combo or radio group the item so captioned; a check
//                      box or radio button 1/0; a spin box the number; a
//                      grid ROW,COLUMN=TEXT, typed into that cell
//   --click NAME       clicks the button of that name
//   --press CAPTION    clicks the button of that caption
//   --file PATH, --input TEXT, --input-cancel, --reply CODE, --colour RRGGBB
//                      answer the next file chooser, input box, message box
//                      or colour picker
//   --grab FILE.png    a picture of the dialog
// Whatever no step answers is cancelled, as is a dialog still open at the
// end. The page's text goes to standard output (UTF-8, CR LF); only the
// settings are saved. Exit 2 with the reason on standard error for an
// unknown command, a missing TEXT, control or caption, or a disabled control.
// Exit 1 when the editor refuses an edit (its view no longer shows what the
// document holds, or it stops on an edit it cannot take). With
// TAGDLG_READ_ONLY_VIEW set in the environment the editor's view is made
// read-only before the command runs, so that every edit is refused.

#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uMDI.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"
#include "platform/RegStore.h"
#include "common/uPathUtils.h"
#include "shell/uCommandTargets.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLSyntaxManager.h"
#include "components/uHTMLTextDocument.h"
#include "platform/AppPaths.h"
#include "platform/TextFile.h"
#include "scout/uScoutSamples.h"
#include "tagdialogs/fTagProperty.h"
#include "tagdialogs/fUndoList.h"
#include "tagdialogs/uPublishFields.h"
#include "tagdialogs/uReadTXX.h"
#include "tagdialogs/uTagDialogFrame.h"
#include "tagdialogs/uTagDialogsInstall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>

using namespace tabrix;

namespace {

struct TStep {
  QString kind, value;
};

[[noreturn]] void Fail(const QString& reason) {
  std::fprintf(stderr, "tagdlg: %s\n", qPrintable(reason));
  ExitAtOnce(2);
}

void Usage() {
  Fail(QStringLiteral("usage: tagdlg [--untitled] PAGE [--select TEXT|--caret TEXT] COMMAND [ARG] [STEP]..."));
}

QString Plain(QString caption) { return caption.remove(QLatin1Char('&')); }

void RunUntilIdle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// The answers the steps queue for the choosers, each taken once.
struct TAnswers {
  std::deque<QString> files;
  std::deque<std::optional<QString>> inputs;
  std::deque<int> replies;
  std::deque<QColor> colours;
};

int ReplyCode(const QString& code) {
  static const std::map<QString, int> names = {{"ok", mrOk},  {"cancel", mrCancel}, {"abort", mrAbort}, {"retry", mrRetry},
                                               {"ignore", mrIgnore}, {"yes", mrYes}, {"no", mrNo},   {"all", mrAll}};
  bool ok = false;
  const int number = code.toInt(&ok);
  if (ok) return number;
  const auto it = names.find(code.toLower());
  if (it == names.end()) Fail(QStringLiteral("unknown reply: ") + code);
  return it->second;
}

class TDriver {
 public:
  TDriver(std::deque<TStep> steps) : steps_(std::move(steps)) {}

  void Install() {
    SetModalHook([this](QDialog& form) { return Drive(form); });
    SetMessageDlgHook([this](const MessageDlgRequest& request) {
      if (!answers_.replies.empty()) {
        const int reply = answers_.replies.front();
        answers_.replies.pop_front();
        return reply;
      }
      std::fprintf(stderr, "%s\n", qPrintable(request.text));
      if (request.buttons & mbNo) return mrNo;
      if (request.buttons & mbCancel) return mrCancel;
      return mrOk;
    });
    FileDialogHook().Install([this](const TFileDialog&) {
      if (answers_.files.empty()) return TFileDialogAnswer{};
      const QFileInfo file(answers_.files.front());
      answers_.files.pop_front();
      return TFileDialogAnswer{true, file.absolutePath(), {file.fileName()}};
    });
    InputBoxHook().Install([this](const TInputBoxRequest&) -> std::optional<QString> {
      if (answers_.inputs.empty()) return std::nullopt;
      const std::optional<QString> answer = answers_.inputs.front();
      answers_.inputs.pop_front();
      return answer;
    });
    ColourPickerHook().Install([this](const QColor&) -> std::optional<QColor> {
      if (answers_.colours.empty()) return std::nullopt;
      const QColor colour = answers_.colours.front();
      answers_.colours.pop_front();
      return colour;
    });
  }

  /// Steps that answer choosers before any dialog opens (a command whose
  /// first question is a chooser).
  void QueueLeadingAnswers() {
    while (!steps_.empty() && IsAnswer(steps_.front().kind)) {
      Queue(steps_.front());
      steps_.pop_front();
    }
  }

 private:
  static bool IsAnswer(const QString& kind) {
    return kind == QLatin1String("--file") || kind == QLatin1String("--input") || kind == QLatin1String("--input-cancel") ||
           kind == QLatin1String("--reply") || kind == QLatin1String("--colour");
  }

  void Queue(const TStep& step) {
    if (step.kind == QLatin1String("--file")) answers_.files.push_back(step.value);
    else if (step.kind == QLatin1String("--input")) answers_.inputs.push_back(step.value);
    else if (step.kind == QLatin1String("--input-cancel")) answers_.inputs.push_back(std::nullopt);
    else if (step.kind == QLatin1String("--reply")) answers_.replies.push_back(ReplyCode(step.value));
    else if (step.kind == QLatin1String("--colour")) {
      const QColor colour(QLatin1Char('#') + step.value);
      if (!colour.isValid()) Fail(QStringLiteral("not a colour: ") + step.value);
      answers_.colours.push_back(colour);
    }
  }

  int Drive(QDialog& form) {
    bool finished = false;
    int code = mrCancel;
    QObject::connect(&form, &QDialog::finished, &form, [&](int result) {
      finished = true;
      code = result == QDialog::Accepted ? mrOk : result == QDialog::Rejected ? mrCancel : result;
    });
    form.adjustSize();
    form.show();
    RunUntilIdle();
    while (!finished && !steps_.empty()) {
      const TStep step = steps_.front();
      steps_.pop_front();
      Apply(form, step);
      RunUntilIdle();
    }
    if (!finished) form.reject();
    return code;
  }

  template <typename T>
  static T* Control(QDialog& form, const QString& name) {
    auto* control = form.findChild<QWidget*>(name);
    if (!control) Fail(QStringLiteral("no control named ") + name + QStringLiteral(" in ") + form.windowTitle());
    if (!control->isEnabled()) Fail(QStringLiteral("control ") + name + QStringLiteral(" is disabled"));
    auto* typed = qobject_cast<T*>(control);
    if (!typed) Fail(QStringLiteral("control ") + name + QStringLiteral(" cannot take this step"));
    return typed;
  }

  static void Set(QDialog& form, const QString& name, const QString& value) {
    QWidget* control = Control<QWidget>(form, name);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(value);
      emit edit->editingFinished();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      if (combo->isEditable()) {
        combo->setEditText(value);
        return;
      }
      const int at = combo->findText(value);
      if (at < 0) Fail(QStringLiteral("no item ") + value + QStringLiteral(" in ") + name);
      combo->setCurrentIndex(at);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
      memo->setPlainText(value);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
      rich->setPlainText(value);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
      const QList<QListWidgetItem*> items = list->findItems(value, Qt::MatchExactly);
      if (items.isEmpty()) Fail(QStringLiteral("no item ") + value + QStringLiteral(" in ") + name);
      list->setCurrentItem(items.first());
    } else if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable()) {
      check->setChecked(value == QLatin1String("1"));
    } else if (auto* grid = qobject_cast<QTableWidget*>(control)) {
      // ROW,COLUMN=TEXT types into a cell, both counted from 1 below the header.
      const qsizetype eq = value.indexOf(QLatin1Char('='));
      const QStringList at = value.left(eq).split(QLatin1Char(','));
      const int row = at.value(0).toInt() - 1, column = at.value(1).toInt() - 1;
      if (eq < 0 || at.size() != 2 || row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        Fail(QStringLiteral("no cell ") + value.left(eq) + QStringLiteral(" in ") + name);
      if (!grid->item(row, column)) grid->setItem(row, column, new QTableWidgetItem);
      grid->item(row, column)->setText(value.mid(eq + 1));
    } else if (auto* colour = qobject_cast<TBrinColourPicker*>(control)) {
      colour->SetText(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
      bool ok = false;
      const int number = value.toInt(&ok);
      if (!ok) Fail(QStringLiteral("not a number: ") + value);
      spin->setValue(number);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      for (QRadioButton* radio : group->findChildren<QRadioButton*>()) {
        if (Plain(radio->text()) != value) continue;
        if (!radio->isEnabled()) Fail(QStringLiteral("item ") + value + QStringLiteral(" is disabled"));
        radio->setChecked(true);
        return;
      }
      Fail(QStringLiteral("no item ") + value + QStringLiteral(" in ") + name);
    } else {
      Fail(QStringLiteral("control ") + name + QStringLiteral(" cannot be set"));
    }
  }

  void Apply(QDialog& form, const TStep& step) {
    if (IsAnswer(step.kind)) {
      Queue(step);
    } else if (step.kind == QLatin1String("--set")) {
      const qsizetype eq = step.value.indexOf(QLatin1Char('='));
      if (eq <= 0) Fail(QStringLiteral("--set needs NAME=VALUE"));
      Set(form, step.value.left(eq), step.value.mid(eq + 1));
    } else if (step.kind == QLatin1String("--click")) {
      Control<QAbstractButton>(form, step.value)->click();
    } else if (step.kind == QLatin1String("--press")) {
      for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (Plain(button->text()) != Plain(step.value)) continue;
        if (!button->isEnabled()) Fail(QStringLiteral("button ") + step.value + QStringLiteral(" is disabled"));
        button->click();
        return;
      }
      Fail(QStringLiteral("no button captioned ") + step.value + QStringLiteral(" in ") + form.windowTitle());
    } else if (step.kind == QLatin1String("--grab")) {
      if (!form.grab().save(step.value)) Fail(QStringLiteral("cannot write ") + step.value);
    }
  }

  std::deque<TStep> steps_;
  TAnswers answers_;
};

using TDocCommand = std::function<void(TfrmDoc&, const QString&)>;

void ClickUndoList(const QString& argument) {
  const QStringList parts = argument.split(QLatin1Char(','));
  if (parts.size() != 2) Fail(QStringLiteral("UndoListClick needs UNDO,ENTRY"));
  TfrmUndo* list = ShowUndoList(parts[0] == QLatin1String("1"), QPoint());
  const int entry = parts[1].toInt();
  if (entry < 0 || entry >= list->lstUndo->count()) Fail(QStringLiteral("no entry ") + parts[1]);
  list->lstUndo->setCurrentRow(entry);
  list->lstUndoClick();
}

void ShowShippedTagProperties(const QString& path) {
  static HTMLSyntaxManager syntax;
  syntax.Load(FindShippedFile(QStringLiteral("syntax/HTMLSpec4.stx")));
  TfrmTagProperty form(syntax);
  form.FillTree(path.split(QLatin1Char('/')));
  ShowModal(form);
}

void WriteOut(const QString& text) {
  const QByteArray out = text.toUtf8();
  std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

[[noreturn]] void RunTxx(const QStringList& files) {
  if (files.isEmpty()) Fail(QStringLiteral("usage: tagdlg --txx FILE..."));
  int rc = 0;
  for (const QString& file : files) {
    const QString html = ReadTXXFile(file);
    if (html.isEmpty()) rc = 1;
    WriteOut(html);
  }
  ExitAtOnce(rc);
}

[[noreturn]] void RunExpand(QStringList args) {
  if (args.size() < 2) Fail(QStringLiteral("usage: tagdlg --expand COMMAND PAGE [--input TEXT]..."));
  const QString command = args.takeFirst();
  const QString page = QFileInfo(args.takeFirst()).absoluteFilePath();
  std::deque<QString> inputs;
  while (!args.isEmpty()) {
    if (args.first() != QLatin1String("--input") || args.size() < 2) Fail(QStringLiteral("unknown step: ") + args.first());
    args.removeFirst();
    inputs.push_back(args.takeFirst());
  }
  TextFileContents contents;
  if (!ReadTextFile(page, contents)) Fail(QStringLiteral("cannot read ") + page);
  TPublishFieldServices services = TPublishFieldServices::Standard();
  services.Version = QStringLiteral("5");
  services.Revision = QStringLiteral("5");
  services.Input = [&inputs](const QString&, const QString&) -> std::optional<QString> {
    if (inputs.empty()) return std::nullopt;
    const QString answer = inputs.front();
    inputs.pop_front();
    return answer;
  };
  int count = 0;
  const TPublishExpansion result = ExpandPublishFields(contents.text, command, page, count, services);
  WriteOut(result.Text);
  std::fflush(stdout);
  if (!result.Ok) {
    std::fprintf(stderr, "%s\n", qPrintable(result.Error));
    ExitAtOnce(1);
  }
  std::fprintf(stderr, "%d\n", count);
  ExitAtOnce(0);
}

// The document window's operations by name; true in the pair: it takes an
// argument.
const std::map<QString, std::pair<bool, TDocCommand>>& DocumentCommands() {
  static const std::map<QString, std::pair<bool, TDocCommand>> commands = {
      {"InsertObject", {true, [](TfrmDoc& d, const QString& a) { d.InsertObject(a.toInt()); }}},
      {"InsertImage", {false, [](TfrmDoc& d, const QString&) { d.InsertImage(); }}},
      {"InsertLink", {true, [](TfrmDoc& d, const QString& a) { d.InsertLink(a.toInt()); }}},
      {"InsertComment", {false, [](TfrmDoc& d, const QString&) { d.InsertComment(); }}},
      {"InsertEmbeddedObject", {false, [](TfrmDoc& d, const QString&) { d.InsertEmbeddedObject(); }}},
      {"InsertRule", {false, [](TfrmDoc& d, const QString&) { d.InsertRule(); }}},
      {"EditList", {false, [](TfrmDoc& d, const QString&) { d.EditList(); }}},
      {"InsertList", {false, [](TfrmDoc& d, const QString&) { d.InsertList(); }}},
      {"InsertDefinitionList", {false, [](TfrmDoc& d, const QString&) { d.InsertDefinitionList(); }}},
      {"EditFont", {true, [](TfrmDoc& d, const QString& a) { d.EditFont(a.toInt() != 0); }}},
      {"InsertFormCheckBox", {false, [](TfrmDoc& d, const QString&) { d.InsertFormCheckBox(); }}},
      {"InsertFormTextField", {false, [](TfrmDoc& d, const QString&) { d.InsertFormTextField(); }}},
      {"InsertFormHiddenField", {false, [](TfrmDoc& d, const QString&) { d.InsertFormHiddenField(); }}},
      {"InsertFormPasswordField", {false, [](TfrmDoc& d, const QString&) { d.InsertFormPasswordField(); }}},
      {"InsertFormRadioButton", {false, [](TfrmDoc& d, const QString&) { d.InsertFormRadioButton(); }}},
      {"InsertFormResetButton", {false, [](TfrmDoc& d, const QString&) { d.InsertFormResetButton(); }}},
      {"InsertFormSubmitButton", {false, [](TfrmDoc& d, const QString&) { d.InsertFormSubmitButton(); }}},
      {"InsertFormTextArea", {false, [](TfrmDoc& d, const QString&) { d.InsertFormTextArea(); }}},
      {"InsertFormList", {false, [](TfrmDoc& d, const QString&) { d.InsertFormList(); }}},
      {"InsertFormImageButton", {false, [](TfrmDoc& d, const QString&) { d.InsertFormImageButton(); }}},
      {"ShowFormWizard", {false, [](TfrmDoc& d, const QString&) { d.ShowFormWizard(); }}},
      {"ShowTableWizard", {false, [](TfrmDoc& d, const QString&) { d.ShowTableWizard(); }}},
      {"ShowFramesWizard", {false, [](TfrmDoc& d, const QString&) { d.ShowFramesWizard(); }}},
      {"ShowDocumentProperties", {false, [](TfrmDoc& d, const QString&) { d.ShowDocumentProperties(); }}},
      {"ShowMetaTags", {false, [](TfrmDoc& d, const QString&) { d.ShowMetaTags(); }}},
      {"InsertTargetId", {false, [](TfrmDoc& d, const QString&) { d.InsertTargetId(); }}},
      {"InsertPublishField", {false, [](TfrmDoc& d, const QString&) { d.InsertPublishField(); }}},
      {"PreviewImage", {true, [](TfrmDoc& d, const QString& a) { d.PreviewImage(a); }}},
      {"EditTagAtCaret", {false, [](TfrmDoc& d, const QString&) { d.EditTagAtCaret(); }}},
      // The main window's handlers.
      {"ShowQuickTable", {false, [](TfrmDoc&, const QString&) { ShellExtensions().ShowQuickTable(QPoint()); }}},
      {"butTableClick", {false, [](TfrmDoc& d, const QString&) { d.ShowTableWizard(); }}},
      {"ShowAnimation", {false, [](TfrmDoc& d, const QString&) { ShellExtensions().ShowAnimation(d.SelText()); }}},
      {"ShowUndoList", {true, [](TfrmDoc&, const QString& a) { ShellExtensions().ShowUndoList(a == QLatin1String("1"), QPoint()); }}},
      // UNDO,ENTRY: the undo (1) or redo (0) list, its entry clicked.
      {"UndoListClick", {true, [](TfrmDoc&, const QString& a) { ClickUndoList(a); }}},
      // TAG[/ATTRIBUTE[/VALUE]]: the tag property reference over the shipped
      // HTML 4 syntax.
      {"ShowTagProperties", {true, [](TfrmDoc&, const QString& a) { ShowShippedTagProperties(a); }}},
  };
  return commands;
}

// TEXT with each line feed read as a line break of the page.
QString AsPageText(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace

// The editor component stops on an edit it cannot take with a fatal message;
// the tool says so and exits 1 instead of aborting.
void RefusedEdit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  std::fprintf(stderr, "tagdlg: the editor refused the edit: %s\n", qPrintable(message.trimmed()));
  ExitAtOnce(1);
}

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(RefusedEdit);
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);

  if (!args.isEmpty() && args.first() == QLatin1String("--txx")) RunTxx(args.mid(1));
  if (!args.isEmpty() && args.first() == QLatin1String("--expand")) RunExpand(args.mid(1));

  bool untitled = false;
  if (!args.isEmpty() && args.first() == QLatin1String("--untitled")) {
    untitled = true;
    args.removeFirst();
  }
  if (args.isEmpty()) Usage();
  const QString page = args.takeFirst();
  QString select, caret;
  if (!args.isEmpty() && (args.first() == QLatin1String("--select") || args.first() == QLatin1String("--caret"))) {
    const QString which = args.takeFirst();
    if (args.isEmpty()) Usage();
    (which == QLatin1String("--select") ? select : caret) = AsPageText(args.takeFirst());
  }
  if (args.isEmpty()) Usage();
  const QString command = args.takeFirst();
  const auto found = DocumentCommands().find(command);
  if (found == DocumentCommands().end()) Fail(QStringLiteral("unknown command: ") + command);
  QString argument;
  if (found->second.first && !args.isEmpty() && !args.first().startsWith(QLatin1String("--"))) argument = args.takeFirst();
  std::deque<TStep> steps;
  while (!args.isEmpty()) {
    TStep step{args.takeFirst(), QString()};
    static const QStringList bare = {QStringLiteral("--input-cancel")};
    static const QStringList valued = {"--set", "--click", "--press", "--file", "--input", "--reply", "--colour", "--grab"};
    if (!bare.contains(step.kind)) {
      if (!valued.contains(step.kind)) Fail(QStringLiteral("unknown step: ") + step.kind);
      if (args.isEmpty()) Fail(step.kind + QStringLiteral(" needs a value"));
      step.value = args.takeFirst();
    }
    steps.push_back(step);
  }

  TTabrixOptions& options = TabrixOptions();
  options.Version = QStringLiteral("5");
  options.Revision = QStringLiteral("5");

  QMdiArea area;
  QTabBar tabs;
  TMDI mdi(&area, &tabs);
  InstallMDI(&mdi);
  area.resize(900, 700);
  area.show();
  InstallTagDialogForms();
  // Samples as the program shows them, in its own viewer.
  scout::InstallScoutSamples();

  TfrmDoc* doc = nullptr;
  if (untitled) {
    QString text;
    if (!QFileInfo::exists(page) || !LoadTextFile(page, text)) Fail(QStringLiteral("cannot read ") + page);
    doc = NewDocument();
    if (doc) doc->SetText(text);
  } else {
    doc = FindOrOpenDocument(QFileInfo(page).absoluteFilePath());
  }
  if (!doc || !doc->Setup()) Fail(QStringLiteral("cannot open ") + page);
  RunUntilIdle();

  if (!select.isEmpty() || !caret.isEmpty()) {
    const QString wanted = select.isEmpty() ? caret : select;
    const int at = doc->FindTextFrom(wanted, 0, true, false);
    if (at < 0) Fail(QStringLiteral("text not found: ") + wanted);
    if (!select.isEmpty()) {
      doc->SelectRange(at, static_cast<int>(wanted.size()));
    } else {
      doc->SetCaretPos(at);
      doc->RecordCaretElement(at);
    }
  }

  // The editor itself refuses each edit of a read-only view.
  if (!qEnvironmentVariableIsEmpty("TAGDLG_READ_ONLY_VIEW") && doc->rtfDoc()) doc->rtfDoc()->setReadOnly(true);

  TDriver driver(std::move(steps));
  driver.Install();
  driver.QueueLeadingAnswers();
  found->second.second(*doc, argument);
  RunUntilIdle();

  QString text = doc->Text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const QByteArray out = text.toUtf8();
  std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
  std::fflush(stdout);
  // The view shows what the document holds, or the editor refused an edit.
  QString shown = doc->rtfDoc() ? doc->rtfDoc()->text() : doc->Text();
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (shown != text) {
    std::fprintf(stderr, "tagdlg: the editor refused the edit: its view differs from the page\n");
    ExitAtOnce(1);
  }

  // Only the settings are kept: the page is left as it was on disk.
  SetMessageDlgHook([](const MessageDlgRequest&) { return mrNo; });
  TRegStore::Instance().Flush();
  ExitAtOnce(0);
}
