#include "platform/win/system/input_state.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace platform::win {
namespace {

constexpr std::uint8_t kDown = 0x1;
constexpr std::uint8_t kPressed = 0x2;  // went down since the last asynchronous query
constexpr std::uint8_t kToggled = 0x4;

std::array<std::atomic<std::uint8_t>, 256>& Keys() {
    static std::array<std::atomic<std::uint8_t>, 256> keys{};
    return keys;
}

bool Valid(int vk) {
    return vk >= 0 && vk < 256;
}

}  // namespace

SHORT GetAsyncKeyState(int vk) {
    if (!Valid(vk)) return 0;
    const std::uint8_t state =
        Keys()[static_cast<std::size_t>(vk)].fetch_and(static_cast<std::uint8_t>(~kPressed));
    return static_cast<SHORT>(((state & kDown) != 0 ? 0x8000 : 0) |
                              ((state & kPressed) != 0 ? 1 : 0));
}

SHORT GetKeyState(int vk) {
    if (!Valid(vk)) return 0;
    const std::uint8_t state = Keys()[static_cast<std::size_t>(vk)].load();
    return static_cast<SHORT>(((state & kDown) != 0 ? 0x8000 : 0) |
                              ((state & kToggled) != 0 ? 1 : 0));
}

void SetKeyDown(int vk, bool down) {
    if (!Valid(vk)) return;
    std::atomic<std::uint8_t>& key = Keys()[static_cast<std::size_t>(vk)];
    std::uint8_t state = key.load();
    std::uint8_t next;
    do {
        next = state;
        if (down) {
            // A repeat while held is no new press.
            if ((state & kDown) == 0)
                next = static_cast<std::uint8_t>((state ^ kToggled) | kPressed);
            next |= kDown;
        } else {
            next = static_cast<std::uint8_t>(state & ~kDown);
        }
    } while (!key.compare_exchange_weak(state, next));
}

void ResetInputState() {
    for (auto& key : Keys()) key.store(0);
}

}  // namespace platform::win
