// Harlet, the media launcher: runs the inspection program from a delivery medium without
// installing it. It checks the system and its own folder, makes sure that no other
// launcher and no inspection program runs, asks, copies the pack into the work folder,
// checks the free space, unpacks it with a progress window, moves the starter and the
// runtime libraries to the top of the unpacked tree and starts the starter there.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/launch/harlet/inspector_user.h"
#include "platform/win/system/os_version.h"

inline constexpr char kLauncherMutexName[] = "Corlatt_Belmore_Harlet";
inline constexpr char kMediaPackName[] = "INSP_RUN.QPF";

// The Windows version code of the version record (-1 for an unknown combination).
int GetWindowsVersionCode(const platform::win::OSVERSIONINFOEXA& Info, bool ServerR2 = false);
// The version code of the running system; -1 when it cannot be read.
int GetWindowsVersionCode();
// The number at the 13th character on of the service-pack text ("Service Pack 2" is 2);
// 0 when there is none.
int GetServicePackNumber(const char* ServicePackText);
int GetServicePackNumber();
// Older than Windows XP with service pack 2, or unknown.
bool IsOsUnsupported(int VersionCode, int ServicePack);
bool IsOsUnsupported();

// Sets the application title " アルヴェン" and asks before the start; true on Yes.
bool ConfirmStart();
// Creates the work folder and copies the medium's pack into it.
void CopyPackToWorkFolder(const std::string& LauncherFolder, const std::string& TemporaryBase);
// Unpacks the copied pack of the work folder into its "Execute/", with the messages of a
// missing pack library, too little space and a failed unpacking; the copied pack is
// deleted afterwards (it stays when the space was too little).
void ExtractInspector(const std::string& LauncherFolder, const std::string& WorkFolder,
                      const TInspectorUser::FreeSpaceQuery& FreeSpace = {},
                      UNGastrell_DLL::TGastrellBinding& Binding = UNGastrell_DLL::ProgramBinding());
// Starts the starter of the unpack folder with the launcher's folder as its argument,
// without waiting; false when it could not be started.
bool StartStarter(const std::string& UnpackFolder, const std::string& LauncherFolder);

// The whole run from the launcher's folder (ending with a separator). The free-space
// query and the binding default to the disk's and the program's own.
void LaunchFromMedia(const std::string& LauncherFolder, const TInspectorUser::FreeSpaceQuery& FreeSpace = {},
                     UNGastrell_DLL::TGastrellBinding& Binding = UNGastrell_DLL::ProgramBinding());
