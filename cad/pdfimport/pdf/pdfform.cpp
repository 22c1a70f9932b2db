#include "cad/pdfimport/pdf/pdfform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfaction.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pipeline/pdftoken.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

// Widget slots 20 to 29, by key.
enum {
    kSlotFieldFlags = 20,
    kSlotValue = 21,
    kSlotDefaultValue = 22,
    kSlotMK = 23,
    kSlotDA = 24,
    kSlotFT = 25,
    kSlotDR = 26,
    kSlotAA = 27,
    kSlotParent = 28,
    kSlotOpt = 29,
    // The classes' own plain readers.
    kOwn = 100,
};

// The widget readers beside the common ones.
std::vector<int> WidgetMapOf(const char* const* keys, Cannotslots own) {
    return AnnotKeyMap(keys, own,
                       {{"/Ff", kSlotFieldFlags}, {"/V", kSlotValue}, {"/DV", kSlotDefaultValue}, {"/MK", kSlotMK},
                        {"/DA", kSlotDA}, {"/FT", kSlotFT}, {"/DR", kSlotDR}, {"/AA", kSlotAA},
                        {"/Parent", kSlotParent}});
}

const char* const kTextKeys[] = {"/F",  "/Rect", "/P",      "/AS", "/AP", "/C",  "/BS", "/Ff", "/T",      "/V",
                                 "/DV", "/Q",    "/MaxLen", "/MK", "/DA", "/DR", "/FT", "/AA", "/Parent", nullptr};
const char* const kButtonKeys[] = {"/F", "/Rect", "/P", "/AA", "/AS", "/AP", "/C",
                                   "/BS", "/Ff", "/T", "/MK", "/DA", "/FT", "/Parent", nullptr};
const char* const kCheckKeys[] = {"/F",  "/Rect", "/P",  "/AS", "/AP", "/C",  "/BS",  "/Ff",     "/T", "/V",
                                  "/DV", "/MK",   "/DA", "/DR", "/FT", "/AA", "/Opt", "/Parent", nullptr};
const char* const kComboKeys[] = {"/F",  "/Rect", "/P",  "/AS", "/AP", "/C", "/BS", "/Ff", "/T",      "/Opt",
                                  "/V",  "/DV",   "/MK", "/DA", "/DR", "/FT", "/I",  "/AA", "/Parent", nullptr};
const char* const kListKeys[] = {"/F",  "/Rect", "/P",  "/AS", "/AP", "/C",  "/BS", "/Ff", "/T",  "/V",     "/DV",
                                 "/Opt", "/MK",  "/DA", "/DR", "/FT", "/I",  "/TI", "/AA", "/Parent", nullptr};
const char* const kSignKeys[] = {"/F",  "/Rect", "/P",  "/AS", "/AP", "/BS", "/Ff", "/T",      "/V",
                                 "/DV", "/MK",   "/DA", "/DR", "/FT", "/Parent", "/NM", nullptr};
const char* const kParentKeys[] = {"/Ff", "/T", "/V", "/DV", "/DA", "/FT", "/Opt", "/Parent", nullptr};
const char* const kSignDicKeys[] = {"/Name",      "/Reason",     "/Location", "/M", "/Filter",
                                    "/SubFilter", "/ByteRange", "/Contents", nullptr};

// Parent fields above one field before the chain is taken as broken.
constexpr int kMaxFieldDepth = 64;

// Every string of the array value at the tokenizer, with its depth below the array
// (0 for an element of the array itself); the tokenizer comes back from a reference.
int ForEachArrayString(Cpdfbase* doc, Cpdfinput* in, const std::function<int(int depth)>& take) {
    Cpdfreadsts back;
    int followed = 0;
    int result = doc->GotoArray(&back, &followed);
    if (result < 0) return result;
    const int level = in->GetArrayLevel();
    int entered = 0;
    while (result >= 0 && in->GetNextKind() != 0) {
        Cpdfreadsts before;
        in->SaveState(&before);
        const int dict = in->GetDictLevel();
        int error = 0, length = 0;
        const char* token = in->GetToken(&error, &length, 0);
        if (token == nullptr || error < 0) {
            result = error < 0 ? error : Record(-23);
            break;
        }
        if (!entered) {
            entered = in->GetArrayLevel() > level ? 1 : 0;
            continue;
        }
        if (in->GetArrayLevel() <= level) break;
        const bool string = in->GetLexMode() == 2 || in->GetLexMode() == 3 || token[0] == '(' ||
                            (token[0] == '<' && in->GetDictLevel() == dict);
        if (!string) continue;
        in->RestoreState(&before);
        const int depth = in->GetArrayLevel() - level - 1;
        result = doc->ReadString(0);
        if (result >= 0) result = take(depth);
    }
    if (followed) in->RestoreState(&back);
    return result < 0 ? result : 0;
}

