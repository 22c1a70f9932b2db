// The parts library: for the running process, a list of parts being prepared. Each entry
// owns a work figure with the settings of the drawing it belongs to, a work database on
// it into which the part's elements are read or written, and the placement values the
// caller sets and reads back. Entries own their figure, database and user data, so
// neither an entry nor the list can be copied.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"

class CQoWorkDtb;
class CZuCvFig;

class CZuCvPartsInfo {
public:
    // A work figure copied from the drawing (without its databases and views), its sheet
    // information, and a work database opened on it.
    explicit CZuCvPartsInfo(CZuCvFig* drawing);
    CZuCvPartsInfo(const CZuCvPartsInfo&) = delete;
    CZuCvPartsInfo& operator=(const CZuCvPartsInfo&) = delete;
    ~CZuCvPartsInfo();

    void SetPartsName(const char* name) { m_name = name != nullptr ? name : ""; }
    const char* GetPartsName() const { return m_name.GetString(); }
    void SetOperation(int op) { m_operation = op; }
    int IsOperation() const { return m_operation; }
    void SetCondition(std::uint32_t c) { m_condition = c; }
    std::uint32_t GetCondition() const { return m_condition; }
    void SetOrgPoint(const DPoint& p) { m_org = p; }
    DPoint GetOrgPoint() const { return m_org; }
    void SetAppCode(std::uint32_t code) { m_appCode = code; }
    std::uint32_t GetAppCode() const { return m_appCode; }
    void SetAppID(std::uint32_t id) { m_appId = id; }
    std::uint32_t GetAppID() const { return m_appId; }
    void SetSheetNo(int n) { m_sheetNo = n; }
    int GetSheetNo() const { return m_sheetNo; }
    void SetRotePoint(const DPoint& p) { m_rote = p; }
    DPoint GetRotePoint() const { return m_rote; }
    void SetPartsPutMode(int mode) { m_putMode = mode; }
    int GetPartsPutMode() const { return m_putMode; }
    // Keeps a copy of the block; 1.
    int SetUserData(const void* data, std::uint32_t size);
    // The kept copy, null when none; its size into *size when given.
    const void* GetUserData(std::uint32_t* size) const;

    CQoWorkDtb* GetPartsDtb() const { return m_dtb.get(); }
    CZuCvFig* GetTargetFig() const { return m_fig.get(); }
    // Reads a figure file into the work figure and opens a fresh work database. 1 when
    // the file loaded; 0 when it does not exist (nothing changes) or does not load (the
    // work figure stays as it was).
    int LoadFromFile(const char* path);

private:
    void OpenWorkDtb();

    std::unique_ptr<CZuCvFig> m_fig;
    CZuCvFig* m_drawing;
    std::unique_ptr<CQoWorkDtb> m_dtb;
    CString m_name;
    int m_operation = 0;
    std::uint32_t m_condition = 0;
    DPoint m_org{};
    std::uint32_t m_appCode = 0;
    std::uint32_t m_appId = 0;
    std::vector<std::uint8_t> m_userData;
    bool m_hasUserData = false;
    DPoint m_rote{};
    int m_putMode = 1;
    int m_sheetNo = -1;
};

// The per-index forms give 0 or null (GetSheetNo -1, GetPartsPutMode 1) for an index
// outside the list.
class CZuCvPartsManager {
public:
    CZuCvPartsManager() = default;
    CZuCvPartsManager(const CZuCvPartsManager&) = delete;
    CZuCvPartsManager& operator=(const CZuCvPartsManager&) = delete;
    ~CZuCvPartsManager() { RemoveAll(); }

    int CreatePartsData(CZuCvFig* drawing);
    int GetPartsCount() const { return static_cast<int>(m_parts.size()); }
    CZuCvPartsInfo* GetPartsInfoPtr(int index) const;

    int SetPartsName(int index, const char* name);
    const char* GetPartsName(int index) const;
    int SetOperation(int index, int op);
    int IsOperation(int index) const;
    int SetCondition(int index, std::uint32_t c);
    std::uint32_t GetCondition(int index) const;
    int SetOrgPoint(int index, const DPoint& p);
    int GetOrgPoint(int index, DPoint* p) const;
    int SetAppCode(int index, std::uint32_t code);
    std::uint32_t GetAppCode(int index) const;
    int SetAppID(int index, std::uint32_t id);
    std::uint32_t GetAppID(int index) const;
    int SetSheetNo(int index, int n);
    int GetSheetNo(int index) const;
    int SetUserData(int index, const void* data, std::uint32_t size);
    const void* GetUserData(int index, std::uint32_t* size) const;
    int SetRotePoint(int index, const DPoint& p);
    int GetRotePoint(int index, DPoint* p) const;
    int SetPartsPutMode(int index, int mode);
    int GetPartsPutMode(int index) const;
    int LoadFromFile(int index, const char* path);

    int BeginCreateParts(int index);
    int EndCreateParts();
    int GetActiveIndex() const { return m_active; }
    CZuCvPartsInfo* GetActivePartsInfo() const { return GetPartsInfoPtr(m_active); }
    int RemovePartsData(int index);
    int RemoveAll();

private:
    std::vector<std::unique_ptr<CZuCvPartsInfo>> m_parts;
    int m_active = -1;
};

// The process's parts list, made on first use.
CZuCvPartsManager* GetZuCvPartsInfoManager();
