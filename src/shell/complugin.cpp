/*
 * Lets other programs drive the editor over D-Bus, with one table of methods behind the
 * introspection, the argument checks and the form of the reply. A message enters at
 * TPluginBus::handleMessage, is queued to the bus object's thread, and reaches Answer, which
 * compares its signature and passes it through TPlugin::Call to Run. Run works on the active
 * document through IPluginDocument and on the program through IPluginHost; the adapters near the
 * end tie both to the real windows. Failures travel as EPluginError and become D-Bus error
 * replies. Publish registers the object; calls that come before StartupComplete are kept and
 * answered after it.
 */
#include "shell/complugin.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <array>

#include "common/uFileDialogs.h"
#include "common/uOptions.h"
#include "common/uPreviewInBrowser.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uExternalPreview.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/MessageDlg.h"
#include "platform/ProgramLaunch.h"
#include "shell/uTabrixBus.h"

namespace tabrix {

namespace {

// Each row holds the id, the D-Bus name, one type letter per argument, the result's type letter (0
// for none) and the id that does the work (0 for the row's own). Call finds a row at index id - 1,
// so ids must run from 1 without gaps and in order. A row that hands its work on needs the same
// argument letters as its target: getworkdir, id 8, runs as 40, and both take nothing and return a
// string.
constexpr std::array<TPluginMethod, 70> kMethods{{
    {1, "puttexthead", "s", 0, 53},
    {2, "puttextbody", "s", 0, 52},
    {3, "puttextinbody", "s", 0, 56},
    {4, "copyfiles", "s", 0, 28},
    {5, "puttextatcursor", "s", 0, 54},
    {6, "BrowserPreview", "s", 0, 36},
    {7, "PreviewWith", "ss", 0, 35},
    {8, "getworkdir", "", 's', 40},
    {9, "getalltext", "", 's', 43},
    {10, "forcesave", "", 0, 41},
    {11, "opennewfile", "", 0, 32},
    {12, "clearhidtext", "", 0, 0},
    {13, "gethidtext", "", 's', 0},
    {14, "puthidtext", "s", 0, 0},
    {15, "selectalltext", "", 0, 58},
    {16, "isopendoc", "", 's', 30},
    {17, "currentdocname", "", 's', 39},
    {18, "getseltext", "", 's', 44},
    {19, "replacealltext", "s", 0, 57},
    {20, "GetAppPath", "", 's', 29},
    {21, "BrowserList", "", 's', 31},
    {22, "getselstart", "", 'i', 45},
    {23, "getselend", "", 'i', 46},
    {24, "getsellength", "", 'i', 47},
    {25, "setcursorpos", "i", 0, 48},
    {26, "childize", "i", 0, 0},
    {27, "setselection", "ii", 0, 49},
    {28, "TX_COPYFILES", "s", 0, 0},
    {29, "TX_GETAPPLICATIONPATH", "", 's', 0},
    {30, "TX_ISDOCUMENTOPEN", "", 's', 0},
    {31, "TX_LISTBROWSERS", "", 's', 0},
    {32, "TX_CREATENEWDOC", "", 0, 0},
    {33, "TX_QUERYMAJORVERSION", "", 's', 0},
    {34, "TX_QUERYMINORVERSION", "", 's', 0},
    {35, "TX_BROWSERPREVIEW", "ss", 0, 0},
    {36, "TX_DEFAULTBROWSERPREVIEW", "s", 0, 0},
    {37, "TX_NUMBEROPENDOCUMENTS", "", 'i', 0},
    {38, "TX_BRINGDOCUMENTTOFRONT", "i", 0, 0},
    {39, "DOC_FILENAME", "", 's', 0},
    {40, "DOC_GETSAVEDIRECTORY", "", 's', 0},
    {41, "DOC_FORCESAVE", "", 0, 0},
    {42, "DOC_GETHTMLTITLE", "", 's', 0},
    {43, "TEXT_GETALL", "", 's', 0},
    {44, "TEXT_GETSELECTION", "", 's', 0},
    {45, "TEXT_GETSELECTIONSTARTPOS", "", 'i', 0},
    {46, "TEXT_GETSELECTIONENDPOS", "", 'i', 0},
    {47, "TEXT_GETSELECTIONLENGTH", "", 'i', 0},
    {48, "TEXT_SETCURSORPOS", "i", 0, 0},
    {49, "TEXT_SETSELECTION", "ii", 0, 0},
    {50, "CLIPBOARD_GET", "", 's', 0},
    {51, "CLIPBOARD_CLEAR", "", 0, 0},
    {52, "TEXT_INSERTAFTERBODYTAG", "s", 0, 0},
    {53, "TEXT_INSERTAFTERHEADTAG", "s", 0, 0},
    {54, "TEXT_INSERTATCURSOR", "s", 0, 0},
    {55, "TEXT_INSERTBEFORESLASHBODYTAG", "s", 0, 0},
    {56, "TEXT_INSERTINSIDEBODYTAG", "s", 0, 0},
    {57, "TEXT_REPLACEALLTEXT", "s", 0, 0},
    {58, "TEXT_SELECTALL", "", 0, 0},
    {59, "PREF_FILEDLGUSECURDIR", "", 's', 0},
    {60, "PREF_INSERTTEXTPREFORM", "", 's', 0},
    {61, "PREF_WORDWRAPON", "", 's', 0},
    {62, "CLIPBOARD_PUT", "s", 0, 0},
    {63, "PREF_AUTOSAVEDIRECTORY", "", 's', 0},
    {64, "PREF_DOCUMENTDIRECTORY", "", 's', 0},
    {65, "PREF_FONTNAME", "", 's', 0},
    {66, "PREF_FONTSIZE", "", 'i', 0},
    {67, "PREF_GRAPHICSDIRECTORY", "", 's', 0},
    {68, "PREF_MAKEBACKUPFILES", "", 's', 0},
    {69, "PREF_PUBLISHDIRECTORY", "", 's', 0},
    {70, "PREF_TEMPLATEDIRECTORY", "", 's', 0},
}};

const QString kNoBodyOrHead =
    QStringLiteral("Sorry: You need an open page of HTML with <BODY> and <HEAD> tags on their own lines.");
const QString kNoBodyPair =
    QStringLiteral("Sorry: You need an open page of HTML with <BODY> and </BODY> tags on their own lines.");
const QString kNoTitle =
    QStringLiteral("Sorry: You need an open page of HTML with <TITLE> and </TITLE> tags on their own lines.");
const QLatin1String kCrLf{"\r\n"};

// The results made here go out under type letter 's', so callers receive the words true and false,
// not a D-Bus boolean.
QString YesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Makes a folder ready to have a file name appended: "/home/a" becomes "/home/a/", while the root
// "/" stays as it is.
QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Tells the user, not the caller: a method that ends this way throws nothing, so the caller still
// gets an ordinary reply.
void Sorry(const QString& text) { MessageDlg(text, mtInformation, mbOK); }

// The entries of a ";"-separated list; empty entries name nothing.
QStringList SplitFileList(const QString& list) {
  QStringList entries;
  // An entry of blanks alone is dropped too, so "a.txt; ;b.txt" gives two entries. The others keep
  // their outer spaces, which may belong to a file name.
  for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!entry.trimmed().isEmpty()) entries << entry;
  return entries;
}

}  // namespace

