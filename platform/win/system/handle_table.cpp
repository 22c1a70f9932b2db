/*
 * Maps 32-bit ids to object addresses in one map behind one lock; the table holds the address
 * without owning the object, so an id must be unregistered before its object dies.
 */
#include "platform/win/system/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace platform::win {
namespace {

struct Entry {
    const void* object;
    std::uint32_t kind;
};

struct Table {
    std::mutex lock;
    std::unordered_map<std::uint32_t, Entry> byId;
    std::uint32_t next = 1;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

std::uint32_t RegisterHandle(const void* object, std::uint32_t kind) {
    if (object == nullptr) return 0;
    Table& table = TheTable();
    // Held from the search for a free id to the insert, so two threads cannot take the same id.
    const std::lock_guard<std::mutex> guard(table.lock);
    // 0 stays "none"; after a wrap, ids still alive are skipped.
    while (table.next == 0 || table.byId.count(table.next) != 0) ++table.next;
    // After 0xFFFFFFFF is given out, next wraps to 0 and the loop above moves it on at the next
    // call.
    const std::uint32_t id = table.next++;
    table.byId[id] = Entry{object, kind};
    return id;
}

void* FindHandle(std::uint32_t id, std::uint32_t kind) {
    if (id == 0) return nullptr;
    Table& table = TheTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.byId.find(id);
    if (it == table.byId.end() || it->second.kind != kind) return nullptr;
    return const_cast<void*>(it->second.object);
}

void UnregisterHandle(std::uint32_t id) {
    if (id == 0) return;
    Table& table = TheTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    table.byId.erase(id);
}

}  // namespace platform::win
