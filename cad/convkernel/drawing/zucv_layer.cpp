/*
 * Reads and changes the converter settings stored on a layer, reads meaning out of layer names,
 * and collects the elements of a layer. Getters go through Info, which completes a missing or
 * short attribute, and setters through SetField, which writes the whole block back, so even a read
 * can store data on the layer. The controller finds layers by list index or by layer number, two
 * different keys, and passes the work on to the layer. GetAllElem instead walks the figure's
 * databases with GetAllElemFunc as its callback.
 */
#include "cad/convkernel/drawing/zucv_layer.h"

#include <cstring>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/model/zucv_cast.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/exceptions.h"
#include "platform/text/text.h"

// Flag 0x100 is tested before 0x4000, so Cond 0x4100 yields 0xFFFF and not the parameter's number.
// With Cond 0 a record on layer 3 stays on 3 even if the parameter says 9; only a record on 0xFFFF
// takes the 9.
unsigned GetArrangeLayNo(const CQoDtbRecord& rec, const ArrangeParam* param) {
    const unsigned own = rec.GetLayNo();
    if (param == nullptr) return own;
    if ((param->Cond & 0x100) != 0) return 0xFFFF;
    if (own == 0xFFFF || (param->Cond & 0x4000) != 0) return param->LayNo;
    return own;
}

// Overwrites the whole attribute with the defaults, so settings already stored are lost: a line
// style of 7 is 0 afterwards.
int CZuCvLayer::InitZuCvLayer() {
    const ZuCvLayerInfo info;
    return SetAttr(kZuCvLayerInfoName, &info, sizeof info);
}

ZuCvLayerInfo* CZuCvLayer::Info() {
    unsigned long size = 0;
    const void* data = GetAttr(kZuCvLayerInfoName, &size);
    if (data == nullptr || size < sizeof(ZuCvLayerInfo)) {
        // A short attribute of an older file keeps what it has; the rest are defaults.
        ZuCvLayerInfo info;
        // This branch sees data only when it is shorter than 52 bytes, so the copy stays inside
        // info. A 12-byte attribute keeps Mark, StdPen and Color, while LineStyle and the fields
        // after it get their defaults.
        if (data != nullptr) std::memcpy(&info, data, size);
        if (SetAttr(kZuCvLayerInfoName, &info, sizeof info) == 0) return nullptr;
        // Read again because info is a local of this block; the pointer returned has to be to the
        // stored bytes.
        data = GetAttr(kZuCvLayerInfoName, &size);
        if (data == nullptr || size < sizeof(ZuCvLayerInfo)) return nullptr;
    }
    // The kernel hands out its own bytes; the settings are changed through SetAttr only.
    return const_cast<ZuCvLayerInfo*>(static_cast<const ZuCvLayerInfo*>(data));
}

// Changes one field and writes all 52 bytes back, so the other settings keep their values. When
// Info gives null, nothing is stored.
template <class T>
void CZuCvLayer::SetField(T ZuCvLayerInfo::*field, T value) {
    ZuCvLayerInfo* info = Info();
    if (info == nullptr) return;
    ZuCvLayerInfo copy = *info;
    copy.*field = value;
    SetAttr(kZuCvLayerInfoName, &copy, sizeof copy);
}

int CZuCvLayer::GetZuCvLayerStdPen() {
    const ZuCvLayerInfo* info = Info();
    return info != nullptr ? info->StdPen : -1;
}
void CZuCvLayer::SetZuCvLayerStdPen(int choice) { SetField(&ZuCvLayerInfo::StdPen, choice); }

// The choice counts from 1 and pens from 0: with standard pens 1, 7 and 9, choice 2 reads pens[1]
// and gives 7. The -1 that stands for missing settings drops out in the same range check as choice
// 0.
int CZuCvLayer::GetZuCvLayerPen(CQoFig* fig) {
    if (fig == nullptr) return -1;
    const int choice = GetZuCvLayerStdPen();
    if (choice < 1 || choice > 3) return -1;
    auto* figInt = ZuCvCast<CZuCvFigInt>(fig->GetFigInt());
    if (figInt == nullptr) return -1;
    int pens[3] = {-1, -1, -1};
    figInt->GetStdPenNo(&pens[0], &pens[1], &pens[2]);
    return pens[choice - 1];
}

int CZuCvLayer::GetZuCvLayerPen() {
    return GetZuCvLayerPen(qoGetFigManager().GetActive());
}

int CZuCvLayer::GetZuCvLayerColor() {
    const ZuCvLayerInfo* info = Info();
    return info != nullptr ? info->Color : -1;
}
void CZuCvLayer::SetZuCvLayerColor(int colour) { SetField(&ZuCvLayerInfo::Color, colour); }

int CZuCvLayer::GetZuCvLayerLineStyle() {
    const ZuCvLayerInfo* info = Info();
    return info != nullptr ? info->LineStyle : -1;
}
void CZuCvLayer::SetZuCvLayerLineStyle(int style) { SetField(&ZuCvLayerInfo::LineStyle, style); }

