// The document window's commands that open the tag dialogs, and the FONT
// and comment markup it handles itself.

#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "common/uTagUtils.h"
#include "components/uHTMLElements.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uTagDialogs.h"
#include "document/uTagMarkup.h"
#include "platform/MessageDlg.h"

#include <algorithm>

namespace tabrix {

namespace {

// The first tag named name in the selection with the text before and after
// it: dialogs that edit one tag work on that tag alone, and the text around
// it goes back in around their result. Without such a tag the whole
// selection comes before the new tag.
struct TSelectedTag {
  QString before, tag, after;
};

TSelectedTag SplitAtTag(const QString& selection, const QString& name) {
  const TTagSpan span = FindTagNamed(selection, name);
  if (!span.found()) return {selection, QString(), QString()};
  return {selection.left(span.start), selection.mid(span.start, span.length()), selection.mid(span.end)};
}

// The first link of the selection: an A tag with an HREF, through its
// "</a>" when it has one.
struct TSelectedLink {
  QString before, link, after;
  qsizetype openEnd = -1;  // in link: just past the opening tag
  bool closed = false;
};

TSelectedLink SplitAtLink(const QString& selection) {
  TSelectedLink found;
  const TTagSpan span = FindLinkTag(selection);
  if (!span.found()) {
    found.before = selection;
    return found;
  }
  const qsizetype close = selection.indexOf(QStringLiteral("</a>"), span.end, Qt::CaseInsensitive);
  const qsizetype stop = close < 0 ? span.end : close + 4;
  found.before = selection.left(span.start);
  found.link = selection.mid(span.start, stop - span.start);
  found.after = selection.mid(stop);
  found.openEnd = span.length();
  found.closed = close >= 0;
  return found;
}

// The list kinds the caret element can name, with their tag names.
QString ListTagOfKind(const QString& kind) {
  if (kind == QLatin1String("Bulleted List")) return QStringLiteral("ul");
  if (kind == QLatin1String("Numbered List")) return QStringLiteral("ol");
  if (kind == QLatin1String("Definition List")) return QStringLiteral("dl");
  return {};
}

// A definition list goes to its own dialog; so does a selection whose first
// list is one.
bool HoldsDefinitionList(const QString& text) {
  const TTagSpan dl = FindTagNamed(text, QStringLiteral("dl"));
  if (!dl.found()) return false;
  for (const char* other : {"ul", "ol"}) {
    const TTagSpan span = FindTagNamed(text, QLatin1String(other));
    if (span.found() && span.start < dl.start) return false;
  }
  return true;
}

// The list dialog over a list (or lines of text); a definition list goes to
// its own dialog instead.
void ListDialogOver(TfrmDoc& doc, const QString& source) {
  if (HoldsDefinitionList(source)) {
    doc.InsertDefinitionList();
    return;
  }
  TTagDialogFields fields;
  fields.SourceTag = source;
  TagDialogs().DocList(fields);
  if (!fields.TagText.isEmpty()) doc.InsertTag(fields.TagText, QString(), false);
}

}  // namespace

void TfrmDoc::InsertObject(int kind) {
  switch (kind) {
    case 0: InsertImage(); break;
    case 1: case 2: case 3: case 4: InsertLink(kind); break;
    case 6: InsertRule(); break;
    case 7: ShowTableWizard(); break;
    default: break;
  }
}

void TfrmDoc::InsertImage() {
  const TSelectedTag selected = SplitAtTag(SelText(), QStringLiteral("img"));
  TTagDialogFields fields;
  fields.SourceTag = selected.tag;
  fields.DocumentFile = FileName();
  TagDialogs().Image(fields);
  if (!fields.TagText.isEmpty()) InsertTag(selected.before + fields.TagText + selected.after, QString(), false);
}

void TfrmDoc::InsertLink(int kind) {
  const TSelectedLink link = SplitAtLink(SelText());
  TLinkDialogFields fields;
  fields.SourceTag = link.link;
  if (link.link.isEmpty()) fields.LinkText = link.before;
  else if (link.closed) fields.LinkText = link.link.mid(link.openEnd, link.link.size() - link.openEnd - 4);
  fields.LinkKind = kind;
  fields.DocumentFile = FileName();
  if (TagDialogs().Link(fields) != mrOk) return;
  // Text selected around the link stays; a selection without a link became
  // the link's own text.
  const QString around = link.link.isEmpty() ? QString() : link.before;
  InsertTag(around + fields.TagText + link.after, QString(), false);
}

void TfrmDoc::InsertComment() {
  if (!setup_) return;
  int start = -1;
  const THTMLElement element = server_->GetElementAt(GetSelStart(), start);
  const bool underCaret = element.Type == etComment && start >= 0;
  const QString text = underCaret ? server_->GetTextRange(start, start + element.Length) : SelText();
  QString result;
  if (text.isEmpty()) {
    TTagDialogFields fields;
    if (TagDialogs().Comment(fields) != mrOk) return;
    result = fields.TagText;
  } else {
    result = ToggleComment(text);
  }
  if (underCaret) {
    server_->ReplaceText(start, element.Length, result);
    SelectRange(start, static_cast<int>(result.size()));
  } else if (!result.isEmpty()) {
    InsertTag(result, QString(), false);
  } else {
    SetSelText(QString());
  }
}

void TfrmDoc::InsertEmbeddedObject() {
  const TSelectedTag selected = SplitAtTag(SelText(), QStringLiteral("embed"));
  TTagDialogFields fields;
  fields.TagText = selected.tag;
  fields.DocumentFile = FileName();
  TagDialogs().Embed(fields);
  if (!fields.TagText.isEmpty()) InsertTag(selected.before + fields.TagText + selected.after, QString(), false);
}

void TfrmDoc::InsertRule() {
  const TSelectedTag selected = SplitAtTag(SelText(), QStringLiteral("hr"));
  TTagDialogFields fields;
  fields.SourceTag = selected.tag;
  if (TagDialogs().InsRule(fields) == mrOk && !fields.TagText.isEmpty())
    InsertTag(selected.before + fields.TagText + selected.after, QString(), false);
}

void TfrmDoc::EditList() {
  QString source;
  if (CaretElementType >= 0) {
    const QString name = ListTagOfKind(CaretElementName);
    if (!name.isEmpty()) {
      const QString rest = GetTextBetween(CaretElementStart, DocLength());
      const qsizetype end = MatchingEndTagEnd(rest, 0, name);
      if (end > 0) {
        SelectRange(CaretElementStart, static_cast<int>(end));
        source = rest.left(end);
      }
    }
  } else {
    source = SelText();
  }
  ClearCaretElement();
  ListDialogOver(*this, source);
}

void TfrmDoc::InsertList() { ListDialogOver(*this, SelText()); }

void TfrmDoc::InsertDefinitionList() {
  TTagDialogFields fields;
  fields.SourceTag = fields.TagText = SelText();
  fields.DocumentFile = FileName();
  if (TagDialogs().DefList(fields) == mrOk) SetSelText(fields.TagText);
}

void TfrmDoc::EditFont(bool atCaret) {
  if (atCaret && CaretElementType >= 0) {
    const QString rest = GetTextBetween(CaretElementStart, DocLength());
    const qsizetype end = MatchingEndTagEnd(rest, 0, QStringLiteral("font"));
    SelectRange(CaretElementStart, end > 0 ? static_cast<int>(end) : CaretElementEnd - CaretElementStart);
  }
  const QString selection = SelText();
  const TTagSpan open = FindTagNamed(selection, QStringLiteral("font"));
  const qsizetype end = open.found() ? MatchingEndTagEnd(selection, open.start, QStringLiteral("font")) : -1;
  const bool openingOnly = open.found() && end < 0;
  TFontDialogFields fields;
  QString before, after;
  if (!open.found()) {
    fields.InnerText = selection;
  } else if (openingOnly) {
    fields.HTMLFont = ParseFontTags(selection.mid(open.start, open.length()));
    before = selection.left(open.start);
    after = selection.mid(open.end);
  } else {
    fields.HTMLFont = ParseFontTags(selection.mid(open.start, end - open.start), &fields.InnerText);
    before = selection.left(open.start);
    after = selection.mid(end);
  }
  const TFontDialogFields shown = fields;
  if (TagDialogs().FontDlg(fields) == mrOk) {
    QString startText, endText, shownStart, shownEnd;
    TTabrixOptions& options = TabrixOptions();
    BuildFontTags(fields.HTMLFont, options.HTMLStrongTag(), options.HTMLEMTag(), startText, endText);
    // Built markup goes in whole: the toggle would take a FONT pair off
    // again when the inner text happens to hold one.
    if (!open.found()) {
      InsertTag(before + startText + fields.InnerText + endText + after, QString(), true);
    } else {
      // The page's own FONT is edited in place: CLASS, STYLE, ID and what
      // the user left alone stay as written.
      BuildFontTags(shown.HTMLFont, options.HTMLStrongTag(), options.HTMLEMTag(), shownStart, shownEnd);
      if (openingOnly) {
        // A FONT whose end tag lies beyond reach (or nowhere) keeps it so:
        // only its start tag is edited, and a style the user added wraps
        // what follows it in the selection.
        const qsizetype fontEnd = FindFirstTag(startText).end;
        const QString tag = MergeStartTagEdit(selection.mid(open.start, open.length()), shownStart, startText.left(fontEnd));
        const QString styleStart = startText.mid(fontEnd), styleEnd = endText.chopped(QStringLiteral("</FONT>").size());
        InsertTag(before + tag + styleStart + after + styleEnd, QString(), true);
      } else {
        const QString element = MergeTagEdit(selection.mid(open.start, end - open.start),
                                             shownStart + shown.InnerText + shownEnd,
                                             startText + fields.InnerText + endText);
        InsertTag(before + element + after, QString(), true);
      }
    }
  }
  ClearCaretElement();
}

#define TABRIX_FORM_FIELD_COMMAND(name, needsOk)                         \
  void TfrmDoc::Insert##name() {                                         \
    TTagDialogFields fields;                                             \
    fields.TagText = fields.SourceTag = SelText();                       \
    fields.DocumentFile = FileName();                                    \
    const int result = TagDialogs().name(fields);                        \
    if ((!(needsOk) || result == mrOk) && !fields.TagText.isEmpty())     \
      InsertTag(fields.TagText, QString(), false);                       \
  }
