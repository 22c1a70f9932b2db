// CQoConvPropSheet: the property sheet every converter plug-in shows its option pages
// on. All its pages take one dialog font, the one the first page template that names a
// font declares, and it can show a parameter-file row below the pages (option flags:
// bit 0 the label 1101 and the list 1102, bit 1 the copy button 1103, bit 2 the delete
// button 1104). The row's texts are the strings 8001 (label), 8003 (copy) and 8002
// (delete) of the class library's current resource source, so each plug-in shows its
// own while its resources are attached; the list starts with one entry "default".
#pragma once

#include <QPointer>
#include <cstdint>
#include <vector>

#include "platform/mfc/qt/property_sheet.h"

class QComboBox;
class QLabel;
class QPushButton;

inline constexpr int kConvParamLabelId = 1101;
inline constexpr int kConvParamListId = 1102;
inline constexpr int kConvParamCopyId = 1103;
inline constexpr int kConvParamDeleteId = 1104;

class CQoConvPropSheet : public CPropertySheet {
    VT_DECLARE_DYNAMIC(CQoConvPropSheet)

public:
    CQoConvPropSheet(const char* caption, CWnd* parent = nullptr, unsigned selectPage = 0);
    // The caption is the string with the id of the class library's current resource
    // source, loaded now, as the class library's sheet loads it.
    explicit CQoConvPropSheet(unsigned captionId, CWnd* parent = nullptr, unsigned selectPage = 0);

    std::intptr_t DoModal() override;
    // The row's flags, masked to 7.
    void SetOptionFlags(std::uint32_t flags) { m_nOptionFlags = flags & 7u; }
    // The row shows the entries with the one selected (-1 none) and the delete button's
    // state; nothing without the row.
    void ShowParamRow(const std::vector<CString>& entries, int selection, bool deleteEnabled);

    std::uint32_t m_nOptionFlags = 0;
    std::uint16_t m_wFontSize = 0;  // points; 0: no common font
    CString m_strFontFace;
    QPointer<QLabel> m_pParamLabel;
    QPointer<QComboBox> m_pParamList;
    QPointer<QPushButton> m_pCopyButton;
    QPointer<QPushButton> m_pDeleteButton;

protected:
    void BuildPropPageArray() override;
    // Builds the row; its controls send WM_COMMAND to the sheet as on Windows: the list
    // (id, CBN_SELCHANGE) when the user picks an entry, the buttons (id, BN_CLICKED).
    int OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The row's text of the id.
    virtual CString RowString(unsigned id) const;

private:
    friend int ConvPropSheetCallback(CPropertySheet* sheet, int message, CDialogTemplate* tmpl);
};

inline constexpr unsigned CBN_SELCHANGE = 1;
inline constexpr unsigned BN_CLICKED = 0;

// Gives the sheet's own template the remembered font before the window is made; 0.
int ConvPropSheetCallback(CPropertySheet* sheet, int message, CDialogTemplate* tmpl);
