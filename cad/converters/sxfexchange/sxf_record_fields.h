// A feature's struct and its record body share fields under other names. Each kind lists
// its pairs once, struct field first, and the one list serves both ways: IntoBody fills a
// record from the struct, FromBody reads the struct back from a record. A kind whose
// blocks convert by rules of their own adds overloads for them to a copy derived from these.
#pragma once

namespace cad::sxfexchange {

struct IntoBody {
    template <class T, class U>
    void operator()(const T& s, U& b) const {
        b = s;
    }
};

struct FromBody {
    template <class T, class U>
    void operator()(T& s, const U& b) const {
        s = b;
    }
};

// The layer, colour, line type and width every drawn kind begins with.
template <class Struct, class Body, class Copy>
void AttributeFields(Struct& s, Body& b, Copy copy) {
    copy(s.layer, b.layer);
    copy(s.color, b.color);
    copy(s.type, b.lineType);
    copy(s.line_width, b.lineWidth);
}

}  // namespace cad::sxfexchange
