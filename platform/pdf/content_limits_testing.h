// For tests: the PDFs of testdata/ whose forms pass each limit, with what their page leaves
// out (testdata/refusals.txt), so that both PDF readers are held to the same refusals.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pdf/content_limits.h"

namespace platform::pdf::testing {

struct FormLimitCase {
    std::string file;  // in the folder
    FormRefusal why = FormRefusal::kNestedTooDeep;
    int times = 0;
};

// The cases of refusals.txt in the folder (testdata/ beside content_limits.h).
inline std::vector<FormLimitCase> FormLimitCases(const std::string& folder) {
    std::vector<FormLimitCase> cases;
    std::ifstream in(folder + "/refusals.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        FormLimitCase c;
        std::string why;
        fields >> c.file >> why >> c.times;
        c.why = why == "draws-itself" ? FormRefusal::kDrawsItself
                : why == "work-spent"  ? FormRefusal::kWorkSpent
                                       : FormRefusal::kNestedTooDeep;
        cases.push_back(c);
    }
    return cases;
}

// The file's bytes, empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace platform::pdf::testing
