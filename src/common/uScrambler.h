#pragma once
// The reversible scrambler through which older files and settings kept
// passwords: the text's UTF-8 bytes, each combined by exclusive-or with the
// installation's key phrase, written as decimal codes joined by ",". It hides
// a password from a casual look; it is not encryption. ScramblePassword here
// and ScrambleText in unit brindle are the same scrambler: either reads what
// the other wrote.

#include <QByteArray>
#include <QString>

namespace tabrix {

/// The installation's key phrase: the string value "ScrambleKeyPhrase" of
/// the product key. When it is missing (or empty) a phrase of 19 random
/// printable ASCII characters is drawn and stored, under the settings
/// store's lock, so copies started together share one. Read once per
/// settings file the store is opened on.
QByteArray ScramblerKeyPhrase();
/// Forgets the phrase read, so that the next use reads the store again.
void ResetScramblerKeyPhraseForTesting();

/// bytes with the key phrase applied: byte i combined with phrase byte
/// i mod its length. Applying it twice gives the bytes back.
QByteArray ApplyPasswordKey(const QByteArray& bytes);
/// mode "ENC" (exactly): the scrambled form of text; the empty text gives
/// the empty text, and a one-byte text is written as its number and one ","
/// so that it reads back. Any other mode decodes: a text without "," comes
/// back unchanged (a password kept plain); otherwise a trailing "," ends the
/// list, each piece gives the low 8 bits of its leading digits (0 when none),
/// and the bytes with the key applied are read as UTF-8 when they are valid
/// UTF-8, else as Windows-1252.
QString ScramblePassword(const QString& text, const QString& mode);

}  // namespace tabrix
