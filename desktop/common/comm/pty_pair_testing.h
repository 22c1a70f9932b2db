// Test helper (header only): two linked pseudo-terminals from socat, the port under
// test ("near") and the far end, which the test reads.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace comm_testing {

// Two linked pseudo-terminals from socat: the port under test and the far end.
struct PtyPair {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_comm_" + std::to_string(getpid()));
    pid_t pid = -1;
    std::string near, far;
    PtyPair() {
        std::filesystem::create_directories(dir);
        near = (dir / "near").string();
        far = (dir / "far").string();
        pid = fork();
        if (pid == 0) {
            const std::string a = "pty,raw,echo=0,link=" + near, b = "pty,raw,echo=0,link=" + far;
            execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && !(std::filesystem::exists(near) && std::filesystem::exists(far)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~PtyPair() {
        if (pid > 0) {
            kill(pid, SIGCONT);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(dir);
    }
    // Reads until the text ends with `end` or the far end stays silent for two seconds.
    std::string ReadUntil(const std::string& end) const {
        const int fd = open(far.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        std::string got;
        for (int idle = 0; idle < 200 && !(got.size() >= end.size() && got.compare(got.size() - end.size(), end.size(), end) == 0);) {
            char buf[4096];
            const ssize_t k = read(fd, buf, sizeof buf);
            if (k > 0) {
                got.append(buf, static_cast<std::size_t>(k));
                idle = 0;
            } else {
                ++idle;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        close(fd);
        return got;
    }
    std::string Read(std::size_t n) const {
        const int fd = open(far.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        std::string got;
        for (int i = 0; i < 200 && got.size() < n; ++i) {
            char buf[256];
            const ssize_t k = read(fd, buf, sizeof buf);
            if (k > 0) got.append(buf, static_cast<std::size_t>(k));
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fd);
        return got;
    }
};

}  // namespace comm_testing
