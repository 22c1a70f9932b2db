// For the tests of pdf-to-sxf (header only): the program of this build, started on a PDF
// file and an output folder with its standard output sent to /dev/null, and a whole
// conversion with its processor time and peak.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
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

struct Conversion {
    int status = -1;
    double seconds = 0;      // processor time
    long peakKilobytes = 0;  // resident
};

inline Conversion Convert(const std::string& pdf, const std::string& out) {
    const pid_t child = StartPdfToSxf(pdf, out);
    Conversion run;
    rusage usage{};
    if (wait4(child, &run.status, 0, &usage) != child) return run;
    run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}
