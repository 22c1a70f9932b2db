// A feature's struct and its record body share fields under other names. Each kind lists
// its pairs once, struct field first, and the one list serves both ways: IntoBody fills a
// record from the struct, FromBody reads the struct back from a record (FillByFields and
// StructByFields, for a kind whose list covers its whole body). A kind whose
// blocks convert by rules of their own adds overloads for them to a copy derived from these.
#pragma once

#include <cstring>

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

namespace cad::sxfexchange {

// A 257-byte name goes into a record whole and comes back up to its terminator.
using SxfText = char[platform::sxf::kTextSize];

struct IntoBody {
    template <class T, class U>
    void operator()(const T& s, U& b) const {
        b = s;
    }
    void operator()(const SxfText& s, SxfText& b) const { std::memcpy(b, s, sizeof(SxfText)); }
};

struct FromBody {
    template <class T, class U>
    void operator()(T& s, const U& b) const {
        s = b;
    }
    void operator()(SxfText& s, const SxfText& b) const { CopyText(s, b); }
};

// The layer, colour, line type and width every drawn kind begins with.
template <class Struct, class Body, class Copy>
void AttributeFields(Struct& s, Body& b, Copy copy) {
    copy(s.layer, b.layer);
    copy(s.color, b.color);
    copy(s.type, b.lineType);
    copy(s.line_width, b.lineWidth);
}

// A FillRecord whose body, the record's member `body`, the field list writes whole: 0 for
// no record or a feature without its struct.
template <class Feature, class Body, class Fields, class Into = IntoBody>
int FillByFields(QoSxfFeatureRecord* record, const Feature& feature, Body QoSxfFeatureRecord::*body,
                 Fields fields, Into into = {}) {
    const auto* s = feature.Data();
    if (record == nullptr || s == nullptr) return 0;
    BeginRecord(record, feature);
    fields(*s, record->*body, into);
    return 1;
}

// The FromRecord of such a kind: the struct its body gives back through the field list.
template <class Struct, class Body, class Fields, class From = FromBody>
Struct StructByFields(const Body& body, Fields fields, From from = {}) {
    Struct s{};
    fields(s, body, from);
    return s;
}

}  // namespace cad::sxfexchange
