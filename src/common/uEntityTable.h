#pragma once
// The table of extended characters and their HTML texts that the document's
// conversion, the publishing passes and the Extended Characters panel share,
// with the test that tells a character reference already written in a page
// from a lone "&" that still needs converting.

#include <QChar>
#include <QString>
#include <array>

namespace tabrix {

/// One row: the character, its HTML text (an entity without its closing
/// ";", or a tag sequence) and what the panel shows for it.
struct TExtendedChar {
  char16_t Char;
  const char16_t* Html;
  const char* Description;
};

inline constexpr int kExtendedCharCount = 69;

/// The rows in the order the panel lists them (not code order).
const std::array<TExtendedChar, kExtendedCharCount>& ExtendedChars();

/// The text a character is written as: the row's HTML text followed by ";"
/// unless it holds ">" (the trademark sign becomes "<SUP>tm</SUP>"). Empty
/// when the table has no row for the character.
QString EntityForChar(QChar c);
/// The same for a one-character text; empty for any other text.
QString EntityForChar(const QString& oneChar);

/// True when candidate, trimmed, is a complete character reference: "&", an
/// HTML 4 entity name (letter case as written) and ";", or "&#" decimal
/// digits ";", or "&#x" hexadecimal digits ";".
bool IsEntityText(const QString& candidate);

/// True when the character is written through the table wherever it stands
/// in running text: "<", ">", "&", the double quote, and every character
/// above "z" that has a row.
bool NeedsEntity(QChar c);

}  // namespace tabrix
