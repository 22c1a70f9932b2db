// Element converters turn plain kernel records into converter records in place, one class
// per kind of record; the converter records library supplies and registers them (one
// static CZuCvElemConverterRuntime per class, in load order), and everything that needs a
// drawing converted runs them through the one process-wide manager.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CQoDtb;
class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;
class CZuCvRecord;

class CZuCvElemConverter : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvElemConverter)

public:
    ~CZuCvElemConverter() override = default;

    virtual int IsConvert(const CZuCvRecord& rec) = 0;
    // Above 0: converted.
    virtual int DoConvert(CZuCvRecord& rec) = 0;
    // Stores the converted record; 0 by default.
    virtual int DoUpdate(CZuCvRecord& rec, CQoFig* fig, int dtbNo, unsigned long elemNo);
    virtual int DoConvertOnly(CZuCvRecord&) { return 0; }
    // The record's extended data and converter entries cleared, then the converter the
    // manager finds for it; 0 when none takes it.
    virtual int DoConvertNoResolveTip(CZuCvRecord& rec);
};

// Plain kernel records: a record without converter data gets it, with the sheet number of
// its sheet database. Not registered by the converter kernel.
class CZuCvCadElemConverter : public CZuCvElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvCadElemConverter)

public:
    // 1 for a record that is no converter record yet.
    int IsConvert(const CZuCvRecord& rec) override;
    // 0 when the converter data cannot be made, -1 without a database, else 1.
    int DoConvert(CZuCvRecord& rec) override;
    // Through the figure's converter database control at (n, e), or without a figure the
    // record's own (by its own position when n is negative or e is 0).
    int DoUpdate(CZuCvRecord& rec, CQoFig* fig, int dtbNo, unsigned long elemNo) override;
};

// Calls fn on each live child in the node's chain, each vouched for as read just now
// (`CZuCvDtbCtrl::ReadJustNow`), so that its update need not read it again; a damaged
// chain ends after as many steps as the database has records, a failed read ends it.
void ZuCvForEachChild(CQoDtbCtrl* ctrl, const CZuCvRecord& node, const std::function<void(CZuCvRecord&)>& fn);

// Nodes: each live child that its converter converts is stored; the node itself is left
// as it is.
class CZuCvCadNodeConverter : public CZuCvCadElemConverter {
    VT_DECLARE_DYNCREATE(CZuCvCadNodeConverter)

public:
    int IsConvert(const CZuCvRecord& rec) override;
    // The number of children converted and stored.
    int DoConvert(CZuCvRecord& node) override;
    int DoConvertNoResolveTip(CZuCvRecord& node) override;

private:
    int ConvertChildren(CZuCvRecord& node, bool resolveTip);
};

// The record kinds (kernel element type bits) of an entry that may take records of any kind.
inline constexpr std::uint32_t kZuCvAnyEtype = 0xFFFFFFFFu;

// One registered converter class; the converter is made on first use and deleted with the
// entry. The kinds are the element type bits of the records its IsConvert can take (a
// record of no such kind is never asked about); 0 for a converter that takes none.
class CZuCvElemConverterRuntime : public CObject {
    VT_DECLARE_DYNAMIC(CZuCvElemConverterRuntime)

public:
    explicit CZuCvElemConverterRuntime(const CRuntimeClass* cls, std::uint32_t etypes = kZuCvAnyEtype);
    ~CZuCvElemConverterRuntime() override;
    CZuCvElemConverterRuntime(const CZuCvElemConverterRuntime&) = delete;
    CZuCvElemConverterRuntime& operator=(const CZuCvElemConverterRuntime&) = delete;

    CZuCvElemConverter* GetZuCvElemConverter() { return m_pConverter != nullptr ? m_pConverter : Create(); }
    const CRuntimeClass* GetClass() const { return m_pClass; }
    // 1 when the converter may take a record of the element type.
    int MayTake(std::uint16_t etype) const {
        return m_dwEtypes == kZuCvAnyEtype || (m_dwEtypes & etype) != 0 ? 1 : 0;
    }

private:
    CZuCvElemConverter* Create();

    CZuCvElemConverter* m_pConverter = nullptr;
    const CRuntimeClass* m_pClass;
    std::uint32_t m_dwEtypes;
};

class CZuCvElemConvManager : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvElemConvManager)

