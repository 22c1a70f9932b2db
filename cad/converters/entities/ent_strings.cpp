#include "cad/converters/entities/ent_strings.h"

#include <array>
#include <deque>
#include <string>
#include <mutex>

#include "cad/kernel/util/local_resource.h"

platform::win::resources::AFX_EXTENSION_MODULE BramwickDLL;

namespace {

constexpr unsigned short kFirstId = 13000;
constexpr unsigned short kLastId = 13321;

// The texts of the library's own ids, copied out of the kernel's text cache (which reuses
// its slots), for the resource they came from: another resource (a language library
// attached later) starts afresh. Copies are never freed, so a text handed out stays valid
// for the life of the process, as the kernel's interned texts do.
struct Cache {
    std::mutex lock;
    const void* resource = nullptr;
    std::array<const char*, kLastId - kFirstId + 1> texts{};
    std::deque<std::string> kept;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

const char* GetEntString(unsigned short id) {
    // Before the attach has filled the record, the library's own module.
    const auto module =
        BramwickDLL.hModule != nullptr ? BramwickDLL.hModule : platform::win::resources::CallingModule();
    const auto resource = BramwickDLL.hResource != nullptr ? BramwickDLL.hResource : module;
    const bool own = id >= kFirstId && id <= kLastId;
    Cache& cache = TheCache();
    std::unique_lock guard(cache.lock, std::defer_lock);
    if (own) {
        guard.lock();
        const void* key = reinterpret_cast<const void*>(resource);
        if (cache.resource != key) {
            cache.texts.fill(nullptr);
            cache.resource = key;
        }
        if (const char* text = cache.texts[id - kFirstId]) return text;
    }
    CQoLocalResource scope(resource, module);
    const char* text = scope.ToString(id);
    if (!own) return text;
    cache.kept.emplace_back(text != nullptr ? text : "");
    return cache.texts[id - kFirstId] = cache.kept.back().c_str();
}
