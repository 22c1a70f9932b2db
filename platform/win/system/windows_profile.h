// The virtual Windows of the environment checks: what a program asks of a Windows PC
// that Linux has no answer to (its version and edition, its word size, the registry of
// the machine with its 32-bit and 64-bit views, the versions and binary types of its
// program files, the windows that run, the products that Windows Installer knows), read
// from a profile file.
//
// The profile is INI-like CP932 text ("[section]", "name=value", ";" comments):
//   [System]   Major, Minor, Build, PlatformId, ProductType, ServicePackMajor,
//              ServicePackMinor, ServicePack (text), ServerR2 (0/1), Architecture (0 x86,
//              9 x64), ProductInfo (GetProductInfo's type), Root (the folder that stands
//              for drive C:, relative to the profile's folder unless absolute)
//   [Folders]  Windows, System, ProgramFiles, CommonProgramFiles: below the root
//   [Files]    path below the root = a.b.c.d, optionally ";32" or ";64" (binary type)
//   [Windows]  Classes = ";"-separated classes of the top-level windows that run
//   [Msi]      product code = installation state
//   [HKLM\key], [HKCU\key], [HKCR\key]: the key's values, "name=sz:text" or
//              "name=dword:n" ("@" is the default value); "%ROOT%" in a text is the root, written with "\".
// Keys are stored as a 64-bit program sees them: on a 64-bit Windows the 32-bit view's
// keys lie below "SOFTWARE\WOW6432Node" (HKLM) and "WOW6432Node\CLSID" (HKCR).
// Files exist only as real files below the root; the profile adds what a file's version
// resource would say.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win::system {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot };
// Default: the view of a 32-bit program, which the system's libraries are.
enum class RegistryView { Default, View32, View64 };

struct ProfileValue {
    bool isInteger = false;
    std::string text;
    std::uint32_t number = 0;
};

struct ProfileFile {
    std::uint16_t version[4] = {0, 0, 0, 0};
    bool hasVersion = false;
    int binaryBits = 0;  // 32, 64, or 0 (not stated)
};

struct WindowsProfile {
    std::uint32_t major = 6, minor = 1, build = 7601, platformId = 2;
    std::uint16_t servicePackMajor = 1, servicePackMinor = 0;
    std::uint8_t productType = 1;
    std::string servicePack = "Service Pack 1";
    bool serverR2 = false;
    std::uint16_t architecture = 9;
    std::uint32_t productInfo = 0;
    // CP932 paths with "/" separators, the root without a trailing one.
    std::string root;
    std::string windowsFolder, systemFolder, programFiles, commonProgramFiles;
    std::map<std::string, ProfileFile> files;  // upper-case path below the root, "/"
    std::set<std::string> windowClasses;
    std::map<std::string, int> msiProducts;  // upper-case product code
    // Key "HKLM\PATH" upper-cased -> value name upper-cased -> value.
    std::map<std::string, std::map<std::string, ProfileValue>> keys;

    bool Is64Bit() const { return architecture == 9; }

    // The key as stored for the view (the WOW64 redirection of a 32-bit view on 64-bit).
    std::string StoredKey(RegistryRoot root, std::string_view key, RegistryView view) const;
    bool KeyExists(RegistryRoot root, std::string_view key, RegistryView view) const;
    std::optional<ProfileValue> QueryValue(RegistryRoot root, std::string_view key,
                                           std::string_view name, RegistryView view) const;
    // What the profile says of a real file below the root (by its path); null when
    // nothing.
    const ProfileFile* FileInfo(std::string_view path) const;
};

// Reads the profile; nothing when the file cannot be read.
std::optional<WindowsProfile> LoadWindowsProfile(const std::string& path);
// Parses profile text; folder is where a relative root lies.
WindowsProfile ParseWindowsProfile(std::string_view text, const std::string& folder);

}  // namespace platform::win::system
