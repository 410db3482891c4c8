/*
 * Moves an IMG tag into edit boxes and back for two front ends, a single dialog and a paged
 * wizard. Both fill their boxes through ReadImageTag, which also remembers the SRC as written, so
 * an untouched file box gives back the same address. Writing starts from a copy of the source tag
 * and sets or removes single attributes, so attributes the boxes do not cover stay in place. The
 * wizard also keeps page and button state, and it must try the low-resolution copy before building
 * the tag, because the outcome decides whether LOWSRC is written.
 */
#include "tagdialogs/uImageModels.h"

#include "common/WebSiteQuery.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uTagAttributes.h"
#include "tagdialogs/uImageFiles.h"

#include <QFileInfo>

namespace tabrix {

namespace {

// The starting tag for a new image; it is also the result when the file box is left empty and
// there is no source tag.
const QString kEmptyImage = QStringLiteral("<IMG SRC=\"\">");

QString SiteFolder() { return WebSiteQuery().IsOpen() ? WebSiteQuery().HTMLDirectory() : QString(); }

// Sets the attribute, or takes it out when the value is empty.
void SetOrRemove(QString& tag, const QString& name, const QString& value) {
  if (value.isEmpty()) RemoveWholeTagAttribute(tag, name);
  else SetWholeTagAttribute(tag, name, value);
}

// An empty ALT says the image is decoration: a tag that has one keeps it
// (as an empty value) when the box is empty; a tag without one gets none.
void SetAlt(QString& tag, const QString& description) {
  if (description.isEmpty() && !HasWholeTagAttribute(tag, QStringLiteral("ALT"))) return;
  SetWholeTagAttribute(tag, QStringLiteral("ALT"), AttributeValueText(description));
}

// The SRC for the file box: the address as the tag wrote it while the box
// is untouched, else what the box stands for written fit for the page.
QString SrcValue(const TImageBoxes& boxes, const QString& address) {
  return boxes.KeepsReadAddress() ? boxes.ReadAddress : AttributeValueText(address);
}

// A spacing of 0 is the browser's own, so it is not written.
QString Spacing(const QString& box) { return box == QLatin1String("0") ? QString() : box; }

// What both windows read of the tag; the file box holds the file the SRC
// names.
void ReadImageTag(const QString& tag, const QString& documentFile, TImageBoxes& boxes) {
  // The box shows the address as the page means it ("&amp;" is "&"); left
  // as shown, it goes back as the tag wrote it.
  const QString written = GetWholeTagAttribute(tag, QStringLiteral("SRC"));
  const QString src = MarkupValuePlain(written);
  // A file URL names its file outright; any other link is read from the
  // document's folder (or the site's, for one beginning with "/").
  if (src.contains(QLatin1String("file://"))) boxes.FileName = FileUrlToPath(src);
  else if (IsNonFileLink(src)) boxes.FileName = src;
  else boxes.FileName = ResolveLinkPath(documentFile, src, SiteFolder());
  boxes.ReadAddress = written;
  // This must follow the resolving above: KeepsReadAddress compares the box with the resolved
  // name, not with the raw SRC. For a page in /site, an SRC that resolves to /site/a.gif goes back
  // as first written while the box still says /site/a.gif.
  boxes.ReadFileName = boxes.FileName;
  boxes.Height = GetWholeTagAttribute(tag, QStringLiteral("HEIGHT"));
  boxes.Width = GetWholeTagAttribute(tag, QStringLiteral("WIDTH"));
  boxes.Description = MarkupValuePlain(GetWholeTagAttribute(tag, QStringLiteral("ALT")));
  const QString border = GetWholeTagAttribute(tag, QStringLiteral("BORDER"));
  // A tag without BORDER keeps the default "0", whereas HSPACE and VSPACE below become empty when
  // absent. Spacing treats an empty box and "0" alike, so neither is written back.
  if (!border.isEmpty()) boxes.Border = border;
  boxes.HDist = GetWholeTagAttribute(tag, QStringLiteral("HSPACE"));
  boxes.VDist = GetWholeTagAttribute(tag, QStringLiteral("VSPACE"));
  const QString align = GetWholeTagAttribute(tag, QStringLiteral("ALIGN"));
  // Stays -1 when ALIGN is absent or not in the list; AlignText then gives an empty value, and
  // SetOrRemove takes the attribute out.
  boxes.AlignIndex = -1;
  const QStringList alignments = ImageAlignments();
  for (int i = 0; i < alignments.size(); ++i)
    if (alignments[i].compare(align, Qt::CaseInsensitive) == 0) boxes.AlignIndex = i;
}

QString AlignText(const TImageBoxes& boxes) {
  return boxes.AlignIndex >= 0 && boxes.AlignIndex < ImageAlignments().size() ? ImageAlignments()[boxes.AlignIndex] : QString();
}

}  // namespace

QString ImageFileFilter() {
  return QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");
}

QStringList ImageAlignments() {
  // AlignIndex is a position in this list, so the order is part of the contract: index 1 is "Left"
  // and index 8 is "Absbottom".
  return {QStringLiteral("Top"),      QStringLiteral("Left"),     QStringLiteral("Right"),
          QStringLiteral("Texttop"),  QStringLiteral("Middle"),   QStringLiteral("Absmiddle"),
          QStringLiteral("Baseline"), QStringLiteral("Bottom"),   QStringLiteral("Absbottom")};
}

QString ImageFileOnDisk(const QString& box, const QString& documentFile) {
  QString path = FileUrlToPath(box.trimmed());
  if (path.isEmpty()) return {};
  if (!path.startsWith(QLatin1Char('/'))) {
    // A relative name has no folder to start from while the document is untitled, so it counts as
    // not found.
    if (documentFile.isEmpty()) return {};
    path = ResolveLinkPath(documentFile, path, SiteFolder());
  }
  return QFileInfo(path).isFile() ? path : QString();
}

// ---------------------------------------------------------------------------
// The image dialog

void TImageModel::FormShow() {
  // Starting from fresh boxes keeps values of an earlier tag from showing when the dialog opens
  // for a new image.
  Boxes = TImageBoxes();
  if (!SourceTag.isEmpty()) ReadImageTag(SourceTag, DocumentFile, Boxes);
}

QString TImageModel::DescriptionFor(const QString& file, qint64 size) {
  return QFileInfo(file).fileName() + QStringLiteral(" - ") + QString::number(size) + QStringLiteral(" Bytes");
}

void TImageModel::ChooseFile(const QString& file, const TImagePreview& image) {
  // The name is taken over even when the image does not decode; just the size and the description
  // depend on a valid preview.
  Boxes.FileName = MakeRelativePath(DocumentFile, file);
  if (!image.valid) return;
  Boxes.Height = QString::number(image.height);
  Boxes.Width = QString::number(image.width);
  Boxes.Description = DescriptionFor(file, image.fileSize);
}

// Edits a copy of the source tag, so SourceTag itself stays unchanged. An empty result means the
// question was cancelled, since the other ways out return a tag.
QString TImageModel::CreateTag() {
  QString tag = SourceTag.isEmpty() ? kEmptyImage : SourceTag;
  if (Boxes.FileName.isEmpty()) return tag;
  // True when the box names a file that needs a new address. An address kept as read, or one that
  // is no file link, skips the question and the conversion below.
  const bool fileAddress = !Boxes.KeepsReadAddress() && !IsNonFileLink(Boxes.FileName);
  if (fileAddress && DocumentFile.isEmpty() && TabrixOptions().ShowImageMsg()) {
    const int answer = AskAbsoluteReference ? AskAbsoluteReference() : aaOk;
    if (answer == aaCancel) return {};
    // Saving gives the document a folder, so the address below becomes relative to it. If the save
    // yields no name, DocumentFile stays empty and the image is written as a file URL, as after
    // "Ok".
    if (answer == aaSave && SaveDocumentAs) DocumentFile = SaveDocumentAs();
  }
  const QString address = !fileAddress           ? Boxes.FileName
                          : DocumentFile.isEmpty() ? PathToFileUrl(Boxes.FileName)
                                                   : PathToFileUrl(MakeRelativePath(DocumentFile, Boxes.FileName));
  SetWholeTagAttribute(tag, QStringLiteral("SRC"), SrcValue(Boxes, address));
  SetOrRemove(tag, QStringLiteral("WIDTH"), Boxes.Width);
  SetOrRemove(tag, QStringLiteral("HEIGHT"), Boxes.Height);
  SetOrRemove(tag, QStringLiteral("ALIGN"), AlignText(Boxes));
  // Unlike the spacings, a border of "0" is written out.
  SetWholeTagAttribute(tag, QStringLiteral("BORDER"), Boxes.Border);
  SetOrRemove(tag, QStringLiteral("VSPACE"), Spacing(Boxes.VDist));
  SetOrRemove(tag, QStringLiteral("HSPACE"), Spacing(Boxes.HDist));
  SetAlt(tag, Boxes.Description);
  return tag;
}

// ---------------------------------------------------------------------------
// The image wizard

TImageWizModel::TImageWizModel() { Boxes.Description = QStringLiteral("Image Loading....."); }

void TImageWizModel::FormShow() {
  Href.clear();
  // For a new image the boxes keep what they already hold; just the link box is cleared.
  if (SourceTag.isEmpty()) return;
  const QString file = Boxes.FileName;
  Boxes = TImageBoxes();
  Boxes.FileName = file;
  ReadImageTag(SourceTag, DocumentFile, Boxes);
  const QString lowSrc = MarkupValuePlain(GetWholeTagAttribute(SourceTag, QStringLiteral("LOWSRC")));
  // Both fields get the same resolved text. MakeFull later compares them to see whether the user
  // changed the low-resolution box.
  LowSrc = readLowSrc_ = lowSrc.isEmpty() ? QString() : ResolveLinkPath(DocumentFile, lowSrc, SiteFolder());
}

void TImageWizModel::Next() {
  TWizardButtons& b = Buttons;
  // The last page is iwLowRes, so a further call there changes nothing.
  if (b.Page + 1 >= iwPageCount) return;
  ++b.Page;
  b.BackEnabled = true;
  if (b.Page == iwLowRes) {
    b.NextEnabled = b.NextShown = false;
    b.FinishShown = true;
    // Proposes a name just for a blank box, so a name from the tag or typed by the user survives.
    // A box holding "pics/cat.gif" proposes "pics/cat_sm.jpg".
    if (LowSrc.trimmed().isEmpty() && !Boxes.FileName.isEmpty()) LowSrc = LowSrcNameFor(Boxes.FileName);
  } else if (b.Page == iwFile) {
    // The wizard can end here with just a file chosen; Advanced leads on to the text page.
    b.NextEnabled = b.NextShown = false;
    b.FinishShown = true;
  } else {
    // Entering the text page from Next replaces the description with the name and size of the
    // loaded image, such as "cat.gif 120 x 80". Without a loaded image the text stays.
    if (b.Page == iwText && !LoadedFile.isEmpty())
      Boxes.Description = QFileInfo(LoadedFile).fileName() + QLatin1Char(' ') + QString::number(LoadedWidth) +
                          QStringLiteral(" x ") + QString::number(LoadedHeight);
    b.NextEnabled = b.NextShown = true;
    b.FinishShown = false;
  }
}

void TImageWizModel::Back() {
  TWizardButtons& b = Buttons;
  if (b.Page == 0) return;
  --b.Page;
  b.NextEnabled = b.NextShown = true;
  b.FinishShown = b.Page == iwFile;
  b.BackEnabled = b.Page != iwIntro;
}

void TImageWizModel::Advanced() {
  Buttons.Page = iwText;
  Buttons.BackEnabled = true;
  Buttons.NextEnabled = Buttons.NextShown = true;
  Buttons.FinishShown = false;
}

QString TImageWizModel::LowSrcNameFor(const QString& file) {
  const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  // The dot counts only after the last slash: "pics.v2/cat" has its dot in the folder name and
  // becomes "pics.v2/cat_sm.jpg".
  return (dot > slash ? file.left(dot) : file) + QStringLiteral("_sm.jpg");
}

QString TImageWizModel::LowSrcTarget() const {
  QString name = FileUrlToPath(LowSrc.trimmed());
  // For an untitled document a relative name stays relative, and MakeLowSrc recognises it by the
  // missing leading slash.
  if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')) && !DocumentFile.isEmpty())
    name = ResolveLinkPath(DocumentFile, name, SiteFolder());
  return name;
}

bool TImageWizModel::MakeLowSrc(QString& message) {
  // Cleared on each attempt, so an earlier failure does not keep LOWSRC out of the tag after a
  // retry that succeeds.
  lowSrcFailed_ = false;
  if (!LowSrcChecked || Boxes.FileName.isEmpty()) return true;
  if (LowSrc.trimmed().isEmpty()) LowSrc = LowSrcNameFor(Boxes.FileName);
  const QString source = ImageFile();
  const QString target = LowSrcTarget();
  // A missing source, a target without a folder and a failed write all return true with a message:
  // the wizard may finish, and lowSrcFailed_ makes MakeFull leave LOWSRC out.
  if (source.isEmpty()) {
    message = QStringLiteral("The image \"%1\" cannot be found, so no low resolution image was made.").arg(Boxes.FileName);
    lowSrcFailed_ = true;
    return true;
  }
  if (!target.startsWith(QLatin1Char('/'))) {
    message = QStringLiteral("The low resolution image \"%1\" needs a folder: save the document first, or give its full path.")
                  .arg(LowSrc);
    lowSrcFailed_ = true;
    return true;
  }
  // Checked before anything is written, because the copy would otherwise overwrite the picture it
  // is made from. This is the one case that returns false and keeps the wizard open.
  if (SameFile(source, target)) {
    message = QStringLiteral("The low resolution image cannot replace the image itself. Please give it another name.");
    return false;
  }
  QString error;
  if (!WriteLowResolutionCopy(source, target, &error)) {
    message = QStringLiteral("The low resolution image \"%1\" could not be written: %2").arg(target, error);
    lowSrcFailed_ = true;
  }
  return true;
}

QString TImageWizModel::LinkTo(const QString& path) const {
  if (IsNonFileLink(path)) return path;
  return DocumentFile.isEmpty() ? PathToFileUrl(path) : MakeRelativePath(DocumentFile, path);
}

QString TImageWizModel::MakeFull() const {
  QString tag = SourceTag.isEmpty() ? kEmptyImage : SourceTag;
  if (Boxes.FileName.isEmpty()) return tag;
  SetWholeTagAttribute(tag, QStringLiteral("SRC"), SrcValue(Boxes, LinkTo(Boxes.FileName)));
  SetOrRemove(tag, QStringLiteral("HEIGHT"), Boxes.Height);
  SetOrRemove(tag, QStringLiteral("WIDTH"), Boxes.Width);
  SetOrRemove(tag, QStringLiteral("ALIGN"), AlignText(Boxes));
  SetAlt(tag, Boxes.Description);
  SetOrRemove(tag, QStringLiteral("BORDER"), Boxes.Border);
  SetOrRemove(tag, QStringLiteral("VSPACE"), Spacing(Boxes.VDist));
  SetOrRemove(tag, QStringLiteral("HSPACE"), Spacing(Boxes.HDist));
  // The tag's own LOWSRC stays while its box shows it unticked: the user
  // asked for no new copy and named no other.
  const bool keep = !LowSrcChecked && !readLowSrc_.isEmpty() && LowSrc == readLowSrc_;
  const bool lowSrc = LowSrcChecked && !LowSrc.trimmed().isEmpty() && !lowSrcFailed_;
  // Unless the tag's own value is kept, LOWSRC is written just for a ticked box with a name and no
  // failed copy. An unticked box whose name was changed therefore removes the attribute.
  if (!keep) SetOrRemove(tag, QStringLiteral("LOWSRC"), lowSrc ? AttributeValueText(LinkTo(LowSrcTarget())) : QString());
  if (Href.isEmpty()) return tag;
  return QStringLiteral("<A HREF=\"") + AttributeValueText(LinkTo(Href)) + QStringLiteral("\">") + tag + QStringLiteral("</A>");
}

bool TImageWizModel::Finish(QString& message) {
  // The copy comes first because it may fill in LowSrc and sets lowSrcFailed_, both of which
  // MakeFull reads.
  if (!MakeLowSrc(message)) return false;
  TagText = MakeFull();
  return true;
}

}  // namespace tabrix
