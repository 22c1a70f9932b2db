// For tests only: golden byte blocks kept as hexdumps in the folder's testdata. A file
// holds blocks, each "# name size" and then lines of "offset: bytes"; other "#" lines
// are comments.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace convkernel_testing {

inline std::map<std::string, std::vector<std::uint8_t>> ReadGoldens(const std::string& file) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    std::ifstream in(std::string(VT_TESTDATA_DIR) + "/" + file);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            std::istringstream head(line.substr(2));
            std::string name, rest;
            std::size_t size = 0;
            if (head >> name >> size && !(head >> rest)) current = name;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || current.empty()) continue;
        std::istringstream body(line.substr(colon + 1));
        unsigned byte = 0;
        while (body >> std::hex >> byte) out[current].push_back(static_cast<std::uint8_t>(byte));
    }
    return out;
}

}  // namespace convkernel_testing
