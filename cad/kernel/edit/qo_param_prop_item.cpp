/*
 * Holds one named value of a parametric figure, both as a typed number and as the text shown for
 * it, and moves such values through an archive. A setter records the value type and rebuilds the
 * text, so m_nValueType tells a reader which of m_nValue, m_dValue and m_strValue belongs to the
 * last set. Assignment carries the copying work: the copy constructor and Init both go through it,
 * and the two fill functions start from Init. Serialize opens with the tag and version helpers,
 * which are free functions so that other archived classes can share them.
 */
#include "cad/kernel/edit/qo_param_prop_item.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_SERIAL(CQoParamPropItem, CObject, 0)

void QoParamStoreTag(CArchive& ar, const char* tag, std::uint32_t version) {
    // QoParamLoadTag reads the tag first and the version second, so this order has to change in
    // both functions together.
    ar << CString(tag) << version;
}

std::uint32_t QoParamLoadTag(CArchive& ar, const char* tag, std::uint32_t maxVersion,
                             const char* className) {
    qo_table_archive::ExpectTag(ar, tag, className);
    return qo_table_archive::ExpectVersion(ar, 1, maxVersion, className);
}

// The result can be shorter than the stored count, because null elements are dropped unless
// keepNulls is set; with it, positions match the archive. The unique_ptr vector owns what was read
// so far, so an exception partway through frees it.
std::vector<std::unique_ptr<CObject>> QoParamLoadObjects(CArchive& ar, const CRuntimeClass* cls,
                                                         bool keepNulls) {
    const std::uint32_t n = ar.ReadCount();
    // Each element takes at least its two-byte tag.
    ar.CheckRemaining(n, 2);
    std::vector<std::unique_ptr<CObject>> read;
    // Reserving comes after the check so that a damaged count is held against the remaining bytes
    // before it sizes an allocation.
    read.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<CObject> ob(ar.ReadNewObject(cls));
        if (ob != nullptr || keepNulls) read.push_back(std::move(ob));
    }
    return read;
}

CQoParamPropItem::CQoParamPropItem() = default;

// Members start from their defaults before the assignment, so m_strDisp, which is not copied, is
// empty in the new item.
CQoParamPropItem::CQoParamPropItem(const CQoParamPropItem& other) : CObject() {
    *this = other;
}

CQoParamPropItem::CQoParamPropItem(int editorKind, std::uint32_t style, const char* title,
                                   const char* text2, std::uint32_t color)
    : m_nEditorKind(editorKind), m_dwStyle(style), m_strTitle(title), m_strText2(text2) {
    m_dwColor[0] = color;
}

// Fields are copied by hand, so a new field must be added here. Init assigns a default item
// through this operator, and a field left out would therefore also survive Init with its old
// value.
CQoParamPropItem& CQoParamPropItem::operator=(const CQoParamPropItem& other) {
    if (this == &other) return *this;
    m_dwFlags = other.m_dwFlags;
    m_dwParamNo = other.m_dwParamNo;
    m_nParamCode = other.m_nParamCode;
    m_nSelIndex = other.m_nSelIndex;
    m_nEditorKind = other.m_nEditorKind;
    m_dwStyle = other.m_dwStyle;
    m_strTitle = other.m_strTitle;
    m_strKeyword = other.m_strKeyword;
    m_nValueType = other.m_nValueType;
    m_nValue = other.m_nValue;
    m_dValue = other.m_dValue;
    m_strValue = other.m_strValue;
    m_nDecimalPlaces = other.m_nDecimalPlaces;
    m_nMinimumDecimals = other.m_nMinimumDecimals;
    m_strText2 = other.m_strText2;
    SetList(other.m_listChoice);
    // Both accessors map a state to the same slot (state 0 to [1], state 1 to [0]), so the colours
    // keep their places.
    for (int state = 0; state < 2; ++state) {
        SetColor(other.GetColor(state), state);
        SetBkColor(other.GetBkColor(state), state);
    }
    m_dwReserve = other.m_dwReserve;
    m_nReserve = other.m_nReserve;
    m_nVisibleColumn = other.m_nVisibleColumn;
    m_nDroppedWidth = other.m_nDroppedWidth;
    m_nDroppedItemHeight = other.m_nDroppedItemHeight;
    m_nDroppedHeight = other.m_nDroppedHeight;
    m_nLimitSet = other.m_nLimitSet;
    m_dMin = other.m_dMin;
    m_dMax = other.m_dMax;
    m_nLimitWord1 = other.m_nLimitWord1;
    m_nLimitWord2 = other.m_nLimitWord2;
    return *this;
}