std::span<const TPluginMethod> PluginMethods() { return kMethods; }

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// and must not be freed; nullptr means there is no such method.
const TPluginMethod* FindPluginMethod(const QString& name) {
  for (const TPluginMethod& method : kMethods)
    if (name == QLatin1String(method.Name)) return &method;
  return nullptr;
}

QString PluginIntrospection() {
  QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(PluginBusInterface));
  for (const TPluginMethod& method : kMethods) {
    xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(method.Name));
    int n = 0;
    // Every letter of Args is a complete argument of its own, so "ii" is announced as arg0 and
    // arg1, both of type i. A type written with several characters would not fit this loop.
    for (const char* a = method.Args; *a; ++a)
      xml += QStringLiteral("      <arg name=\"arg%1\" type=\"%2\" direction=\"in\"/>\n").arg(n++).arg(QLatin1Char(*a));
    if (method.Result)
      xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n").arg(QLatin1Char(method.Result));
    xml += QStringLiteral("    </method>\n");
  }
  return xml + QStringLiteral("  </interface>\n");
}

// ---------------------------------------------------------------------------

QVariant TPlugin::Call(int id, const QVariantList& args) {
  // This must come before the table is indexed: id 1 is the element at 0 and id 70 the element at
  // 69.
  if (id < 1 || id > int(kMethods.size())) throw EPluginError(QStringLiteral("There is no method %1.").arg(id));
  const TPluginMethod& method = kMethods[std::size_t(id - 1)];
  // Only the number of arguments is checked here. Their types are compared in TPluginBus::Answer,
  // so a direct caller has to supply fitting values itself.
  if (args.size() != qsizetype(qstrlen(method.Args)))
    throw EPluginError(QStringLiteral("%1 takes %2 arguments.").arg(QLatin1String(method.Name)).arg(qstrlen(method.Args)));
  // The target is followed one step only, so it has to be an id that Run handles itself, not
  // another row that passes its work on.
  return Run(method.Target ? method.Target : id, args);
}

