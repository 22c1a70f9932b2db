/*
 * Builds the message with the index in decimal and throws it.
 */
#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

void RaiseListIndexError(int Index) {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

}  // namespace platform::vcl
