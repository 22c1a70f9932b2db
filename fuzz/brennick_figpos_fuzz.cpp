// Fuzz target of the positional figure file reader: the header and its versions, the
// document records, every shape record, fill bitmaps, links and groups, whatever the file
// says; the old form behind a positional header too. What was loaded is saved in the
// positional form and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cad/pdfimport/figure/figs.h"
#include "fuzz/fuzz_files.h"

namespace {

const Cfigpaperdeftbl& Papers() {
    static Cfigpaperdeftbl* table = [] {
        auto* t = new Cfigpaperdeftbl;
        t->AddPaper("a4", 595, 842);
        t->AddPaper("b4", 729, 1032);
        return t;
    }();
    return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".pos");
    Cfigs doc(&Papers());
    Cfigropt options;
    options.noImages = 1;
    if (doc.LoadPositionalFile(file.path().c_str(), &options) < 0) return 0;
    const std::string again = file.path() + ".again";
    Cfigwopt write;
    if (doc.SavePositional(again.c_str(), &write) == 0) {
        Cfigs back(&Papers());
        Cfigropt reread;
        reread.noImages = 1;
        back.LoadPositionalFile(again.c_str(), &reread);
    }
    std::remove(again.c_str());
    return 0;
}
