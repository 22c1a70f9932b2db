/*
 * Fills a property block from drawing records and writes the edited block back to them. For the
 * first record the Add methods create rows and groups; for later records they merge, so a shared
 * value stays and a differing one is cleared. The Get methods then overwrite just the fields whose
 * row still has a value, which lets each record keep what differed. Layers, line styles and font
 * faces travel through the block as list positions and are turned back into numbers or names on
 * the way out. The remaining methods copy single attributes between a record and a style object,
 * or check contour and group names.
 */
#include "cad/convkernel/entity/zucv_property_entity_proc.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/base/small_containers.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "platform/mfc/list.h"

VT_IMPLEMENT_DYNCREATE(CZuCvPropertyEntityProc, CZuCvSubEntityProc)

// The kernel finds the property process of a record by its class while the library is
// loaded.
static CQoEntityProcRuntime g_propertyEntityProc(VT_RUNTIME_CLASS(CZuCvPropertyEntityProc));

namespace {

// How a row is made: its label, help text, editor and limits.
struct RowDef {
    // The key of the row in the block: merging finds an existing row by it, and the Get methods
    // ask for the same number.
    int kind;
    const char* label;
    const char* explain;
    // kHeaderType makes the row a group header; other values are passed on to the item as they
    // are.
    int type;
    const char* choices = "";
    int flags = 0;
    int limit = 0;  // 0 none; otherwise the limit fields below apply
    // The tables fill these fields by position, so their order matters. Row 10204 ends in `0, 1,
    // 0, kLimitAtLeast, kLimitAtMost, 180`: no flags, limits on, lower bound 0 with its mode, then
    // the mode of the upper bound and the bound 180 itself.
    double lower = 0;
    int lowerMode = 0;
    int upperMode = 0;
    double upper = 0;
};

// Compared in MakeRow. A value row must not use this number, or it would become its own parent and
// carry the header flag.
constexpr int kHeaderType = -1;

// A value of one record for one row: missing (the row is hidden), none (the row is shown
// without a value, and differs from any value), or an integer, real or text.
struct RowValue {
    enum Kind { Missing, None, Int, Real, Text } kind = Missing;
    int i = 0;
    double d = 0;
    CString s;
    // Both number fields are filled, but Into and Differs look at the one that kind names. Of(2.7)
    // holds d 2.7 and i 2, and the 2 is not used.
    static RowValue Of(int v) { return RowValue{Int, v, static_cast<double>(v), {}}; }
    static RowValue Of(double v) { return RowValue{Real, static_cast<int>(v), v, {}}; }
    static RowValue Of(const CString& v) { return RowValue{Text, 0, 0, v}; }
    static RowValue NoValue() { return RowValue{None, 0, 0, {}}; }
    // True for None as well: such a row is shown, just without a value.
    bool Present() const { return kind != Missing; }
    // Missing leaves the item untouched, so the caller has to hide the row itself.
    void Into(CZuCvEntityItem& item) const {
        switch (kind) {
            case Int: item.SetValue(i); break;
            case Real: item.SetValue(d); break;
            case Text: item.SetValue(static_cast<const char*>(s)); break;
            case None: item.InitValue(); break;
            case Missing: break;
        }
    }
    // Compares the one item field that belongs to this kind; reals go through the ZERO tolerance,
    // so rounding noise does not count as a difference. Missing never differs, so a record that
    // lacks an attribute does not clear the value the others share.
    bool Differs(const CZuCvEntityItem& item) const {
        switch (kind) {
            case Int: return item.m_nValue != i;
            case Real: return ZERO(item.m_dValue - d) == 0;
            case Text: return std::strcmp(item.m_strValue, s) != 0;
            case None: return true;
            case Missing: return false;
        }
        return false;
    }
};

// The order is a contract with AddLineAttr: its values[0] belongs to the row after the header, and
// so on. GetLineAttr repeats the row numbers as literals, so a renumbered row has to change there
// too.
const RowDef kLineRows[] = {
    {10200, "線属性", "", kHeaderType},
    {10201, "線幅", "線幅を変更できます。", -2},
    {10202, "カラー", "線色を変更できます。", -3},
    {10203, "線種", "線種を変更できます。", -7},
    {10204, "矢印角度", "矢印の角度を変更できます。", 2, "", 0, 1, 0, kLimitAtLeast, kLimitAtMost, 180},
    {10205, "始点線端", "始点側の線端形状を変更できます。", -8},
    {10206, "始点矢印長", "始点側の矢印の長さを変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10207, "寸法始点倍率", "寸法線矢印の始点側の矢印倍率を変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10208, "終点線端", "終点側の線端形状を変更できます。", -9},
    {10209, "終点矢印長", "終点側の矢印の長さを変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10210, "寸法終点倍率", "寸法線矢印の終点側の矢印倍率を変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10211, "バルーン半径", "バルーンの半径を変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
};

// Colour and brush are two rows here but one packed field, FillNo, in the record; AddFillAttr
// splits it and GetFillAttr joins it again.
const RowDef kFillRows[] = {
    {10300, "塗り属性", "", kHeaderType},
    {10301, "閉じる", "要素を閉じるかどうかを変更できます。", -14, "いいえ\nはい"},
    {10302, "塗り", "要素内を塗るかどうかを変更できます。", -14, "無し\n有り"},
    {10303, "カラー", "要素内の塗り色を変更できます。", -3},
    {10304, "ブラシ", "要素内の塗りブラシを変更できます。", -10},
};

const RowDef kUnionRows[] = {
    {400, "グループ属性", "", kHeaderType},
    {401, "レイヤ", "グループのレイヤを変更できます。\r\nグループ内のグループは変更されません。", -12},
    {402, "名前", "グループの「名前」を変更できます。\r\nグループ内のグループは変更されません。", -40},
};

const RowDef kCharStyleRows[] = {
    {10400, "文字", "", kHeaderType},
    {10401, "スタイル", "文字スタイルを変更できます。", -4},
};

// Follows the order of both the disable array and the value list in AddCharAttr. A row inserted
// here needs an entry at the same place in each.
const RowDef kCharAttrRows[] = {
    {10500, "文字属性", "", kHeaderType},
    {10501, "線幅", "Vectorフォントの線幅を変更できます。", -2},
    {10502, "カラー", "文字色を変更できます。", -3},
    {10503, "水平基準", "文字の水平方向の基準を変更できます。", -15, "左\n中\n右"},
    {10504, "垂直基準", "文字の垂直方向の基準を変更できます。", -15, "下\n中\n上"},
    {10505, "行揃え", "行揃えを変更できます。", -15, "左\n中\n右"},
    {10506, "フォント", "フォント名を変更できます。", -5},
    {10507, "太字", "文字を太字にするかどうかを変更できます。\r\nVectorフォントの場合は変更できません。", -14, "無し\n有り"},
    {10508, "斜体", "文字を斜体にするかどうかを変更できます。\r\nVectorフォントの場合は変更できません。", -14, "無し\n有り"},
    {10509, "下線", "文字に下線を引くかどうかを変更できます。", -14, "無し\n有り"},
    {10510, "方向", "文字の作図方向を変更できます。", -14, "横書き\n縦書き"},
};

// Besides matching the two lists in AddCharInfo, these kinds must stay consecutive: GetCharInfo
// reaches the six rows as 10601 + i.
const RowDef kCharInfoRows[] = {
    {10600, "文字情報", "", kHeaderType},
    {10601, "高さ", "文字の高さを変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10602, "幅", "文字の幅を変更できます。", 2, "", 0, 1, 0, kLimitAbove, 0, 0},
    {10603, "間隔", "文字の間隔を変更できます。", 2, "", 0, 1, 0, kLimitAtLeast, 0, 0},
    {10604, "角度", "文字列の角度を変更できます。", 2},
    {10605, "傾斜角", "傾斜角度を変更します。\r\nVectorフォントの場合に有効です。", 2, "", 0, 1, -45, kLimitAtLeast,
     kLimitAtMost, 45},
    {10606, "行間隔", "行間隔を変更できます。", 2, "", 0, 1, 0, kLimitAtLeast, 0, 0},
};

// AddContourInfo addresses the three rows as header kind + 1 to + 3, so they must follow the
// header without a gap and in the order name, height, unit.
const RowDef kContourRows[] = {
    {30000, "等高線情報", "", kHeaderType},
    {30001, "名称", "等高線の名称を変更できます。", 4},
    {30002, "高さ", "等高線の高さを変更できます。", 4},
    {30003, "単位", "等高線の高さの単位です。", 4, "", kEntityItemDisplayOnly},
};

// Returns a new item that the callers hand to the block with AddTail. A header is its own parent
// and starts with the value 1, which the Get methods read as "this group still has something to
// apply". A single row passes a null header and so has no parent.
CZuCvEntityItem* MakeRow(const RowDef& def, CZuCvEntityItem* header, int dtbNo, unsigned elemNo) {
    auto* item = new CZuCvEntityItem;
    item->m_nKind = def.kind;
    item->m_strLabel = def.label;
    item->m_strExplain = def.explain;
    item->m_strChoice = def.choices;
    item->m_nType = def.type;
    item->m_nFlag = def.flags;
    item->m_nDtbNo = dtbNo;
    item->m_nElemNo = elemNo;
    if (def.type == kHeaderType) {
        item->m_nFlag |= kEntityItemHeader;
        item->m_pParent = item;
        item->SetValue(1);
    } else {
        item->m_pParent = header;
    }
    if (def.limit != 0) item->SetLimit(def.lower, def.lowerMode, def.upperMode, def.upper);
    return item;
}

// A single row outside any group: added with its value, or merged into the one there.
void AddOrMergeSingle(CZuCvEntityBlock* block, const RowDef& def, const RowValue& value, int dtbNo,
                      unsigned elemNo) {
    // Once cleared, a row stays cleared. Layers at positions 3, 5, 3 give the value 3, then none,
    // and the last 3 does not bring it back.
    if (CZuCvEntityItem* item = block->GetItem(def.kind)) {
        if (item->m_nHasValue != 0 && value.Differs(*item)) item->InitValue();
        return;
    }
    CZuCvEntityItem* item = MakeRow(def, nullptr, dtbNo, elemNo);
    // A row without a value is still added, but hidden, so later records find it and merge instead
    // of adding a second one.
    if (value.Present()) value.Into(*item);
    else item->m_nVisible = 0;
    block->AddTail(item);
}

// How a later record merges into a group that is there already.
struct MergeRules {
    bool reveal = false;       // a hidden row this record supplies is shown with its value
    bool charGroup = false;    // merge also into a disabled header; rows follow `disable`
    const bool* disable = nullptr;  // per row after the header: this record's style governs it
};

// Creates the group, or merges this record's values into it. values[i] belongs to
// rows[i + 1]. For a new group, disable marks rows shown greyed.
void AddGroup(CZuCvEntityBlock* block, const RowDef* rows, int count, const std::vector<RowValue>& values,
              int dtbNo, unsigned elemNo, const MergeRules& rules) {
    // The header's kind alone decides between creating and merging; the rows are then assumed to
    // have been added along with it.
    const int at = block->FindItemKind(rows[0].kind);
    if (at < 0) {
        CZuCvEntityItem* header = MakeRow(rows[0], nullptr, dtbNo, elemNo);
        block->AddTail(header);
        bool anyEnabled = false;
        for (int i = 1; i < count; ++i) {
            CZuCvEntityItem* item = MakeRow(rows[i], header, dtbNo, elemNo);
            // The header at rows[0] has no value, hence the shift by one: rows[1] takes values[0].
            const RowValue& value = values[static_cast<std::size_t>(i - 1)];
            if (value.Present()) value.Into(*item);
            else item->m_nVisible = 0;
            if (rules.disable != nullptr && rules.disable[i - 1]) item->m_nEnable = 0;
            if (item->m_nEnable != 0) anyEnabled = true;
            block->AddTail(item);
        }
        // The header of a character group is greyed when none of its rows can be edited; other
        // groups leave their header's state alone.
        if (rules.charGroup) header->m_nEnable = anyEnabled ? 1 : 0;
        return;
    }
    CZuCvEntityItem* header = block->GetAt(at);
    // A header without a value means no row has one left, so there is nothing more to compare. A
    // character group goes on while its header is enabled, because this record's style may still
    // grey further rows.
    if (header->m_nHasValue == 0 && !(rules.charGroup && header->m_nEnable != 0)) return;
    bool anyValue = false, anyEnabled = false;
    for (int i = 1; i < count; ++i) {
        CZuCvEntityItem* item = block->GetItem(rows[i].kind);
        if (item == nullptr) continue;
        const RowValue& value = values[static_cast<std::size_t>(i - 1)];
        // Cleared only when both sides supply a value. Two lines with pen 1 and colours 5 and 7
        // keep the pen row at 1 and lose the colour row; applying the block then sets the pen and
        // leaves each line its own colour.
        if (item->m_nHasValue != 0 && value.Present() && value.Differs(*item)) item->InitValue();
        // The row was hidden because the earlier records had no such attribute. The first record
        // that has it supplies the value, so the row then speaks for just the records that own the
        // attribute.
        if (rules.reveal && item->m_nVisible == 0 && value.Present()) {
            item->m_nVisible = 1;
            value.Into(*item);
        }
        // Greying adds up over the records: one text whose style governs the row is enough, and a
        // later text without such a style does not enable it again.
        if (rules.disable != nullptr && rules.disable[i - 1]) item->m_nEnable = 0;
        anyValue = anyValue || item->m_nHasValue != 0;
        anyEnabled = anyEnabled || item->m_nEnable != 0;
    }
    // The header's value is worked out anew from the rows on each merge. When the last shared
    // value goes, the header loses its own and the Get methods skip the whole group.
    if (anyValue) header->SetValue(1);
    else header->InitValue();
    if (rules.charGroup) header->m_nEnable = anyEnabled ? 1 : 0;
}

// The row's value when the group header has one and the row has one.
const CZuCvEntityItem* ValueRow(CZuCvEntityBlock* block, int kind) {
    // Tests the row alone. Callers check the header first, mostly through GroupHasValue.
    const CZuCvEntityItem* item = block->GetItem(kind);
    return item != nullptr && item->m_nHasValue != 0 ? item : nullptr;
}

bool GroupHasValue(CZuCvEntityBlock* block, int header) {
    const CZuCvEntityItem* item = block->GetItem(header);
    return item != nullptr && item->m_nHasValue != 0;
}

// 0 without a figure or tip control, so GetLineAttr tests for 0 before dividing by it.
double ScalarTipSize(CQoFig* fig) {
    CQoTipInfoCtrl* tips = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
    return tips != nullptr ? tips->GetTipSize() : 0;
}

// Needs both the 0x10 attribute bit and the test on the end scale, since the scale field is shared
// with ordinary arrows.
bool IsBalloon(const DimTipArrowAttr* arrow) {
    return arrow != nullptr && (arrow->Head.DimAttr & 0x10) != 0 && ZEROSM(arrow->ScaleTipe) != 0;
}

// The font style of a font number, or null.
const CQoFontStyle* FontOf(CQoFig* fig, int fontNo) {
    // A null font is possible here, and callers handle it apart from a font that exists but is not
    // the vector font.
    CQoFontStyleCtrl* fonts = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    return fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(fontNo)) : nullptr;
}

// The vector font: a face "(Vector)" or an empty face.
bool IsVectorFont(const CQoFontStyle* font) {
    // An unknown font does not count as the vector font. A caller that wants to treat both alike
    // has to test for null as well, as the style methods further down do.
    if (font == nullptr) return false;
    const char* face = font->GetFaceName();
    return face == nullptr || face[0] == '\0' || std::strcmp(face, GetGlobalStrCls()->GetZUCV_VECTOR()) == 0;
}

const CQoCharStyle* CharStyleOf(CQoFig* fig, int styleNo) {
    CQoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
    // Numbers of 0 and below mean that no style applies, so no row is greyed on a style's account.
    return styles != nullptr && styleNo > 0 ? styles->GetStyle(static_cast<std::uint16_t>(styleNo)) : nullptr;
}

// The position counts from 0 in the list from GetZuCvFonts, or is -1 when the face is not in it.
// GetCharAttr turns the position back into a face from a list fetched with the same arguments; if
// the two calls differed, another font would be chosen.
int FontPosition(const char* face) {
    CStringList fonts;
    GetZuCvFonts(&fonts, 1, 1);
    int n = 0;
    for (POSITION at = fonts.GetHeadPosition(); at != nullptr; ++n) {
        if (std::strcmp(fonts.GetNext(at), face != nullptr ? face : "") == 0) return n;
    }
    return -1;
}

// A name that ends in a single-byte "$" or holds "$$" anywhere ("$" is never a trail
// byte in code page 932).
bool IsBadContourText(const CString& text) {
    // "a$b" passes, while "a$" and "a$$b" are refused. The length test keeps an empty text from
    // reading before its start.
    const char* s = text;
    const std::size_t n = std::strlen(s);
    return std::strstr(s, "$$") != nullptr || (n > 0 && s[n - 1] == '$');
}

}  // namespace

// ---- filling ---------------------------------------------------------------------------

int CZuCvPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // Called once for each selected record with the same block. Adds just the single rows that any
    // record can have: name, layer and sheet. Line, fill and character groups come from the other
    // Add methods.
    if (rec == nullptr || block == nullptr) return 0;
    AddNameItems(rec, block);
    AddRecHeadItems(rec, block);
    AddBaseInfoItems(rec, block);
    return 1;
}

