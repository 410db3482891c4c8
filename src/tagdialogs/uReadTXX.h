#pragma once
// Pages of the lighter edition ("Tabrix Express File"): a binary list of
// typed records (paragraphs, link lines, images, headings, e-mail links,
// rules) turned into one HTML page.

#include <QString>

namespace tabrix {

/// The page as HTML; empty when the file is no page of major version 1,
/// its version is not made of digits, or it holds no readable record. A
/// short or damaged file gives the records read whole before the damage.
QString ReadTXXFile(const QString& fileName);
/// The same over the file's bytes.
QString ReadTXXBytes(const QByteArray& bytes);

}  // namespace tabrix
