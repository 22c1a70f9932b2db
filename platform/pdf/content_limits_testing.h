// For tests: the PDFs of testdata/ whose forms pass each limit, with what their page leaves
// out (testdata/refusals.txt), so that both PDF readers are held to the same refusals.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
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

// A PDF of `pages` pages of 200 x 100 that all draw `content` (one stream) with the
// resources `resources` (a dictionary or a reference), beside the objects `more` (numbered
// from 10 to 999); padded past the 512 bytes below which a file is no document.
inline std::string PagesPdf(int pages, const std::string& content, const std::string& resources,
                            std::map<int, std::string> more) {
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(1000 + i) + " 0 R ";
        more[1000 + i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
                         " /Contents 3 0 R >>";
    }
    more[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    more[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    more[3] = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    std::string out = "%PDF-1.4\n%" + std::string(600, 'x') + "\n";
    std::map<int, std::size_t> offsets;
    for (const auto& [number, body] : more) {
        offsets[number] = out.size();
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    const int size = more.rbegin()->first + 1;
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        char entry[32];
        const auto found = offsets.find(n);
        if (found != offsets.end()) std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", found->second);
        else std::snprintf(entry, sizeof entry, "0000000000 00001 f \n");
        out += entry;
    }
    return out + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
}

// Forms 10 to 10 + levels - 1, each drawing a line and the next form four times (the last
// only its line), all named in the dictionary object 9 ("/F0" the first): the work of
// drawing form 10 grows as 4 to the power of the levels.
inline std::map<int, std::string> MultiplyingForms(int levels) {
    std::map<int, std::string> objects;
    std::string names;
    for (int k = 0; k < levels; ++k) {
        names += "/F" + std::to_string(k) + " " + std::to_string(10 + k) + " 0 R ";
        std::string content = "0 0 m 1 1 l S";
        if (k + 1 < levels)
            for (int i = 0; i < 4; ++i) content += " /F" + std::to_string(k + 1) + " Do";
        objects[10 + k] = "<< /Length " + std::to_string(content.size()) +
                          " /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources 9 0 R >>\nstream\n" +
                          content + "\nendstream";
    }
    objects[9] = "<< /XObject << " + names + ">> >>";
    return objects;
}

// A title block: form 10, named "/TB" in the dictionary object 9, of a frame and `lines`
// lines across it.
inline std::map<int, std::string> TitleBlockForm(int lines) {
    std::string content = "0 0 m 190 0 l 190 90 l 0 90 l h S";
    for (int i = 0; i < lines; ++i) content += " 0 " + std::to_string(i % 90) + " m 190 " + std::to_string(i % 90) + " l S";
    return {{9, "<< /XObject << /TB 10 0 R >> >>"},
            {10, "<< /Length " + std::to_string(content.size()) +
                     " /Type /XObject /Subtype /Form /BBox [0 0 200 100] >>\nstream\n" + content + "\nendstream"}};
}

}  // namespace platform::pdf::testing