void CZuCvPropertyEntityProc::AddItemEnd(CQoDtbRecord*, CZuCvEntityBlock* block) {
    // Only a negative count is reset; a count of 0 or more is left as it stands.
    if (block != nullptr && block->GetPluralVisbleFalseItemCount() < 0) block->SetPluralVisbleFalseItemCountZero();
}

void CZuCvPropertyEntityProc::AddNameItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    block->DoPluralVisbleFalse();
    // Names are not compared: a second record empties the text even when both are of the same
    // sort. The row keeps a value, an empty one, unlike rows that are cleared through InitValue.
    if (CZuCvEntityItem* item = block->GetItem(kPropName)) {
        item->SetValue("");  // several records
        return;
    }
    static const RowDef kName{kPropName, "図形要素名", "", 4, "", kEntityItemDisplayOnly};
    CZuCvRecord view = CZuCvRecord::View(*rec);
    // A null name is turned into an empty text before the CString is built.
    const char* name = view.GetZuCvElemName();
    AddOrMergeSingle(block, kName, RowValue::Of(CString(name != nullptr ? name : "")), rec->GetDtbNo(),
                     rec->GetElemNo());
}

void CZuCvPropertyEntityProc::AddRecHeadItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    static const RowDef kLayer{kPropLayer, "レイヤ", "レイヤを変更できます。", -11};
    CQoFig* fig = block->GetFig();
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    // The row holds the position in the layer control, not the layer's number; SetRecHeadRecord
    // goes back through GetAt. Without a layer control the position is -1.
    const int position = layers != nullptr ? layers->GetIndex(static_cast<int>(rec->GetLayNo())) : -1;
    AddOrMergeSingle(block, kLayer, RowValue::Of(position), rec->GetDtbNo(), rec->GetElemNo());
}

