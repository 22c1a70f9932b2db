/*
 * Works on the placement that CQoArrangeProc finds in a record, either the plain _ArrangeExAttr or
 * the longer _ArrangeExAttr2 with a pen and a colour. The pen calls and the standard check follow
 * the placement's Link to the definition in the arrange database and loop over its children, while
 * the property calls stay with the placement itself. DoProperty runs for each selected symbol on
 * one shared block, first adding rows and then merging into them, and ModifyRecord carries the
 * rows back into a record. Two pieces of state outlive a call: styleValueMark for the merging, and
 * the thread's set of walked definitions for the check.
 */
#include "cad/converters/entities/ent_symbol_proc.h"

#include <cstring>
#include <unordered_set>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSymbolSubEntityProc, CCarrowbySubEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvSymbolPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSymbolStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)

namespace {

// The style of an extended placement, writable in the record; null for a plain one.
_ArrangeExAttr2* Style(CQoDtbRecord* rec) {
    std::uint32_t size = 0;
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
    if (attr == nullptr || CQoArrangeProc::GetArrangeExAttr2(attr, size) == nullptr) return nullptr;
    return reinterpret_cast<_ArrangeExAttr2*>(attr);
}

// The symbol's definition record in the figure's arrange database.
bool Definition(CQoDtbRecord* rec, CQoDtbRecord* def) {
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (attr == nullptr || ctrl == nullptr || ctrl->GetArrangeDtb() < 0) return false;
    return ctrl->Read(ctrl->GetArrangeDtb(), attr->Link, def) >= 0 && def->IsDelete() == 0;
}

}  // namespace

int CZuCvSymbolSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    if (rec == nullptr || list == nullptr) return 0;
    // A negative colour counts as no style, so such a symbol gives its definition's pens like a
    // plain one.
    if (const _ArrangeExAttr2* style = Style(rec); style != nullptr && style->Color >= 0) {
        // A styled symbol is one entry whatever its definition holds. The pen goes in as -1;
        // UpdatePen later writes the pen into the style.
        list->Add(style->Color, -1);
        return 1;
    }
    CQoDtbRecord def;
    if (Definition(rec, &def)) {
        CZuCvFigConvPenAttrInfo info(*list);
        def.LoopChildLink(1025, GetChildPenColorFunc, reinterpret_cast<long>(&info));
    }
    // A symbol whose definition cannot be read still succeeds and leaves the list as it was.
    return 1;
}

int CZuCvSymbolSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    if (rec == nullptr || list == nullptr || index == nullptr) return 0;
    // This must be the same test as in GetPenColorArray. The list is read by position, so a symbol
    // that added one entry there has to use up one entry here, or the symbols after it would get
    // the wrong pens.
    if (_ArrangeExAttr2* style = Style(rec); style != nullptr && style->Color >= 0) {
        // With the list holding colour 5 and pen 9 and the index at 0, Pen becomes 9 and the index
        // 1. An index outside the list leaves the pen alone but still moves on.
        if (*index >= 0 && *index < list->GetCount()) style->Pen = list->GetPenAttr(*index)->GetPen();
        ++*index;
    } else {
        CQoDtbRecord def;
        if (Definition(rec, &def)) {
            CZuCvFigConvPenAttrInfo info(*list);
            // The children work on the caller's own counter, not on a copy, so the position
            // carries over to the next symbol.
            info.SetPenAttrListIndex(index);
            def.LoopChildLink(1025, SetChildPenColorFunc, reinterpret_cast<long>(&info));
        }
    }
    EntUpdateRecord(rec);
    return 1;
}

// --- the property rows ---------------------------------------------------------------------

