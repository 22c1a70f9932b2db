/*
 * Splits a line of text at a separator and keeps each field as a heap-allocated column in a
 * pointer table. The copy and delete hooks let that table duplicate and free columns as their own
 * type. A split or copy first drops the earlier contents, and the version conversion builds on the
 * split to get one comparable integer.
 */
#include "cad/pdfimport/common/csvrec.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"

int Ccomcsvcol::CopyFrom(const Ccomcsvcol& other) {
    if (&other == this) return 0;
    // Only the pointer is copied, so both columns then refer to the same user data.
    m_user = other.m_user;
    return m_text.Set(other.GetText()) < 0 ? -201 : 0;
}

Ccomcsvcol* Ccomcsvcol::Clone(const Ccomcsvcol& other) const {
    auto* column = new (std::nothrow) Ccomcsvcol;
    if (column == nullptr) return nullptr;
    if (column->CopyFrom(other) < 0) {
        delete column;
        return nullptr;
    }
    return column;
}

void* Ccomcsvrec::CopyItem(void* item) {
    const auto* column = static_cast<const Ccomcsvcol*>(item);
    return column->Clone(*column);
}

void Ccomcsvrec::DeleteItem(void* item) { delete static_cast<Ccomcsvcol*>(item); }

int Ccomcsvrec::CopyFrom(const Cptrtbl& other) {
    // Without this check RemoveAll would empty the source before it is read.
    if (&other == this) return 0;
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        void* item = other.GetItem(i, nullptr);
        if (item == nullptr) break;
        const int result = AddItem(item);
        if (result < 0) return result;
    }
    return 0;
}

int Ccomcsvrec::Split(const char* text) {
    RemoveAll();
    if (text == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("CSV", nullptr);
        return -23;
    }
    m_cursor = text;
    const char* start = text;
    for (;;) {
        const char* p = m_cursor;
        // The end of the text closes a field too, so "" gives one empty column and "1,2," gives
        // three.
        const bool end = *p == '\0';
        if (end || *p == static_cast<char>(m_separator)) {
            Ccomcsvcol* column = NewColumn();
            if (column == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            column->SetTextN(start, static_cast<int>(p - start));
            // Until Add succeeds the column still belongs to this function, hence the delete on
            // failure.
            if (Add(reinterpret_cast<Clongval>(column)) < 0) {
                delete column;
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            if (end) break;
            start = m_cursor = p + 1;
            continue;
        }
        const int width = com_mbcharlen(p);
        m_cursor = p + width;
    }
    return GetCount();
}

const char* Ccomcsvrec::GetField(int index) const {
    const auto* column = static_cast<const Ccomcsvcol*>(GetItem(index, nullptr));
    return column != nullptr ? column->GetText() : nullptr;
}

int com_versiontonumber(const char* text) {
    Ccomcsvrec record;
    record.SetSeparator('.');
    if (record.Split(text) < 0) return 0;
    int fields[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < record.GetCount(); ++i)
        fields[i] = static_cast<int>(std::strtol(record.GetField(i), nullptr, 10));
    char digits[64];
    // Two digits per field keep the order of versions: "5.10" gives 5100000, above 5020000 for
    // "5.2".
    std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d", fields[0], fields[1], fields[2], fields[3]);
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}
