/*
 * Checks Value by lists of cases. A conversion case holds one value and what all four accessors
 * must make of it, with Try turning a refusal into an empty optional so that refusals compare like
 * results. ConvertTo is checked on its own, and CompareValues is run with its operands both ways
 * round. Some expectations rest on the bytes of the Japanese literals, which have to be compiled
 * as CP932.
 */
#include "platform/db/value.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/db/error.h"

namespace platform::db {
namespace {

// nullopt where the conversion is refused with a Usage error.
struct ConversionCase {
    Value value;
    // Not optional, because AsString gives a result for every kind.
    std::string asString;
    std::optional<std::int32_t> asInteger;
    std::optional<bool> asBoolean;
    std::optional<double> asFloat;
};

// T cannot be deduced and is named by the caller. An error of another kind is reported as a
// failure but still comes back as nullopt; an exception of another type passes through and fails
// the test.
template <typename T, typename F>
std::optional<T> Try(F read) {
    try {
        return read();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::Usage);
        return std::nullopt;
    }
}

TEST(Value, ConvertsAsTheFieldAccessorsDo) {
    // Text and numbers part ways here. The integer 42 reads as true, but the text "123" is refused
    // as a boolean, since text goes by its first letter. The float 2.5 rounds to an integer, but
    // the text "0.25" is refused as one. 5e9 is whole and still refused, being beyond 32 bits.
    const ConversionCase cases[] = {
        {Value(), "", 0, false, 0.0},
        {Value(42), "42", 42, true, 42.0},
        {Value(0), "0", 0, false, 0.0},
        {Value(true), "True", 1, true, 1.0},
        {Value(false), "False", 0, false, 0.0},
        {Value(2.5), "2.5", 2, true, 2.5},  // ties round to even
        {Value(3.5), "3.5", 4, true, 3.5},
        {Value(-2.5), "-2.5", -2, true, -2.5},
        {Value(5e9), "5000000000", std::nullopt, true, 5e9},
        {Value("123"), "123", 123, std::nullopt, 123.0},
        {Value("-7"), "-7", -7, std::nullopt, -7.0},
        {Value("+7"), "+7", 7, std::nullopt, 7.0},
        {Value(" 7"), " 7", std::nullopt, std::nullopt, std::nullopt},
        {Value("3000000000"), "3000000000", std::nullopt, std::nullopt, 3e9},
        {Value("True"), "True", std::nullopt, true, std::nullopt},
        {Value("yes"), "yes", std::nullopt, true, std::nullopt},
        {Value("F"), "F", std::nullopt, false, std::nullopt},
        {Value("no"), "no", std::nullopt, false, std::nullopt},
        {Value(""), "", 0, false, 0.0},
        {Value("0.25"), "0.25", std::nullopt, std::nullopt, 0.25},
        {Value("表"), "表", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.AsString(), c.asString);
        EXPECT_EQ(Try<std::int32_t>([&] { return c.value.AsInteger(); }), c.asInteger);
        EXPECT_EQ(Try<bool>([&] { return c.value.AsBoolean(); }), c.asBoolean);
        EXPECT_EQ(Try<double>([&] { return c.value.AsFloat(); }), c.asFloat);
    }
}

TEST(Value, ConvertsKeysToTheFieldType) {
    // The kind needs a check of its own: AsInteger would give 12 from the unconverted text as
    // well.
    EXPECT_EQ(Value("12").ConvertTo(FieldType::Integer).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value("12").ConvertTo(FieldType::Integer).AsInteger(), 12);
    // Text() does not convert, so "12" can only come from a value that has become text.
    EXPECT_EQ(Value(12).ConvertTo(FieldType::String).Text(), "12");
    EXPECT_EQ(Value("T").ConvertTo(FieldType::Boolean).kind(), Value::Kind::Boolean);
    EXPECT_TRUE(Value().ConvertTo(FieldType::Integer).IsNull());
    EXPECT_THROW(Value("x").ConvertTo(FieldType::Integer), DatabaseError);
}

TEST(Value, ComparesAsAnIndexOrders) {
    struct Case {
        Value a;
        Value b;
        bool ignoreCase;
        int sign;
    };
    // "_" is 5F, between the capitals and the small letters. It sorts before "a" (61) when letters
    // fold to lower case, and would sort after it if they folded to upper case (41).
    const Case cases[] = {
        {Value(), Value(-5), false, -1},     // null first
        {Value(99), Value("0"), false, -1},  // numbers before text
        {Value(2), Value(2.5), false, -1},
        {Value(true), Value(1), false, 0},
        {Value("TITLE"), Value("Title"), false, -1},
        {Value("TITLE"), Value("Title"), true, 0},
        {Value("abc"), Value("ABD"), true, -1},
        {Value("_"), Value("a"), true, -1},  // letters fold to lower case
        {Value("ab"), Value("abc"), false, -1},
        // Bytes above 0x7F sort after ASCII: they compare unsigned.
        {Value("\\"), Value("ア"), false, -1},
        {Value("ソ"), Value("表"), false, -1},  // 83 5C before 95 5C
        // After a double-byte character with a 0x5C trail the next letter still folds...
        {Value("表a"), Value("表A"), true, 0},
        // ...but a trail byte never does: ア is 83 41, ヂ is 83 61.
        {Value("ア"), Value("ヂ"), true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.AsString() + " / " + c.b.AsString());
        int r = CompareValues(c.a, c.b, c.ignoreCase);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // An index needs an order in which swapped operands give the opposite sign; equal values
        // must stay 0 both ways.
        int back = CompareValues(c.b, c.a, c.ignoreCase);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

}  // namespace
}  // namespace platform::db
