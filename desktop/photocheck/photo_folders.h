// The folders of the photo data: below the data root of the construction-project data
// (the user's data folder, never the deliverable) and below the folder of the current
// construction project. Each is made on first use.
#pragma once

#include <string>

// The standard info file "Fen2\Ent\EntInfo.tin" below the photo data root; empty when
// there is no data root.
std::string EntInfoFilePath();
