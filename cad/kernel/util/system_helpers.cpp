#include "cad/kernel/util/system_helpers.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win/dynlib/dynlib.h"
#include "platform/win/registry/registry.h"

namespace dynlib = platform::win::dynlib;
namespace registry = platform::win::registry;
namespace win = platform::win;

namespace {

constexpr char kClassesRoot[] = "Software\\Classes\\";
// RegQueryValueEx's buffer for a type id: a longer value is not read.
constexpr std::size_t kTypeIdBuffer = 520;

using HtmlHelpFunction = void* (*)(void*, const char*, unsigned, unsigned long);
using GuiResourcesFunction = std::uint32_t (*)(void*, std::uint32_t);
using CompositionFunction = std::int32_t (*)(std::int32_t*);

struct DLLVERSIONINFO {
    std::uint32_t cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);
using DllGetVersionFunction = std::int32_t (*)(DLLVERSIONINFO*);

std::string ClassKey(std::string_view key) { return kClassesRoot + std::string(key); }

bool WriteDefault(const std::string& key, const std::string& text) {
    return registry::SetValue(registry::Hive::CurrentUser, ClassKey(key), "",
                              registry::Value{registry::ValueType::String, text});
}

// A string value below the classes root; nothing when missing or not a string.
std::optional<std::string> ReadClassValue(const std::string& key, std::string_view name) {
    auto value = registry::QueryValue(registry::Hive::CurrentUser, ClassKey(key), name);
    if (!value || value->type != registry::ValueType::String) return std::nullopt;
    return value->data;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// The program of an open command: the quoted part, or the text up to the first of
// ' ', '/', ',', '"' or '%' after its first '.'.
std::string ProgramOfCommand(const std::string& command) {
    if (!command.empty() && command[0] == '"') {
        std::size_t end = command.find('"', 1);
        return TrimRight(command.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    }
    std::size_t dot = command.find('.');
    std::size_t end = command.find_first_of(" /,\"%", dot == std::string::npos ? 0 : dot);
    return TrimRight(command.substr(0, end));
}

std::string OpenCommandKey(const std::string& type) { return type + "\\shell\\open\\command"; }

tagProductInfo& ProductRecord() {
    static tagProductInfo record{};
    return record;
}

}  // namespace

extern "C" {

void* qoHtmlHelp(void* window, const char* file, unsigned command, unsigned long data) {
    // A marker after a failed lookup makes every later call fail at once.
    static bool looked = false;
    static HtmlHelpFunction function = nullptr;
    if (!looked) {
        looked = true;
        dynlib::ModuleHandle module = dynlib::LoadLibrary("HHCTRL.OCX");
        if (module) function = reinterpret_cast<HtmlHelpFunction>(dynlib::GetProcAddress(module, "HtmlHelpA"));
    }
    if (!function) return nullptr;
    return function(window, file, command, data);
}

int qoGetGuiResources(void* process, unsigned long which) {
    static GuiResourcesFunction function = nullptr;
    if (!function) {
        dynlib::ModuleHandle module = dynlib::LoadLibrary("USER32.DLL");
        if (!module) return -1;
        function = reinterpret_cast<GuiResourcesFunction>(dynlib::GetProcAddress(module, "GetGuiResources"));
        if (!function) {
            dynlib::FreeLibrary(module);
            return -1;
        }
    }
    return static_cast<int>(function(process, static_cast<std::uint32_t>(which)));
}

int qoDwmIsCompositionEnabled() {
    static bool looked = false;
    static CompositionFunction function = nullptr;
    if (!looked) {
        looked = true;
        if (dynlib::ModuleHandle module = dynlib::LoadLibrary("dwmapi.dll"))
            function = reinterpret_cast<CompositionFunction>(dynlib::GetProcAddress(module, "DwmIsCompositionEnabled"));
    }
    std::int32_t enabled = 0;
    if (!function || function(&enabled) < 0) return 0;
    return enabled ? 1 : 0;
}

unsigned long qoGetComDllVersion(const char* library) {
    const char* name = library ? library : "Comctl32.dll";
    if (!dynlib::IsLibraryLoaded(name)) return 0;
    dynlib::ModuleHandle module = dynlib::LoadLibrary(name);
    if (!module) return 0;
    auto function = reinterpret_cast<DllGetVersionFunction>(dynlib::GetProcAddress(module, "DllGetVersion"));
    unsigned long result = 0x40000;
    if (function) {
        DLLVERSIONINFO info{sizeof(DLLVERSIONINFO), 0, 0, 0, 0};
        result = function(&info) >= 0 ? (static_cast<unsigned long>(info.dwMajorVersion) << 16) + info.dwMinorVersion : 0;
    }
    dynlib::FreeLibrary(module);
    return result;
}

int qoRegisterShellFileTypes(const char* program, const char* typeId, const char* typeName,
                             const char* extension, const char* iconFile, int iconIndex) {
    if (!typeId || !*typeId || !extension || !*extension) return 0;
    const std::string type = typeId;
    const std::string command = std::string(program ? program : "") + " /dde";
    const std::string verbs[3][2] = {{"open", "[open(\"%1\")]"},
                                     {"print", "[print(\"%1\")]"},
                                     {"printto", "[printto(\"%1\",\"%2\",\"%3\",\"%4\")]"}};
    if (!WriteDefault(type, typeName ? typeName : "")) return 0;
    if (!WriteDefault(type + "\\DefaultIcon",
                      std::string(iconFile ? iconFile : "") + "," + std::to_string(iconIndex)))
        return 0;
    for (const auto& verb : verbs)
        if (!WriteDefault(type + "\\shell\\" + verb[0] + "\\ddeexec", verb[1])) return 0;
    for (const auto& verb : verbs)
        if (!WriteDefault(type + "\\shell\\" + verb[0] + "\\command", command)) return 0;
    // An extension that already belongs to another type keeps it.
    std::optional<std::string> current = ReadClassValue(extension, "");
    if (current && !current->empty() && *current != type) return 1;
    return WriteDefault(extension, type) ? 1 : 0;
}

platform::win::resources::ImageHandle qoGetShellFileTypes(const char* extension, CString* typeId,
                                                          CString* typeName, CString* program,
                                                          CString* iconFile, int* iconIndex) {
    for (CString* out : {typeId, typeName, program, iconFile})
        if (out) out->Empty();
    if (iconIndex) *iconIndex = -1;
    if (!extension || !*extension) return nullptr;
    std::optional<std::string> type = ReadClassValue(extension, "");
    if (!type || type->size() >= kTypeIdBuffer) return nullptr;
    if (typeId) *typeId = type->c_str();
    if (typeName) *typeName = ReadClassValue(*type, "").value_or("").c_str();

    if (program) {
        std::optional<std::string> command = ReadClassValue(OpenCommandKey(*type), "");
        std::string found = command ? ProgramOfCommand(*command) : "";
        if (found.empty()) {
            if (std::optional<std::string> current = ReadClassValue(*type + "\\CurVer", "")) {
                command = ReadClassValue(OpenCommandKey(*current), "");
                if (command) found = ProgramOfCommand(*command);
            }
        }
        *program = found.c_str();
    }

    std::string icon = ReadClassValue(*type + "\\DefaultIcon", "").value_or("");
    if (!icon.empty()) {
        std::size_t comma = icon.find(',', 1);
        if (comma == std::string::npos) return nullptr;
        int index = std::atoi(icon.c_str() + comma + 1);
        std::string file = TrimRight(icon.substr(0, comma));
        if (iconIndex) *iconIndex = index;
        if (iconFile) *iconFile = file.c_str();
        // An icon file holds one picture by index 0: later indexes have none here.
        if (index == 0) {
            if (auto image = platform::win::resources::LoadImage(nullptr, file.c_str(), platform::win::resources::IMAGE_ICON,
                                                                 0, 0, platform::win::resources::LR_LOADFROMFILE))
                return image;
        }
    }
    // The shell's own icon for the type would come next; no shell gives one here.
    return nullptr;
}

int qoCompSystemTime(const win::SYSTEMTIME* a, const win::SYSTEMTIME* b) {
    const std::pair<int, int> fields[] = {
        {a->wYear - b->wYear, 1}, {a->wMonth - b->wMonth, 2}, {a->wDay - b->wDay, 4},
        {a->wHour - b->wHour, 5}, {a->wMinute - b->wMinute, 6}, {a->wSecond - b->wSecond, 7}};
    for (const auto& [difference, code] : fields)
        if (difference) return difference > 0 ? code : -code;
    return 0;
}

void qoGlobalFree(win::HGLOBAL block) {
    if (!block) return;
    for (win::UINT locks = win::GlobalFlags(block) & win::GMEM_LOCKCOUNT; locks; --locks) win::GlobalUnlock(block);
    win::GlobalFree(block);
}

win::HGLOBAL qoDuplicateGlobalHandle(win::HGLOBAL block) {
    std::size_t size = win::GlobalSize(block);
    if (!block || !size) return nullptr;
    win::HGLOBAL copy = win::GlobalAlloc(win::GHND, size);
    if (!copy) return nullptr;
    void* from = win::GlobalLock(block);
    void* to = win::GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    win::GlobalUnlock(copy);
    win::GlobalUnlock(block);
    if (!from || !to) {
        win::GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

unsigned qoBSearchInsert(const void* key, const void* base, unsigned count, int size,
                         int (*compare)(const void*, const void*)) {
    if (!compare || size <= 0 || (!base && count)) return 0;
    auto at = [&](unsigned i) { return static_cast<const char*>(base) + static_cast<std::size_t>(i) * size; };
    unsigned offset = 0;
    while (count > 8) {
        if (compare(key, at(offset + count - 1)) > 0) return offset + count;
        unsigned half = count / 2;
        if (compare(key, at(offset + half)) > 0) {
            offset += half;
            count -= half;
        } else {
            count = half;
        }
    }
    for (unsigned i = 0; i < count; ++i)
        if (compare(key, at(offset + i)) < 0) return offset + i;
    return offset + count;
}

int qoSetProductInfo(const tagProductInfo* record) {
    if (!record || record->head == 0) return 0;
    std::memcpy(&ProductRecord(), record, sizeof(tagProductInfo));
    return 1;
}

int qoGetProductInfo(tagProductInfo* record) {
    if (!record || ProductRecord().head == 0) return 0;
    std::memcpy(record, &ProductRecord(), sizeof(tagProductInfo));
    return 1;
}

}  // extern "C"

CString qoGetProductFigureExt(const tagProductInfo& record) {
    const auto* field = reinterpret_cast<const char*>(&record) + kProductFigureExtOffset;
    return CString(field, static_cast<int>(strnlen(field, kProductFigureExtBytes)));
}

void qoSetProductFigureExt(tagProductInfo& record, const char* extension) {
    auto* field = reinterpret_cast<char*>(&record) + kProductFigureExtOffset;
    std::memset(field, 0, kProductFigureExtBytes);
    if (extension != nullptr)
        std::memcpy(field, extension, strnlen(extension, kProductFigureExtBytes - 1));
}
