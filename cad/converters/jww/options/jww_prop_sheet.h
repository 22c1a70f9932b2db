// The JWW option sheet's windows on the logic of jww_option_sheet.h: the sheet
// (CQoJWWConvPropSheet) with the parameter-file row of the shared converter sheet, the
// read page (dialog 3001) and the write page (dialog 3002); the parameter-file copy
// dialog is the converters' shared one (param_copy_dialog.h). The windows show the
// logic's values and hand the user's actions to it; messages and questions go through the message sink (platform/ui), the
// template file dialogs through platform/qt.
#pragma once

#include <QPointer>
#include <cstdint>

#include "cad/converters/jww/jww_option_sheet.h"
#include "cad/converters/propsheet/conv_prop_sheet.h"
#include "cad/converters/propsheet/param_copy_dialog.h"

class CQoNimbrel;
class QDialog;

// The resource module the templates are registered under.
inline constexpr char kNimbrelDialogModule[] = "Nimbrel";
inline constexpr unsigned kJwwLoadPageId = 3001;
inline constexpr unsigned kJwwSavePageId = 3002;

// What both pages share: their values (a page of the sheet's logic, or the page's own),
// the converter and its module folder.
class CQoJWWPropPage : public CPropertyPage {
public:
    CQoJWWPropPage(unsigned templateId, bool write);

    void SetConverter(CQoNimbrel* converter) { m_pConverter = converter; }
    // The values the page shows; null: its own.
    void SetValues(JwwOptionPage* values) { m_pValues = values != nullptr ? values : &m_own; }
    JwwOptionPage& Values() { return *m_pValues; }

    // The converter's settings into the values and the controls.
    void LoadFromConverter();
    // The controls into the values and the converter. 1.
    int StoreToConverter();

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override { StoreToConverter(); }
    // The help viewer library is not part of this system: nothing is shown, 0.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;

    CQoNimbrel* m_pConverter = nullptr;
    CString m_strModuleFolder;

protected:
    // The "..." button: a file-open dialog for the template, with the default extension.
    void BrowseTemplate(const CString& extension, char* initialFolder);
    virtual void OnTemplateButton() = 0;
    virtual const char* HelpTopic() const = 0;

private:
    JwwOptionPage m_own;
    JwwOptionPage* m_pValues = &m_own;
};

class CQoJWWPropPageLoad : public CQoJWWPropPage {
    VT_DECLARE_DYNCREATE(CQoJWWPropPageLoad)

public:
    CQoJWWPropPageLoad() : CQoJWWPropPage(kJwwLoadPageId, false) {}

protected:
    // With Shift held the host's figure-table editor, when it is loaded; else the file
    // dialog with the kernel's figure extension.
    void OnTemplateButton() override;
    const char* HelpTopic() const override { return "JwwSettings.htm"; }
};

class CQoJWWPropPageSave : public CQoJWWPropPage {
    VT_DECLARE_DYNCREATE(CQoJWWPropPageSave)

public:
    CQoJWWPropPageSave() : CQoJWWPropPage(kJwwSavePageId, true) {}

protected:
    void OnTemplateButton() override;
    const char* HelpTopic() const override { return "JwwSettings.htm#Save"; }
};

class CQoJWWConvPropSheet : public CQoConvPropSheet {
    VT_DECLARE_DYNAMIC(CQoJWWConvPropSheet)

public:
    // The pages the converter allows are the logic's (its base attributes; the symbol
    // converter has no write page); page index 1 starts on the write page.
    CQoJWWConvPropSheet(const char* caption, CWnd* parent, CQoNimbrel& converter, int pageIndex);

    // Binds a window page to the logic's page i and adds it.
    void AddLogicPage(int i, CQoJWWPropPage* page);

    void FillParamCombo();
    void RefreshPages();

    JwwOptionSheet m_logic;
    CQoNimbrel* m_pConverter;

protected:
    int OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The made pages' controls into their values, and back.
    void ControlsToValues();
    void ValuesToControls();
    // The row from the logic: its entries, selection and the delete button.
    void ShowRow();
    std::vector<CQoJWWPropPage*> m_windowPages;
};
