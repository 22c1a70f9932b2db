// Route data as the outside-library bindings meet it: a station point, and the test
// whether a route file (".arf", a zip container whose first member is "Rosen.xml" with
// the root "ZuRosenData") was written in a format version this kernel reads.
#pragma once

#include "platform/mfc/mfc_string.h"

// A station point: its name and its cumulative distance along the route (metres).
struct ZuCvStationData {
    CString name;
    double distance = 0.0;
};

class CZuCvRosenData {
public:
    // 1 when the file unpacks, its first member reads as XML with the root "ZuRosenData",
    // and its "version" divided by 1000 (a whole-number division) is below 102; a root
    // without "version" counts as readable. Else 0.
    static int IsReadVersion(const char* path);

    void SetRosenFilePath(const char* path) { m_sFilePath = path != nullptr ? path : ""; }
    const CString& GetRosenFilePath() const { return m_sFilePath; }

private:
    CString m_sFilePath;
};
