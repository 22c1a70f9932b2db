// What the node processes of the three symbol dimensions share: the typed reading and
// storing of their blocks (a settings head at version 30, one older version read beside
// it), the checks after a transform, the rewriting of older blocks and the pick of a
// symbol as a whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dtb/dtb_record_object.h"

inline constexpr std::int32_t kDimSymbolVersion = 30;

// The typed read: the output zeroed; 0 without a block. A block marked invalid (or too
// short for its head) gives 1 with only its flags. Version 30 and the older version
// (which needs olderBytes and is finished by widen) give 1 with the block; a version from
// 1 to 29 gives 0 with the version field 0, any other 0 with the version as stored.
template <class Attr, class Widen>
int qoDimReadSymbolAttr(const CQoDimEntityProc* proc, CQoDtbRecord* rec, Attr* out, std::int32_t older,
                        std::uint32_t olderBytes, Widen widen) {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr) return 0;
    if (size < sizeof(DimExAttr)) {
        out->Settings.Head.DimAttr = DIMATTR_INVALID;
        return 1;
    }
    std::memcpy(&out->Settings.Head.DimAttr, data, sizeof(std::uint32_t));
    if ((out->Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    std::int32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    const std::uint32_t need = version == kDimSymbolVersion ? sizeof(Attr) : olderBytes;
    if (version == kDimSymbolVersion || version == older) {
        // A block cut short reads as invalid rather than past its end.
        if (size < need) {
            out->Settings.Head.DimAttr |= DIMATTR_INVALID;
            return 1;
        }
        std::memcpy(out, data, need < sizeof(Attr) ? need : sizeof(Attr));
        if (version == older) widen(out);
        return 1;
    }
    out->Settings.Version = version >= 1 && version < kDimSymbolVersion ? 0 : version;
    return 0;
}

// The typed store: 0 without a block or record; 1 and nothing changed for a block marked
// invalid. A block of the older version is replaced by attr at version 30 (marked invalid
// when that fails); one of version 30 is overwritten in place; any other is marked
// invalid.
template <class Attr>
int qoDimStoreSymbolAttr(CQoDimEntityProc* proc, CQoDtbRecord* rec, const Attr* attr, std::int32_t older) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr || attr == nullptr) return 0;
    std::uint32_t flags = DIMATTR_INVALID;
    if (size >= sizeof flags) std::memcpy(&flags, data, sizeof flags);
    if ((flags & DIMATTR_INVALID) != 0) return 1;
    std::int32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    if (version == older) {
        Attr current = *attr;
        current.Settings.Version = kDimSymbolVersion;
        if (proc->CQoDimEntityProc::SetExAttr(rec, &current, sizeof current) == 0) proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    if (version != kDimSymbolVersion || size < sizeof(Attr)) {
        proc->SetInvalidAttr(rec, 1);
        return 1;
    }
    std::vector<std::uint8_t> block(data, data + size);
    std::memcpy(block.data(), attr, sizeof(Attr));
    proc->CQoDimEntityProc::SetExAttr(rec, block.data(), static_cast<std::uint32_t>(block.size()));
    return 1;
}

// The node process of a symbol kind whose block is Attr: after every transform a record
// whose block cannot be read is marked invalid, and a zoom that scales shapes (flags bit
// 0) asks GetZoomScale, which every symbol answers with 1; the symbol is picked as one
// object. Kinds add the typed exchange of their block, its rewriting and their names.
template <class Attr>
class CQoDimSymbolProcT : public CQoDimensionProc {
public:
    using CQoDimensionProc::GetExAttr;
    using CQoDimensionProc::SetExAttr;

    // 0 without a block or for an unknown version; 1 with the block (only its flags when
    // it is marked invalid).
    virtual int GetExAttr(CQoDtbRecord* rec, Attr* out) const = 0;
    virtual int SetExAttr(CQoDtbRecord* rec, const Attr* attr) = 0;

    int PrllRecord(CQoDtbRecord* rec, const DPoint* ofs) override {
        const int result = CQoDimensionProc::PrllRecord(rec, ofs);
        CheckRecord(rec, nullptr, 0);
        return result;
    }
    int RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) override {
        const int result = CQoDimensionProc::RoteRecord(rec, centre, angle);
        CheckRecord(rec, nullptr, 0);
        return result;
    }
    int MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long flags) override {
        const int result = CQoDimensionProc::MirrRecord(rec, axis, flags);
        CheckRecord(rec, nullptr, 0);
        return result;
    }
    int ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                   unsigned long flags) override {
        const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
        CheckRecord(rec, factors, flags);
        return result;
    }
    int GetZoomScale(const CQoDtbRecord*, DPoint*) const override { return 1; }
    // The children as one object, without the whole-dimension bit that other kinds need.
    int DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* sch, double* distance,
                       int* flags) override {
        return DistCheckChildren(rec, sch, distance, flags, 0);
    }

protected:
    void CheckRecord(CQoDtbRecord* rec, const DPoint* zoom, unsigned long flags) {
        if (rec == nullptr) return;
        Attr attr{};
        if (GetExAttr(rec, &attr) == 0) {
            SetInvalidAttr(rec, 1);
            return;
        }
        if (zoom == nullptr || (attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0 || (flags & 1u) == 0) return;
        DPoint scale = *zoom;
        if (GetZoomScale(rec, &scale) == 0) SetInvalidAttr(rec, 1);
    }
};

// Rewrites a block older than the float-to-double change through translate, unless it is
// of version fullOlder and already of the full size (its doubles are read as they stand);
// 1.
template <class Attr, class Translate>
int qoDimTranslateSymbolRecord(const CQoDimEntityProc* proc, CQoDtbRecord* rec, std::int32_t fullOlder,
                               Translate translate) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(proc->GetExAttr(rec, &size));
    if (data == nullptr) return 1;
    std::int32_t version = 0;
    if (size >= 12) std::memcpy(&version, data + 8, sizeof version);
    if (version == fullOlder && size >= sizeof(Attr)) return 1;
    Attr now{};
    if (translate(data, size, &now) != 0) rec->SetEntityProc(proc->GetRuntimeClass()->m_lpszClassName, &now, sizeof now);
    return 1;
}
