// For the sample tests: copies of the sample deliverable in a scratch folder.
#pragma once

#include <filesystem>
#include <string>

// The clean sample with one fault's changed files over it, as "medium" in Scratch.
inline std::filesystem::path CopySampleWithFault(const std::string& Scratch, const std::string& Fault) {
    namespace fs = std::filesystem;
    const fs::path samples = VT_SAMPLES_DIR;
    const fs::path medium = fs::path(Scratch) / "medium";
    fs::copy(samples / "deliverable", medium, fs::copy_options::recursive);
    fs::copy(samples / "faults" / Fault / "changes", medium,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return medium;
}