// The object number of a reference text, 0 when it is none.
int NumberOf(const char* reference) {
    int number = 0;
    return std::sscanf(reference, "%d", &number) == 1 ? number : 0;
}

void Detach(Cpdfwidget* widget) {
    if (widget == nullptr || widget->m_parentfield == nullptr) return;
    Clongtbl& kids = widget->m_parentfield->m_kids;
    for (int i = kids.GetCount() - 1; i >= 0; --i)
        if (kids.GetValue(i, nullptr) == reinterpret_cast<Clongval>(widget)) kids.RemoveAt(i);
    if (widget->m_parentfield->m_firstchild == widget) widget->m_parentfield->m_firstchild = nullptr;
    widget->m_parentfield = nullptr;
}

}  // namespace

// ---- Widgets ----

void Cpdfwidget::Clear() {
    m_fieldflags = 0;
    m_values.RemoveAll();
    m_defvalues.RemoveAll();
    m_da.Empty();
    m_ft[0] = '\0';
    delete m_mk;
    m_mk = nullptr;
    delete m_dr;
    m_dr = nullptr;
    delete m_aa;
    m_aa = nullptr;
    m_parentfield = nullptr;
    Cpdfannotcom::Clear();
}

int Cpdfwidget::CallSlot(int slot) {
    switch (slot) {
        case kSlotFieldFlags: return ReadFieldFlags();
        case kSlotValue: return ReadValue();
        case kSlotDefaultValue: return ReadDefaultValue();
        case kSlotMK: return ReadMK();
        case kSlotDA: return ReadDA();
        case kSlotFT: return ReadFT();
        case kSlotDR: return ReadDR();
        case kSlotAA: return ReadAA();
        case kSlotParent: return ReadParent();
        default: return Cpdfannotcom::CallSlot(slot);
    }
}

int Cpdfwidget::ReadTitle() {
    Cwstring title;
    if (int r = m_parent->ReadText(&title); r < 0) return r;
    if (!m_title.IsEmpty()) {
        std::string joined = std::string(title.GetStr()) + "." + m_title.GetStr();
        m_title.Set(joined.c_str());
    } else {
        m_title = title;
    }
    return 0;
}

int Cpdfwidget::ReadFieldFlags() {
    unsigned long value = 0;
    const int result = m_parent->ReadUnsigned(&value);
    m_fieldflags = static_cast<unsigned int>(value);
    return result;
}

int Cpdfwidget::ReadValue() { return m_parent->ReadStringValues(&m_values); }
int Cpdfwidget::ReadDefaultValue() { return m_parent->ReadStringValues(&m_defvalues); }
int Cpdfwidget::ReadMK() { return SaveOptional(&m_mk, 0); }
int Cpdfwidget::ReadDA() { return m_parent->ReadText(&m_da); }
int Cpdfwidget::ReadFT() { return m_parent->ReadName(m_ft); }
int Cpdfwidget::ReadDR() { return SaveOptional(&m_dr, 0); }

int Cpdfwidget::ReadAA() {
    if (!m_parent->IsActionReading()) return 0;
    delete m_aa;
    m_aa = nullptr;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    // Only the first trigger is read.
    class Cfirsttrigger : public Cpdfdictionary {
    public:
        int ReadOtherKey(const char* key) override {
            if (m_done) return Cpdfdictionary::ReadOtherKey(key);
            m_done = 1;
            m_trigger = m_parent->LookupTriggerName(key);
            int type = 0;
            if (int r = m_parent->GetActionType(&type); r < 0) return r;
            m_action = m_parent->CreateAction(type, nullptr);
            return 0;
        }
        int m_done = 0;
        int m_trigger = 0;
        Cpdfactcom* m_action = nullptr;
    } reader;
    reader.Bind(m_ipdf, m_parent);
    int result = reader.ReadKeys(nullptr);
    m_aa = reader.m_action;
    if (m_aa != nullptr) m_aa->m_trigger = reader.m_trigger;
    m_ipdf->RestoreState(&back);
    if (result == Cpdfbase::kAbsent) result = 0;
    return result;
}

