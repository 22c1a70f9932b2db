// Fuzz target of the photo data readers of a photo folder: the same bytes as the ledger
// PHOTO.XML (Shift-JIS, or UTF-8 through its converted copy), as the photo product's
// "写真情報.CSV" and as its own export "フェンデル.CSV". Every reader keeps to its records
// and returns; an early stop of the ledger gives its report row.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/photocheck/own_data_reader.h"
#include "desktop/photocheck/photo_csv_reader.h"
#include "desktop/photocheck/photo_xml_reader.h"
#include "platform/files/files.h"

namespace {

// The photo folder of the process, removed at its end.
struct PhotoFolder {
    PhotoFolder() {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-photo-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(path);
    }
    ~PhotoFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PhotoFolder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"PHOTO.XML", "写真情報.CSV", "フェンデル.CSV"})
        if (platform::files::WriteFileAtomic(folder.path + name, bytes) != platform::files::FileError::Ok) return 0;
    TEIControl control;
    control.Prepare(folder.path);
    TDBExpInpXML ledger(control);
    if (ledger.Import() != 0) std::abort();
    std::string item, value, message;
    if (ledger.IncompleteLedgerRow(item, value, message) != (ledger.Stop != TLedgerStop::None)) std::abort();
    control.Version = 121;
    TDBExpInpCSV csv(control);
    csv.Import();
    TDBExpInpFen own(control);
    own.Import();
    return 0;
}