TABRIX_FORM_FIELD_COMMAND(FormCheckBox, false)
TABRIX_FORM_FIELD_COMMAND(FormTextField, false)
TABRIX_FORM_FIELD_COMMAND(FormHiddenField, false)
TABRIX_FORM_FIELD_COMMAND(FormPasswordField, false)
TABRIX_FORM_FIELD_COMMAND(FormRadioButton, false)
TABRIX_FORM_FIELD_COMMAND(FormResetButton, false)
TABRIX_FORM_FIELD_COMMAND(FormSubmitButton, false)
TABRIX_FORM_FIELD_COMMAND(FormTextArea, false)
TABRIX_FORM_FIELD_COMMAND(FormList, true)
TABRIX_FORM_FIELD_COMMAND(FormImageButton, true)
#undef TABRIX_FORM_FIELD_COMMAND

void TfrmDoc::ShowFormWizard() {
  TTagDialogFields fields;
  fields.DocumentFile = FileName();
  if (TagDialogs().FormWiz(fields) == mrOk && !fields.TagText.isEmpty()) InsertTag(fields.TagText, QString(), false);
}

int TfrmDoc::ShowTableWizard() { return TagDialogs().TableWizard(); }

void TfrmDoc::InsertQuickTable(const QString& text) { SetSelText(text); }

