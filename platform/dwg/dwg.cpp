/*
 * Answers for a system without a DWG converter: both conversions ignore their paths and touch no
 * file.
 */
#include "platform/dwg/dwg.h"

namespace platform::dwg {

bool HasComponent() {
    return false;
}

ConvertResult ConvertDwgToDxf(std::string_view, std::string_view) {
    return ConvertResult::NoComponent;
}

ConvertResult ConvertDxfToDwg(std::string_view, std::string_view) {
    return ConvertResult::NoComponent;
}

}  // namespace platform::dwg