// The store and load branches must name the same fields in the same order. The visible column, the
// dropped sizes and m_strDisp are not archived; a load leaves them as they were.
void CQoParamPropItem::Serialize(CArchive& ar) {
    static constexpr const char* kTag = "@QoParamPropItem@";
    if (ar.IsStoring()) {
        QoParamStoreTag(ar, kTag, 1);
        ar << m_dwFlags << m_dwParamNo << static_cast<std::uint16_t>(m_nParamCode) << m_nSelIndex
           << m_nEditorKind << m_dwStyle << m_strTitle << m_strKeyword << m_nValueType
           << m_nValue << m_dValue << m_strValue << m_nDecimalPlaces << m_nMinimumDecimals
           << m_strText2;
        m_listChoice.Serialize(ar);
        ar << m_dwColor[0] << m_dwColor[1] << m_dwBkColor[0] << m_dwBkColor[1] << m_dwReserve
           << m_nReserve << m_nLimitSet << m_dMin << m_dMax << m_nLimitWord1 << m_nLimitWord2;
        return;
    }
    QoParamLoadTag(ar, kTag, 1, "CQoParamPropItem");
    std::uint16_t code = 0;
    ar >> m_dwFlags >> m_dwParamNo >> code >> m_nSelIndex >> m_nEditorKind >> m_dwStyle >>
        m_strTitle >> m_strKeyword >> m_nValueType >> m_nValue >> m_dValue >> m_strValue >>
        m_nDecimalPlaces >> m_nMinimumDecimals >> m_strText2;
    // The code travels as an unsigned 16-bit word; the cast restores the sign, so -1 is stored as
    // 65535 and comes back as -1.
    m_nParamCode = static_cast<std::int16_t>(code);
    // A selection belongs to the sheet that made it.
    m_nSelIndex = -1;
    // Loading a CStringList appends to what it holds, so the old choices have to go first.
    m_listChoice.RemoveAll();
    m_listChoice.Serialize(ar);
    ar >> m_dwColor[0] >> m_dwColor[1] >> m_dwBkColor[0] >> m_dwBkColor[1] >> m_dwReserve >>
        m_nReserve >> m_nLimitSet >> m_dMin >> m_dMax >> m_nLimitWord1 >> m_nLimitWord2;
}

void CQoParamPropItem::Init() {
    *this = CQoParamPropItem();
    // Assignment does not touch m_strDisp, so it is cleared separately.
    m_strDisp.Empty();
}

int CQoParamPropItem::SetValue(const char* text) {
    m_nValueType = QOPRM_TYPE_STRING;
    m_strValue = CQoLocalResource::ToString(text);
    return 1;
}

// The text uses the decimal settings in force now. SetDoubleForm does not rebuild it, so call that
// before setting the value.
int CQoParamPropItem::SetValue(double value) {
    m_nValueType = QOPRM_TYPE_DOUBLE;
    m_dValue = value;
    m_strValue.Empty();
    // From 1e50 up in magnitude, and for NaN, where the comparison is false, the text stays empty
    // while m_dValue still holds the number.
    if (std::fabs(value) < 1e50) {
        CQoNumString num;
        num.SetDoubleFormat(m_nDecimalPlaces, m_nMinimumDecimals);
        num.SetNum(value);
        m_strValue = num;
    }
    return 1;
}

int CQoParamPropItem::SetValue(float value) {
    m_nValueType = QOPRM_TYPE_FLOAT;
    m_dValue = value;
    CQoNumString num;
    // A float is formatted with 2 places whatever m_nDecimalPlaces says; only the minimum comes
    // from the item.
    num.SetDoubleFormat(2, m_nMinimumDecimals);
    num.SetNum(static_cast<double>(value));
    m_strValue = num;
    return 1;
}

int CQoParamPropItem::SetValue(int value) {
    m_nValueType = QOPRM_TYPE_INT;
    m_nValue = value;
    m_strValue.Format("%d", value);
    return 1;
}

// The text is the character's numeric code, not the character: 'A' gives "65".
int CQoParamPropItem::SetValue(char value) {
    m_nValueType = QOPRM_TYPE_CHAR;
    m_nValue = value;
    m_strValue.Format("%d", static_cast<int>(value));
    return 1;
}

