/*
 * Keeps one atomic byte of flags for each of 256 key codes and two packed mouse positions, so
 * feeding and asking threads need no lock. SetKeyDown turns presses and releases into the flags
 * that GetAsyncKeyState and GetKeyState read, and the asynchronous query also uses up the press
 * flag. Each key and position changes on its own, so several read in a row are no common snapshot.
 * The input-method calls at the end share just an on/off switch.
 */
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

// x in the low 32 bits, y in the high 32 bits, so a position is read whole.
std::atomic<std::uint64_t>& Cursor() {
    static std::atomic<std::uint64_t> pos{0};
    return pos;
}
std::atomic<std::uint64_t>& MessagePos() {
    static std::atomic<std::uint64_t> pos{0};
    return pos;
}

// Each coordinate goes through an unsigned 32-bit value first: a negative x widened directly would
// fill the high half with ones and spoil y.
std::uint64_t Pack(int x, int y) {
    return static_cast<std::uint32_t>(x) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32);
}

bool Valid(int vk) {
    return vk >= 0 && vk < 256;
}

}  // namespace

SHORT GetAsyncKeyState(int vk) {
    if (!Valid(vk)) return 0;
    // Reads the flags and clears the press in one atomic step, so a press fed at the same moment
    // is told now or at the next query, never lost.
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
    // The new flags are worked out from a copy and stored only if the key has not changed
    // meanwhile; a failed exchange reloads state and the loop starts over. From 0, a press gives 7
    // (down, pressed, toggled), the release 6, and the next press 3, as the toggle flips back.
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

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return kFalse;
    const std::uint64_t pos = Cursor().load();
    point->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos));
    point->y = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos >> 32));
    return kTrue;
}

DWORD GetMessagePos() {
    const std::uint64_t pos = MessagePos().load();
    // Only the low 16 bits of each coordinate survive: x = -2, y = 5 gives 0x0005FFFE.
    return (static_cast<std::uint32_t>(pos) & 0xFFFF) |
           ((static_cast<std::uint32_t>(pos >> 32) & 0xFFFF) << 16);
}

void SetCursorPosition(int x, int y) {
    Cursor().store(Pack(x, y));
}

void SetMessagePosition(int x, int y) {
    MessagePos().store(Pack(x, y));
}

void ResetInputState() {
    for (auto& key : Keys()) key.store(0);
    Cursor().store(0);
    MessagePos().store(0);
}

}  // namespace platform::win

namespace platform::win {
namespace {

std::atomic<bool>& ImeEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

}  // namespace

BOOL WINNLSEnableIME(HWND, BOOL enable) {
    return ImeEnabled().exchange(enable != 0) ? 1 : 0;
}

HIMC ImmGetContext(HWND) {
    return nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC context) {
    return context != nullptr ? 1 : 0;
}

BOOL ImmGetOpenStatus(HIMC) {
    return 0;
}

BOOL ImmSetOpenStatus(HIMC, BOOL) {
    return 0;
}

UINT ImmGetVirtualKey(HWND) {
    return 0;
}

}  // namespace platform::win
