// DXF/DWG file versions: the tables of versions offered, the version of a file, the
// conversion through the outside converter program beside the library, and the version,
// template and shape-reading properties of the DXF/DWG converter.
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"

using namespace yarrow;
namespace process = platform::win::process;
namespace com = platform::com;

namespace {

// One row per file version: the six-character signature that opens a DWG file and follows $ACADVER
// in a DXF file, the name given out in the lists, and the keyword handed to the converter program.
struct Version {
    const char* fileVersion;
    const char* displayName;
    const char* keyword;
};
// The row number is the version number for callers too: the answer of GCDLL_DoACadVerCheck, the
// version in GCDLL_ACadProperty and the argument of GCDLL_DoACadConvert. Reordering the rows would
// change what those numbers mean, and OfferedCount relies on the last row being the one DXF lacks.
constexpr std::array<Version, 6> kVersions = {{
    {"AC1006", "GX-3", "ACAD9"},
    {"AC1009", "R12J / GX-5", "ACAD12"},
    {"AC1012", "R13J", "ACAD13"},
    {"AC1014", "R14", "ACAD14"},
    {"AC1015", "2000", "ACAD2000"},
    {"AC1018", "2004", "ACAD2004"},
}};
// Indexed by the kind given to GCDLL_DoACadConvert, 0 to 2. The other functions here only test
// kind for zero, so 2 counts as DWG there.
constexpr std::array<const char*, 3> kKinds = {"DXF", "DWG", "DXB"};

// How long the converter program may run before it is ended and the conversion failed.
constexpr auto kConvertTimeout = std::chrono::minutes(10);
constexpr std::uint32_t kWaitStep = 500;

// Kind 0 is DXF, which stops at row 4 (AC1015); any other kind also gets row 5 (AC1018).
int OfferedCount(int32_t kind) {
    return kind != 0 ? 6 : 5;
}

std::string NameList(int32_t kind) {
    std::string list;
    for (int i = 0; i < OfferedCount(kind); ++i) list += std::string(kVersions[i].displayName) + "\r\n";
    return list;
}

// The size returned counts the closing zero, and a null buffer asks for the size alone, so a
// caller can measure first and allocate afterwards. For kind 0 the five names with their line ends
// take 6 + 13 + 6 + 5 + 6 = 36 bytes and the answer is 37; for other kinds it is 43. The buffer
// must hold that many bytes.
int32_t GiveNameList(int32_t kind, char* buffer) {
    const std::string list = NameList(kind);
    if (buffer != nullptr) std::memcpy(buffer, list.c_str(), list.size() + 1);
    return static_cast<int32_t>(list.size() + 1);
}

// What tells a rewritten destination from the one that was there: its size and its last
// write time; nothing when it is absent.
struct FileStamp {
    bool exists = false;
    off_t size = 0;
    timespec modified{};
    static FileStamp Of(const std::string& path) {
        FileStamp stamp;
        struct stat info {};
        // A path that stat cannot reach gives the same stamp as an absent file.
        if (::stat(platform::text::ToUtf8(path).c_str(), &info) != 0) return stamp;
        stamp.exists = true;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        return stamp;
    }
    // Two absent files compare equal. Nanoseconds are compared as well, so a rewrite to the same
    // size within one second can still show as a change.
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

CQoConverter* ACadConverter(int32_t kind) {
    return qoGetFigManager().FindConverter(CQoFigManager::ConvSave, kind != 0 ? ".DWG" : ".DXF");
}

// SetProperty answers 0 for success, the reverse of GetProperty in GetText below. The BSTR is
// allocated here and released by VariantClear, which must come after the converter has been
// called.
bool SetText(CQoConverter* converter, const char* name, const std::string& text) {
    com::VARIANT value;
    com::VariantInit(&value);
    value.vt = com::VT_BSTR;
    value.bstrVal = com::SysAllocString(platform::text::ToUtf16(text).c_str());
    const bool ok = converter->SetProperty(name, value) == 0;
    com::VariantClear(&value);
    return ok;
}

// Two forms of answer are taken: a plain char text is copied as it stands, anything else is
// converted to a BSTR and then to code page 932. On failure the caller's text is left untouched.
bool GetText(CQoConverter* converter, const char* name, std::string& text) {
    com::VARIANT value;
    if (converter->GetProperty(name, value) == 0) return false;
    if (value.vt == com::VT_LPSTR) {  // the converter's own text
        text = value.pszVal != nullptr ? value.pszVal : "";
        return true;
    }
    com::VARIANT asText;
    com::VariantInit(&asText);
    const bool ok = com::VariantChangeType(&asText, &value, 0, com::VT_BSTR) == 0 && asText.bstrVal != nullptr;
    if (ok) text = platform::text::Utf16ToCp932(asText.bstrVal);
    com::VariantClear(&asText);
    return ok;
}

}  // namespace

// Bit i of the mask stands for row i of kVersions: five versions give (1 << 5) - 1 = 31, six give
// 63. A null mask asks for the count alone.
YARROW_EXPORT int32_t GCDLL_GetACadSupportVersions(int32_t kind, int32_t* mask) {
    return Run<int32_t>(0, [&] {
        const int count = OfferedCount(kind);
        if (mask != nullptr) *mask = (1 << count) - 1;
        return count;
    });
}

YARROW_EXPORT int32_t GCDLL_GetACadSupportVerNames(int32_t kind, char* buffer) {
    return Run<int32_t>(0, [&] { return GiveNameList(kind, buffer); });
}

YARROW_EXPORT int32_t GCDLL_GetSupportACadConverterVersions(int32_t* mask) {
    return Run<int32_t>(0, [&] {
        // Bits 0 to 5, one for each row of kVersions, whatever the kind.
        if (mask != nullptr) *mask = 63;
        return 6;
    });
}

YARROW_EXPORT int32_t GCDLL_GetSupportACadConverterVerNames(char* buffer) {
    // Any non-zero kind would do: it selects the full list of six names, in step with the count
    // and mask of GCDLL_GetSupportACadConverterVersions.
    return Run<int32_t>(0, [&] { return GiveNameList(1, buffer); });
}

YARROW_EXPORT int32_t GCDLL_IsACadConvert(void) {
    return Run<int32_t>(0, [] { return 1; });
}

YARROW_EXPORT int32_t GCDLL_IsACadPaperArea(int32_t) {
    return Run<int32_t>(0, [] { return 0; });
}

// Blocks until the converter program ends or its time is up. Gives 1 only when the program exits
// with 0 and the destination has been written; refused arguments, a missing program, a failed
// start and a timeout all give 0.
YARROW_EXPORT int32_t GCDLL_DoACadConvert(const char* source, const char* destination, int32_t version, int32_t kind) {
    return Run<int32_t>(0, [&] {
        // The bounds are those of kVersions and kKinds, which are indexed below without a further
        // check.
        if (source == nullptr || destination == nullptr || version < 0 || version > 5 || kind < 0 || kind > 2) return 0;
        const std::string program = process::FindProgram(GetState().folder + "ACnv/ACConvEx.exe");
        if (program.empty()) return 0;
        // Taken before the program starts, so that a destination left by an earlier run cannot
        // pass for new output.
        const FileStamp before = FileStamp::Of(destination);
        // Each argument reaches the program as it stands, quotes and blanks included.
        process::StartResult started = process::CreateProcessWithArguments(
            {program, source, destination, kVersions[static_cast<std::size_t>(version)].keyword,
             kKinds[static_cast<std::size_t>(kind)]});
        if (started.error != 0) return 0;
        // The steady clock keeps the limit independent of changes to the system time. It is looked
        // at only after a wait has timed out, so the program may overrun the limit by up to one
        // wait step.
        const auto deadline = std::chrono::steady_clock::now() + kConvertTimeout;
        while (started.process.Wait(kWaitStep) == process::Process::WaitResult::Timeout) {
            if (std::chrono::steady_clock::now() >= deadline) {
                started.process.Terminate();
                return 0;
            }
        }
        // Success is the program's own and a destination that it wrote.
        if (started.process.ExitCode() != 0) return 0;
        const FileStamp after = FileStamp::Of(destination);
        // A destination absent before and present now gives 1; one with the same size and write
        // time as before gives 0, even after an exit code of 0.
        return after.exists && !(after == before) ? 1 : 0;
    });
}

// Answers a row of kVersions, -1 when the file cannot be read or no version is found, and -2 when
// $ACADVER names an AC10 version outside the table. The file's first bytes are tried first, as in
// DWG, then its lines, as in DXF.
YARROW_EXPORT int32_t GCDLL_DoACadVerCheck(const char* path) {
    return Run<int32_t>(-1, [&] {
        if (path == nullptr) return -1;
        std::ifstream in(platform::text::ToUtf8(path), std::ios::binary);
        if (!in) return -1;
        char head[6] = {};
        if (in.read(head, 6)) {
            for (std::size_t i = 0; i < kVersions.size(); ++i)
                if (std::memcmp(head, kVersions[i].fileVersion, 6) == 0) return static_cast<int>(i);
            if (std::memcmp(head, "AC402", 5) == 0) return 5;
        }
        // A file shorter than six bytes leaves the stream failed, and seekg would then do nothing;
        // the state has to be cleared before going back to the start.
        in.clear();
        in.seekg(0);
        std::string line;
        auto next = [&] {
            if (!std::getline(in, line)) return false;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        };
        while (next()) {
            if (!platform::vcl::SameText(line, "$ACADVER")) continue;
            bool unknown = false;
            // In DXF a group code stands between the variable's name and its value: "$ACADVER",
            // "1", "AC1009" is matched on the second look and gives 1. With no AC10 text in the
            // three lines, the outer search goes on from there.
            for (int look = 0; look < 3 && next(); ++look) {
                if (line.find("AC10") == std::string::npos) continue;
                for (std::size_t i = 0; i < kVersions.size(); ++i)
                    if (platform::vcl::SameText(line, kVersions[i].fileVersion)) return static_cast<int>(i);
                unknown = true;
            }
            if (unknown) return -2;
        }
        return -1;
    }, Fpu::Keep);
}

// The mask chooses what is set: 1 the version, 2 the template, 4 shape reading. A part that fails
// turns the result to 0 but does not stop the later parts, so 0 can mean that some were set.
YARROW_EXPORT int32_t GCDLL_SetACadProperty(GCDLL_ACadProperty* property) {
    return Run<int32_t>(0, [&] {
        if (property == nullptr) return 0;
        CQoConverter* converter = ACadConverter(property->kind);
        if (converter == nullptr) return 0;
        int result = 1;
        if ((property->mask & 1) != 0) {
            const int32_t limit = property->kind != 0 ? 5 : 4;
            // The lowered number is written back to the caller's structure: version 9 becomes 4
            // for DXF and 5 for DWG. A negative version is not raised but fails.
            if (property->version > limit) property->version = limit;
            if (property->version < 0)
                result = 0;
            else if (!SetText(converter, "ACadVer", kVersions[static_cast<std::size_t>(property->version)].fileVersion))
                result = 0;
        }
        if ((property->mask & 2) != 0) {
            // The path may fill the whole array without a closing zero, hence the bounded length.
            const std::string path(property->templatePath, strnlen(property->templatePath, sizeof property->templatePath));
            if (!SetText(converter, "Template", path)) result = 0;
        }
        if ((property->mask & 4) != 0) {
            com::VARIANT value;
            com::VariantInit(&value);
            value.vt = com::VT_I4;
            value.lVal = property->readShape;
            if (converter->SetProperty("ReadACadShape", value) != 0) result = 0;
        }
        return result;
    });
}

YARROW_EXPORT int32_t GCDLL_GetACadProperty(GCDLL_ACadProperty* property) {
    return Run<int32_t>(0, [&] {
        if (property == nullptr) return 0;
        CQoConverter* converter = ACadConverter(property->kind);
        if (converter == nullptr) return 0;
        // The mask is built anew to tell the caller which values could be read; the function gives
        // 1 once the converter is found, even if the mask stays 0.
        property->mask = 0;
        std::string text;
        if (GetText(converter, "ACadVer", text)) {
            property->mask |= 1;
            for (int i = 0; i < OfferedCount(property->kind); ++i)
                if (text == kVersions[static_cast<std::size_t>(i)].fileVersion) property->version = i;
        }
        if (GetText(converter, "Template", text)) {
            property->mask |= 2;
            // A longer path is cut to leave room for the closing zero.
            const std::size_t length = std::min(text.size(), sizeof property->templatePath - 1);
            std::memcpy(property->templatePath, text.data(), length);
            property->templatePath[length] = '\0';
        }
        com::VARIANT value;
        // Non-zero is success here, while VariantChangeType below reports success as 0.
        if (converter->GetProperty("ReadACadShape", value) != 0) {
            com::VARIANT number;
            com::VariantInit(&number);
            if (com::VariantChangeType(&number, &value, 0, com::VT_I4) == 0) {
                property->mask |= 4;
                property->readShape = number.lVal;
            }
            com::VariantClear(&number);
        }
        com::VariantClear(&value);
        return 1;
    });
}
