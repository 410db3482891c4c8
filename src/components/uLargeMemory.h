#pragma once
// Memory for the buffers of a large document (its loaded text, its element
// split). Touching fresh memory a small page at a time can cost more than
// decoding or splitting the text that fills it, so a buffer of several
// megabytes is asked of the system in large pages where it gives them.

#include <cstddef>
#include <memory>

namespace tabrix {

/// At least bytes of uninitialised memory, freed with the last owner.
std::shared_ptr<void> AllocateLarge(std::size_t bytes);

}  // namespace tabrix
