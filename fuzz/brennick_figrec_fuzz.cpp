// Fuzz target of the record-layout figure files of versions 2.00 to 3.00: the version
// word, the document sections and every shape record, groups and clips with members.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/figure/figposfile.h"
#include "cad/pdfimport/figure/figrecfile.h"
#include "cad/pdfimport/figure/figs.h"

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
    Cfigposin in;
    in.name = "fuzz.fig";
    in.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    Cfigs doc(&Papers());
    fig_readrecordfile(&doc, &in);
    // A second file into a document that holds shapes reads its sections into a scratch one.
    in.Seek(0);
    fig_readrecordfile(&doc, &in);
    return 0;
}
