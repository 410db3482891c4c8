// The document window's formatting commands and simple inserts: fixed
// markup or a plain value put into the document without a question.

#include "document/fDoc.h"

#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uRegistry.h"
#include "common/uTextUtils.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uMarkupInserts.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QSysInfo>

namespace tabrix {

namespace {

// The machine's registration values, read through a handle of our own so the
// shared settings object never leaves the current user's key.
QString MachineRegistration(const QString& name) {
  // Any failure ends in an empty string: a key that cannot be opened returns at once, and a value
  // that cannot be found is turned into one below.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"))) return {};
  const QString value = ReadRegString(reg, name);
  // A result of "keynotexist", in whatever case, stands for a value that is not there. Turning it
  // into an empty string lets the callers test isEmpty() alone, and keeps the marker word out of
  // the document.
  return value.compare(QLatin1String("keynotexist"), Qt::CaseInsensitive) == 0 ? QString() : value;
}

}  // namespace

void TfrmDoc::FormatBold() {
  // The option is read once, so the opening and the closing tag cannot differ. With "word"
  // selected and the option on, InsertTag gets "<STRONG>word" and "</STRONG>"; with it off,
  // "<B>word" and "</B>".
  const bool strong = TabrixOptions().HTMLStrongTag();
  InsertTag((strong ? QStringLiteral("<STRONG>") : QStringLiteral("<B>")) + SelText(),
            strong ? QStringLiteral("</STRONG>") : QStringLiteral("</B>"), false);
}

void TfrmDoc::FormatItalic() {
  const bool em = TabrixOptions().HTMLEMTag();
  InsertTag((em ? QStringLiteral("<EM>") : QStringLiteral("<I>")) + SelText(),
            em ? QStringLiteral("</EM>") : QStringLiteral("</I>"), false);
}

void TfrmDoc::FormatUnderline() { InsertTag(QStringLiteral("<U>") + SelText(), QStringLiteral("</U>"), false); }

void TfrmDoc::FormatCenter() {
  InsertTag(QStringLiteral("<CENTER>") + SelText(), QStringLiteral("</CENTER>"), false);
}

void TfrmDoc::InsertParagraph() {
  // With the container option on, the selection is wrapped in a pair of tags. Otherwise a lone <P>
  // goes behind the selected text, which stays selected.
  if (TabrixOptions().ParaContainer()) InsertTag(QStringLiteral("<P>") + SelText(), QStringLiteral("</P>"), false);
  else AppendToSelection(QStringLiteral("<P>"));
}

void TfrmDoc::InsertNonBreakingSpace() {
  if (!setup_) return;
  const int start = GetSelStart();
  const QString entity = QStringLiteral("&nbsp;");
  InsertTextAt(entity, start);
  // The entity is six characters long, so a selection starting at 10 leaves the caret at 16, just
  // behind the inserted text.
  SetCaretPos(start + static_cast<int>(entity.size()));
}

void TfrmDoc::InsertLineBreak() {
  if (!setup_) return;
  const int start = GetSelStart();
  // The replacement is built from the selected text before ReplaceRange overwrites that text. The
  // caret then goes to the end of what was put in, counted from the old selection start.
  const QString text = LineBreakText(SelText());
  ReplaceRange(start, GetSelLength(), text);
  SetCaretPos(start + static_cast<int>(text.size()));
}

void TfrmDoc::FormatHeading(int level) {
  // Levels 1 to 6 wrap the selection, so level 2 gives <H2> and </H2>. Level 0 takes heading tags
  // out of the selection, and other levels do nothing.
  if (level >= 1 && level <= 6) {
    const QString n = QString::number(level);
    InsertTag(QStringLiteral("<H") + n + QLatin1Char('>') + SelText(), QStringLiteral("</H") + n + QLatin1Char('>'),
              false);
    return;
  }
  if (level != 0 || GetSelLength() == 0) return;
  QString text = SelText();
  // RemoveHeadingTags works on the local copy in place. The selection is written back only when it
  // returns true, so otherwise the document is left alone.
  if (RemoveHeadingTags(text)) SetSelText(text);
}

void TfrmDoc::ApplyStyle(const QString& styleTag) {
  // The closing tag is derived from the opening one, so callers pass only the opening tag.
  InsertTag(styleTag + SelText(), ClosingTagOf(styleTag), false);
}

void TfrmDoc::InsertDateTime() { InsertTag(DateTimeText(QDateTime::currentDateTime()), QString(), false); }

void TfrmDoc::InsertProductTitle() { InsertTag(QStringLiteral("Tabrix Professional 5"), QString(), false); }

void TfrmDoc::InsertFileName() {
  InsertTag(FileName().isEmpty() ? QStringLiteral("Untitled") : FileName(), QString(), false);
}

void TfrmDoc::InsertWindowsVersion() { InsertTag(QSysInfo::prettyProductName(), QString(), false); }

void TfrmDoc::InsertRegisteredOwner() {
  const QString owner = MachineRegistration(QStringLiteral("RegisteredOwner"));
  // A missing registration value inserts nothing, and the selection stays as it was.
  if (!owner.isEmpty()) InsertTag(owner, QString(), false);
}

void TfrmDoc::InsertRegisteredOrganization() {
  const QString organisation = MachineRegistration(QStringLiteral("RegisteredOrganization"));
  if (!organisation.isEmpty()) InsertTag(organisation, QString(), false);
}

void TfrmDoc::InsertPartnerLink() {
  const TIniFile ini(JoinPath(TabrixOptions().AutoDownloaderDir(), QStringLiteral("Partner.ini")));
  const QString details = QStringLiteral("Details");
  // An entry missing from the file is passed on as an empty string. No selected text is used here,
  // unlike in the other link commands.
  InsertTag(PartnerLinkOpening(ini.ReadString(details, QStringLiteral("URL"), QString()),
                               ini.ReadString(details, QStringLiteral("Image URL"), QString())),
            QStringLiteral("</A>"), true);
}

void TfrmDoc::InsertColorValue(const QString& text) { SetSelText(text); }

void TfrmDoc::InsertFileLink(const QString& fileName) {
  const QString selection = SelText();
  InsertTag(AnchorText(DocumentAddress(FileName(), fileName),
                       selection.isEmpty() ? QFileInfo(fileName).fileName() : selection),
            QString(), true);
}

void TfrmDoc::InsertImageFile(const QString& fileName) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString address = DocumentAddress(FileName(), fileName);
  const QString selection = SelText();
  // With text selected, the result is a link to the image around that text, and the image is not
  // measured. Only an empty selection gives an image tag.
  const QString text = selection.isEmpty()
                           ? ImageTagText(address, QFileInfo(fileName).fileName(), MeasureImage(fileName))
                           : AnchorText(address, selection);
  InsertTag(text, QString(), true);
  QApplication::restoreOverrideCursor();
}

void TfrmDoc::InsertUrlLink(const QString& url, const QString& title) {
  const QString selection = SelText();
  InsertTag(AnchorText(DocumentAddress(FileName(), url), selection.isEmpty() ? CutAtFirstDot(title).trimmed() : selection),
            QString(), true);
  // Focus goes to the editor so that typing can go on there after the insert.
  if (rtfDoc_) rtfDoc_->setFocus();
}

void TfrmDoc::AppendToSelection(const QString& text) {
  if (!setup_) return;
  // Start and length are read first, because SetSelText changes the selection they describe.
  const int start = GetSelStart();
  const int length = GetSelLength();
  SetSelText(SelText() + text);
  // With start 5 and "<P>" added, an empty selection puts the caret at 8. A selection of length 4
  // becomes one of length 7 from 5, covering the added text too.
  if (length == 0) SetCaretPos(start + static_cast<int>(text.size()));
  else SelectRange(start, length + static_cast<int>(text.size()));
}

}  // namespace tabrix
