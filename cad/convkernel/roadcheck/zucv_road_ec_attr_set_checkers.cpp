/*
 * Judges the AttributeSet tag from flag bits and repairs it by rewriting the whole attribute. Each
 * DoCheck passes the gate in Applies, stores the check info, tests its own bits and calls AddError
 * on a hit; each DoRevision hands over to Rewrite. The checkers do not look at each other's bits,
 * so an element with an old set name and a bad version gets a finding from both. The message texts
 * are built separately from the repair and have to be kept in step with it.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_attr_set_checkers.h"

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/kernel/dtb/dtb_record_object.h"

ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotAttributeSetNameChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotAttributeSetVersionChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotDesigneByChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotAttributesetChecker, CZuCvRoadECElemCustomCheckerItem)

CString CZuCvRoadECElemNotDesigneByChecker::GetTitle(const ErrorItemPlam&) const {
    return "AttributeSetタグの設計者が正しくありません。";
}

int CZuCvRoadECElemNotDesigneByChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemNotDesigneByChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The required designer is spelled out in this message twice, as the rule and as the
    // amendment. Rewrite does not read it from here, so a change of the name has to be made in
    // both lines and wherever WriteRoadAttr gets its own.
    return road_check::JoinLines({"●エラー情報",
                                 "AttributeSetタグの設計者が正しくありません。",
                                 "AttributeSetタグの設計者は\"国土交通省国土技術政策総合研究所\"と入力しなければなりません。",
                                 "",
                                 "●自動修正方法",
                                 "設計者に\"国土交通省国土技術政策総合研究所\"と入力します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

CString CZuCvRoadECElemNotAttributesetChecker::GetTitle(const ErrorItemPlam&) const {
    return "属性付加機構の適用に不要なタグが存在します。";
}

int CZuCvRoadECElemNotAttributesetChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemNotAttributesetChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "道路基盤データ交換属性セット（案）に添ったタグの名称が重複している、または該当しない名称が存在します。",
                                 "",
                                 "●自動修正方法",
                                 "不要なタグ属性を削除します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

namespace {

// The text of the name and version findings: what the tag must say, twice.
CString ExpectedText(const char* what, const char* amend, const CString& value) {
    // The value is quoted in the rule line and again in the amendment line. For the version
    // checker, what is "バージョン" and value is "1.1", so the rule line reads
    // AttributeSetタグのバージョンは"1.1"と入力しなければなりません。 GetString gives %s a plain character pointer.
    CString info;
    info.Format("AttributeSetタグの%sは\"%s\"と入力しなければなりません。", what, value.GetString());
    CString fix;
    fix.Format("%sに\"%s\"と入力します。", amend, value.GetString());
    CString wrong;
    wrong.Format("AttributeSetタグの%sが正しくありません。", what);
    return road_check::JoinLines({"●エラー情報", wrong.GetString(), info.GetString(), "", "●自動修正方法",
                                  fix.GetString(), "", "●手動修正ヒント", "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

// The format switch is on and the attribute has a road figure name.
bool Applies(const RECElemCheckInfo& info) {
    // The order matters: Option and Attr are tested for null before they are used. A false result
    // makes DoCheck return 0 before StoreInfo, so an element without a road figure name gives no
    // finding from these checkers.
    return info.Option != nullptr && info.Option->IsCheckFormat() && info.Attr != nullptr &&
           CZuCvRoadECErrorInfo::IsRoadElemName(info.Attr->GetAttr()->Flags);
}

// Writes the attribute's road values anew.
int Rewrite(CZuCvRoadECElemCustomCheckerItem* self, CQoFig* fig, CZuCvRoadECAttr* attr) {
    // The element's record is fetched through the checker first, because WriteRoadAttr needs it as
    // its target. IsRevision answers 1 for every attribute, so this is where an unreadable element
    // or one without a name index is turned away, with 0 and nothing written. The values come from
    // attr, not from the drawing, so changes made earlier through its setters are written too.
    CQoDtbRecord record;
    if (!self->GetDtbRecord(attr, &record) || attr->GetAttr()->NameIndex == ROAD_ELEM_NONE) return 0;
    return road_check::WriteRoadAttr(fig, attr->GetAttr()->NameIndex, attr->GetRoadAttr(), &record);
}

}  // namespace

CString CZuCvRoadECElemNotAttributeSetNameChecker::GetTitle(const ErrorItemPlam&) const {
    return "AttributeSetタグの名称が旧属性セット(案)になっています。";
}

int CZuCvRoadECElemNotAttributeSetNameChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemNotAttributeSetNameChecker::GetTextInfo(const ErrorItemPlam&) const {
    // The name comes from the shared road strings rather than a literal, so this message follows a
    // change made there.
    return ExpectedText("名称", "名称", GetGlobalRoadStrCls()->GetAttributeSetNameH20_8());
}

CString CZuCvRoadECElemNotAttributeSetVersionChecker::GetTitle(const ErrorItemPlam&) const {
    return "AttributeSetタグのバージョンが不正です。";
}

int CZuCvRoadECElemNotAttributeSetVersionChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemNotAttributeSetVersionChecker::GetTextInfo(const ErrorItemPlam&) const {
    // This literal feeds only the message. Rewrite does not take the version from here, so the two
    // must be kept equal by hand.
    return ExpectedText("バージョン", "バージョン", "1.1");
}

int CZuCvRoadECElemNotAttributeSetNameChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info)) return 0;
    StoreInfo(info);
    // The bit was recorded when the attribute was read; the tag itself is not looked at again
    // here.
    const std::uint64_t bits = road_flag::kOldSetName;
    return (info.Attr->GetAttr()->Flags & bits) != 0 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotAttributeSetNameChecker::DoRevision(CZuCvRoadECAttr* attr) {
    // Rewrite does not clear the flag in attr, so DoCheck on this same record would still report
    // it. The attribute has to be read again to see the effect.
    return Rewrite(this, m_pFig, attr);
}

int CZuCvRoadECElemNotAttributeSetVersionChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info)) return 0;
    StoreInfo(info);
    // StoreInfo has already run at this point, whether or not the bit is set.
    const std::uint64_t bits = road_flag::kBadVersion;
    return (info.Attr->GetAttr()->Flags & bits) != 0 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotAttributeSetVersionChecker::DoRevision(CZuCvRoadECAttr* attr) {
    return Rewrite(this, m_pFig, attr);
}

int CZuCvRoadECElemNotDesigneByChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info)) return 0;
    StoreInfo(info);
    const std::uint64_t bits = road_flag::kBadDesigner;
    return (info.Attr->GetAttr()->Flags & bits) != 0 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotDesigneByChecker::DoRevision(CZuCvRoadECAttr* attr) {
    return Rewrite(this, m_pFig, attr);
}

int CZuCvRoadECElemNotAttributesetChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info)) return 0;
    StoreInfo(info);
    // Any one of the five bits is enough, and several together still make a single AddError call.
    // An attribute with both kManySets and kExtraStation gets one finding, and one rewrite answers
    // both.
    const std::uint64_t bits = road_flag::kManySets | road_flag::kExtraGroup | road_flag::kExtraCommon |
                                        road_flag::kExtraDistanceSign | road_flag::kExtraStation;
    return (info.Attr->GetAttr()->Flags & bits) != 0 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotAttributesetChecker::DoRevision(CZuCvRoadECAttr* attr) {
    return Rewrite(this, m_pFig, attr);
}
