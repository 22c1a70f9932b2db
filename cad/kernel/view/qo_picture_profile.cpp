/*
 * Builds a per-program registry key once and reads integer settings under it, falling back to the
 * caller's default.
 */
#include "cad/kernel/view/qo_picture_profile.h"

#include <string>

#include "platform/win/process/process.h"
#include "platform/win/registry/registry.h"

// The static string keeps the returned pointer valid for later calls. Only the last extension is
// cut, so "a.b.exe" gives "a.b", and a leading dot stays.
const char* QoPictureProfileKey() {
    static const std::string key = [] {
        std::string name = platform::win::process::ExecutablePath();
        const auto slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        return "Software\\Corlatt\\" + name + "\\Picture";
    }();
    return key.c_str();
}

int QoPictureProfileInt(const char* entry, int defaultValue) {
    namespace registry = platform::win::registry;
    try {
        // An empty result falls through to the default.
        if (auto v = registry::ReadInteger(registry::Hive::CurrentUser, QoPictureProfileKey(), entry)) return *v;
    } catch (const registry::RegistryError&) {
        // A value of another type reads as missing, as the application profile reads it.
    }
    return defaultValue;
}
