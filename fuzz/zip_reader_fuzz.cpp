// Fuzz target of the zip reader: any bytes open or are refused, every entry's data stream
// through their checks without more than the archive can give, and an archive unpacked
// into a scratch folder writes nothing outside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/zip/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace zip = platform::zip;
    const FuzzInputFile input(data, size, ".zip");
    zip::ArchiveReader reader;
    if (reader.Open(input.path()) != zip::ZipError::Ok) return 0;
    if (reader.Entries().size() * zip::kCentralHeaderSize > size) std::abort();
    for (const zip::Entry& entry : reader.Entries()) {
        zip::SafeRelativeName(entry.name);
        std::uint64_t got = 0;
        const zip::ZipError error = reader.Read(entry, [&](const unsigned char*, std::size_t n) {
            got += n;
            return got <= entry.header.uncompressedSize;
        });
        if (error == zip::ZipError::Ok && got != entry.header.uncompressedSize) std::abort();
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path scratch =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("fuzz-unzip-" + std::to_string(::getpid()));
    const std::filesystem::path out = scratch / "out";
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) return 0;  // the disk refused (full, under load): the bytes did not
    const zip::UnpackResult result = zip::Unpack(reader, out.string());
    for (const std::string& file : result.files)
        if (file.compare(0, out.string().size() + 1, out.string() + "/") != 0) std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(scratch, error))
        if (entry.path() != out) std::abort();  // something landed beside the folder
    std::filesystem::remove_all(scratch, error);
    return 0;
}
