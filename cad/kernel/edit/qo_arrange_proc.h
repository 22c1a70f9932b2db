// CQoArrangeProc: the entity process of arrange nodes (placed parts and symbols), named
// "CQoArrangeProc" in a node's extended attribute, which holds its _ArrangeExAttr (or
// _ArrangeExAttr2) and, with SMBCOND_ARRANGEAREA, the placed part's clip outline.
//
// Declared here: the class and its static operations on the placement records. The
// process slots (transforms, validity, drawing, hit tests, resolving) come with the
// arrange process itself.
#pragma once

#include <cstdint>

#include "cad/kernel/edit/qo_arrange_param.h"
#include "cad/kernel/edit/qo_sub_entity_proc.h"

class CQoAreaElemArray;
class CQoDtbRecord;

inline constexpr char kArrangeProcName[] = "CQoArrangeProc";

class CQoArrangeProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoArrangeProc)

public:
    CQoArrangeProc() = default;
    ~CQoArrangeProc() override = default;

    // The node data of an arrange node (a record whose process is a CQoArrangeProc) that
    // holds a whole _ArrangeExAttr, pointing into the record's in-memory copy; null
    // otherwise. *size (may be null) gets the length of the node data.
    static _ArrangeExAttr* GetArrangeExAttr(CQoDtbRecord* record, std::uint32_t* size = nullptr);
    // The same attribute as the extended form when SMBCOND_EXATTR2 is set, the node data
    // of size bytes holds the whole of it and its signature is "AG2"; else null.
    static const _ArrangeExAttr2* GetArrangeExAttr2(const _ArrangeExAttr* attr, std::uint32_t size);
    // With SMBCOND_ARRANGEAREA, loads the clip outline stored after the attribute and
    // returns 1. 0 without it, when the length word promises more than the size bytes of
    // node data hold, or when the stored array is damaged.
    static int GetAreaElemArray(const _ArrangeExAttr* attr, std::uint32_t size, CQoAreaElemArray& area);
    // Stores the outline after the record's attribute (setting SMBCOND_ARRANGEAREA); the
    // result of storing the node data, 0 for a record that is no arrange node or an
    // outline that serialises to nothing.
    static int SetAreaElemArray(CQoDtbRecord& record, CQoAreaElemArray& area);
    // Composes one arrange level (the node and its attribute) into param.
    static void ArrangeParamInc(ArrangeParam* param, CQoDtbRecord* node, const _ArrangeExAttr* attr);
};
