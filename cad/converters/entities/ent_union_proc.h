// Union nodes: records grouped under "BaseModule::Union::" + a name. Plain unions show
// their layer, name and contour in the property grid; height lines (contour lines) live
// on the hidden layer; SXF attribute nodes carry the SAF data of one SXF feature. Before
// an SXF save, height lines and SXF attribute nodes take the names SXF gives such
// groups; the kernel keeps drawing and editing them.
#pragma once

#include "cad/converters/entities/ent_node_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"

class CZuCvUnionPropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvUnionPropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
};

// The children's pens; the form every node kind of the library shares.
class CZuCvUnionSubEntityProc : public CZuCvGrpNodeSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvUnionSubEntityProc)
};

class CZuCvHeightLinePropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHeightLinePropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    // -106 for a union name of the selection holding "$$" or ending in "$", else 1.
    int IsValidModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
};

class CZuCvHeightLineSubEntityProc : public CZuCvGrpNodeSubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvHeightLineSubEntityProc)

public:
    int OnPreFigLoad(CQoFig*, const char*) override { return 1; }
    // A loaded height line moves to the hidden layer.
    void OnFigLoad(CQoDtbRecord* rec, const char* path) override;
    int OnZuCvNativeFigSave(CQoDtbRecord* rec, CQoConverter* converter) override;
    int RemovedSxfAttr(CQoDtbRecord* rec) override;
};

class CZuCvSxfAttrNodePropertyEntityProc : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrNodePropertyEntityProc)

public:
    int DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    // The new union name is also the name of the node's SXF figure.
    int ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) override;
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override;
};

class CZuCvSxfAttrNodeSubEntityProc : public CCarrowbySubEntityProc {
    VT_DECLARE_DYNCREATE(CZuCvSxfAttrNodeSubEntityProc)

public:
    int OnZuCvNativeFigSave(CQoDtbRecord* rec, CQoConverter* converter) override;
    int RemovedSxfAttr(CQoDtbRecord* rec) override;
};

// The name a union node shows: its node name less "BaseModule::Union::" when it holds
// "BaseModule::", else the whole node name.
CString EntUnionName(const CQoDtbRecord& rec);
