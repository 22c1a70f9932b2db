// Fuzz target of the CMap parser: the bytes as an embedded CMap program, parsed into a
// CID map (and a ToUnicode map, whose bf destinations are UTF-16 texts), then looked up
// at the edges of every range kept. Ranges stay whole, so a 32-bit range costs nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/pdf/cidmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    Ctounicode map(1, 0);
    if (map.ParseCMap(data, static_cast<int>(size)) < 0) return 0;
    if (map.BuildIndex() < 0) return 0;
    std::u16string text;
    for (int i = 0; i < map.GetCount(); ++i) {
        const Ccidmapentry* entry = map.EntryAt(i);
        if (map.FindRange(entry->first) == nullptr || map.FindRange(entry->last) == nullptr) std::abort();
        map.Lookup(entry->last, 0);
        map.LookupText(entry->first, &text);
        if (map.FindByValue(entry->value) == nullptr) std::abort();
    }
    return 0;
}
