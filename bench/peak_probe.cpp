// For the benchmarks: runs a program and reports its peak resident memory, measured from a
// process small enough that its own pages do not count (a child of a large process carries
// the parent's resident size into its own peak):
//   vt_peak_probe REPORT PROGRAM ARGUMENTS...
// writes "<peak kilobytes> <exit status> <user and system seconds>" to REPORT and exits
// with the program's status.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 2;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (std::FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "%ld %d %.6f\n", usage.ru_maxrss, code, cpu);
        std::fclose(report);
    }
    return code;
}
