#pragma once
// An edit box that filters typed characters (digits only, one decimal point,
// a maximum), raises a value below its minimum when the focus leaves, can
// carry a file-browse button, and can keep its text under a settings key.
// A password edit keeps its text in the keyring instead.

#include "platform/Keyring.h"

#include <QFlags>
#include <QLineEdit>
#include <QString>

class QAction;

namespace tabrix {

enum TBrinEditOption {
  beOnExit = 0x1,            ///< write when the focus leaves
  beOnCarriageReturn = 0x2,  ///< write on Enter
  beOnChange = 0x4,          ///< write on every change
};
Q_DECLARE_FLAGS(TBrinEditOptions, TBrinEditOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBrinEditOptions)

enum TBrinGlyph { bgOpen, bgSave };

/// The service name under which password edits keep their text in the keyring.
inline constexpr QLatin1String ksEditPasswords{"Tabrix"};

class TBrinEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)

 public:
  explicit TBrinEdit(QWidget* parent = nullptr);

  /// Only digits, backspace and (with AllowDecimal) one "." are typed.
  bool NumericOnly = false;
  /// Characters refused while typing (case-sensitive).
  QString BlockChars;
  /// When not empty, the only characters accepted (case-sensitive).
  QString AllowChars;
  /// The settings key and value holding the browse dialog's starting folder.
  QString FileBrowserInitDirRegPath;
  QString FileBrowserInitDirRegValue;
  /// Which dialog the browse button shows (an open or a save dialog).
  TBrinGlyph FileGlyph = bgOpen;
  /// Load the text from the settings after loading and let Options write it.
  bool RegStore = false;
  /// With NumericOnly, the largest value typed; 0 means no limit.
  int Max = 0;
  /// When greater than 0, a smaller number is raised to it when the focus leaves.
  int Min = 0;
  /// The string value holding the text; empty names the key's default value.
  QString RegValue;
  TBrinEditOptions Options;
  /// The browse dialog's filter ("Description|*.ext;*.ext2|...") and default extension.
  QString FileFilter;
  QString FileDefaultExt;
  /// Digits accepted after the ".".
  int DecimalPlaces = 0;

  /// Always "1.4"; writing is ignored.
  QString Version() const { return QStringLiteral("1.4"); }
  void SetVersion(const QString&) {}

  /// With NumericOnly, one "." is accepted; turning it on with no decimal
  /// places gives 2 of them, turning it off gives none.
  bool AllowDecimal() const { return allowDecimal_; }
  void SetAllowDecimal(bool value);

  /// The key below HKEY_CURRENT_USER; a leading "\" is added when missing.
  QString RegPath() const { return regPath_; }
  void SetRegPath(const QString& value);

  /// Shows a browse button at the edit's right end.
  bool FileBrowser() const { return browseAction_ != nullptr; }
  void SetFileBrowser(bool value);
  QAction* BrowseButton() const { return browseAction_; }

  /// The text is a password: shown masked and kept in the keyring.
  bool IsPassword() const { return echoMode() != QLineEdit::Normal; }

  /// What a form does once it has set the properties: loads the text.
  void Loaded();
  /// With RegStore and a RegPath: the stored text, when there is one.
  void ReadFromRegistry();
  /// Writes the text, whatever RegStore says; RegPath must be set. A
  /// password goes to the keyring, and the settings value is left empty.
  void WriteToRegistry();
  /// Where the last password write went: Ok for the keyring, Unavailable
  /// when no keyring answered and it is kept for this session only, Pending
  /// while the desktop keyring stores it.
  KeyringStatus LastSecretStatus() const { return lastSecretStatus_; }
  /// The text as a whole number; 0 when it is not one.
  int GetIntValue() const;
  /// The keyring account of a password edit: its key and value names.
  QString SecretAccount() const;

  /// What the browse button does: asks for a file in the dialog FileGlyph names.
  void BrowseClick();

 signals:
  /// Sees each typed character first and may change it (null refuses it).
  void OnKeyPress(QChar& key);
  void OnChange();
  void OnExit();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QChar NumericFilter(QChar key);
  QChar CharFilter(QChar key) const;
  void TextChanged();
  void RaiseToMin();
  QString StoredText();
  void StoreText();

  bool allowDecimal_ = false;
  QString regPath_;
  QAction* browseAction_ = nullptr;
  KeyringStatus lastSecretStatus_ = KeyringStatus::Ok;
};

/// Where the browse dialog starts for an edit holding text: the folder of
/// the text when it exists, else the folder stored in the settings value
/// regPath/regValue (remember then says to store the chosen folder there).
QString BrowseStartFolder(const QString& text, const QString& regPath, const QString& regValue, bool& remember);
/// Stores the chosen file's folder, with its trailing "/", in regPath/regValue.
void RememberBrowseFolder(const QString& chosenFile, const QString& regPath, const QString& regValue);

}  // namespace tabrix
