// The document window's whole-text and selection transformations. Each one
// that changes the whole text runs over a copy and puts the changed part
// back as one change: one undo step and one redraw, however many places
// changed.

#include "document/fDoc.h"

#include "common/CommandStateServices.h"
#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "common/uPublishText.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDocumentFiles.h"
#include "document/uTextTransforms.h"
#include "platform/MessageDlg.h"

#include <QFileInfo>

namespace tabrix {

namespace {

const QString kStripTagsStep = QStringLiteral("Strip Tags");
const QString kConvertCharsStep = QStringLiteral("Convert Extended Characters");
const QString kLineBreaksStep = QStringLiteral("Remove Line Breaks");
const QString kCaseStep = QStringLiteral("Change Case");
const QString kLinksStep = QStringLiteral("Convert Links");
const QString kChangeTheText = QStringLiteral("change the text");

}  // namespace

// The count that change returns reaches the caller only when WithinMemory reports success;
// otherwise the result is 0, even if change had already counted something. Callers can therefore
// read 0 as nothing to report.
int TfrmDoc::TransformText(const QString& description, const std::function<int(QString&)>& change) {
  if (!setup_) return 0;
  int count = 0;
  const bool changed = WithinMemory(kChangeTheText, [&] {
    const QString before = server_->Text();
    // The copy is edited while before keeps the old text, because ReplaceChangedSpan needs both
    // versions to find where they differ.
    QString after = before;
    count = change(after);
    ReplaceChangedSpan(*server_, before, std::move(after), description);
  });
  return changed ? count : 0;
}

void TfrmDoc::StripTags() {
  TransformText(kStripTagsStep, [](QString& text) { return StripTagsFromText(text); });
}

int TfrmDoc::ReplaceAllInDocument(const QString& find, const QString& replacement) {
  // An empty search text ends here with 0, as does a document that is not set up, so the server is
  // not asked to replace nothing.
  if (!setup_ || find.isEmpty()) return 0;
  return server_->ReplaceAll(find, replacement, false, true);
}

int TfrmDoc::ConvertBackslashes() { return ReplaceAllInDocument(QStringLiteral("\\"), QStringLiteral("/")); }

int TfrmDoc::RemoveLineBreaks(bool selectionOnly) {
  if (!setup_) return 0;
  if (!selectionOnly) return TransformText(kLineBreaksStep, [](QString& text) { return RemoveLineEnds(text); });
  // A selection does not go through TransformText: its text is taken out, changed and put back
  // with SetSelText.
  QString text = SelText();
  const int count = RemoveLineEnds(text);
  // A selection without line ends is not written back, so the call leaves the document untouched.
  if (count > 0) SetSelText(text);
  return count;
}

int TfrmDoc::ConvertExtendedChars() {
  return TransformText(kConvertCharsStep, [](QString& text) { return ConvertExtendedCharsInText(text, true); });
}

void TfrmDoc::ChangeSelectionCase(bool upper) {
  if (!setup_ || GetSelLength() == 0) return;
  const QString text = SelText();
  const QString cased = ChangeAsciiCase(text, upper);
  // Text that comes out the same, such as "123", is not written back, so no edit is made for it.
  if (cased != text) SetSelText(cased);
}

// The two modes differ in more than their source of case. Outside publishing, upper decides and
// the result is 0 even on success, so it is no count. When publishing, upper is ignored, the
// stored option decides, and the server's own result is returned.
int TfrmDoc::ChangeTagCase(bool publishing, bool upper) {
  if (!setup_) return 0;
  if (!publishing) {
    const bool changed = WithinMemory(kChangeTheText, [&] {
      if (upper) server_->MakeAllNameUpper();
      else server_->MakeAllNameLower();
    });
    if (!changed) return 0;
    // The names were changed directly on the server rather than through TransformText, so the save
    // indicator and the command states are refreshed here, and only after the change went through.
    CommandStateServices().UpdateSaveIndicator(true);
    UpdateCommandStates(true);
    return 0;
  }
  // Option 1 gives upper case and 2 lower case; any other value leaves the tags as they are.
  switch (TabrixOptions().PublishTagCase()) {
    case 1: return server_->MakeAllNameUpper();
    case 2: return server_->MakeAllNameLower();
    default: return 0;
  }
}

bool TfrmDoc::EnsureSavedForLinks() {
  if (QFileInfo(FileName()).isFile()) return true;
  if (MessageDlg(QStringLiteral("This document must be saved before relative links can be created. Do you want to "
                                "save the document now?"),
                 mtInformation, mbYes | mbNo) == mrYes)
    Save();
  // The disk is asked again instead of trusting the answer to the message, so No and a save that
  // wrote no file both give false.
  return QFileInfo(FileName()).isFile();
}

int TfrmDoc::MakeLinksRelative() {
  if (!setup_ || !EnsureSavedForLinks()) return 0;
  // With a selection only the addresses inside it change; without one, all.
  const bool selection = GetSelLength() > 0;
  // The range is fixed before the transformation starts, as positions in the unchanged text. A
  // selection from 120 to 180 gives exactly those bounds; no selection gives 0 to DocLength().
  const int from = selection ? GetSelStart() : 0;
  const int to = selection ? GetSelEnd() : DocLength();
  const QString document = FileName();
  return TransformText(kLinksStep,
                       [&](QString& text) { return MakeFileUrlsRelative(text, from, to, document); });
}

void TfrmDoc::MakeLinkAbsolute() {
  if (!setup_ || !EnsureSavedForLinks()) return;
  if (GetSelLength() == 0) {
    MessageDlg(QStringLiteral("Please highlight the reference you wish to change."), mtError, mbOK);
    return;
  }
  // With no web site open the folder stays empty, and AbsoluteLinkFor has only the document's own
  // path to work from.
  const QString siteFolder = WebSiteQuery().IsOpen() ? WebSiteQuery().HTMLDirectory() : QString();
  // The whole text and both ends are passed, not just the selected words, because whether they are
  // a link value depends on what surrounds them.
  if (!IsLinkValueAt(Text(), GetSelStart(), GetSelEnd())) {
    MessageDlg(QStringLiteral("This does not appear to be a relative reference."), mtError, mbOK);
    return;
  }
  const TAbsoluteLink link = AbsoluteLinkFor(SelText(), FileName(), siteFolder);
  // A link with an error text is reported and its Url is not used, so the selection keeps its old
  // reference.
  if (!link.Error.isEmpty()) {
    MessageDlg(link.Error, mtError, mbOK);
    return;
  }
  SetSelText(link.Url);
}

}  // namespace tabrix