namespace {

// The three bits belong to Cond of the placement. kStyled has to agree with the form that is
// stored, so SetStyled changes both together.
constexpr std::uint32_t kTextFollows = 0x1;
constexpr std::uint32_t kStyled = 0x200;
constexpr std::uint32_t kOwnLayer = 0x4000;
constexpr int kHeader = 10700;
// The layer number that stands for no layer of its own: ModifyRecord clears kOwnLayer for it and
// sets the bit for other numbers.
constexpr int kNoLayer = 0xFFFF;
// 10 characters, 2 colons, 6 characters, 2 colons. "BaseModule::Figure::" has the same length, so
// the one number cuts both.
constexpr std::size_t kSymbolPrefix = 20;  // "BaseModule::Symbol::"

// The order is fixed: adding, merging and applying find a row by its distance from the header.
// Rows 1 to 5 are the five reals, 6 the text rule, 7 the style, 8 the pen and 9 the colour. A row
// inserted in between would shift them all.
const EntRowDef kRows[] = {
    {10700, kEntKindHeader, 0x10, 13203, 0},  {10701, kEntKindX, 0, 13200, 13207},
    {10702, kEntKindY, 0, 13201, 13208},      {10703, kEntKindNumber, 0, 13205, 13209},
    {10704, kEntKindNumber, 0, 13206, 13210}, {10705, kEntKindNumber, 0, 13199, 13211},
    {10706, kEntKindChoice, 0, 13197, 13212}, {10707, kEntKindChoice, 0, 13195, 13213},
    {10708, kEntKindPen, 0, 13204, 13214},    {10709, kEntKindColor, 0, 13202, 13215},
};

// Set while a selection's first styled symbol has given the width and colour rows their
// values; the rows of further symbols then only lose a differing value.
bool styleValueMark = false;

// The symbol's values in the order of the rows after the header.
struct SymbolValues {
    double Reals[5];  // base X, base Y, X scale, Y scale, angle
    int TextFollows;
    int Styled;
    int Pen;
    int Color;
};

// Without a style, Pen and Color are 0 as mere fillers; Styled is 0 then, and the rows for them
// are switched off instead of showing the zeros.
SymbolValues ValuesOf(const _ArrangeExAttr* attr, const _ArrangeExAttr2* styled) {
    return SymbolValues{{attr->Pos.x, attr->Pos.y, attr->Zoom.x, attr->Zoom.y, attr->Angle},
                        (attr->Cond & kTextFollows) != 0 ? 1 : 0,
                        styled != nullptr ? 1 : 0,
                        styled != nullptr ? styled->Pen : 0,
                        styled != nullptr ? styled->Color : 0};
}

void NotEditable(CZuCvEntityItem* item) {
    item->m_nEnable = 0;
    item->m_nHasValue = 0;
}

void AddSymbolRows(CZuCvEntityBlock* block, const CQoDtbRecord* rec, const SymbolValues& v) {
    // The mark is shared by the whole file, so the first symbol of a new block has to clear what
    // the last selection left.
    styleValueMark = false;
    CZuCvEntityItem* header = EntMakeItem(kRows[0], rec);
    header->m_pParent = header;
    // The header needs a value because DoProperty merges further symbols only while it has one.
    header->SetValue(1);
    block->AddTail(header);
    for (int i = 1; i < 10; ++i) {
        CZuCvEntityItem* item = EntMakeItem(kRows[i], rec);
        // The rows for X and Y keep the parent that EntMakeItem gave them; the rest hang under the
        // header.
        if (i >= 3) item->m_pParent = header;
        if (i <= 5) item->SetValue(v.Reals[i - 1]);
        if (i == 3 || i == 4) item->SetLimit(0, 1, 0, 0);  // greater than 0, no upper bound
        if (i == 6) {
            item->m_strChoice = GetEntString(13198);
            item->SetValue(v.TextFollows);
        }
        if (i == 7) {
            item->m_strChoice = GetEntString(13196);
            item->SetValue(v.Styled);
        }
        if (i == 8 || i == 9) {
            if (v.Styled != 0) {
                item->SetValue(i == 8 ? v.Pen : v.Color);
                // The colour row is the last one, so by now the pen row has its value too.
                if (i == 9) styleValueMark = true;
            } else {
                NotEditable(item);
            }
        }
        block->AddTail(item);
    }
}

// A further symbol of the selection: rows that differ from it lose their value.
void MergeSymbolRows(CZuCvEntityBlock* block, int at, const SymbolValues& v) {
    const auto merge = [](CZuCvEntityItem* item, auto value, auto same) {
        // A disabled row takes the value of this symbol. An enabled row without a value is already
        // mixed and stays so, even if later symbols agree with each other.
        if (item->m_nEnable == 0) {
            item->m_nEnable = 1;
            item->SetValue(value);
        } else if (item->m_nHasValue != 0 && !same(item, value)) {
            item->InitValue();
            item->m_nHasValue = 0;
        }
    };
    const auto sameReal = [](CZuCvEntityItem* item, double value) {
        double held = 0;
        // Reals are compared within the kernel's tolerance. A row whose value cannot be read
        // counts as different.
        return item->GetValue(&held) != 0 && ZERO(held - value);
    };
    const auto sameInt = [](CZuCvEntityItem* item, int value) {
        int held = 0;
        return item->GetValue(&held) != 0 && held == value;
    };
    for (int i = 1; i <= 5; ++i) merge(block->GetAt(at + i), v.Reals[i - 1], sameReal);
    merge(block->GetAt(at + 6), v.TextFollows, sameInt);
    merge(block->GetAt(at + 7), v.Styled, sameInt);
    for (int i = 8; i <= 9; ++i) {
        CZuCvEntityItem* item = block->GetAt(at + i);
        const int value = i == 8 ? v.Pen : v.Color;
        if (v.Styled == 0) {
            NotEditable(item);
        } else if (!styleValueMark) {
            item->m_nEnable = 1;
            item->SetValue(value);
            // Set at the colour row and not at the pen row, so that both rows take their value
            // from the same symbol.
            if (i == 9) styleValueMark = true;
        } else if (item->m_nHasValue != 0 && !sameInt(item, value)) {
            item->InitValue();
            item->m_nHasValue = 0;
        }
    }
    CZuCvEntityItem* header = block->GetAt(at);
    bool any = false;
    for (int i = 1; i <= 9; ++i) any = any || block->GetAt(at + i)->m_nHasValue != 0;
    // The header keeps its value while at least one row still has one. Once it is lost, DoProperty
    // stops merging into this block.
    if (!any) header->m_nHasValue = 0;
}

// The union rows' name: the node name less its prefix when it holds "BaseModule::".
CString SymbolName(const CQoDtbRecord& rec) {
    CString node;
    rec.GetDtNode(node);
    if (std::strstr(node, "BaseModule::") == nullptr) return node;
    // "BaseModule::Figure::part" gives "part". A node name of 20 characters or fewer would leave
    // nothing after the cut and gives an empty name.
    return node.GetLength() > static_cast<int>(kSymbolPrefix) ? CString(static_cast<const char*>(node) + kSymbolPrefix)
                                                               : CString();
}

// The record's placement replaced by its plain or its styled form.
void SetStyled(CQoDtbRecord* rec, const _ArrangeExAttr* attr, bool styled) {
    // The placement is copied out first because attr points into the record, and DelExAttr below
    // drops that data. Zeroing the struct also settles the bytes behind the colour, which are
    // stored with the long form.
    _ArrangeExAttr2 bytes{};
    std::memcpy(&bytes.ExAttr, attr, sizeof bytes.ExAttr);
    if (styled) {
        bytes.ExAttr.Cond |= kStyled;
        // Four bytes, so the terminating null of the marker goes along.
        std::memcpy(bytes.Sign, "AG2", 4);
        bytes.Pen = 0;
        bytes.Color = 1;
    } else {
        bytes.ExAttr.Cond &= ~kStyled;
    }
    rec->DelExAttr("CQoArrangeProc");
    // The size passed here makes the stored form: 396 bytes with a style, 340 without. Pointers
    // taken from the record before this call must be fetched again.
    rec->SetEntityProc("CQoArrangeProc", &bytes, styled ? sizeof bytes : sizeof bytes.ExAttr);
}

}  // namespace

int CZuCvSymbolPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // A symbol nested in another node shows no rows, yet this is a success and not an error.
    if (rec->GetLevel() != 0) return 1;
    AddNameItems(rec, block);
    AddBaseInfoItems(rec, block);
    const int layer = static_cast<int>(rec->GetLayNo());
    const CString name = SymbolName(*rec);
    AddUnionInfo(&layer, &name, rec->GetDtbNo(), rec->GetElemNo(), block);
    // Locks the name row; ModifyRecord passes null for the name and does not take it back either.
    if (CZuCvEntityItem* nameRow = block->GetItem(402)) nameRow->m_nFlag |= 0x100;
    std::uint32_t size = 0;
    if (const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size)) {
        const SymbolValues values = ValuesOf(attr, CQoArrangeProc::GetArrangeExAttr2(attr, size));
        const int at = block->FindItemKind(kHeader);
        // No header in the block yet means that this is the first symbol of the selection.
        if (at < 0)
            AddSymbolRows(block, rec, values);
        else if (block->GetAt(at)->m_nHasValue != 0)
            MergeSymbolRows(block, at, values);
    }
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvSymbolPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    if (rec->GetLevel() == 0) {
        int layer = static_cast<int>(rec->GetLayNo());
        GetUnionInfo(&layer, nullptr, block);
        rec->SetLayNo(layer);
        if (_ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec)) {
            if (layer == kNoLayer) attr->Cond &= ~kOwnLayer;
            else attr->Cond |= kOwnLayer;
        }
        SetContourInfo(rec, block);
        const int at = EntAppliedGroup(block, kHeader);
        std::uint32_t size = 0;
        // Fetched again, now with its size, since the calls above worked on the record in between.
        _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec, &size);
        if (at >= 0 && attr != nullptr) {
            // The values start as the record's own, so a mixed row that yields nothing leaves them
            // unchanged. Two symbols with X scales 1 and 2 keep 1 and 2 when the other rows are
            // applied.
            double values[5] = {attr->Pos.x, attr->Pos.y, attr->Zoom.x, attr->Zoom.y, attr->Angle};
            for (int i = 0; i < 5; ++i) EntRowDouble(block, at + 1 + i, &values[i]);
            attr->Pos = {values[0], values[1]};
            attr->Zoom = {values[2], values[3]};
            attr->Angle = values[4];
            int follows = 0;
            if (EntRowInt(block, at + 6, &follows)) {
                if (follows != 0) attr->Cond |= kTextFollows;
                else attr->Cond &= ~kTextFollows;
            }
            const bool styled = CQoArrangeProc::GetArrangeExAttr2(attr, size) != nullptr;
            int style = 0;
            // The form is rebuilt only when the row asks for the other one. Rebuilding an already
            // styled symbol would throw its pen and colour back to 0 and 1.
            if (EntRowInt(block, at + 7, &style) && (style != 0) != styled) SetStyled(rec, attr, style != 0);
            std::uint32_t now = 0;
            // SetStyled may have replaced the data, so attr and size no longer hold. The pen and
            // colour rows come after the style row for the same reason: a symbol styled just now
            // can take them at once.
            _ArrangeExAttr* current = CQoArrangeProc::GetArrangeExAttr(rec, &now);
            if (current != nullptr && CQoArrangeProc::GetArrangeExAttr2(current, now) != nullptr) {
                auto* extended = reinterpret_cast<_ArrangeExAttr2*>(current);
                int pen = 0, colour = 0;
                if (EntRowInt(block, at + 8, &pen)) extended->Pen = pen;
                if (EntRowInt(block, at + 9, &colour)) extended->Color = colour;
            }
        }
    }
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