void CZuCvPropertyEntityProc::AddBaseInfoItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    static const RowDef kSheet{kPropSheet, "シート", "シートを変更できます。", -13};
    CZuCvRecord view = CZuCvRecord::View(*rec);
    // Position 0 stands in for records that are not of the converter's own kind and for a figure
    // without a sheet control.
    int position = 0;
    if (view.IsZuCvRecord() != 0) {
        CZuCvFig* fig = ZuCvFig(block->GetFig());
        CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
        position = sheets != nullptr ? sheets->SheetNoToIndex(view.GetSheetNo()) : 0;
    }
    AddOrMergeSingle(block, kSheet, RowValue::Of(position), rec->GetDtbNo(), rec->GetElemNo());
}

// A negative number or a null pointer hides the rows that depend on it. With tips -1 the rows
// 10205 and 10206 are hidden; a null tip hides 10204, 10206 and 10209; a null arrow hides 10207,
// 10210 and 10211.
void CZuCvPropertyEntityProc::AddLineAttr(int pen, int colour, int style, int tips, int tipe,
                                          const _ZuCvTipInfo* tip, const DimTipArrowAttr* arrow, int dtbNo,
                                          unsigned elemNo, CZuCvEntityBlock* block) {
    CQoFig* fig = block->GetFig();
    CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
    auto intOr = [](bool present, int v) { return present ? RowValue::Of(v) : RowValue{}; };
    // The arguments are evaluated before the call, so `present` cannot protect a pointer. That is
    // why the list below tests tip and arrow again inside the value.
    auto realOr = [](bool present, double v) { return present ? RowValue::Of(v) : RowValue{}; };
    const int stylePosition = style >= 0 && styles != nullptr ? styles->GetIndex(style) : -1;
    // One entry for each row after the header, in table order. The last one turns the negative end
    // scale into a radius: scale -2 with tip size 2.5 shows 5. GetLineAttr does the reverse, -(5 /
    // 2.5) = -2.
    const std::vector<RowValue> values{
        intOr(pen >= 0, pen),
        intOr(colour >= 0, colour),
        intOr(style >= 0, stylePosition),
        realOr(tip != nullptr, tip != nullptr ? tip->ArrowAngle : 0),
        intOr(tips >= 0, tips),
        realOr(tips >= 0 && tip != nullptr, tip != nullptr ? tip->StartArrow : 0),
        realOr(arrow != nullptr, arrow != nullptr ? arrow->ScaleTips : 0),
        intOr(tipe >= 0, tipe),
        realOr(tipe >= 0 && tip != nullptr, tip != nullptr ? tip->EndArrow : 0),
        realOr(arrow != nullptr, arrow != nullptr ? arrow->ScaleTipe : 0),
        realOr(IsBalloon(arrow), arrow != nullptr ? -arrow->ScaleTipe * ScalarTipSize(fig) : 0),
    };
    MergeRules rules;
    // Selected records may differ in what they have, such as a plain line beside one with arrow
    // data; the rows the first one lacked appear with the second.
    rules.reveal = true;
    AddGroup(block, kLineRows, static_cast<int>(std::size(kLineRows)), values, dtbNo, elemNo, rules);
}

