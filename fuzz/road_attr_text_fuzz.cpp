// Fuzz target of the road check's readers of attribute texts that a drawing brings:
// setting dates, latitude and longitude texts and decimal-place tests. The input is
// split at the first NUL into two texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_error.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\0');
    const std::string first = bytes.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);
    CZuCvRoadRule rule;
    rule.IsSettingDate(first.c_str());
    rule.GetSettingDateInt(second.c_str());
    CString d, m, s;
    CZuCvRoadCoordinate::GetLatitudeStr(first.c_str(), 0, d, m, s);
    CZuCvRoadCoordinate::GetLatitudeStr(second.c_str(), 1, d, m, s);
    CZuCvRoadCoordinate c;
    const int zone = size > 0 ? data[0] % 21 : 9;
    if (c.SetCoordinate(first.c_str(), second.c_str(), zone)) {
        c.GetStrLatitude(&d, &m, &s);
        c.GetStrLongitude();
    }
    CZuCvRoadECErrorInfo::IsSyousuuKeta(first.c_str(), static_cast<int>(second.size()) - 1);
    return 0;
}
