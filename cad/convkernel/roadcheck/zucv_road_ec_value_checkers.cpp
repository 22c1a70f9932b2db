/*
 * Checks the attribute values entered on road figures, namely the setting date, the distance sign
 * values and the station values, and amends those that can be derived or reformatted. DoCheck
 * first looks at the option switch and the figure name, then stores the info, tests the
 * missing-value flags before the value itself, and records a finding through AddError. DoRevision
 * computes a new text and hands it to WriteValue, which sets it in the attribute and writes that
 * onto the element. The amending methods read m_pFig and m_pOption, so these must be set before
 * they are called. The titles and texts repeat the limits used by the checks, so both have to
 * change together.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_value_checkers.h"

#include <cstdlib>

#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/roadcheck/zucv_road_coordinate.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"

// The second argument names the base class. A new checker in this group needs its own line here as
// well as its methods.
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotSettingDateChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemDateChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotRouteNumChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotGenkyukbnChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotJyogekbnChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotPrefixChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotDistanceChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotKindChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotLatitudeChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotLongitudeChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotHeightChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotStationNumChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotStationDistanceChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotStationHeightChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotStationRightSlopeChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotStationLeftSlopeChecker, CZuCvRoadECElemCustomCheckerItem)

CString CZuCvRoadECElemNotSettingDateChecker::GetTitle(const ErrorItemPlam&) const {
    return "「設置日」の記入方法が正しくありません。";
}

// All checkers in this group report their findings as errors; none of them uses a milder class.
int CZuCvRoadECElemNotSettingDateChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The finding is ignored, so the text is fixed. JoinLines puts CR LF between the entries, which is
// why an empty entry shows up as a blank line in front of a heading. The tests compare this text
// byte for byte, so any change of wording must be made there too.
CString CZuCvRoadECElemNotSettingDateChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「設置日」の記入方法が正しくありません。",
                                 "下記の記入例に従って入力する必要があります。",
                                 "【記入例1】2005 3 31",
                                 "【記入例2】不明",
                                 "【記入例3】1995 1 12 以前",
                                 "【記入例4】1995 1 12 以後",
                                 "",
                                 "●自動修正方法",
                                 "設置日に\"不明\"と入力します。",
                                 "",
                                 "●手動修正ヒント",
                                 "記入例に従い、道路属性プロパティコマンドで適切な日付を入力してください。"});
}

CString CZuCvRoadECElemDateChecker::GetTitle(const ErrorItemPlam&) const {
    return "「設置日」が設定した時間範囲に含まれていません。";
}

int CZuCvRoadECElemDateChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Names the option by which the user sets the period, because the cure may be either a new date or
// a wider period. Nothing is amended automatically: a date outside the period gives no hint of the
// right one.
CString CZuCvRoadECElemDateChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「設置日」がチェック設定の「データの有効期間をチェックする」で設定した期間内ではありません。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「設置日」を入力する、またはチェック設定の「データの有効期間をチェックする」で有効期間を変更してください。"});
}

CString CZuCvRoadECElemNotRouteNumChecker::GetTitle(const ErrorItemPlam&) const {
    return "「路線番号」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotRouteNumChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The example stands for national route 3: just the number is entered. DoCheck accepts any number
// above zero, so the text lists no upper limit.
CString CZuCvRoadECElemNotRouteNumChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「路線番号」の入力値が正しくありません。",
                                 "下記の記入例に従って入力する必要があります。",
                                 "【記入例】3",
                                 "（一般国道3号線の場合）",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「路線番号」を入力してください。"});
}

CString CZuCvRoadECElemNotGenkyukbnChecker::GetTitle(const ErrorItemPlam&) const {
    return "「現旧区分」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotGenkyukbnChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The three choices listed are the range 1 to 3 that DoCheck accepts; a new choice has to be added
// in both places.
CString CZuCvRoadECElemNotGenkyukbnChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「現旧区分」の入力値が正しくありません。",
                                 "下記のいずれかを入力する必要があります。",
                                 "1:現道",
                                 "2:旧道",
                                 "3:新道",
                                 "のいずれか。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「現旧区分」を入力してください。"});
}

CString CZuCvRoadECElemNotJyogekbnChecker::GetTitle(const ErrorItemPlam&) const {
    return "「上下区分」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotJyogekbnChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Unlike the other choice lists, this one starts at 0, and DoCheck accepts 0 to 2 accordingly.
CString CZuCvRoadECElemNotJyogekbnChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「上下区分」の入力値が正しくありません。",
                                 "下記のいずれかを入力する必要があります。",
                                 "0:上下線共通",
                                 "1:上り線",
                                 "2:下り線",
                                 "のいずれか。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「上下区分」を入力してください。"});
}

CString CZuCvRoadECElemNotPrefixChecker::GetTitle(const ErrorItemPlam&) const {
    return "「接頭文字」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotPrefixChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The user enters the number, not the letters: 2 stands for B and 3 for BP. DoCheck accepts 1 to
// 3.
CString CZuCvRoadECElemNotPrefixChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「接頭文字」の入力値が正しくありません。",
                                 "下記のいずれかを入力する必要があります。",
                                 "1:なし",
                                 "2:B",
                                 "3:BP",
                                 "のいずれか。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「接頭文字」を入力してください。"});
}

CString CZuCvRoadECElemNotDistanceChecker::GetTitle(const ErrorItemPlam&) const {
    return "「距離程」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotDistanceChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The two precisions named here, one decimal and two for kind 3, are those DistanceDecimals
// returns for both the check and the amendment.
CString CZuCvRoadECElemNotDistanceChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「距離程」の入力値が正しくありません。",
                                 "「距離程」は小数点以下1桁で入力する必要があります。",
                                 "ただし、「種別」で\"3:測点\"と入力した場合は測点の追加距離を小数点以下2桁まで入力します。",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「距離程」を入力してください。"});
}

CString CZuCvRoadECElemNotKindChecker::GetTitle(const ErrorItemPlam&) const {
    return "「種別」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotKindChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Kind 3 has an effect beyond this value: it also changes the number of decimals wanted for the
// distance.
CString CZuCvRoadECElemNotKindChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「種別」の入力値が正しくありません。",
                                 "下記のいずれかを入力する必要があります。",
                                 "1:0.1kp",
                                 "2:1kp",
                                 "3:測点",
                                 "※取得する距離標がない場合のみ\"3:測点\"と入力します。",
                                 "",
                                 "●自動修正方法",
                                 "自動修正できません。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「種別」を入力してください。"});
}

CString CZuCvRoadECElemNotLatitudeChecker::GetTitle(const ErrorItemPlam&) const {
    return "「緯度」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotLatitudeChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The format packs degrees, minutes and seconds into one decimal text and is not a fraction of a
// degree. For example 35°41′22.1234″ is entered as 35.41221234: two digits of minutes, two of
// seconds, four of their decimals.
CString CZuCvRoadECElemNotLatitudeChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「緯度」の入力値が正しくありません。",
                                 "距離標の設置中心位置の緯度を入力します。",
                                 "小数点形式で秒以下4桁までとし、下記のように入力する必要があります。",
                                 "［DD°MM′SS．SSSS″］⇒［DD．MMSSSSSS］",
                                 "",
                                 "●自動修正方法",
                                 "点の座標と道路設定の平面直角座標系から再計算し、適切な「緯度」を入力します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで「緯度」に\"自動\"と入力してください。"});
}

CString CZuCvRoadECElemNotLongitudeChecker::GetTitle(const ErrorItemPlam&) const {
    return "「経度」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotLongitudeChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Same packing as the latitude but with three digits of degrees: 139°44′28.8759″ is entered as
// 139.44288759.
CString CZuCvRoadECElemNotLongitudeChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「経度」の入力値が正しくありません。",
                                 "距離標の設置中心位置の経度を入力します。",
                                 "小数点形式で秒以下4桁までとし、下記のように入力する必要があります。",
                                 "［DDD°MM′SS．SSSS″］⇒［DDD．MMSSSSSS］",
                                 "",
                                 "●自動修正方法",
                                 "点の座標と道路設定の平面直角座標系から再計算し、適切な「経度」を入力します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで「経度」に\"自動\"と入力してください。"});
}

CString CZuCvRoadECElemNotHeightChecker::GetTitle(const ErrorItemPlam&) const {
    return "「高さ」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotHeightChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The line with the valid range ends in a blank that the tests expect, so it must not be trimmed.
// The range and the value 9999.999 are those HeightFails works with.
CString CZuCvRoadECElemNotHeightChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「高さ」の入力値が正しくありません。",
                                 "距離標の設置中心位置の高さ（T.P.）を入力します。",
                                 "小数点以下3桁までとし、単位は「m」を使用しなければなりません。",
                                 "有効範囲 -48m ～ +2,172m（取得できない場合は「9999.999」） ",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「高さ」を入力してください。"});
}

CString CZuCvRoadECElemNotStationNumChecker::GetTitle(const ErrorItemPlam&) const {
    return "「測点番号」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotStationNumChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The two empty entries at the end make the text close with two CR LF pairs. This text has no
// headings for amendment or hints, and a test checks its last four bytes.
CString CZuCvRoadECElemNotStationNumChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「測点番号」の入力値が正しくありません。",
                                 "下記の記入例に従って入力する必要があります。",
                                 "【記入例】2+0.000",
                                 "",
                                 ""});
}

CString CZuCvRoadECElemNotStationDistanceChecker::GetTitle(const ErrorItemPlam&) const {
    return "「追加距離」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotStationDistanceChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Three decimals is the number both DoCheck and DoRevision pass on; no range is given because none
// is tested.
CString CZuCvRoadECElemNotStationDistanceChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「追加距離」の入力値が正しくありません。",
                                 "小数点以下3桁までとし、単位は「m」を使用しなければなりません。",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「追加距離」を入力してください。"});
}

CString CZuCvRoadECElemNotStationHeightChecker::GetTitle(const ErrorItemPlam&) const {
    return "「高さ」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotStationHeightChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Gives the same range as the height of a distance sign, but without 9999.999, since a station
// height with that value fails the check.
CString CZuCvRoadECElemNotStationHeightChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「高さ」の入力値が正しくありません。",
                                 "計画高位置における路面高さ（T.P.）を入力します。",
                                 "小数点以下3桁までとし、単位は「m」を使用しなければなりません。",
                                 "有効範囲 -48m ～ +2,172m",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「高さ」を入力してください。"});
}

CString CZuCvRoadECElemNotStationRightSlopeChecker::GetTitle(const ErrorItemPlam&) const {
    return "「横断勾配（右）」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotStationRightSlopeChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// Two decimals and -10 to +10 are the figures held in kRightSlope, which drives the check and the
// amendment.
CString CZuCvRoadECElemNotStationRightSlopeChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「横断勾配（右）」の入力値が正しくありません。",
                                 "小数点以下2桁までとし、単位は「%」を使用しなければなりません。",
                                 "有効範囲 -10% ～ +10%",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「横断勾配（右）」を入力してください。"});
}

CString CZuCvRoadECElemNotStationLeftSlopeChecker::GetTitle(const ErrorItemPlam&) const {
    return "「横断勾配（左）」の入力値が正しくありません。";
}

int CZuCvRoadECElemNotStationLeftSlopeChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The figures here are those of kLeftSlope. It is a separate entry from the right slope, so a
// changed limit has to be made for each side.
CString CZuCvRoadECElemNotStationLeftSlopeChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "「横断勾配（左）」の入力値が正しくありません。",
                                 "小数点以下2桁までとし、単位は「%」を使用しなければなりません。",
                                 "有効範囲 -10% ～ +10%",
                                 "",
                                 "●自動修正方法",
                                 "小数点以下を適切な桁数に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適切な「横断勾配（左）」を入力してください。"});
}

namespace {

using road_flag::Bit;

// If one of these bits is set, the whole group is absent or empty, and then each single value of
// it counts as defective, whatever its own bit says.
constexpr std::uint64_t kSignGroupDefect = road_flag::kNoGroup | road_flag::kNoDistanceSign | road_flag::kEmptyDistanceSign;
constexpr std::uint64_t kStationGroupDefect = road_flag::kNoGroup | road_flag::kNoStation | road_flag::kEmptyStation;
// The setting date belongs to the common group, so the bits of that group are tested in place of
// the distance sign or station bits.
constexpr std::uint64_t kSettingDateDefect =
    road_flag::kNoGroup | road_flag::kNoCommon | road_flag::kEmptyCommon | road_flag::kNoSettingDate;

// The distance-sign values in their group order: 路線番号 … 高さ.
enum SignValue { kRouteNum, kGenKyuKbn, kJyoGeKbn, kPrefix, kDistance, kKind, kLongitude, kLatitude, kHeight };
// The enumerator is the offset from the first missing bit, so the order of SignValue must follow
// the order of the flags. For example kKind is 5 and gives the bit kFirstMissingDistanceSign + 5.
// Note that the longitude comes before the latitude.
constexpr std::uint64_t SignMissing(SignValue v) {
    return Bit(road_flag::kFirstMissingDistanceSign + v);
}

// The station values' missing bits.
constexpr std::uint64_t kNoStationNum = Bit(road_flag::kFirstMissingStation);
constexpr std::uint64_t kNoStationDistance = Bit(road_flag::kFirstMissingStation + 1);
constexpr std::uint64_t kNoStationHeight = Bit(road_flag::kFirstMissingStation + 2);
// The left slope follows the height in the flag order; the right slope is taken from its own named
// flag below.
constexpr std::uint64_t kNoLeftSlope = Bit(road_flag::kFirstMissingStation + 3);
constexpr std::uint64_t kNoRightSlope = road_flag::kNoRightSlope;

// Kept as text because it is compared with the entered string and written back as it stands, with
// no rounding in between.
constexpr char kHeightNotObtained[] = "9999.999";

// Like Sign and Station below, this reads through attr without a test, so callers must have ruled
// out null first.
std::uint64_t Flags(const CZuCvRoadECAttr* attr) {
    return attr->GetAttr()->Flags;
}

// The null test comes first and guards Flags. Checks that start with RoadName or Applies may
// therefore use the attribute freely afterwards.
bool RoadName(const CZuCvRoadECAttr* attr) {
    return attr != nullptr && CZuCvRoadECErrorInfo::IsRoadElemName(Flags(attr));
}

// Without options the format checks do not run at all, just as if the switch were off.
bool FormatSwitch(const RECElemCheckInfo& info) {
    return info.Option != nullptr && info.Option->IsCheckFormat();
}

// The format switch, a road figure name, and the figure name asked for.
bool Applies(const RECElemCheckInfo& info, int nameIndex) {
    // The order matters: NameIndex is read after RoadName has ruled out a null attribute.
    return FormatSwitch(info) && RoadName(info.Attr) && info.Attr->GetAttr()->NameIndex == nameIndex;
}

const RoadDistanceSignGrp& Sign(const CZuCvRoadECAttr* attr) {
    return attr->GetAttr()->Attr.DistanceSign;
}

const RoadStationGrp& Station(const CZuCvRoadECAttr* attr) {
    return attr->GetAttr()->Attr.Station;
}

// True if the value itself or its whole group is missing. Callers test this before the value, so
// that an absent value is reported even if what its field holds would pass.
bool SignDefect(const CZuCvRoadECAttr* attr, SignValue value) {
    return (Flags(attr) & (kSignGroupDefect | SignMissing(value))) != 0;
}

bool StationDefect(const CZuCvRoadECAttr* attr, std::uint64_t missing) {
    return (Flags(attr) & (kStationGroupDefect | missing)) != 0;
}

// v lies from a to b within the kernel's zero tolerance.
bool InRange(double v, double a, double b) {
    return !ZEROSM(v - a) && !ZEROGR(v - b);
}

// atof reads the leading number, ignores what follows and gives 0 if there is none: "12abc" is 12
// and "abc" is 0. Where this matters, IsDecimalText is asked first.
double ToNumber(const CString& text) {
    return std::atof(text.GetString());
}

// A decimal number: an optional sign, digits, at most one point.
bool IsDecimalText(CString text) {
    text.Trim(' ');
    // Takes off one sign at most, so in "+-5" a sign is left over for the digit test.
    if (!text.IsEmpty() && (text[0] == '+' || text[0] == '-')) text = text.Mid(1);
    const int dot = text.Find('.');
    // Removes the first point and leaves a second one in the text: "1.25" becomes "125", while
    // "1.2.3" becomes "12.3" and still holds a point. A lone "." or a lone sign ends up empty and
    // is rejected.
    if (dot >= 0) text = text.Left(dot) + text.Mid(dot + 1);
    return !text.IsEmpty() && IsNumberStr(text.GetString(), "");
}

// The common way from a number to stored text: each amendment that changes decimals goes through
// here with the number of decimals its check uses.
CString FixedText(double value, int decimals) {
    CString out;
    CZuCvCadUtils::GetZuCvDlgDtoStr(value, decimals, 1, decimals, 0, out, 0, 0);
    return out;
}

// The decimals of a distance: two for a station kind, else one (also without a kind).
int DistanceDecimals(const CZuCvRoadECAttr* attr) {
    // The flag is tested before Kind is read, so a leftover 3 in a missing kind cannot ask for two
    // decimals.
    if ((Flags(attr) & SignMissing(kKind)) != 0) return 1;
    return Sign(attr).Kind == 3 ? 2 : 1;
}

bool HeightFails(const CString& height) {
    if (!CZuCvRoadECErrorInfo::IsSyousuuKeta(height.GetString(), 3)) return true;
    CString trimmed = height;
    trimmed.Trim(' ');
    if (trimmed == kHeightNotObtained) return false;
    return !InRange(ToNumber(height), -48, 2172);
}

// The road setting block the options were made with; null without one.
CZuCvExtraData* RoadSetting(const CZuCvRoadECCheckOption* option) {
    return option != nullptr ? option->GetRoadSetting() : nullptr;
}

// Stores the new value and writes the road attribute onto the element.
int WriteValue(CZuCvRoadECElemCustomCheckerItem* self, CQoFig* fig, CZuCvRoadECAttr* attr,
               void (CZuCvRoadECAttr::*set)(const char*), const CString& value) {
    // The element's record is fetched before anything is changed, so when there is no attribute,
    // record or figure name, 0 is returned and the attribute keeps its old value.
    CQoDtbRecord record;
    if (attr == nullptr || !self->GetDtbRecord(attr, &record) || attr->GetAttr()->NameIndex == ROAD_ELEM_NONE)
        return 0;
    (attr->*set)(value.GetString());
    // Must come after the setter: what is written is the road attribute taken from attr, which by
    // now holds the new value. The figure name index stays the one the element already has.
    return road_check::WriteRoadAttr(fig, attr->GetAttr()->NameIndex, attr->GetRoadAttr(), &record);
}

// The latitude (longitude 0) or longitude of the element's drawn point in the zone of the
// road settings; 0 when the element is no point, the drawing has no settings or the
// text is malformed.
int RecomputeLatLon(CZuCvRoadECElemCustomCheckerItem* self, const CZuCvRoadECCheckOption* option,
                    CZuCvRoadECAttr* attr, int longitude, CString& text) {
    CQoDtbRecord record;
    if (attr == nullptr || !self->GetDtbRecord(attr, &record)) return 0;
    CZuCvExtraData* setting = RoadSetting(option);
    // The settings supply the coordinate zone, and without it a drawn point cannot be turned into
    // latitude and longitude. Elements other than points have no single position to convert.
    if (setting == nullptr || road_check::DataKind(&record) != ZUCV_DTYPE_POINT) return 0;
    DPoint point{};
    if (!record.GetDtPoint(&point)) return 0;
    CZuCvRoadCoordinate coordinate;
    // The zone number goes in with the point; if the conversion is refused, text is left as the
    // caller passed it.
    if (!coordinate.SetCoordinate(point, setting->GetLineage())) return 0;
    text = longitude ? coordinate.GetStrLongitude() : coordinate.GetStrLatitude();
    // The computed text must pass the same format test that the check applies, so an amended value
    // will not be reported for its format again. The result is nonzero if it is well formed.
    return CZuCvRoadCoordinate::CheckLatitudeFormat(text.GetString(), longitude);
}

// A station value with a fixed number of decimals and a range.
struct RangedValue {
    // Member pointers let one set of functions serve three values: field says where the text is
    // read, set how it is stored. They must name the same value, or an amendment would overwrite
    // another one.
    CString RoadStationGrp::*field;
    void (CZuCvRoadECAttr::*set)(const char*);
    std::uint64_t missing;
    int decimals;
    double low, high;
};
// The initializers follow the order of the members: field, setter, missing bit, decimals, low and
// high end of the range.
const RangedValue kStationHeight{&RoadStationGrp::Height, &CZuCvRoadECAttr::SetStationHeight, kNoStationHeight,
                                 3, -48, 2172};
const RangedValue kRightSlope{&RoadStationGrp::RightSlope, &CZuCvRoadECAttr::SetStationRightSlope, kNoRightSlope,
                              2, -10, 10};
const RangedValue kLeftSlope{&RoadStationGrp::LeftSlope, &CZuCvRoadECAttr::SetStationLeftSlope, kNoLeftSlope,
                             2, -10, 10};

// Three reasons to fail, tested in this order: value or group missing, wrong decimals, number
// outside the range. With kRightSlope, 12.5 has acceptable decimals but fails as above 10.
bool RangedFails(const CZuCvRoadECAttr* attr, const RangedValue& v) {
    const CString& text = Station(attr).*v.field;
    return StationDefect(attr, v.missing) || !CZuCvRoadECErrorInfo::IsSyousuuKeta(text.GetString(), v.decimals) ||
           !InRange(ToNumber(text), v.low, v.high);
}

// A number whose reformatted value lies in the range: reformatting mends only decimals.
int RangedAmendable(const CZuCvRoadECAttr* attr, const RangedValue& v) {
    if (attr == nullptr) return 0;
    // Binds the text in the attribute without copying it; it is used up before WriteValue sets a
    // new one.
    const CString& text = Station(attr).*v.field;
    // The range is tested on the reformatted number, the one that would be stored. For a slope,
    // 3.456 becomes a number with two decimals well within -10 to 10 and gives 1; 12.5 stays
    // outside and gives 0, and so does text that is no number.
    return IsDecimalText(text) && InRange(ToNumber(FixedText(ToNumber(text), v.decimals)), v.low, v.high) ? 1 : 0;
}

int AmendRanged(CZuCvRoadECElemCustomCheckerItem* self, CQoFig* fig, CZuCvRoadECAttr* attr, const RangedValue& v) {
    // Asks again instead of relying on an earlier IsRevision call. This also covers a null
    // attribute, which the next line would read through.
    if (!RangedAmendable(attr, v)) return 0;
    return WriteValue(self, fig, attr, v.set, FixedText(ToNumber(Station(attr).*v.field), v.decimals));
}

}  // namespace

// ---- setting date ---------------------------------------------------------------------

int CZuCvRoadECElemNotSettingDateChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord*) {
    // The figure name index is not tested, so the date is checked on distance signs and stations
    // alike. The option switch is left to DoCheck, which lets the period checker call this method
    // directly.
    if (!RoadName(info.Attr)) return 0;
    if ((Flags(info.Attr) & kSettingDateDefect) != 0) return 1;
    return CZuCvRoadRule().IsSettingDate(info.Attr->GetAttr()->Attr.Common.SettingDate.GetString()) ? 0 : 1;
}

int CZuCvRoadECElemNotSettingDateChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!FormatSwitch(info)) return 0;
    // Comes before the test, so the info is stored whether or not a finding follows.
    StoreInfo(info);
    const int failed = Check(info, record);
    // The return value is that of Check; the result of AddError is not passed on here, unlike in
    // the checkers that return it directly.
    if (failed == 1) AddError(info.Attr, record);
    return failed;
}

// The old date is not looked at: whatever was entered is replaced by the fixed text for an unknown
// date.
int CZuCvRoadECElemNotSettingDateChecker::DoRevision(CZuCvRoadECAttr* attr) {
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetSettingDate,
                      GetGlobalRoadStrCls()->GetRoadDateModeNone());
}

int CZuCvRoadECElemDateChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!RoadName(info.Attr)) return 0;
    CZuCvRoadECElemNotSettingDateChecker form;
    // A malformed date is the other checker's finding, so it is passed over here and not reported
    // twice. Calling Check and not DoCheck keeps this temporary object from recording a finding or
    // depending on the format switch.
    if (form.Check(info, record)) return 0;
    const int date = CZuCvRoadRule().GetSettingDateInt(info.Attr->GetAttr()->Attr.Common.SettingDate.GetString());
    // A date that yields no positive number cannot be compared with a period and is therefore no
    // error.
    if (date <= 0) return 0;
    CZuCvExtraData* setting = RoadSetting(info.Option);
    if (setting == nullptr) return 0;
    ZuCvRoadSettingData data{};
    data.Version = kZuCvRoadSettingVersion;
    setting->GetData(&data);
    // Both ends belong to the period: a date equal to StartDate or EndDate passes.
    return date < data.StartDate || date > data.EndDate ? 1 : 0;
}

int CZuCvRoadECElemDateChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    // This check has its own switch, independent of the format switch, so it can run while the
    // format checks are off.
    if (info.Option == nullptr || !info.Option->IsCheckDate()) return 0;
    StoreInfo(info);
    const int failed = Check(info, record);
    if (failed == 1) AddError(info.Attr, record);
    return failed;
}

// ---- distance sign --------------------------------------------------------------------

int CZuCvRoadECElemNotRouteNumChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    // SignDefect stands first; zero and negative numbers are then rejected, and there is no upper
    // limit.
    const bool bad = SignDefect(info.Attr, kRouteNum) || Sign(info.Attr).RouteNum <= 0;
    return bad ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotGenkyukbnChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    const int v = Sign(info.Attr).GenKyuKbn;
    // Returns 0 if the value is fine and otherwise what AddError returns. The other choice checks
    // below follow the same pattern with their own range.
    return SignDefect(info.Attr, kGenKyuKbn) || v < 1 || v > 3 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotJyogekbnChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    const int v = Sign(info.Attr).JyoGeKbn;
    // Since 0 is a valid choice here, the range could not show a missing value held as 0; the flag
    // test in front of it does that.
    return SignDefect(info.Attr, kJyoGeKbn) || v < 0 || v > 2 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotPrefixChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    const int v = Sign(info.Attr).Prefix;
    return SignDefect(info.Attr, kPrefix) || v < 1 || v > 3 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotDistanceChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    // The wanted decimals depend on another value of the same figure: one as a rule, two if the
    // kind is 3. Changing the kind can therefore make a distance fail that passed before.
    const bool bad = SignDefect(info.Attr, kDistance) ||
                     !IsSyousuuKeta(Sign(info.Attr).Distance.GetString(), DistanceDecimals(info.Attr));
    return bad ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotDistanceChecker::DoRevision(CZuCvRoadECAttr* attr) {
    if (attr == nullptr) return 0;
    // Uses the same DistanceDecimals as the check, so the rewritten text has the precision that
    // the check will ask for.
    const CString value = FixedText(ToNumber(Sign(attr).Distance), DistanceDecimals(attr));
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetDistance, value);
}

int CZuCvRoadECElemNotKindChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    const int v = Sign(info.Attr).Kind;
    return SignDefect(info.Attr, kKind) || v < 1 || v > 3 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotLatitudeChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord*) {
    // Stations carry no latitude, so any figure other than a distance sign passes.
    if (!RoadName(info.Attr) || info.Attr->GetAttr()->NameIndex != ROAD_ELEM_DISTANCE_SIGN) return 0;
    if (SignDefect(info.Attr, kLatitude)) return 1;
    // The last argument selects the format: 0 for latitude, 1 for longitude. CheckLatitudeFormat
    // gives nonzero for a well-formed text, hence the reversal.
    return CZuCvRoadCoordinate::CheckLatitudeFormat(Sign(info.Attr).Latitude.GetString(), 0) ? 0 : 1;
}

int CZuCvRoadECElemNotLatitudeChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!FormatSwitch(info)) return 0;
    StoreInfo(info);
    const int failed = Check(info, record);
    if (failed == 1) AddError(info.Attr, record);
    return failed;
}

int CZuCvRoadECElemNotLatitudeChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CString text;
    // Runs the whole computation and drops the text: a latitude can be amended exactly when it can
    // be recomputed from the drawn point.
    return RecomputeLatLon(this, m_pOption, attr, 0, text);
}

int CZuCvRoadECElemNotLatitudeChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CString text;
    // Computes anew, since IsRevision keeps no text. On failure nothing is written and the old
    // value stays. The old text plays no part in the result.
    if (!RecomputeLatLon(this, m_pOption, attr, 0, text)) return 0;
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetLatitude, text);
}

int CZuCvRoadECElemNotLongitudeChecker::Check(const RECElemCheckInfo& info, CQoDtbRecord*) {
    if (!RoadName(info.Attr) || info.Attr->GetAttr()->NameIndex != ROAD_ELEM_DISTANCE_SIGN) return 0;
    if (SignDefect(info.Attr, kLongitude)) return 1;
    // Differs from the latitude check in the value read, its flag and the 1 that asks for the
    // longitude format.
    return CZuCvRoadCoordinate::CheckLatitudeFormat(Sign(info.Attr).Longitude.GetString(), 1) ? 0 : 1;
}

int CZuCvRoadECElemNotLongitudeChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!FormatSwitch(info)) return 0;
    StoreInfo(info);
    const int failed = Check(info, record);
    if (failed == 1) AddError(info.Attr, record);
    return failed;
}

int CZuCvRoadECElemNotLongitudeChecker::IsRevision(CZuCvRoadECAttr* attr) {
    CString text;
    return RecomputeLatLon(this, m_pOption, attr, 1, text);
}

int CZuCvRoadECElemNotLongitudeChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CString text;
    // The 1 must agree with the setter below; with 0 a latitude would be stored as the longitude.
    if (!RecomputeLatLon(this, m_pOption, attr, 1, text)) return 0;
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetLongitude, text);
}

int CZuCvRoadECElemNotHeightChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_DISTANCE_SIGN)) return 0;
    StoreInfo(info);
    // HeightFails is reached only when the value is present, and it lets the agreed 9999.999
    // through.
    const bool bad = SignDefect(info.Attr, kHeight) || HeightFails(Sign(info.Attr).Height);
    return bad ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotHeightChecker::DoRevision(CZuCvRoadECAttr* attr) {
    if (attr == nullptr) return 0;
    const double value = ToNumber(Sign(attr).Height);
    CString text = FixedText(value, 3);
    // A height outside the range cannot be mended by reformatting, so it is stored as not
    // obtained: 5000 becomes 9999.999, while 12.34567 keeps its value and just loses decimals. The
    // range test uses the number before reformatting.
    if (text != kHeightNotObtained && !InRange(value, -48, 2172)) text = kHeightNotObtained;
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetHeight, text);
}

// ---- station --------------------------------------------------------------------------

int CZuCvRoadECElemNotStationNumChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_STATION)) return 0;
    StoreInfo(info);
    CString number = Station(info.Attr).StationNum;
    // Works on a copy, so the attribute keeps its leading blanks. A number made up of blanks alone
    // becomes empty and counts as missing.
    number.TrimLeft(' ');
    return StationDefect(info.Attr, kNoStationNum) || number.IsEmpty() ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotStationDistanceChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_STATION)) return 0;
    StoreInfo(info);
    // The decimals are the one thing tested about the value; unlike the height and the slopes it
    // has no range.
    const bool bad = StationDefect(info.Attr, kNoStationDistance) ||
                     !IsSyousuuKeta(Station(info.Attr).Distance.GetString(), 3);
    return bad ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotStationDistanceChecker::DoRevision(CZuCvRoadECAttr* attr) {
    if (attr == nullptr) return 0;
    // Three decimals, as in DoCheck. The old text goes through ToNumber, so anything after the
    // leading number is dropped.
    return WriteValue(this, m_pFig, attr, &CZuCvRoadECAttr::SetStationDistance,
                      FixedText(ToNumber(Station(attr).Distance), 3));
}

int CZuCvRoadECElemNotStationHeightChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_STATION)) return 0;
    StoreInfo(info);
    // Uses the plain range of kStationHeight, so 9999.999 fails here although it is accepted for a
    // distance sign.
    return RangedFails(info.Attr, kStationHeight) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotStationHeightChecker::IsRevision(CZuCvRoadECAttr* attr) {
    // A height outside -48 to 2172 gives 0: there is no substitute value as for the distance sign,
    // so the user has to correct it.
    return RangedAmendable(attr, kStationHeight);
}

int CZuCvRoadECElemNotStationHeightChecker::DoRevision(CZuCvRoadECAttr* attr) {
    return AmendRanged(this, m_pFig, attr, kStationHeight);
}

int CZuCvRoadECElemNotStationRightSlopeChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_STATION)) return 0;
    StoreInfo(info);
    // The entry passed on decides everything: field, missing flag, two decimals and the range -10
    // to 10. IsRevision and DoRevision must be given the same one.
    return RangedFails(info.Attr, kRightSlope) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotStationRightSlopeChecker::IsRevision(CZuCvRoadECAttr* attr) {
    return RangedAmendable(attr, kRightSlope);
}

int CZuCvRoadECElemNotStationRightSlopeChecker::DoRevision(CZuCvRoadECAttr* attr) {
    // Writes only if reformatting alone brings the slope into order; otherwise 0 comes back and
    // the element is untouched.
    return AmendRanged(this, m_pFig, attr, kRightSlope);
}

int CZuCvRoadECElemNotStationLeftSlopeChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Applies(info, ROAD_ELEM_STATION)) return 0;
    StoreInfo(info);
    // Same procedure as the right slope with kLeftSlope, so each side is tested and reported for
    // itself.
    return RangedFails(info.Attr, kLeftSlope) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemNotStationLeftSlopeChecker::IsRevision(CZuCvRoadECAttr* attr) {
    return RangedAmendable(attr, kLeftSlope);
}

int CZuCvRoadECElemNotStationLeftSlopeChecker::DoRevision(CZuCvRoadECAttr* attr) {
    // The setter comes from kLeftSlope, so amending the left slope leaves the right one as it was.
    return AmendRanged(this, m_pFig, attr, kLeftSlope);
}