void CZuCvPropertyEntityProc::AddLineAttr(const LinAttr* attr, const _ZuCvTipInfo* tip, const DimTipArrowAttr* arrow,
                                          int dtbNo, unsigned elemNo, CZuCvEntityBlock* block) {
    // Without attributes the group is neither created nor merged, so the record has no influence
    // on it.
    if (attr == nullptr) return;
    AddLineAttr(attr->Pen, attr->ColorNo, attr->Style, attr->Tips, attr->Tipe, tip, arrow, dtbNo, elemNo, block);
}

void CZuCvPropertyEntityProc::AddFillAttr(const LinAttr* attr, int closed, int filled, int dtbNo, unsigned elemNo,
                                          CZuCvEntityBlock* block) {
    if (attr == nullptr) return;
    // -1 for closed or filled hides that row. FillNo carries the colour in its low 12 bits and the
    // brush above them: 0x3005 shows colour 5 and brush 3.
    const std::vector<RowValue> values{
        closed != -1 ? RowValue::Of(closed) : RowValue{},
        filled != -1 ? RowValue::Of(filled) : RowValue{},
        RowValue::Of(attr->FillNo & 0xfff),
        RowValue::Of(attr->FillNo >> 12),
    };
    MergeRules rules;
    rules.reveal = true;
    AddGroup(block, kFillRows, static_cast<int>(std::size(kFillRows)), values, dtbNo, elemNo, rules);
}

void CZuCvPropertyEntityProc::AddCharStyle(int styleNo, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block) {
    // The style number itself is the row's value, not a position, and GetCharStyle hands it back
    // unchanged.
    const std::vector<RowValue> values{RowValue::Of(styleNo)};
    MergeRules rules;
    rules.charGroup = true;
    AddGroup(block, kCharStyleRows, static_cast<int>(std::size(kCharStyleRows)), values, dtbNo, elemNo, rules);
}

void CZuCvPropertyEntityProc::AddCharInfo(const ChrInfo* info, int styleNo, int dtbNo, unsigned elemNo,
                                          CZuCvEntityBlock* block) {
    if (info == nullptr) return;
    CQoFig* fig = block->GetFig();
    const CQoCharStyle* style = CharStyleOf(fig, styleNo);
    const bool vector = IsVectorFont(FontOf(fig, info->Attr.FontNo));
    // In table order after the header. A row is greyed when the character style dictates that
    // value. The slant row is also greyed for any font other than the vector font, including a
    // font number that is not found.
    const bool disable[] = {
        style != nullptr && style->IsUseHeight() != 0,
        style != nullptr && style->IsUseWidth() != 0,
        style != nullptr && style->IsUseDist() != 0,
        style != nullptr && style->IsUseSlope() != 0,
        (style != nullptr && style->IsUseSlant() != 0) || !vector,
        style != nullptr && style->IsUseLineDist() != 0,
    };
    const std::vector<RowValue> values{RowValue::Of(info->Height), RowValue::Of(info->Width),
                                       RowValue::Of(info->Space),  RowValue::Of(info->Slope),
                                       RowValue::Of(info->Slant),  RowValue::Of(info->LineSpace)};
    MergeRules rules;
    rules.charGroup = true;
    rules.disable = disable;
    AddGroup(block, kCharInfoRows, static_cast<int>(std::size(kCharInfoRows)), values, dtbNo, elemNo, rules);
}

void CZuCvPropertyEntityProc::AddCharAttr(const ChrAttr* attr, int styleNo, int dtbNo, unsigned elemNo,
                                          CZuCvEntityBlock* block) {
    if (attr == nullptr) return;
    CQoFig* fig = block->GetFig();
    const CQoCharStyle* style = CharStyleOf(fig, styleNo);
    const CQoFontStyle* font = FontOf(fig, attr->FontNo);
    const bool vector = IsVectorFont(font);
    const bool useFont = style != nullptr && style->IsUseFont() != 0;
    // The pen width can be edited only with the vector font, bold and italic only without it. The
    // font's face, bold, italic and underline share one style switch, because together they make
    // up a single font number.
    const bool disable[] = {
        (style != nullptr && style->IsUsePen() != 0) || !vector,
        style != nullptr && style->IsUseColor() != 0,
        style != nullptr && style->IsUseHBase() != 0,
        style != nullptr && style->IsUseVBase() != 0,
        style != nullptr && style->IsUseHLine() != 0,
        useFont,
        useFont || vector,
        useFont || vector,
        useFont,
        style != nullptr && style->IsUseDir() != 0,
    };
    const int face = font != nullptr ? FontPosition(font->GetFaceName()) : -1;
    // Face, bold, italic and underline are read from the font style behind the number, not from
    // the text itself. With an unknown font the three switches show 0 and the face row has no
    // value.
    const std::vector<RowValue> values{
        RowValue::Of(static_cast<int>(attr->Pen)),
        RowValue::Of(static_cast<int>(attr->ColorNo)),
        RowValue::Of(static_cast<int>(attr->Hbase)),
        RowValue::Of(static_cast<int>(attr->Vbase)),
        RowValue::Of(static_cast<int>(attr->Hline)),
        // A face outside the font list shows the row without a value; merged, it differs
        // from every face, so the other texts' face is not given to this one.
        face >= 0 ? RowValue::Of(face) : RowValue::NoValue(),
        RowValue::Of(font != nullptr ? font->IsBold() : 0),
        RowValue::Of(font != nullptr ? font->IsItalic() : 0),
        RowValue::Of(font != nullptr ? font->IsUnderLine() : 0),
        RowValue::Of(attr->Option & 1),
    };
    MergeRules rules;
    rules.charGroup = true;
    rules.disable = disable;
    AddGroup(block, kCharAttrRows, static_cast<int>(std::size(kCharAttrRows)), values, dtbNo, elemNo, rules);
}

