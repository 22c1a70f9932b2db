// libs: Morvane crypto
// The kernel's MD5 digest of 256 MB and its Base64 decoding of a 256 MB text against
// OpenSSL's EVP MD5 and EVP_DecodeBlock on the same bytes in one run. The counter "ratio"
// is the kernel's time over OpenSSL's (target: level, about 1); "same" is 1 when both
// give the same bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>

#include "bench/peer_ratio.h"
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
    MD5 md5;
    unsigned char peer[EVP_MAX_MD_SIZE];
    unsigned int peerLength = 0;
    const unsigned char* ours = nullptr;
    vtbench::RunAgainstPeer(
        state, [&] { ours = md5.GetMD5Code(data.data(), kBytes); },
        [&] { EVP_Digest(data.data(), kBytes, peer, &peerLength, EVP_md5(), nullptr); });
    state.counters["same"] = (peerLength == 16 && std::memcmp(ours, peer, 16) == 0) ? 1 : 0;
}

void BM_B64_Decode_vs_EVP_DecodeBlock(benchmark::State& state) {
    const std::string& data = Data();
    // 3 * 2^26 input bytes give a text of exactly 256 MB without padding.
    const int inputBytes = kBytes / 4 * 3;
    std::string text(kBytes + 1, '\0');
    B64_Encode(inputBytes, data.data(), text.data());
    std::string ours(inputBytes + 1, '\0');
    std::string peer(inputBytes + 1, '\0');
    int oursLength = 0;
    int peerLength = 0;
    vtbench::RunAgainstPeer(
        state, [&] { oursLength = B64_Decode(text.c_str(), ours.data()); },
        [&] {
            peerLength = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(peer.data()),
                                         reinterpret_cast<const unsigned char*>(text.data()),
                                         kBytes);
        });
    state.counters["same"] = (oursLength == inputBytes && peerLength == inputBytes &&
                              std::memcmp(ours.data(), data.data(), inputBytes) == 0 &&
                              std::memcmp(peer.data(), data.data(), inputBytes) == 0)
                                 ? 1
                                 : 0;
}

}  // namespace

BENCHMARK(BM_GetMD5Code_vs_EVP_MD5)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_B64_Decode_vs_EVP_DecodeBlock)->Iterations(4)->Unit(benchmark::kMillisecond);