// Sees ids after Call has resolved them, which is why 1 to 11 and 15 to 25 have no case here. A
// new row without a target needs its own case, or it ends in the default error.
QVariant TPlugin::Run(int id, const QVariantList& args) {
  TTabrixOptions& options = TabrixOptions();
  // Taken once: a box this call shows lets other calls run meanwhile.
  const std::shared_ptr<IPluginDocument> doc = host_.ActiveDocument();
  // A missing argument would read as an empty string or 0 rather than fail; the count check in
  // Call keeps that from passing unnoticed.
  const auto text = [&args](int n) { return args.value(n).toString(); };
  const auto number = [&args](int n) { return args.value(n).toInt(); };
  switch (id) {
    // These ids are accepted without effect, so a program that calls them gets a normal empty
    // reply and carries on.
    case 12:
    case 14:
    case 51:
    case 62:
      return {};
    case 13:
    case 50:
      return QString();
    case 26:
      throw EPluginError(QStringLiteral("Windows of other programs cannot be embedded here."));
    case 28:
      // Without an open document the calls that change one do nothing and still succeed. A caller
      // that needs to know asks id 30 first.
      if (doc) CopyFiles(*doc, text(0));
      return {};
    case 29:
      return AppDir();
    case 30:
      return YesNo(doc != nullptr);
    case 31: {
      QStringList lines;
      for (const auto& [name, program] : BrowserList()) lines << name + QLatin1Char('=') + program;
      // Each browser is one "name=program" entry, and the entries are separated by character 30,
      // the ASCII record separator, not by line breaks.
      return lines.join(QChar(30));
    }
    case 32:
      host_.NewDocument();
      return {};
    case 33:
      return options.Version;
    case 34:
      return options.Revision;
    case 35:
      PreviewWith(text(0), text(1));
      return {};
    case 36: {
      // The first browser still goes through PreviewWith, so it meets the same check and the same
      // start errors as one the caller names.
      const QString first = FirstBrowser();
      if (first.isEmpty()) throw EPluginError(QStringLiteral("No browser is listed in the Preferences."));
      PreviewWith(text(0), first);
      return {};
    }
    case 37:
      return host_.Count();
    case 38:
      // An index outside 0 to Count - 1 is ignored without an error; with three documents open, 0,
      // 1 and 2 have an effect.
      if (number(0) >= 0 && number(0) < host_.Count()) host_.BringToFront(number(0));
      return {};
    case 39:
      // Having no document shows in the value, not as a D-Bus error: the word error here and for
      // ids 40 and 43, -1 for the selection numbers, and an empty string for the title and the
      // selected text.
      return doc ? doc->FileName() : QStringLiteral("error");
    case 40:
      if (!doc) return QStringLiteral("error");
      // A document that has no file name yet answers with an empty string, which tells it apart
      // from no document at all.
      return doc->FileName().isEmpty() ? QString() : WithSlash(QFileInfo(doc->FileName()).absolutePath());
    case 41:
      if (doc) doc->Save();
      return {};
    case 42:
      return doc ? GetHTMLTitle(*doc) : QString();
    case 43:
      return doc ? doc->Text() : QStringLiteral("error");
    case 44:
      return doc ? doc->SelText() : QString();
    case 45:
      return doc ? doc->GetSelStart() : -1;
    case 46:
      return doc ? doc->GetSelEnd() : -1;
    case 47:
      return doc ? doc->GetSelLength() : -1;
    case 48:
      if (doc) doc->SetCaretPos(number(0));
      return {};
    case 49:
      if (doc) doc->SelectRange(number(0), number(1));
      return {};
    case 52:
      if (doc) InsertAfterBodyTag(*doc, text(0));
      return {};
    case 53:
      if (doc) InsertAfterHeadTag(*doc, text(0));
      return {};
    case 54:
      if (doc) doc->SetSelText(text(0));
      return {};
    case 55:
      if (doc) InsertBeforeSlashBodyTag(*doc, text(0));
      return {};
    case 56:
      if (doc) InsertInsideBodyTag(*doc, text(0));
      return {};
    case 57:
      if (doc) doc->SetText(text(0));
      return {};
    case 58:
      if (doc) doc->SelectAllText();
      return {};
    case 59:
      return YesNo(options.DlgCurrentDir());
    case 60:
      return YesNo(options.PreformatText());
    case 61:
      return YesNo(options.EditWordWrap());
    case 63:
      return options.AutoSaveDirectory();
    case 64:
      return options.DocumentDirectory();
    case 65:
      return options.ViewFontName();
    case 66:
      return options.ViewFontSize();
    case 67:
      return options.GraphicsDirectory();
    case 68:
      return YesNo(options.BackupFiles());
    case 69:
      return options.PublishDirectory();
    case 70:
      return options.TemplateDirectory();
    default:
      throw EPluginError(QStringLiteral("There is no method %1.").arg(id));
  }
}