void CZuCvPropertyEntityProc::AddUnionInfo(const int* layNo, const CString* name, int dtbNo, unsigned elemNo,
                                           CZuCvEntityBlock* block) {
    CQoFig* fig = block->GetFig();
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    // As with the single layer row, the list position is shown; a null layNo hides the row further
    // down.
    const int position = layNo != nullptr && layers != nullptr ? layers->GetIndex(*layNo) : -1;
    // Asked before AddGroup, which creates the header and would make the answer true for the first
    // group too.
    const bool merging = block->FindItemKind(kPropUnion) >= 0;
    const std::vector<RowValue> values{
        layNo != nullptr ? RowValue::Of(position) : RowValue{},
        name != nullptr && !merging ? RowValue::Of(*name) : RowValue{},
    };
    MergeRules rules;
    rules.reveal = true;
    AddGroup(block, kUnionRows, static_cast<int>(std::size(kUnionRows)), values, dtbNo, elemNo, rules);
    // A name belongs to one group only.
    if (merging) {
        // Hiding the row and dropping its value makes GetUnionInfo leave the name alone, so
        // several groups changed together keep their own names. The next merge passes the name as
        // missing and therefore does not reveal the row again.
        if (CZuCvEntityItem* row = block->GetItem(402)) {
            row->m_nVisible = 0;
            row->InitValue();
        }
    }
}

void CZuCvPropertyEntityProc::AddContourInfo(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    CString name, height, unit;
    const bool has = view.GetContourData(&name, &height, &unit) != 0;
    // A contour stored without a unit is shown in "m"; the default goes into the row only and is
    // not written to the record.
    if (unit.IsEmpty()) unit = "m";
    const int at = block->FindItemKind(kPropContour);
    if (at < 0) {
        // A record without contour data still creates the group, with its rows hidden, so that a
        // later contour finds it.
        const std::vector<RowValue> values{has ? RowValue::Of(name) : RowValue{}, has ? RowValue::Of(height) : RowValue{},
                                           has ? RowValue::Of(unit) : RowValue{}};
        // The default rules are enough, because this call is reached only when the group does not
        // exist yet; merging is done by hand below.
        AddGroup(block, kContourRows, static_cast<int>(std::size(kContourRows)), values, rec->GetDtbNo(),
                 rec->GetElemNo(), MergeRules{});
        if (!has) block->GetItem(kPropContour)->m_nVisible = 0;
        return;
    }
    // Records without contour data do not disturb what the contours among the selection share.
    if (!has) return;
    CZuCvEntityItem* header = block->GetAt(at);
    header->m_nVisible = 1;
    const CString texts[] = {name, height, unit};
    bool anyValue = false;
    for (int i = 0; i < 3; ++i) {
        // The header kind 30000 gives the rows 30001, 30002 and 30003.
        CZuCvEntityItem* row = block->GetItem(kPropContour + 1 + i);
        if (row == nullptr) continue;
        const RowValue value = RowValue::Of(texts[i]);
        // A hidden row has not met a contour so far and takes this one's text. A visible row is
        // compared instead: heights "10" and "12" clear the height row while an equal name stays.
        if (row->m_nVisible == 0) {
            row->m_nVisible = 1;
            value.Into(*row);
        } else if (row->m_nHasValue != 0 && value.Differs(*row)) {
            row->InitValue();
        }
        anyValue = anyValue || row->m_nHasValue != 0;
    }
    if (anyValue) header->SetValue(1);
    else header->InitValue();
}

// ---- reading a changed block -------------------------------------------------------------

void CZuCvPropertyEntityProc::GetLineAttr(int* pen, int* colour, int* style, int* tips, int* tipe,
                                          _ZuCvTipInfo* tip, DimTipArrowAttr* arrow, CZuCvEntityBlock* block) {
    // The arguments carry the present values in and the changed ones out. Whatever has no row
    // value, or no group at all, is left as the caller set it.
    if (!GroupHasValue(block, kPropLine)) return;
    CQoFig* fig = block->GetFig();
    if (const CZuCvEntityItem* row = ValueRow(block, 10201); row != nullptr && pen != nullptr) *pen = row->m_nValue;
    if (const CZuCvEntityItem* row = ValueRow(block, 10202); row != nullptr && colour != nullptr)
        *colour = row->m_nValue;
    // The row holds a list position, which is turned back into the style's own number. A position
    // that matches no style gives 0xffff.
    if (const CZuCvEntityItem* row = ValueRow(block, 10203); row != nullptr && style != nullptr) {
        CQoLineStyleCtrl* styles = fig != nullptr ? fig->GetLineStyleCtrl() : nullptr;
        const CQoLineStyle* chosen = styles != nullptr ? styles->GetAt(row->m_nValue) : nullptr;
        *style = chosen != nullptr ? chosen->GetStyleNo() : 0xffff;
    }
    if (const CZuCvEntityItem* row = ValueRow(block, 10204); row != nullptr && tip != nullptr)
        tip->ArrowAngle = row->m_dValue;
    // A null tips closes the whole start side: the arrow length and the dimension scale are
    // skipped too, even when tip and arrow are given.
    if (tips != nullptr) {
        if (const CZuCvEntityItem* row = ValueRow(block, 10205)) *tips = row->m_nValue;
        // One length row serves both shapes, so the arrow and the circle size at this end are kept
        // equal.
        if (const CZuCvEntityItem* row = ValueRow(block, 10206); row != nullptr && tip != nullptr)
            tip->StartArrow = tip->StartCircle = row->m_dValue;
        if (const CZuCvEntityItem* row = ValueRow(block, 10207); row != nullptr && arrow != nullptr)
            arrow->ScaleTips = row->m_dValue;
    }
    // Same rule as for the start side, with the balloon radius included.
    if (tipe != nullptr) {
        if (const CZuCvEntityItem* row = ValueRow(block, 10208)) *tipe = row->m_nValue;
        if (const CZuCvEntityItem* row = ValueRow(block, 10209); row != nullptr && tip != nullptr)
            tip->EndArrow = tip->EndCircle = row->m_dValue;
        // A negative end scale marks a balloon: only the radius row changes it.
        if (const CZuCvEntityItem* row = ValueRow(block, 10210); row != nullptr && arrow != nullptr &&
                                                                   arrow->ScaleTipe >= 0)
            arrow->ScaleTipe = row->m_dValue;
        // Undoes the calculation in AddLineAttr. The minus sign has to come back with the scale,
        // as it is what tells a balloon from an ordinary arrow.
        if (const CZuCvEntityItem* row = ValueRow(block, 10211); row != nullptr && arrow != nullptr) {
            const double size = ScalarTipSize(fig);
            // With a tip size of 0 the radius has no matching scale, and the old one stays.
            if (size != 0) arrow->ScaleTipe = -(row->m_dValue / size);
        }
    }
}

