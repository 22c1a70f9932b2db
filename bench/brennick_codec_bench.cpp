// libs: Brennick crypto
// The PDF-to-SXF library's codecs on large inputs, each against its peer in the same run:
// inflating a 100 MB zlib stream from its file against zlib-flate (qpdf) on the same file,
// both whole processes (ours is this program run for that side alone); AES-128-CBC, RC4
// and MD5 over 64 MB against OpenSSL's EVP (what `openssl speed -evp` times), each side in
// a forked child of the benchmark; and the error diffusion and both resamplers on an A0
// sheet at 400 dpi (13244 x 18722 pixels, 8-bit grey), with the peak resident memory of
// the process. Counters per side (ours, peer): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident (of a forked child, counted from what it starts with), "_MBps";
// "ratio", "cpu_ratio", "mb_ratio" ours over the peer's.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/cipher.h"
#include "cad/pdfimport/common/compress.h"
#include "cad/pdfimport/common/md5.h"

namespace {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string Scratch(const std::string& name) {
    return vtbench::ScratchPath("vt-brennick-" + name);
}

const std::vector<unsigned char>& RandomBytes() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> v(64u << 20);
        std::mt19937_64 rng(9);
        for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
            const std::uint64_t x = rng();
            std::memcpy(&v[i], &x, 8);
        }
        return v;
    }();
    return data;
}

// 100 MB of words, compressed once by zlib's default level, kept in a file for the peer.
struct Stream {
    std::vector<unsigned char> packed;
    std::string file;
    std::size_t plain = 0;
    ~Stream() {
        if (!file.empty()) std::remove(file.c_str());
    }
};

const Stream& Packed() {
    static const Stream stream = [] {
        Stream s;
        std::string text;
        static const char* const words[] = {"figure ", "layer ", "pen ", "shape ", "text ", "page ", "sheet "};
        std::mt19937 rng(3);
        text.reserve(100u << 20);
        while (text.size() < (100u << 20)) text += words[rng() % 7];
        s.plain = text.size();
        std::size_t size = 0;
        com_compressbuffer(reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, &size);
        s.packed.resize(size);
        com_compressbuffer(reinterpret_cast<const unsigned char*>(text.data()), text.size(), s.packed.data(), &size);
        s.packed.resize(size);
        s.file = Scratch("inflate.zlib");
        std::ofstream(s.file, std::ios::binary).write(reinterpret_cast<const char*>(s.packed.data()),
                                                      static_cast<std::streamsize>(s.packed.size()));
        return s;
    }();
    return stream;
}

void Report(benchmark::State& state, const vtbench::Side& ours, const vtbench::Side& peer, double megabytes) {
    if (!ours.ok || !peer.ok) {
        state.SkipWithError(ours.ok ? "the peer failed" : "our side failed");
        return;
    }
    ours.Report(state);
    peer.Report(state);
    vtbench::ReportRatios(state, ours, peer);
    state.counters["ours_MBps"] = ours.MeanSeconds() > 0 ? megabytes / ours.MeanSeconds() : 0;
    state.counters["peer_MBps"] = peer.MeanSeconds() > 0 ? megabytes / peer.MeanSeconds() : 0;
}

// Both sides in forked children, in turn.
template <class Ours, class Peer>
void InChildren(benchmark::State& state, double megabytes, Ours&& ours, Peer&& peer) {
    vtbench::Side a("ours"), b("peer");
    for (auto _ : state) {
        a.Add(vtbench::InChildMeasured(ours));
        b.Add(vtbench::InChildMeasured(peer));
    }
    Report(state, a, b, megabytes);
}

// Our side of the inflate as a process of its own: the file read and inflated.
bool InflateFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), {});
    std::size_t n = 0;
    unsigned char* out =
        com_inflatebuffer(reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), &n, 0);
    std::free(out);
    return out != nullptr && n > 0;
}

void BM_Inflate100MB_vs_zlib_flate(benchmark::State& state) {
    const Stream& stream = Packed();
    vtbench::Side ours("ours"), peer("peer");
    for (auto _ : state) {
        ours.Add(vtbench::RunOwnSide("inflate", stream.file));
        peer.Add(vtbench::RunMeasured({"sh", "-c", "zlib-flate -uncompress < '" + stream.file + "'"}));
    }
    std::size_t n = 0;
    std::free(com_inflatebuffer(stream.packed.data(), stream.packed.size(), &n, 0));
    state.counters["same_size"] = n == stream.plain ? 1 : 0;
    Report(state, ours, peer, static_cast<double>(stream.plain) / (1 << 20));
}

