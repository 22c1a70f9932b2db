// CQoDimEntityProc: the entity process of every dimension record (the node and each part).
// It keeps the record's dimension block (the extended attribute stored under the process's
// own class name) in step with the record's geometry through moves, rotations, zooms,
// mirrors, parametric moves, tip extensions, writes and updates, or marks the block
// invalid (head bit DIMATTR_INVALID) when it cannot; it explodes a record into plain
// geometry and creates the record's dimension object. It holds no data: one instance
// serves every record. Kinds derive from it, register under their class names and add
// typed GetExAttr/SetExAttr for their records.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/dtb/qo_entity_proc_base.h"

class CQoDimEntity;

class CQoDimEntityProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoDimEntityProc)

public:
    CQoDimEntityProc() = default;
    ~CQoDimEntityProc() override = default;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override;
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override;
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override;
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override;
    int ParmRecord(CQoDtbRecord* rec, const DPoint* ofs, const DRect* window, int tip,
                   unsigned long flags) override;
    int Extend(CQoDtbRecord* rec, const DPoint* start, const DPoint* end) override;
    int ChangeEasyNode(CQoDtbRecord* rec) override;
    int DtbWrite(CQoDtbRecord* rec) override;
    int DtbUpdate(CQoDtbRecord* rec) override;
    int AskModifyType(CQoDtbRecord*, int) override { return 0; }
    int Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                int targetDtb) override;
    int DistCheckRect(const DRect* rect, CQoDtbRecord* rec, const DPoint* point, SchHost* sch,
                      double* distance, int* flags) override;

    // The record's dimension object, owned by the caller; with a null record an unbound
    // object; null when the record cannot be bound.
    virtual CQoDimEntity* CreateDimObject(const CQoDtbRecord* rec);
    // 1 when the scale may be applied to the record, 0 when it would break the dimension.
    virtual int GetZoomScale(const CQoDtbRecord* rec, DPoint* scale) const;
    // Drops a process entry that holds no data; 0.
    virtual int ReadExAttr(CQoDtbRecord* rec);
    // The block stored under this process's class name (null when the record's entry is
    // named otherwise); *size gets its length. Marks a record that is neither a node nor a
    // text as not parametrically editable.
    virtual const void* GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const;
    // Copies the whole block into a buffer of room bytes; 1 when the record carries a
    // block under this class's name that fits, else 0.
    virtual int GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const;
    virtual int SetExAttr(CQoDtbRecord* rec, const void* data, std::uint32_t size);
    // Sets (flag non-zero) or clears DIMATTR_INVALID in the stored block; 0 without one.
    virtual int SetInvalidAttr(CQoDtbRecord* rec, int flag);

    // The head flag word of the block, 0 without one.
    std::uint32_t GetDimAttr(const CQoDtbRecord* rec) const;
    int GetParentRecord(const CQoDtbRecord* rec, CQoDtbRecord* father) const;
    std::string GetParentNodeName(const CQoDtbRecord* rec) const;
    CQoDimEntityProc* GetParentProc(const CQoDtbRecord* rec, CQoDtbRecord* father) const;

    // The dimension process named by a record's process entry, null when the entry names
    // no registered dimension process.
    static CQoDimEntityProc* GetDimEntityProc(const CQoDtbRecord* rec);

protected:
    // Reads the block when the record carries none (length below 1 or 0 or less: the same).
    void EnsureBlock(CQoDtbRecord* rec);
    // The typed read of a kind's block: the stored bytes when at least the head is there
    // and the block is no longer than room; a shorter block than need reads as invalid.
    // Results as the kinds' typed GetExAttr: 0 no block, 1 with *invalid set or a copy of
    // need bytes (the rest zero).
    int ReadTypedBlock(CQoDtbRecord* rec, void* out, std::uint32_t need, int* invalid) const;
};
