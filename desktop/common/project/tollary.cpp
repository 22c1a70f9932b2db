/*
 * Reaches a library found at run time through a table of function pointers indexed by an enum.
 * LoadTollaryLibrary fills the table and FreeTollaryLibrary empties it; in between, a wrapper
 * fetches its pointer, casts it to the export's signature and calls it through CallOutside. The
 * text wrappers share one routine that asks for the size first and the bytes second.
 * TollarySetKojiFile picks the project, so it comes before the getters. A null pointer in the
 * table, whether before loading, after freeing or for an absent export, leads to the wrapper's
 * neutral answer.
 */
#include "desktop/common/project/tollary.h"

#include <array>
#include <vector>

#include "platform/files/path.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"

namespace {

namespace dynlib = platform::win::dynlib;

// The exports, in the order of the lookup.
enum Entry : int {
    eSetKojiFile,
    eGetKojiComment,
    eGetKojiBangou,
    eGetKojiName1,
    eGetKojiName2,
    eGetSekouPoint,
    eGetUkeoiName,
    eGetKantoku,
    eGetShutyou,
    eGetShunin,
    eGetGenbadairi,
    eGetRosenName,
    eGetJimusyo,
    eGetHeiseiKouki,
    eGetKouki,
    eGetDateTKouki,
    eDateTimeToWareki,
    eSeirekiToWareki,
    eWarekiToDateTime,
    eWarekiToSeireki,
    eGetKojiVersion,
    // Not an export: being last, it equals the number of names, 21, and sizes both tables and the
    // loop in Load.
    eEntryCount
};
// A name's position is its Entry value. If the two orders drift apart, a wrapper casts another
// function's pointer to its own signature and calls it.
constexpr std::array<const char*, eEntryCount> kEntryNames = {
    "SetKojiFile",   "GetKojiComment",   "GetKojiBangou",   "GetKojiName1",     "GetKojiName2",
    "GetSekouPoint", "GetUkeoiName",     "GetKantoku",      "GetShutyou",       "GetShunin",
    "GetGenbadairi", "GetRosenName",     "GetJimusyo",      "GetHeiseiKouki",   "GetKouki",
    "GetDateTKouki", "DateTimeToWareki", "SeirekiToWareki", "WarekiToDateTime", "WarekiToSeireki",
    "GetKojiVersion"};

// A text longer than this is taken for a broken answer, not allocated.
constexpr std::int32_t kMaxTextSize = 1 << 20;

class TollaryBinding {
public:
    ~TollaryBinding() { Free(); }

    int Load(const std::string& Folder) {
        // A repeated load keeps the first module and ignores Folder; Free has to run before
        // another folder can take effect.
        if (module_) return 2;
        const std::string folder = platform::files::IncludeTrailingSeparator(
            Folder.empty() ? platform::win::process::ExecutableFolder() : Folder);
        module_ = dynlib::LoadLibrary(folder + "Common Files/Bin/Tollary.dll");
        if (!module_) return 0;
        // An absent export does not fail the load: its slot stays null and the wrapper for it
        // gives its neutral answer.
        for (int i = 0; i < eEntryCount; ++i)
            entries_[i] = dynlib::GetProcAddress(module_, kEntryNames[i]);
        return 1;
    }
    void Free() {
        if (!module_) return;
        dynlib::FreeLibrary(module_);
        module_ = nullptr;
        // The pointers lead into the module just released; the wrappers' null checks work only
        // because they are cleared with it.
        entries_.fill(nullptr);
    }
    // The cast checks nothing, so F has to be the export's exact signature.
    template <class F>
    F Get(Entry E) const {
        return reinterpret_cast<F>(entries_[E]);
    }

    // Two calls: a null buffer asks for the size, the second call fills the buffer. A size of 11
    // for "0123456789" counts the terminator, gives a buffer of 12 zeroed bytes and returns 10
    // characters, since the copy stops at the first zero byte.
    std::string Text(Entry E) const {
        using Fn = std::int32_t (*)(char*);
        const Fn fn = Get<Fn>(E);
        if (!fn) return {};
        return dynlib::CallOutside(std::string(), [&] {
            const std::int32_t size = fn(nullptr);
            if (size <= 0 || size > kMaxTextSize) return std::string();
            // One byte more than asked, so that the text ends even if the library's does not.
            std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
            fn(buffer.data());
            return std::string(buffer.data());
        });
    }

private:
    dynlib::ModuleHandle module_ = nullptr;
    std::array<void*, eEntryCount> entries_{};
};

TollaryBinding& Binding() {
    static TollaryBinding binding;
    return binding;
}

}  // namespace

int LoadTollaryLibrary(const std::string& Folder) {
    return Binding().Load(Folder);
}

void FreeTollaryLibrary() {
    Binding().Free();
}

bool TollarySetKojiFile(const std::string& Path) {
    using Fn = std::int32_t (*)(const char*);
    const Fn fn = Binding().Get<Fn>(eSetKojiFile);
    return fn && dynlib::CallOutside(0, [&] { return fn(Path.c_str()); }) != 0;
}

std::string TollaryGetKojiBangou() {
    return Binding().Text(eGetKojiBangou);
}
std::string TollaryGetKojiName1() {
    return Binding().Text(eGetKojiName1);
}
std::string TollaryGetKojiName2() {
    return Binding().Text(eGetKojiName2);
}
std::string TollaryGetSekouPoint() {
    return Binding().Text(eGetSekouPoint);
}
std::string TollaryGetUkeoiName() {
    return Binding().Text(eGetUkeoiName);
}
std::string TollaryGetKantoku() {
    return Binding().Text(eGetKantoku);
}
std::string TollaryGetShutyou() {
    return Binding().Text(eGetShutyou);
}
std::string TollaryGetShunin() {
    return Binding().Text(eGetShunin);
}
std::string TollaryGetGenbadairi() {
    return Binding().Text(eGetGenbadairi);
}
std::string TollaryGetRosenName() {
    return Binding().Text(eGetRosenName);
}
std::string TollaryGetJimusyo() {
    return Binding().Text(eGetJimusyo);
}

// The library writes straight into Kouki, which is why the struct is packed to a fixed layout.
// Without the export it is left untouched.
bool TollaryGetKouki(TTollaryKouki& Kouki) {
    using Fn = std::int32_t (*)(TTollaryKouki*);
    const Fn fn = Binding().Get<Fn>(eGetKouki);
    return fn && dynlib::CallOutside(0, [&] { return fn(&Kouki); }) != 0;
}

bool TollaryGetDateTKouki(platform::vcl::TDateTime& Start, platform::vcl::TDateTime& End) {
    using Fn = std::int32_t (*)(double*, double*);
    const Fn fn = Binding().Get<Fn>(eGetDateTKouki);
    return fn && dynlib::CallOutside(0, [&] { return fn(&Start, &End); }) != 0;
}

std::int32_t TollaryGetKojiVersion() {
    using Fn = std::int32_t (*)();
    const Fn fn = Binding().Get<Fn>(eGetKojiVersion);
    // 100 also serves as the fallback handed to CallOutside, so a caller cannot tell it from a
    // library that reports 100 itself.
    return fn ? dynlib::CallOutside(100, [&] { return fn(); }) : 100;
}
