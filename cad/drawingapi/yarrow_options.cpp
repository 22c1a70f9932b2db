// The display options, which hold for every figure, and the colours of a loaded figure.
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view_ctrl.h"

using namespace yarrow;

namespace {

// The caller code that GCDLL_Initialize accepts.
constexpr std::int32_t kCallerCode = 0x59617277;

// The reference points into the shared state, so a value written through it is what GCDLL_Load
// later reads when it applies the options to a freshly loaded figure.
Options& Opt() {
    return GetState().options;
}

// The member pointer picks the field, so one body serves each plain setter. The value is stored as
// given, with no range check, and the 1 returned says nothing about whether it is a meaningful
// one.
int32_t SetOption(std::int32_t Options::*option, int32_t value) {
    return Run<int32_t>(0, [&] {
        Opt().*option = value;
        return 1;
    });
}

// The option itself is the result, so a 0 from a getter is an ordinary stored value as well.
int32_t GetOption(std::int32_t Options::*option) {
    return Run<int32_t>(0, [&] { return Opt().*option; });
}

// A value that differs from the current one also marks the change for the drawing pass.
int32_t SetTrackedOption(std::int32_t Options::*option, PendingChange change, int32_t value) {
    return Run<int32_t>(0, [&] {
        // The comparison has to come before the store, or the two would be equal and no change
        // would ever be marked. The flag is or-ed in, so a draw order change still waiting
        // survives a fill change. Setting fillElem from 0 to 1 marks it; setting 1 again adds
        // nothing.
        if (Opt().*option != value) GetState().pending |= change;
        Opt().*option = value;
        return 1;
    });
}

// Runs the change on the saved colour information of the slot's figure and stores the
// result as both; `fallback` for an empty slot.
template <class Change>
int32_t ChangeColours(int32_t slot, int32_t fallback, Change&& change) {
    // The callback edits a local copy of the colour information and its return value becomes the
    // caller's result. The copy is stored whatever the callback returns, so a callback that gives
    // up must still leave `info` fit to be stored.
    return Run<int32_t>(fallback, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return fallback;
        ColorInfo info{};
        fig->GetFigInt()->GetSaveColorInfo(&info);
        const int32_t result = change(fig, info);
        StoreColourInfo(fig, info);
        return result;
    });
}

}  // namespace