int Cpdfwidget::ReadParent() {
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    char reference[128];
    int result = m_parent->ReadRefText(reference, sizeof reference);
    m_ipdf->RestoreState(&back);
    if (result < 0) return result;
    const int number = NumberOf(reference);
    if (Cpdfwidget* found = m_parent->FindField(number); found != nullptr) {
        if (found->m_fieldkind != kFieldParent) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("/Parent", reference);
            return -23;
        }
        m_parentfield = static_cast<Cpdfformprt*>(found);
        return m_parentfield->m_kids.Add(reinterpret_cast<Clongval>(this)) < 0 ? Record(-201) : 0;
    }
    // A chain of parents that comes back to itself, or runs too deep, is broken.
    Cpdfbase::Cfieldwalk& walk = m_parent->FieldWalk();
    if (walk.depth >= kMaxFieldDepth || !walk.parents.insert(number).second) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Parent", "loop");
        return -23;
    }
    auto* parentField = new (std::nothrow) Cpdfformprt;
    if (parentField == nullptr) {
        walk.parents.erase(number);
        return Record(-201);
    }
    parentField->Bind(m_ipdf, m_parent);
    parentField->m_firstchild = this;
    ++walk.depth;
    result = m_parent->GotoObjectByRef(reference);
    if (result >= 0) {
        m_ipdf->SetInObject(1);
        result = parentField->Read();
    }
    --walk.depth;
    walk.parents.erase(number);
    m_ipdf->RestoreState(&back);
    if (result < 0) {
        // Its own parents keep no pointer to it.
        Detach(parentField);
        delete parentField;
        return result == Cpdfbase::kAbsent ? 0 : result;
    }
    m_parentfield = parentField;
    if (parentField->m_kids.Add(reinterpret_cast<Clongval>(this)) < 0) return Record(-201);
    if (parentField->m_parentfield == nullptr) m_parent->AddTopField(parentField);
    return 0;
}

int Cpdfwidget::ReadValueStrings(Cstrtbl* table) {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (table == &m_values) m_valuekind = kind;
    switch (kind) {
        case 1: {
            Cwstring text;
            if (int r = m_parent->ReadText(&text); r < 0) return r;
            return table->AddString(text.GetStr()) < 0 ? Record(-201) : 0;
        }
        case 2: {
            Cpdfwidget* terminal = FindTerminalField(this);
            if (terminal != nullptr && terminal->m_fieldkind == kFieldSignature)
                return static_cast<Cpdfformsign*>(terminal)->ReadValue();
            return Record(-23);
        }
        case 4: {
            char name[128];
            if (int r = m_parent->ReadName(name); r < 0) return r;
            char decoded[256];
            const int n = DecodeNameEscapes(name + 1, decoded, sizeof decoded);
            if (n < 0) return n;
            return table->AddString(decoded) < 0 ? Record(-201) : 0;
        }
        case 5: return ReadArrayStrings(table);
        // A reference to a missing object: no value.
        case 100: return 0;
        default: com_debughook(); return Record(-23);
    }
}

int Cpdfwidget::ReadArrayStrings(Cstrtbl* table) {
    if (table == nullptr) return Record(-11);
    return ForEachArrayString(m_parent, m_ipdf, [&](int) {
        const std::string& bytes = m_parent->GetStringBuffer();
        return table->AddString(bytes.c_str()) < 0 ? Record(-201) : 0;
    });
}

int Cpdfbase::ReadStringValues(Cstrtbl* table) {
    if (table == nullptr) return Record(-11);
    int error = 0;
    const int kind = ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 1) {
        Cwstring text;
        if (int r = ReadText(&text); r < 0) return r;
        return table->AddString(text.GetStr()) < 0 ? Record(-201) : 0;
    }
    if (kind != 5) return 0;
    return ForEachArrayString(this, m_ipdf, [&](int) { return table->AddString(m_string.c_str()) < 0 ? Record(-201) : 0; });
}

// ---- Parent fields ----

void Cpdfformprt::Clear() {
    m_kids.RemoveAll();
    m_optvalues.RemoveAll();
    m_firstchild = nullptr;
    Cpdfwidget::Clear();
}

int Cpdfformprt::Read() {
    static const std::vector<int> map = WidgetMapOf(kParentKeys, {{"/Opt", kSlotOpt}});
    return ReadWithMap(kParentKeys, map.data());
}

int Cpdfformprt::CallSlot(int slot) { return slot == kSlotOpt ? ReadOpt() : Cpdfwidget::CallSlot(slot); }
int Cpdfformprt::ReadValue() { return ReadValueStrings(&m_values); }
int Cpdfformprt::ReadDefaultValue() { return ReadValueStrings(&m_defvalues); }
int Cpdfformprt::ReadOpt() { return ReadArrayStrings(&m_optvalues); }

// ---- Terminal fields ----

