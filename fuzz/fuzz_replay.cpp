// Runs a fuzz target over its corpus as a test: every file as it is, then a fixed number
// of mutations of each (bit flips, bytes set to edge values, truncations, 32-bit fields
// overwritten), drawn from a seeded generator per file so that a run repeats. A crash, a
// sanitizer report or an abort fails the test. Usage: fuzz_replay CORPUS_FOLDER [ROUNDS]
// With a file in place of the folder the target runs once on that file: so the
// coverage-guided fuzzer starts it (scripts/fuzz).
//
// The mutations share a time budget (VT_FUZZ_REPLAY_SECONDS, 10 s by default), so that a
// slow target or a sanitizer build keeps the test run short. Every corpus file runs as it
// is before any mutation, so no fault input is ever dropped; the mutation rounds go round
// the files, so each file gets its share of what the budget allows, and each file's
// mutations are the same sequence whatever the budget cut off.
#include <algorithm>
#include <chrono>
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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::uint8_t> Mutate(const std::vector<std::uint8_t>& seed, int round, std::mt19937& random) {
    std::vector<std::uint8_t> bytes = seed;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        std::size_t at = random() % std::min<std::size_t>(bytes.size(), round % 2 ? bytes.size() : 1200);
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
    return bytes;
}

double BudgetSeconds() {
    const char* text = std::getenv("VT_FUZZ_REPLAY_SECONDS");
    if (text == nullptr || *text == '\0') return 10.0;
    const double seconds = std::atof(text);
    return seconds > 0 ? seconds : 10.0;
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    if (std::filesystem::is_regular_file(argv[1])) {
        std::vector<std::uint8_t> bytes = ReadAll(argv[1]);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        return 0;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", argv[1]);
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(BudgetSeconds()));
    std::vector<std::vector<std::uint8_t>> seeds;
    std::vector<std::mt19937> randoms;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        seeds.push_back(ReadAll(files[i]));
        randoms.emplace_back(static_cast<std::mt19937::result_type>(20261219u + 7919u * i));
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
        ++runs;
    }
    int round = 0;
    bool cut = false;
    for (; round < rounds && !cut; ++round) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (std::chrono::steady_clock::now() >= deadline) {
                cut = true;
                break;
            }
            std::vector<std::uint8_t> bytes = Mutate(seeds[i], round, randoms[i]);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("%zu inputs from %zu corpus files ran", runs, files.size());
    if (cut) std::printf(" (the time budget ended the mutations in round %d of %d)", round, rounds);
    std::printf("\n");
    return 0;
}
