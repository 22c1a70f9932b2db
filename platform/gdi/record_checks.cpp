#include "platform/gdi/record_checks.h"

#include <dlfcn.h>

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

}  // namespace

bool EmfRecordSafe(const char* record) {
    const Checks& c = Loaded();
    return c.emf != nullptr && c.emf(record) == 1;
}

bool WmfRecordSafe(const char* record, const char* limit) {
    const Checks& c = Loaded();
    return c.wmf != nullptr && c.wmf(record, limit) != 0;
}

}  // namespace platform::gdi