int Cpdfformcom::FindOnState(Cwstring* out) {
    if (out == nullptr) return Record(-11);
    if ((m_fieldkind != kFieldCheckBox && m_fieldkind != kFieldRadio) || m_ap == nullptr) return 0;
    out->Empty();
    // The states of the normal appearance: the first that is not /Off.
    class Cstates : public Cpdfdictionary {
    public:
        int ReadOtherKey(const char* key) override {
            if (m_on.empty() && std::strcmp(key, "/Off") != 0) m_on = key + 1;
            return Cpdfdictionary::ReadOtherKey(key);
        }
        std::string m_on;
    };
    class Cappearance : public Cpdfdictionary {
    public:
        int ReadKey(int) override {
            m_found = 1;
            int error = 0;
            if (m_parent->ValueKind(&error, nullptr, nullptr) != 2) return error < 0 ? error : Record(-23);
            m_states.Bind(m_ipdf, m_parent);
            return m_states.ReadKeys(nullptr);
        }
        int m_found = 0;
        Cstates m_states;
    } appearance;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(m_ap);
    appearance.Bind(m_ipdf, m_parent);
    static const char* const keys[] = {"/N", nullptr};
    int result = appearance.ReadKeys(keys);
    m_ipdf->RestoreState(&back);
    if (result < 0) return result;
    if (!appearance.m_found) return Record(-23);
    // A box drawn only in its off state has no on state to name.
    if (appearance.m_states.m_on.empty()) return 0;
    char decoded[256];
    const int n = DecodeNameEscapes(appearance.m_states.m_on.c_str(), decoded, sizeof decoded);
    if (n < 0) return n;
    return out->Set(decoded) < 0 ? Record(-201) : 0;
}

void Cpdfformtext::Clear() {
    m_q = 0;
    m_maxlen = 0;
    Cpdfwidget::Clear();
}

int Cpdfformtext::Read() {
    static const std::vector<int> map = WidgetMapOf(kTextKeys, {{"/Q", kOwn}, {"/MaxLen", kOwn + 1}});
    return ReadWithMap(kTextKeys, map.data());
}

int Cpdfformtext::CallSlot(int slot) {
    switch (slot) {
        case kOwn: return m_parent->ReadInteger(&m_q);
        case kOwn + 1: return m_parent->ReadInteger(&m_maxlen);
        default: return Cpdfwidget::CallSlot(slot);
    }
}

int Cpdfformtext::ReadValue() {
    m_valuekind = 1;
    Cwstring text;
    if (int r = m_parent->ReadText(&text); r < 0) return r;
    return m_values.AddString(text.GetStr()) < 0 ? Record(-201) : 0;
}

int Cpdfformtext::ReadDefaultValue() {
    Cwstring text;
    if (int r = m_parent->ReadText(&text); r < 0) return r;
    return m_defvalues.AddString(text.GetStr()) < 0 ? Record(-201) : 0;
}

int Cpdfformbtn::Read() {
    static const std::vector<int> map = WidgetMapOf(kButtonKeys, {});
    return ReadWithMap(kButtonKeys, map.data());
}

void Cpdfformchkbox::Clear() {
    m_onstate.Empty();
    m_opt.Empty();
    Cpdfwidget::Clear();
}

int Cpdfformchkbox::Read() {
    static const std::vector<int> map = WidgetMapOf(kCheckKeys, {{"/Opt", kOwn}});
    if (int r = ReadWithMap(kCheckKeys, map.data()); r < 0) return r;
    return FindOnState(&m_onstate);
}

int Cpdfformchkbox::CallSlot(int slot) { return slot == kOwn ? ReadOpt() : Cpdfwidget::CallSlot(slot); }

int Cpdfformchkbox::ReadValue() {
    m_values.RemoveAll();
    return ReadValueStrings(&m_values);
}

int Cpdfformchkbox::ReadDefaultValue() {
    m_defvalues.RemoveAll();
    return ReadValueStrings(&m_defvalues);
}

int Cpdfformchkbox::ReadOpt() {
    int error = 0;
    const int kind = m_parent->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (kind == 1) return m_parent->ReadText(&m_opt);
    if (kind != 5) return 0;
    m_opt.Empty();
    int taken = 0;
    return ForEachArrayString(m_parent, m_ipdf, [&](int) {
        if (taken++ > 0) return 0;
        return m_opt.Set(m_parent->GetStringBuffer().c_str()) < 0 ? Record(-201) : 0;
    });
}

namespace {

// A radio button keeps its value as the name it is written as, slash and escapes too.
int ReadRadioName(Cpdfbase* doc, Cstrtbl* table, int* valuekind) {
    table->RemoveAll();
    int error = 0;
    const int kind = doc->ValueKind(&error, nullptr, nullptr);
    if (error < 0) return error;
    if (valuekind != nullptr) *valuekind = kind;
    if (kind == 100) return 0;
    char name[128];
    if (int r = doc->ReadName(name); r < 0) return r;
    return table->AddString(name) < 0 ? Record(-201) : 0;
}

}  // namespace

int Cpdfformradio::ReadValue() { return ReadRadioName(m_parent, &m_values, &m_valuekind); }
int Cpdfformradio::ReadDefaultValue() { return ReadRadioName(m_parent, &m_defvalues, nullptr); }

void Cpdfformcombo::Clear() {
    m_selected.RemoveAll();
    m_options.RemoveAll();
    Cpdfwidget::Clear();
}

int Cpdfformcombo::Read() {
    static const std::vector<int> map = WidgetMapOf(kComboKeys, {{"/Opt", kOwn}, {"/I", kOwn + 1}});
    return ReadWithMap(kComboKeys, map.data());
}

