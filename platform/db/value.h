// One value of a table field or of a search key, with the conversions of the VCL's field
// accessors (AsString, AsInteger, AsBoolean, AsFloat). Text is CP932 bytes, never
// converted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/schema.h"

namespace platform::db {

class Value {
public:
    enum class Kind { Null, Integer, Boolean, Float, Text };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : kind_(Kind::Integer), integer_(v) {}
    Value(std::int64_t v) : kind_(Kind::Integer), integer_(v) {}
    Value(bool v) : kind_(Kind::Boolean), integer_(v ? 1 : 0) {}
    Value(double v) : kind_(Kind::Float), float_(v) {}
    Value(const char* v) : kind_(Kind::Text), text_(v) {}
    Value(std::string_view v) : kind_(Kind::Text), text_(v) {}
    Value(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    // A null value reads as "", 0, false and 0.0. Text reads as a number only when it is
    // one (else DatabaseError, kind Usage), and as a boolean by its first letter as the
    // VCL's string field does: T or Y true, F or N false, empty false. A boolean reads as
    // "True" / "False" and 1 / 0; a float rounds to the nearest integer, ties to even.
    std::string AsString() const;
    std::int32_t AsInteger() const;
    bool AsBoolean() const;
    double AsFloat() const;

    // Direct access for the text kind without a copy; empty for the other kinds.
    const std::string& Text() const { return text_; }
    // The stored integer of the integer and boolean kinds, without a range check.
    std::int64_t RawInteger() const { return integer_; }

    // This value as a value of a field of the given type: the conversions above. A null
    // value stays null.
    Value ConvertTo(FieldType type) const;

private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double float_ = 0;
    std::string text_;
};

// Order of two values in an index: null first, then numbers by value, then text by bytes,
// or without regard to ASCII letter case when `ignoreCase` (as the collation of a
// case-insensitive index; lead-byte aware, so a trail byte is never folded). <0, 0, >0.
int CompareValues(const Value& a, const Value& b, bool ignoreCase);

}  // namespace platform::db
