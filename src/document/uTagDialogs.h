#pragma once
// How the document window reaches the tag dialogs. The dialogs live in a
// folder above this one, so the window sees them through one interface: a
// member per dialog, its public fields going in and out in a small record,
// and the modal result coming back. Until the dialogs are installed a
// stand-in answers every member with Cancel and says on the status line
// that the dialog is not available yet.

#include <QString>
#include <cstdint>

namespace tabrix {

class TfrmDoc;

/// FONT markup as the font dialog edits it.
struct THTMLFont {
  enum Style : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, Superscript = 8, Subscript = 16, Blink = 32 };
  QString face;  ///< the FACE value; empty = none
  QString size;  ///< the SIZE value as written (a relative value keeps its sign)
  /// The COLOR value, red in the low byte, then green, then blue; -1 = none
  /// (0 is black).
  int colour = -1;
  std::uint8_t styles = 0;
  /// The COLOR value as the tag wrote it ("red", "#ff0000"): written back
  /// as it stands while colour is still what it names.
  QString colourText;
  bool operator==(const THTMLFont&) const = default;
};

/// The fields of a dialog that takes the selection and gives back markup.
struct TTagDialogFields {
  QString SourceTag;     ///< the selection (or the element under the caret)
  QString DocumentFile;  ///< the document's file name; empty when untitled
  QString TagText;       ///< the result (the selection too, for the dialogs that edit it in place)
};

struct TLinkDialogFields {
  QString SourceTag;  ///< the selected link, from "<a href" through "</a>" or its opening tag alone
  QString LinkText;   ///< the link's visible text
  int LinkKind = 1;   ///< 1 web, 2 e-mail, 3 FTP, 4 news
  QString DocumentFile;
  QString TagText;
};

struct TFontDialogFields {
  THTMLFont HTMLFont;
  QString InnerText;
};

struct TDocumentHeadFields {
  QString DocumentFile;
  QString BodyTag;   ///< the BODY start tag, ">" included; empty when absent
  QString HeadText;  ///< the text between "<HEAD>" and "</HEAD>"
};

struct TImageLabFields {
  QString ImageText;     ///< "SRC=" and a quoted file URL, or the selected IMG tag
  QString DocumentFile;  ///< empty when an image file was named
  QString ResultText;    ///< the converted file, or empty
};

// The dialogs whose fields are a TTagDialogFields record: member, caption.
#define TABRIX_TAG_FIELD_DIALOGS(X)                                       \
  X(Image, "Insert Image")                                                \
  X(InsRule, "Insert Horizontal Rule")                                    \
  X(InternalLink, "Insert Target ID")                                     \
  X(Embed, "Embed Item")                                                  \
  X(DocList, "Insert List")                                               \
  X(DefList, "Insert Definition List")                                    \
  X(Comment, "Insert Comment")                                            \
  X(FormCheckBox, "Insert CheckBox Form Element")                         \
  X(FormTextField, "Insert Text Form Element")                            \
  X(FormHiddenField, "Insert Hidden Box Form Element")                    \
  X(FormPasswordField, "Insert Password Form Element")                    \
  X(FormRadioButton, "Insert Radio Button Form Element")                  \
  X(FormResetButton, "Insert Reset Button Form Element")                  \
  X(FormSubmitButton, "Insert Submit Button Form Element")                \
  X(FormTextArea, "Insert Text Area Form Element")                        \
  X(FormList, "Insert Select (List) Form Element")                        \
  X(FormImageButton, "Insert Image Form Element")                         \
  X(FormWiz, "Form Wizard")                                               \
  X(PublishField, "Add Publish Field")                                    \
  X(FrameWizard, "Frames Wizard")

/// One member per dialog; each shows its dialog modally over the fields and
/// returns the modal result (mrOk, mrCancel).
class ITagDialogs {
 public:
  virtual ~ITagDialogs() = default;

#define TABRIX_TAG_DIALOG_MEMBER(name, caption) virtual int name(TTagDialogFields& fields) = 0;
  TABRIX_TAG_FIELD_DIALOGS(TABRIX_TAG_DIALOG_MEMBER)
#undef TABRIX_TAG_DIALOG_MEMBER