int CZuCvLayer::GetRedCondition() {
    const ZuCvLayerInfo* info = Info();
    return info != nullptr ? info->RedCondition : -1;
}
void CZuCvLayer::SetRedCondition(int condition) { SetField(&ZuCvLayerInfo::RedCondition, condition); }

// The flag alone is not enough: the layer must also bear the expected name, so renaming a flagged
// layer ends its role although WorkLayer stays set.
int CZuCvLayer::IsWorkLayer() {
    const ZuCvLayerInfo* info = Info();
    if (info == nullptr || info->WorkLayer == 0) return 0;
    return std::strcmp(GetName(), ZuCvString(16085)) == 0 ? 1 : 0;
}
void CZuCvLayer::SetWorkLayer(int on) { SetField(&ZuCvLayerInfo::WorkLayer, on); }

// Returns the letter's position in "SDCM", so "D-STR" with "-" gives 1. A lead byte in either of
// the first two places is refused, because there the byte is half of a double-byte character and
// neither a letter nor a separator. Only upper-case letters match.
int CZuCvLayer::CheckResponsibility(const char* separator) const {
    if (separator == nullptr || std::strlen(separator) != 1) return -1;
    const char* name = GetName();
    if (std::strlen(name) < 2) return -1;
    if (platform::text::IsLeadByte(name[0]) || platform::text::IsLeadByte(name[1])) return -1;
    if (name[1] != separator[0]) return -1;
    static constexpr char kLetters[] = "SDCM";
    const char* hit = std::strchr(kLetters, name[0]);
    return hit != nullptr && name[0] != '\0' ? static_cast<int>(hit - kLetters) : -1;
}

int CZuCvLayer::GetResponsibility(const char* separator) const { return CheckResponsibility(separator); }

// The index is checked first, so a bad one throws even when the name has no prefix. A prefix is
// replaced but not added: index 3 with "-" turns "D-STR" into "M-STR" and leaves "STR" alone.
void CZuCvLayer::SetResponsibility(int index, const char* separator) {
    if (index < 0 || index > 3) throw CInvalidArgException();
    if (CheckResponsibility(separator) < 0) return;
    CString name = GetNoResponsibilityName(separator);
    SetName(GetGlobalStrCls()->GetResponsibilityStr(index) + separator + name);
}

// Skipping two bytes stays within the name because CheckResponsibility accepts none shorter than
// that; "D-" comes back empty.
CString CZuCvLayer::GetNoResponsibilityName(const char* separator) const {
    const char* name = GetName();
    return CheckResponsibility(separator) >= 0 ? CString(name + 2) : CString(name);
}

// A name without a prefix passes through unchanged, so plain "ttl" matches as well as "D-TTL".
// "X-TTL" does not, as X is no responsibility letter. The two names from the string table must
// equal the full name exactly.
int CZuCvLayer::IsTTLLayer() const {
    for (const char* separator : {"-", "_"}) {
        const CString bare = GetNoResponsibilityName(separator);
        if (bare.CompareNoCase("TTL") == 0 || bare.CompareNoCase("FRAM") == 0) return 1;
    }
    const char* name = GetName();
    return std::strcmp(name, ZuCvString(16083)) == 0 || std::strcmp(name, ZuCvString(16084)) == 0 ? 1 : 0;
}

CZuCvLayer* CZuCvLayerCtrl::GetZuCvAt(int index) const {
    return ZuCvCast<CZuCvLayer>(*this, GetAt(index));
}
CZuCvLayer* CZuCvLayerCtrl::GetZuCvLayer(int number) const {
    return ZuCvCast<CZuCvLayer>(*this, GetLayer(number));
}
CZuCvLayer* CZuCvLayerCtrl::GetZuCvLayer(const char* name) const {
    return ZuCvCast<CZuCvLayer>(*this, GetLayer(name));
}
CZuCvLayer* CZuCvLayerCtrl::GetZuCvActiveLayer() const { return GetZuCvLayer(GetActive()); }

int CZuCvLayerCtrl::GetNameList(CStringArray* names) const {
    if (names == nullptr) return 0;
    names->RemoveAll();
    for (int i = 0; i < GetCount(); ++i) names->Add(GetAt(i)->GetName());
    return 1;
}

// Without nameForEmpty an empty comment is added as an empty string and not skipped, so entry i
// belongs to the layer at index i either way.
int CZuCvLayerCtrl::GetCommentList(CStringArray* comments, int nameForEmpty) const {
    if (comments == nullptr) return 0;
    comments->RemoveAll();
    for (int i = 0; i < GetCount(); ++i) {
        const CQoLayer* layer = GetAt(i);
        const char* comment = layer->GetComment();
        comments->Add(nameForEmpty != 0 && *comment == '\0' ? layer->GetName() : comment);
    }
    return 1;
}

// The first match in list order wins. As the default condition is 0, asking for 0 also finds a
// layer whose condition was never set.
CZuCvLayer* CZuCvLayerCtrl::GetZuCvRedLayer(int condition) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetZuCvAt(i)->GetRedCondition() == condition) return GetZuCvAt(i);
    return nullptr;
}

