/*
 * Turns lists of style names into CSS and places it in a document, either as a STYLE block or as a
 * LINK to a CSS file. TStyleInsert holds the two name lists and the CSS path; both insert methods
 * compile first and change the document only when that succeeded. TStyleExtensions passes the
 * shell's style calls on to the functions here, handing them the active document's text, and
 * InstallStyleParts puts it in place.
 */
#include "styles/uStyleInsert.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <memory>

#include "common/brindle.h"
#include "common/uFileDialogs.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uCommandTargets.h"
#include "shell/uInitialise.h"
#include "shell/uMainCommands.h"
#include "styles/fInsertStyle.h"
#include "styles/uCssWriter.h"

namespace tabrix {

namespace {

// Null both when there is no MDI object and when it has no active document; the callers below test
// for it.
TfrmDoc* ActiveStyleDocument() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

class TStyleExtensions final : public TForwardingExtensions {
 public:
  using TForwardingExtensions::TForwardingExtensions;

  void ShowStyleEditor() override { ShowStyleEditorForm(); }
  void ShowStyleIntroduction() override { ShowStyleIntroductionForm(); }
  void ShowInsertStyle() override { ShowInsertStyleForm(); }

  void FillStyleMenu(QMenu* menu) override {
    TfrmDoc* doc = ActiveStyleDocument();
    // The tabrix:: prefix is needed, because inside the class the plain name finds the member and
    // hides the free function. The same holds for the two methods that follow.
    tabrix::FillStyleMenu(menu, doc ? doc->Text() : QString(), doc != nullptr);
  }
  QStringList ListDocumentStyles() override {
    TfrmDoc* doc = ActiveStyleDocument();
    return doc ? tabrix::ListDocumentStyles(doc->Text()) : QStringList();
  }
  QStringList StyleSampleMarkup(const QString& style) override {
    QStringList lines;
    tabrix::StyleSampleMarkup(style, lines);
    return lines;
  }
};

}  // namespace

std::optional<QString> TStyleInsert::CompileCode() const {
  TBusyCursor busy;
  return CompileCssText(CssStyles);
}

bool TStyleInsert::InsertStyle(TfrmDoc* doc) {
  TBusyCursor busy;
  const std::optional<QString> block = CompileStyleBlock(DocumentStyles);
  // Compiled before the document is touched, so a refused style leaves the page as it was.
  if (!block) return false;
  if (doc) {
    // True as soon as one of the names has a file in the library.
    const bool styles = std::any_of(DocumentStyles.begin(), DocumentStyles.end(), StyleExists);
    const QString text = doc->Text();
    const qsizetype caret = doc->GetSelStart();
    const QString placed = PlaceStyleBlock(text, caret, *block, styles);
    if (placed != text) doc->SetText(placed);
  }
  // Runs without a document as well: the main window's list follows DocumentStyles either way.
  if (TfrmMain* main = Application().frmMain; main && main->Commands) UpdateStyleCombo(main->Commands->cmbStyles);
  return true;
}

// Both branches end in the same slash conversion and the same final LocalPathToFileURL call, so
// the address holds no backslashes when it reaches that call.
QString TStyleInsert::LinkAddress(const QString& documentFile, const QString& cssFile) {
  const QString address = documentFile.isEmpty() ? LocalPathToFileURL(cssFile) : MakeRelativePath(documentFile, cssFile);
  return LocalPathToFileURL(QString(address).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString TStyleInsert::LinkTag(const QString& address) {
  // A double quote would end the HREF early; in an address it is "%22".
  return QStringLiteral("<LINK REL=STYLESHEET HREF=\"") + QString(address).replace(QLatin1Char('"'), QLatin1String("%22")) +
         QStringLiteral("\" TYPE=\"text/css\">");
}

bool TStyleInsert::InsertLink(TfrmDoc* doc) {
  TBusyCursor busy;
  // Compiled even when a CSS file is already named, so a refused style stops the link too. The
  // text itself is written only when the path is chosen in the dialog; a file named beforehand is
  // linked as it stands.
  const std::optional<QString> css = CompileCode();
  if (!css) return false;
  if (CssFileName.trimmed().isEmpty()) {
    TFileDialog dialog;
    dialog.OpenFile = false;
    dialog.Filter = QStringLiteral("Cascading Style Sheets|*.CSS|All Files|*.*");
    dialog.DefaultExt = QStringLiteral("CSS");
    dialog.WinOptions = kSaveWinOptions;
    dialog.CustomOptions = kSaveCustomOptions;
    if (!dialog.Execute()) return false;
    CssFileName = dialog.Filename;
    QString error;
    if (!SaveCssFile(CssFileName, *css, &error)) {
      MessageDlg(error, mtError, mbOK);
      return false;
    }
  }
  if (CssFileName.trimmed().isEmpty() || !doc) return false;
  const QString text = doc->Text();
  // Searched without the closing ">", so "</head >" is found as well. The link goes in at this
  // position, on a line of its own before the tag.
  const qsizetype at = text.indexOf(QLatin1String("</HEAD"), 0, Qt::CaseInsensitive);
  if (at < 0) {
    ShowMessage(QLatin1String(kNeedHeadAndBody));
    return false;
  }
  const QString crlf = QStringLiteral("\r\n");
  doc->InsertTextAt(crlf + LinkTag(LinkAddress(doc->FileName(), CssFileName)) + crlf, int(at));
  return true;
}

bool SaveCssFile(const QString& path, const QString& text, QString* error) {
  QString foreign;
  if (QFileInfo::exists(path)) {
    QString old;
    if (!LoadTextFile(path, old)) {
      if (error) *error = QStringLiteral("%1 could not be read, so it was not replaced.").arg(path);
      return false;
    }
    // The old rules have to be read before SaveTextFile replaces the file; for a new file foreign
    // stays empty.
    foreign = ForeignCss(old);
  }
  return SaveTextFile(path, WithForeignCss(text, foreign), error);
}

void TStyleInsert::UpdateStyleCombo(QComboBox* combo) const {
  if (!combo) return;
  combo->clear();
  combo->addItems(DocumentStyles);
}

void FillStyleMenu(QMenu* menu, const QString& page, bool hasDocument) {
  if (!menu) return;
  menu->clear();
  if (!hasDocument) return;
  bool none = false;
  // StyleMenuItems runs once, before the first action is added, so none has its final value for
  // all entries; when it is set they appear disabled.
  for (const QString& caption : StyleMenuItems(page, &none)) menu->addAction(caption)->setEnabled(!none);
}

int SplitString(const QString& text, const QVariant& separator, QStringList& list) {
  return SplitByDelimiter(text, separator, list);
}

void InstallStyleParts() {
  // The shell gets a bare pointer, so the object has to live on after this call. A second call
  // returns early, as it would otherwise wrap the object already installed and destroy it.
  static std::unique_ptr<TStyleExtensions> extensions;
  if (extensions) return;
  extensions = std::make_unique<TStyleExtensions>(ShellExtensions());
  InstallShellExtensions(extensions.get());
}

}  // namespace tabrix