void CZuCvPropertyEntityProc::GetLineAttr(LinAttr* attr, _ZuCvTipInfo* tip, DimTipArrowAttr* arrow,
                                          CZuCvEntityBlock* block) {
    if (attr == nullptr) return;
    // The fields are narrower than int, so they go through local copies. Rows without a value
    // leave the copies unchanged, and the same numbers are written back.
    int pen = attr->Pen, colour = attr->ColorNo, style = attr->Style, tips = attr->Tips, tipe = attr->Tipe;
    GetLineAttr(&pen, &colour, &style, &tips, &tipe, tip, arrow, block);
    attr->Pen = static_cast<std::uint8_t>(pen);
    attr->ColorNo = static_cast<std::uint16_t>(colour);
    attr->Style = static_cast<std::uint8_t>(style);
    attr->Tips = static_cast<std::uint8_t>(tips);
    attr->Tipe = static_cast<std::uint8_t>(tipe);
}

void CZuCvPropertyEntityProc::GetFillAttr(LinAttr* attr, int* closed, int* filled, CZuCvEntityBlock* block) {
    if (!GroupHasValue(block, kPropFill)) return;
    if (const CZuCvEntityItem* row = ValueRow(block, 10301); row != nullptr && closed != nullptr)
        *closed = row->m_nValue;
    if (const CZuCvEntityItem* row = ValueRow(block, 10302); row != nullptr && filled != nullptr)
        *filled = row->m_nValue;
    if (attr == nullptr) return;
    // Starts from the halves the record has, so one changed row does not touch the other: 0x3005
    // with only the colour row at 7 becomes 0x3007.
    unsigned colour = attr->FillNo & 0xfffu, brush = attr->FillNo >> 12;
    if (const CZuCvEntityItem* row = ValueRow(block, 10303)) colour = static_cast<unsigned>(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10304)) brush = static_cast<unsigned>(row->m_nValue);
    // The mask keeps a colour above 0xfff from spilling into the brush bits.
    attr->FillNo = static_cast<std::uint16_t>((colour & 0xfffu) | (brush << 12));
}

void CZuCvPropertyEntityProc::GetCharStyle(int* styleNo, CZuCvEntityBlock* block) {
    if (styleNo == nullptr || !GroupHasValue(block, kPropCharStyle)) return;
    if (const CZuCvEntityItem* row = ValueRow(block, 10401)) *styleNo = row->m_nValue;
}

void CZuCvPropertyEntityProc::GetCharInfo(ChrInfo* info, int, CZuCvEntityBlock* block) {
    if (info == nullptr || !GroupHasValue(block, kPropCharInfo)) return;
    // The order matches the row numbers: index 0 is 10601, the height, and index 5 is 10606, the
    // line spacing. Rows without a value leave the text's own number in place.
    double fields[] = {info->Height, info->Width, info->Space, info->Slope, info->Slant, info->LineSpace};
    for (int i = 0; i < 6; ++i) {
        if (const CZuCvEntityItem* row = ValueRow(block, 10601 + i)) fields[i] = row->m_dValue;
    }
    info->Height = fields[0];
    info->Width = fields[1];
    info->Space = fields[2];
    // The angle row has no limits, so the value goes through ZuAnglePlusMinus360 before it is
    // stored.
    info->Slope = ZuAnglePlusMinus360(fields[3]);
    info->Slant = fields[4];
    info->LineSpace = fields[5];
}

void CZuCvPropertyEntityProc::GetCharAttr(ChrAttr* attr, int, CZuCvEntityBlock* block) {
    if (attr == nullptr || !GroupHasValue(block, kPropCharAttr)) return;
    CQoFig* fig = block->GetFig();
    CQoFontStyle font;
    // Changes are made on a copy. A font style may be in use by other texts under the same number,
    // so editing it in place would alter them too.
    if (const CQoFontStyle* current = FontOf(fig, attr->FontNo)) font = *current;
    if (const CZuCvEntityItem* row = ValueRow(block, 10501)) attr->Pen = static_cast<std::uint8_t>(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10502))
        attr->ColorNo = static_cast<std::uint16_t>(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10503)) attr->Hbase = static_cast<std::uint8_t>(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10504)) attr->Vbase = static_cast<std::uint8_t>(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10505)) attr->Hline = static_cast<std::uint8_t>(row->m_nValue);
    // The face goes in before bold, italic and the vector test below, which depends on the face
    // finally chosen.
    if (const CZuCvEntityItem* row = ValueRow(block, 10506)) {
        CStringList fonts;
        GetZuCvFonts(&fonts, 1, 1);
        // A negative position, or one past the end of the list, leaves the face as it is.
        if (POSITION at = row->m_nValue >= 0 ? fonts.FindIndex(row->m_nValue) : nullptr)
            font.SetFaceName(fonts.GetAt(at));
    }
    if (const CZuCvEntityItem* row = ValueRow(block, 10507)) font.SetBold(row->m_nValue);
    if (const CZuCvEntityItem* row = ValueRow(block, 10508)) font.SetItalic(row->m_nValue);
    // Has to come after the bold and italic rows: a text changed from an ordinary bold font to the
    // vector font would otherwise keep the bold flag. Underline is set afterwards, as it applies
    // to the vector font as well.
    if (IsVectorFont(&font)) {
        font.SetBold(0);
        font.SetItalic(0);
    }
    if (const CZuCvEntityItem* row = ValueRow(block, 10509)) font.SetUnderLine(row->m_nValue);
    // Only bit 0 is replaced; the other option bits of the text survive.
    if (const CZuCvEntityItem* row = ValueRow(block, 10510))
        attr->Option = static_cast<std::uint8_t>((attr->Option & ~1u) | (row->m_nValue & 1));
    // Looks up the number that stands for the edited copy. A negative answer leaves the text on
    // its old font, though the fields set above are already changed.
    const int number = CZuCvCadUtils::GetFontNo(fig, font, 1);
    if (number >= 0) attr->FontNo = static_cast<std::uint8_t>(number);
}

void CZuCvPropertyEntityProc::GetUnionInfo(int* layNo, CString* name, CZuCvEntityBlock* block) {
    const CZuCvEntityItem* header = block->GetItem(kPropUnion);
    // Stricter than the other Get methods: the header must be visible as well as hold a value.
    if (header == nullptr || header->m_nVisible == 0 || header->m_nHasValue == 0) return;
    if (const CZuCvEntityItem* row = ValueRow(block, 401); row != nullptr && layNo != nullptr) {
        CQoFig* fig = block->GetFig();
        CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
        // The position is turned back into a layer number; when there is no layer at that
        // position, the caller's number stays.
        if (CQoLayer* layer = layers != nullptr ? layers->GetAt(row->m_nValue) : nullptr) *layNo = layer->GetNo();
    }
    if (const CZuCvEntityItem* row = ValueRow(block, 402); row != nullptr && name != nullptr) *name = row->m_strValue;
}

// ---- validation and contour changes -------------------------------------------------------

int CZuCvPropertyEntityProc::IsValidUnionName(CQoDtbRecord*, CZuCvEntityBlock* block) {
    CString name;
    GetUnionInfo(nullptr, &name, block);
    // A positive answer n is reported as -100 - n, so 2 becomes -102. Any other answer counts as
    // accepted and gives 0.
    const int reserved = CZuCvRecord::IsValidDtNodeName(name);
    return reserved > 0 ? -100 - reserved : 0;
}