void TfrmDoc::ShowFramesWizard() {
  TTagDialogFields fields;
  fields.DocumentFile = FileName();
  if (TagDialogs().FrameWizard(fields) != mrOk) return;
  SetSelText(fields.TagText);
  const QString upper = Text().toUpper();
  if (upper.contains(QLatin1String("<BODY")) || upper.contains(QLatin1String("</BODY>")))
    TagDialogs().AddNoFramesSection(*this);
  // The keys typed next go on into the page, after the frame set.
  FocusEditor();
}

namespace {

TDocumentHeadFields HeadFields(const TfrmDoc& doc) {
  TDocumentHeadFields fields;
  fields.DocumentFile = doc.FileName();
  const QString text = doc.Text();
  const TTagSpan body = FindTagNamed(text, QStringLiteral("body"));
  if (body.found()) fields.BodyTag = text.mid(body.start, body.length());
  fields.HeadText = doc.Head();
  return fields;
}

}  // namespace

void TfrmDoc::ShowDocumentProperties() {
  TDocumentHeadFields fields = HeadFields(*this);
  TagDialogs().DocProperties(fields);
}

void TfrmDoc::ShowMetaTags() {
  TDocumentHeadFields fields = HeadFields(*this);
  TagDialogs().Meta(fields);
}

