#pragma once
// The address box of the built-in browser: remembers every address gone
// to, most recent first (under a settings key when one is set), and
// completes a typed address from that history while the user types.

#include <QComboBox>
#include <QString>
#include <QStringList>

class QKeyEvent;

namespace tabrix {

/// An address cut after its scheme: "http://a.b/c" gives "http://" and
/// "a.b/c"; "mailto:x@y" gives "mailto:" and "x@y". An address without
/// either gets defaultScheme and keeps the whole text as its rest.
struct TSchemeSplit {
  QString scheme;
  QString rest;
};
TSchemeSplit SplitScheme(const QString& text, const QString& defaultScheme);

/// The rest of the most recent entry whose scheme equals the text's exactly
/// and whose rest begins with the text's rest (case-sensitive); empty when
/// none does. A text without a scheme counts as an "http://" address.
QString URLCompletion(const QStringList& entries, const QString& text);

/// The Windows virtual-key code of a key press, which decides what the
/// address box completes on: letters 65-90, keypad keys 96-111, F1-F24
/// 112-135, Enter 13, Delete 46, digits 48-57; 0 for keys without one.
int VirtualKeyCode(const QKeyEvent& event);

class TURLHistory : public QComboBox {
  Q_OBJECT

 public:
  explicit TURLHistory(QWidget* parent = nullptr);

  /// The key below HKEY_CURRENT_USER holding the history ("URL0", "URL1", ...);
  /// empty: the history lasts only while the program runs.
  QString RegistryKey;

  /// What a form does once it has set the properties: loads the history.
  void Loaded();
  void LoadHistory();
  /// Replaces the key's contents with the entries. A failure part-way
  /// leaves every address in the key, old or new; false tells of it.
  bool SaveHistory();
  /// Adds the box's text (with "http://" when it names no scheme) at the
  /// top, or moves an entry equal to it (ignoring case) there; then saves.
  void AddTypedURL();
  void AddURL(const QString& address);
  QStringList Entries() const;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void CompleteText();
};

}  // namespace tabrix
