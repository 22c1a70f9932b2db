// The two node records by which one database stands for another when a drawing is shown:
// the sheet display record (a node "SheetDispNode::" in the layout paper naming the sheet
// shown there; 56 bytes of entity data) and the draw-database record (the node of the
// display-order database). A record is of either kind by its entity process name alone.
// Beside them, the sub-entity processes of the two blocks every converter record carries.
#pragma once

#include <cstdint>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"

struct _ArrangeExAttr2;

inline constexpr char kZuCvSheetDispEntityProc[] = "CZuCvSheetDispEntityProc";
inline constexpr char kZuCvDrawDtbEntityProc[] = "CZuCvDrawDtbEntityProc";
inline constexpr char kZuCvSheetDispNodeName[] = "BaseModule::Figure::SheetDispNode::";
inline constexpr char kZuCvDrawDtbNodeName[] = "BaseModule::Figure::DrawDtbNode::";

struct ZuCv_SheetDispData {
    std::int32_t SheetNo;  // -1 none
    std::uint8_t Reserve[52];
};
static_assert(sizeof(ZuCv_SheetDispData) == 56);

class CZuCvSheetDispRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvSheetDispRec() = default;
    ~CZuCvSheetDispRec() override = default;

    int IsZuCvSheetDispRec() const;
    int SetZuCvSheetDispData(const ZuCv_SheetDispData* data);
    int GetZuCvSheetDispData(ZuCv_SheetDispData* out) const;
    ZuCv_SheetDispData* GetZuCvSheetDispData() const;
    // 0 (and -1) for a record without sheet display data.
    int SetDispSheetNo(int number);
    int GetDispSheetNo() const;
    // Node 0x1000, condition 0x801E0000, the entity process with no sheet shown, record
    // data of type 211, the node name, layer 0xFFFF; 0 when the process is refused.
    int SetInitRecData();
    int InitZuCvRecord();
    // A placed figure part into a sheet display record of the sheet (in memory); 0 when
    // it is no named figure node or the sheet does not exist.
    static int ConvertToZuCvDispRec(CQoDtbRecord* record, int sheetNo);
    // Back into a placed part with the arrangement attribute's first 340 bytes.
    static int ResolveZuCvDispRec(CQoDtbRecord* record, const char* nodeName, const _ArrangeExAttr2* attr);
    // A view of the record's bytes.
    static CZuCvSheetDispRec View(CQoDtbRecord& record) { return CZuCvSheetDispRec(record, ViewTag{}); }

private:
    CZuCvSheetDispRec(CQoDtbRecord& record, ViewTag tag) : CZuCvRecord(record, tag) {}
};

class CZuCvDrawDtbRec : public CZuCvRecord {
public:
    using CZuCvRecord::CZuCvRecord;
    CZuCvDrawDtbRec() = default;
    ~CZuCvDrawDtbRec() override = default;

    int IsZuCvDrawDtbRec() const;
    int SetInitRecData();
    int InitZuCvRecord();
};

// The blocks' processes: the database hooks are the kernel's; a zoom and a load go to the
// record's own sub-entity process when it has one.
class CCarrowbyDataEntity : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CCarrowbyDataEntity)

public:
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* scale, unsigned long flags) override;
    void OnFigLoad(CQoDtbRecord* rec, const char* path) override;
    int DtbWrite(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbWrite(rec); }
    int DtbUpdate(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbUpdate(rec); }
    int DtbDelete(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbDelete(rec); }
};

class CZuCvBaseInfoEntity : public CZuCvSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvBaseInfoEntity)

public:
    int DtbWrite(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbWrite(rec); }
    int DtbUpdate(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbUpdate(rec); }
    int DtbDelete(CQoDtbRecord* rec) override { return CQoSubEntityProc::DtbDelete(rec); }
};
