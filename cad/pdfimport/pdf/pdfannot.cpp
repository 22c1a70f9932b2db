#include "cad/pdfimport/pdf/pdfannot.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdffilespec.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// The slots of the common readers, by their key.
const struct {
    const char* key;
    int slot;
} kCommonSlots[] = {{"/F", 4},      {"/Rect", 5},  {"/AS", 6},     {"/AP", 7},  {"/C", 8},   {"/BS", 9},
                    {"/P", 10},     {"/Contents", 11}, {"/T", 12}, {"/NM", 13}, {"/M", 14},  {"/Popup", 15},
                    {"/A", 16},     {"/Border", 17}, {"/CA", 18},  {"/Subj", 19}};

template <typename T>
void DeleteAndNull(T** member) {
    delete *member;
    *member = nullptr;
}

template <typename T>
void DeleteArrayAndNull(T** member) {
    delete[] *member;
    *member = nullptr;
}

const char* const kLinkKeys[] = {"/Rect", "/Dest", "/H",   "/A",  "/P", "/C",    "/BS",
                                 "/Border", "/PA", "/F", "/T", "/NM", "/M", "/Subj", nullptr};
const char* const kInkKeys[] = {"/F",     "/Rect", "/P",  "/T",  "/NM",       "/M",  "/AP",  "/InkList", "/Popup",
                                "/C",     "/AS",   "/BS", "/Contents", "/A", "/CA", "/Subj", nullptr};
const char* const kCaretKeys[] = {"/F",  "/Rect", "/P", "/T",     "/NM",       "/M", "/AP",   "/RD", "/Sy",
                                  "/C",  "/AS",   "/BS", "/Popup", "/Contents", "/A", "/Subj", nullptr};
const char* const kStampKeys[] = {"/F", "/Rect", "/P",  "/T",  "/NM",       "/M", "/AP", "/Name", "/Popup",
                                  "/C", "/AS",   "/BS", "/Contents", "/A", "/CA", "/Subj", nullptr};
const char* const kMarkupKeys[] = {"/F", "/Rect", "/P",  "/T",        "/NM", "/M",  "/AP",   "/QuadPoints", "/Popup",
                                   "/C", "/AS",   "/BS", "/Contents", "/A",  "/CA", "/Subj", nullptr};
const char* const kPolyKeys[] = {"/F",  "/Rect", "/P",      "/T", "/NM", "/M",   "/AP", "/Vertices", "/BE", "/IC",
                                 "/LE", "/Popup", "/C", "/AS", "/BS", "/Contents", "/A", "/CA", "/Subj", nullptr};
const char* const kSquareKeys[] = {"/F",     "/Rect", "/P",  "/T",  "/NM",       "/M", "/AP", "/RD",   "/BE", "/IC",
                                   "/Popup", "/C",    "/AS", "/BS", "/Contents", "/A", "/CA", "/Subj", nullptr};
const char* const kLineKeys[] = {"/F",     "/Rect", "/P",  "/T",  "/NM",       "/M", "/AP", "/L",    "/LE", "/IC",
                                 "/Popup", "/C",    "/AS", "/BS", "/Contents", "/A", "/CA", "/Subj", nullptr};
const char* const kFreeTextKeys[] = {"/F",  "/Rect", "/P",  "/T",  "/NM", "/M",  "/AP", "/Q",   "/C",
                                     "/AS", "/BS",   "/Contents", "/A", "/CA", "/DA", "/DS", "/Subj", nullptr};
const char* const kFileKeys[] = {"/F",  "/Rect", "/P",  "/FS", "/Contents", "/M",
                                 "/Name", "/AP", "/BS", "/C",  "/AS",       "/Subj", nullptr};
const char* const kTextKeys[] = {"/F",  "/Rect", "/P",    "/T",        "/NM",   "/M", "/AP",   "/Popup",
                                 "/C",  "/AS",   "/Open", "/Contents", "/Name", "/A", "/Subj", nullptr};
const char* const kPopupKeys[] = {"/F", "/Rect", "/Open", "/Contents", nullptr};

}  // namespace

std::vector<int> AnnotKeyMap(const char* const* keys, Cannotslots own, Cannotslots more) {
    std::vector<int> map;
    for (int i = 0; keys[i] != nullptr; ++i) {
        int slot = -1;
        for (const Cannotslots& list : {own, more})
            for (const auto& entry : list)
                if (slot < 0 && std::strcmp(keys[i], entry.first) == 0) slot = entry.second;
        for (const auto& entry : kCommonSlots)
            if (slot < 0 && std::strcmp(keys[i], entry.key) == 0) slot = entry.slot;
        map.push_back(slot);
    }
    return map;
}

