/*
 * Puts the property rows of union nodes, height lines and SXF attribute nodes into an entity
 * block, takes edited rows back into the record, and renames nodes for an SXF save. DoProperty
 * fills the block; ModifyRecord later reads it, changes the record in memory and ends by storing
 * it with EntUpdateRecord. Plain unions and SXF attribute nodes share the layer and name rows
 * through AddUnionRows and TakeUnionRows; height lines go without them. On saving, NameForSxf
 * builds the SXF node name, and BackToUnion answers the removal of SXF attributes.
 */
#include "cad/converters/entities/ent_union_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_sxf_tags.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CZuCvUnionPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvUnionSubEntityProc, CCarrowbySubEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvHeightLinePropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvHeightLineSubEntityProc, CCarrowbySubEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvSxfAttrNodePropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrNodeSubEntityProc, CCarrowbySubEntityProc)

namespace {

constexpr char kUnionPrefix[] = "BaseModule::Union::";
// sizeof also counts the closing NUL, hence the 1 taken off: 10 + 2 + 5 + 2 = 19 characters.
constexpr std::size_t kUnionPrefixLength = sizeof kUnionPrefix - 1;
static_assert(kUnionPrefixLength == 19);
// The prefix of a node written to an SXF file, before its figure key.
constexpr char kSxfNodePrefix[] = "[#A]_$$";
constexpr int kHiddenLayer = 0xFFFF;
// Items of the contour group.
constexpr int kContourGroup = 30000;
constexpr int kContourName = 30001;

// The layer and union name chosen in the union rows written into a level-0 record.
void TakeUnionRows(CZuCvPropertyEntityProc& proc, CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // Both values start from the record, so whatever GetUnionInfo leaves alone is written back.
    // The prefix goes on again because EntUnionName took it off.
    int layer = static_cast<int>(rec->GetLayNo());
    CString name = EntUnionName(*rec);
    proc.GetUnionInfo(&layer, &name, block);
    rec->SetLayNo(layer);
    rec->SetDtNode(CString(kUnionPrefix) + name);
}

void AddUnionRows(CZuCvPropertyEntityProc& proc, CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int layer = static_cast<int>(rec->GetLayNo());
    const CString name = EntUnionName(*rec);
    proc.AddUnionInfo(&layer, &name, rec->GetDtbNo(), rec->GetElemNo(), block);
}

// The SXF naming of a node before it is written through an SXF converter: the node takes
// "[#A]_$$" and its figure's key (its union name when it carries no figure).
int NameForSxf(CQoDtbRecord* rec, CQoConverter* converter, bool hidden) {
    if (rec == nullptr || converter == nullptr || IsSXFExtension(converter->GetFileExtString()) == 0) return 0;
    if (hidden) rec->SetLayNo(kHiddenLayer);
    CString node;
    rec->GetDtNode(node);
    // Only a node longer than the prefix has a name to keep: "BaseModule::Union::u" is 20 long and
    // gives "u", while 19 or fewer give an empty name.
    CString name = node.GetLength() > static_cast<int>(kUnionPrefixLength)
                       ? CString(static_cast<const char*>(node) + kUnionPrefixLength)
                       : CString();
    CZuCvSxfFigureTagEnt* figure = EntNewFigureTag();
    // The key replaces the union name only when the record yields a figure and the figure yields a
    // key; if either step answers 0, the union name stays.
    if (figure != nullptr && figure->InitFromRecord(rec) != 0) {
        CString key;
        if (figure->MakeFigureKey(key) != 0) name = key;
    }
    rec->SetDtNode(CString(kUnionPrefix) + kSxfNodePrefix + name);
    EntUpdateRecord(rec);
    GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);
    return 1;
}

// The work is done on a copy, and the record is overwritten only if SetInitRecData accepts it, so
// a record of another kind stays as it is. The answer is 1 in each case, null included, and
// nothing is stored in the database here.
int BackToUnion(CQoDtbRecord* rec) {
    if (rec == nullptr) return 1;
    CZuCvUnionNodeRec node(*rec);
    if (node.SetInitRecData() != 0) *rec = node;
    return 1;
}

}  // namespace

CString EntUnionName(const CQoDtbRecord& rec) {
    CString node;
    rec.GetDtNode(node);
    if (std::strstr(node, "BaseModule::") == nullptr) return node;
    return EntNodeUserName(node, kUnionPrefixLength);
}

// --- plain unions -------------------------------------------------------------------------

int CZuCvUnionPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // A nested union counts as handled but adds no rows, so its block stays empty.
    if (rec->GetLevel() != 0) return 1;
    AddNameItems(rec, block);
    AddUnionRows(*this, rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvUnionPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    if (rec->GetLevel() == 0) {
        TakeUnionRows(*this, rec, block);
        SetContourInfo(rec, block);
    }
    // Nested records skip the rows above but are still stored.
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvUnionPropertyEntityProc::IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    const int result = CZuCvPropertyEntityProc::IsValidModifyRecord(rec, block);
    // A base result of -100 or lower ends the test and is passed on, such as -106. Any higher
    // result is dropped and the union name decides.
    if (result <= -100) return result;
    return IsValidUnionName(rec, block);
}

int CZuCvUnionPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    // Children and layer are handled in separate statements so that both are done; joined in one
    // || expression, a changed child would skip the layer. The layer counts only if the record was
    // also stored.
    const int children = LoopChildApplyCPEStyle(rec, style);
    const int layer = ApplyCPEStyleLayer(rec, style) != 0 && EntUpdateRecord(rec) > 0 ? 1 : 0;
    return children != 0 || layer != 0 ? 1 : 0;
}

// --- height lines -------------------------------------------------------------------------

int CZuCvHeightLinePropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // There is no level test here, so a nested height line shows its rows too.
    AddNameItems(rec, block);
    AddContourInfo(rec, block);
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvHeightLinePropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    CString contour;
    // The contour name becomes the node name, but only if the contour group was applied and its
    // name row gives a text; otherwise the node keeps its name.
    if (EntAppliedGroup(block, kContourGroup) >= 0 && EntRowText(block, block->FindItemKind(kContourName), &contour))
        rec->SetDtNode(CString(kUnionPrefix) + contour);
    SetContourInfo(rec, block);
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvHeightLinePropertyEntityProc::IsValidModifyRecord(CQoDtbRecord*, CZuCvEntityBlock* block) {
    if (block == nullptr) return 1;
    CString name;
    // The name stays empty if the block holds no union rows, and an empty name passes. The IsEmpty
    // test also keeps the index of the last character from becoming -1. "$$" stands between the
    // parts of an SXF node name, so "a$$b" and "ab$" are both refused.
    GetUnionInfo(nullptr, &name, block);
    if (name.Find("$$") >= 0 || (!name.IsEmpty() && name[name.GetLength() - 1] == '$')) return kPropBadContourName;
    return 1;
}

int CZuCvHeightLinePropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    return LoopChildApplyCPEStyle(rec, style);
}

void CZuCvHeightLineSubEntityProc::OnFigLoad(CQoDtbRecord* rec, const char* path) {
    // The record is stored only if its layer really changes. The base class is called either way,
    // also with a null record.
    if (rec != nullptr && static_cast<int>(rec->GetLayNo()) != kHiddenLayer) {
        rec->SetLayNo(kHiddenLayer);
        EntUpdateRecord(rec);
    }
    CCarrowbySubEntityProc::OnFigLoad(rec, path);
}

int CZuCvHeightLineSubEntityProc::OnZuCvNativeFigSave(CQoDtbRecord* rec, CQoConverter* converter) {
    return NameForSxf(rec, converter, true);
}

int CZuCvHeightLineSubEntityProc::RemovedSxfAttr(CQoDtbRecord* rec) { return BackToUnion(rec); }

// --- SXF attribute nodes -------------------------------------------------------------------

int CZuCvSxfAttrNodePropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    if (rec->GetLevel() != 0) return 1;
    AddNameItems(rec, block);
    AddUnionRows(*this, rec, block);
    AddContourInfo(rec, block);
    return 1;
}

int CZuCvSxfAttrNodePropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    if (rec->GetLevel() == 0) {
        TakeUnionRows(*this, rec, block);
        if (CZuCvSxfFigureTagEnt* figure = EntNewFigureTag()) {
            if (figure->InitFromRecord(rec) != 0) {
                // TakeUnionRows must have run by now, since the figure takes its name from the
                // node name just set. WriteToRecord puts the figure back into the record, and the
                // update below stores node name and figure together.
                figure->SetFigureName(EntUnionName(*rec));
                figure->WriteToRecord(rec);
            }
            GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);
        }
        SetContourInfo(rec, block);
    }
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvSxfAttrNodePropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    int layer = 0;
    // The layer is done before the children, and it counts as changed even if the record has no
    // figure to be stored in.
    if (ApplyCPEStyleLayer(rec, style) != 0) {
        layer = 1;
        CQoFig* fig = rec->GetFig();
        if (fig != nullptr && fig->GetDtbCtrl() != nullptr) EntUpdateRecord(rec, fig);
    }
    const int children = LoopChildApplyCPEStyle(rec, style);
    return layer != 0 || children != 0 ? 1 : 0;
}

int CZuCvSxfAttrNodeSubEntityProc::OnZuCvNativeFigSave(CQoDtbRecord* rec, CQoConverter* converter) {
    // Unlike a height line, the node keeps its own layer.
    return NameForSxf(rec, converter, false);
}

int CZuCvSxfAttrNodeSubEntityProc::RemovedSxfAttr(CQoDtbRecord* rec) { return BackToUnion(rec); }
