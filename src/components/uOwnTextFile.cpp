/*
 * Streams a store's text, encoded piece by piece, into the descriptor WriteOwnFile supplies.
 */
#include "components/uOwnTextFile.h"

#include "platform/AtomicSave.h"
#include "platform/OwnFile.h"

namespace tabrix {

bool SaveOwnTextFile(const TTextStore& store, const QString& fileName, TextEncoding encoding, int eolType, bool& unfit,
                     QString* error) {
  return WriteOwnFile(
      fileName,
      [&](int fd) {
        TFileFiller file(fd);
        // False after a failed write or, with unfit set, at a character the encoding cannot hold.
        return store.WriteEncoded(
            encoding, eolType, [&file](QByteArrayView bytes) { return file.Write(bytes.data(), bytes.size()); },
            unfit);
      },
      error);
}

}  // namespace tabrix
