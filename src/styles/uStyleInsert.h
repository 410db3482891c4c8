#pragma once
// What the Insert Style Sheet dialog does with its lists of style names,
// without widgets: the CSS-file text, the STYLE block put into the active
// document, the LINK to a CSS file, and the main window's style list.

#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QVariant;
class QMenu;

namespace tabrix {

class TfrmDoc;

inline constexpr char kNeedHeadAndBody[] =
    "Sorry: You need an open page of HTML with <BODY> and <HEAD> tags on their own lines.";

class TStyleInsert {
 public:
  /// The styles for the document's STYLE block, in order.
  QStringList DocumentStyles;
  /// The styles for the CSS file, in order.
  QStringList CssStyles;
  /// The CSS file the link points at; chosen through the save dialog when
  /// blank.
  QString CssFileName;

  /// The CSS-file text of CssStyles; nothing when a style file was refused.
  std::optional<QString> CompileCode() const;
  /// Puts the block of DocumentStyles into the document (none: nothing goes
  /// in), then updates the style list. False when a style file was refused.
  bool InsertStyle(TfrmDoc* doc);
  /// Writes or chooses the CSS file and puts a LINK to it before the
  /// document's "</HEAD". False when nothing was linked.
  bool InsertLink(TfrmDoc* doc);
  /// Fills the combo box with DocumentStyles.
  void UpdateStyleCombo(QComboBox* combo) const;

  /// The address of the CSS file as the document links it: relative to a
  /// saved document, a "file://" address from an untitled one.
  static QString LinkAddress(const QString& documentFile, const QString& cssFile);
  /// The LINK tag to an address.
  static QString LinkTag(const QString& address);
};

/// Writes a CSS-file text of the program's to path; a file already there
/// keeps the rules the program did not write (ForeignCss). A file there that
/// cannot be read is left as it was: false with the reason in error.
bool SaveCssFile(const QString& path, const QString& text, QString* error);

/// The style list the main window's Style Sheet box takes from the active
/// document (the document's text given), and the style menu built for it.
void FillStyleMenu(QMenu* menu, const QString& page, bool hasDocument);

/// Splits text at every separator (found ignoring case; a null separator is
/// the character 0); returns the list's count - 1.
int SplitString(const QString& text, const QVariant& separator, QStringList& list);

/// Installs the style members of the shell's extensions over those before.
void InstallStyleParts();

}  // namespace tabrix
