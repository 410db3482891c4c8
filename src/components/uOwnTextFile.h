#pragma once
// A text written under a name the program takes for its own (the preview
// page beside a document): a link there is replaced, never written through.

#include "components/uTextStore.h"

#include <QString>

namespace tabrix {

/// Writes the store's text encoded, a piece at a time, to fileName through
/// WriteOwnFile; false with the reason in error, and unfit set as
/// TTextStore::WriteEncoded sets it.
bool SaveOwnTextFile(const TTextStore& store, const QString& fileName, TextEncoding encoding, int eolType, bool& unfit,
                     QString* error);

}  // namespace tabrix