int LookupAnnotSubtype(const char* name) {
    static const struct {
        const char* name;
        int code;
    } rows[] = {{"/Widget", 1},      {"/Popup", 2},       {"/Text", 4},       {"/Link", 3},   {"/FileAttachment", 6},
                {"/FreeText", 5},    {"/Line", 7},        {"/Stamp", 14},     {"/Square", 8}, {"/Circle", 9},
                {"/Highlight", 10},  {"/Underline", 11},  {"/StrikeOut", 13}, {"/Ink", 15},   {"/Squiggly", 12},
                {"/PolyLine", 17},   {"/Polygon", 18},    {"/Caret", 16},     {"/Sound", 19}, {"/Movie", 20},
                {"/TrapNet", 22},    {"/PrinterMark", 21}};
    if (name == nullptr) return -1;
    for (const auto& row : rows)
        if (std::strcmp(name, row.name) == 0) return row.code;
    return -1;
}

// ---- Common annotation data ----

Cpdfannotcom::~Cpdfannotcom() { Cpdfannotcom::Clear(); }

void Cpdfannotcom::Clear() {
    DeleteArrayAndNull(&m_rect);
    DeleteArrayAndNull(&m_as);
    DeleteAndNull(&m_ap);
    DeleteAndNull(&m_bs);
    DeleteAndNull(&m_color);
    DeleteAndNull(&m_border);
    DeleteAndNull(&m_popup);
    DeleteAndNull(&m_action);
}

int Cpdfannotcom::Read() { return 0; }

int Cpdfannotcom::ReadKey(int index) {
    if (m_map == nullptr) {
        com_debughook();
        return 0;
    }
    if (int r = CheckBinding(); r < 0) return r;
    return CallSlot(m_map[index]);
}

int Cpdfannotcom::ReadWithMap(const char* const* keys, const int* map) {
    m_map = map;
    const int result = ReadKeys(keys);
    m_map = nullptr;
    return result;
}

int Cpdfannotcom::CallSlot(int slot) {
    switch (slot) {
        case 4: return ReadFlags();
        case 5: return ReadRect();
        case 6: return ReadAppearanceState();
        case 7: return ReadAppearance();
        case 8: return ReadColor();
        case 9: return ReadBorderStyle();
        case 10: return ReadPageRef();
        case 11: return ReadContents();
        case 12: return ReadTitle();
        case 13: return ReadUniqueName();
        case 14: return ReadModDate();
        case 15: return ReadPopup();
        case 16: return ReadAction();
        case 17: return ReadBorder();
        case 18: return ReadOpacity();
        case 19: return ReadSubject();
        default: com_debughook(); return 0;
    }
}

int Cpdfannotcom::ReadNameBuffer(char** buffer) {
    if (*buffer == nullptr) *buffer = new (std::nothrow) char[128];
    if (*buffer == nullptr) return Record(-201);
    (*buffer)[0] = '\0';
    return m_parent->ReadName(*buffer);
}

int Cpdfannotcom::ReadFourNumbers(double** block) {
    if (*block == nullptr) *block = new (std::nothrow) double[4];
    if (*block == nullptr) return Record(-201);
    for (int i = 0; i < 4; ++i) (*block)[i] = 0;
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    // A reference to a missing object: zeros.
    if (kind == 100) return 0;
    if (kind != 5) return Record(-23);
    Ccomdoubletbl numbers;
    if (int r = m_parent->ReadRealArray(&numbers); r < 0) return r;
    for (int i = 0; i < 4 && i < numbers.GetCount(); ++i) numbers.GetAt(i, &(*block)[i]);
    return 0;
}

int Cpdfannotcom::SaveOptional(Cpdfreadsts** position, int array) { return SaveOptionalPosition(position, array); }

int Cpdfannotcom::ReadOpenFlag(int* value) {
    *value = 0;
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 100) return 0;
    if (kind == 7) {
        int e = 0, length = 0;
        m_ipdf->GetToken(&e, &length, 0);
        return e < 0 ? e : 0;
    }
    if (kind != 6) return Record(-23);
    return m_parent->ReadBoolean(value);
}

int Cpdfannotcom::ReadFlags() {
    unsigned long value = 0;
    const int result = m_parent->ReadUnsigned(&value);
    m_flags = static_cast<unsigned int>(value);
    return result;
}