int Cpdfformcombo::CallSlot(int slot) {
    switch (slot) {
        case kOwn: return ReadOptions();
        case kOwn + 1: return ReadIndices();
        default: return Cpdfwidget::CallSlot(slot);
    }
}

int Cpdfformcombo::ReadValue() { return ReadValueStrings(&m_values); }
int Cpdfformcombo::ReadDefaultValue() { return ReadValueStrings(&m_defvalues); }

int Cpdfformcombo::ReadOptions() {
    int pending = 0;
    return ForEachArrayString(m_parent, m_ipdf, [&](int depth) {
        const std::string& text = m_parent->GetStringBuffer();
        if (depth == 0 || !pending) {
            auto* item = new (std::nothrow) Cformlistitem;
            if (item == nullptr) return Record(-201);
            if (depth == 0) {
                item->m_text.Set(text.c_str());
                pending = 0;
            } else {
                item->m_export.Set(text.c_str());
                pending = 1;
            }
            if (m_options.Add(reinterpret_cast<Clongval>(item)) < 0) {
                delete item;
                return Record(-201);
            }
            return 0;
        }
        m_options.Get(m_options.GetCount() - 1)->m_text.Set(text.c_str());
        pending = 0;
        return 0;
    });
}

int Cpdfformcombo::ReadIndices() {
    m_selected.RemoveAll();
    Cwstring text;
    if (int r = m_parent->ReadValueText(&text); r < 0) return r;
    const char* cursor = text.GetStr();
    char item[64];
    int n = 0;
    while ((n = ReadNumberOrRef(&cursor, item, sizeof item)) > 0)
        if (m_selected.Add(std::atoi(item)) < 0) return Record(-201);
    return n < 0 ? n : 0;
}

void Cpdfformlist::Clear() {
    m_topindex = 0;
    Cpdfformcombo::Clear();
}

int Cpdfformlist::Read() {
    static const std::vector<int> map =
        WidgetMapOf(kListKeys, {{"/Opt", kOwn}, {"/I", kOwn + 1}, {"/TI", kOwn + 2}});
    return ReadWithMap(kListKeys, map.data());
}

int Cpdfformlist::CallSlot(int slot) {
    return slot == kOwn + 2 ? m_parent->ReadInteger(&m_topindex) : Cpdfformcombo::CallSlot(slot);
}

// ---- Signature fields ----

void Cpdfformsign::Clear() {
    delete m_sigdic;
    m_sigdic = nullptr;
    Cpdfwidget::Clear();
}

int Cpdfformsign::Read() {
    static const std::vector<int> map = WidgetMapOf(kSignKeys, {});
    return ReadWithMap(kSignKeys, map.data());
}

int Cpdfformsign::ReadValue() {
    if (int r = CheckBinding(); r < 0) return r;
    if (m_sigdic != nullptr) {
        m_sigdic->Clear();
    } else {
        m_sigdic = new (std::nothrow) Cpdfsigndic;
        if (m_sigdic == nullptr) return Record(-201);
    }
    m_sigdic->Bind(m_ipdf, m_parent);
    int result = m_sigdic->Read();
    if (result == Cpdfbase::kAbsent) {
        delete m_sigdic;
        m_sigdic = nullptr;
        result = 0;
    }
    m_valuekind = 2;
    return result;
}

void Cpdfsigndic::Clear() {
    for (Cwstring* text : {&m_signame, &m_reason, &m_location, &m_sigdate, &m_filter, &m_subfilter}) text->Empty();
    m_number = 0;
    m_sigbytes.Free();
    m_byterange.RemoveAll();
    m_siglength = 0;
    for (int i = 0; i < m_blocks.GetCount(); ++i) delete reinterpret_cast<Ccomlocalmem*>(m_blocks.GetValue(i, nullptr));
    m_blocks.RemoveAll();
}

int Cpdfsigndic::Read() { return ReadKeys(kSignDicKeys); }

int Cpdfsigndic::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: return ReadSignName();
        case 1: return ReadReason();
        case 2: return ReadLocation();
        case 3: return ReadSignDate();
        case 4: return ReadFilter();
        case 5: return ReadSubFilter();
        case 6: return ReadByteRange();
        case 7: return ReadSigBytes();
        default: return 0;
    }
}

int Cpdfsigndic::ReadSignName() { return m_parent->ReadText(&m_signame); }
int Cpdfsigndic::ReadReason() { return m_parent->ReadText(&m_reason); }
int Cpdfsigndic::ReadLocation() { return m_parent->ReadText(&m_location); }
int Cpdfsigndic::ReadSignDate() { return m_parent->ReadText(&m_sigdate); }

int Cpdfsigndic::ReadFilter() {
    char name[128];
    if (int r = m_parent->ReadName(name); r < 0) return r;
    return m_filter.Set(name) < 0 ? Record(-201) : 0;
}

