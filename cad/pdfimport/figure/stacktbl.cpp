/*
 * Keeps a bounded stack of numbers in one array, bottom at index 0 and top at index m_count - 1.
 * Work at the top moves nothing, while work at the bottom or in between shifts the values above
 * the place by memmove, since source and target overlap. Each operation checks the count or the
 * depth before it touches the array, so a failing call changes nothing, and a null result pointer
 * simply drops the value.
 */
#include "cad/pdfimport/figure/stacktbl.h"

#include <cstring>

#include "cad/pdfimport/common/comerr.h"

namespace {

int Fail(const char* key, const char* reason) {
    comerr_set(-200, nullptr, __LINE__);
    comerr_addstr(key, reason);
    return -200;
}

constexpr const char* kFull = "stack array is full";
constexpr const char* kEmpty = "stack array is empty";
constexpr const char* kInvalid = "invalid index";

}  // namespace

void Cstacktbl::Clear() {
    for (double& v : m_values) v = 0.0;
    m_count = 0;
}

int Cstacktbl::Push(double value) {
    if (m_count >= kSize) return Fail("pushval", kFull);
    m_values[m_count++] = value;
    return 0;
}

int Cstacktbl::Pop(double* value) {
    if (m_count <= 0) return Fail("popval", kEmpty);
    const double v = m_values[--m_count];
    if (value != nullptr) *value = v;
    return 0;
}

int Cstacktbl::PushBottom(double value) {
    if (m_count >= kSize) return Fail("setbottom", kFull);
    std::memmove(m_values + 1, m_values, sizeof(double) * static_cast<unsigned>(m_count));
    m_values[0] = value;
    ++m_count;
    return 0;
}

int Cstacktbl::PopBottom(double* value) {
    if (m_count <= 0) return Fail("getbottom", kEmpty);
    const double v = m_values[0];
    std::memmove(m_values, m_values + 1, sizeof(double) * static_cast<unsigned>(m_count - 1));
    --m_count;
    if (value != nullptr) *value = v;
    return 0;
}

int Cstacktbl::TakeAt(int depth, double* value) {
    if (depth < 0 || depth >= m_count) return Fail("getindex", kInvalid);
    // Turns a depth into an array index: with 3 values, depth 0 is index 2 and depth 2 is index 0.
    // As many values lie above the place as the depth says, so depth 0 moves none.
    const int i = m_count - 1 - depth;
    const double v = m_values[i];
    std::memmove(m_values + i, m_values + i + 1, sizeof(double) * static_cast<unsigned>(depth));
    --m_count;
    if (value != nullptr) *value = v;
    return 0;
}

int Cstacktbl::InsertAt(int depth, double value) {
    if (m_count >= kSize) return Fail("setindex", kFull);
    if (depth < 0) return Fail("setindex", "index is negative");
    if (depth == 0) return Push(value);
    if (depth >= m_count) return PushBottom(value);
    // With 3 values and depth 1 the new value goes to index 2 and the old top moves to index 3,
    // leaving one value above the new one.
    const int i = m_count - depth;
    std::memmove(m_values + i + 1, m_values + i, sizeof(double) * static_cast<unsigned>(depth));
    m_values[i] = value;
    ++m_count;
    return 0;
}

int Cstacktbl::Peek(int depth, double* value) const {
    if (depth < 0 || depth >= m_count) return Fail("getval", kInvalid);
    if (value != nullptr) *value = m_values[m_count - 1 - depth];
    return 0;
}
