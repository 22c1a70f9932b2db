/*
 * Walks the elements of a drawing's sheets and files each design attribute by the hash of its work
 * type and then by record identifier. Build empties the old result and starts the walk, which
 * calls FindDesignAttrFunc for the records; that passes the attributes on to SetDesignAttr. The
 * amount queries read the finished groups, and GetCalcAmount also follows a work type back through
 * its earlier names. Later changes to the drawing show only after another Build.
 */
#include "cad/convkernel/designcheck/zucv_design_attr_classify.h"

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

double CKoshuItem::Sum() const {
    double sum = 0;
    for (const auto& [id, amount] : m_amounts) sum += amount;
    return sum;
}

CZuCvDesignAttrClassify::CZuCvDesignAttrClassify(CQoFig* fig) {
    if (fig != nullptr) Build(fig);
}

int CZuCvDesignAttrClassify::Build(CQoFig* fig) {
    // Both containers go together, because m_byKey points to groups that m_groups owns.
    m_groups.clear();
    m_byKey.clear();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr || ZuCvSheetCtrl(fig) == nullptr) return GetCount();
    CPtrArray sheets;
    const int count = ZuCvSheetCtrl(fig)->GetSheets(sheets, 1);
    for (int i = 0; i < count && i < sheets.GetSize(); ++i) {
        const int dtb = static_cast<CQoDtb*>(sheets[i])->GetDtbNo();
        // The object travels as the user argument, and FindDesignAttrFunc casts it back.
        fig->GetDtbCtrl()->LoopRead(dtb, 0x401, &FindDesignAttrFunc, reinterpret_cast<long>(this), 1);
    }
    return GetCount();
}

int CZuCvDesignAttrClassify::FindDesignAttrFunc(std::uint32_t /*mode*/, CQoDtbRecord* record, long user) {
    auto* classify = reinterpret_cast<CZuCvDesignAttrClassify*>(user);
    if (record == nullptr || classify == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*record);
    if (view.HasDesignAttr() == 0) return 0;
    CString guid;
    double value = 0;
    unsigned long id = 0;
    unsigned short word = 0;
    if (view.GetDesignAttr(&guid, &value, &id, &word) != 0) classify->SetDesignAttr(guid, value, id, word);
    return 0;
}

void CZuCvDesignAttrClassify::SetDesignAttr(const char* name, double value, unsigned long id, unsigned short word) {
    const std::int64_t key = GetZuCvHash64(name, 0);
    // A reference into the map: a new key starts as null, and the assignment below fills that same
    // slot. Groups are held by unique_ptr, so their addresses stay valid while the vector grows.
    Group*& group = m_byKey[key];
    if (group == nullptr) {
        m_groups.push_back(std::make_unique<Group>());
        group = m_groups.back().get();
    }
    (*group)[id] = ClassifyDesignAttr{value, word};
}

const CZuCvDesignAttrClassify::Group* CZuCvDesignAttrClassify::Find(const char* name) const {
    // Must hash exactly as SetDesignAttr does, or stored groups would not be found.
    const auto found = m_byKey.find(GetZuCvHash64(name, 0));
    return found != m_byKey.end() ? found->second : nullptr;
}

int CZuCvDesignAttrClassify::GetCount() const {
    int count = 0;
    for (const auto& group : m_groups) count += static_cast<int>(group->size());
    return count;
}

// Entries come in ascending identifier order, as the map keeps them. The arrays must hold as many
// entries as a call with null values returns; identifiers are written only together with values.
int CZuCvDesignAttrClassify::GetCalcKoshuAmount(const char* name, double* values, int* identifiers) const {
    const Group* group = name != nullptr ? Find(name) : nullptr;
    if (group == nullptr) return 0;
    if (values != nullptr) {
        int k = 0;
        for (const auto& [id, attr] : *group) {
            values[k] = attr.Value;
            if (identifiers != nullptr) identifiers[k] = static_cast<int>(id);
            ++k;
        }
    }
    return static_cast<int>(group->size());
}

int CZuCvDesignAttrClassify::GetCalcKoshuRange(const char* name, CStringList& list) const {
    if (name != nullptr && *name != 0) {
        list.AddHead(name);
        CString current = name;
        CString previous;
        while (CZuKoshuManager::Instance()->GetPrevHistory(current, previous) != 0 && !previous.IsEmpty()) {
            // Each earlier name goes in front, so C, once B, once A, ends as A, B, C.
            list.AddHead(previous);
            current = previous;
            // Emptied so that an old name left in place cannot be taken for a new answer.
            previous.Empty();
        }
    }
    return list.IsEmpty() ? 0 : 1;
}

double CZuCvDesignAttrClassify::GetCalcAmount(const char* name) const {
    CStringList names(10);
    // When an override reports no range, the name still counts by itself.
    if (GetCalcKoshuRange(name, names) == 0 && name != nullptr) names.AddTail(name);
    return GetCalcAmount(names, name);
}

double CZuCvDesignAttrClassify::GetCalcAmount(const CStringList& names, const char* name) const {
    if (name == nullptr || names.IsEmpty()) return 0;
    CKoshuItem amounts;
    for (POSITION position = names.GetHeadPosition(); position != nullptr;) {
        const CString& listed = names.GetNext(position);
        const Group* group = Find(listed);
        if (group == nullptr) continue;
        const bool own = listed.CompareNoCase(name) == 0;
        // Names run from oldest to newest, so a later amount replaces an earlier one. Asked for C:
        // A gives 1=10 and 2=0 (bit 0 set), B gives 3=30, C gives 1=15 and 4=4, in total 49.
        // Storing 0 instead of skipping keeps the identifier counted.
        for (const auto& [id, attr] : *group) amounts.SetAt(id, (attr.Word & 1) != 0 && !own ? 0.0 : attr.Value);
    }
    // NaN marks that nothing was found, which a true sum of 0 must not be confused with.
    return amounts.GetCount() > 0 ? amounts.Sum() : GetQNaN();
}
