// A work folder of one load or save: a fresh folder of its own (mode 0700) below the
// user's private temporary folder, removed with everything in it when the object goes.
// Each call gets its own, so leftovers of an interrupted run, concurrent runs and links
// planted under a fixed name never reach what is packed or read.
#pragma once

#include <string>

#include "platform/mfc/mfc_string.h"

class CZuCvWorkFolder {
public:
    CZuCvWorkFolder();
    ~CZuCvWorkFolder();
    CZuCvWorkFolder(const CZuCvWorkFolder&) = delete;
    CZuCvWorkFolder& operator=(const CZuCvWorkFolder&) = delete;

    bool IsMade() const { return !m_native.empty(); }
    // The folder as a CP932 path with a closing separator; empty when it was not made.
    const CString& GetPath() const { return m_path; }

private:
    std::string m_native;
    CString m_path;
};
