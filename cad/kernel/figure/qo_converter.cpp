/*
 * Holds a converter's general services: enlisting with the figure manager, settings by name,
 * descriptive texts and the search for another converter. SetProperty and GetProperty find an
 * entry by name in the map from GetAutParamMap and move one value between a VARIANT and the
 * variable the entry addresses, converting by the entry's type. GetConverter walks the manager's
 * list and asks the other converters whether they take a path. A flag per thread, shared by all
 * converters, makes a nested search answer null.
 */
#include "cad/kernel/figure/qo_converter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_conv_item.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/com/bstr_text.h"
#include "platform/text/text.h"

using namespace platform::com;

VT_IMPLEMENT_DYNAMIC(CQoConverter, CObject)

namespace {

using Param = CQoConverter::_tagQOAUT_PARAM;

// Guards GetConverter against a converter's IsLoadEnable calling it again.
thread_local bool t_searching = false;

// The scan stops only at a match or at the entry with a null name, so a map needs that closing
// entry. Of two names that differ only in letter case, the first wins.
const Param* FindParam(const Param* map, const char* name) {
    if (map == nullptr || name == nullptr) return nullptr;
    for (const Param* p = map; p->name != nullptr; ++p)
        if (platform::text::CompareIgnoreAsciiCase(p->name, name) == 0) return p;
    return nullptr;
}

bool IsNumericEntry(int type) {
    return type == VT_I4 || type == VT_R8 || type == VT_BOOL;
}

bool IsNumericValue(VARTYPE vt) {
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT:
    case VT_UINT: case VT_R4: case VT_R8: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// The value's number read as the entry's type; false when it does not convert.
bool ConvertNumber(const VARIANT& from, int type, VARIANT* to) {
    VariantInit(to);
    // An equal type is copied unchanged. Otherwise a VT_I4 of 5 for a VT_BOOL entry, for example,
    // becomes VARIANT_TRUE, which is -1.
    if (from.vt == type) {
        *to = from;
        return true;
    }
    return SUCCEEDED(VariantChangeType(to, &from, 0, static_cast<VARTYPE>(type)));
}

}  // namespace

CQoConverter::CQoConverter() {
    // The derived part does not exist yet, so a virtual call made while enlisting would not reach
    // an override.
    qoEnlistConverter(this);
}

CQoConverter::~CQoConverter() {
    qoWithdrawConverter(this);
}

// Each -2 is returned before anything is stored, so a refused value leaves the setting as it was.
int CQoConverter::SetProperty(const char* name, const VARIANT& value) {
    const Param* map = GetAutParamMap();
    if (map == nullptr) return -9;
    const Param* entry = FindParam(map, name);
    if (entry == nullptr) return -1;

    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT)) {
        v = v->pvarVal;
        if (v == nullptr) return -2;
        if (v->vt == (VT_BYREF | VT_VARIANT)) return 0;
    }

    // Text values as narrow text; a value that counts as the entry's type in number.
    bool isText = false;
    std::string text;
    if (v->vt == VT_BSTR) {
        text = BstrToCp932(v->bstrVal);
        isText = true;
    } else if (v->vt == VT_LPSTR) {
        text = v->pszVal != nullptr ? v->pszVal : "";
        isText = true;
    }

    VARIANT number;
    VariantInit(&number);
    if (IsNumericEntry(entry->type)) {
        if (isText) {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            if (entry->type == VT_R8) {
                number.vt = VT_R8;
                number.dblVal = std::strtod(begin, &end);
            } else {
                const long parsed = std::strtol(begin, &end, 10);
                number.vt = static_cast<VARTYPE>(entry->type);
                if (entry->type == VT_I4)
                    number.lVal = static_cast<std::int32_t>(parsed);
                else
                    number.boolVal = static_cast<VARIANT_BOOL>(parsed);
            }
            // The text is refused only when no number could be read at its start: "12mm" is stored
            // as 12, while "mm" and an empty text give -2.
            if (end == begin) return -2;
        } else if (!IsNumericValue(v->vt & ~VT_BYREF) ||
                   !ConvertNumber(*v, entry->type, &number)) {
            return -2;
        }
    } else if ((entry->type == VT_BSTR || entry->type == VT_LPSTR) && !isText) {
        return -2;
    }

    // A member's offset counts from the start of its own class but is added to this, so
    // CQoConverter has to sit at the start of the derived object. The casts below are unchecked:
    // the entry's type must match the variable's C++ type.
    void* target = entry->isMember != 0 ? reinterpret_cast<char*>(this) + entry->address
                                        : reinterpret_cast<void*>(entry->address);
    switch (entry->type) {
    case VT_I4: *static_cast<std::int32_t*>(target) = number.lVal; break;
    // The variable behind a VT_BOOL entry is a 32-bit int and may receive -1 for true, so its
    // readers must test for non-zero and not for 1.
    case VT_BOOL: *static_cast<std::int32_t*>(target) = number.boolVal; break;
    case VT_R8: *static_cast<double*>(target) = number.dblVal; break;
    case VT_BSTR:
    case VT_LPSTR: *static_cast<CString*>(target) = CString(text); break;
    default: return -2;
    }
    return 0;
}

