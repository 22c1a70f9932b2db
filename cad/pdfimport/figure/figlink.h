// Links of shapes (a text and a target of one of five kinds) and the OLE shape.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/wstring.h"

class Cfiglinkbase {
public:
    Cfiglinkbase() = default;
    Cfiglinkbase(const Cfiglinkbase&) = delete;
    Cfiglinkbase& operator=(const Cfiglinkbase&) = delete;
    virtual ~Cfiglinkbase() = default;
    // A new target of the same class with the same fields; null when it cannot be made.
    virtual Cfiglinkbase* Clone() const = 0;
    virtual void Clear() = 0;
    // 0 or the text copy's error; -11 for a target of another class.
    virtual int CopyFrom(const Cfiglinkbase& other) = 0;
    virtual int GetKind() const = 0;
};

class Cfiglinkcom : public Cfiglinkbase {
public:
    Cfiglinkbase* Clone() const override;
    void Clear() override { target.Empty(); }
    int CopyFrom(const Cfiglinkbase& other) override;
    int GetKind() const override { return 1; }
    Cwjap target;
};

class Cfiglinkshell : public Cfiglinkbase {
public:
    Cfiglinkbase* Clone() const override;
    void Clear() override { command.Empty(); }
    int CopyFrom(const Cfiglinkbase& other) override;
    int GetKind() const override { return 2; }
    Cwjap command;
};

class Cfiglinkurl : public Cfiglinkbase {
public:
    Cfiglinkbase* Clone() const override;
    void Clear() override { url.Empty(); }
    int CopyFrom(const Cfiglinkbase& other) override;
    int GetKind() const override { return 3; }
    Cwjap url;
};

class Cfiglinkpage : public Cfiglinkbase {
public:
    Cfiglinkbase* Clone() const override;
    void Clear() override { jump = page = 0; }
    int CopyFrom(const Cfiglinkbase& other) override;
    int GetKind() const override { return 4; }
    // 0 to the page number, -1 back, any other value ahead.
    std::int32_t jump = 0;
    std::int32_t page = 0;
};

class Cfiglinkdll : public Cfiglinkbase {
public:
    Cfiglinkbase* Clone() const override;
    void Clear() override {
        library.Empty();
        function.Empty();
    }
    int CopyFrom(const Cfiglinkbase& other) override;
    int GetKind() const override { return 5; }
    Cwstring library;
    Cwstring function;
};

// Kind 0 none, 1 COM, 2 shell, 3 URL, 4 page, 5 library function. Owns its target.
class Cfiglink {
public:
    Cfiglink() = default;
    Cfiglink(const Cfiglink&) = delete;
    Cfiglink& operator=(const Cfiglink&) = delete;
    ~Cfiglink();

    const char* GetText() const { return m_body != nullptr && m_body->text != nullptr ? m_body->text->GetStr() : ""; }
    // As Cwstring::Set: the length, -1 for null (the text is emptied), -201.
    int SetText(const char* text);
    // The kind when there is a target (the target's own), else 0.
    int GetKind() const { return GetTarget() != nullptr ? GetTarget()->GetKind() : 0; }
    Cfiglinkbase* GetTarget() const { return m_body != nullptr ? m_body->target.get() : nullptr; }
    // Clears the link and makes a target of the kind (none for 0 and kinds outside 1 to
    // 5, which count as 0); the new target, null for none or when it cannot be made.
    Cfiglinkbase* SetKind(int kind, const char* text);
    void Clear(int keepText);
    // -201 when the target cannot be cloned: the text is copied, no target, kind 0.
    int CopyFrom(const Cfiglink& other);

private:
    struct Body {
        std::unique_ptr<Cfiglinkbase> target;
        std::unique_ptr<Cwstring> text;
    };
    // The body, made when there is none yet; null with -201 recorded when it cannot be.
    Body* MakeBody();

    // Made with the first text or target: most shapes of a page have neither, and every
    // shape has a link.
    std::unique_ptr<Body> m_body;
};

// The letter of a kind in the figure text: "n", "c", "s", "u", "p", "d".
char fig_linkkindletter(int kind);