int Cpdfsigndic::ReadSubFilter() {
    char name[128];
    if (int r = m_parent->ReadName(name); r < 0) return r;
    return m_subfilter.Set(name) < 0 ? Record(-201) : 0;
}

int Cpdfsigndic::ReadNumber() { return m_parent->ReadInteger(&m_number); }

int Cpdfsigndic::ReadSigBytes() {
    // The signature bytes are never decrypted.
    if (int r = m_parent->ReadString(2); r < 0) return r;
    const std::string& bytes = m_parent->GetStringBuffer();
    int status = 0;
    auto* block = static_cast<unsigned char*>(m_sigbytes.Alloc(bytes.size() + 1, &status));
    if (block == nullptr) return Record(-201);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    m_siglength = static_cast<int>(bytes.size());
    return 0;
}

int Cpdfsigndic::ReadByteRange() {
    m_byterange.RemoveAll();
    Cwstring text;
    if (int r = m_parent->ReadValueText(&text); r < 0) return r;
    const char* cursor = text.GetStr();
    char word[64];
    int n = 0;
    while ((n = ReadWord(&cursor, word, sizeof word)) > 0)
        if (m_byterange.Add(std::atol(word)) < 0) return Record(-201);
    if (n < 0) return n;
    if (m_byterange.GetCount() % 2 != 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/ByteRange", "odd");
        return -23;
    }
    return 0;
}

// ---- The field tree ----

Cpdfwidget* FindFieldIn(const Clongtbl& fields, int number) {
    for (int i = 0; i < fields.GetCount(); ++i) {
        auto* item = reinterpret_cast<Cpdfwidget*>(fields.GetValue(i, nullptr));
        if (item == nullptr) continue;
        int own = 0;
        if (item->GetObjectNumber(&own, nullptr) < 0) {
            com_debughook();
            continue;
        }
        if (own == number) return item;
        if (item->m_fieldkind == kFieldParent) {
            if (Cpdfwidget* found = FindFieldIn(static_cast<Cpdfformprt*>(item)->m_kids, number)) return found;
        }
    }
    return nullptr;
}

Cpdfwidget* FindTerminalField(Cpdfwidget* widget) {
    // A parent's first child is read before the parent exists, so the walk ends.
    for (int steps = 0; widget != nullptr && steps <= kMaxFieldDepth; ++steps) {
        if (widget->m_fieldkind != kFieldParent) return widget;
        widget = static_cast<Cpdfformprt*>(widget)->m_firstchild;
    }
    return nullptr;
}

Cpdfwidget* Cpdfbase::FindField(int number) { return FindFieldIn(m_fieldlist, number); }

int Cpdfbase::AddTopField(Cpdfwidget* field) {
    return m_fieldlist.Add(reinterpret_cast<Clongval>(field)) < 0 ? Record(-201) : 0;
}

void Cpdfbase::ReleaseFields() {
    std::function<void(Clongtbl&)> release = [&](Clongtbl& table) {
        for (int i = 0; i < table.GetCount(); ++i) {
            auto* item = reinterpret_cast<Cpdfwidget*>(table.GetValue(i, nullptr));
            if (item == nullptr || item->m_fieldkind != kFieldParent) continue;
            auto* parentField = static_cast<Cpdfformprt*>(item);
            release(parentField->m_kids);
            delete parentField;
        }
        table.RemoveAll();
    };
    if (m_origin == nullptr) release(m_fieldlist);
    m_fieldlist.RemoveAll();
}

int Cpdfbase::ReadAcroFormFields() {
    if (m_acroform == nullptr || m_acroform->m_fieldspos == nullptr || m_ipdf == nullptr) return 0;
    Cpdfreadsts back;
    m_ipdf->SaveState(&back);
    m_ipdf->RestoreState(m_acroform->m_fieldspos);
    Cwstring text;
    int result = ReadValueText(&text);
    if (result < 0) {
        m_ipdf->RestoreState(&back);
        return 0;
    }
    m_fieldwalk = Cfieldwalk{};
    const char* cursor = text.GetStr();
    char reference[64];
    while (ReadRefToken(&cursor, reference, sizeof reference) == 1) {
        const int moved = GotoObjectByRef(reference);
        if (moved == kAbsent) continue;
        if (moved < 0) {
            result = moved;
            break;
        }
        m_ipdf->SetInObject(1);
        if ((result = ReadFormField()) < 0) break;
    }
    m_ipdf->RestoreState(&back);
    return result < 0 ? result : 0;
}

