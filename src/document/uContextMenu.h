#pragma once
// What the editor's pop-up menu shows for a right click: the item to edit
// the tag or comment under the mouse, "Edit Color" over a selected colour
// value, "Preview &Image" over an image, "Open &File" over a link to an
// existing local file, and spelling suggestions for a misspelt word. Decided
// here without a menu, so the rules can be read and tested apart from it.

#include <QString>
#include <QStringList>

namespace tabrix {

/// The spelling session's view the pop-up needs; the real one comes with
/// the spelling checker.
class IContextSpelling {
 public:
  virtual ~IContextSpelling() = default;
  /// The engine has been opened (by the first spelling check of the run).
  virtual bool IsOpen() const = 0;
  virtual bool IsIgnored(const QString& word) const = 0;
  /// The suggestions for a misspelt word; false for a word spelt right or
  /// when the engine fails.
  virtual bool Suggest(const QString& word, QStringList& suggestions) = 0;
};

/// The spelling session while there is none: never open.
IContextSpelling& ContextSpelling();
/// Installs a session the caller keeps alive; nullptr puts the stand-in back.
void InstallContextSpelling(IContextSpelling* spelling);

/// What lies under the click.
struct TContextPoint {
  /// The click lies past the end of the text.
  bool PastEnd = false;
  QString SelText;
  int ElementType = -1;
  QString ElementText;
  int ElementStart = 0;
  int ElementLength = 0;
  /// The word at the click (plain text only) and its ends.
  QString Word;
  int WordStart = 0;
  int WordEnd = 0;
  QString DocumentFile;
  /// The open web site's folder (empty without one).
  QString SiteFolder;
};

/// The variable part of the menu, and the element it records for its items.
struct TContextMenuPlan {
  bool EditColor = false;
  bool EditTag = false;
  /// With its access key on "Tag", which no other item of the menu uses.
  QString EditTagCaption;
  bool PreviewImage = false;
  bool OpenFile = false;
  QString OpenFileHint;
  int CaretElementType = -1;
  QString CaretElementName;
  int CaretElementStart = 0;
  int CaretElementEnd = 0;
  QStringList Suggestions;
  /// The separator before the tag items is shown.
  bool EditSeparator() const { return EditColor || EditTag; }
};

TContextMenuPlan PlanContextMenu(const TContextPoint& point, IContextSpelling& spelling);

/// A word the pop-up offers suggestions for: letters A-Z and a-z only.
bool IsPlainWord(const QString& word);

/// The local file a link tag's HREF points to when that file exists, else
/// empty; the HREF may stand anywhere among the tag's attributes.
QString LinkedLocalFile(const QString& tagText, const QString& documentFile, const QString& siteFolder);

}  // namespace tabrix
