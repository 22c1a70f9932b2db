// The drawing information of a drawing file (name, number, designer, notes, summary,
// area, status, element count, format kind and version) as a file browser lists it,
// answered from the kernel's thumbnail catalog ("FigThumb.db") when its "ZuCvFigInfo"
// entry for the file is there and current, and otherwise taken from the loaded drawing
// and stored as a fresh entry.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoFig;
class CQoFileInfoCache;

inline constexpr char kZuCvFigInfoEntryName[] = "ZuCvFigInfo";
inline constexpr std::int32_t kZuCvFigInfoEntryVersion = 101;
// Blocks of this version have an older layout and are made again from the drawing.
inline constexpr std::int32_t kZuCvFigInfoOldVersion = 100;

class CZuCvFileInfoCache : public CObject {
public:
    // The catalog stays the caller's; without one each lookup opens its own.
    explicit CZuCvFileInfoCache(CQoFileInfoCache* catalog = nullptr) : m_pCatalog(catalog) {}
    ~CZuCvFileInfoCache() override = default;
    CZuCvFileInfoCache(const CZuCvFileInfoCache&) = delete;
    CZuCvFileInfoCache& operator=(const CZuCvFileInfoCache&) = delete;

    // Fills the values for the file: 1, or 0 when the drawing had to be loaded and could
    // not be (the values of an earlier lookup then stay).
    int FindZuCvFigInfoEntry(CString& path);

    CString GetFigrNmae() const { return m_strName; }
    CString GetFigrNumber() const { return m_strNumber; }
    CString GetFigrDesigner() const { return m_strDesigner; }
    CString GetFigrNote1() const { return m_strNote[0]; }
    CString GetFigrNote2() const { return m_strNote[1]; }
    CString GetFigrNote3() const { return m_strNote[2]; }
    CString GetFigrNote4() const { return m_strNote[3]; }
    CString GetFigrNote5() const { return m_strNote[4]; }
    CString GetFigrSummary() const { return m_strSummary; }
    DRect GetFigrArea() const { return m_area; }
    unsigned int GetFigrStatus() const { return m_nStatus; }
    long GetElemCount() const { return m_nElemCount; }
    int GetFileType() const { return m_nFileType; }
    int GetFileVersion() const { return m_nFileVersion; }

    // The entry's bytes for the current values, and the values from an entry's bytes:
    // false (nothing changed) for a block too short for its numbers, not closed by a zero
    // byte, of another magic or of another version.
    std::vector<std::uint8_t> MakeEntry() const;
    bool ReadEntry(const std::vector<std::uint8_t>& block);

protected:
    void SetZuCvFigInfo(CQoFig& figure);
    void SaveZuCvFigInfoEntry(CQoFileInfoCache* catalog);

private:
    // The nine texts in their stored order.
    CString* Text(int i);
    const CString* Text(int i) const;

    CQoFileInfoCache* m_pCatalog;
    CString m_strPath;
    long m_nElemCount = 0;
    int m_nFileType = -1;
    int m_nFileVersion = -1;
    DRect m_area{};
    unsigned int m_nStatus = 0;
    double m_dUnit = 0;
    CString m_strName, m_strNumber, m_strDesigner;
    CString m_strNote[5];
    CString m_strSummary;
};
