/*
 * Moves a structure's type, length and colour between memory and the XML root of a file's info
 * part. Writing and reading both run the base class first, which handles the type, and stop with 0
 * when it fails. The sized class then adds length and colour, and on reading also demands its own
 * kind.
 */
#include "cad/convkernel/road/zucv_struct_info.h"

#include <cstdlib>

namespace {

// Reuses an existing child, so writing a part twice replaces the value instead of adding a
// duplicate.
CZuXmlNode Child(CZuXmlNode& root, const char* name) {
    return root.IsExistNode(name) ? root.GetNode(name) : root.AddChildNode(name);
}

double UnitFactor(const CString& unit) {
    if (unit.CompareNoCase("cm") == 0) return 10.0;
    if (unit.CompareNoCase("m") == 0) return 1000.0;
    return 1.0;
}

}  // namespace

STRUCT_TYPE CZuCvStructCustomInfo::GetType() const {
    if (m_strType.IsEmpty() || m_strType.CompareNoCase("Horizontal") == 0) return STRUCT_TYPE_HORIZONTAL;
    if (m_strType.CompareNoCase("Vertical") == 0) return STRUCT_TYPE_VERTICAL;
    return STRUCT_TYPE_INVALID;
}

int CZuCvStructCustomInfo::GetValue(CZuStructInfoXmlDocument& part) const {
    CZuXmlNode root = part.GetRootNode();
    if (root.IsNull()) return 0;
    Child(root, "Type").SetValue(m_strType);
    return 1;
}

int CZuCvStructCustomInfo::SetValue(CZuStructInfoXmlDocument& part) {
    if (!part.CheckHeaderInfo() || !part.IsReadVersionStructInfo()) return 0;
    const CZuXmlNode root = part.GetRootNode();
    // A missing "Type" leaves the type set by the constructor, so the kind check of the sized
    // class still passes.
    if (root.IsExistNode("Type")) m_strType = root.GetNode("Type").GetValue();
    return 1;
}

CZuCvStructSizedInfo::CZuCvStructSizedInfo(CMVCEventSubject* subject, const char* type, STRUCT_TYPE kind)
    : CZuCvStructCustomInfo(subject), m_kind(kind), m_sTotalLength(6, 6, 0) {
    SetType(type);
}

void CZuCvStructSizedInfo::SetTotalLength(double length) { m_sTotalLength.SetNum(length); }

void CZuCvStructSizedInfo::SetTotalLength(const char* length) {
    const CQoNumString text(length != nullptr ? length : "");
    // Null and empty text both clear the length, which keeps "Length" out of the written part.
    if (text.IsEmpty()) {
        m_sTotalLength = CString();
        return;
    }
    SetTotalLength(text.GetDouble());
}

int CZuCvStructSizedInfo::GetValue(CZuStructInfoXmlDocument& part) const {
    if (!CZuCvStructCustomInfo::GetValue(part)) return 0;
    CZuXmlNode root = part.GetRootNode();
    if (!m_sTotalLength.IsEmpty()) {
        CZuXmlNode length = Child(root, "Length");
        length.SetAttr("unit", "mm");
        length.SetValue(m_sTotalLength);
    }
    if (m_nColor != -1) {
        CString color;
        color.Format("%d", m_nColor);
        Child(root, "Color").SetValue(color);
    }
    return 1;
}

int CZuCvStructSizedInfo::SetValue(CZuStructInfoXmlDocument& part) {
    // The base call must come first, since GetType judges the type it has just stored.
    if (!CZuCvStructCustomInfo::SetValue(part) || GetType() != m_kind) return 0;
    const CZuXmlNode root = part.GetRootNode();
    if (root.IsExistNode("Length")) {
        const CZuXmlNode length = root.GetNode("Length");
        // strtod stops at the first character that is no number; "2.5" in "m" becomes 2500.
        SetTotalLength(std::strtod(length.GetValue(), nullptr) * UnitFactor(length.GetAttr("unit")));
    }
    // Without "Color" the colour goes back to -1, while a missing "Length" leaves the length as it
    // was.
    m_nColor = root.IsExistNode("Color") ? std::atoi(root.GetNode("Color").GetValue()) : -1;
    return 1;
}
