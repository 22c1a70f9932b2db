// Fuzz target of the TrueType reader and rebuild: the bytes as a font file, read as a
// single font and as face 1 of a collection; glyph look-ups, the outline list, the
// glyph table, the substitution table and a rebuild into a counting writer (without
// Unicode tables, so the name table is not made).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/fonts/ttfparam.h"
#include "cad/pdfimport/pdf/wttfont.h"

namespace {

using Reader = Cwttfacereader;

int Count(const void*, void* user, std::size_t count) {
    *static_cast<std::size_t*>(user) += count;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    for (int face : {0, 1}) {
        Reader font;
        font.SetSource(file);
        std::int32_t glyph = 0, length = 0;
        for (std::uint32_t code : {0x20u, 0x41u, 0x3042u, 0xFFFFu})
            if (font.GetGlyph(code, &glyph, face, &length) == 0 && (glyph < 0 || glyph > 0xFFFF)) std::abort();
        Clongtbl list;
        if (font.ListOutlineGlyphs(&list, face) == 0)
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetValue(i, nullptr) <= 0 || list.GetValue(i, nullptr) >= font.GetNumGlyphs()) std::abort();
        font.BuildGlyphTable();
        font.LoadGsub();
        font.Clear();
        font.SetSource(file);
        const Cwttpair pairs[] = {{0x20, 1}, {0x41, 2}};
        Cwttrebuild rebuild;
        std::size_t written = 0;
        rebuild.writer = Count;
        rebuild.user = &written;
        rebuild.pairs = pairs;
        rebuild.pairCount = 2;
        rebuild.newCmap = face;
        rebuild.face = face;
        // Without Unicode tables the rebuild stops at the name table; the later steps
        // run on what was loaded.
        if (font.Rebuild(rebuild) == -13 && font.MakeOs2(1, -120, 1, &length, 0) == 0) font.WriteFont(Count, &written);
    }
    std::fclose(file);
    return 0;
}
