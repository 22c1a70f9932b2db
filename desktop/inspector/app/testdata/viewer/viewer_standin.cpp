// For tests only: the photo XML viewer as an outside program. It writes its arguments,
// one per line, to "started.txt" beside itself and runs until it is asked to end.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder(self, n > 0 ? static_cast<size_t>(n) : 0);
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    {
        std::ofstream out(folder + "started.txt");
        for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    }
    for (;;) pause();
}