// The document is asked for a name once; a file of the same name in its
// folder is replaced only after the user agreed, and every file that did
// not arrive is named in the failure.
void TPlugin::CopyFiles(IPluginDocument& doc, const QString& fileList) {
  // Save runs only when there is no name yet. The name is read again afterwards because the folder
  // below is taken from it, and a save that reports success without a name must not get that far.
  if (doc.FileName().isEmpty() && (!doc.Save() || doc.FileName().isEmpty()))
    throw EPluginError(QStringLiteral("The document has not been saved."));
  const QString folder = WithSlash(QFileInfo(doc.FileName()).absolutePath());
  QStringList failed;
  for (const QString& entry : SplitFileList(fileList)) {
    const QFileInfo source(entry);
    // Only the last part of the entry is kept: "/tmp/a.png" for a document in "/home/x" is copied
    // to "/home/x/a.png".
    const QString target = folder + source.fileName();
    // A file that already is its own target counts as done. Testing this first spares the user a
    // question about replacing a file with itself.
    if (IsSameFile(entry, target)) continue;
    // Folders and missing files land here; they are noted, and the loop goes on with the remaining
    // entries.
    if (!source.isFile()) {
      failed << entry;
      continue;
    }
    if (QFileInfo::exists(target)) {
      TNameChecks replace;
      replace.overwritePrompt = true;
      if (!ValidateFileName(target, replace)) {
        // A refused replacement is reported to the caller like a failed copy, and the existing
        // file stays.
        failed << entry;
        continue;
      }
    }
    if (CopyFileSafely(entry, target) == TCopyResult::Failed) failed << entry;
  }
  // Thrown only after the whole list has been tried, so the files that could be copied stay in
  // place even when the call ends in an error.
  if (!failed.isEmpty()) throw EPluginError(QStringLiteral("These files were not copied: ") + failed.join(QStringLiteral("; ")));
}

QString TPlugin::GetHTMLTitle(IPluginDocument& doc) {
  // The title is read by selecting it, so the user's selection is noted here and put back once the
  // text has been taken.
  const int start = doc.GetSelStart();
  const int length = doc.GetSelLength();
  const int open = doc.FindText(QStringLiteral("<TITLE>"), 0);
  const int close = doc.FindText(QStringLiteral("</TITLE>"), 0);
  // 7 is the length of "<TITLE>". With the opening tag at 10 and the closing one at 22, the title
  // starts at 17 and is 5 long; an empty title, closing at 17, passes with length 0. This exit
  // comes before the selection is touched, so nothing needs restoring.
  if (open < 0 || close < 0 || close < open + 7) {
    Sorry(kNoTitle);
    return {};
  }
  doc.SelectRange(open + 7, close - (open + 7));
  const QString title = doc.SelText();
  doc.SelectRange(start, length);
  return title;
}

void TPlugin::InsertAfterBodyTag(IPluginDocument& doc, const QString& text) {
  const int body = doc.FindText(QStringLiteral("<BODY"), 0);
  // The search for ">" starts at the tag, so attributes are stepped over. With "<BODY>" at 20 the
  // ">" is at 25 and the text goes in at 26, with no line breaks added.
  const int end = body < 0 ? -1 : doc.FindText(QStringLiteral(">"), body);
  if (end < 0) return Sorry(kNoBodyOrHead);
  doc.InsertTextAt(text, end + 1);
}

void TPlugin::InsertAfterHeadTag(IPluginDocument& doc, const QString& text) {
  // The closing tag is what is looked for: the text becomes the last thing inside the head, on
  // lines of its own, not the first thing after the opening tag.
  const int head = doc.FindText(QStringLiteral("</HEAD"), 0);
  if (head < 0) return Sorry(kNoBodyOrHead);
  doc.InsertTextAt(kCrLf + text + kCrLf, head);
}

