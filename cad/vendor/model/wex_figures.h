// The figure records read by kind: the common part, then the class part.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/vendor/model/wex_data.h"

namespace tallis {

// One figure record of the given kind. None when the record describes a degenerate
// figure (it is still read whole) or when Keep is false (a hidden group or layer while
// browsing). A kind the model does not store raises EWexFormatError.
std::unique_ptr<TWexData> ReadFigureRecord(platform::vcl::TStream* Stream, std::uint8_t Kind,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber, bool Keep);

}  // namespace tallis
