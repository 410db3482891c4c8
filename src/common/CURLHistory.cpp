/*
 * Keeps an editable combo box of addresses, newest first, that persists in the registry and
 * completes what the user types. Loading fills the list from numbered values; adding an address
 * moves or inserts it at the top and writes the whole list back at once. On key release the key is
 * mapped to a virtual key code, which decides whether the typed text is matched against the
 * entries. Both matching and filling in rely on the same split into scheme and rest.
 */
#include "common/CURLHistory.h"

#include <algorithm>
#include <limits>

#include "platform/Registry.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tabrix {

namespace {

const QLatin1String kSchemeMark{"://"};
const QLatin1String kMailto{"mailto:"};
const QLatin1String kHttp{"http://"};
const QLatin1String kUrlValuePrefix{"URL"};

constexpr int vkEnter = 13;
constexpr int vkDelete = 46;

bool HasScheme(const QString& text) { return text.contains(kSchemeMark) || text.contains(kMailto); }

}  // namespace

TSchemeSplit SplitScheme(const QString& text, const QString& defaultScheme) {
  qsizetype end = text.indexOf(kSchemeMark);
  if (end >= 0) {
    end += kSchemeMark.size();
  } else if ((end = text.indexOf(kMailto)) >= 0) {
    end += kMailto.size();
  } else {
    return {defaultScheme, text};
  }
  return {text.left(end), text.mid(end)};
}

// Returns the rest of the first match without its scheme, so the order of entries decides between
// several. Text typed without a scheme counts as http, and the comparison is case-sensitive.
QString URLCompletion(const QStringList& entries, const QString& text) {
  const TSchemeSplit typed = SplitScheme(text, kHttp);
  for (const QString& entry : entries) {
    const TSchemeSplit known = SplitScheme(entry, kHttp);
    if (known.scheme == typed.scheme && known.rest.startsWith(typed.rest)) return known.rest;
  }
  return {};
}

int VirtualKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  // Keypad digits get codes of their own, 5 giving 0x65. With Num Lock off the keypad sends arrows
  // and the like, which fall through to the switch below.
  if (event.modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return 0x6A;
      case Qt::Key_Plus: return 0x6B;
      case Qt::Key_Minus: return 0x6D;
      case Qt::Key_Period: return 0x6E;
      case Qt::Key_Slash: return 0x6F;
      case Qt::Key_Enter: return vkEnter;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkEnter;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
  }
}

TURLHistory::TURLHistory(QWidget* parent) : QComboBox(parent) {
  // Must come first: it creates the line edit, along with the default completer that is removed
  // below.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // The box completes from its history by its own rules.
  setCompleter(nullptr);
}

void TURLHistory::Loaded() { LoadHistory(); }

void TURLHistory::LoadHistory() {
  if (RegistryKey.isEmpty()) return;
  clear();
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(QLatin1Char('\\') + RegistryKey)) return;
  // The slots go by their number, whatever order the values were written
  // in (a slot rewritten first must not move up); other names come last.
  QStringList names = reg.GetValueNames();
  const auto slot = [](const QString& name) {
    bool ok = false;
    const int n = name.startsWith(kUrlValuePrefix, Qt::CaseInsensitive) ? name.mid(kUrlValuePrefix.size()).toInt(&ok) : -1;
    // "URL10" gives 10 and so sorts after "URL2"; a name without a valid number gets the maximum,
    // and the stable sort leaves such names in their given order.
    return ok && n >= 0 ? n : std::numeric_limits<int>::max();
  };
  std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return slot(a) < slot(b); });
  for (const QString& name : names) {
    const RegValue* value = reg.PeekValue(name);
    if (value && value->type == RegDataType::String && !value->text.isEmpty()) addItem(value->text);
  }
}

// An empty RegistryKey means nothing is to be stored and counts as success; false means the key
// could not be opened or a registry call threw.
bool TURLHistory::SaveHistory() {
  if (RegistryKey.isEmpty()) return true;
  // Every entry is written over its slot first and only then is whatever
  // else the key holds removed, so no moment leaves the key without the
  // addresses it had.
  try {
    TRegistry reg;
    if (!reg.OpenKey(QLatin1Char('\\') + RegistryKey, true)) return false;
    QStringList keep;
    for (int i = 0; i < count(); ++i) {
      keep << kUrlValuePrefix + QString::number(i);
      reg.WriteString(keep.constLast(), itemText(i));
    }
    for (const QString& name : reg.GetValueNames())
      if (!keep.contains(name, Qt::CaseInsensitive)) reg.DeleteValue(name);
    for (const QString& sub : reg.GetKeyNames()) reg.DeleteKey(sub);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

QStringList TURLHistory::Entries() const {
  QStringList entries;
  for (int i = 0; i < count(); ++i) entries << itemText(i);
  return entries;
}

void TURLHistory::AddTypedURL() { AddURL(currentText()); }

void TURLHistory::AddURL(const QString& address) {
  const QString url = HasScheme(address) ? address : kHttp + address;
  const QString shown = currentText();
  // The match ignores case, and the spelling already in the list is the one kept.
  const int existing = findText(url, Qt::MatchFixedString);
  if (existing >= 0) {
    const QString kept = itemText(existing);
    removeItem(existing);
    insertItem(0, kept);
  } else {
    insertItem(0, url);
  }
  // Changing the items can alter the edit field, so the user's text is put back.
  setEditText(shown);
  SaveHistory();
}

void TURLHistory::CompleteText() {
  QLineEdit* edit = lineEdit();
  const QString text = edit->text();
  const QString completion = URLCompletion(Entries(), text);
  if (completion.isEmpty()) return;
  // Read before setText, which moves the cursor to the end.
  const int caret = edit->cursorPosition();
  // The empty default keeps a scheme the user did not type out of the field.
  const QString scheme = SplitScheme(text, QString()).scheme;
  edit->setText(scheme + completion);
  // Selects the added part so that further typing replaces it: "exa" with the caret at 3 becomes
  // "example", and min(7, 7 - 3) = 4 characters are selected.
  edit->setSelection(caret, int(qMin(completion.size(), edit->text().size() - caret)));
}

void TURLHistory::keyReleaseEvent(QKeyEvent* event) {
  const int vk = VirtualKeyCode(*event);
  // Enter accepts the completion by dropping the selection and moving the cursor to the end.
  if (vk == vkEnter) {
    lineEdit()->deselect();
    lineEdit()->end(false);
    return;
  }
  // Backspace (8) and Delete (46) lie below the range, so text just removed is not filled in
  // again.
  if (vk != vkDelete && vk >= 65 && vk <= 122) CompleteText();
  QComboBox::keyReleaseEvent(event);
}

}  // namespace tabrix
