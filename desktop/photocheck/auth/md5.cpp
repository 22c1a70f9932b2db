/*
 * Feeds buffers and files into the digest library's MD5 stream and returns the result as text.
 * MD5OfFile drives MD5Update and MD5Final block by block, while MD5OfBuffer does it in one call.
 */
#include "desktop/photocheck/auth/md5.h"

#include <cstdio>
#include <memory>

#include "platform/files/files.h"

void MD5Init(TMD5Context& Context) {
    // The returned text is dropped: finishing the stream is what makes it start afresh.
    Context.Stream.FinalHex();
}

void MD5Update(TMD5Context& Context, const void* Bytes, std::size_t Count) {
    Context.Stream.Update(Bytes, Count);
}

std::string MD5Final(TMD5Context& Context) {
    return Context.Stream.FinalHex();
}

std::string MD5OfBuffer(const void* Bytes, std::size_t Count) {
    return platform::digest::Md5Hex(std::string_view(static_cast<const char*>(Bytes), Count));
}

std::string MD5OfFile(const std::string& FileName, TMD5AbortCallback Abort, void* UserValue) {
    std::string native = platform::files::NativePath(FileName);
    if (native.empty() || !platform::files::GetFileSize(FileName)) return {};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(native.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return {};
    TMD5Context context;
    char block[8192];
    for (;;) {
        std::size_t got = std::fread(block, 1, sizeof block, file.get());
        // A short block means end of file or an error, so the error is ruled out first. A file of
        // 20,000 bytes gives 8,192, 8,192 and 3,616, and the last ends the loop without asking
        // Abort.
        if (got < sizeof block && std::ferror(file.get())) return {};
        MD5Update(context, block, got);
        if (got < sizeof block) break;
        if (Abort && Abort(UserValue)) break;
    }
    return MD5Final(context);
}
