// The stores behind HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
//
// Keys are "\"-separated CP932 paths below the hive's root ("Software\Corlatt\Vettore"),
// split lead-byte aware and compared without ASCII letter case; a key keeps the case it
// was created with. Values are strings (REG_SZ), 32-bit integers (REG_DWORD) and exact
// bytes (REG_BINARY); the value named "" is the key's default value. Reading never
// creates a key.
//
// Each hive is a text file of our own under the user's config folder
// (UserConfigFolder(), which follows $XDG_CONFIG_HOME), cached once per process and read
// again whenever another process has replaced it. A change takes a file lock, reads the
// file again if it changed, applies itself and writes the whole hive to a temporary file
// that is renamed into place: two processes see each other's writes (last writer wins
// per value), and a crash never leaves a broken store. A file that cannot be read as a
// store counts as empty; lines that are not understood are skipped.
//
// HKEY_LOCAL_MACHINE is read-only here: its file is read when present, every change to it
// fails.
//
// Windows writes the window metrics (scroll-bar, caption and menu sizes) into every
// user's "Control Panel\Desktop\WindowMetrics"; here the platform answers them (see
// SetWindowMetricsSource), so that a fresh store reads as Windows' does. A value
// written there by a program stands before the platform's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win::registry {

enum class Hive { CurrentUser, LocalMachine };

// The registry's type numbers.
enum class ValueType : std::uint32_t {
    String = 1,   // REG_SZ
    Binary = 3,   // REG_BINARY
    Integer = 4,  // REG_DWORD
};

struct Value {
    ValueType type = ValueType::String;
    // The text without terminator, the exact bytes, or the four bytes of the integer low
    // byte first, as RegQueryValueEx gives them.
    std::string data;
};

// Raised by the typed reads when the value exists with another type ("Invalid data type
// for 'Name'"), and by the typed writes when the store cannot be written ("Failed to set
// data for 'Name'"), as the VCL registry class raises its exception; callers that want a
// default on such a read catch it.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool KeyExists(Hive hive, std::string_view key);
// Creates the key and every missing parent; true when it exists afterwards.
bool CreateKey(Hive hive, std::string_view key);
// Deletes the key with all its subkeys and values; false when it did not exist or the
// hive cannot be changed. The root cannot be deleted.
bool DeleteKey(Hive hive, std::string_view key);

// The names of the key's subkeys in the order Windows lists them (alphabetical without
// letter case), and of its values in the order they were first written. Empty for a
// missing key.
std::vector<std::string> SubkeyNames(Hive hive, std::string_view key);
std::vector<std::string> ValueNames(Hive hive, std::string_view key);

// The value with its type; nothing when the key or the value does not exist.
std::optional<Value> QueryValue(Hive hive, std::string_view key, std::string_view name);
// Creates the key when missing and writes the value; false when the hive cannot be changed
// (HKEY_LOCAL_MACHINE, or the store file cannot be written) or the key path is empty.
bool SetValue(Hive hive, std::string_view key, std::string_view name, const Value& value);
// False when the value did not exist or the hive cannot be changed.
bool DeleteValue(Hive hive, std::string_view key, std::string_view name);

// Typed reads: nothing when the key or the value does not exist, RegistryError when the
// value has another type (an integer stored with other than 4 bytes counts as another).
std::optional<std::string> ReadString(Hive hive, std::string_view key, std::string_view name);
std::optional<std::int32_t> ReadInteger(Hive hive, std::string_view key, std::string_view name);
std::optional<std::string> ReadBinary(Hive hive, std::string_view key, std::string_view name);

// Typed writes: RegistryError when the value cannot be written.
void WriteString(Hive hive, std::string_view key, std::string_view name, std::string_view text);
void WriteInteger(Hive hive, std::string_view key, std::string_view name, std::int32_t number);
void WriteBinary(Hive hive, std::string_view key, std::string_view name, std::string_view bytes);

// The key of the window metrics below HKEY_CURRENT_USER.
inline constexpr const char* kWindowMetricsKey = "Control Panel\\Desktop\\WindowMetrics";

// The text of a window metric by its name, as Windows stores it (sizes in negative
// twips, "-255"); nothing for a name the source does not answer.
using WindowMetricsSource = std::function<std::optional<std::string>(std::string_view name)>;
// Installs the source that answers the window metrics the store does not hold (the form
// layer installs the widget style's); an empty source answers none. With a source the
// key and its parents exist.
void SetWindowMetricsSource(WindowMetricsSource source);

}  // namespace platform::win::registry
