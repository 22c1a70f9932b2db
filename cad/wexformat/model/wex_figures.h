// The figure records read by kind: the common part, then the class part.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/wexformat/model/wex_data.h"

namespace tallis {

// One figure record of the given kind. None when the record describes a degenerate
// figure (it is still read whole) or when Keep is false (a hidden group or layer while
// browsing). A kind the model does not store raises EWexFormatError.
std::unique_ptr<TWexData> ReadFigureRecord(platform::vcl::TStream* Stream, std::uint8_t Kind,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber, bool Keep);

// The class part of a record whose common part was read: what ReadFigureRecord reads
// after it, for readers that decide on keeping a figure from its common part.
std::unique_ptr<TWexData> ReadFigureClassPart(platform::vcl::TStream* Stream, std::uint8_t Kind,
                                              const TCommonRecord& Common, int FormatVersion,
                                              std::int32_t& MaxAttributeNumber);

}  // namespace tallis
