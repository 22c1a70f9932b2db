// The class-library object base: CObject with run-time class information, and creation of
// objects by their class name.
//
// Every class that declares run-time class information has one CRuntimeClass record with
// its literal CP932 name, its schema (0xFFFF for a class that cannot be archived as an
// object), its base and, when it is dynamically creatable, a creator. The IMPLEMENT
// macros register the record while the module that holds it loads. The registry lives
// once per process in libPlatform and keeps the classes per module in load order; a name
// already registered by another module is refused and logged, so the first module that
// defines a name keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

// Sizes and indices of the collections are pointer-sized, as in the class library.
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;

class CArchive;
class CDumpContext;
class CObject;

// Added to a class's schema: an archive accepts the class whatever schema a file names
// for it (the 16 bits below are still the schema it writes).
inline constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;  // 0xFFFF: run-time information or creation only, no archiving
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, owned by the caller; null when the class is not
    // dynamically creatable.
    CObject* CreateObject() const;
    // True when this class is pBaseClass or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Writes the class as an archive does for a new class: schema and name length as
    // 16-bit values, then the name's bytes.
    void Store(CArchive& ar) const;
    // Reads what Store wrote and finds the class by its name; null when the name is 64
    // bytes or longer, cannot be read whole, or names no registered class.
    static const CRuntimeClass* Load(CArchive& ar, unsigned* pwSchemaNum);

    // The registered class with exactly this name (bytes compared), or null.
    static const CRuntimeClass* FromName(const char* lpszClassName);
};

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext&) const {}

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

    static const CRuntimeClass kRuntimeClass;

protected:
    CObject() = default;
    // Copying copies nothing of the base; derived classes decide what a copy means.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The run-time class record of a class that declares one.
#define VT_RUNTIME_CLASS(cls) (&cls::kRuntimeClass)

namespace platform::mfc {

// Adds a class to the registry under the module that holds its record. Returns false,
// and writes a line to the standard error, when the name is already registered.
bool RegisterRuntimeClass(const CRuntimeClass* pClass);

// Takes the class out of the registry when it is the record registered under its name.
void UnregisterRuntimeClass(const CRuntimeClass* pClass);

// Registers one class while its module loads and takes it out again when the module is
// unloaded, so that the registry never keeps a name that lay in an unloaded library.
struct RuntimeClassRegistration {
    explicit RuntimeClassRegistration(const CRuntimeClass* pClass) : m_pClass(pClass) {
        RegisterRuntimeClass(pClass);
    }
    ~RuntimeClassRegistration() { UnregisterRuntimeClass(m_pClass); }
    RuntimeClassRegistration(const RuntimeClassRegistration&) = delete;
    RuntimeClassRegistration& operator=(const RuntimeClassRegistration&) = delete;

private:
    const CRuntimeClass* m_pClass;
};

// The class names are keys of element records and figure files, which give them 32
// bytes; the literal is measured after the conversion to CP932.
constexpr std::size_t kMaxClassNameBytes = 32;

}  // namespace platform::mfc

#define VT_MFC_CONCAT2(a, b) a##b
#define VT_MFC_CONCAT(a, b) VT_MFC_CONCAT2(a, b)

// In the class body: run-time class information only, creation by name, or both with
// archiving as an object. They leave the class body in public access.
#define VT_DECLARE_DYNAMIC(cls)               \
public:                                       \
    static const CRuntimeClass kRuntimeClass; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define VT_DECLARE_DYNCREATE(cls) \
    VT_DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define VT_DECLARE_SERIAL(cls) \
    VT_DECLARE_DYNCREATE(cls)  \
    friend CArchive& operator>>(CArchive& ar, cls*& pOb);

// At namespace scope in the class's source file, in the class's own namespace (the SERIAL
// form defines the typed operator>> and needs platform/mfc/archive.h). The class is
// registered under its name as written, a literal of at most 32 bytes in CP932.
#define VT_IMPLEMENT_RUNTIME_CLASS(cls, base, name, schema, creator)                         \
    static_assert(sizeof(name) > 1 && sizeof(name) - 1 <= platform::mfc::kMaxClassNameBytes, \
                  "class name must be 1 to 32 bytes");                                       \
    const CRuntimeClass cls::kRuntimeClass = {name, static_cast<int>(sizeof(cls)), schema,   \
                                              creator, VT_RUNTIME_CLASS(base)};              \
    const CRuntimeClass* cls::GetRuntimeClass() const {                                      \
        return VT_RUNTIME_CLASS(cls);                                                        \
    }                                                                                        \
    static const platform::mfc::RuntimeClassRegistration VT_MFC_CONCAT(                      \
        vtClassInit_, __COUNTER__){VT_RUNTIME_CLASS(cls)};

#define VT_IMPLEMENT_DYNAMIC(cls, base) \
    VT_IMPLEMENT_RUNTIME_CLASS(cls, base, #cls, 0xFFFFu, nullptr)

#define VT_IMPLEMENT_DYNCREATE(cls, base) \
    CObject* cls::CreateObject() {        \
        return new cls;                   \
    }                                     \
    VT_IMPLEMENT_RUNTIME_CLASS(cls, base, #cls, 0xFFFFu, cls::CreateObject)

#define VT_IMPLEMENT_SERIAL(cls, base, schema)                             \
    CObject* cls::CreateObject() {                                         \
        return new cls;                                                    \
    }                                                                      \
    VT_IMPLEMENT_RUNTIME_CLASS(cls, base, #cls, schema, cls::CreateObject) \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, cls*& pOb) {       \
        pOb = static_cast<cls*>(ar.ReadObject(VT_RUNTIME_CLASS(cls)));     \
        return ar;                                                         \
    }
