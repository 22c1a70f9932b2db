/*
 * Finds, reads and caches the settings of the product family. Config() loads the file named by
 * ConfigPath() on its first call and hands out the same object afterwards; SetConfig() replaces
 * that object, or fills it beforehand so that the file is not read.
 */
#include "desktop/environment/ashwick_config.h"

#include <cstdlib>
#include <optional>

#include "desktop/common/settings/tree_ini.h"
#include "platform/win/dynlib/dynlib.h"

namespace ashwick {
namespace {

std::optional<TAshwickConfig>& Current() {
    static std::optional<TAshwickConfig> config;
    return config;
}

}  // namespace

std::string ConfigPath() {
    if (const char* env = std::getenv("VT_ASHWICK_CONFIG"); env && *env) return env;
    // The address of a function in this very module leads to the library's own file rather than
    // the host's: "/opt/x/lib.so" gives "/opt/x/Ashwick/Ashwick.tin". Without a slash the path
    // stays relative.
    const std::string module = platform::win::dynlib::ModulePathOfAddress(reinterpret_cast<const void*>(&ConfigPath));
    const size_t slash = module.find_last_of('/');
    return (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) + "Ashwick/Ashwick.tin";
}

TAshwickConfig LoadConfig(const std::string& Path) {
    TAshwickConfig config;
    TTreeIni ini;
    try {
        ini.LoadFromFile(Path, 2);
    } catch (...) {
        // Whatever keeps the file from loading, the result is a configuration of empty values, not
        // an exception.
        return config;
    }
    for (char code : std::string("89BG")) {
        config.MutexNames[code] = ini.ReadString("\\Mutex", std::string(1, code), "");
    }
    for (char code : std::string("9BDG")) {
        config.DisplayNames[code] = ini.ReadString("\\DisplayName", std::string(1, code), "");
    }
    config.OpenGlProduct1 = ini.ReadString("\\OpenGL", "Product1", "");
    config.OpenGlProduct2 = ini.ReadString("\\OpenGL", "Product2", "");
    for (int i = 0; i < 4; ++i) config.ProgramFiles[i] = ini.ReadString("\\Programs", "File" + std::to_string(i + 1), "");
    config.NetFramework46Url = ini.ReadString("\\Support", "NetFramework46", "");
    const vcl::TStrings* products = ini.GetSection("\\Products");
    for (int i = 0; i < products->Count(); ++i) {
        const std::string line = products->Get(i);
        const size_t eq = line.find('=');
        // Only the part after the first "=" counts, so "A={X}" adds "{X}". Lines without "=" or
        // with nothing after it are skipped.
        if (eq != std::string::npos && eq + 1 < line.size()) config.ProductCodes.push_back(line.substr(eq + 1));
    }
    return config;
}

const TAshwickConfig& Config() {
    if (!Current()) Current() = LoadConfig(ConfigPath());
    return *Current();
}

void SetConfig(const TAshwickConfig& Value) { Current() = Value; }

}  // namespace ashwick
