#include "desktop/photocheck/photo_folders.h"

std::string EntInfoFilePath() {
    return {};
}
