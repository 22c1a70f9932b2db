#include "cad/kernel/util/units.h"

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/text/text.h"

namespace {

struct Unit {
    double factor;  // millimetres per unit
    const char* symbol;
    unsigned nameId;  // string id of the display name in the kernel's string table
};

constexpr Unit kUnits[] = {
    {1.0, "mm", 5001},         {10.0, "cm", 5002},         {1000.0, "m", 5003},
    {25.39998628, "in", 5004}, {304.79983536, "ft", 5005}, {0.0, nullptr, 0},
};
constexpr int kUnitCount = 5;  // the entry after them ends the table

// The display name of the string id from the kernel's own resources (its language library
// first, then the kernel itself), whatever module's resources are current.
const char* UnitName(unsigned id) {
    if (id == 0) return nullptr;
    const CQoLocalResource kernel(KernelExtensionModule());
    return kernel.ToString(id);
}

}  // namespace

extern "C" int qoGetUnit(int index, double* factor, const char** symbol, const char** name) {
    if (index < 0 || index > kUnitCount) return 0;
    const Unit& u = kUnits[index];
    if (factor != nullptr) *factor = u.factor;
    if (symbol != nullptr) *symbol = u.symbol;
    if (name != nullptr) *name = UnitName(u.nameId);
    return u.symbol != nullptr ? 1 : 0;
}

extern "C" int qoGetUnitName(double factor, const char** symbol, const char** name) {
    for (int i = 0; i < kUnitCount; ++i) {
        if (EQSCALE(factor, kUnits[i].factor) != 0) {
            if (symbol != nullptr) *symbol = kUnits[i].symbol;
            if (name != nullptr) *name = UnitName(kUnits[i].nameId);
            return 1;
        }
    }
    if (symbol != nullptr) *symbol = nullptr;
    if (name != nullptr) *name = nullptr;
    return 0;
}

extern "C" int qoFindUnit(const char* symbol, double* factor, const char** name) {
    if (symbol != nullptr) {
        for (int i = 0; i < kUnitCount; ++i) {
            if (platform::text::CompareIgnoreAsciiCase(symbol, kUnits[i].symbol) == 0) {
                if (factor != nullptr) *factor = kUnits[i].factor;
                if (name != nullptr) *name = UnitName(kUnits[i].nameId);
                return 1;
            }
        }
    }
    if (factor != nullptr) *factor = 0.0;
    if (name != nullptr) *name = nullptr;
    return -1;
}
