// Runs a fuzz target over its corpus as a test: every file as it is, then a fixed number
// of mutations of each (bit flips, bytes set to edge values, truncations, 32-bit fields
// overwritten), drawn from a seeded generator so that a run repeats. A crash, a
// sanitizer report or an abort fails the test. Usage: fuzz_replay CORPUS_FOLDER [ROUNDS]
// With a file in place of the folder the target runs once on that file: so the
// coverage-guided fuzzer starts it (scripts/fuzz).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    if (std::filesystem::is_regular_file(argv[1])) {
        std::ifstream in(argv[1], std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        return 0;
    }
    int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", argv[1]);
        return 1;
    }
    std::mt19937 random(20261219);
    std::size_t runs = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> seed((std::istreambuf_iterator<char>(in)), {});
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        for (int r = 0; r < rounds; ++r) {
            std::vector<std::uint8_t> bytes = seed;
            int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                std::size_t at = random() % std::min<std::size_t>(bytes.size(), r % 2 ? bytes.size() : 1200);
                switch (random() % 5) {
                case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
                case 1: bytes[at] = static_cast<std::uint8_t>(std::vector<int>{0, 1, 0x7F, 0x80, 0xFF}[random() % 5]); break;
                case 2: bytes.resize(at); break;
                default: {
                    static const std::uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 40, 32768};
                    std::uint32_t v = values[random() % 8];
                    for (int i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
                    break;
                }
                }
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("%zu inputs from %zu corpus files ran\n", runs, files.size());
    return 0;
}
