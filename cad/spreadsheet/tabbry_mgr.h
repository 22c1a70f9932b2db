// CTabbryMgr: the one entry through which the system uses the spreadsheet program: the
// binding to its application, one table model written at the current selection or read
// back from it, workbooks made, saved and closed, borders drawn over cell rectangles, the
// environment check and the remote-request switch. Every operation on workbooks, sheets
// and settings runs in a busy scope. Cell and sheet numbers are the spreadsheet's own,
// from 1. A call that the spreadsheet rejects raises the automation exception to the
// caller (the busy scope is still closed).
#pragma once

#include "cad/spreadsheet/tabbry_application.h"
#include "cad/spreadsheet/tabbry_xldata.h"

// A cell rectangle: columns left to right and rows top to bottom, inclusive, from 1.
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CTabbryMgr : public CObject {
public:
    CTabbryMgr() = default;
    // Frees the model and lets the application go without quitting it.
    ~CTabbryMgr() override = default;
    CTabbryMgr(const CTabbryMgr&) = delete;
    CTabbryMgr& operator=(const CTabbryMgr&) = delete;

    int Execute(int visible) { return m_app.Execute(visible); }
    int AttachActive() { return m_app.AttachActive(); }
    int IsAttach() const { return m_app.IsAttach(); }
    int Show() { return m_app.Show(); }
    void Quit() { m_app.Quit(); }
    // 0 after message 11039: no spreadsheet program, or one too old.
    int CheckEnv();
    int MakeBook();
    // 1 when the bound spreadsheet has no active workbook; 0 with one, and 0 unbound
    // (IsBookEmptyState tells the two apart).
    int IsBookEmpty();
    enum class BookState { Unbound, Empty, HasBook };
    BookState IsBookEmptyState();
    int WriteExcel();
    int ReadExcel();
    void RemoveData() { m_data.RemoveData(); }
    CXLData* GetData() { return &m_data; }
    int SelectCel(int column, int row);
    int WriteGridBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex);
    int WriteBoxBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex);
    int WriteHorBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex);
    int WriteVerBorder(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex);
    void SaveAs(const char* path);
    void SaveAsXLSX(const char* path);
    int Close();
    void SetIgnoreRemoteRequests(int flag);
    int GetIgnoreRemoteRequests();

    CTabbryApplication& GetApplication() { return m_app; }

private:
    int IsExistOldOfficeDLL();
    // The selection's single area and its top-left cell; 0 when any object is missing.
    int FindTarget(CTabbryRange& area, int* column, int* row);
    int WriteBorders(const CRect& rect, XlBorderWeight weight, XlLineStyle style, int colorIndex,
                     std::initializer_list<XlBordersIndex> indexes);
    void Save(const char* path, bool xlsx);

    CTabbryApplication m_app;
    CXLData m_data;
};
