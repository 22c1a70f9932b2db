// The property grid's process of a converter record: fills a CZuCvEntityBlock from the
// record and applies a changed block back, and reads and applies common property styles.
// The base shows the element name, the layer and the sheet; the per-type processes add
// their groups with the row builders here and end with AddItemEnd.
//
// Rows of several records merge into one block: the first record creates a group, later
// records only compare (a row that disagrees loses its value) or reveal rows the first
// record lacked. A row whose source is missing is made hidden.
#pragma once

#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoFig;
class CZuCvCPEStyle;
struct DimTipArrowAttr;

// Group header kinds.
enum : int {
    kPropName = 1,
    kPropSheet = 100,
    kPropLayer = 300,
    kPropUnion = 400,
    kPropLine = 10200,
    kPropFill = 10300,
    kPropCharStyle = 10400,
    kPropCharAttr = 10500,
    kPropCharInfo = 10600,
    kPropContour = 30000,
};

// Answers of the validations of group and contour names.
enum : int {
    kPropContourGroupName = -101,
    kPropRasterGroupName = -102,
    kPropAtruGroupName = -103,
    kPropAtrfGroupName = -104,
    kPropAtrsGroupName = -105,
    kPropBadContourName = -106,
    kPropBadContourHeight = -107,
};

class CZuCvPropertyEntityProc : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvPropertyEntityProc)

public:
    // Name, layer and sheet rows; 1.
    virtual int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    // The layer row into the record (and a node's descendants); 1.
    virtual int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    // 1 when the block changes the record's contour name or height.
    virtual int IsModifyContour(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    // 1, or -106 / -107 for a changed contour name / height holding "$$" or ending in "$".
    virtual int IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    virtual int GetCPEStyle(CQoDtbRecord*, CZuCvCPEStyle*) { return 0; }
    virtual int ApplyCPEStyle(CQoDtbRecord*, CZuCvCPEStyle*) { return 0; }

    // 0, or -101 to -105 for a group name with a reserved prefix.
    int IsValidUnionName(CQoDtbRecord* rec, CZuCvEntityBlock* block);

    // --- row builders -----------------------------------------------------------------
    void AddNameItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void AddRecHeadItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    void AddBaseInfoItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    // A negative value is missing; tips and arrow may be null. The style is a style number;
    // the row keeps its position in the figure's line-style control.
    void AddLineAttr(int pen, int colour, int style, int tips, int tipe, const _ZuCvTipInfo* tip,
                     const DimTipArrowAttr* arrow, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block);
    void AddLineAttr(const LinAttr* attr, const _ZuCvTipInfo* tip, const DimTipArrowAttr* arrow, int dtbNo,
                     unsigned elemNo, CZuCvEntityBlock* block);
    // closed and filled -1: the row is hidden.
    void AddFillAttr(const LinAttr* attr, int closed, int filled, int dtbNo, unsigned elemNo,
                     CZuCvEntityBlock* block);
    void AddCharStyle(int styleNo, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block);
    void AddCharInfo(const ChrInfo* info, int styleNo, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block);
    void AddCharAttr(const ChrAttr* attr, int styleNo, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block);
    void AddUnionInfo(const int* layNo, const CString* name, int dtbNo, unsigned elemNo, CZuCvEntityBlock* block);
    void AddContourInfo(CQoDtbRecord* rec, CZuCvEntityBlock* block);

    // --- readers of a changed block: only rows with a value are read -------------------
    void GetLineAttr(int* pen, int* colour, int* style, int* tips, int* tipe, _ZuCvTipInfo* tip,
                     DimTipArrowAttr* arrow, CZuCvEntityBlock* block);
    void GetLineAttr(LinAttr* attr, _ZuCvTipInfo* tip, DimTipArrowAttr* arrow, CZuCvEntityBlock* block);
    void GetFillAttr(LinAttr* attr, int* closed, int* filled, CZuCvEntityBlock* block);
    void GetCharStyle(int* styleNo, CZuCvEntityBlock* block);
    void GetCharInfo(ChrInfo* info, int styleNo, CZuCvEntityBlock* block);
    void GetCharAttr(ChrAttr* attr, int styleNo, CZuCvEntityBlock* block);
    // Only while the group header is visible and has a value.
    void GetUnionInfo(int* layNo, CString* name, CZuCvEntityBlock* block);
    void SetContourInfo(CQoDtbRecord* rec, CZuCvEntityBlock* block);

    // --- common property styles ---------------------------------------------------------
    int GetCPEStyleLayer(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int ApplyCPEStyleLayer(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int GetCPEStyleLinAttr(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int ApplyCPEStyleLinAttr(LinAttr* attr, CZuCvCPEStyle* style);
    int ApplyCPEStyleLinAttr(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int GetCPEStyleLineFill(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int ApplyCPEStyleLineFill(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int GetCPEStyleChrInfo(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    int ApplyCPEStyleChrInfo(CQoFig* fig, ChrInfo* info, unsigned short* styleNo, CZuCvCPEStyle* style);
    int ApplyCPEStyleChrInfo(CQoDtbRecord* rec, CZuCvCPEStyle* style);
    // Every child of the node gets the style; 1 when any took it.
    int LoopChildApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style);

protected:
    virtual void SetRecHeadRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    virtual void AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    virtual void SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block);
    virtual void AddFillAttrItems(CQoDtbRecord*, CZuCvEntityBlock*) {}
    virtual void SetFillAttrRecord(CQoDtbRecord*, CZuCvEntityBlock*) {}
    // Marks the block as holding a record.
    virtual void AddItemEnd(CQoDtbRecord* rec, CZuCvEntityBlock* block);
};