// --- the standard check -------------------------------------------------------------------------

namespace {

// The definition numbers of the symbols a run has walked, by run: a check-info list with
// its first and last counted symbol entries name the run. Without it each nested symbol
// would read every walked symbol again.
struct WalkedDefinitions {
    const CZuCvStdCheckInfoList* List = nullptr;
    const CZuCvStdSymbolCheckInfo* First = nullptr;
    const CZuCvStdSymbolCheckInfo* Last = nullptr;  // the last entry taken into the set
    int Counted = 0;
    std::unordered_set<std::uint32_t> Links;
};

// A record without a placement gives 0.
std::uint32_t DefinitionOf(CQoDtbRecord* rec) {
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(rec);
    return attr != nullptr ? attr->Link : 0;
}

const std::unordered_set<std::uint32_t>& Walked(CZuCvStdCheckInfoList* list, CQoDtbCtrl* ctrl) {
    // The returned reference leads into this per-thread object, so its content may change with the
    // next call.
    thread_local WalkedDefinitions walked;
    const int count = list->GetSymbolCheckInfoCount();
    const CZuCvStdSymbolCheckInfo* first = count > 0 ? list->GetSymbolCheckInfo(0) : nullptr;
    // The list's address alone does not tell runs apart, as a new list may lie where an old one
    // was; the first and last counted entries must match too. With 3 counted and 5 in the list,
    // entry 2 has to be Last, and then just entries 3 and 4 are read.
    const bool same = walked.List == list && walked.First == first && walked.Counted <= count &&
                      (walked.Counted == 0 || list->GetSymbolCheckInfo(walked.Counted - 1) == walked.Last);
    if (!same) {
        walked = WalkedDefinitions{};
        walked.List = list;
        walked.First = first;
    }
    for (; walked.Counted < count; ++walked.Counted) {
        const CZuCvStdSymbolCheckInfo* info = list->GetSymbolCheckInfo(walked.Counted);
        // Noted before the read, so an entry whose symbol cannot be read is still counted and not
        // tried again.
        walked.Last = info;
        CQoDtbRecord symbol;
        if (ctrl != nullptr && ctrl->Read(info->GetDtbNo(), static_cast<std::uint32_t>(info->GetElemNo()), &symbol) >= 0)
            walked.Links.insert(DefinitionOf(&symbol));
    }
    return walked.Links;
}

struct SymbolWalk {
    CZuCvStdCheckInfoList* List;
    CZuCvStdSymbolCheckInfo* Symbol;
    CZuCvStdCheckSet* Set;
};

int CheckChild(std::uint32_t, CQoDtbRecord* child, long context) {
    auto* walk = reinterpret_cast<SymbolWalk*>(context);
    if (child == nullptr) return 0;
    CZuCvRecord rec(*child);
    if (rec.GetZuCvDataType() == 10) return 0;
    CZuCvCustomStdCheckEntityProc* check = rec.GetZuCvStdCheckEntityProc();
    if (check == nullptr) return 0;
    CQoFig* fig = rec.GetFig();
    if (CQoArrangeProc::GetArrangeExAttr(&rec) != nullptr) {
        CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : rec.GetDtbCtrl();
        // CheckSymbol files its entry before it walks, so the set already holds the definitions
        // being walked now. That ends the recursion when a definition places itself, directly or
        // through others.
        if (Walked(walk->List, ctrl).count(DefinitionOf(&rec)) != 0) return 0;
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&rec);
        // The nested symbol gets the parent numbers of the current one, so they pass down
        // unchanged through each level.
        group.SetDtbNo(walk->Symbol->GetParentDtbNo());
        group.SetElemNo(walk->Symbol->GetParentElemNo());
        group.SetStdCheckInfoList(walk->List);
        group.SetStdCheckSet(walk->Set);
        check->CheckSymbol(&group);
        return 0;
    }
    CZuCvStdCheckInfo* entry = walk->Symbol->FindStdCheckInfo(static_cast<int>(rec.GetLayNo()));
    // An element on a layer without an entry, or with no error list because there was no manager,
    // is not checked.
    if (entry == nullptr || entry->GetStdErrorList() == nullptr) return 0;
    CZuCvStdErrorList* errors = entry->GetStdErrorList();
    // The checks write into a slot made ahead of them; if it is still empty at the end, it is
    // deleted again.
    const int kind = errors->Add();
    CZuCvStdManager* manager = GetStdManager();
    CZuCvStdItem* std = manager != nullptr ? manager->GetStdMaster()->GetSelectStd(fig) : nullptr;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetDtbNo(rec.GetDtbNo());
    group.SetElemNo(static_cast<int>(rec.GetElemNo()));
    group.SetStdErrorKind(errors->GetErrorKind(kind));
    group.SetStdLayerInfo(entry->GetStdLayerInfo());
    group.SetFlame(walk->List->GetFlame());
    group.SetStdCheckSet(walk->Set);
    // Without a selected standard the checks still run, but the group carries no width or font
    // lists.
    if (std != nullptr) {
        group.SetLineWidth(std->GetLineWidthList());
        group.SetFontSize(std->GetFontList());
        group.SetCheckDimensionAttr(std->GetCheckDimensionAttr());
    }
    group.SetStdPlanCheckInfo(walk->List->GetStdPlanCheckInfo());
    check->CheckLineStyle(&group);
    check->CheckLineWidth(&group);
    check->CheckLineColor(&group);
    check->CheckStrHeight(&group);
    check->CheckStrColor(&group);
    check->CheckNoUseStr(&group);
    check->CheckPointColor(&group);
    check->CheckFrameWidth(&group);
    check->CheckFrameColor(&group);
    check->CheckFrameSpace(&group);
    if (errors->GetErrorKind(kind)->GetErrorInfoCount() == 0) errors->Delete(kind);
    return 0;
}

}  // namespace

