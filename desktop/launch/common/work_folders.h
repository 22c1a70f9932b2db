// The folders of a start from a medium: the work folder below the private temporary
// folder (where Windows has its shared one), the unpack folder in it, and the deletion
// that empties them without ever following a symbolic link out of them.
#pragma once

#include <string>

// T: the private temporary folder + "_Corlattp/", with a trailing separator.
std::string TemporaryBase();
// W: T + "VETTORE/".
std::string WorkFolder();
// X: W + "Execute/".
std::string UnpackFolder();

// True when the folder (a CP932 path) is the unpack folder X itself, both resolved to
// their real places: the one folder a starter may clear.
bool IsUnpackFolder(const std::string& Folder);

// Deletes the entry with everything below it. A symbolic link is removed as a link and
// never followed; read-only folders are made writable before their entries go. True
// when nothing of that name is left.
bool DeleteTreeNoFollow(const std::string& Path);
