// The folders of the photo data: below the data root of the construction-project data
// (the user's data folder, never the deliverable) and below the folder of the current
// construction project. Each is made on first use and remembered until shutdown.
// Folders are CP932 paths ending in "/".
#pragma once

#include <string>

// The data folder of the construction-project data ("DataDir"), or the user's data
// folder when the project data names none. On the first call makes Fen2/DBs/ (with a
// copy of Fen2/DBx/FenDb2.tin when it has none yet) and Fen2/TMP/.
std::string PhotoDataRoot();
// The folder of the current construction project, or the data root when there is none.
// On the first call makes it and its Fen2/, Fen2/PIC/, Fen2/DRA/ and Fen2/DBTmp/.
std::string PhotoWorkRoot();
// The standard info file "Fen2/Ent/EntInfo.tin" below the photo data root.
std::string EntInfoFilePath();
// Forgets both roots (checker shutdown); the next call takes them again.
void ForgetPhotoRoots();