void BM_Aes128Cbc_vs_EVP(benchmark::State& state) {
    const auto& data = RandomBytes();
    std::vector<unsigned char> out(data.size() + 16), peer(data.size() + 32);
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const unsigned char iv[16] = {0};
    std::size_t n = 0;
    auto ours = [&] {
        Cwaesex aes;
        aes.Encrypt(1, key, 128, iv, data.data(), data.size(), out.data(), &n);
        return n > 0;
    };
    auto evp = [&] {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int len = 0, tail = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv);
        EVP_EncryptUpdate(ctx, peer.data(), &len, data.data(), static_cast<int>(data.size()));
        EVP_EncryptFinal_ex(ctx, peer.data() + len, &tail);
        EVP_CIPHER_CTX_free(ctx);
        return len > 0;
    };
    InChildren(state, static_cast<double>(data.size()) / (1 << 20), ours, evp);
    ours();
    evp();
    state.counters["same"] = std::memcmp(out.data(), peer.data(), n) == 0 ? 1 : 0;
}

void BM_Rc4_vs_EVP(benchmark::State& state) {
    const auto& data = RandomBytes();
    std::vector<unsigned char> out(data.size()), peer(data.size());
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    auto ours = [&] {
        Ccomrc4mem rc4;
        rc4.SetKey(key, 16);
        rc4.CryptMem(static_cast<int>(data.size()), data.data(), out.data());
        return true;
    };
    auto evp = [&] {
        // RC4 lives in OpenSSL 3's legacy provider.
        static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        (void)legacy;
        EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", "provider=legacy");
        if (rc4 == nullptr) return false;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        EVP_EncryptInit_ex(ctx, rc4, nullptr, key, nullptr);
        EVP_EncryptUpdate(ctx, peer.data(), &len, data.data(), static_cast<int>(data.size()));
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(rc4);
        return true;
    };
    InChildren(state, static_cast<double>(data.size()) / (1 << 20), ours, evp);
}

void BM_Md5_vs_EVP(benchmark::State& state) {
    const auto& data = RandomBytes();
    unsigned char peer[EVP_MAX_MD_SIZE];
    unsigned int peerLength = 0;
    Ccommd5 md5;
    const unsigned char* digest = nullptr;
    auto ours = [&] {
        md5.Init();
        md5.Update(data.data(), static_cast<std::int32_t>(data.size()));
        digest = md5.Final();
        return digest != nullptr;
    };
    auto evp = [&] { return EVP_Digest(data.data(), data.size(), peer, &peerLength, EVP_md5(), nullptr) == 1; };
    InChildren(state, static_cast<double>(data.size()) / (1 << 20), ours, evp);
    ours();
    evp();
    state.counters["same"] = std::memcmp(digest, peer, 16) == 0 ? 1 : 0;
}

// An A0 sheet at 400 dpi in 8-bit grey: a grid of dark lines on a light ramp.
const Cwbmp& A0Sheet() {
    static Cwbmp sheet;
    static bool made = [] {
        if (sheet.Create(8, 13244, 18722, 0, nullptr, 0, nullptr) != 0) return false;
        for (int i = 0; i < 256; ++i) sheet.GetPalette()[i] = Cwbmprgb{static_cast<unsigned char>(i), static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
        for (int y = 0; y < sheet.GetHeight(); ++y) {
            unsigned char* row = sheet.GetLine(y);
            for (int x = 0; x < sheet.GetWidth(); ++x)
                row[x] = (x % 400 < 6 || y % 400 < 6) ? 20 : static_cast<unsigned char>(160 + (x + y) % 96);
        }
        return true;
    }();
    (void)made;
    return sheet;
}

void BM_ErrorDiffusionA0(benchmark::State& state) {
    for (auto _ : state) {
        Cwbmp work;
        work.Copy(A0Sheet());
        work.ConvertToMono();
        benchmark::DoNotOptimize(work.GetBits());
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_ResampleBilinearA0(benchmark::State& state) {
    for (auto _ : state) {
        Cwbmp out;
        out.ResampleBilinear(A0Sheet(), 6622, 9361);
        benchmark::DoNotOptimize(out.GetBits());
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_ResampleAreaAverageA0(benchmark::State& state) {
    for (auto _ : state) {
        Cwbmp out;
        out.ResampleAreaAverage(A0Sheet(), 6622, 9361);
        benchmark::DoNotOptimize(out.GetBits());
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}

BENCHMARK(BM_Inflate100MB_vs_zlib_flate)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Aes128Cbc_vs_EVP)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Rc4_vs_EVP)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Md5_vs_EVP)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ErrorDiffusionA0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResampleBilinearA0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResampleAreaAverageA0)->Unit(benchmark::kMillisecond)->Iterations(1);

const vtbench::OwnSide kInflate("inflate", InflateFile);

}  // namespace
