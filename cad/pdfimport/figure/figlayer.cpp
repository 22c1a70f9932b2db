/*
 * Copies layers, keeps them in an owning list that finds them by number, and keeps the layer
 * numbers of a shape in a table made on first use. Add raises the list's highest number, from
 * which AddNew takes the number of a layer that is given none. Functions that make a layer own it
 * until Add succeeds, so they delete it when Add fails. Results below 0 are errors.
 */
#include "cad/pdfimport/figure/figlayer.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/propfile.h"

int Cfiglayer::Copy(const Cfiglayer& source) {
    if (&source == this) return 0;
    number = source.number;
    show = source.show;
    locked = source.locked;
    hidden = source.hidden;
    print = source.print;
    exported = source.exported;
    // The name comes last: when its copy fails, the plain fields have already changed, and Clone
    // deletes such a half-made copy.
    return name.Copy(source.name) < 0 ? -201 : 0;
}

Cfiglayer* Cfiglayer::Clone(int* error) const {
    auto* copy = new (std::nothrow) Cfiglayer;
    int result = 0;
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        result = -201;
    } else if ((result = copy->Copy(*this)) < 0) {
        delete copy;
        copy = nullptr;
    }
    if (error != nullptr) *error = result;
    return copy;
}

int Cfiglayerlist::Add(Cfiglayer* layer) {
    if (layer == nullptr) return -200;
    if (layer->number > m_highest) m_highest = layer->number;
    return AddItem(layer);
}

Cfiglayer* Cfiglayerlist::AddNew(int number, const char* name, int* error) {
    int dummy = 0;
    int& err = error != nullptr ? *error : dummy;
    err = 0;
    // With 7 as the highest number so far, 0 asks for layer 8; the check for an existing number
    // then runs on 8 as well.
    if (number == 0) number = NextNumber();
    if (FindByKey(number, nullptr) != nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("LayerNo", number);
        comerr_addstr("Layer", "Layer exists");
        err = -200;
        return nullptr;
    }
    auto* layer = new (std::nothrow) Cfiglayer;
    if (layer == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        err = -201;
        return nullptr;
    }
    layer->number = number;
    if (com_isnotempty(name) && layer->name.Set(name) < 0) {
        delete layer;
        err = -201;
        return nullptr;
    }
    const int added = Add(layer);
    if (added < 0) {
        delete layer;
        err = added;
        return nullptr;
    }
    return layer;
}

int Cfiglayerlist::CopyFrom(const Cfiglayerlist& other) {
    if (&other == this) return 0;
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        const Cfiglayer* layer = other.GetLayer(i);
        if (layer == nullptr) continue;
        int error = 0;
        Cfiglayer* copy = layer->Clone(&error);
        if (copy == nullptr) return error;
        const int added = Add(copy);
        if (added < 0) {
            delete copy;
            return added;
        }
    }
    return 0;
}

int Cfiglayeridlist::Add(Clongval value) {
    Clongtbl* ids = MakeItems();
    return ids != nullptr ? ids->Add(value) : -1;
}

int Cfiglayeridlist::CopyFrom(const Cfiglayeridlist& other) {
    if (&other == this) return 0;
    // An empty source must not make a table here, so that shapes without layers stay at the cost
    // of a pointer.
    if (other.GetCount() == 0) {
        RemoveAll();
        return 0;
    }
    Clongtbl* ids = MakeItems();
    return ids != nullptr ? ids->CopyFrom(*other.m_table) : -1;
}

int Cfiglayeridlist::ReadValue(const char* key, const char* value, const char* fileName) {
    Ccomsscans scan;
    scan.SetText(value);
    Cwstring token;
    while (scan.NextToken(&token) != nullptr) {
        if (token.IsEmpty()) break;
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(token.GetStr(), &end, 10);
        // Rejects "0", "-3", "12a" (end stops at the letter) and "x" (nothing converted). Where
        // long has 32 bits the upper bound cannot trip, and errno reports the overflow. Numbers
        // added before a bad one stay in the list.
        if (number <= 0 || number > 0x7FFFFFFF || errno != 0 || end == token.GetStr() || *end != '\0') {
            comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", fileName != nullptr ? fileName : "");
            comerr_addstr(key != nullptr ? key : "tll", value);
            return -21;
        }
        if (Add(number) < 0) return -201;
    }
    return 0;
}
