#include "platform/gdi/record_checks.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace platform::gdi {
namespace {

struct Checks {
    int (*emf)(const char*) = nullptr;
    std::size_t (*wmf)(const char*, const char*) = nullptr;
};

const Checks& Loaded() {
    static const Checks checks = [] {
        Checks c;
        void* library = ::dlopen("libuemf.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr) return c;
        c.emf = reinterpret_cast<int (*)(const char*)>(::dlsym(library, "U_emf_record_safe"));
        c.wmf = reinterpret_cast<std::size_t (*)(const char*, const char*)>(::dlsym(library, "U_WMRRECSAFE_get"));
        return c;
    }();
    return checks;
}

// The enhanced metafile record types from EMR_HEADER to EMR_CREATECOLORSPACEW that
// libUEMF has no check for: asked about one of these, or about a type outside that range,
// it writes a warning onto the process's standard error and passes the record. The reader
// plays none of them.
constexpr std::uint32_t kLastChecked = 122;
constexpr std::uint32_t kUnchecked[] = {69, 96, 97, 102, 103, 105, 106, 107, 109, 110, 111, 112, 113, 117, 119, 120, 121};

bool Checked(std::uint32_t type) {
    return type >= 1 && type <= kLastChecked && std::find(std::begin(kUnchecked), std::end(kUnchecked), type) == std::end(kUnchecked);
}

}  // namespace

bool EmfRecordSafe(const char* record) {
    const Checks& c = Loaded();
    if (c.emf == nullptr) return false;
    std::uint32_t type;
    std::memcpy(&type, record, sizeof type);
    return !Checked(type) || c.emf(record) == 1;
}

bool WmfRecordSafe(const char* record, const char* limit) {
    const Checks& c = Loaded();
    return c.wmf != nullptr && c.wmf(record, limit) != 0;
}

}  // namespace platform::gdi
