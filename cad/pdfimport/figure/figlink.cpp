/*
 * Copies and clones the five kinds of link target and manages the text and target that a link
 * holds. Both sit in a body made on first need, so a function that may find no body checks for it
 * or calls MakeBody. Cloning goes through the virtual Clone to CloneOf, which makes an object of
 * the same class and fills it with that class's CopyFrom. CopyFrom of a target compares classes by
 * dynamic_cast, so a target of another class gives -11 and leaves the fields alone.
 */
#include "cad/pdfimport/figure/figlink.h"

#include <new>
#include <utility>

#include "cad/pdfimport/common/comerr.h"

namespace {

template <typename T>
Cfiglinkbase* CloneOf(const T& source) {
    // T is the class of the caller, so the virtual Clone makes the full object even when called
    // through the base.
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
    // text is a pointer to member, so that one function serves the three classes with a single
    // text field; the cast gives null when other is of another class.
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
    // The second text is copied even when the first fails; the first error wins.
    return first < 0 ? first : second;
}

Cfiglink::~Cfiglink() = default;

Cfiglink::Body* Cfiglink::MakeBody() {
    if (m_body == nullptr) {
        m_body.reset(new (std::nothrow) Body);
        if (m_body == nullptr) comerr_set(-201, nullptr, __LINE__);
    }
    return m_body.get();
}

int Cfiglink::SetText(const char* text) {
    // Without a stored text, null gives -1 and an empty string 0 without making a body; with one,
    // Set gets the text, empty or not.
    Cwstring* stored = m_body != nullptr ? m_body->text.get() : nullptr;
    if (stored == nullptr) {
        if (text == nullptr) return -1;
        if (*text == '\0') return 0;
        Body* body = MakeBody();
        if (body == nullptr) return -201;
        body->text.reset(new (std::nothrow) Cwstring);
        if (body->text == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        stored = body->text.get();
    }
    return stored->Set(text);
}

void Cfiglink::Clear(int keepText) {
    if (m_body == nullptr) return;
    if (!keepText) m_body->text.reset();
    m_body->target.reset();
}

Cfiglinkbase* Cfiglink::SetKind(int kind, const char* text) {
    // Clear frees the old text, so text must not point into this link's own GetText.
    Clear(0);
    Cfiglinkbase* target = nullptr;
    switch (kind) {
    case 1: target = new (std::nothrow) Cfiglinkcom; break;
    case 2: target = new (std::nothrow) Cfiglinkshell; break;
    case 3: target = new (std::nothrow) Cfiglinkurl; break;
    case 4: target = new (std::nothrow) Cfiglinkpage; break;
    case 5: target = new (std::nothrow) Cfiglinkdll; break;
    default: break;
    }
    if (kind >= 1 && kind <= 5 && target == nullptr) comerr_set(-201, nullptr, __LINE__);
    if (target != nullptr) {
        Body* body = MakeBody();
        if (body == nullptr) {
            delete target;
            target = nullptr;
        } else {
            body->target.reset(target);
        }
    }
    SetText(text);
    return target;
}

int Cfiglink::CopyFrom(const Cfiglink& other) {
    if (&other == this) return 0;
    // The old target goes before the clone is made, so a failed clone cannot leave it beside the
    // new text.
    if (m_body != nullptr) m_body->target.reset();
    const Cwstring* text = other.m_body != nullptr ? other.m_body->text.get() : nullptr;
    if (text == nullptr || text->IsEmpty()) {
        if (m_body != nullptr) m_body->text.reset();
    } else {
        SetText(other.GetText());
    }
    const Cfiglinkbase* source = other.GetTarget();
    if (source == nullptr) return 0;
    // Owned here until the body takes it, so the return for a missing body frees it.
    std::unique_ptr<Cfiglinkbase> copy(source->Clone());
    if (copy == nullptr) return -201;
    Body* body = MakeBody();
    if (body == nullptr) return -201;
    body->target = std::move(copy);
    return 0;
}

char fig_linkkindletter(int kind) {
    // Kind 3 gives 'u'; kinds outside 0 to 5 give 'n', as 0 does.
    static const char kLetters[] = "ncsupd";
    return kind >= 0 && kind <= 5 ? kLetters[kind] : 'n';
}
