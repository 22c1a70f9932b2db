#include "cad/convkernel/base/ext_registry.h"

#include <QWidget>
#include <cstring>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/unload_steps.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/kernel/util/system_helpers.h"
#include "cad/kernel/util/text_utils.h"
#include "platform/qt/screens.h"
#include "platform/win/registry/registry.h"

namespace registry = platform::win::registry;

namespace {

constexpr registry::Hive kRootHive = registry::Hive::CurrentUser;  // HKEY_CURRENT_USER

CZuRegFlagReader* flagReader = nullptr;
CZuSysDataManager* sysDataManager = nullptr;

// The product name of the kernel's product record (at most 32 bytes, whole characters),
// "Quennet" without one.
CString ProductName() {
    tagProductInfo info{};
    if (qoGetProductInfo(&info)) {
        char name[kProductNameBytes + 1] = {};
        std::memcpy(name, info.body + (kProductNameOffset - sizeof info.head), kProductNameBytes);
        char cut[33];
        qoStrncpy(cut, name, sizeof cut);
        if (cut[0] != '\0') return cut;
    }
    return "Quennet";
}

std::string BytesOf(const registry::Value& value) {
    return value.type == registry::ValueType::String ? value.data + '\0' : value.data;
}

}  // namespace

CExtRegistry::CExtRegistry(const char* section) {
    SetSection(section);
    m_strAppName = ProductName();
    if (IsOLEApplication()) m_strAppName += "OCX";
    m_strAppName += "\\ZuCvCad";
}

void CExtRegistry::SetSection(const char* section) {
    // "（なし）" stands for no section.
    m_strSection = section != nullptr && *section != '\0' ? CString(section) : CString(ZuCvString(16009));
}

CString CExtRegistry::GetKey() const {
    CString key = m_strRoot;
    if (m_bUseAppName) key += "\\" + m_strAppName;
    if (m_strSection.Compare(ZuCvString(16008)) != 0) key += "\\" + m_strSection;
    return key;
}

int CExtRegistry::CreateKey(const char* path) {
    if (path == nullptr || !registry::CreateKey(kRootHive, path)) return 0;
    m_hCurrentKey = path;
    return 1;
}

int CExtRegistry::OpenKey(const char* path) {
    if (path == nullptr || !registry::KeyExists(kRootHive, path)) return 0;
    m_hCurrentKey = path;
    return 1;
}

int CExtRegistry::CloseKey() {
    m_hCurrentKey.reset();
    return 1;
}

std::optional<std::string> CExtRegistry::QueryBytes(const char* name, bool* keyFailed) {
    const bool opened = CreateKey(GetKey()) != 0;
    if (keyFailed != nullptr) *keyFailed = !opened;
    if (!opened) return std::nullopt;
    const std::optional<registry::Value> value =
        registry::QueryValue(kRootHive, *m_hCurrentKey, name != nullptr ? name : "");
    CloseKey();
    if (!value) return std::nullopt;
    return BytesOf(*value);
}

int CExtRegistry::SetValue(const char* name, int type, std::string bytes) {
    if (!CreateKey(GetKey())) return 0;
    const bool stored = registry::SetValue(kRootHive, *m_hCurrentKey, name != nullptr ? name : "",
                                           registry::Value{static_cast<registry::ValueType>(type),
                                                           std::move(bytes)});
    CloseKey();
    return stored ? 1 : 0;
}

int CExtRegistry::WriteInteger(const char* name, int value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return SetValue(name, static_cast<int>(registry::ValueType::Integer), std::move(bytes));
}

int CExtRegistry::WriteBoolean(const char* name, int value) {
    return WriteInteger(name, value);
}

int CExtRegistry::WriteString(const char* name, const char* text) {
    return SetValue(name, static_cast<int>(registry::ValueType::String), text != nullptr ? text : "");
}

int CExtRegistry::WriteDouble(const char* name, double value) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return SetValue(name, static_cast<int>(registry::ValueType::Binary), std::move(bytes));
}

int CExtRegistry::WriteFloat(const char* name, float value) {
    return WriteDouble(name, static_cast<double>(value));
}

int CExtRegistry::WriteBinary(const char* name, const void* bytes, int length) {
    if (length < 0 || (bytes == nullptr && length > 0)) return 0;
    return SetValue(name, static_cast<int>(registry::ValueType::Binary),
                    std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}

int CExtRegistry::ReadInteger(const char* name, int defaultValue) {
    const std::optional<std::string> bytes = QueryBytes(name);
    if (!bytes || bytes->size() > 4) return defaultValue;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->data(), bytes->size());
    return static_cast<int>(value);
}

int CExtRegistry::ReadBoolean(const char* name, int defaultValue) {
    return ReadInteger(name, defaultValue);
}

double CExtRegistry::ReadDouble(const char* name, double defaultValue) {
    const std::optional<std::string> bytes = QueryBytes(name);
    if (!bytes || bytes->size() > 8) return defaultValue;
    char raw[8] = {};
    std::memcpy(raw, bytes->data(), bytes->size());
    double value;
    std::memcpy(&value, raw, 8);
    return value;
}

float CExtRegistry::ReadFloat(const char* name, float defaultValue) {
    return static_cast<float>(ReadDouble(name, static_cast<double>(defaultValue)));
}