// Splits the resolved text at newlines and ends at the first empty line: "A\nB\n\nC" gives A and
// B. A trailing newline adds no entry, and a null text leaves the list empty.
void CQoParamPropItem::SetList(const char* text) {
    m_listChoice.RemoveAll();
    const char* resolved = CQoLocalResource::ToString(text);
    if (resolved == nullptr) return;
    std::string_view rest(resolved);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.empty()) break;
        m_listChoice.AddTail(CString(std::string(line).c_str()));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void CQoParamPropItem::SetList(const CStringList& list) {
    // Without this test, passing the item's own list would empty the source before it is copied.
    if (&list == &m_listChoice) return;
    m_listChoice.RemoveAll();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        m_listChoice.AddTail(list.GetNext(pos));
    }
}

void CQoParamPropItem::SetList(const CStringList* list) {
    if (list == nullptr) {
        m_listChoice.RemoveAll();
        return;
    }
    SetList(*list);
}

void CQoParamPropItem::SetDoubleForm(int places, int minimum) {
    m_nDecimalPlaces = places;
    m_nMinimumDecimals = minimum;
}

void CQoParamPropItem::GetDoubleForm(int* places, int* minimum) const {
    if (places != nullptr) *places = m_nDecimalPlaces;
    if (minimum != nullptr) *minimum = m_nMinimumDecimals;
}

// Any nonzero state selects slot [0] and zero selects [1], the reverse of using the state as an
// index.
void CQoParamPropItem::SetColor(std::uint32_t color, int state) {
    m_dwColor[state != 0 ? 0 : 1] = color;
}

std::uint32_t CQoParamPropItem::GetColor(int state) const {
    return m_dwColor[state != 0 ? 0 : 1];
}

void CQoParamPropItem::SetBkColor(std::uint32_t color, int state) {
    m_dwBkColor[state != 0 ? 0 : 1] = color;
}

std::uint32_t CQoParamPropItem::GetBkColor(int state) const {
    return m_dwBkColor[state != 0 ? 0 : 1];
}

// A negative size leaves that dimension unchanged, so one can be set without the other.
void CQoParamPropItem::SetDroppedItemSize(int width, int height) {
    if (width >= 0) m_nDroppedWidth = width;
    if (height >= 0) m_nDroppedItemHeight = height;
}

// The bounds sit at the two ends of the parameter list with the words between them. m_nLimitSet
// marks them as present until Init resets the item.
void CQoParamPropItem::SetLimit(double minimum, int word1, int word2, double maximum) {
    m_dMin = minimum;
    m_nLimitWord1 = word1;
    m_nLimitWord2 = word2;
    m_dMax = maximum;
    m_nLimitSet = 1;
}

int CQoParamPropItem::SetItemData(int editorKind, std::uint32_t style, const char* title,
                                  const char* text2, std::uint32_t color) {
    Init();
    m_nEditorKind = editorKind;
    m_dwStyle = style;
    m_strTitle = title;
    m_strText2 = text2;
    m_nValueType = QOPRM_TYPE_STRING;
    // Slot [0] is the colour of state 1; state 0 keeps the default from Init.
    m_dwColor[0] = color;
    return 1;
}

// Init runs before the arguments are checked, so a call that returns 0 has still reset the item.
// On success the value is held as text only, with m_nValue and m_dValue left at 0 whatever the
// type.
int CQoParamPropItem::SetValiable(int valueType, const char* title, const char* keyword,
                                  const char* valueText) {
    Init();
    if (valueType < QOPRM_TYPE_CHAR || valueType > QOPRM_TYPE_STRING || title == nullptr) {
        return 0;
    }
    m_dwFlags = QOPRM_ITEM_USER;
    m_nEditorKind = 0;
    m_nValueType = valueType;
    if (*title != '\0') m_strTitle = title;
    m_strKeyword = keyword;
    m_strValue = valueText;
    return 1;
}

bool CQoParamPropItem::IsUserKeyword() const {
    // Three characters are the minimum, so "{U" alone does not count while "{U1}" does.
    return m_strKeyword.GetLength() >= 3 && std::strncmp(m_strKeyword.GetString(), "{U", 2) == 0;
}

bool CQoParamPropItem::IsActKeyword() const {
    return m_strKeyword.GetLength() >= 3 && std::strncmp(m_strKeyword.GetString(), "{A", 2) == 0;
}

// Compares whole keywords with case, skips null elements and returns the first match, so a later
// duplicate is not reached.
int CQoParamPropArray::Find(const char* keyword) const {
    if (keyword == nullptr) return -1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CQoParamPropItem* item = GetAt(i);
        if (item != nullptr && std::strcmp(item->m_strKeyword.GetString(), keyword) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer is borrowed: the array does not own its elements, and the caller must not free it.
CQoParamPropItem* CQoParamPropArray::FindItem(const char* keyword) const {
    const int i = Find(keyword);
    return i < 0 ? nullptr : GetAt(i);
}
