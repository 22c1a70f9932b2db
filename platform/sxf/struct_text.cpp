/*
 * Renders a feature struct as name=value pairs separated by spaces, with Describer as the visitor
 * that fields::VisitItem drives over the item's fields. Each visit appends to one string, so the
 * pairs stand in visiting order.
 */
#include "platform/sxf/struct_text.h"

#include <cstdio>
#include <cstring>

#include "platform/sxf/item_fields.h"
#include "platform/sxf/p21_text.h"

namespace platform::sxf {

namespace {

// 17 significant digits tell any two different doubles apart, so 0.1 appears as
// 0.10000000000000001.
std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

class Describer {
public:
    std::string out;

    bool Ok() const { return true; }
    void Int(const char* name, std::int32_t& v) { Field(name, std::to_string(v)); }
    void Length(const char* name, double& v) { Field(name, Number(v)); }
    void Angle(const char* name, double& v) { Field(name, Number(v)); }
    void Text(const char* name, char* v) {
        // strnlen stops at kTextSize, so a text without a terminator is not read beyond that.
        Field(name, "'" + EncodeP21String(std::string_view(v, strnlen(v, kTextSize))) + "'");
    }
    void Lengths(const char* name, DoubleArray& v) {
        std::string list = "(";
        for (std::size_t i = 0; i < v.size(); ++i) list += (i ? "," : "") + Number(v[i]);
        Field(name, list + ")");
    }
    void Ids(const char* name, IdArray& v) {
        std::string list = "(";
        for (std::size_t i = 0; i < v.size(); ++i) list += (i ? "," : "") + std::to_string(v[i]);
        Field(name, list + ")");
    }
    // The count is ignored and all max values are listed, including those past the used ones.
    void FixedLengths(const char* name, double* v, int max, std::int32_t) {
        DoubleArray all(v, v + max);
        Lengths(name, all);
    }
    // Count and Range check nothing, so a struct with a wrong count or an out-of-range value is
    // still described.
    void Count(const char*, std::int32_t, std::size_t) {}
    void Range(const char*, std::int32_t, int, int) {}
    void Pattern(int i, std::int32_t& c, std::int32_t& t, std::int32_t& w, double& x, double& y,
                 double& sp, double& a) {
        Field(("hatch" + std::to_string(i)).c_str(),
              "(" + std::to_string(c) + "," + std::to_string(t) + "," + std::to_string(w) + "," +
                  Number(x) + "," + Number(y) + "," + Number(sp) + "," + Number(a) + ")");
    }

private:
    void Field(const char* name, const std::string& value) {
        if (!out.empty()) out += ' ';
        out += name;
        out += '=';
        out += value;
    }
};

}  // namespace

std::string DescribeItem(Item item, const void* data) {
    if (data == nullptr) return "(null)";
    Describer d;
    // The visitor's methods take non-const references, hence the cast; Describer only reads
    // through them.
    fields::VisitItem(d, item, const_cast<void*>(data));
    return d.out;
}

}  // namespace platform::sxf
