// Fuzz target of the figure text loader: the head, the document and settings blocks, the
// page index and page loads, every shape block, stored blocks and raw runs, whatever the
// file says. The first byte chooses a whole-file load or an index with a page load, and
// whether a key request is at hand; what was loaded is saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/figure/figs.h"
#include "fuzz/fuzz_files.h"

namespace {

int GiveKey(Cfigdocinf* info, void*) {
    const unsigned char key[5] = {1, 2, 3, 4, 5};
    return info->SetKey(key);
}

const Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl* table = [] {
        auto* t = new Cfigpaperdeftbl;
        t->AddPaper("a4", 595, 842);
        t->AddPaper("free", 595, 842);
        return t;
    }();
    return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    FuzzInputFile file(data + 1, size - 1, ".vrd");
    Cfigs doc(&Papers());
    Cfigropt options;
    options.noImages = 1;
    if (mode & 1) options.keyRequest = GiveKey;
    int result = 0;
    if (mode & 2) {
        const int pages = doc.LoadFile(file.path().c_str(), &options);
        if (pages > 0) result = doc.LoadPage(file.path().c_str(), &options, 1 + (mode >> 2) % pages);
        else result = pages;
    } else {
        result = doc.LoadWhole(file.path().c_str(), &options);
    }
    if (result < 0) return 0;
    // What was read must save and read back.
    const std::string again = file.path() + ".again";
    Cfigwopt write;
    if (doc.SaveFile(again.c_str(), &write) == 0) {
        Cfigs back(&Papers());
        Cfigropt reread;
        reread.noImages = 1;
        reread.keyRequest = GiveKey;
        back.LoadWhole(again.c_str(), &reread);
    }
    std::remove(again.c_str());
    return 0;
}
