// Fuzz target of the photo checker's JPEG and Exif readers: any file is opened for its
// head, its dates read and rewritten (the rewrite goes through a copy beside the file).
#include <cstddef>
#include <cstdint>

#include "desktop/photocheck/exif_info.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".jpg");
    TExifInfo info;
    info.Open(input.path());
    info.DateTimeOriginalText();
    info.DateTimeOriginal();
    info.EntryText(info.Ifd0Entry(kTagDateTime));
    info.EntryText(info.ExifEntry(kTagDateTimeDigitized));
    try {
        info.SetDateTime(43000.5);
    } catch (const vcl::Exception&) {
        // A head that cannot be written back: reported to the caller, nothing broken.
    }
    return 0;
}
