// ZuCvCast: a kernel object of a figure seen through its converter-kernel class. The
// converter kernel's figure services make every object of a figure made with them of the
// converter kernel's class, so the cast asks the services: an object that knows its figure
// (the figure itself, its controls) asks its figure; a database, a style or another entry
// of a control's table knows no figure and is asked through the control that holds it.
// Null for an object of a figure the converter kernel's services did not make, or of none;
// null stays null.
#pragma once

#include <type_traits>

class FigServices;
class CQoFig;
class CQoDtb;
class CQoDtbCtrl;
class CQoCharStyle;
class CQoCharStyleCtrl;
class CQoLayer;
class CQoLayerCtrl;
class CQoLineStyle;
class CQoLineStyleCtrl;
class CQoFontStyle;
class CQoFontStyleCtrl;
class CQoTipInfo;
class CQoTipInfoCtrl;
class CQoExtraData;
class CQoExtraDataCtrl;
class CQoView;
class CQoViewCtrl;

// The converter kernel's figure services; whether a figure's services are they (false
// for no figure).
const FigServices& ZuCvFigServices();
bool IsZuCvServices(const FigServices& services);
bool IsZuCvFigure(const CQoFig* fig);

// Whether the control holds the object as one its figure's services made: a database in
// its own slot that is no work set's overlay (the kernel's own class in every figure), an
// entry of its table under the entry's own number or name.
bool ZuCvHolds(const CQoDtbCtrl& ctrl, const CQoDtb& dtb);
bool ZuCvHolds(const CQoCharStyleCtrl& ctrl, const CQoCharStyle& style);
bool ZuCvHolds(const CQoLayerCtrl& ctrl, const CQoLayer& layer);
bool ZuCvHolds(const CQoLineStyleCtrl& ctrl, const CQoLineStyle& style);
bool ZuCvHolds(const CQoFontStyleCtrl& ctrl, const CQoFontStyle& style);
bool ZuCvHolds(const CQoTipInfoCtrl& ctrl, const CQoTipInfo& info);
bool ZuCvHolds(const CQoExtraDataCtrl& ctrl, const CQoExtraData& block);
bool ZuCvHolds(const CQoViewCtrl& ctrl, const CQoView& view);

namespace zucv_cast {
template <class>
inline constexpr bool kKnowsNoFigure = false;
}  // namespace zucv_cast

// A figure, or an object that knows its figure.
template <class View, class Kernel>
View* ZuCvCast(Kernel* object) {
    if (object == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<CQoFig, Kernel>) {
        return IsZuCvServices(object->GetServices()) ? static_cast<View*>(object) : nullptr;
    } else if constexpr (requires { object->GetFig(); }) {
        return IsZuCvFigure(object->GetFig()) ? static_cast<View*>(object) : nullptr;
    } else {
        static_assert(
            zucv_cast::kKnowsNoFigure<Kernel>,
            "a database (CQoDtb), a style (CQoCharStyle, CQoLineStyle, CQoFontStyle) or a "
            "table entry (CQoLayer, CQoTipInfo, CQoExtraData, CQoView) knows no figure: cast it "
            "with ZuCvCast<View>(control, object), through the control that holds it");
        return nullptr;
    }
}

// A database, a style or a table entry, through the control that holds it.
template <class View, class Holder, class Kernel>
View* ZuCvCast(const Holder& holder, Kernel* object) {
    if (object == nullptr) return nullptr;
    return IsZuCvFigure(holder.GetFig()) && ZuCvHolds(holder, *object) ? static_cast<View*>(object)
                                                                       : nullptr;
}
