#include "cad/convkernel/model/zucv_model.h"

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_cad_utils.h"

CZuCvCharStyle* CZuCvCharStyleCtrl::GetAt(int index) const {
    return ZuCvCast<CZuCvCharStyle>(CQoCharStyleCtrl::GetAt(index));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetStyle(const char* name) const {
    return ZuCvCast<CZuCvCharStyle>(CQoCharStyleCtrl::GetStyle(name));
}

CZuCvCharStyle* CZuCvCharStyleCtrl::GetStyle(unsigned number) const {
    return ZuCvCast<CZuCvCharStyle>(CQoCharStyleCtrl::GetStyle(static_cast<std::uint16_t>(number)));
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
    SetActiveIndex(3, 0);
    SetActiveIndex(2, 1);
    SetModifiedFlag(1);
    return 1;
}