public:
    CZuCvElemConvManager() = default;
    ~CZuCvElemConvManager() override = default;

    // Both clear the arranged-part flag too. 1.
    int SetData(CQoFig* fig, CQoDtb* dtb, CQoSyncUI* sync);
    // The work database's figure and database; the integer is not used.
    int SetData(CQoWorkDtb* work, int unused, CQoSyncUI* sync);
    void Reset();
    void SetArrangeConv(int on) { m_bArrangeConv = on; }
    int IsArrangeConv() const { return m_bArrangeConv; }
    CQoFig* GetSrcFig() const { return m_pFig; }
    CQoDtb* GetSrcDtb() const { return m_pDtb; }
    CQoSyncUI* GetSyncUI() const { return m_pSync; }

    // The first registered converter that takes the record, or of that exact class name.
    CZuCvElemConverter* GetZuCvElemConverter(const CZuCvRecord& rec);
    CZuCvElemConverter* GetZuCvElemConverter(const char* className);
    // The first that takes the record, given its element type, for a walk that asks for
    // every record: a type that no converter may take is answered here.
    CZuCvElemConverter* GetZuCvElemConverter(const CZuCvRecord& rec, std::uint16_t etype) {
        const std::vector<CZuCvElemConverterRuntime*>& entries = EntriesFor(etype);
        return entries.empty() ? nullptr : FirstTaking(entries, rec);
    }
    // Converts every plain record of the source (one database, or every one that is not a
    // work database); the number of records whose conversion or storing failed.
    int DoConvert();
    // The record's converter in mode 0 (DoConvert), 1 (DoConvertOnly) or 2
    // (DoConvertNoResolveTip); 0 without one.
    int DoConvert(CZuCvRecord& rec, unsigned mode);

    void AddRuntime(CZuCvElemConverterRuntime* entry) {
        m_List.AddTail(entry);
        ForgetEntries();
    }
    // The registered classes in the order the manager asks them.
    std::vector<const CRuntimeClass*> GetRuntimeClasses() const;
    void RemoveRuntime(CZuCvElemConverterRuntime* entry);

private:
    CQoFig* m_pFig = nullptr;
    CQoDtb* m_pDtb = nullptr;
    CQoSyncUI* m_pSync = nullptr;
    int m_bArrangeConv = 0;
    CList<CZuCvElemConverterRuntime*, CZuCvElemConverterRuntime*> m_List;
    // By element type, the entries that may take its records, in the list's order: the
    // first of them that takes a record is the list's first. Made on first use, dropped
    // when the list changes. The kernel's kinds are one bit each: their lists stand by
    // the bit, any other type's in the map.
    struct Entries {
        bool made = false;
        std::vector<CZuCvElemConverterRuntime*> list;
    };
    std::array<Entries, 16> m_ByEtypeBit;
    std::unordered_map<std::uint16_t, Entries> m_ByEtype;
    // Asked for every record: a kind's list made already is answered here.
    const std::vector<CZuCvElemConverterRuntime*>& EntriesFor(std::uint16_t etype) {
        // One bit, tested without std::has_single_bit, which compiles to a library call
        // on processors the build does not assume to count bits.
        if (etype != 0 && (etype & (etype - 1)) == 0) {
            const Entries& entries = m_ByEtypeBit[std::countr_zero(etype)];
            if (entries.made) return entries.list;
        }
        return MakeEntriesFor(etype);
    }
    const std::vector<CZuCvElemConverterRuntime*>& MakeEntriesFor(std::uint16_t etype);
    // The first of the entries whose converter takes the record. Inline: asked for every
    // record of a converted drawing.
    static CZuCvElemConverter* FirstTaking(const std::vector<CZuCvElemConverterRuntime*>& entries,
                                           const CZuCvRecord& rec) {
        for (CZuCvElemConverterRuntime* entry : entries) {
            CZuCvElemConverter* converter = entry->GetZuCvElemConverter();
            if (converter != nullptr && converter->IsConvert(rec) != 0) return converter;
        }
        return nullptr;
    }
    void ForgetEntries() {
        for (Entries& entries : m_ByEtypeBit) entries = Entries();
        m_ByEtype.clear();
    }
};

CZuCvElemConvManager* GetZuCvElemConvManager();

// The whole-drawing conversion running on this thread (the manager's DoConvert()): a
// number of its own for each, 0 outside one. A converter keys by it what it remembers for
// the records of one conversion.
std::uint64_t ZuCvConvertWalkNo();