int CZuCvLayerCtrl::GetConditionIndex(int index) const {
    const CQoLayer* layer = GetAt(index);
    return layer != nullptr ? layer->GetCondition() : -1;
}

// A negative index means all layers and returns 1 even for an empty list.
int CZuCvLayerCtrl::SetConditionIndex(int index, int condition) {
    if (index >= 0) {
        CQoLayer* layer = GetAt(index);
        if (layer == nullptr) return 0;
        layer->SetCondition(condition);
        return 1;
    }
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->SetCondition(condition);
    return 1;
}

int CZuCvLayerCtrl::InitZuCvLayer(int index) {
    if (index >= 0) {
        CZuCvLayer* layer = GetZuCvAt(index);
        return layer != nullptr ? layer->InitZuCvLayer() : 0;
    }
    int result = 1;
    // The & does not stop at a failure: the remaining layers are still reset, and a single 0 makes
    // the result 0.
    for (int i = 0; i < GetCount(); ++i) result &= GetZuCvAt(i)->InitZuCvLayer();
    return result;
}

int CZuCvLayerCtrl::GetZuCvLayerPen(int number) const {
    CZuCvLayer* layer = GetZuCvLayer(number);
    return layer != nullptr ? layer->GetZuCvLayerPen(GetFig()) : -1;
}
int CZuCvLayerCtrl::GetZuCvLayerColor(int number) const {
    CZuCvLayer* layer = GetZuCvLayer(number);
    return layer != nullptr ? layer->GetZuCvLayerColor() : -1;
}
int CZuCvLayerCtrl::GetZuCvLayerLineStyle(int number) const {
    CZuCvLayer* layer = GetZuCvLayer(number);
    return layer != nullptr ? layer->GetZuCvLayerLineStyle() : -1;
}
int CZuCvLayerCtrl::SetZuCvLayerColor(int number, int colour) {
    CZuCvLayer* layer = GetZuCvLayer(number);
    if (layer == nullptr) return 0;
    layer->SetZuCvLayerColor(colour);
    return 1;
}
int CZuCvLayerCtrl::SetZuCvLayerLineStyle(int number, int style) {
    CZuCvLayer* layer = GetZuCvLayer(number);
    if (layer == nullptr) return 0;
    layer->SetZuCvLayerLineStyle(style);
    return 1;
}
int CZuCvLayerCtrl::SetZuCvLayerPen(int number, int) { return GetZuCvLayer(number) != nullptr ? 1 : 0; }

// Gives the layer's number, not its list index; of several title layers the first in the list
// counts.
int CZuCvLayerCtrl::GetTTLLayerNo() const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetZuCvAt(i)->IsTTLLayer() != 0) return GetAt(i)->GetNo();
    return -1;
}

namespace {

// Passed to the callback through the loop's user value. It lives on GetAllElem's stack and borrows
// work, so it is valid only while the loop runs.
struct AllElemScope {
    int layer;
    CQoWorkDtb* work;
    int linkMode;
};

}  // namespace

int CZuCvLayerCtrl::GetAllElem(int layer, CQoWorkDtb* work, int linkMode) {
    CQoFig* fig = GetFig();
    if (work == nullptr || fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    AllElemScope scope{layer, work, linkMode};
    fig->GetDtbCtrl()->DtbLoopRead(0x2000, 0x401, &CZuCvLayerCtrl::GetAllElemFunc, reinterpret_cast<long>(&scope));
    // Counts everything in work, entries from earlier calls included, so a layer without elements
    // leaves a count of 1 at 1.
    return static_cast<int>(work->GetCount());
}

// The layer test looks at the record itself and not at its group, so a group node on layer 5 is
// still found through a member on layer 3. Skipped and stored records alike return 0, so that the
// walk goes on.
int CZuCvLayerCtrl::GetAllElemFunc(std::uint32_t, CQoDtbRecord* rec, long user) {
    const auto* scope = reinterpret_cast<const AllElemScope*>(user);
    if (rec == nullptr || scope == nullptr || static_cast<int>(rec->GetLayNo()) != scope->layer) return 0;
    const int dtbNo = rec->GetDtbNo();
    const std::uint32_t father = rec->GetLinkFatherTop();
    // A group enters once, however many of its members lie on the layer.
    if (father != 0 && scope->work->FindBaseLinkToElemNo(dtbNo, static_cast<int>(father)) > 0) return 0;
    if (scope->linkMode != 0) {
        // The link goes to the group's top element, the same key the lookup above uses, so the
        // next member of the group finds this entry. A loose record is linked to itself.
        const std::uint32_t base = father != 0 ? father : rec->GetElemNo();
        scope->work->Write(rec, dtbNo, static_cast<int>(base), 0);
    } else if (father != 0) {
        // A copy is taken of the group's top record instead of the member, whatever layer the top
        // lies on. If it cannot be read, nothing is written for this member.
        CQoDtbRecord top;
        if (rec->GetDtbCtrl() != nullptr && rec->GetDtbCtrl()->Read(dtbNo, father, &top) >= 0)
            scope->work->Write(&top, -1, 0, 1);
    } else {
        scope->work->Write(rec, -1, 0, 1);
    }
    return 0;
}
