/*
 * Filters what is typed into a line edit, stores its text and can offer a browse button. A typed
 * key passes through OnKeyPress, NumericFilter and CharFilter before DeliverTypedChar; setText
 * goes round these filters. Reading and writing share regPath_ and RegValue, which address either
 * a settings value or, for a password, a keyring secret. Options decide whether Enter, a change or
 * leaving the control writes.
 */
#include "common/brinedit.h"

#include "common/ControlStore.h"
#include "common/TypedKeys.h"
#include "common/brindle.h"
#include "common/uFileDialogs.h"
#include "common/uResourceGlyphs.h"
#include "platform/FileFilter.h"
#include "platform/MessageDlg.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace tabrix {

TBrinEdit::TBrinEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TBrinEdit::TextChanged);
}

void TBrinEdit::SetAllowDecimal(bool value) {
  allowDecimal_ = value;
  // A number of places already set is kept. Switching decimals off sets it to 0, so switching them
  // on again gives 2, not the earlier number.
  if (value && DecimalPlaces == 0) DecimalPlaces = 2;
  if (!value) DecimalPlaces = 0;
}

void TBrinEdit::SetRegPath(const QString& value) { regPath_ = RootedRegPath(value); }

void TBrinEdit::SetFileBrowser(bool value) {
  if (value == FileBrowser()) return;
  if (!value) {
    delete browseAction_;
    browseAction_ = nullptr;
    return;
  }
  // The icon is chosen once, when the button is made, while BrowseClick reads FileGlyph at every
  // click. Set FileGlyph before calling this so that the two agree.
  const QString glyph = FileGlyph == bgSave ? QStringLiteral("SAVEFILE") : QStringLiteral("OPENFILE");
  browseAction_ = addAction(ResourceIcon(glyph), QLineEdit::TrailingPosition);
  browseAction_->setObjectName(QStringLiteral("browse"));
  browseAction_->setProperty("glyph", glyph);
  browseAction_->setToolTip(tr("Browse"));
  connect(browseAction_, &QAction::triggered, this, &TBrinEdit::BrowseClick);
}

void TBrinEdit::Loaded() { ReadFromRegistry(); }

// The keyring entry is found by path and value name together, so changing either one addresses a
// different password.
QString TBrinEdit::SecretAccount() const { return regPath_ + QLatin1Char('\\') + RegValue; }

void TBrinEdit::ReadFromRegistry() {
  if (!RegStore || regPath_.isEmpty()) return;
  const QString stored = StoredText();
  // Nothing stored leaves the present text alone. When setText changes the text it triggers
  // TextChanged, so with beOnChange the value just read is written back at once.
  if (!stored.isEmpty()) setText(stored);
}

QString TBrinEdit::StoredText() {
  if (!IsPassword()) return ReadControlValue(regPath_, RegValue);
  const KeyringResult secret = LoadSecret(ksEditPasswords, SecretAccount());
  // Any status other than Ok, not only a missing entry, leads to the older settings value.
  if (secret.status == KeyringStatus::Ok) return secret.secret;
  // A password an older version kept scrambled in the settings is offered
  // until the next write moves it to the keyring.
  return ScrambleText(ReadControlValue(regPath_, RegValue), QStringLiteral("DEC"));
}

void TBrinEdit::WriteToRegistry() {
  if (regPath_.isEmpty()) {
    ShowMessage(QStringLiteral("TBrinEdit Internal Error : WriteToRegistry called while sRegPath was blank !"));
    return;
  }
  StoreText();
}

void TBrinEdit::StoreText() {
  if (!IsPassword()) {
    WriteControlValue(regPath_, RegValue, text());
    return;
  }
  const QString label = tr("Tabrix password (%1)").arg(SecretAccount());
  // Once the keyring confirmed it holds the password, no form of it stays
  // in the settings; without a keyring an older stored value is left alone.
  lastSecretStatus_ = SaveSecret(ksEditPasswords, SecretAccount(), text(), label,
                                 [path = regPath_, value = RegValue](KeyringStatus kept) {
                                   // Holds its own copies of path and value name, so it clears the
                                   // value that was saved even if the properties have changed by
                                   // the time it runs.
                                   if (kept == KeyringStatus::Ok) WriteControlValue(path, value, QString());
                                 });
}

int TBrinEdit::GetIntValue() const {
  // Empty text, "12.5" and a number beyond the range of int all fail the conversion and give 0.
  bool ok = false;
  const int value = text().toInt(&ok);
  return ok ? value : 0;
}

