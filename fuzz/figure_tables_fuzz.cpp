// Fuzz target of the figure's stored tables: after a byte that picks the reader, a
// "@UserLogCtrl@", "@FontStyleCtrl@", "@LineStyleCtrl@", "@TipInfoCtrl@", "@LayerCtrl@" or
// "@CQoFigIntExDataRecCtrl@" (named values) block, or the filters' optional layers of a
// figure's "CQoLayerCtrl::ExFilterInfo" extra data, is refused
// or loaded; what loaded is then shown (date texts, display names, dash patterns, filters
// run over every layer) and written out again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cad/kernel/figure/qo_extra_data_fig_testing.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/view/qo_gdi.h"
#include "fuzz/fuzz_archive.h"

namespace {

// Spends the first input byte on choosing a reader and gives it the rest as its block. Six of the
// seven choices go through Run, which loads a fresh table, hands it to a lambda that exercises it
// and then stores it. The seventh places the bytes in a figure's extra data and lets a layer table
// with prepared filters load them from there.
template <class Table, class Use>
void Run(const std::uint8_t* data, std::size_t size, Use use) {
    Table table;
    // The result is not looked at, so the lambda and the store also run on a table as a refusal
    // left it.
    LoadFromFuzzInput(table, data, size);
    use(table);
    StoreForFuzz(table);
}

void LoadOptionalLayers(const std::uint8_t* data, std::size_t size) {
    qo_table_testing::ExtraDataFig fig;
    CQoLayerCtrl layers(&fig);
    CQoFilter filter;
    for (int i = 1; i <= 3; ++i) {
        filter.SetName(i == 1 ? "a" : i == 2 ? "b" : "c");
        filter.SetFilterString("*");
        // Filters a, b and c get link numbers 3, 2 and 1, the reverse of the order they are added
        // in.
        filter.SetLinkNo(static_cast<std::uint16_t>(4 - i));  // out of their order
        layers.AddFilter(filter);
    }
    CQoExtraData* block = fig.extra.GetDataEx("CQoLayerCtrl::ExFilterInfo");
    if (block == nullptr || block->SetSize(size) == 0) return;
    // An empty input skips the copy, since memcpy needs valid pointers even for zero bytes.
    if (size != 0) std::memcpy(block->GetBasePtr(), data, size);
    try {
        layers.LoadExtraData();
    } catch (const CException&) {
        // A refused block is not saved again, unlike the tables that go through Run.
        return;
    }
    for (int i = 0; i < layers.GetFilterCount(); ++i) layers.GetFilter(i)->IsOptionalLayer(40);
    layers.SaveExtraData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A first byte of 9 gives 9 % 7 = 2, the line styles. Changing the divisor or the numbering
    // sends existing corpus files to other readers.
    const std::uint8_t kind = data[0] % 7;
    ++data;
    --size;
    if (kind == 0) {
        Run<CQoUserLogCtrl>(data, size, [](CQoUserLogCtrl& t) {
            for (int i = 0; i < t.GetCount(); ++i) t[i].GetDateString(1, 1);
        });
    } else if (kind == 1) {
        Run<CQoFontStyleCtrl>(data, size, [](CQoFontStyleCtrl& t) {
            for (int i = 0; i < t.GetCount(); ++i) {
                t[i].GetName(7);
                t[i].IsMBCSFont();
                // Looks up a name the table itself gave, so the search meets stored text.
                t.GetIndex(t[i].GetName(3));
            }
        });
    } else if (kind == 2) {
        Run<CQoLineStyleCtrl>(data, size, [](CQoLineStyleCtrl& t) {
            CQoGdi gdi;
            t.UpdateGdi(&gdi, 3.78);
            for (int i = 0; i < t.GetCount(); ++i) t[i].IsSolid();
        });
    } else if (kind == 4) {
        Run<CQoTipInfoCtrl>(data, size, [](CQoTipInfoCtrl& t) {
            const DSize size{20, 10};
            t.SetTipSize(&size, 1);
            for (int i = 0; i < static_cast<int>(t.GetCount()); ++i) {
                CQoElemArray part;
                t[i].GetTipDt(1, &part);
                t[i].BuildEntTip();
                t.GetTipKind(t[i].GetNo());
            }
        });
    } else if (kind == 6) {
        LoadOptionalLayers(data, size);
    } else if (kind == 5) {
        Run<CQoFigIntExDataRecCtrl>(data, size, [](CQoFigIntExDataRecCtrl& t) {
            for (int i = 0; i < t.GetCount(); ++i) {
                t.GetDouble(t[i].GetKey());
                t[i].GetInt();
                t[i].GetFloat();
            }
        });
    } else {
        // Only kind 3 gets here, as the branches above take 0, 1, 2, 4, 5 and 6.
        Run<CQoLayerCtrl>(data, size, [](CQoLayerCtrl& t) {
            // The caps hold one input to 8 x 64 = 512 filter calls, however many filters and
            // layers it declares.
            for (int f = 0; f < t.GetFilterCount() && f < 8; ++f)
                for (int i = 0; i < t.GetCount() && i < 64; ++i) t.GetFilter(f)->Filterring(t[i]);
            // Removed before Run stores the table, so the write also covers one changed since its
            // load.
            if (t.GetCount() > 0) t.Remove(0);
        });
    }
    return 0;
}