void TPlugin::InsertBeforeSlashBodyTag(IPluginDocument& doc, const QString& text) {
  // The closing tag is sought without its ">", and the text is placed in front of it between line
  // breaks, at the end of the body.
  const int body = doc.FindText(QStringLiteral("</BODY"), 0);
  if (body < 0) return Sorry(kNoBodyPair);
  doc.InsertTextAt(kCrLf + text + kCrLf, body);
}

void TPlugin::InsertInsideBodyTag(IPluginDocument& doc, const QString& text) {
  const int body = doc.FindText(QStringLiteral("<BODY"), 0);
  if (body < 0) return Sorry(kNoBodyOrHead);
  // 5 is the length of "<BODY", so the text lands inside the tag itself, as attributes. No space
  // is added: the caller sends it, as in " BGCOLOR=red", which turns "<BODY>" into "<BODY
  // BGCOLOR=red>".
  doc.InsertTextAt(text, body + 5);
}

// Only a program the user listed as a browser is started for a caller, and
// the caller's choice is not remembered as the user's.
void TPlugin::PreviewWith(const QString& fileName, const QString& program) {
  // The program must equal a listed entry's program string exactly; the browser's display name
  // does not count.
  bool listed = false;
  for (const auto& browser : BrowserList())
    if (!program.isEmpty() && browser.second == program) listed = true;
  if (!listed) {
    // An empty name gets words of its own, since the message would otherwise begin with nothing.
    const QString named = program.isEmpty() ? QStringLiteral("An empty program name") : program;
    throw EPluginError(named + QStringLiteral(" is not one of your browsers."));
  }
  if (!host_.LaunchBrowser(program, fileName))
    throw EPluginError(QStringLiteral("The browser ") + program + QStringLiteral(" could not be started."));
}

// ---------------------------------------------------------------------------

namespace {

// One call's document; a document closed while the call waited refuses
// the rest of the call.
class TDocumentAdapter final : public IPluginDocument {
 public:
  explicit TDocumentAdapter(TfrmDoc* doc) : doc_(doc) {}
  QString FileName() override { return Doc().FileName(); }
  QString Text() override { return Doc().Text(); }
  void SetText(const QString& text) override { Doc().SetText(text); }
  QString SelText() override { return Doc().SelText(); }
  void SetSelText(const QString& text) override { Doc().SetSelText(text); }
  int GetSelStart() override { return Doc().GetSelStart(); }
  int GetSelEnd() override { return Doc().GetSelEnd(); }
  int GetSelLength() override { return Doc().GetSelLength(); }
  void SetCaretPos(int position) override { Doc().SetCaretPos(position); }
  void SelectRange(int start, int length) override { Doc().SelectRange(start, length); }
  void SelectAllText() override { Doc().SelectAllText(); }
  int FindText(const QString& text, int start) override { return Doc().FindTextFrom(text, start, false, false); }
  void InsertTextAt(const QString& text, int position) override { Doc().InsertTextAt(text, position); }
  bool Save() override { return Doc().Save(); }

 private:
  // Each access goes through here because a message box or a save dialog runs the event loop, in
  // which the document can be destroyed. The QPointer then reads as null, and the call ends with
  // an error instead of using a dead window.
  TfrmDoc& Doc() {
    if (!doc_) throw EPluginError(QStringLiteral("The document has been closed."));
    return *doc_;
  }
  QPointer<TfrmDoc> doc_;
};

class TProgramHost final : public IPluginHost {
 public:
  // The main window may not exist; that counts as no documents, here and in ActiveDocument.
  int Count() override { return MDI() ? MDI()->Count() : 0; }
  std::shared_ptr<IPluginDocument> ActiveDocument() override {
    TfrmDoc* doc = MDI() && MDI()->Count() > 0 ? MDI()->ActiveDocument() : nullptr;
    if (!doc) return nullptr;
    // Each call gets a new adapter, which watches the document but does not own it; holding the
    // adapter does not keep the window alive.
    return std::make_shared<TDocumentAdapter>(doc);
  }
  void BringToFront(int index) override {
    if (TfrmDoc* doc = MDI() ? MDI()->Documents(index) : nullptr) MDI()->BringToFront(doc);
  }
  // The namespace is needed: the bare name would find this method and call it again without end.
  void NewDocument() override { tabrix::NewDocument(); }
  bool LaunchBrowser(const QString& program, const QString& fileName) override {
    const QString found = BrowserProgramPath(program);
    // An empty path means the program was not found, and nothing is started. The file name is a
    // single list element, so spaces do not split it here.
    return !found.isEmpty() && StartDetachedProgram(found, {fileName});
  }
};

}  // namespace

