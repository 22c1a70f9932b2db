// For the sample tests: copies of the sample deliverable in a scratch folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// The clean sample with one fault's changed files over it and the paths its REMOVE
// lists deleted, as "medium" in Scratch.
inline std::filesystem::path CopySampleWithFault(const std::string& Scratch, const std::string& Fault) {
    namespace fs = std::filesystem;
    const fs::path samples = VT_SAMPLES_DIR;
    const fs::path fault = samples / "faults" / Fault;
    const fs::path medium = fs::path(Scratch) / "medium";
    fs::copy(samples / "deliverable", medium, fs::copy_options::recursive);
    if (fs::exists(fault / "changes"))
        fs::copy(fault / "changes", medium,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream remove(fault / "REMOVE");
    for (std::string line; std::getline(remove, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) fs::remove_all(medium / line);
    }
    return medium;
}
