#pragma once
// Building blocks that the common text routines and their twins in unit
// brindle share, so that both families keep the same scanning rules while
// each picks its own folding and search.

#include <QString>
#include <QStringList>
#include <functional>

namespace tabrix {

/// Case-sensitive 1-based position of sub from the 0-based index fromIndex
/// on; 0 when absent and always 0 for an empty sub.
int PlainPos(const QString& sub, const QString& text, qsizetype fromIndex = 0);

/// Finds folded needle in folded haystack from a 0-based index; 1-based result.
using FoldedSearch = std::function<int(const QString& needle, const QString& haystack, qsizetype fromIndex)>;
using Folding = std::function<QString(const QString&)>;

/// Replaces every find in text, scanning on in the input after each
/// occurrence; the search runs on the folded texts, the pieces come from
/// the original. An empty find leaves the text unchanged.
QString ReplaceScanningInput(const QString& text, const QString& find, const QString& replacement,
                             const FoldedSearch& search, const Folding& fold);

/// Clears list and adds the pieces of text cut at every separator that
/// find locates in the rest (1-based, 0 when absent).
void SplitAtEvery(const QString& text, const QString& separator, QStringList& list,
                  const std::function<int(const QString& separator, const QString& rest)>& find);

}  // namespace tabrix
