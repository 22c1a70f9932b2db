#include "cad/pdfimport/figure/figpool.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

char* fig_poolblock(std::size_t bytes) noexcept {
    // The list of blocks and its lock are never destroyed, so they stay reachable to the end.
    static auto* lock = new std::mutex;
    static auto* blocks = new std::vector<std::unique_ptr<char[]>>;
    auto block = std::unique_ptr<char[]>(new (std::nothrow) char[bytes]);
    if (!block) return nullptr;
    try {
        const std::lock_guard<std::mutex> guard(*lock);
        blocks->push_back(std::move(block));
    } catch (...) {
        return nullptr;
    }
    return blocks->back().get();
}