  virtual int Link(TLinkDialogFields& fields) = 0;
  virtual int FontDlg(TFontDialogFields& fields) = 0;
  /// The tables wizard puts its table into the active document itself.
  virtual int TableWizard() = 0;
  /// Both write their result into the active document themselves.
  virtual int DocProperties(TDocumentHeadFields& fields) = 0;
  virtual int Meta(TDocumentHeadFields& fields) = 0;
  /// Opens the image in the converter and shows it when that worked; false
  /// (and nothing shown) when the image cannot be opened.
  virtual bool ImageLab(TImageLabFields& fields) = 0;
  /// After the frames wizard: wraps the document's BODY in a NOFRAMES
  /// section.
  virtual void AddNoFramesSection(TfrmDoc& doc) = 0;
};

/// Every member answers Cancel and shows "<caption> is not available yet.".
class TUnbuiltTagDialogs : public ITagDialogs {
 public:
#define TABRIX_TAG_DIALOG_MEMBER(name, caption) \
  int name(TTagDialogFields&) override { return NotAvailable(QStringLiteral(caption)); }
  TABRIX_TAG_FIELD_DIALOGS(TABRIX_TAG_DIALOG_MEMBER)
#undef TABRIX_TAG_DIALOG_MEMBER

  int Link(TLinkDialogFields&) override { return NotAvailable(QStringLiteral("Insert Hyperlink")); }
  int FontDlg(TFontDialogFields&) override { return NotAvailable(QStringLiteral("Font")); }
  int TableWizard() override { return NotAvailable(QStringLiteral("Tables Wizard")); }
  int DocProperties(TDocumentHeadFields&) override { return NotAvailable(QStringLiteral("Document Properties")); }
  int Meta(TDocumentHeadFields&) override { return NotAvailable(QStringLiteral("Document Information (Meta Tags)")); }
  bool ImageLab(TImageLabFields&) override {
    NotAvailable(QStringLiteral("ImageLab"));
    return false;
  }
  void AddNoFramesSection(TfrmDoc&) override {}

  /// Shows "<caption> is not available yet." on the status line; mrCancel.
  static int NotAvailable(const QString& caption);
};

/// Dialogs that hand every member on to the dialogs installed before them;
/// a set that brings a few dialogs derives from it and overrides those.
class TForwardingTagDialogs : public ITagDialogs {
 public:
  explicit TForwardingTagDialogs(ITagDialogs& others) : others_(others) {}

#define TABRIX_TAG_DIALOG_MEMBER(name, caption) \
  int name(TTagDialogFields& fields) override { return others_.name(fields); }
  TABRIX_TAG_FIELD_DIALOGS(TABRIX_TAG_DIALOG_MEMBER)
#undef TABRIX_TAG_DIALOG_MEMBER

  int Link(TLinkDialogFields& fields) override { return others_.Link(fields); }
  int FontDlg(TFontDialogFields& fields) override { return others_.FontDlg(fields); }
  int TableWizard() override { return others_.TableWizard(); }
  int DocProperties(TDocumentHeadFields& fields) override { return others_.DocProperties(fields); }
  int Meta(TDocumentHeadFields& fields) override { return others_.Meta(fields); }
  bool ImageLab(TImageLabFields& fields) override { return others_.ImageLab(fields); }
  void AddNoFramesSection(TfrmDoc& doc) override { others_.AddNoFramesSection(doc); }

 private:
  ITagDialogs& others_;
};

/// The installed dialogs; the stand-in until something is installed.
ITagDialogs& TagDialogs();
/// Installs dialogs the caller keeps alive; nullptr puts the stand-in back.
/// Returns what was installed before, so a partial set can pass the rest on.
ITagDialogs* InstallTagDialogs(ITagDialogs* dialogs);

}  // namespace tabrix
