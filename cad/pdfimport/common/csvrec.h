// One-line lists split into fields ("1,2,3", "5.2.1"): every separator byte outside a
// multi-byte character ends a field; there is no quoting.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

class Ccomcsvcol {
public:
    Ccomcsvcol() = default;
    Ccomcsvcol(const Ccomcsvcol&) = delete;
    Ccomcsvcol& operator=(const Ccomcsvcol&) = delete;
    virtual ~Ccomcsvcol() = default;
    virtual int CopyFrom(const Ccomcsvcol& other);
    virtual Ccomcsvcol* Clone(const Ccomcsvcol& other) const;

    int SetText(const char* text) { return m_text.Set(text); }
    int SetTextN(const char* text, int length) { return m_text.SetN(text, length); }
    void SetUserPointer(void* pointer) { m_user = pointer; }
    void* GetUserPointer() const { return m_user; }
    const char* GetText() const { return m_text.GetStr(); }

private:
    Cwstring m_text;
    void* m_user = nullptr;
};

class Ccomcsvrec : public Cptrtbl {
public:
    Ccomcsvrec() : Cptrtbl(1) {}
    ~Ccomcsvrec() override { RemoveAll(); }

    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    virtual Ccomcsvcol* NewColumn() const { return new (std::nothrow) Ccomcsvcol; }
    virtual int CopyFrom(const Cptrtbl& other);

    void SetSeparator(char separator) { m_separator = separator; }
    // The number of columns, or a negative code (-23 recorded for a null text).
    int Split(const char* text);
    const char* GetField(int index) const;

private:
    int m_separator = ',';
    const char* m_cursor = nullptr;
};

// "5.2.1" as 5020100: the first four dotted fields as two digits each.
int com_versiontonumber(const char* text);
