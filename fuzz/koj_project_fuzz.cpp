// Fuzz target of the construction-project files: the input is the set file, the backup
// file and the project file, separated by 0x01 bytes; any bytes read without a crash or
// undefined behaviour, and never more than 50 entries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/project/trx_koj_dat.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"

namespace {

// The family folder the inputs are written into, removed when the process ends.
struct Scratch {
    Scratch()
        : root(platform::files::PrivateTempFolder() + "kojfuzz" + std::to_string(getpid()) + "/") {
        ForceDirectoriesEx(root + "KOJ/Def");
        platform::files::WriteFileAtomic(root + "prog", "");
    }
    ~Scratch() { DeleteFolderTree(root); }
    std::string root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const std::string& root = scratch.root;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* files[] = {"KOJ/Def/KOJSET.SET", "KOJ/Def/BACKUP.KOJ", "P.KOJ"};
    for (const char* file : files) {
        const size_t cut = input.find('\x01');
        platform::files::WriteFileAtomic(root + file, input.substr(0, cut));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    }
    TTrxKojDat dat(root + "prog");
    if (dat.LoadFromFile(root + "P.KOJ") != 0 || dat.EntryCount > TTrxKojDat::kMaxEntries)
        std::abort();
    for (int i = 1; i <= dat.EntryCount; ++i) dat.GetValue(dat.Entry(i).EntryTag);
    return 0;
}