YARROW_EXPORT int32_t GCDLL_SetBkReverseMode(int32_t mode) {
    return Run<int32_t>(0, [&] {
        Opt().bkReverse = mode;
        // The option keeps the mode as given, while the view control is told 1 for mode 1 and 0
        // for any other: mode 2 is remembered as 2 but switches the reversal off.
        CQoViewCtrl::SetDispBkReverse(mode == 1 ? 1 : 0);
        return 1;
    });
}
YARROW_EXPORT int32_t GCDLL_SetDisplayPenWidth(int32_t value) { return SetOption(&Options::displayPenWidth, value); }
YARROW_EXPORT int32_t GCDLL_IsDisplayPenWidth(void) { return GetOption(&Options::displayPenWidth); }
YARROW_EXPORT int32_t GCDLL_SetPenWidthDetail(int32_t value) { return SetOption(&Options::penWidthDetail, value); }
YARROW_EXPORT int32_t GCDLL_IsPenWidthDetail(void) { return GetOption(&Options::penWidthDetail); }
YARROW_EXPORT int32_t GCDLL_SetFrameDraw(int32_t value) { return SetOption(&Options::frameDraw, value); }
YARROW_EXPORT int32_t GCDLL_IsFrameDraw(void) { return GetOption(&Options::frameDraw); }
YARROW_EXPORT int32_t GCDLL_SetDisplayLinePitch(int32_t value) { return SetOption(&Options::displayLinePitch, value); }
YARROW_EXPORT int32_t GCDLL_IsDisplayLinePitch(void) { return GetOption(&Options::displayLinePitch); }
YARROW_EXPORT int32_t GCDLL_SetWhiteFillWhiteDraw(int32_t value) { return SetOption(&Options::whiteFill, value); }
YARROW_EXPORT int32_t GCDLL_IsWhiteFillWhiteDraw(void) { return GetOption(&Options::whiteFill); }
// The first argument is ignored, since the option is shared by all figures. A new value is marked
// as pending here; a figure loaded later gets the order straight from GCDLL_Load.
YARROW_EXPORT int32_t GCDLL_SetDrawOrder(int32_t, int32_t value) {
    return SetTrackedOption(&Options::drawOrder, kDrawOrderChanged, value);
}
YARROW_EXPORT int32_t GCDLL_GetDrawOrder(int32_t) { return GetOption(&Options::drawOrder); }
YARROW_EXPORT int32_t GCDLL_SetMonoTone(int32_t, int32_t value) { return SetOption(&Options::monoTone, value); }
YARROW_EXPORT int32_t GCDLL_GetMonoTone(int32_t) { return GetOption(&Options::monoTone); }
YARROW_EXPORT int32_t GCDLL_SetDrawFillElem(int32_t, int32_t value) {
    return SetTrackedOption(&Options::fillElem, kFillElemChanged, value);
}
YARROW_EXPORT int32_t GCDLL_GetDrawFillElem(int32_t) { return GetOption(&Options::fillElem); }
// Stored without a pending mark. GCDLL_Load reads it once the figure is in its slot, and only the
// value 1 has an effect there, so set it before loading.
YARROW_EXPORT int32_t GCDLL_SetLayerDrawMode(int32_t, int32_t value) { return SetOption(&Options::layerDrawMode, value); }
YARROW_EXPORT int32_t GCDLL_GetLayerDrawMode(int32_t) { return GetOption(&Options::layerDrawMode); }
YARROW_EXPORT int32_t GCDLL_SetDrawBack(int32_t, int32_t value) { return SetOption(&Options::drawBack, value); }
YARROW_EXPORT int32_t GCDLL_IsDrawBack(int32_t) { return GetOption(&Options::drawBack); }

YARROW_EXPORT int32_t GCDLL_SetBkColor(int32_t slot, uint32_t colour) {
    // The result is the palette index of the colour, so an empty slot answers -1: 0 would be a
    // valid index.
    return ChangeColours(slot, -1, [&](CQoFig* fig, ColorInfo& info) {
        const int index = PlaceColour(fig, info, colour);
        // System pen 0 holds the background as a palette index, not as a colour. When the colour
        // could not be placed the pen keeps its earlier index and the negative number goes back to
        // the caller.
        if (index >= 0) info.SysPen[0].SysPenIndex = static_cast<std::int16_t>(index);
        return index;
    });
}

YARROW_EXPORT int32_t GCDLL_GetBkColor(int32_t slot, uint32_t* colour) {
    return Run<int32_t>(-1, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return -1;
        ColorInfo info{};
        fig->GetFigInt()->GetSaveColorInfo(&info);
        const int32_t number = info.SysPen[0].SysPenIndex;
        // The check keeps the read inside the 256 palette entries. For a number outside them
        // `*colour` is left untouched while the number is still returned, so a caller should look
        // at the result before using the colour.
        if (colour != nullptr && number >= 0 && number <= 255) *colour = info.Palette[number];
        return number;
    });
}