int Cpdfbase::ReadFormField() {
    if (m_ipdf == nullptr) return Record(-13);
    Cpdfreadsts start;
    m_ipdf->SaveState(&start);
    // The kids first: a field with kids makes no object itself.
    class Ckids : public Cpdfdictionary {
    public:
        int ReadKey(int) override {
            m_found = 1;
            Cwstring text;
            if (m_parent->ReadValueText(&text) < 0) return 0;
            m_text = text.GetStr();
            return 0;
        }
        int m_found = 0;
        std::string m_text;
    } kids;
    kids.Bind(m_ipdf, this);
    static const char* const keys[] = {"/Kids", nullptr};
    int result = kids.ReadKeys(keys);
    if (result < 0) return result;
    int number = 0;
    kids.GetObjectNumber(&number, nullptr);
    // A field among its own descendants, or a tree too deep, is broken.
    if (m_fieldwalk.depth >= kMaxFieldDepth || (number != 0 && m_fieldwalk.kids.count(number) != 0)) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/Kids", "loop");
        return -23;
    }
    // A field that several parents name is read once: shared kids cannot multiply the work.
    if (number != 0 && !m_fieldwalk.read.insert(number).second) return 0;
    if (kids.m_found) {
        if (number != 0) m_fieldwalk.kids.insert(number);
        ++m_fieldwalk.depth;
        const char* cursor = kids.m_text.c_str();
        char reference[64];
        while (result >= 0 && ReadRefToken(&cursor, reference, sizeof reference) == 1) {
            Cpdfreadsts back;
            m_ipdf->SaveState(&back);
            const int moved = GotoObjectByRef(reference);
            if (moved == kAbsent) continue;
            if (moved < 0) {
                result = moved;
            } else {
                m_ipdf->SetInObject(1);
                result = ReadFormField();
            }
            m_ipdf->RestoreState(&back);
        }
        --m_fieldwalk.depth;
        m_fieldwalk.kids.erase(number);
        m_ipdf->RestoreState(&start);
        return result < 0 ? result : 0;
    }
    m_ipdf->RestoreState(&start);
    // A field whose kind cannot be decided fails with that error, not as lost memory.
    int made = 0;
    Cpdfannotcom* annotation = CreateAnnotationAt(&made);
    if (made < 0) return made;
    if (annotation == nullptr) return 0;
    annotation->Bind(m_ipdf, this);
    result = annotation->Read();
    m_ipdf->RestoreState(&start);
    auto* widget = dynamic_cast<Cpdfwidget*>(annotation);
    if (result < 0) {
        Detach(widget);
        delete annotation;
        return result == kAbsent ? 0 : result;
    }
    int page = 0;
    if (std::sscanf(annotation->m_pageref, "%d", &page) == 1) {
        if (Cpdfpage* found = m_pages.FindByObjectNumber(page)) annotation->m_page = found->m_pageno;
    }
    if (m_annots.Add(reinterpret_cast<Clongval>(annotation)) < 0) {
        Detach(widget);
        delete annotation;
        return Record(-201);
    }
    if (widget != nullptr && widget->m_parentfield == nullptr) return AddTopField(widget);
    return 0;
}

// ---- Kind decision and the factory ----

int Cpdfbase::GetAnnotationKind(int* kind, int* fieldKind, int* objectNumber, const char* inheritedType,
                                unsigned long inheritedFlags) {
    std::set<int> seen;
    return AnnotationKindAt(kind, fieldKind, objectNumber, inheritedType, inheritedFlags, &seen);
}

