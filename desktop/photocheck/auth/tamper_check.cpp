/*
 * Checks photos for tampering through functions of a library loaded at run time, and turns their
 * results into records packed in one integer. A call goes from result code to state, from state to
 * a record of four bytes, and from there to the packed value; message and level are derived from
 * the record's category. One binding is shared by the whole process, and the library must be
 * loaded before a check, since the checks do not load it themselves.
 */
#include "desktop/photocheck/auth/tamper_check.h"

#include <cstring>

#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

using CheckFunction = std::int32_t (*)(const char*);

// The binding, one per process; the checker calls it from one thread.
struct HashCheckBinding {
    std::string folder;
    dynlib::ModuleHandle module = nullptr;
    bool loaded = false;
    CheckFunction jpeg = nullptr;
    CheckFunction svg = nullptr;
};

HashCheckBinding& Binding() {
    static HashCheckBinding binding;
    return binding;
}

std::int32_t CallCheck(CheckFunction function, const std::string& path) {
    // The value -900 is in neither result table, so it would become state 4 for a JPEG and 23 for
    // a board.
    return dynlib::CallOutside<std::int32_t>(-900, [&] { return function(path.c_str()); });
}

}  // namespace

std::int32_t PackTamperState(const TTamperState& State) {
    // One byte each, Kind lowest: {1, 1, 3, 0} becomes 0x00030101, or 196865. The casts to
    // unsigned keep a high top byte from overflowing a signed shift.
    std::uint32_t packed = static_cast<std::uint32_t>(State.Kind) |
                           static_cast<std::uint32_t>(State.NotOK) << 8 |
                           static_cast<std::uint32_t>(State.Category) << 16 |
                           static_cast<std::uint32_t>(State.NotCheckable) << 24;
    return static_cast<std::int32_t>(packed);
}

TTamperState UnpackTamperState(std::int32_t Packed) {
    auto bits = static_cast<std::uint32_t>(Packed);
    return {static_cast<platform::win::BYTE>(bits & 0xFF),
            static_cast<platform::win::BYTE>(bits >> 8 & 0xFF),
            static_cast<platform::win::BYTE>(bits >> 16 & 0xFF),
            static_cast<platform::win::BYTE>(bits >> 24)};
}

int JpegStateOfResult(std::int32_t Result) {
    switch (Result) {
        case 1:
            return 0;
        case 0:
            return 1;
        case -1:
            return 2;
        case -2:
            return 3;
        default:
            return 4;
    }
}

int SvgStateOfResult(std::int32_t Result) {
    // The position in this table is the state, and SvgTamperRecord splits it by ranges, so the
    // order must not change: -45 is state 12 and -101 is state 13. Codes not listed give 23, one
    // past the end.
    static constexpr std::int32_t kResults[] = {1,    0,    -1,   -2,   -21,  -22,  -23,  -24,
                                                -25,  -42,  -43,  -44,  -45,  -101, -201, -203,
                                                -204, -206, -301, -303, -304, -305, -307};
    for (int state = 0; state < static_cast<int>(std::size(kResults)); ++state)
        if (kResults[state] == Result) return state;
    return 23;
}

TTamperState JpegTamperRecord(int State) {
    // States 1 to 3 count as changed, with category 1. State 4 sets just the last byte and keeps
    // category 0, so it has no message.
    bool changed = State >= 1 && State <= 3;
    // Without the library no JPEG was checked: that is a row of its own, as for a board.
    if (State == kJpegLibraryMissing) return {0, 1, 4, 1};
    return {0, static_cast<platform::win::BYTE>(changed),
            static_cast<platform::win::BYTE>(changed ? 1 : 0),
            static_cast<platform::win::BYTE>(State == 4)};
}

TTamperState SvgTamperRecord(int State) {
    platform::win::BYTE category = State == 0    ? 0
                                   : State <= 12 ? 1
                                   : State == 13 ? 2
                                   : State <= 22 ? 3
                                                 : 4;
    return {1, static_cast<platform::win::BYTE>(State != 0), category, 0};
}

std::string TamperMessage(int Category) {
    if (Category == 1) return "写真が改竄されています。";
    if (Category >= 2 && Category <= 4) return "改竄チェックができませんでした。";
    return {};
}

int TamperLevel(int Category) {
    // The level follows the message: 0 for categories 1 to 4, 2 for the others.
    return TamperMessage(Category).empty() ? 2 : 0;
}

void SetHashCheckFolder(const std::string& Folder) {
    Binding().folder = Folder;
}

bool LoadHashCheck(const std::string& Folder) {
    HashCheckBinding& b = Binding();
    // Once loaded, another folder is ignored until UnloadHashCheck is called.
    if (b.loaded) return true;
    b.module = dynlib::LoadLibrary(Folder + "Cressel.dll");
    if (!b.module) return false;
    // A function that is not found does not fail the load; its check then reports the library as
    // missing, while the other kind still works.
    b.jpeg = reinterpret_cast<CheckFunction>(dynlib::GetProcAddress(b.module, "CresselValue"));
    b.svg = reinterpret_cast<CheckFunction>(
        dynlib::GetProcAddress(b.module, "JACIC_SVG_CheckHashValue"));
    b.loaded = true;
    return true;
}

bool EnsureHashCheck() {
    return LoadHashCheck(Binding().folder);
}

void UnloadHashCheck() {
    HashCheckBinding& b = Binding();
    if (b.loaded) dynlib::FreeLibrary(b.module);
    // Clears the function pointers, which are invalid once the library is freed, and the folder
    // too: set it again before EnsureHashCheck.
    b = HashCheckBinding{};
}

std::int32_t CheckPhotoTamper(const std::string& Path) {
    std::string lower = platform::text::ToLowerAscii(Path);
    // Case does not matter, and any path that does not end in ".svg" is treated as a JPEG.
    bool board = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".svg") == 0;
    return board ? CheckSvgTamper(Path) : CheckJpegTamper(Path);
}

std::int32_t CheckJpegTamper(const std::string& Path) {
    const HashCheckBinding& b = Binding();
    int state =
        b.loaded && b.jpeg ? JpegStateOfResult(CallCheck(b.jpeg, Path)) : kJpegLibraryMissing;
    return PackTamperState(JpegTamperRecord(state));
}

std::int32_t CheckSvgTamper(const std::string& Path) {
    const HashCheckBinding& b = Binding();
    // An absent library gives the same state as an unlisted result, 23, and so category 4.
    int state = b.loaded && b.svg ? SvgStateOfResult(CallCheck(b.svg, Path)) : 23;
    return PackTamperState(SvgTamperRecord(state));
}