// Returns 1 on each path, also when there is nothing to check, so the result says nothing about
// findings.
int CZuCvSymbolStdCheckEntityProc::CheckSymbol(CZuCvStdCheckItemGroup* group) {
    CQoDtbRecord* rec = group != nullptr ? group->GetDtbRecord() : nullptr;
    CZuCvStdCheckInfoList* list = group != nullptr ? group->GetStdCheckInfoList() : nullptr;
    if (rec == nullptr || list == nullptr) return 1;
    // Hatching patterns are placed symbols that the hatching's own check covers; the
    // whole node name tells them (the short name drops the kind word).
    CString node;
    rec->GetDtNode(node);
    if (node.Find("Hatching::") >= 0) return 1;
    CString name;
    CZuCvRecord::View(*rec).GetDtNodeName(name);
    CZuCvStdSymbolCheckInfo* symbol = list->GetSymbolCheckInfo(list->AddSymbolCheckInfo());
    // The numbers must be in the entry before the definition is walked, because Walked reads the
    // symbol back through them.
    symbol->SetDtbNo(rec->GetDtbNo());
    symbol->SetElemNo(static_cast<int>(rec->GetElemNo()));
    symbol->SetParentDtbNo(group->GetDtbNo());
    symbol->SetParentElemNo(group->GetElemNo());
    symbol->SetSymbolName(name);
    CZuCvStdManager* manager = GetStdManager();
    // Each layer entry of the run gets a counterpart in this symbol with an error list of its own,
    // marked with the symbol's numbers. CheckChild later picks one by the element's layer.
    for (int i = 0; i < list->GetStdCheckInfoCount(); ++i) {
        CZuCvStdCheckInfo* info = list->GetStdCheckInfo(i);
        CZuCvStdErrorList* errors = nullptr;
        if (manager != nullptr) {
            CZuCvStdCheckManager* checks = manager->GetStdCheckManager();
            errors = checks->GetStdErrorList(checks->Add());
            errors->SetSymbolElemNo(static_cast<int>(rec->GetElemNo()));
            errors->SetSymbolDtbNo(rec->GetDtbNo());
            errors->SetSymbolError(1);
        }
        symbol->AddCheckInfo(info->GetStdLayerInfo(), errors, info->IsCheck(), info->GetLayerNo());
    }
    CQoDtbRecord def;
    // A symbol whose definition cannot be read stays in the list with no findings.
    if (!Definition(rec, &def)) return 1;
    SymbolWalk walk{list, symbol, group->GetCheckSet()};
    def.LoopChildLink(1025, CheckChild, reinterpret_cast<long>(&walk));
    return 1;
}