CString CExtRegistry::ReadString(const char* name, const char* defaultValue) {
    bool keyFailed = false;
    const std::optional<std::string> bytes = QueryBytes(name, &keyFailed);
    // A section key that cannot be had reads as an empty text, unlike a missing value.
    if (keyFailed) return CString("");
    if (!bytes || bytes->empty() || (*bytes)[0] == '\0') return CString(defaultValue);
    return CString(bytes->c_str());
}

int CExtRegistry::ReadBinary(const char* name, void* buffer, int length, const void* defaultBytes) {
    if (buffer == nullptr || length < 0) return 0;
    bool keyFailed = false;
    const std::optional<std::string> bytes = QueryBytes(name, &keyFailed);
    if (keyFailed) return 0;  // the buffer stays as it is
    if (bytes && bytes->size() == static_cast<std::size_t>(length)) {
        std::memcpy(buffer, bytes->data(), bytes->size());
        return 1;
    }
    if (defaultBytes != nullptr) std::memcpy(buffer, defaultBytes, static_cast<std::size_t>(length));
    return 0;
}

int CExtRegistry::KeyExists(const char* path) const {
    return path != nullptr && registry::KeyExists(kRootHive, path) ? 1 : 0;
}

int CExtRegistry::ValueExists(const char* name) const {
    return registry::QueryValue(kRootHive, GetKey().str(), name != nullptr ? name : "") ? 1 : 0;
}

// ---- The flag reader and the system-data holder ----

CZuRegFlagReader::CZuRegFlagReader() {
    CExtRegistry store;
    m_nFileNameMode = store.ReadInteger("FileNameMode", 0);
    m_nUseTrick = store.ReadInteger("UseTrick", 0);
    m_nArrangeColorName = store.ReadInteger("ArrangeColorName", 0);
}

CZuRegFlagReader* GetZuRegFlagReader() {
    if (flagReader == nullptr) flagReader = new CZuRegFlagReader;
    return flagReader;
}

CZuSysDataManager::CZuSysDataManager() {
    m_nGrayDisp = CExtRegistry("UserProperty").ReadInteger("GrayDisp", 1);
    ZuCvDetachAtProcessEnd();
}

CZuSysDataManager::~CZuSysDataManager() {
    CExtRegistry("UserProperty").WriteInteger("GrayDisp", m_nGrayDisp);
}

CZuSysDataManager* GetZuSysDataManager() {
    if (sysDataManager == nullptr) sysDataManager = new CZuSysDataManager;
    return sysDataManager;
}

void ZuCvUnloadRegistryObjects() {
    delete sysDataManager;
    sysDataManager = nullptr;
    delete flagReader;
    flagReader = nullptr;
}

// ---- Window positions ----

CZuDialogPosCtrl::CZuDialogPosCtrl(QWidget* dialog) : m_pDialog(dialog) {
    if (dialog != nullptr) m_strName = dialog->metaObject()->className();
}

bool CZuDialogPosCtrl::HasWindow() const {
    return m_pDialog != nullptr && m_pDialog->testAttribute(Qt::WA_WState_Created);
}

CExtRegistry CZuDialogPosCtrl::Store() const {
    CExtRegistry store("");
    store.SetSection(CString("WinPos\\") + m_strName);
    return store;
}

void CZuDialogPosCtrl::SaveWinPos() {
    if (!HasWindow()) return;
    const QRect frame = m_pDialog->frameGeometry();
    CExtRegistry store = Store();
    store.WriteInteger("Height", frame.height());
    store.WriteInteger("Left", frame.x());
    store.WriteInteger("Top", frame.y());
    store.WriteInteger("Width", frame.width());
}

int CZuDialogPosCtrl::LoadWinPos() {
    if (!HasWindow()) return 0;
    const QRect current = m_pDialog->frameGeometry();
    CExtRegistry store = Store();
    QRect wanted = current;
    wanted.moveTo(store.ReadInteger("Left", current.x()), store.ReadInteger("Top", current.y()));
    // A window with a fixed size (no resizable frame) keeps it.
    if (m_pDialog->minimumSize() != m_pDialog->maximumSize())
        wanted.setSize(QSize(store.ReadInteger("Width", current.width()),
                             store.ReadInteger("Height", current.height())));
    // MonitorFromPoint with no default: a place off every screen is not taken.
    const QPoint topRight(wanted.x() + wanted.width() - 1, wanted.y());
    if (!platform::qt::IsOnAnyScreen(wanted.topLeft()) && !platform::qt::IsOnAnyScreen(topRight))
        wanted = current;
    // The frame around the client area stays as it is.
    const QRect client = m_pDialog->geometry();
    m_pDialog->move(wanted.topLeft());
    m_pDialog->resize(wanted.width() - (current.width() - client.width()),
                      wanted.height() - (current.height() - client.height()));
    m_pDialog->update();
    return 1;
}

void CZuDialogPosCtrl::SaveSplitterPos(const char* name, int position) {
    if (!HasWindow()) return;
    Store().WriteInteger(name, position);
}

int CZuDialogPosCtrl::LoadSplitterPos(const char* name) {
    if (!HasWindow()) return 0;
    return Store().ReadInteger(name, 0);
}
