#include "platform/sxf/ap202_names.h"

namespace platform::sxf {

namespace {

constexpr const char* kSymbolPrefixes[] = {"$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_"};

}  // namespace

std::string AlignmentName(int basePoint) {
    static constexpr const char* kRows[] = {"bottom", "middle", "top"};
    static constexpr const char* kColumns[] = {"left", "centre", "right"};
    if (basePoint < 1 || basePoint > 9) return {};
    return std::string(kRows[(basePoint - 1) / 3]) + " " + kColumns[(basePoint - 1) % 3];
}

std::string SheetSizeName(int type, int orientation) {
    const char* direction = orientation == 1 ? "_horizontal" : orientation == 0 ? "_vertical" : nullptr;
    if (direction == nullptr) return {};
    if (type >= 0 && type <= 4) return "A" + std::to_string(type) + direction;
    if (type == 9) return std::string("FREE") + direction;
    return {};
}

bool ParseSheetSizeName(std::string_view name, int& type, int& orientation) {
    for (int t : {0, 1, 2, 3, 4, 9}) {
        for (int o : {0, 1}) {
            if (name == SheetSizeName(t, o)) {
                type = t;
                orientation = o;
                return true;
            }
        }
    }
    return false;
}

std::string SymbolPrefix(int flag) {
    if (flag < 1 || flag > 4) return {};
    return kSymbolPrefixes[flag - 1];
}

int ParseSymbolName(std::string_view full, std::string& name) {
    for (int flag = 1; flag <= 4; ++flag) {
        const std::string_view prefix = kSymbolPrefixes[flag - 1];
        if (full.starts_with(prefix)) {
            name = full.substr(prefix.size());
            return flag;
        }
    }
    return 0;
}

}  // namespace platform::sxf
