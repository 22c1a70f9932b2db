// The user's own folders, which take the place of the program folder and the shared
// temporary folder of Windows: settings, data and caches under the XDG folders, and a
// temporary folder that only this user can enter.
#pragma once

#include <string>
#include <string_view>

namespace platform::files {

// The system's folders below $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME (or
// their defaults ~/.config, ~/.local/share, ~/.cache when unset or not absolute), as CP932
// paths with a trailing "/". They are read from the environment at each call and not
// created.
std::string UserConfigFolder();
std::string UserDataFolder();
std::string UserCacheFolder();

// The user's documents folder (CP932, with a trailing "/"), where printouts go: the
// XDG_DOCUMENTS_DIR of the environment or of user-dirs.dirs in the user's config folder
// when that folder exists, else ~/Documents when it exists, else home. Not created.
std::string UserDocumentsFolder();

// The private temporary folder, with a trailing "/": "corlatt-<uid>" below $TMPDIR (or
// /tmp), made with mode 0700 on first use. An existing folder of that name is used only
// when it is a real folder owned by this user (its mode is then tightened to 0700);
// otherwise a new folder with a random suffix is made in its place. Empty when no folder
// can be made.
std::string PrivateTempFolder();

// GetTempFileName with a unique number of 0: creates a new empty file named the first
// three characters of `prefix`, four upper-case hex digits and ".tmp" in `folder`, and
// returns its path. Empty when the folder cannot take one.
std::string CreateTempFileName(std::string_view folder, std::string_view prefix);

}  // namespace platform::files
