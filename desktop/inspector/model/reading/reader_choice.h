// Which reader reads a folder of a given kind for a given edition. The high bit of the
// kind byte is ignored; a kind without a reader gives none and its folder stays unread.
#pragma once

#include <cstdint>

#include "desktop/inspector/model/reading/folder_readers.h"

const TFolderDataReaderClass* SelectFolderReader(std::uint8_t FolderKind, const TPovBook& Book);
