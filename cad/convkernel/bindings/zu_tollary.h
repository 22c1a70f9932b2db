// The selected construction project's data, which only the family's library
// "Tollary.dll" (in "Common Files/Bin/" below the install root) can read from the project
// data file. CZuTollaryInfo binds the library's exports by name; CZuTollary is the one
// process-wide holder of the project found through the registry ("DataDir" and
// "DataFile" directly in HKEY_CURRENT_USER "SoftWare\Corlatt"), reached with
// GetZuTollary and destroyed when the converter kernel unloads.
//
// Without the library (or one of its exports) nothing is reported: texts read empty, the
// construction period is unknown, SetKojiFile gives 0 and the version is 100. The project
// file, the selected flag and the folders still come from the registry.
#pragma once

#include <cstdint>

#include "cad/convkernel/bindings/outside_library.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win/types.h"

// A Gregorian date as the library converts an era date into it.
struct Seireki {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
};
static_assert(sizeof(Seireki) == 12);

class CZuTollaryInfo {
public:
    CZuTollaryInfo();

    int SetKojiFile(const char* path) const;
    CString GetKojiComment() const;
    CString GetKojiNo() const;
    CString GetKojiName1() const;
    CString GetKojiName2() const;
    CString GetSekouPoint() const;
    CString GetUkeoiName() const;
    CString GetKantoku() const;
    CString GetShutyou() const;
    CString GetShunin() const;
    CString GetGenbadairi() const;
    CString GetRosenName() const;
    CString GetJimusho() const;
    // The start (S) and end (E) of the construction period; 1 on success, else 0 and the
    // time untouched. Every field but year, month and day is 0.
    int GetKoukiS(platform::win::SYSTEMTIME& time) const;
    int GetKoukiE(platform::win::SYSTEMTIME& time) const;
    int GetKojiVersion() const;

private:
    CString Text(const char* exportName) const;
    int GetKouki(int end, platform::win::SYSTEMTIME& time) const;
    static void SeirekiToSystemTime(const Seireki& date, platform::win::SYSTEMTIME& time);

    CZuOutsideLibrary m_library;
};

class CZuTollary {
public:
    CZuTollary();

    // Reads the project from the registry again, and its data when it is selected;
    // otherwise everything is emptied.
    void ReLoadData();

    int IsSelectKoji() const { return m_bSelect; }
    const CString& GetKojiFile() const { return m_strKojiFile; }
    const CString& GetKojiComment() const { return m_strComment; }
    const CString& GetKojiNo() const { return m_strNo; }
    const CString& GetKojiName1() const { return m_strName1; }
    const CString& GetKojiName2() const { return m_strName2; }
    const CString& GetSekouPoint() const { return m_strSekouPoint; }
    const CString& GetUkeoiName() const { return m_strUkeoiName; }
    const CString& GetKantoku() const { return m_strKantoku; }
    const CString& GetShutyou() const { return m_strShutyou; }
    const CString& GetShunin() const { return m_strShunin; }
    const CString& GetGenbadairi() const { return m_strGenbadairi; }
    const CString& GetRosenName() const { return m_strRosenName; }
    const CString& GetJimusho() const { return m_strJimusho; }
    // The stored date when it is known; the known flag.
    int GetKoukiS(platform::win::SYSTEMTIME& time) const;
    int GetKoukiE(platform::win::SYSTEMTIME& time) const;

    // The project folder: the project file without its extension, with a closing
    // separator. The folder holding the project file, with its closing separator.
    CString GetKojiPath() const;
    CString GetDataPath() const;
    int GetKojiVersion() const { return m_info.GetKojiVersion(); }
    // The site files ("XYH???.dat") in the project folder, and whether there are 100 or
    // more of them.
    int GetGenbaCount() const;
    int IsMaxGenbaCount() const { return GetGenbaCount() >= 100 ? 1 : 0; }
    // 1 when the path begins with the project folder, letter case aside.
    int IsBaseKojiPath(const char* path) const;
    // Empties the project file, the texts and the dates (the selected flag stays).
    void Initialize();

protected:
    int LoadRegistry();
    int LoadKojiInfo();

private:
    CZuTollaryInfo m_info;
    CString m_strKojiFile;
    int m_bSelect = 0;
    CString m_strComment, m_strNo, m_strName1, m_strName2, m_strSekouPoint, m_strUkeoiName, m_strKantoku,
        m_strShutyou, m_strShunin, m_strGenbadairi, m_strRosenName, m_strJimusho;
    int m_bKoukiS = 0;
    int m_bKoukiE = 0;
    platform::win::SYSTEMTIME m_timeS{};
    platform::win::SYSTEMTIME m_timeE{};
};

// The one instance, created (and the project read) on the first call.
CZuTollary* GetZuTollary();