YARROW_EXPORT int32_t GCDLL_SwapColor(int32_t slot, uint32_t colour1, uint32_t colour2) {
    return ChangeColours(slot, 0, [&](CQoFig* fig, ColorInfo& info) {
        const int i = PlaceColour(fig, info, colour1);
        const int j = PlaceColour(fig, info, colour2);
        if (i < 0 || j < 0) return 0;
        // The entries trade colours while their indexes stay put, so whatever refers to an index
        // changes its look. With colour1 at 3 and colour2 at 5, entry 3 now holds colour2 and
        // entry 5 holds colour1.
        info.Palette[i] = colour2;
        info.Palette[j] = colour1;
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_TranslateColor(int32_t slot, uint32_t from, uint32_t to) {
    return ChangeColours(slot, 0, [&](CQoFig* fig, ColorInfo& info) {
        const int i = PlaceColour(fig, info, from);
        if (i < 0) return 0;
        // Only this entry is rewritten. If `to` already stands elsewhere in the palette, both
        // entries hold it afterwards; they are not merged.
        info.Palette[i] = to;
        return 1;
    });
}

// Works only in load mode 1, so GCDLL_SetLoadMode(1) has to come first; in other modes the call
// returns 0 and changes nothing.
YARROW_EXPORT int32_t GCDLL_SetPenColor(int32_t slot, int32_t pen, uint32_t colour, int32_t width) {
    return Run<int32_t>(0, [&] {
        // Outside 0..15 the pen would index past the pen table.
        if (Opt().loadMode != 1 || pen < 0 || pen > 15 || SlotFigure(slot) == nullptr) return 0;
        return ChangeColours(slot, 0, [&](CQoFig* fig, ColorInfo& info) {
            const int index = PlaceColour(fig, info, colour);
            if (index < 0) return 0;
            // The pen refers to the colour by its palette index, so a later GCDLL_TranslateColor
            // or GCDLL_SwapColor on that entry changes the pen's colour too.
            info.Pen[pen].PenIndex = static_cast<std::int16_t>(index);
            info.Pen[pen].PenWidth = static_cast<float>(width);
            return 1;
        });
    });
}

YARROW_EXPORT int32_t GCDLL_UsePenColor(int32_t slot, int32_t value) {
    return Run<int32_t>(-1, [&] {
        // The flag is the reverse of the argument: 0 passes 1, anything else passes 0. GCDLL_Load
        // sets the same flag from the load mode, so a choice made here lasts until the slot is
        // loaded again. The result is -1 with or without a figure.
        if (CQoFig* fig = SlotFigure(slot)) fig->GetFigInt()->SetUsedPenAndColor(value == 0 ? 1 : 0);
        return -1;
    });
}

// Kept for the callers that still call them; they change nothing.
YARROW_EXPORT int32_t GCDLL_RegisterDialog(int32_t) { return Run<int32_t>(-1, [] { return -1; }); }
namespace {
int32_t NoEffect3(int32_t, int32_t, int32_t) {
    return Run<int32_t>(-1, [] { return -1; });
}
}  // namespace
YARROW_EXPORT int32_t GCDLL_SetDXFPen(int32_t a, int32_t b, int32_t c) { return NoEffect3(a, b, c); }
YARROW_EXPORT int32_t GCDLL_SetDXFStyle(int32_t a, int32_t b, int32_t c) { return NoEffect3(a, b, c); }
YARROW_EXPORT int32_t GCDLL_SetLineStyle(int32_t a, int32_t b, int32_t c) { return NoEffect3(a, b, c); }
YARROW_EXPORT int32_t GCDLL_SetLineStyleEx(int32_t a, int32_t b, int32_t c) { return NoEffect3(a, b, c); }
YARROW_EXPORT int32_t GCDLL_SetLineStyleScale(int32_t a, int32_t b, int32_t c) { return NoEffect3(a, b, c); }
YARROW_EXPORT int32_t GCDLL_SetFont(int32_t, int32_t) { return Run<int32_t>(-1, [] { return -1; }); }
YARROW_EXPORT int32_t GCDLL_SetFontEx(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return Run<int32_t>(-1, [] { return -1; });
}
// Success is 0 here, unlike the setters, which return 1. The code is only compared; nothing is
// remembered about the outcome.
YARROW_EXPORT int32_t GCDLL_Initialize(int32_t callerCode) {
    return Run<int32_t>(-1, [&] { return callerCode == kCallerCode ? 0 : -1; });
}
