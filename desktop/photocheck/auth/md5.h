// MD5 (RFC 1321) of buffers and files for the duplicate-photo check: the digest is the 16
// bytes in order, each as two lowercase hexadecimal digits.
#pragma once

#include <cstddef>
#include <string>

#include "platform/digest/digest.h"

struct TMD5Context {
    platform::digest::Md5Stream Stream;
};

void MD5Init(TMD5Context& Context);
void MD5Update(TMD5Context& Context, const void* Bytes, std::size_t Count);
// The digest of everything given since MD5Init; the context starts afresh.
std::string MD5Final(TMD5Context& Context);

std::string MD5OfBuffer(const void* Bytes, std::size_t Count);

// Asked after each block; true stops the reading.
using TMD5AbortCallback = bool (*)(void* UserValue);

// The digest of a file (CP932 path) read in blocks of 8,192 bytes; empty when the file
// cannot be opened, its size cannot be taken or a read fails. A callback that answers
// true stops the reading, and the digest of the bytes read so far is returned.
std::string MD5OfFile(const std::string& FileName, TMD5AbortCallback Abort = nullptr,
                      void* UserValue = nullptr);
