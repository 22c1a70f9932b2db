// JSON values as the data-bank client writes its requests and reads the service's results:
// the grammar of RFC 8259 on CP932 byte strings. A double-byte character stays whole, so
// a trail byte 0x5C (表, ソ) is never taken for an escape nor written as one; a "\u"
// escape reads as the CP932 form of its character.
//
// Typed access to a value of another kind, and Contains on a value that is no object,
// raise std::runtime_error; a number that is not finite raises std::overflow_error.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

class JsonValue;
using JsonArray = std::vector<JsonValue>;
// Keys are unique and kept in ascending byte order.
using JsonObject = std::map<std::string, JsonValue>;

class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(bool value) : m_value(value) {}
    explicit JsonValue(double value);
    explicit JsonValue(int value) : JsonValue(static_cast<double>(value)) {}
    explicit JsonValue(std::string value) : m_value(std::move(value)) {}
    explicit JsonValue(const char* value) : m_value(std::string(value)) {}
    explicit JsonValue(JsonArray value) : m_value(std::move(value)) {}
    explicit JsonValue(JsonObject value) : m_value(std::move(value)) {}

    bool IsNull() const { return m_value.index() == 0; }
    bool IsBool() const { return m_value.index() == 1; }
    bool IsNumber() const { return m_value.index() == 2; }
    bool IsString() const { return m_value.index() == 3; }
    bool IsArray() const { return m_value.index() == 4; }
    bool IsObject() const { return m_value.index() == 5; }

    bool GetBool() const;
    double GetNumber() const;
    const std::string& GetString() const;
    const JsonArray& GetArray() const;
    JsonArray& GetArray();
    const JsonObject& GetObject() const;
    JsonObject& GetObject();

    bool Contains(const std::string& key) const;
    // The member of an object; an absent key is inserted with a null value.
    JsonValue& operator[](const std::string& key);

    // The compact text: no whitespace, members in key order.
    std::string Serialize() const;

private:
    void SerializeTo(std::string& out) const;

    std::variant<std::monostate, bool, double, std::string, JsonArray, JsonObject> m_value;
};

// Reads the first complete value of [first, last) into out; the bytes after it are not
// looked at. Gives "" on success, else "syntax error at line N near: " and the rest of
// that line (out is then not to be used). stop, when given, receives where reading ended.
std::string ParseJson(const char* first, const char* last, JsonValue& out, const char** stop = nullptr);
