#include "cad/kernel/automation/aut_args.h"

#include "cad/kernel/automation/aut_elem_value.h"

using platform::com::VARIANT;

bool AutQoPointArg(const VARIANT& given, DPoint fallback, DPoint* out) {
    using namespace platform::com;
    const VARIANT& v =
        given.vt == (VT_BYREF | VT_VARIANT) && given.pvarVal ? *given.pvarVal : given;
    if (v.vt == VT_EMPTY || v.vt == VT_ERROR) {
        *out = fallback;
        return true;
    }
    auto* point = v.vt == VT_DISPATCH ? CAutQoObject::FindArg<CAutQoDtPoint>(v.pdispVal) : nullptr;
    if (!point) return false;
    *out = point->GetData();
    return true;
}