IPluginHost& ProgramPluginHost() {
  // Built on first use and shared by every caller, which gets a reference and must not delete it.
  static TProgramHost host;
  return host;
}

// ---------------------------------------------------------------------------

TPluginBus::TPluginBus(IPluginHost& host, QObject* parent) : QDBusVirtualObject(parent), plugin_(host) {}

TPluginBus::~TPluginBus() {
  // Without a successful Publish nothing was registered, so there is nothing to take back.
  if (!published_) return;
  bus_.unregisterObject(QString::fromLatin1(PluginBusPath));
  ReleaseBusName(bus_, serviceName_);
}

bool TPluginBus::Publish(const QDBusConnection& bus, const QString& serviceName) {
  if (!BusAnswers(bus)) return false;
  bus_ = bus;
  // The object is registered before the name is requested, so a program that sees the name appear
  // finds the object already there.
  published_ = bus_.registerVirtualObject(QString::fromLatin1(PluginBusPath), this);
  // Not getting the name does not fail the publishing: the object can still be reached by the
  // connection's unique name. serviceName_ is set only when the name is owned.
  if (published_ && !serviceName.isEmpty() && RequestBusName(bus_, serviceName) == TBusNameReply::Owned)
    serviceName_ = serviceName;
  return published_;
}

void TPluginBus::StartupComplete() {
  started_ = true;
  // The list is emptied before any call is answered. Each answer then runs from the event loop, so
  // this returns at once, and answers still due are dropped if the bus object is destroyed.
  const QList<QDBusMessage> waiting = std::exchange(waiting_, {});
  for (const QDBusMessage& message : waiting) QTimer::singleShot(0, this, [this, message] { Answer(message); });
}

QString TPluginBus::introspect(const QString& path) const {
  return path == QLatin1String(PluginBusPath) ? PluginIntrospection() : QString();
}

bool TPluginBus::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  // False leaves the message to QtDBus as not handled. Unknown names stop here, and Answer relies
  // on that.
  if (message.interface() != QLatin1String(PluginBusInterface) || !FindPluginMethod(message.member())) return false;
  // Has to be set before returning: QtDBus then sends no reply of its own, and the one from Answer
  // is the only one the caller gets.
  message.setDelayedReply(true);
  // The bus may hand the message over on its own thread: the call is queued
  // to this object's thread, where the documents live.
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        // Runs on this object's thread, so started_ and waiting_ need no lock as long as
        // StartupComplete is called on that thread too.
        if (started_) Answer(message);
        else waiting_ << message;
      },
      Qt::QueuedConnection);
  return true;
}

void TPluginBus::Answer(const QDBusMessage& message) {
  // Not null here, because handleMessage let only names from the table through. Every way out of
  // this method must send a reply, or the caller waits until its call times out.
  const TPluginMethod* method = FindPluginMethod(message.member());
  // The whole signature must match: a method with "ii" refuses "i" as well as "is", before any
  // conversion could turn a wrong type into 0 or an empty string.
  if (message.signature() != QLatin1String(method->Args)) {
    bus_.send(message.createErrorReply(QDBusError::InvalidArgs,
                                       QStringLiteral("%1 takes the arguments \"%2\".")
                                           .arg(QLatin1String(method->Name), QLatin1String(method->Args))));
    return;
  }
  try {
    const QVariant result = plugin_.Call(method->Id, message.arguments());
    QDBusMessage reply = message.createReply();
    // The value is converted to the type the introspection announced, whatever the QVariant holds.
    // A method with result 0 gets a reply without values, which tells the caller it has finished.
    if (method->Result == 's') reply << result.toString();
    else if (method->Result == 'i') reply << result.toInt();
    bus_.send(reply);
  } catch (const EPluginError& error) {
    bus_.send(message.createErrorReply(QStringLiteral("net.tabrix.Plugin.Error"), error.Message()));
  } catch (const std::exception& error) {
    // Other exceptions are answered under the same error name. None derived from std::exception
    // may leave this method, since it is called from the Qt event loop, which does not expect
    // them.
    bus_.send(message.createErrorReply(QStringLiteral("net.tabrix.Plugin.Error"), QString::fromUtf8(error.what())));
  }
}

}  // namespace tabrix
