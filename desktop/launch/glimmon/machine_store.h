// The machine settings that the preview setting utility changes: the file classes of
// extensions ("SOFTWARE\Classes\...") and its own state ("SOFTWARE\Corlatt\Glimmon").
// HKEY_LOCAL_MACHINE is read-only here, so the utility keeps them in a machine store of
// the user's own: the same key paths in the user's hive, where the file classes stand
// beside the user's own shell registrations ("Software\Classes"). Keys that cannot be
// read, and values of another type, count as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace machine_store {

bool KeyExists(const std::string& Key);
bool CreateKey(const std::string& Key);
// The value as text (the default value for an empty name); nothing when missing.
std::optional<std::string> ReadString(const std::string& Key, const std::string& Name);
std::optional<std::int32_t> ReadInteger(const std::string& Key, const std::string& Name);
// False when the store cannot be written.
bool WriteString(const std::string& Key, const std::string& Name, const std::string& Text);
bool WriteInteger(const std::string& Key, const std::string& Name, std::int32_t Number);

}  // namespace machine_store