int CZuCvPropertyEntityProc::IsModifyContour(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // Answers 1 only if the record has contour data and a name or height row holds a different
    // text. The unit is shown but cannot be edited, so it is not compared.
    CString name, height;
    if (CZuCvRecord::View(*rec).GetContourData(&name, &height, nullptr) == 0) return 0;
    if (!GroupHasValue(block, kPropContour)) return 0;
    const CZuCvEntityItem* nameRow = ValueRow(block, 30001);
    const CZuCvEntityItem* heightRow = ValueRow(block, 30002);
    // A row cleared by merging has no value and so does not count as a change. The comparison is
    // of text, so "10" and "10.0" differ.
    if (nameRow != nullptr && std::strcmp(nameRow->m_strValue, name) != 0) return 1;
    if (heightRow != nullptr && std::strcmp(heightRow->m_strValue, height) != 0) return 1;
    return 0;
}

int CZuCvPropertyEntityProc::IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // An unchanged contour passes without a look at its text, so a stored name ending in "$" does
    // not block other edits to the record. When just the height changes, both texts are checked.
    if (IsModifyContour(rec, block) == 0) return 1;
    if (const CZuCvEntityItem* row = ValueRow(block, 30001); row != nullptr && IsBadContourText(row->m_strValue))
        return kPropBadContourName;
    if (const CZuCvEntityItem* row = ValueRow(block, 30002); row != nullptr && IsBadContourText(row->m_strValue))
        return kPropBadContourHeight;
    return 1;
}

void CZuCvPropertyEntityProc::SetContourInfo(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (IsModifyContour(rec, block) == 0) return;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    CString name, height;
    // The record's own texts are the starting point. If several contours share a height but not a
    // name, each keeps its name and takes the new height.
    view.GetContourData(&name, &height, nullptr);
    if (const CZuCvEntityItem* row = ValueRow(block, 30001)) name = row->m_strValue;
    if (const CZuCvEntityItem* row = ValueRow(block, 30002)) height = row->m_strValue;
    view.SetContourData(name, height, nullptr);
}

// ---- applying ----------------------------------------------------------------------------

int CZuCvPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // Applies only the layer here. The result 1 says the arguments were usable, not that the
    // record was changed.
    if (rec == nullptr || block == nullptr) return 0;
    SetRecHeadRecord(rec, block);
    return 1;
}

void CZuCvPropertyEntityProc::SetRecHeadRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const CZuCvEntityItem* row = block->GetItem(kPropLayer);
    if (row == nullptr || row->m_nVisible == 0 || row->m_nHasValue == 0) return;
    // The block's figure comes first, since the row's position refers to that figure's layer list;
    // the record's own is the fallback.
    CQoFig* fig = block->GetFig() != nullptr ? block->GetFig() : rec->GetFig();
    CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    CQoLayer* layer = layers != nullptr ? layers->GetAt(row->m_nValue) : nullptr;
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (layer == nullptr || ctrl == nullptr) return;
    const int number = layer->GetNo();
    // The record is written before its descendants, and with the layer's number rather than its
    // position.
    rec->SetLayNo(number);
    ctrl->Update(*rec);
    if (rec->IsNodeType() == 0) return;
    // The descendants, depth first, without recursion: each entry is the first record of
    // a chain of next links. A damaged chain that leads back to a record ends there.
    const int dtbNo = rec->GetDtbNo();
    // For a node whose chain is 11, 12, where 12 is itself a node with child 20: 11 and 12 are
    // handled first, 20 is put aside on meeting 12 and is taken up when that chain ends at 0.
    std::vector<std::uint32_t> chains{rec->GetLinkChild()};
    // Starts with the record itself, so a link back to it stops the walk as well.
    std::unordered_set<std::uint32_t> seen{rec->GetElemNo()};
    // One buffer serves all descendants, so both links must be taken from it before the next Read
    // overwrites it.
    CQoDtbRecord child(0);
    while (!chains.empty()) {
        std::uint32_t next = chains.back();
        chains.pop_back();
        while (next != 0 && seen.insert(next).second) {
            // A failed read ends this chain only; chains already put aside are still walked.
            if (ctrl->Read(dtbNo, next, &child) < 0) break;
            // Children already on the layer are not written again, but the walk still goes down
            // into them, as their own children may be elsewhere.
            if (static_cast<int>(child.GetLayNo()) != number) {
                child.SetLayNo(number);
                ctrl->Update(child);
            }
            if (child.IsNodeType() != 0 && child.GetLinkChild() != 0) chains.push_back(child.GetLinkChild());
            next = child.GetLinkNext();
        }
    }
}

void CZuCvPropertyEntityProc::AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    LinAttr attr{};
    if (rec->GetLineAttr(&attr) == 0) return;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    _ZuCvTipInfo tip = kZuCvTipInfoDefault;
    // Tells a record with tip data of its own from one for which the defaults merely fill the
    // local copy; the latter gets no length rows.
    const bool hasTip = view.GetZuCvTipInfo(&tip) != 0;
    // No arrow is passed, so the dimension scales and the balloon radius stay hidden for plain
    // line records.
    AddLineAttr(&attr, hasTip ? &tip : nullptr, nullptr, rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CZuCvPropertyEntityProc::SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    LinAttr attr{};
    if (rec->GetLineAttr(&attr) == 0) return;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    _ZuCvTipInfo tip = kZuCvTipInfoDefault;
    const bool hasTip = view.GetZuCvTipInfo(&tip) != 0;
    // The local tip copy can be passed in either case: without tip data of its own the record does
    // not get it back, because the store below depends on hasTip.
    GetLineAttr(&attr, &tip, nullptr, block);
    rec->SetLineAttr(&attr);
    if (hasTip) view.SetZuCvTipInfo(&tip);
}

// ---- common property styles -------------------------------------------------------------