void TfrmDoc::InsertTargetId() {
  TTagDialogFields fields;
  fields.TagText = SelText();
  TagDialogs().InternalLink(fields);
  if (!fields.TagText.isEmpty()) InsertTag(fields.TagText, QString(), false);
}

void TfrmDoc::InsertPublishField() {
  TTagDialogFields fields;
  fields.DocumentFile = FileName();
  if (TagDialogs().PublishField(fields) == mrOk) InsertTag(fields.TagText, QString(), true);
}

QString TfrmDoc::PreviewImage(const QString& imageFile) {
  TImageLabFields fields;
  if (!imageFile.isEmpty()) {
    fields.ImageText = QStringLiteral("SRC=\"") + PathToFileUrl(imageFile) + QLatin1Char('"');
  } else {
    fields.ImageText = SelText();
    fields.DocumentFile = FileName();
  }
  if (!TagDialogs().ImageLab(fields)) return {};
  return fields.ResultText;
}

int TfrmDoc::ElementLengthForDialogs(int start, const THTMLElement& element) const {
  int length = element.Length;
  if ((element.Type == etTag || element.Type == etError) &&
      !server_->GetTextRange(start, start + length).endsWith(QLatin1Char('>'))) {
    // The dialogs read the tag through its own ">", and edit it whole.
    const QString rest = server_->GetTextRange(start, DocLength());
    const TTagSpan whole = FindFirstTag(rest);
    if (whole.start == 0 && rest[whole.end - 1] == QLatin1Char('>')) length = std::max(length, static_cast<int>(whole.end));
  }
  return length;
}

void TfrmDoc::RecordCaretElement(int position) {
  ClearCaretElement();
  if (!setup_) return;
  int start = -1;
  const THTMLElement element = server_->GetElementAt(position, start);
  if (start < 0) return;
  const int length = ElementLengthForDialogs(start, element);
  if (element.Type == etTag || element.Type == etError) {
    const QString text = server_->GetTextRange(start, start + length);
    if (!HasTagDialog(text)) return;
    CaretElementName = ElementKindOfTag(text);
  } else if (element.Type == etComment) {
    CaretElementName = QStringLiteral("Remove Comment Tags");
  } else {
    return;
  }
  CaretElementType = element.Type;
  CaretElementStart = start;
  CaretElementEnd = start + length;
}

void TfrmDoc::ClearCaretElement() {
  CaretElementType = -1;
  CaretElementName.clear();
  CaretElementStart = CaretElementEnd = 0;
}

void TfrmDoc::EditTagAtCaret() {
  const QString kind = CaretElementName;
  if (kind == QLatin1String("Table")) {
    // The tables wizard builds a new table and reads nothing of this one:
    // the new table goes in before it, and the old one stays whole.
    SetCaretPos(CaretElementStart);
    ShowTableWizard();
    return;
  }
  int end = CaretElementEnd;
  if (kind.endsWith(QLatin1String(" Link"))) {
    // The link's text goes with it, so the dialog shows it as the
    // description and a new description takes its place.
    const QString rest = GetTextBetween(CaretElementStart, DocLength());
    end = CaretElementStart + static_cast<int>(LinkElementEnd(rest, CaretElementEnd - CaretElementStart));
  }
  SelectRange(CaretElementStart, end - CaretElementStart);
  if (kind == QLatin1String("Image")) InsertImage();
  else if (kind == QLatin1String("Hypertext Link")) InsertLink(1);
  else if (kind == QLatin1String("Email Link")) InsertLink(2);
  else if (kind == QLatin1String("FTP Link")) InsertLink(3);
  else if (kind == QLatin1String("News Link")) InsertLink(4);
  else if (kind == QLatin1String("Line")) InsertRule();
  else if (kind == QLatin1String("Font")) EditFont(true);
  else if (kind == QLatin1String("Remove Comment Tags")) InsertComment();
  else if (kind.contains(QLatin1String("List"))) EditList();
  else if (kind == QLatin1String("Body")) ShowDocumentProperties();
}

}  // namespace tabrix
