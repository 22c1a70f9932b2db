// libs: Morvane crypto
// The kernel's MD5 digest of 256 MB and its Base64 decoding of a 256 MB text against
// OpenSSL's EVP MD5 and EVP_DecodeBlock on the same bytes in one run, each side in a
// forked child of the benchmark. Counters per side (ours, peer): "_ms" wall, "_cpu_ms"
// user and system, "_mb" peak resident (counted from what the child starts with);
// "ratio", "cpu_ratio", "mb_ratio" the kernel's over OpenSSL's (target: level, about 1);
// "same" is 1 when both give the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>

#include "bench/measured_run.h"
#include "cad/kernel/util/base64.h"
#include "cad/kernel/util/md5.h"

namespace {

constexpr int kBytes = 256 << 20;

const std::string& Data() {
    static const std::string data = [] {
        std::string s(kBytes, '\0');
        std::mt19937_64 rng(5);
        for (int i = 0; i + 8 <= kBytes; i += 8) {
            const std::uint64_t v = rng();
            std::memcpy(&s[i], &v, 8);
        }
        return s;
    }();
    return data;
}

void BM_GetMD5Code_vs_EVP_MD5(benchmark::State& state) {
    const std::string& data = Data();
    auto ours = [&](unsigned char* digest) {
        MD5 md5;
        const unsigned char* code = md5.GetMD5Code(data.data(), kBytes);
        if (code != nullptr) std::memcpy(digest, code, 16);
        return code != nullptr;
    };
    auto peer = [&](unsigned char* digest) {
        unsigned int length = 0;
        return EVP_Digest(data.data(), kBytes, digest, &length, EVP_md5(), nullptr) == 1 && length == 16;
    };
    unsigned char scratch[EVP_MAX_MD_SIZE];
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (!vtbench::RaceInChildren(
            state, oursSide, peerSide, [&] { return ours(scratch); }, [&] { return peer(scratch); }))
        return;
    unsigned char a[EVP_MAX_MD_SIZE], b[EVP_MAX_MD_SIZE];
    state.counters["same"] = ours(a) && peer(b) && std::memcmp(a, b, 16) == 0 ? 1 : 0;
}

void BM_B64_Decode_vs_EVP_DecodeBlock(benchmark::State& state) {
    const std::string& data = Data();
    // 3 * 2^26 input bytes give a text of exactly 256 MB without padding.
    const int inputBytes = kBytes / 4 * 3;
    std::string text(kBytes + 1, '\0');
    B64_Encode(inputBytes, data.data(), text.data());
    std::string ours(inputBytes + 1, '\0');
    std::string peer(inputBytes + 1, '\0');
    auto decodeOurs = [&] { return B64_Decode(text.c_str(), ours.data()) == inputBytes; };
    auto decodePeer = [&] {
        return EVP_DecodeBlock(reinterpret_cast<unsigned char*>(peer.data()),
                               reinterpret_cast<const unsigned char*>(text.data()), kBytes) == inputBytes;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (!vtbench::RaceInChildren(state, oursSide, peerSide, decodeOurs, decodePeer)) return;
    state.counters["same"] = (decodeOurs() && decodePeer() && std::memcmp(ours.data(), data.data(), inputBytes) == 0 &&
                              std::memcmp(peer.data(), data.data(), inputBytes) == 0)
                                 ? 1
                                 : 0;
}

}  // namespace

BENCHMARK(BM_GetMD5Code_vs_EVP_MD5)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_B64_Decode_vs_EVP_DecodeBlock)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
