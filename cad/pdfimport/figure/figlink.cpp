#include "cad/pdfimport/figure/figlink.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"

namespace {

template <typename T>
Cfiglinkbase* CloneOf(const T& source) {
    auto* copy = new (std::nothrow) T;
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    if (copy->CopyFrom(source) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

template <typename S>
int TextCopy(S* to, const S& from) {
    return to->Copy(from) < 0 ? -201 : 0;
}

int WrongClass() {
    comerr_set(-11, nullptr, __LINE__);
    comerr_addstr("Parameter", "link target");
    return -11;
}

// The one text of a target that holds nothing else, from a target of the same class.
template <typename T, typename S>
int CopyOneText(T* to, const Cfiglinkbase& other, S T::*text) {
    const auto* o = dynamic_cast<const T*>(&other);
    return o == nullptr ? WrongClass() : TextCopy(&(to->*text), o->*text);
}

}  // namespace

Cfiglinkbase* Cfiglinkcom::Clone() const { return CloneOf(*this); }
int Cfiglinkcom::CopyFrom(const Cfiglinkbase& other) { return CopyOneText(this, other, &Cfiglinkcom::target); }

Cfiglinkbase* Cfiglinkshell::Clone() const { return CloneOf(*this); }
int Cfiglinkshell::CopyFrom(const Cfiglinkbase& other) { return CopyOneText(this, other, &Cfiglinkshell::command); }

Cfiglinkbase* Cfiglinkurl::Clone() const { return CloneOf(*this); }
int Cfiglinkurl::CopyFrom(const Cfiglinkbase& other) { return CopyOneText(this, other, &Cfiglinkurl::url); }

Cfiglinkbase* Cfiglinkpage::Clone() const { return CloneOf(*this); }
int Cfiglinkpage::CopyFrom(const Cfiglinkbase& other) {
    const auto* o = dynamic_cast<const Cfiglinkpage*>(&other);
    if (o == nullptr) return WrongClass();
    jump = o->jump;
    page = o->page;
    return 0;
}

Cfiglinkbase* Cfiglinkdll::Clone() const { return CloneOf(*this); }
int Cfiglinkdll::CopyFrom(const Cfiglinkbase& other) {
    const auto* o = dynamic_cast<const Cfiglinkdll*>(&other);
    if (o == nullptr) return WrongClass();
    const int first = TextCopy(&library, o->library);
    const int second = TextCopy(&function, o->function);
    return first < 0 ? first : second;
}

Cfiglink::~Cfiglink() { delete m_target; }

int Cfiglink::SetText(const char* text) {
    if (m_text == nullptr) {
        if (text == nullptr) return -1;
        if (*text == '\0') return 0;
        m_text.reset(new (std::nothrow) Cwstring);
        if (m_text == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    }
    return m_text->Set(text);
}

void Cfiglink::Clear(int keepText) {
    if (!keepText) m_text.reset();
    delete m_target;
    m_target = nullptr;
    m_kind = 0;
}

Cfiglinkbase* Cfiglink::SetKind(int kind, const char* text) {
    Clear(0);
    Cfiglinkbase* target = nullptr;
    switch (kind) {
    case 1: target = new (std::nothrow) Cfiglinkcom; break;
    case 2: target = new (std::nothrow) Cfiglinkshell; break;
    case 3: target = new (std::nothrow) Cfiglinkurl; break;
    case 4: target = new (std::nothrow) Cfiglinkpage; break;
    case 5: target = new (std::nothrow) Cfiglinkdll; break;
    default: kind = 0; break;
    }
    if (kind != 0 && target == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        kind = 0;
    }
    m_target = target;
    m_kind = kind;
    SetText(text);
    return target;
}

int Cfiglink::CopyFrom(const Cfiglink& other) {
    if (&other == this) return 0;
    delete m_target;
    m_target = nullptr;
    m_kind = 0;
    if (other.m_text == nullptr || other.m_text->IsEmpty())
        m_text.reset();
    else
        SetText(other.GetText());
    if (other.m_target == nullptr) return 0;
    m_target = other.m_target->Clone();
    if (m_target == nullptr) return -201;
    m_kind = other.m_kind;
    return 0;
}

char fig_linkkindletter(int kind) {
    static const char kLetters[] = "ncsupd";
    return kind >= 0 && kind <= 5 ? kLetters[kind] : 'n';
}