int Cpdfannotcom::ReadRect() {
    if (m_rect == nullptr) m_rect = new (std::nothrow) double[4];
    if (m_rect == nullptr) return Record(-201);
    return m_parent->ReadRectangle(m_rect);
}

int Cpdfannotcom::ReadAppearanceState() { return ReadNameBuffer(&m_as); }
int Cpdfannotcom::ReadAppearance() { return SaveOptional(&m_ap, 0); }
int Cpdfannotcom::ReadColor() { return SaveOptional(&m_color, 1); }
int Cpdfannotcom::ReadBorderStyle() { return SaveOptional(&m_bs, 0); }
int Cpdfannotcom::ReadBorder() { return SaveOptional(&m_border, 1); }

int Cpdfannotcom::ReadPageRef() {
    char reference[128];
    if (int r = m_parent->ReadRefText(reference, sizeof reference); r < 0) return r;
    // The tokenizer's reference tokens fit; a longer text is cut.
    com_strncpy(m_pageref, reference, sizeof m_pageref - 1);
    return 0;
}

int Cpdfannotcom::ReadContents() { return m_parent->ReadText(&m_contents); }
int Cpdfannotcom::ReadTitle() { return m_parent->ReadText(&m_title); }
int Cpdfannotcom::ReadUniqueName() { return m_parent->ReadText(&m_nm); }
int Cpdfannotcom::ReadModDate() { return m_parent->ReadText(&m_moddate); }
int Cpdfannotcom::ReadSubject() { return m_parent->ReadText(&m_subject); }
int Cpdfannotcom::ReadOpacity() { return m_parent->ReadReal(&m_opacity); }

int Cpdfannotcom::ReadPopup() {
    if (m_popup != nullptr) {
        m_popup->Clear();
    } else {
        m_popup = new (std::nothrow) Cpdfannotpopup;
        if (m_popup == nullptr) return Record(-201);
    }
    m_popup->Bind(m_ipdf, m_parent);
    int result = m_popup->Read();
    if (result < 0) {
        DeleteAndNull(&m_popup);
        // A pop-up that the file does not hold is a missing optional part.
        if (result == Cpdfbase::kAbsent) result = 0;
    }
    return result;
}

int Cpdfannotcom::ReadAction() {
    if (!m_parent->IsActionReading()) return 0;
    DeleteAndNull(&m_action);
    int type = 0;
    const int result = m_parent->GetActionType(&type);
    if (result < 0) return result;
    m_action = m_parent->CreateAction(type, nullptr);
    return result;
}

void Cpdfannottbl::RemoveAll() {
    for (int i = 0; i < GetCount(); ++i) {
        Cpdfannotcom* annotation = Get(i);
        if (annotation == nullptr || annotation->m_kind == kAnnotPopup) continue;
        if (annotation->m_popup != nullptr) {
            const auto popup = reinterpret_cast<Clongval>(annotation->m_popup);
            for (int j = i + 1; j < GetCount(); ++j)
                if (GetValue(j, nullptr) == popup) SetAt(j, 0);
        }
        delete annotation;
    }
    Clongtbl::RemoveAll();
}

// ---- The kinds ----

void Cpdfannotpopup::Clear() {
    m_open = 0;
    Cpdfannotcom::Clear();
}

int Cpdfannotpopup::Read() {
    static const std::vector<int> map = AnnotKeyMap(kPopupKeys, {{"/Open", 20}});
    return ReadWithMap(kPopupKeys, map.data());
}

int Cpdfannotpopup::CallSlot(int slot) { return slot == 20 ? ReadOpen() : Cpdfannotcom::CallSlot(slot); }
int Cpdfannotpopup::ReadOpen() { return ReadOpenFlag(&m_open); }

void Cpdfannotlink::Clear() {
    DeleteAndNull(&m_pa);
    DeleteArrayAndNull(&m_h);
    DeleteAndNull(&m_dest);
    Cpdfannotcom::Clear();
}

int Cpdfannotlink::Read() {
    static const std::vector<int> map = AnnotKeyMap(kLinkKeys, {{"/Dest", 20}, {"/H", 21}, {"/PA", 22}});
    return ReadWithMap(kLinkKeys, map.data());
}

