// The document window's publishing passes: in place over the open text, into
// the publish folder through a second, headless document server, and for a
// web site's upload. Each adds up the changes its steps report.

#include "document/fDoc.h"

#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uPublishText.h"
#include "common/uUIChores.h"
#include "components/uHTMLTextDocument.h"
#include "components/uTextStore.h"
#include "document/fPublishMsg.h"
#include "document/uDocumentServices.h"
#include "document/uTextTransforms.h"
#include "platform/MessageDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace tabrix {

namespace {

const QString kPublishStep = QStringLiteral("Publish Document");
const QString kFieldsStep = QStringLiteral("Expand Publish Fields");

// The steps of a pass over the open text become one undo step.
class TUndoGroup {
 public:
  TUndoGroup(HTMLTextDocument& server, const QString& description) : server_(server) {
    server_.BeginUndoGroup(description);
  }
  ~TUndoGroup() { server_.EndUndoGroup(); }
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  HTMLTextDocument& server_;
};

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a);
  const QFileInfo fb(b);
  return fa.absoluteFilePath() == fb.absoluteFilePath() ||
         (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath());
}

// The fields of command expanded; when one cannot be read the text stays as
// it was and the reason is shown.
QString ExpandFieldsIn(const QString& text, const QString& command, const QString& documentPath, int& count) {
  QString expanded;
  QString error;
  if (DocumentNeighbours().ExpandPublishFields(text, command, documentPath, expanded, count, error)) return expanded;
  if (!error.isEmpty()) MessageDlg(error, mtError, mbOK);
  return text;
}

}  // namespace

QString TfrmDoc::PublishTarget() const {
  return JoinPath(TabrixOptions().PublishDirectory(), QFileInfo(FileName().trimmed()).fileName());
}

void TfrmDoc::PublishDocument() {
  if (!setup_) return;
  if (!TabrixOptions().PublishToDir()) {
    PublishInPlaceAsking();
    return;
  }
  const int n = PublishToDirectory();
  if (n < 0) return;
  MessageDlg(QStringLiteral("The Tabrix Publisher has finished with this document. %1 changes were made to %2 .")
                 .arg(n)
                 .arg(PublishTarget()),
             mtInformation, mbOK);
}

void TfrmDoc::PublishInPlaceAsking() {
  if (TabrixOptions().ShowPublishMsg()) {
    // The notice belongs to the main window, as the thesaurus does.
    TfrmPublishMsg notice(window());
    const QPointer<TfrmDoc> open(this);
    if (ShowModal(notice) != mrOk || !open) return;
  }
  PublishInPlace();
}

int TfrmDoc::PublishInPlace() {
  if (!setup_) return 0;
  ShowStatusText(QStringLiteral("Publishing document..."));
  TTabrixOptions& options = TabrixOptions();
  int total = 0;
  {
    const TBusyCursor busy;
    const TUndoGroup step(*server_, kPublishStep);
    for (const auto& [find, replacement] : LoadPublishReplacementPairs())
      total += ReplaceAllInDocument(find, replacement);
    if (options.PublishTagCase() > 0) total += ChangeTagCase(true, false);
    if (options.PublishExtChar()) total += ConvertExtendedChars();
    if (options.PublishCR()) total += RemoveLineBreaks(false);
    if (options.PublishSlash()) total += ConvertBackslashes();
    SetEOLType(options.PublishFileFormat());
    total += ExpandPublishFields();
  }
  MessageDlg(QStringLiteral("The Tabrix Publisher has finished with this document. %1 changes were made.").arg(total),
             mtInformation, mbOK);
  ShowStatusText(QString());
  return total;
}

int TfrmDoc::PublishToDirectory() {
  if (!setup_) return -1;
  if (FileName().trimmed().isEmpty()) {
    if (MessageDlg(QStringLiteral("This document must be saved before you can publish to a directory."),
                   mtInformation, mbOK | mbCancel) == mrOk)
      Save();
    if (FileName().trimmed().isEmpty()) return -1;
  }
  const QString target = PublishTarget();
  // Publishing into the document's own folder would write over its source
  // behind the author's back: it is published in place instead, and the
  // file changes only when the author saves.
  if (SameFile(target, FileName())) {
    PublishInPlaceAsking();
    return -1;
  }
  const QString folder = TabrixOptions().PublishDirectory();
  if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
    MessageDlg(QStringLiteral("The publish folder \"%1\" could not be created.").arg(folder), mtError, mbOK);
    return -1;
  }
  const TBusyCursor busy;
  TTabrixOptions& options = TabrixOptions();
  const int format = options.PublishFileFormat();
  int count = 0;

  // The steps of the document server, on the text in the window, saved or not.
  QString text = Text();
  if (options.PublishExtChar()) count += ConvertExtendedCharsInText(text, false);
  HTMLTextDocument copy;
  copy.SetSyntaxManager(DocumentNeighbours().SyntaxManager());
  copy.SetEncoding(server_->Encoding());
  copy.SetText(text);
  if (options.PublishTagCase() == 1) count += copy.MakeAllNameUpper();
  else if (options.PublishTagCase() == 2) count += copy.MakeAllNameLower();
  text = ExpandFieldsIn(copy.Text(), QStringLiteral("PUBLISH"), target, count);

  // The text steps, on the copy with the line ends it is written with.
  text = FromWindowsLineEnds(text, format);
  for (const auto& [find, replacement] : LoadPublishReplacementPairs())
    count += ReplaceAllCounting(text, find, replacement);
  if (options.PublishCR()) count += RemoveLineEnds(text);
  if (options.PublishSlash()) count += ReplaceAllCounting(text, QStringLiteral("\\"), QStringLiteral("/"));

  copy.SetEOLType(eolWindows);  // the line ends are already the copy's own
  copy.SetText(text);
  try {
    copy.SaveToFile(target, FileName());
  } catch (const std::exception& error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return -1;
  }
  return count;
}

int TfrmDoc::PublishForSite() {
  if (!setup_) return 0;
  const IWebSiteQuery& site = WebSiteQuery();
  int total = 0;
  {
    const TUndoGroup step(*server_, kPublishStep);
    QList<TReplaceDetails> rules;
    site.LoadReplaceRules(rules);
    for (const TReplaceDetails& rule : rules)
      if (const std::optional<QString> replacement = RuleReplacement(rule))
        total += ReplaceAllInDocument(rule.From, *replacement);
    if (site.GetPublishCR()) total += RemoveLineBreaks(false);
    SetEOLType(site.GetPublishFileFormat());
    if (site.GetPublishSlash()) total += ConvertBackslashes();
    if (site.GetPublishExtChar()) total += ConvertExtendedChars();
    if (site.GetPublishTagCase() == 1) total += server_->MakeAllNameUpper();
    else if (site.GetPublishTagCase() == 2) total += server_->MakeAllNameLower();
    total += ExpandPublishFields();
  }
  Save();
  return total;
}

int TfrmDoc::ExpandFields(const QString& kind) {
  if (!setup_) return 0;
  const QString text = server_->Text();
  int counter = 0;
  QString expanded = ExpandFieldsIn(text, kind, FileName(), counter);
  if (!expanded.isEmpty() && expanded != text) ReplaceChangedSpan(*server_, text, std::move(expanded), kFieldsStep);
  return counter;
}

int TfrmDoc::ExpandPublishFields() { return ExpandFields(QStringLiteral("PUBLISH")); }

void TfrmDoc::ExpandCreateFields() { ExpandFields(QStringLiteral("CREATE")); }

}  // namespace tabrix
