/*
 * Answers by address whether a control of the figure holds a given object, with one ZuCvHolds
 * overload per kind of control. The character-style getters ask the kernel's table and hand its
 * result, together with the table, to ZuCvCast. GetActive and GetDimActive go through the active
 * number, which InitZuCvCharStyle settles last, once it has emptied the table and added its nine
 * styles.
 */
#include "cad/convkernel/model/zucv_model.h"

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"

namespace {

// The entry the control files under the entry's own key comes first (the tables keep a
// map of their numbers); a table that files two entries under one number (read so from a
// file) is walked.
template <class Ctrl, class Entry>
bool InTable(const Ctrl& ctrl, const Entry& entry, const Entry* byKey) {
    if (byKey == &entry) return true;
    // Reached when the key gives nothing or another entry: if two entries share number 3 and the
    // lookup returns the first, the second is still found here.
    for (int i = 0; i < static_cast<int>(ctrl.GetCount()); ++i)
        if (ctrl.GetAt(i) == &entry) return true;
    return false;
}

}  // namespace

bool ZuCvHolds(const CQoDtbCtrl& ctrl, const CQoDtb& dtb) {
    // There is no walk here: a database counts only if its own number leads back to it, and a
    // CQoDtbTemp is refused even then.
    return ctrl.GetPtr(dtb.GetDtbNo()) == &dtb && !dtb.IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp));
}

bool ZuCvHolds(const CQoCharStyleCtrl& ctrl, const CQoCharStyle& style) {
    return InTable(ctrl, style, ctrl.GetStyle(style.GetStyleNo()));
}

bool ZuCvHolds(const CQoLayerCtrl& ctrl, const CQoLayer& layer) {
    return InTable(ctrl, layer, ctrl.GetLayer(static_cast<int>(layer.GetNo())));
}

bool ZuCvHolds(const CQoLineStyleCtrl& ctrl, const CQoLineStyle& style) {
    return InTable(ctrl, style, ctrl.GetStyle(style.GetStyleNo()));
}

bool ZuCvHolds(const CQoFontStyleCtrl& ctrl, const CQoFontStyle& style) {
    return InTable(ctrl, style, ctrl.GetStyle(style.GetStyleNo()));
}

bool ZuCvHolds(const CQoTipInfoCtrl& ctrl, const CQoTipInfo& info) {
    return InTable(ctrl, info, ctrl.GetTipInfo(info.GetNo()));
}

bool ZuCvHolds(const CQoExtraDataCtrl& ctrl, const CQoExtraData& block) {
    // Without a key the null never matches, so this is a walk from index 0.
    return InTable(ctrl, block, static_cast<const CQoExtraData*>(nullptr));
}

bool ZuCvHolds(const CQoViewCtrl& ctrl, const CQoView& view) {
    return InTable(ctrl, view, ctrl.GetView(view.GetNo()));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetAt(int index) const {
    return ZuCvCast<CZuCvCharStyle>(*this, CQoCharStyleCtrl::GetAt(index));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetStyle(const char* name) const {
    return ZuCvCast<CZuCvCharStyle>(*this, CQoCharStyleCtrl::GetStyle(name));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetStyle(unsigned number) const {
    // The cast keeps the low 16 bits only, so 65539 would look up style 3.
    return ZuCvCast<CZuCvCharStyle>(*this,
                                    CQoCharStyleCtrl::GetStyle(static_cast<std::uint16_t>(number)));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetActive() const { return GetStyle(static_cast<unsigned>(GetActiveNo(0))); }

CZuCvCharStyle* CZuCvCharStyleCtrl::GetDimActive() const { return GetStyle(static_cast<unsigned>(GetActiveNo(1))); }

int CZuCvCharStyleCtrl::InitZuCvCharStyle() {
    Remove(-1);
    static constexpr double kHeights[9] = {1.8, 2.5, 3.5, 5.0, 7.0, 10.0, 14.0, 20.0, 1.8};
    for (int i = 0; i < 9; ++i) {
        const double h = kHeights[i];
        ChrInfo info{};
        info.Height = h;
        info.Width = h * 0.5;
        info.Space = 1.0;
        info.LineSpace = 1.0;
        info.Attr.ColorNo = static_cast<std::uint16_t>(GetWhiteNo(GetFig()) + 1);
        info.Attr.FontNo = static_cast<std::uint8_t>(GetGothicFontNo(GetFig()));

        CQoCharStyle style;
        style.SetAttr(0);
        // The ninth entry (i = 8) repeats 1.8 merely as a stored size; with both flags 0 it is the
        // free style.
        const int sized = i < 8 ? 1 : 0;
        style.UseHeight(sized);
        style.UseWidth(sized);
        CString name;
        if (i < 8)
            name.Format(ZuCvString(16031), h);
        else
            name = ZuCvString(16032);
        style.SetName(name);
        style.SetChrInfo(&info, 0);
        Add(style, -1);
    }
    // Positions in kHeights, not style numbers: 3 is 5.0 and 2 is 3.5. They follow the loop
    // because the entries must exist first.
    SetActiveIndex(3, 0);
    SetActiveIndex(2, 1);
    SetModifiedFlag(1);
    return 1;
}
