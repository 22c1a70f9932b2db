// Property sheets of the class library on Qt: a modal dialog with a tab per page and
// the buttons OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with PSH_HASHELP).
// Pages are made lazily, when their tab is first shown (the start page at once).
//
// Commands go through the sheet's window messages as on Windows, so a derived sheet sees
// them in OnCommand and WindowProc: the buttons send WM_COMMAND with their ids (IDOK,
// IDCANCEL, ID_APPLY_NOW, IDHELP), Escape sends IDCANCEL, the window's close box sends
// WM_SYSCOMMAND SC_CLOSE (which the base handles as Cancel), and F1 sends
// WM_COMMANDHELP to the active page. The default OK exchanges and applies every page
// that was made (UpdateData, OnOK) and ends with IDOK; Cancel calls OnCancel of the made
// pages and ends with IDCANCEL.
#pragma once

#include <QPointer>
#include <cstdint>
#include <vector>

#include "platform/mfc/qt/dialog.h"

class QDialog;
class QTabWidget;

inline constexpr std::uint32_t PSH_USECALLBACK = 0x00000100;
inline constexpr std::uint32_t PSH_NOAPPLYNOW = 0x00000080;
inline constexpr std::uint32_t PSH_HASHELP = 0x00000200;
inline constexpr int PSCB_PRECREATE = 2;
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int IDHELP = 9;
inline constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

class CPropertySheet;

// Called before the sheet's window is made with the sheet's own template (PSCB_PRECREATE)
// and after it exists (PSCB_INITIALIZED, 1); the answer is not used.
using PFNPROPSHEETCALLBACK = int (*)(CPropertySheet* sheet, int message, CDialogTemplate* tmpl);

struct PROPSHEETHEADER {
    std::uint32_t dwFlags = 0;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

class CPropertyPage : public CDialog {
    VT_DECLARE_DYNAMIC(CPropertyPage)

public:
    CPropertyPage(const char* module, unsigned templateId);
    ~CPropertyPage() override;

    // WM_COMMANDHELP goes to OnCommandHelp; other messages as CWnd.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // 0: no help was shown.
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    // The sheet the page is in, null outside one.
    CPropertySheet* GetSheet() const { return m_pSheet; }

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
    VT_DECLARE_DYNAMIC(CPropertySheet)

public:
    CPropertySheet(const char* caption, CWnd* parent = nullptr, unsigned selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int i) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    bool SetActivePage(int i);

    // Runs the sheet: IDOK or IDCANCEL (-1 when it cannot be made).
    virtual std::intptr_t DoModal();
    // Ends a running sheet with the result.
    void EndDialog(int result);
    // The sheet's window and its controls while it runs: the buttons by their ids, the
    // tab control by AFX_IDC_TAB_CONTROL.
    QDialog* GetDialog() const;
    QWidget* GetDlgItem(int id) const;

    PROPSHEETHEADER m_psh;

protected:
    // Gives each page its in-memory template (a copy of the registered one).
    virtual void BuildPropPageArray();
    // Shows the start page; answers 1.
    virtual int OnInitDialog();
    // IDOK, IDCANCEL and ID_APPLY_NOW as the header says; true when handled.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertyPage;
    void ApplyPages();
    QWidget* PageWidget(int i);

    std::vector<CPropertyPage*> m_pages;
    unsigned m_nStartPage;
    CWnd* m_pParentWnd;
    QPointer<QDialog> m_dialog;
    QPointer<QTabWidget> m_tabs;
    int m_nResult = IDCANCEL;
};
