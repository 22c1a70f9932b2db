// Message digests of byte strings: SHA-256 (FIPS 180-4) and MD5 (RFC 1321), computed by
// OpenSSL and written as lowercase hexadecimal, the high nibble of each byte first.
// Stateless and safe on any thread; no call throws.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::digest {

// 64 characters; empty only when OpenSSL cannot compute (out of memory).
std::string Sha256Hex(std::string_view bytes);
// 32 characters; empty only when OpenSSL cannot compute.
std::string Md5Hex(std::string_view bytes);

// The bytes as lowercase hexadecimal, two characters per byte.
std::string ToLowerHex(std::string_view bytes);

// MD5 over bytes that arrive in pieces.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void Update(const void* bytes, std::size_t count);
    // The digest of everything given since the start or the last Final, which starts
    // the stream afresh. Empty when OpenSSL failed on the way.
    std::string FinalHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace platform::digest
