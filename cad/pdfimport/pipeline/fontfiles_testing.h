// For tests: the temporary font files ("pt0…" and "pt1…") this thread made in the
// private temporary folder. Their names carry the thread's id after the prefix and four
// digits, so the files of other processes sharing the folder do not count.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "cad/pdfimport/common/comfile.h"

inline std::set<std::string> TemporaryFontFilesOfThisThread() {
    std::set<std::string> names;
    char folder[1024];
    if (com_gettemppath(folder, sizeof folder) <= 0) return names;
    char thread[32];
    std::snprintf(thread, sizeof thread, "%x.tmp", static_cast<unsigned>(syscall(SYS_gettid)));
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = e.path().filename().string();
        if ((name.rfind("pt0", 0) == 0 || name.rfind("pt1", 0) == 0) && name.compare(7, std::strlen(thread), thread) == 0)
            names.insert(name);
    }
    return names;
}
