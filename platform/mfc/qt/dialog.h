// Dialogs of the class library on Qt widgets: dialog templates in dialog units (found by
// the module that registered them and their id), CDialog with its controls made from
// the template, and the data exchange (DDX) between controls and members.
//
// A template's units are dialog units of its font: x units are a quarter of the font's
// average character width, y units an eighth of its height, as Windows maps them. Texts
// are CP932. The widgets exist from Create until DestroyWindow (or the dialog's end).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

class QFont;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMANDHELP = 0x0365;
inline constexpr unsigned SC_CLOSE = 0xF060;

// One control of a template. Combo boxes take their list from `items` (the template's
// initialisation data). Radio buttons are exclusive within their group: a group begins at
// a radio button marked `group` (or at the first after another kind of control) and runs
// to the next such start.
struct DialogItem {
    // Edit boxes scroll their text; a password edit shows none of it and takes no input
    // method, so a typed password never reaches a composition window.
    enum Kind { Static, GroupBox, CheckBox, DropDownCombo, DropDownList, PushButton, Edit, PasswordEdit,
               RadioButton };
    Kind kind = Static;
    int id = -1;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::vector<std::string> items;
    bool group = false;
};

class CDialogTemplate {
public:
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    std::string faceName;  // empty: the system's dialog font
    std::uint16_t pointSize = 0;
    std::vector<DialogItem> items;

    // The template's font, false when it names none.
    bool GetFont(CString& face, std::uint16_t& points) const;
    void SetFont(const char* face, std::uint16_t points);
};

// Templates of a module by id; a library registers its own while it loads.
void RegisterDialogTemplate(const char* module, unsigned id, const CDialogTemplate& tmpl);
// Null when the module has no template of that id.
const CDialogTemplate* FindDialogTemplate(const char* module, unsigned id);

// The Qt font of a template's face and size (96 dpi), the default form font without one.
QFont DialogFont(const std::string& faceCp932, std::uint16_t points);
// Dialog units of the font to pixels.
QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy);

class CDataExchange;

class CDialog : public CWnd {
    VT_DECLARE_DYNAMIC(CDialog)

public:
    CDialog(const char* module, unsigned templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    unsigned GetTemplateId() const { return m_nIDHelp; }
    const CString& GetTemplateModule() const { return m_strModule; }
    // The template the dialog is made from: the in-memory copy once one was set (a
    // property sheet sets one), else the registered one; null when there is none.
    const CDialogTemplate* GetTemplate() const;
    void SetInMemoryTemplate(const CDialogTemplate& tmpl);
    bool HasInMemoryTemplate() const { return m_bOwnTemplate; }

    // Makes the widget with the template's controls inside parent (hidden until the
    // parent shows it) and runs OnInitDialog; null when there is no template.
    QWidget* CreateWidget(QWidget* parent);
    QWidget* GetWidget() const { return m_widget; }
    // The control of that id, null when missing.
    QWidget* GetDlgItem(int id) const;

    // Controls to members (save) or members to controls; false when a value cannot be
    // read back.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX);
    // UpdateData(false); answers 1.
    virtual int OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

private:
    CString m_strModule;
    unsigned m_nIDHelp;
    CDialogTemplate m_template;
    bool m_bOwnTemplate = false;
    QPointer<QWidget> m_widget;
};

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    bool m_bFailed = false;
};

// A check box and an int: 0 clear, 1 ticked (2 indeterminate stays 2 when read).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// A combo box and the index of its selection: -1 when none is selected, or when the text
// typed into a drop-down combo matches no entry.
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
