/*
 * Reaches a late-bound marker object by member name and marks or reads point records that stand
 * for externally defined symbols. The marker's accessors go through GetInt, GetDouble, Put and
 * CallBool, which look the name up on each call and turn VARIANT values into plain ones. The
 * static translators need no marker object, and the symbol record works on its own attribute block
 * without the marker.
 */
#include "cad/converters/records/zucv_sxf_rec.h"

#include <cstring>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/util/debug_output.h"

using namespace platform::com;

CZuCvSxfMarker::CZuCvSxfMarker() { AttachDispatch(qoCreateElement("AutQoSxfMarker"), true); }

int CZuCvSxfMarker::GetInt(const char* name) const {
    VARIANT v = GetProperty(GetIdOfName(name));
    // No conversion takes place: a value of another type, such as VT_R8, also reads as 0, and
    // GetDouble treats VT_I4 the same way.
    const int out = v.vt == VT_I4 ? v.lVal : 0;
    VariantClear(&v);
    return out;
}

double CZuCvSxfMarker::GetDouble(const char* name) const {
    VARIANT v = GetProperty(GetIdOfName(name));
    const double out = v.vt == VT_R8 ? v.dblVal : 0.0;
    VariantClear(&v);
    return out;
}

void CZuCvSxfMarker::Put(const char* name, const VARIANT& value) const {
    if (const DISPID id = GetIdOfName(name); id != 0) SetProperty(id, value);
}

int CZuCvSxfMarker::CallBool(const char* name, std::vector<VARIANT> args) const {
    const DISPID id = GetIdOfName(name);
    if (id == 0) return 0;
    VARIANT v = InvokeHelper(id, DISPATCH_METHOD, std::move(args));
    // A 0 can mean an unknown name, an answer that is not boolean, or a plain false; the COM true
    // value of -1 becomes 1.
    const int out = v.vt == VT_BOOL && v.boolVal != 0 ? 1 : 0;
    VariantClear(&v);
    return out;
}

int CZuCvSxfMarker::GetType() const { return GetInt("Type"); }
void CZuCvSxfMarker::SetType(int type) const { Put("Type", I4Variant(type)); }
double CZuCvSxfMarker::GetScale() const { return GetDouble("Scale"); }
void CZuCvSxfMarker::SetScale(double scale) const { Put("Scale", R8Variant(scale)); }
double CZuCvSxfMarker::GetAngle() const { return GetDouble("Angle"); }
void CZuCvSxfMarker::SetAngle(double angle) const { Put("Angle", R8Variant(angle)); }
int CZuCvSxfMarker::GetLayNo() const { return GetInt("LayNo"); }
void CZuCvSxfMarker::SetLayNo(int layer) const { Put("LayNo", I4Variant(layer)); }
int CZuCvSxfMarker::GetPen() const { return GetInt("Pen"); }
void CZuCvSxfMarker::SetPen(int pen) const { Put("Pen", I4Variant(pen)); }
int CZuCvSxfMarker::GetColorNo() const { return GetInt("ColorNo"); }
void CZuCvSxfMarker::SetColorNo(int color) const { Put("ColorNo", I4Variant(color)); }

DPoint CZuCvSxfMarker::GetBase() const {
    if (GetIdOfName("x") == 0 || GetIdOfName("y") == 0) return {0, 0};
    return {GetDouble("x"), GetDouble("y")};
}

void CZuCvSxfMarker::SetBase(const DPoint& base) const {
    // Checking both names first avoids moving only one coordinate.
    if (GetIdOfName("x") == 0 || GetIdOfName("y") == 0) return;
    Put("x", R8Variant(base.x));
    Put("y", R8Variant(base.y));
}

int CZuCvSxfMarker::Attach(IDispatch* record) const {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    // The pointer is only lent: no reference is added here and arg is not cleared, so the caller
    // still owns its own.
    arg.pdispVal = record;
    return record != nullptr ? CallBool("Attach", {arg}) : 0;
}

int CZuCvSxfMarker::Attach(CQoDtbRecord* record) const {
    if (record == nullptr || m_lpDispatch == nullptr) return 0;
    IDispatch* wrapper = CAutQoObject::HandOut(new (std::nothrow) CAutQoDtbRecord(record, nullptr));
    if (wrapper == nullptr) return 0;
    // The argument is an IDispatch pointer, so this picks the other overload and does not recurse.
    const int attached = Attach(wrapper);
    wrapper->Release();  // the marker keeps its own reference while attached
    return attached;
}

IDispatch* CZuCvSxfMarker::Detach() const {
    VARIANT v = GetProperty(GetIdOfName("Detach"));
    // The variant is deliberately left uncleared on this path: its reference passes to the caller,
    // who has to release it.
    if (v.vt == VT_DISPATCH) return v.pdispVal;
    VariantClear(&v);
    return nullptr;
}

int CZuCvSxfMarker::InitMarker() const { return CallBool("InitMarker"); }
int CZuCvSxfMarker::IsMarker() const { return CallBool("IsMarker"); }

int CZuCvSxfMarker::TranslateSxfType(int style) {
    switch (style) {
    // Styles 16 and 19 share type 2, so 16 comes back from TranslateZuCvType as 19.
    case 16: return 2;
    case 17: return 0;
    case 18: return 1;
    case 19: return 2;
    case 20: return 3;
    case 21: return 4;
    case 22: return 5;
    case 23: return 6;
    case 24:
        // SXF has no square with plus: it leaves as type 0 and comes back as an asterisk.
        cad::util::DebugOutput("CZuCvSxfMarker: 点マーカー 24 (四角に十字) は SXF の型 0 になります\n");
        return 0;
    default: return 0;
    }
}

// Types 0 to 6 give 17 to 23, so type 4 gives 21; a type outside that range, such as -1 or 7,
// gives 19.
int CZuCvSxfMarker::TranslateZuCvType(int type) { return type >= 0 && type <= 6 ? (type == 0 ? 17 : 17 + type) : 19; }

// --- the defined symbol -----------------------------------------------------------------

int CZuCvSxfDefSymbolRec::SetInitRecData() {
    ConditionON(carrowby::kZuCvElemCondition);
    SetZuCvDataType(214);
    return 1;
}

int CZuCvSxfDefSymbolRec::InitZuCvRecord() {
    // The base initialisation comes first, so the point type and the symbol marks are set on top
    // of it.
    CZuCvRecord::InitZuCvRecord();
    SetEtype(kEtypePoint);
    return SetInitRecData();
}

int CZuCvSxfDefSymbolRec::IsZuCvSxfDefSymbolRec() const {
    // The extended attribute decides, not data type 214 or the condition bit.
    return carrowby::HasRecEntityProc(*this, kQoSxfUndefSymbolProc);
}

ZuCvExternally_Defined_Symbol_StructDF CZuCvSxfDefSymbolRec::GetData() const {
    ZuCvExternally_Defined_Symbol_StructDF out{};
    // The result of the copy is not passed on, so an all-zero block is the caller's only sign that
    // nothing was copied.
    carrowby::CopyRecBlock(*this, kQoSxfUndefSymbolProc, &out);
    return out;
}