QChar TBrinEdit::NumericFilter(QChar key) {
  // Only the ASCII digits: other scripts' digits are no number to toInt and
  // would slip past Max.
  const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
  if (!digit && key != kBackspaceChar && key != QLatin1Char('.')) return {};
  const QString current = text();
  // A point is accepted only with decimals allowed, and only once.
  if (key == QLatin1Char('.') && (!allowDecimal_ || current.contains(QLatin1Char('.')))) return {};
  if (key != kBackspaceChar) {
    const qsizetype point = current.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "1.25" has size 4 and its point at index 1, so 4 - 2
    // = 2, and with two places the next character is refused.
    if (point >= 0 && current.size() - (point + 1) >= DecimalPlaces) return {};
  }
  if (Max > 0) {
    // The digit would replace the selection, so the selection is removed first and text() holds
    // only what stays.
    if (hasSelectedText() && digit) del();
    bool ok = false;
    // The wider type lets a number too large for int still be compared. With Max 50 and "12" in
    // the box, a typed 3 gives 123 and is refused; a text that is no integer is not judged here.
    const qlonglong value = (text() + key).toLongLong(&ok);
    if (ok && value > Max) return {};
  }
  return key;
}

QChar TBrinEdit::CharFilter(QChar key) const {
  if (key == kBackspaceChar) return key;
  // A character in both lists is refused. Unlike the filter of TBrinCombo, both lists are matched
  // by exact case, and backspace passes before either is consulted.
  if (!BlockChars.isEmpty() && BlockChars.contains(key)) return {};
  if (!AllowChars.isEmpty() && !AllowChars.contains(key)) return {};
  return key;
}

void TBrinEdit::keyPressEvent(QKeyEvent* event) {
  QChar key = TypedChar(*event);
  // Enter types nothing: it passes the filters and is the moment to write.
  if (key == kEnterChar) {
    // Written before the base class handles Enter, so a slot of returnPressed already finds the
    // value written.
    if (RegStore && (Options & beOnCarriageReturn)) WriteToRegistry();
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (key.isNull()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The signal comes before the filters, the reverse of TBrinCombo: a key that a slot substitutes
  // is still filtered, and one it sets to null skips them.
  emit OnKeyPress(key);
  if (!key.isNull() && NumericOnly) key = NumericFilter(key);
  if (!key.isNull()) key = CharFilter(key);
  DeliverTypedChar(event, key, [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); });
}

// Connected to textChanged, so a setText from code gets here as well as typing.
void TBrinEdit::TextChanged() {
  emit OnChange();
  if (RegStore && (Options & beOnChange)) WriteToRegistry();
}

void TBrinEdit::RaiseToMin() {
  if (Min <= 0) return;
  bool ok = false;
  const int value = text().toInt(&ok);
  // With Min 10, "7" becomes "10". This is done on leaving, not while typing, since the 1 of a 15
  // would already be below Min.
  if (ok && value < Min) setText(QString::number(Min));
}

void TBrinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu does not leave the control.
  if (event->reason() == Qt::PopupFocusReason) return;
  // Runs before the write, so the raised number is the one stored; slots of OnExit then see the
  // final text.
  RaiseToMin();
  if (RegStore && (Options & beOnExit)) WriteToRegistry();
  emit OnExit();
}

QString BrowseStartFolder(const QString& text, const QString& regPath, const QString& regValue, bool& remember) {
  remember = false;
  // A bare name ("a.gif") has no folder of its own: it says nothing of the
  // working folder it would otherwise resolve against.
  if (QDir::isAbsolutePath(text)) {
    const QString folder = QFileInfo(text).absolutePath();
    // A folder that no longer exists falls through to the remembered one.
    if (QFileInfo(folder).isDir()) return folder;
  }
  if (regPath.isEmpty() || regValue.isEmpty()) return {};
  // Set only when the text named no usable folder, so BrowseClick updates the stored folder only
  // if it was consulted.
  remember = true;
  return ReadControlValue(regPath, regValue);
}

void RememberBrowseFolder(const QString& chosenFile, const QString& regPath, const QString& regValue) {
  QString folder = QFileInfo(chosenFile).absolutePath();
  // absolutePath ends with a slash only for a root such as "/", where another would double it.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  WriteControlValue(regPath, regValue, folder);
}

void TBrinEdit::BrowseClick() {
  QFileDialog dialog(window());
  dialog.setAcceptMode(FileGlyph == bgSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(FileGlyph == bgSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!FileFilter.isEmpty()) dialog.setNameFilters(NameFiltersFromFilter(FileFilter));
  if (!FileDefaultExt.isEmpty()) dialog.setDefaultSuffix(FileDefaultExt);
  bool remember = false;
  const QString start = BrowseStartFolder(text(), FileBrowserInitDirRegPath, FileBrowserInitDirRegValue, remember);
  if (!start.isEmpty()) dialog.setDirectory(start);
  FitDateColumn(dialog);
  // Cancelling leaves both the text and the remembered folder as they were.
  if (ShowModal(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().constFirst();
  setText(chosen);
  if (remember) RememberBrowseFolder(chosen, FileBrowserInitDirRegPath, FileBrowserInitDirRegValue);
}

}  // namespace tabrix
