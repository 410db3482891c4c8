#pragma once
// What the link dialog and the link wizard do, without their windows: how a
// link is read into the boxes and how the boxes become a link again.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The kinds of link, as the entries of both Type boxes.
enum TLinkKindIndex { lkWeb = 0, lkFile, lkFtp, lkMail, lkNews, lkTelnet, lkGopher };

/// The Type boxes' entries, in TLinkKindIndex order.
QStringList LinkKindCaptions();
/// The kind an HREF names by its scheme, in any case ("https" is a web link):
/// an empty HREF is a web link, one without a scheme a file link, a scheme
/// the program does not know a web link.
int LinkKindOfHref(const QString& href);

/// The link dialog's logic: its fields and its boxes.
class TLinkModel {
 public:
  // Fields, as the creator and the wizard set and read them.
  bool CloseLinkTag = true;
  QString SourceTag;
  QString LinkText;
  QString JumpTarget;
  QString TagText;
  QString DocumentFile;
  int LinkKind = 1;

  // The boxes.
  QString URL, Description, FrameTarget, Jump;
  int TypeIndex = lkWeb;

  /// Reads the fields into the boxes. Whether the result closes the link is
  /// decided at the first read only, so a link that comes back from the
  /// wizard keeps its "</A>".
  void ParseLink();
  /// The link as the boxes make it now (what the wizard starts from).
  QString CurrentLink() const;
  /// Builds TagText on closing; with ok the boxes go into it.
  void Close(bool ok);
  /// The names of the "<a name=" targets of a document, in order, duplicates
  /// kept.
  static QStringList ParseForInternalLinks(const QString& documentText);

 private:
  bool parsed_ = false;
};

/// The wizard page 2 for one kind: what it says and which boxes it shows.
struct TLinkWizLayout {
  QString description;
  QString labelA, labelB, labelC;  // an empty label hides its row
  bool fileButton = false;
  bool advanced = true;    // the Advanced button
  bool targetRow = true;   // the Advanced page's Target row
  QString warning;         // shown under the boxes
};

/// The link wizard's logic.
class TLinkWizModel {
 public:
  int KindIndex = lkWeb;
  QString TagText, LinkText, SourceTag, JumpTarget, DocumentFile;

  // The boxes.
  QString BoxA, BoxB, BoxC, Port, Target, Frame, Description;

  static TLinkWizLayout LayoutForKind(int kind);
  /// Fills the boxes from the incoming fields; the kind comes from the HREF's
  /// scheme.
  void ParseLink();
  /// The URL the boxes make for KindIndex.
  QString BuildURL() const;
  /// Builds TagText (and LinkText, JumpTarget) from the boxes, on Finish.
  void BuildLink();

 private:
  /// What ParseLink read, so that an address the user leaves alone is
  /// written back as the page had it (its scheme, its spelling, a scheme the
  /// wizard has no boxes for).
  struct TReadState {
    int kind = -1;
    QString a, b, c, port, target;
    bool operator==(const TReadState&) const = default;
  };
  TReadState State() const;
  TReadState read_;
  QString readUrl_;   ///< the address as read, without the part Target took
  QString webScheme_ = QStringLiteral("http");
  QString opaqueScheme_;  ///< "javascript:" of a link whose scheme has no boxes
};

}  // namespace tabrix