int Cpdfbase::AnnotationKindAt(int* kind, int* fieldKind, int* objectNumber, const char* inheritedType,
                               unsigned long inheritedFlags, std::set<int>* seen) {
    if (m_ipdf == nullptr) return Record(-13);
    int localKind = -1, localField = -1;
    int* outKind = kind != nullptr ? kind : &localKind;
    int* outField = fieldKind != nullptr ? fieldKind : &localField;
    *outKind = -1;
    *outField = -1;
    Cpdfreadsts start;
    m_ipdf->SaveState(&start);
    class Ckindkeys : public Cpdfdictionary {
    public:
        int ReadKey(int index) override {
            switch (index) {
                case 0: return m_parent->ReadName(m_ft);
                case 1: return m_parent->ReadUnsigned(&m_ff);
                case 2: {
                    int error = 0, followed = 0;
                    m_parent->ValueKind(&error, &followed, &m_parentnumber);
                    if (!followed) m_parentnumber = 0;
                    m_hasparent = 1;
                    return SaveOptionalPosition(&m_parentpos, 0);
                }
                case 3: return m_parent->ReadName(m_subtype);
                default: return 0;
            }
        }
        ~Ckindkeys() override { delete m_parentpos; }
        char m_ft[128] = {};
        char m_subtype[128] = {};
        unsigned long m_ff = 0;
        int m_hasparent = 0;
        int m_parentnumber = 0;
        Cpdfreadsts* m_parentpos = nullptr;
    } keys;
    static const char* const names[] = {"/FT", "/Ff", "/Parent", "/Subtype", nullptr};
    keys.Bind(m_ipdf, this);
    int result = keys.ReadKeys(names);
    m_ipdf->RestoreState(&start);
    if (result < 0) return result;
    int number = 0;
    keys.GetObjectNumber(&number, nullptr);
    if (objectNumber != nullptr) *objectNumber = number;
    if (keys.m_subtype[0] != '\0') {
        *outKind = LookupAnnotSubtype(keys.m_subtype);
        if (*outKind != kAnnotWidget) return 0;
    }
    if (inheritedFlags != 0) keys.m_ff = inheritedFlags;
    if (inheritedType != nullptr && inheritedType[0] != '\0') std::snprintf(keys.m_ft, sizeof keys.m_ft, "%s", inheritedType);
    if ((keys.m_ft[0] == '\0' || keys.m_ff == 0) && keys.m_hasparent && keys.m_parentpos != nullptr) {
        // A parent chain that comes back to itself, or runs too deep, is broken.
        if (seen->size() >= 64 || (keys.m_parentnumber != 0 && !seen->insert(keys.m_parentnumber).second)) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("/Parent", "loop");
            return -23;
        }
        m_ipdf->RestoreState(keys.m_parentpos);
        int parentKind = -1;
        result = AnnotationKindAt(&parentKind, outField, nullptr, keys.m_ft, keys.m_ff, seen);
        if (*outKind < 0) *outKind = parentKind;
        m_ipdf->RestoreState(&start);
        return result;
    }
    if (keys.m_ft[0] == '\0') {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/FT", "none");
        return -23;
    }
    const unsigned long ff = keys.m_ff;
    if (std::strcmp(keys.m_ft, "/Sig") == 0) *outField = kFieldSignature;
    else if (std::strcmp(keys.m_ft, "/Tx") == 0) *outField = kFieldText;
    else if (std::strcmp(keys.m_ft, "/Ch") == 0) *outField = (ff & 0x20000) != 0 ? kFieldCombo : kFieldList;
    else if (std::strcmp(keys.m_ft, "/Btn") == 0)
        *outField = (ff & 0x10000) != 0 ? kFieldPushButton : ((ff & 0x8000) != 0 ? kFieldRadio : kFieldCheckBox);
    else {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("/FT", keys.m_ft);
        return -23;
    }
    return 0;
}

Cpdfannotcom* Cpdfbase::CreateAnnotation() {
    int error = 0;
    return CreateAnnotationAt(&error);
}

Cpdfannotcom* Cpdfbase::CreateAnnotationAt(int* error) {
    int kind = -1, fieldKind = -1;
    *error = GetAnnotationKind(&kind, &fieldKind, nullptr, "", 0);
    if (*error < 0) return nullptr;
    Cpdfannotcom* made = NewAnnotation(kind, fieldKind);
    if (made == nullptr && MakesAnnotation(kind, fieldKind)) *error = -201;
    return made;
}

int Cpdfbase::MakesAnnotation(int kind, int fieldKind) {
    if (kind == kAnnotWidget) return fieldKind > 0 ? 1 : 0;
    return kind >= kAnnotLink && kind <= kAnnotPolygon ? 1 : 0;
}

Cpdfannotcom* Cpdfbase::NewAnnotation(int kind, int fieldKind) {
    switch (kind) {
        case kAnnotWidget:
            switch (fieldKind) {
                case kFieldText: return new (std::nothrow) Cpdfformtext;
                case kFieldSignature: return new (std::nothrow) Cpdfformsign;
                case kFieldCombo: return new (std::nothrow) Cpdfformcombo;
                case kFieldList: return new (std::nothrow) Cpdfformlist;
                case kFieldPushButton: return new (std::nothrow) Cpdfformbtn;
                case kFieldCheckBox: return new (std::nothrow) Cpdfformchkbox;
                case kFieldRadio: return new (std::nothrow) Cpdfformradio;
                default: return nullptr;
            }
        case kAnnotLink: return new (std::nothrow) Cpdfannotlink;
        case kAnnotText: return new (std::nothrow) Cpdfannottext;
        case kAnnotFreeText: return new (std::nothrow) Cpdfannotfreetext;
        case kAnnotFile: return new (std::nothrow) Cpdfannotfile;
        case kAnnotLine: return new (std::nothrow) Cpdfannotline;
        case kAnnotSquare:
        case kAnnotCircle: return new (std::nothrow) Cpdfannotsquare(kind);
        case kAnnotHighlight:
        case kAnnotUnderline:
        case kAnnotSquiggly:
        case kAnnotStrikeOut: return new (std::nothrow) Cpdfannottxtmarkup(kind);
        case kAnnotStamp: return new (std::nothrow) Cpdfannotstamp;
        case kAnnotInk: return new (std::nothrow) Cpdfannotink;
        case kAnnotCaret: return new (std::nothrow) Cpdfannotcaret;
        case kAnnotPolyLine:
        case kAnnotPolygon: return new (std::nothrow) Cpdfannotpoly(kind);
        default: return nullptr;
    }
}
