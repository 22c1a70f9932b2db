// CTabbryApplication: the binding to one spreadsheet application, found by the program
// name "Excel.Application": a new instance or the running one, its version class, its
// window, and the application-wide switches the manager needs. CZuCvExcelBusy turns the
// spreadsheet's alerts and interactivity off for one manager operation.
#pragma once

#include "cad/spreadsheet/tabbry_custom.h"

// The version class of the spreadsheet program.
enum OfficeVersion : int {
    kOfficeNone = 0,    // below 9, or unbound
    kOffice2000 = 1,    // 9
    kOfficeXP = 2,      // 10
    kOffice2003 = 3,    // 11
    kOffice2007 = 4,    // 12 to below 14
    kOffice2010 = 5,    // 14
    kOffice2013 = 6,    // 15 and later
};

class CTabbryApplication : public CTabbryObject {
public:
    // A new instance, bound in place of the current binding, Visible set to the flag.
    int Execute(int visible);
    // The running instance in place of the current binding; 0 and the binding unchanged
    // when there is none.
    int AttachActive();
    int IsAttach() const { return IsDispatch(); }
    CString GetVersionStr();
    OfficeVersion GetVersion();
    // The class of a version text ("16.0"); an empty or unreadable text is class 0.
    static OfficeVersion VersionClassOf(const char* version);
    int Show();
    void Quit();
    int GetActiveWindow(CTabbryWindow& window);
    int GetWorkbooks(CTabbryBooks& books);
    int GetActiveWorkbook(CTabbryBook& book);
    // 0 without an active sheet or when it is not a worksheet.
    int GetActiveSheet(CTabbrySheet& sheet);
    void SetDisplayAlerts(int flag);
    int GetDisplayAlerts();
    void SetInteractive(int flag);
    int GetInteractive();
    void SetScreenUpdating(int flag);
    int GetScreenUpdating();
    void SetIgnoreRemoteRequests(int flag);
    int GetIgnoreRemoteRequests();

private:
    static int GetCLSID(platform::com::GUID* clsid);
    void SetFlag(const char* name, int flag);
    int GetFlag(const char* name);
};

// Alerts and interactivity off for the scope, as they were found when it ends (the
// saved values, not plain true: a caller that had them off keeps them off).
class CZuCvExcelBusy : public CObject {
public:
    explicit CZuCvExcelBusy(CTabbryApplication* application);
    ~CZuCvExcelBusy() override;
    CZuCvExcelBusy(const CZuCvExcelBusy&) = delete;
    CZuCvExcelBusy& operator=(const CZuCvExcelBusy&) = delete;

private:
    CTabbryApplication* m_pApplication;
    bool m_bChanged = false;
    int m_nDisplayAlerts = 1;
    int m_nInteractive = 1;
};
