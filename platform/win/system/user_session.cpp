#include "platform/win/system/user_session.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ctime>
#include <string>

#include "platform/text/text.h"

namespace platform::win {

namespace {

std::optional<SYSTEMTIME>& PinnedTime() {
    static std::optional<SYSTEMTIME> pinned;
    return pinned;
}
std::optional<std::string>& PinnedUser() {
    static std::optional<std::string> pinned;
    return pinned;
}

std::string LoginName() {
    if (PinnedUser()) return *PinnedUser();
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    // A uid without an entry (containers): the shell's idea of the user.
    const char* user = std::getenv("USER");
    return user ? user : "";
}

// Copies whole characters of the name, leaving room for the terminator.
BOOL CopyNameCut(const std::string& name, char* buffer, DWORD* size) {
    if (buffer == nullptr || size == nullptr || *size == 0) return 0;
    std::size_t keep = 0;
    while (keep < name.size()) {
        const std::size_t step = text::IsLeadByte(name[keep]) && keep + 1 < name.size() ? 2 : 1;
        if (keep + step > *size - 1) break;
        keep += step;
    }
    std::memcpy(buffer, name.data(), keep);
    buffer[keep] = 0;
    *size = static_cast<DWORD>(keep + 1);
    return 1;
}

std::optional<std::string>& PinnedComputer() {
    static std::optional<std::string> pinned;
    return pinned;
}
std::optional<DWORD>& PinnedTicks() {
    static std::optional<DWORD> pinned;
    return pinned;
}

std::string HostName() {
    if (PinnedComputer()) return *PinnedComputer();
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

BOOL GetUserNameA(char* buffer, DWORD* size) {
    return CopyNameCut(text::Utf8ToCp932(LoginName()), buffer, size);
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
    return CopyNameCut(text::Utf8ToCp932(HostName()), buffer, size);
}

DWORD GetTickCount() {
    if (PinnedTicks()) return *PinnedTicks();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

void PinComputerNameForTesting(const char* name) {
    if (name != nullptr) PinnedComputer() = name;
    else PinnedComputer().reset();
}

void PinTickCountForTesting(const DWORD* ticks) {
    if (ticks != nullptr) PinnedTicks() = *ticks;
    else PinnedTicks().reset();
}

void PinLocalTimeForTesting(const SYSTEMTIME* time) {
    if (time != nullptr) PinnedTime() = *time;
    else PinnedTime().reset();
}

void PinUserNameForTesting(const char* name) {
    if (name != nullptr) PinnedUser() = name;
    else PinnedUser().reset();
}

void GetLocalTime(SYSTEMTIME* out) {
    if (out == nullptr) return;
    if (PinnedTime()) {
        *out = *PinnedTime();
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    out->wYear = static_cast<WORD>(local.tm_year + 1900);
    out->wMonth = static_cast<WORD>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    out->wDay = static_cast<WORD>(local.tm_mday);
    out->wHour = static_cast<WORD>(local.tm_hour);
    out->wMinute = static_cast<WORD>(local.tm_min);
    out->wSecond = static_cast<WORD>(local.tm_sec);
    out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

}  // namespace platform::win
