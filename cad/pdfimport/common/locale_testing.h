// The Japanese locale of the settings folder, loaded once per test process from the
// files the build lays out beside the programs (data/Brennick).
#pragma once

#include <string>

#include "cad/pdfimport/common/locale.h"

inline std::string BrennickSettingsFolder() {
    std::string folder(VT_BINARY_DIR);
    folder.append("/bin/Brennick");
    return folder;
}

// Returns the results of Load and LoadDetails of the first call.
inline std::pair<int, int> LoadJapaneseLocale() {
    static const std::pair<int, int> results = [] {
        std::string env = BrennickSettingsFolder();
        env.append("/env/");
        Cwstring name;
        const int loaded = com_getlocale()->Load((env + "locale.prop").c_str(), 0, &name);
        char folder[64];
        com_getlocale()->GetCurrentCodePageName(folder);
        const int details = com_getlocale()->LoadDetails((env + folder + "/locale.prop").c_str(), 0);
        return std::make_pair(loaded, details);
    }();
    return results;
}
