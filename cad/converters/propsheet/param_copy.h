// ParamFileCopy: what the converters' parameter-file copy dialog (template 3003) does,
// without its window. The dialog shows the source's name without extension and takes a
// new name; OK copies the source beside itself under that name, after the checks below.
// Each converter gives the texts of its own string table (Text, Caption); questions and
// messages go through the message sink (platform/ui).
//
// Header only: the converters' libraries take it without linking the option sheet's
// window library, which holds the one dialog class (CQoDlgPrmCopy) they share.
#pragma once

#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/mfc/mfc_string.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_sink.h"

class ParamFileCopy {
public:
    // Results of Ok: the dialog stays, or it ends with OK or Cancel.
    static constexpr int kStay = 0;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    enum class Message { EnterName, BadName, Exists, CopyFailed };

    // A missing source is cleared, and OK is disabled.
    explicit ParamFileCopy(const char* source) : m_strSource(source != nullptr ? source : "") {
        if (platform::files::FileExists(m_strSource.str())) {
            const CString name = CQoPathString(m_strSource).GetFname(1);
            const std::string s = name.str();
            const std::size_t dot = s.find_last_of('.');
            m_strSourceName = CString(dot == std::string::npos ? s : s.substr(0, dot));
        } else {
            m_strSource.Empty();
            m_bOkEnabled = false;
        }
    }
    virtual ~ParamFileCopy() = default;

    // OK with the typed name: an empty name, a name with a character file names do not
    // allow and a refused overwrite keep the dialog; a failed copy ends it with Cancel.
    int Ok(const char* name) {
        namespace ui = platform::ui;
        m_strNewName = name != nullptr ? name : "";
        if (!m_bOkEnabled) return kStay;
        if (m_strNewName.IsEmpty()) {
            Show(Text(Message::EnterName, m_strNewName), ui::MB_OK | ui::MB_ICONWARNING);
            return kStay;
        }
        if (CQoPathString::FindDisableChar(m_strNewName) != nullptr) {
            Show(Text(Message::BadName, m_strNewName), ui::MB_OK | ui::MB_ICONWARNING);
            return kStay;
        }
        const CQoPathString source(m_strSource);
        CQoPathString target;
        target.MakePath(source.GetDrive(), source.GetDir(0), m_strNewName, source.GetExt());
        if (target.IsExist() != 0 &&
            Show(Text(Message::Exists, m_strNewName), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::kResultYes)
            return kStay;
        if (platform::files::CopyFile(m_strSource.str(), target.str(), false) == platform::files::FileError::Ok)
            return kOk;
        Show(Text(Message::CopyFailed, m_strNewName), ui::MB_OK | ui::MB_ICONWARNING);
        return kCancel;
    }

    CString m_strSource;
    CString m_strSourceName;  // edit 2023
    CString m_strNewName;     // edit 2022
    bool m_bOkEnabled = true;

protected:
    // The converter's message of the kind, with the typed name filled in.
    virtual CString Text(Message kind, const CString& name) const = 0;
    // The boxes' caption.
    virtual CString Caption() const = 0;

private:
    int Show(const CString& text, unsigned type) const {
        return platform::ui::ShowMessageBox(text.str(), Caption().str(), type);
    }
};