int CZuCvPropertyEntityProc::GetCPEStyleLayer(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    const unsigned number = CZuCvRecord::View(*rec).GetLookLayNo(nullptr);
    // The style holds a 16-bit number, so a larger one is refused instead of being cut down.
    if (number > 0xffff) return 0;
    style->GetELayer()->SetLayNo(static_cast<unsigned short>(number));
    return 1;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleLayer(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    unsigned short number = 0;
    // A zero from GetLayNo means the style has no layer set, and the record is left alone.
    if (rec == nullptr || style == nullptr || style->GetELayer()->GetLayNo(number) == 0) return 0;
    return rec->SetLayNo(number);
}

int CZuCvPropertyEntityProc::GetCPEStyleLinAttr(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    LinAttr attr{};
    if (rec == nullptr || style == nullptr || rec->GetLineAttr(&attr) == 0) return 0;
    style->GetELine()->SetColorNo(attr.ColorNo);
    style->GetELine()->SetPen(attr.Pen);
    style->GetELine()->SetStyle(attr.Style);
    return 1;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleLinAttr(LinAttr* attr, CZuCvCPEStyle* style) {
    if (attr == nullptr || style == nullptr) return 0;
    // Becomes 1 as soon as the style holds one of the three, even if the value equals the present
    // one. The text method below differs: it counts real changes only.
    int held = 0;
    unsigned short colour = 0;
    unsigned char pen = 0, lineStyle = 0;
    if (style->GetELine()->GetColorNo(colour) != 0) {
        attr->ColorNo = colour;
        held = 1;
    }
    if (style->GetELine()->GetPen(pen) != 0) {
        attr->Pen = pen;
        held = 1;
    }
    if (style->GetELine()->GetStyle(lineStyle) != 0) {
        attr->Style = lineStyle;
        held = 1;
    }
    return held;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleLinAttr(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    LinAttr attr{};
    if (rec == nullptr || rec->GetLineAttr(&attr) == 0) return 0;
    // Nothing is written to the record when the style holds no colour, pen or line style.
    if (ApplyCPEStyleLinAttr(&attr, style) == 0) return 0;
    rec->SetLineAttr(&attr);
    return 1;
}

int CZuCvPropertyEntityProc::GetCPEStyleLineFill(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    LinAttr attr{};
    if (rec == nullptr || style == nullptr || rec->GetLineAttr(&attr) == 0) return 0;
    // The same split of FillNo as in AddFillAttr: the low 12 bits are the colour, the bits above
    // them the brush.
    style->GetEFill()->GetELineFill()->SetColorNo(attr.FillNo & 0xfff);
    style->GetEFill()->GetELineFill()->SetFillNo(static_cast<unsigned short>(attr.FillNo >> 12));
    return 1;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleLineFill(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    LinAttr attr{};
    if (rec == nullptr || style == nullptr || rec->GetLineAttr(&attr) == 0) return 0;
    unsigned short colour = 0, fill = 0;
    // Both parts are fetched before the test, because a style may hold just one of them.
    const bool hasColour = style->GetEFill()->GetELineFill()->GetColorNo(colour) != 0;
    const bool hasFill = style->GetEFill()->GetELineFill()->GetFillNo(fill) != 0;
    if (!hasColour && !hasFill) return 0;
    // The part the style lacks comes from the record: 0x2004 with only a fill of 1 becomes 0x1004.
    const unsigned c = hasColour ? colour : attr.FillNo & 0xfffu;
    const unsigned f = hasFill ? fill : attr.FillNo >> 12;
    attr.FillNo = static_cast<std::uint16_t>((c & 0xfffu) | (f << 12));
    rec->SetLineAttr(&attr);
    return 1;
}

int CZuCvPropertyEntityProc::GetCPEStyleChrInfo(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return 0;
    // A style number that does not fit 16 bits is taken over as 0.
    style->GetEChar()->SetStyleNo(static_cast<unsigned short>(styleNo >= 0 && styleNo <= 0xffff ? styleNo : 0));
    // The text's colour is kept in the line part of the style, where the line methods also look,
    // so a colour taken from a line can be applied to a text and the other way round.
    style->GetELine()->SetColorNo(info.Attr.ColorNo);
    CZuCvCPECharSizeStyle* size = style->GetEChar()->GetESize();
    size->SetHeight(info.Height);
    size->SetWidth(info.Width);
    size->SetSpace(info.Space);
    style->GetEChar()->GetEFont()->SetFontNo(info.Attr.FontNo);
    // The slant is recorded only for the vector font or an unknown one. For other fonts the style
    // stays without a slant, and none is passed on to the next text.
    if (IsVectorFont(FontOf(rec->GetFig(), info.Attr.FontNo)) || FontOf(rec->GetFig(), info.Attr.FontNo) == nullptr)
        style->GetEChar()->GetEFont()->SetSlant(info.Slant);
    return 1;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleChrInfo(CQoFig* fig, ChrInfo* info, unsigned short* styleNo,
                                                  CZuCvCPEStyle* style) {
    if (info == nullptr || style == nullptr) return 0;
    // Set only when a value really differs, so a text that already matches the style reports 0 and
    // its record is not rewritten.
    int changed = 0;
    unsigned short colour = 0, number = 0;
    unsigned char font = 0;
    if (style->GetELine()->GetColorNo(colour) != 0 && info->Attr.ColorNo != colour) {
        info->Attr.ColorNo = colour;
        changed = 1;
    }
    if (styleNo != nullptr && style->GetEChar()->GetStyleNo(number) != 0 && *styleNo != number) {
        *styleNo = number;
        changed = 1;
    }
    // The font number is settled before the slant, whose turn further down depends on the font the
    // text ends up with.
    if (style->GetEChar()->GetEFont()->GetFontNo(font) != 0 && info->Attr.FontNo != font) {
        info->Attr.FontNo = font;
        changed = 1;
    }
    // The text's fields are packed: each goes by value.
    auto real = [&changed](auto getter, double field) {
        double value = 0;
        // Keeps the field when the style holds no such value, or when the two agree within the
        // tolerance; in both cases the change flag stays as it was.
        if (getter(value) == 0 || ZERO(field - value) != 0) return field;
        changed = 1;
        return value;
    };
    CZuCvCPECharSizeStyle* size = style->GetEChar()->GetESize();
    info->Height = real([size](double& v) { return size->GetHeight(v); }, info->Height);
    info->Width = real([size](double& v) { return size->GetWidth(v); }, info->Width);
    info->Space = real([size](double& v) { return size->GetSpace(v); }, info->Space);
    // Looked up after the font change: a text moving to the vector font takes the style's slant,
    // one moving away from it does not.
    const CQoFontStyle* face = FontOf(fig, info->Attr.FontNo);
    CZuCvCPEFontStyle* fontPart = style->GetEChar()->GetEFont();
    if (face == nullptr || IsVectorFont(face))
        info->Slant = real([fontPart](double& v) { return fontPart->GetSlant(v); }, info->Slant);
    // Runs last, with the finished attributes, and may alter the style number through the pointer.
    // Without a change, or without a style number, it is skipped.
    if (changed != 0 && styleNo != nullptr) CZuCvRecord::JustCharStyleNo(fig, info, styleNo);
    return changed;
}

int CZuCvPropertyEntityProc::ApplyCPEStyleChrInfo(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr) return 0;
    DPoint base{};
    ChrInfo info{};
    int styleNo = 0;
    if (rec->GetDtChar(&base, &info, &styleNo) == 0) return 0;
    unsigned short number = static_cast<unsigned short>(styleNo >= 0 && styleNo <= 0xffff ? styleNo : 0);
    // Works on copies; the record is written below only if something changed, with its base point
    // passed through as read.
    if (ApplyCPEStyleChrInfo(rec->GetFig(), &info, &number, style) == 0) return 0;
    rec->SetDtChar(&base, &info, number);
    return 1;
}

namespace {

// Carries the style in and the result out, since the callback has no captures and receives just
// one data value.
struct ChildApply {
    CZuCvCPEStyle* style;
    int any;
};

}  // namespace

int CZuCvPropertyEntityProc::LoopChildApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    // Lives on the stack for the length of the loop, so the callback must not be called after
    // LoopChildLink returns.
    ChildApply context{style, 0};
    rec->LoopChildLink(
        0x500,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            auto* c = reinterpret_cast<ChildApply*>(data);
            // The result adds up: one child that took the style is enough for 1, and later
            // children that did not take it do not reset it.
            if (CZuCvRecord::View(*child).ApplyCPEStyle(c->style) != 0) c->any = 1;
            return 0;
        },
        reinterpret_cast<long>(&context));
    return context.any;
}
