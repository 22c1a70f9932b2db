// The questions that the environment checks ask of Windows: version, product type,
// edition, service pack and word size; file versions and their comparison; dotted
// version texts; registry reads in a chosen 32-bit or 64-bit view; and small string
// helpers. Windows itself is the virtual one of the current profile
// (platform/win/system/windows_profile.h): the installed products, registry values and
// program files that the checks look for are what the profile says.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/system/os_version.h"
#include "platform/win/system/windows_profile.h"
#include "platform/vcl/rtl/strings.h"

namespace ashwick {

using platform::win::system::RegistryRoot;
using platform::win::system::RegistryView;
using platform::win::system::WindowsProfile;

// ---- The profile of this process ----

// The profile file: $VT_WINDOWS_PROFILE, else "Ashwick/WindowsProfile.ini" beside this
// library.
std::string WindowsProfilePath();
// Reads the profile file anew (every exported call surveys the PC anew); a profile that
// cannot be read leaves none, so that every version query fails.
void ReloadWindowsProfile();
// For tests: the profile to answer with (nothing: none).
void SetWindowsProfile(std::optional<WindowsProfile> Profile);
// The current profile; null when none could be read.
const WindowsProfile* CurrentProfile();

// ---- Windows version ----

bool GetOsVersionInfo(platform::win::RTL_OSVERSIONINFOEXW& Info);
// Shows "Windowsバージョンの取得に失敗しました。" with the error code when the version
// cannot be had.
bool IsOsVersionAtLeast(std::uint32_t Major, std::uint32_t Minor, std::uint32_t MinBuild, bool Workstation);
bool IsOsVersionExactly(std::uint32_t Major, std::uint32_t Minor, bool Workstation);
bool IsWorkstationVistaOrLater();
bool IsWorkstation7OrLater();
bool IsWorkstation8OrLater();
bool IsWorkstation10OrLater();
bool IsServer2003OrLater();
bool IsWindowsVista();
bool IsNtXpOrLater();
bool Is64BitWindows();
// -1 when the version cannot be had or is 6.4 to 9.x.
int GetOsCode();
std::string GetOsName();
std::string OsNameOfCode(int Code);
bool IsServerOs();
std::string GetOsEditionName();
int GetServicePackMajor();
// The edition text of a product type on a Windows of that major.minor.
std::string EditionName(std::uint32_t ProductType, std::uint32_t Major, std::uint32_t Minor);

// ---- Other system calls of the checks, on the profile ----

// FindWindow by class: a top-level window of the class runs.
bool WindowClassExists(const std::string& ClassName);
// MsiQueryProductStateA: the installation state of a product code, -1 (unknown) when
// the installer knows none.
int MsiQueryProductState(const std::string& ProductCode);
// GetBinaryType: 32 or 64 for a program file; false for a file that is missing or no
// program the profile knows.
bool GetBinaryType(const std::string& Path, int& Bits);
// The folders of the system, CP932 paths without a trailing separator; empty without a
// profile.
std::string GetWindowsDirectory();
std::string GetSystemDirectory();
std::string GetProgramFilesFolder();
std::string GetCommonProgramFilesFolder();

// ---- Registry ----

// Raised when a value has another type than the read asks for.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only view of one root of the profile's registry.
class TRegistryEx {
public:
    explicit TRegistryEx(RegistryRoot Root = RegistryRoot::LocalMachine) : RootKey(Root) {}
    RegistryRoot RootKey;
    // The view that OpenKeyReadOnly opens in.
    RegistryView View = RegistryView::Default;

    // The key in the 64-bit view (flag set) or the 32-bit view; a path starting with "\"
    // is absolute, any other relative to the open key. True when it exists.
    bool OpenKeyView(const std::string& Key, bool Is64);
    bool OpenKeyReadOnly(const std::string& Key);
    void CloseKey();
    const std::string& CurrentPath() const { return currentPath_; }
    bool ValueExists(const std::string& Name) const;
    // Empty for a missing value; ERegistryException for another type.
    std::string ReadString(const std::string& Name) const;
    // ERegistryException for a missing value or another type.
    std::int32_t ReadInteger(const std::string& Name) const;
    bool KeyExists(const std::string& Key) const;

private:
    bool Open(const std::string& Key, RegistryView View);
    std::string currentPath_;
    RegistryView openView_ = RegistryView::Default;
    bool open_ = false;
};

// Read only, default view: nothing when the key or value is missing or of another type.
std::optional<std::string> ReadRegString(RegistryRoot Root, const std::string& Key, const std::string& Name);
std::optional<std::int32_t> ReadRegInteger(RegistryRoot Root, const std::string& Key, const std::string& Name);

// ---- Files and version texts ----

struct TFileVersion {
    std::uint32_t Major = 0, Minor = 0, Build = 0, Revision = 0;
};
// False (all 0) when the file does not exist; a file without version gives true and 0.
bool GetFileVersion(const std::string& Path, TFileVersion& Version);
// -1 missing file, 0 its version is lower, 1 equal, 2 higher than the numbers.
int CompareFileVersion(const std::string& Path, std::uint32_t Major, std::uint32_t Minor, std::uint32_t Build,
                       std::uint32_t Revision);
// 0 when the first text is higher, 1 equal, 2 the second higher, -1 a part no number.
int CompareDottedVersion(const std::string& A, const std::string& B);
// Count + 1 trimmed parts split at ".".
std::vector<std::string> SplitVersion(const std::string& Text, int Count);
// Adds the ";"-separated items (untrimmed) of the text to the list.
void SplitList(vcl::TStrings& List, const std::string& Text, bool Clear);
// The items of a ";"-separated text as SplitList gives them.
std::vector<std::string> SplitNames(const std::string& Text);
// The characters of Order that occur in Text, in Order's order.
std::string FilterCodesInOrder(const std::string& Order, const std::string& Text);

}  // namespace ashwick
