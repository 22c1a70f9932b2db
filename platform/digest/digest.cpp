/*
 * Computes digests through OpenSSL and writes them as lowercase hexadecimal, in one call or, with
 * Md5Stream, over bytes given piece by piece. A failure in OpenSSL comes back as an empty string;
 * the stream remembers it in its Context until FinalHex reports it and starts again.
 */
#include "platform/digest/digest.h"

#include <openssl/evp.h>

namespace platform::digest {
namespace {

std::string DigestHex(const EVP_MD* kind, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, kind, nullptr) != 1) return {};
    return ToLowerHex(std::string_view(reinterpret_cast<const char*>(out), length));
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    return DigestHex(EVP_sha256(), bytes);
}

std::string Md5Hex(std::string_view bytes) {
    return DigestHex(EVP_md5(), bytes);
}

std::string ToLowerHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

struct Md5Stream::Context {
    EVP_MD_CTX* evp = nullptr;
    // False once creating, starting or updating has failed; further updates are then skipped.
    bool ok = false;

    void Start() { ok = evp && EVP_DigestInit_ex(evp, EVP_md5(), nullptr) == 1; }
};

Md5Stream::Md5Stream() : context_(std::make_unique<Context>()) {
    context_->evp = EVP_MD_CTX_new();
    context_->Start();
}

Md5Stream::~Md5Stream() {
    // Takes null as well, which is what a failed creation leaves here.
    EVP_MD_CTX_free(context_->evp);
}

void Md5Stream::Update(const void* bytes, std::size_t count) {
    // An empty piece changes nothing, so its pointer is not even passed on.
    if (context_->ok && count > 0)
        context_->ok = EVP_DigestUpdate(context_->evp, bytes, count) == 1;
}

std::string Md5Stream::FinalHex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = context_->ok && EVP_DigestFinal_ex(context_->evp, out, &length) == 1;
    // Start overwrites the stored flag, so the outcome was copied to `ok` first. A finished
    // context takes no more bytes until it is started again.
    context_->Start();
    if (!ok) return {};
    return ToLowerHex(std::string_view(reinterpret_cast<const char*>(out), length));
}

}  // namespace platform::digest
