/*
 * Keeps the list of figure converters and picks one by asking each in turn, by class name or by
 * file extension; the first match wins, so registration order decides. The list holds plain
 * pointers and never deletes a converter. Beside it stand the helpers for a conversion: a scoped
 * object that changes a kernel converter's property and restores it on destruction, a counter of
 * pens in use, and a list that owns its colour-to-pen entries.
 */
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"

#include <cstring>

#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/exceptions.h"

// Only takes the pointer off the list; the converter itself lives on. If it was added twice, one
// call removes just the first entry.
int CZuCvFigConvManager::RemoveFigConverter(CZuCvCustomFigConverter* converter) {
    POSITION p = m_List.Find(converter);
    if (p == nullptr) return 0;
    m_List.RemoveAt(p);
    return 1;
}

CZuCvCustomFigConverter* CZuCvFigConvManager::GetFigConverter(CQoFig& fig, CQoConverter* converter) {
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) {
        // GetNext returns the current entry and moves p on, so p already points past the converter
        // being tested.
        auto* each = static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p));
        if (each->CanConvert(fig, converter) != 0) return each;
    }
    return nullptr;
}

CZuCvCustomFigConverter* CZuCvFigConvManager::GetFigConverter(const char* className) {
    if (className == nullptr) return nullptr;
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) {
        auto* each = static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p));
        if (CString(each->GetRuntimeClass()->m_lpszClassName).CompareNoCase(className) == 0) return each;
    }
    return nullptr;
}

CZuCvCustomFigConverter* CZuCvFigConvManager::FindConverter(const char* ext) {
    // Null is treated as empty text, and strstr finds empty text in any string, so the first
    // listed converter is returned. Otherwise a part is enough: "dx" matches an extension text
    // containing "DXF".
    CString wanted(ext != nullptr ? ext : "");
    wanted.MakeUpper();
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;) {
        auto* each = static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p));
        CString own = each->GetFileExtString();
        own.MakeUpper();
        if (std::strstr(own, wanted) != nullptr) return each;
    }
    return nullptr;
}

int CZuCvFigConvManager::LoadSettings() {
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;)
        static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p))->LoadSettings();
    return 1;
}

int CZuCvFigConvManager::SaveSettings() {
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;)
        static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p))->SaveSettings();
    return 1;
}

int CZuCvFigConvManager::InitializeSetting() {
    int all = 1;
    for (POSITION p = m_List.GetHeadPosition(); p != nullptr;)
        if (static_cast<CZuCvCustomFigConverter*>(m_List.GetNext(p))->InitializeSetting() == 0) all = 0;
    return all;
}

int CZuCvFigConvManager::IsACadConv(CQoConverter* converter) {
    if (converter == nullptr) return 0;
    // Compares the exact run-time class name, with regard to case, so a class derived from either
    // converter under its own name does not count.
    const char* name = converter->GetRuntimeClass()->m_lpszClassName;
    return std::strcmp(name, "CQoDwgConv") == 0 || std::strcmp(name, "CQoDxfConv") == 0 ? 1 : 0;
}

int CZuCvFigConvManager::IsACadAllLayoutOpenMode(CQoConverter* converter) {
    if (IsACadConv(converter) == 0) return 0;
    platform::com::VARIANT value;
    platform::com::VariantInit(&value);
    const int got = converter->GetProperty("ReadAllLayout", value);
    // Worked out before VariantClear, which resets the value.
    const int on = got != 0 && value.lVal == 1 ? 1 : 0;
    platform::com::VariantClear(&value);
    return on;
}

int CZuCvFigConvManager::IsACadAllLayoutOpenMode(CQoFig* fig) {
    return fig != nullptr ? IsACadAllLayoutOpenMode(fig->GetConverter()) : 0;
}

CZuCvFigConvManager* GetZuCvFigConvManager() {
    // Never destroyed before the process ends: converters of modules unloaded late may
    // still take themselves off the list.
    static auto* manager = new CZuCvFigConvManager;
    return manager;
}

// ---- the property setter ----

CTrevanePropertySetter::CTrevanePropertySetter(CQoConverter& converter, const char* name, const VARIANT& value)
    : m_pConverter(&converter), m_strName(name) {
    // The order matters: the variant must be initialised before it receives a value, and the old
    // value must be read before the new one is set, or the destructor would write back the new
    // one.
    platform::com::VariantInit(&m_Saved);
    GetProperty(m_Saved);
    SetProperty(value);
}

// Copying does not touch the converter's property. The copy holds its own duplicate of the saved
// value and writes it back when it is destroyed.
CTrevanePropertySetter::CTrevanePropertySetter(const CTrevanePropertySetter& other)
    : m_pConverter(other.m_pConverter), m_strName(other.m_strName) {
    platform::com::VariantInit(&m_Saved);
    platform::com::VariantCopy(&m_Saved, &other.m_Saved);
}

CTrevanePropertySetter& CTrevanePropertySetter::operator=(const CTrevanePropertySetter& other) {
    if (this == &other) return *this;
    m_pConverter = other.m_pConverter;
    m_strName = other.m_strName;
    platform::com::VariantCopy(&m_Saved, &other.m_Saved);
    return *this;
}

CTrevanePropertySetter::~CTrevanePropertySetter() {
    // Written back before the variant is cleared, while the saved value still exists.
    SetProperty(m_Saved);
    platform::com::VariantClear(&m_Saved);
}

// ---- pens ----

int CZuCvPenArray::AddUsePen() {
    // Pens are taken in order from 0, so the count alone describes them: after three calls
    // IsUsePen accepts 0 to 2. A ninth call answers 0 and leaves the count at 8.
    if (CanAddUsePen() == 0) return 0;
    ++m_nCount;
    return 1;
}

CZuCvFigConvPenAttrList::~CZuCvFigConvPenAttrList() {
    // The pointer array does not free what it points to, so the entries made by Add are deleted
    // here.
    for (INT_PTR i = m_aAttr.GetSize() - 1; i >= 0; --i) delete static_cast<CZuCvFigConvPenAttr*>(m_aAttr[i]);
}

int CZuCvFigConvPenAttrList::Add(int colorNo, int pen) {
    auto* attr = new CZuCvFigConvPenAttr;
    attr->SetColorNo(colorNo);
    attr->SetPen(pen);
    return static_cast<int>(m_aAttr.Add(attr));
}

void CZuCvFigConvPenAttrList::Delete(int index) {
    if (index < 0 || index >= m_aAttr.GetSize()) throw CInvalidArgException();
    delete static_cast<CZuCvFigConvPenAttr*>(m_aAttr[index]);
    // Later entries move down by one, so an index kept from Add may go stale: after deleting entry
    // 1 of three, the former entry 2 is found at 1.
    m_aAttr.RemoveAt(index);
}
