// For tests only: ends a writer with SIGKILL in the middle of its write, where all its
// bytes are in the temporary and none has taken the target's place, to show that the old
// file stays whole. The writer runs in a forked child whose DurableWrite commit stops
// before its first step: the first one, or the one after `passing` others (a writer that
// makes the file in a work folder first).
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files/durable_write.h"

namespace platform::files {

struct KilledWrite {
    bool killed = false;         // the child reached a commit and was killed there
    std::string temp;            // the temporary it was about to commit
    long long tempSize = -1;     // its size then
};

namespace kill_testing {

inline int g_report = -1;
inline int g_passing = 0;

// Tells the parent which temporary is about to be committed, and waits to be killed.
inline void StopInCommit(const std::string& temp) {
    if (g_passing-- > 0) return;
    const std::string line = temp + "\n";
    if (write(g_report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
    for (;;) pause();
}

}  // namespace kill_testing

// Runs `write` in a child and kills it in a commit.
template <typename Write>
KilledWrite KillInItsCommit(const Write& write, int passing = 0) {
    int report[2];
    KilledWrite result;
    if (pipe(report) != 0) return result;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        kill_testing::g_report = report[1];
        kill_testing::g_passing = passing;
        SetCommitHookForTesting(kill_testing::StopInCommit);
        write();
        _exit(0);  // the write never committed
    }
    close(report[1]);
    std::string line;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
    close(report[0]);
    if (c == '\n') {
        struct stat st;
        if (stat(line.c_str(), &st) == 0) result.tempSize = static_cast<long long>(st.st_size);
        result.temp = line;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    result.killed = c == '\n' && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace platform::files
