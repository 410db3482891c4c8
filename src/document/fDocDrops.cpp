// What the document window does with the editor's drags and requests: the
// panels' items dropped onto the text, and the values the editor asks for
// while completing an attribute.

#include "document/fDoc.h"

#include "common/MainWindowServices.h"
#include "common/fDirList.h"
#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uDropInserts.h"
#include "document/uTagDialogs.h"
#include "platform/MessageDlg.h"

#include <QColor>
#include <QFileInfo>
#include <QMimeData>

namespace tabrix {

namespace {

// Dialogs get the main window as their parent when there is one. Without it the caller's own
// widget, here the document window, takes that place, so the dialog still has an owner.
QWidget* DialogOwner(QWidget* fallback) {
  QWidget* main = MainWindowServices().MainWidget();
  return main ? main : fallback;
}

// The document folder the file requests start in: the last one used when
// the dialogs follow it, else the documents' folder.
QString RequestFolder(const QString& last, const QString& standard) {
  return TabrixOptions().DlgCurrentDir() ? last : standard;
}

}  // namespace

// The qualified call is needed: inside the class the plain name finds this four-argument-less
// member first and hides the free function that does the building. What this adds is the syntax
// manager taken from the neighbours.
QString TfrmDoc::BuildTagFromTree(const QString& nodeText, bool expanded, const QString& innerText) const {
  return tabrix::BuildTagFromTree(DocumentNeighbours().SyntaxManager(), nodeText, expanded, innerText);
}

// The two position arguments are ignored, so the answer depends on the kind of item and the
// options, not on where the pointer is. Before setup, and again once closing has cleared setup_,
// every drag is refused.
void TfrmDoc::rtfDocDragOver(const QMimeData* data, int, int, bool& accept) {
  accept = setup_ && DropAccepted(DropItemOf(data), TabrixOptions());
}

// The dragged data is first reduced to a kind and a text, and the kind then picks the insertion.
// An item of no known kind returns before the caret or the focus is touched.
void TfrmDoc::rtfDocDragDrop(const QMimeData* data, int x, int y) {
  if (!setup_) return;
  const TDropItem item = DropItemOf(data);
  if (item.Kind == TDropKind::None) return;
  // The caret follows the pointer when nothing is selected. An existing selection is left
  // standing, because a dropped tag node takes the selected text as its inner text.
  if (GetSelLength() == 0) SetCaretPos(rtfDoc_->PositionFromPoint(x, y));
  // Everything dropped goes in whole: no tag pair inside it is toggled off.
  const auto insert = [this](const QString& text) {
    if (!text.isEmpty()) InsertTag(text, QString(), true);
  };
  switch (item.Kind) {
    case TDropKind::LocalFile: DropLocalFile(item.Text); break;
    // An image from the site goes in directly. It skips DropLocalFile and therefore its question
    // about converting.
    case TDropKind::WebSiteFile:
      if (TTabrixOptions::IsWebImage(item.Text)) InsertImageFile(item.Text);
      else InsertFileLink(item.Text);
      break;
    case TDropKind::InternetFile: InsertFileLink(item.Text); break;
    case TDropKind::Bookmark: {
      const TUrlLink link = BookmarkLink(item.Text);
      InsertUrlLink(link.Url, link.Title);
      break;
    }
    case TDropKind::Favorite:
      // A favourite that yields no address inserts nothing. The title is the file's name with its
      // extension, since fileName() strips just the folder.
      if (const auto url = FavoriteUrl(item.Text)) InsertUrlLink(*url, QFileInfo(item.Text).fileName());
      break;
    case TDropKind::Macro: InsertMacroLine(item.Text); break;
    // SelText() is read while the arguments are built, so the node wraps the selection as it was
    // before the insertion changes the text.
    case TDropKind::TagNode: insert(BuildTagFromTree(item.Text, item.Expanded, SelText())); break;
    case TDropKind::ExtendedChar: insert(ExtendedCharText(item.Text)); break;
    case TDropKind::ClipboardText:
    case TDropKind::Colour: insert(item.Text); break;
    default: break;  // the folder trees' nodes insert nothing
  }
  // The drag may have left the focus on the panel it came from. Window and editor are brought back
  // so that typing goes on in the text, even after a drop that inserted nothing.
  if (QWidget* main = MainWindowServices().MainWidget()) main->activateWindow();
  rtfDoc_->setFocus(Qt::OtherFocusReason);
  rtfDoc_->ScrollCaretIntoView();
}

// Three outcomes: a web image goes in as an image, a file that is no image as a link, and any
// other image asks first whether to convert it.
void TfrmDoc::DropLocalFile(const QString& fileName) {
  if (TTabrixOptions::IsWebImage(fileName)) {
    InsertImageFile(fileName);
    return;
  }
  if (!TTabrixOptions::IsImageFile(fileName)) {
    InsertFileLink(fileName);
    return;
  }
  switch (MessageDlg(ConvertImageQuestion(fileName), mtConfirmation, mbYesNoCancel)) {
    case mrYes: {
      const QString converted = PreviewImage(fileName);
      // The converted name is tested again, so an empty result or one still not a web image
      // inserts nothing. Cancel ends the same way, while No links the original file.
      if (!converted.isEmpty() && TTabrixOptions::IsWebImage(converted)) InsertImageFile(converted);
      break;
    }
    case mrNo: InsertFileLink(fileName); break;
    default: break;
  }
}

// ---------------------------------------------------------------- requests

void TfrmDoc::RequestFile(const QString& filter, const QString& folder, QString& value, bool& accepted) {
  QString lastFolder = folder;
  QString result;
  ChooseFileAsUrl(DialogOwner(this), filter, value, result, lastFolder);
  // The old value is overwritten in either case: with an empty result it becomes empty and
  // accepted is false, so a caller has to look at accepted before using value.
  value = result;
  accepted = !result.isEmpty();
}

void TfrmDoc::rtfDocRequestURL(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  TTabrixOptions& options = TabrixOptions();
  RequestFile(HTMLFilesFilter, RequestFolder(options.LastHTMLDir(), options.DocumentDirectory()), value, accepted);
}

void TfrmDoc::rtfDocRequestHTML(bool& dispatched, QString& value, bool& accepted) {
  rtfDocRequestURL(dispatched, value, accepted);
}

void TfrmDoc::rtfDocRequestPicture(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  TTabrixOptions& options = TabrixOptions();
  RequestFile(GraphicsFilesFilter, RequestFolder(options.LastGraphicsDir(), options.GraphicsDirectory()), value, accepted);
}

void TfrmDoc::rtfDocRequestSound(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  RequestFile(QStringLiteral("Sound Files (*.au)|*.au"), TabrixOptions().DocumentDirectory(), value, accepted);
}

void TfrmDoc::rtfDocRequestJava(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  RequestFile(AllFilesFilter, TabrixOptions().DocumentDirectory(), value, accepted);
}

void TfrmDoc::rtfDocRequestDirectory(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  // Refusal is set before the dialog opens. When no directory is chosen, value keeps what the
  // editor passed in.
  accepted = false;
  TfrmDirList chooser(DialogOwner(this));
  if (const std::optional<QString> chosen = chooser.ChooseDirectory(value)) {
    accepted = true;
    value = *chosen;
  }
}

void TfrmDoc::rtfDocRequestFont(bool& dispatched, QString& value, bool& accepted) {
  dispatched = true;
  accepted = false;
  TFontDialogFields fields;
  if (TagDialogs().FontDlg(fields) != mrOk) return;
  accepted = true;
  // Of the fields the font dialog fills, the face name alone goes back to the editor.
  value = fields.HTMLFont.face;
}

void TfrmDoc::rtfDocRequestColor(bool& dispatched, quint32& color, bool& accepted) {
  // Colours travel as 0x00BBGGRR.
  QColor colour(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
  dispatched = true;
  if (!ColourControls().PickColour(DialogOwner(this), colour)) return;
  accepted = true;
  // Red returns to the lowest byte: red 0x99, green 0x66 and blue 0x33 give 0x00336699. The shifts
  // bind tighter than the ors, so no further brackets are needed.
  color = static_cast<quint32>(colour.red()) | static_cast<quint32>(colour.green()) << 8 |
          static_cast<quint32>(colour.blue()) << 16;
}

}  // namespace tabrix
