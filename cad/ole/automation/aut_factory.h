// The class factories of the host: CAutApplicationFactory hands clients the host's
// application object and writes (and removes) the host's server entries;
// CAutDocumentFactory makes the host's documents, unless an embedded item is active in
// place. The factory also carries the host's choices of its own application and document
// automation classes.
//
// The entries go to the process's classes-root table (platform/com/class_table.h):
// nothing outside the process can start or embed this server.
#pragma once

#include <string>

#include "platform/mfc/ole_factory.h"

class CAutApplicationFactory : public COleObjectFactory {
    VT_DECLARE_DYNAMIC(CAutApplicationFactory)

public:
    CAutApplicationFactory();

    // The host's own classes; each must derive from CAutApplication (CAutDocument) and be
    // dynamically creatable. Null: the library's class.
    static void SetApplicationRuntime(const CRuntimeClass* pRuntime);
    static void SetDocumentRuntime(const CRuntimeClass* pRuntime);
    static const CRuntimeClass* m_pRuntimeAutApplication;
    static const CRuntimeClass* m_pRuntimeAutDocument;

    // The factory's class id; single-instance, so one running host serves every client.
    void ConnectApplication(const platform::com::CLSID& clsid);
    bool Register() override;
    // Writes the server entries under the factory's class id (the given one while the
    // factory has none) and gives "LocalServer32" the switch " /Automation".
    void UpdateRegistry(const platform::com::CLSID& clsid, const char* lpszClassName,
                        const char* lpszShortTypeName, const char* lpszLongTypeName);
    // The same with the names from the string resource (class name, short and long type
    // name, separated by line feeds); nothing when the string does not exist.
    void UpdateRegistry(const platform::com::CLSID& clsid, unsigned nResourceId);
    // Removes the class id's entries (not the program name's); true.
    bool Unregister() override;

protected:
    CCmdTarget* OnCreateObject() override;
};

class CAutDocumentFactory : public COleTemplateServer {
    VT_DECLARE_DYNAMIC(CAutDocumentFactory)

public:
    // Whether an item of a document of an MDI template is active in place now.
    static bool IsItemActiveInPlace();

protected:
    // Nothing while an item is active in place; else a new document of the template.
    CCmdTarget* OnCreateObject() override;
};

namespace dorrit {

// The "LocalServer32" rule: a value that is not empty and does not contain "/Automation"
// gains " /Automation", as long as the result fits the 256-byte buffer it is read into
// with its terminator; any other value is returned unchanged.
std::string WithAutomationSwitch(const std::string& value);
// The longest value that is read and extended (the buffer's size).
constexpr std::size_t kServerValueBuffer = 256;

}  // namespace dorrit
