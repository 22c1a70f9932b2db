// The settings of the environment checker that belong to the product family rather than
// to the checks: the named mutexes and display names of the family's programs that must
// not run, the two OpenGL-dependent products, the four program files whose presence asks
// for the spreadsheet check, and the address of the support page about .NET Framework
// 4.6. They live in "Ashwick/Ashwick.tin" beside the library:
//   [Mutex] 8, 9, B, G = mutex name      [DisplayName] 9, B, D, G = program name
//   [OpenGL] Product1, Product2          [Programs] File1 .. File4
//   [Support] NetFramework46 = address
//   [Products] any name = the product code of a program of the family, whose stale
//              installation information the clean-up may remove
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace ashwick {

struct TAshwickConfig {
    std::map<char, std::string> MutexNames;
    std::map<char, std::string> DisplayNames;
    std::string OpenGlProduct1, OpenGlProduct2;
    std::array<std::string, 4> ProgramFiles;
    std::string NetFramework46Url;
    std::vector<std::string> ProductCodes;
};

// "Ashwick/Ashwick.tin" beside the library, or $VT_ASHWICK_CONFIG.
std::string ConfigPath();
// Read from the file; empty values for a missing file.
TAshwickConfig LoadConfig(const std::string& Path);
// The settings in force: those read on first use, unless a test set its own.
const TAshwickConfig& Config();
void SetConfig(const TAshwickConfig& Value);

}  // namespace ashwick