int Cpdfannotlink::CallSlot(int slot) {
    switch (slot) {
        case 20: return ReadDest();
        case 21: return ReadH();
        case 22: return ReadPA();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotlink::ReadDest() {
    DeleteAndNull(&m_dest);
    m_dest = new (std::nothrow) Cpdfdestitem;
    if (m_dest == nullptr) return Record(-201);
    return m_parent->ReadDestination(m_dest, 0);
}

int Cpdfannotlink::ReadH() { return ReadNameBuffer(&m_h); }
int Cpdfannotlink::ReadPA() { return SaveOptional(&m_pa, 0); }

void Cpdfannottext::Clear() {
    m_open = 0;
    DeleteArrayAndNull(&m_name);
    Cpdfannotcom::Clear();
}

int Cpdfannottext::Read() {
    static const std::vector<int> map = AnnotKeyMap(kTextKeys, {{"/Open", 20}, {"/Name", 21}});
    return ReadWithMap(kTextKeys, map.data());
}

int Cpdfannottext::CallSlot(int slot) {
    switch (slot) {
        case 20: return ReadOpen();
        case 21: return ReadName();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannottext::ReadOpen() { return ReadOpenFlag(&m_open); }
int Cpdfannottext::ReadName() { return ReadNameBuffer(&m_name); }

int Cpdfannotfreetext::Read() {
    static const std::vector<int> map =
        AnnotKeyMap(kFreeTextKeys, {{"/DA", 20}, {"/DS", 21}, {"/Q", kOwnReader}});
    return ReadWithMap(kFreeTextKeys, map.data());
}

int Cpdfannotfreetext::CallSlot(int slot) {
    switch (slot) {
        case 20: return ReadDA();
        case 21: return ReadDS();
        case kOwnReader: return ReadQ();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotfreetext::ReadDA() { return m_parent->ReadText(&m_da); }
int Cpdfannotfreetext::ReadDS() { return m_parent->ReadText(&m_ds); }
int Cpdfannotfreetext::ReadQ() { return m_parent->ReadInteger(&m_q); }

void Cpdfannotfile::Clear() {
    DeleteAndNull(&m_fs);
    DeleteArrayAndNull(&m_name);
    Cpdfannotcom::Clear();
}

int Cpdfannotfile::Read() {
    static const std::vector<int> map = AnnotKeyMap(kFileKeys, {{"/Name", 20}, {"/FS", 21}});
    return ReadWithMap(kFileKeys, map.data());
}

int Cpdfannotfile::CallSlot(int slot) {
    switch (slot) {
        case 20: return ReadName();
        case 21: return ReadFS();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotfile::ReadName() {
    // A repeated key replaces the name; the earlier buffer is freed.
    DeleteArrayAndNull(&m_name);
    return ReadNameBuffer(&m_name);
}

int Cpdfannotfile::ReadFS() {
    DeleteAndNull(&m_fs);
    m_fs = new (std::nothrow) Cpdffilespec;
    if (m_fs == nullptr) return Record(-201);
    m_fs->Bind(m_ipdf, m_parent);
    int error = 0;
    // A file reference may be a plain file name.
    if (m_parent->ValueKind(&error, nullptr, nullptr) == 1) return m_parent->ReadText(&m_fs->m_filename);
    const int result = m_fs->Read();
    if (result == Cpdfbase::kAbsent) {
        DeleteAndNull(&m_fs);
        return 0;
    }
    return result;
}

void Cpdfannotline::Clear() {
    DeleteAndNull(&m_l);
    DeleteAndNull(&m_le);
    DeleteAndNull(&m_ic);
    Cpdfannotcom::Clear();
}

int Cpdfannotline::Read() {
    static const std::vector<int> map =
        AnnotKeyMap(kLineKeys, {{"/L", kOwnReader}, {"/LE", kOwnReader + 1}, {"/IC", kOwnReader + 2}});
    return ReadWithMap(kLineKeys, map.data());
}

int Cpdfannotline::CallSlot(int slot) {
    switch (slot) {
        case kOwnReader: return ReadL();
        case kOwnReader + 1: return ReadLE();
        case kOwnReader + 2: return ReadIC();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotline::ReadL() { return SaveOptional(&m_l, 1); }
int Cpdfannotline::ReadLE() { return SaveOptional(&m_le, 1); }
int Cpdfannotline::ReadIC() { return SaveOptional(&m_ic, 1); }

void Cpdfannotsquare::Clear() {
    DeleteArrayAndNull(&m_rd);
    DeleteAndNull(&m_be);
    DeleteAndNull(&m_ic);
    Cpdfannotcom::Clear();
}

int Cpdfannotsquare::Read() {
    static const std::vector<int> map =
        AnnotKeyMap(kSquareKeys, {{"/RD", kOwnReader}, {"/BE", kOwnReader + 1}, {"/IC", kOwnReader + 2}});
    return ReadWithMap(kSquareKeys, map.data());
}

int Cpdfannotsquare::CallSlot(int slot) {
    switch (slot) {
        case kOwnReader: return ReadRD();
        case kOwnReader + 1: return ReadBE();
        case kOwnReader + 2: return ReadIC();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

// /RD is a set of four differences, not a rectangle: nothing is swapped.
int Cpdfannotsquare::ReadRD() { return ReadFourNumbers(&m_rd); }
int Cpdfannotsquare::ReadBE() { return SaveOptional(&m_be, 0); }
int Cpdfannotsquare::ReadIC() { return SaveOptional(&m_ic, 1); }

void Cpdfannottxtmarkup::Clear() {
    DeleteAndNull(&m_quadpoints);
    Cpdfannotcom::Clear();
}

int Cpdfannottxtmarkup::Read() {
    static const std::vector<int> map = AnnotKeyMap(kMarkupKeys, {{"/QuadPoints", kOwnReader}});
    return ReadWithMap(kMarkupKeys, map.data());
}

int Cpdfannottxtmarkup::CallSlot(int slot) {
    return slot == kOwnReader ? ReadQuadPoints() : Cpdfannotcom::CallSlot(slot);
}

int Cpdfannottxtmarkup::ReadQuadPoints() { return SaveOptional(&m_quadpoints, 1); }

void Cpdfannotstamp::Clear() {
    DeleteArrayAndNull(&m_name);
    Cpdfannotcom::Clear();
}

int Cpdfannotstamp::Read() {
    static const std::vector<int> map = AnnotKeyMap(kStampKeys, {{"/Name", kOwnReader}});
    return ReadWithMap(kStampKeys, map.data());
}

int Cpdfannotstamp::CallSlot(int slot) { return slot == kOwnReader ? ReadName() : Cpdfannotcom::CallSlot(slot); }
int Cpdfannotstamp::ReadName() { return ReadNameBuffer(&m_name); }

void Cpdfannotink::Clear() {
    DeleteAndNull(&m_inklist);
    Cpdfannotcom::Clear();
}

int Cpdfannotink::Read() {
    static const std::vector<int> map = AnnotKeyMap(kInkKeys, {{"/InkList", kOwnReader}});
    return ReadWithMap(kInkKeys, map.data());
}

int Cpdfannotink::CallSlot(int slot) { return slot == kOwnReader ? ReadInkList() : Cpdfannotcom::CallSlot(slot); }
int Cpdfannotink::ReadInkList() { return SaveOptional(&m_inklist, 1); }

void Cpdfannotcaret::Clear() {
    DeleteArrayAndNull(&m_rd);
    DeleteArrayAndNull(&m_sy);
    Cpdfannotcom::Clear();
}

int Cpdfannotcaret::Read() {
    static const std::vector<int> map = AnnotKeyMap(kCaretKeys, {{"/RD", kOwnReader}, {"/Sy", kOwnReader + 1}});
    return ReadWithMap(kCaretKeys, map.data());
}

int Cpdfannotcaret::CallSlot(int slot) {
    switch (slot) {
        case kOwnReader: return ReadRD();
        case kOwnReader + 1: return ReadSy();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotcaret::ReadRD() { return ReadFourNumbers(&m_rd); }
int Cpdfannotcaret::ReadSy() { return ReadNameBuffer(&m_sy); }

void Cpdfannotpoly::Clear() {
    DeleteAndNull(&m_vertices);
    DeleteAndNull(&m_le);
    DeleteAndNull(&m_be);
    DeleteAndNull(&m_ic);
    Cpdfannotcom::Clear();
}

int Cpdfannotpoly::Read() {
    static const std::vector<int> map = AnnotKeyMap(kPolyKeys, {{"/Vertices", kOwnReader},
                                                          {"/BE", kOwnReader + 1},
                                                          {"/IC", kOwnReader + 2},
                                                          {"/LE", kOwnReader + 3}});
    return ReadWithMap(kPolyKeys, map.data());
}

int Cpdfannotpoly::CallSlot(int slot) {
    switch (slot) {
        case kOwnReader: return ReadVertices();
        case kOwnReader + 1: return ReadBE();
        case kOwnReader + 2: return ReadIC();
        case kOwnReader + 3: return ReadLE();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfannotpoly::ReadVertices() { return SaveOptional(&m_vertices, 1); }
int Cpdfannotpoly::ReadLE() { return SaveOptional(&m_le, 1); }
int Cpdfannotpoly::ReadBE() { return SaveOptional(&m_be, 0); }
int Cpdfannotpoly::ReadIC() { return SaveOptional(&m_ic, 1); }
