/*
 * Gives the dialog a narrow view of the registry in which a missing value is an ordinary result.
 * The readers turn a RegistryError into an empty optional and WriteInteger turns it into false, so
 * callers test results instead of catching.
 */
#include "desktop/launch/glimmon/machine_store.h"

#include "platform/win/registry/registry.h"

namespace registry = platform::win::registry;

namespace machine_store {

namespace {
// The one place that chooses the hive; the key paths passed in are relative to it.
constexpr registry::Hive kHive = registry::Hive::CurrentUser;
}

bool KeyExists(const std::string& Key) {
    return registry::KeyExists(kHive, Key);
}

bool CreateKey(const std::string& Key) {
    return registry::CreateKey(kHive, Key);
}

std::optional<std::string> ReadString(const std::string& Key, const std::string& Name) {
    try {
        return registry::ReadString(kHive, Key, Name);
    } catch (const registry::RegistryError&) {
        return std::nullopt;
    }
}

std::optional<std::int32_t> ReadInteger(const std::string& Key, const std::string& Name) {
    try {
        return registry::ReadInteger(kHive, Key, Name);
    } catch (const registry::RegistryError&) {
        return std::nullopt;
    }
}

// SetValue reports through its result, which is passed on, whereas the integer write below reports
// by exception.
bool WriteString(const std::string& Key, const std::string& Name, const std::string& Text) {
    return registry::SetValue(kHive, Key, Name, registry::Value{registry::ValueType::String, Text});
}

bool WriteInteger(const std::string& Key, const std::string& Name, std::int32_t Number) {
    try {
        registry::WriteInteger(kHive, Key, Name, Number);
        return true;
    } catch (const registry::RegistryError&) {
        return false;
    }
}

}  // namespace machine_store
