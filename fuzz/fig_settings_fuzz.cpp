// Fuzz target of the figure settings readers: the first byte chooses the settings block
// (0) or the "@CharStyleCtrl@" block (1); the rest is read, refused or loaded, the result
// is used and written out again.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "fuzz/fuzz_archive.h"

namespace {

template <class T>
void ReadAndWrite(T& object, const std::uint8_t* data, std::size_t size) {
    LoadFromFuzzInput(object, data, size);
    StoreForFuzz(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] == 0) {
        CQoFigInt fig;
        ReadAndWrite(fig, data + 1, size - 1);
        fig.GetColorPalette(fig.GetSystemColor(0x10000 | (size & 0xF)));
        fig.GetPenColor(static_cast<int>(size & 0xF));
        ColorInfo colours;
        fig.GetColorInfo(&colours);
        qoCheckPaletteIndex(&colours);
    } else {
        CQoCharStyleCtrl styles;
        ReadAndWrite(styles, data + 1, size - 1);
        for (int i = 0; i < styles.GetCount(); ++i) {
            ChrInfo info{};
            styles[i].GetChrInfo(&info, 1);
            styles[i].IsEqual(&info, 0);
        }
        styles.GetActiveNo(0);
        styles.Add(CQoCharStyle(), -1);
        styles.Remove(0);
    }
    return 0;
}
