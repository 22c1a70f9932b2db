// For the tests of pdf-to-sxf (header only): the program of this build, started on a PDF
// file and an output folder with its standard output sent to /dev/null.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

inline const std::string kPdfToSxf = VT_BINARY_DIR "/bin/pdf-to-sxf";

// The child's process id; the caller waits for it.
inline pid_t StartPdfToSxf(const std::string& pdf, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        execl(kPdfToSxf.c_str(), kPdfToSxf.c_str(), pdf.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}