int CQoConverter::GetProperty(const char* name, VARIANT& value) const {
    std::memset(&value, 0, sizeof value);
    const Param* entry = FindParam(const_cast<CQoConverter*>(this)->GetAutParamMap(), name);
    if (entry == nullptr) return 0;
    const void* source = entry->isMember != 0
                             ? reinterpret_cast<const char*>(this) + entry->address
                             : reinterpret_cast<const void*>(entry->address);
    switch (entry->type) {
    case VT_I4:
        value.vt = VT_I4;
        value.lVal = *static_cast<const std::int32_t*>(source);
        break;
    case VT_BOOL:
        value.vt = VT_BOOL;
        value.boolVal = static_cast<VARIANT_BOOL>(*static_cast<const std::int32_t*>(source));
        break;
    case VT_R8:
        value.vt = VT_R8;
        value.dblVal = *static_cast<const double*>(source);
        break;
    case VT_LPSTR:
        value.vt = VT_LPSTR;
        // No copy is made, so the pointer lasts only until the CString is changed or destroyed.
        value.pszVal = const_cast<char*>(static_cast<const CString*>(source)->GetString());
        break;
    case VT_BSTR:
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringCp932(static_cast<const CString*>(source)->str());
        break;
    default:
        break;
    }
    return 1;
}

int CQoConverter::IsUnitSave(double unit) const {
    return EQSCALE(unit, 1.0);
}

int CQoConverter::GetConvItem(CObArray& items) {
    items.Add(new CQoConvItem(this, 0));
    return 1;
}

CString CQoConverter::GetFilterNameString(int /*verNo*/) {
    const char* type = GetFileTypeString();
    const char* ext = GetFileExtString();
    CString filter;
    if (type == nullptr || ext == nullptr || *type == '\0' || *ext == '\0') return filter;
    filter.Format("%s (*%s)", type, ext);
    return filter;
}

const char* CQoConverter::GetClassStringA() const {
    return GetRuntimeClass()->m_lpszClassName;
}

const char* CQoConverter::GetClassString() {
    if (m_strClassName.IsEmpty()) m_strClassName = GetClassStringA();
    return m_strClassName;
}

CQoConverter* CQoConverter::GetConverter(const char* path, int load) const {
    CQoFigManager* manager = qoFindFigManager();
    if (manager == nullptr || t_searching) return nullptr;
    t_searching = true;
    CQoConverter* found = nullptr;
    // The loops run over a copy, so a converter enlisted while another one is being asked cannot
    // upset them.
    const std::vector<CQoConverter*> list = manager->RefConverters();
    // The whole list is asked in pass 0 before pass 1 begins: if the first converter accepts only
    // in pass 1 and the second accepts in pass 0, the second is returned.
    for (int pass = 0; pass < 2 && found == nullptr; ++pass)
        for (CQoConverter* c : list) {
            if (c == nullptr || c == this) continue;
            if ((load != 0 ? c->IsLoadEnable(path, pass) : c->IsSaveEnable(path, pass)) != 0) {
                found = c;
                break;
            }
        }
    t_searching = false;
    return found;
}
