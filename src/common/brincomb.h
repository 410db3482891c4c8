#pragma once
// A combo box that filters typed characters and keeps the entries the user
// typed as a recent-values history under a settings key.

#include <QComboBox>
#include <QFlags>
#include <QString>

namespace tabrix {

enum TBrinComboOption {
  bcAddOnExit = 0x1,    ///< the text becomes an entry when the focus leaves
  bcAddOnCR = 0x2,      ///< the text becomes an entry on Enter
  bcWriteOnExit = 0x4,  ///< the entries are written when the focus leaves
  bcWriteOnCR = 0x8,    ///< the entries are written on Enter
};
Q_DECLARE_FLAGS(TBrinComboOptions, TBrinComboOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBrinComboOptions)

class TBrinCombo : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QString Version READ Version WRITE SetVersion)

 public:
  explicit TBrinCombo(QWidget* parent = nullptr);

  /// Do not add a text that is already an entry (ignoring case).
  bool PreventDuplicates = false;
  /// Characters refused while typing (ignoring case).
  QString BlockChars;
  /// When not empty, the only characters accepted while typing (ignoring
  /// case); "." and backspace always pass.
  QString AllowChars;
  /// Load the entries from the settings after loading, and let Options write them.
  bool RegStore = false;
  /// An entry chosen from the list, or newly added, moves to the top.
  bool MoveSelectedToTop = false;
  TBrinComboOptions Options;

  /// Always "1.05"; writing is ignored.
  QString Version() const { return QStringLiteral("1.05"); }
  void SetVersion(const QString&) {}

  /// The most entries TrimToMaxItems keeps; 0 means no limit. Stored as the
  /// absolute value of what is given.
  int MaxItems() const { return maxItems_; }
  void SetMaxItems(int value);

  /// The key below HKEY_CURRENT_USER; a leading "\" is added when missing.
  QString RegPath() const { return regPath_; }
  void SetRegPath(const QString& value);
  /// The string value holding the entries as comma text.
  QString RegValue;

  /// What a form does once it has set the properties: loads the entries.
  void Loaded();
  /// With RegStore: the entries from the settings, trimmed, the first selected.
  void ReadFromRegistry();
  /// Adds a non-empty text as an entry (see PreventDuplicates and MoveSelectedToTop).
  void AddHistoryItem(const QString& text);
  /// Keeps the first MaxItems entries.
  void TrimToMaxItems();
  /// Writes every entry, whatever RegStore says; both RegPath and RegValue
  /// must be set.
  void WriteToRegistry();
  /// The entries in order.
  QStringList Entries() const;

 signals:
  /// Sees each typed character after the filters; a refused one arrives as
  /// the null character. May change the key.
  void OnKeyPress(QChar& key);
  void OnExit();
  /// An entry was chosen from the list (after it moved to the top).
  void OnClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EntryChosen(int index);
  QChar FilterKey(QChar key) const;

  int maxItems_ = 0;
  QString regPath_;
};

}  // namespace tabrix
