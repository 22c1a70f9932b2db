#include "cad/kernel/calc/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/kernel/calc/tolerance.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes text into out as far as size allows, with the terminator.
void Put(const std::string& text, char* out, int size) {
    const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Removes the trailing zeros of the fraction and then a trailing '.'.
void TrimFraction(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

}  // namespace

int qoCalDigitCarry(int count, char* digits) noexcept {
    for (int i = count - 1; i >= 0; --i) {
        if (!IsDigit(digits[i])) return 0;
        if (digits[i] != '9') {
            ++digits[i];
            return 1;
        }
        digits[i] = '0';
    }
    return 1;
}

int qoCalDoubleText(double value, char* out, int size) noexcept {
    if (out == nullptr || size < 1) return 0;
    if (!std::isfinite(value)) {
        Put(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"), out, size);
        return 1;
    }
    const bool negative = value < 0.0;
    // 15 significant digits as d.dddddddddddddde+X, laid out in fixed-point form.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    std::string digits;
    for (const char* c = buf; c < e; ++c) {
        if (IsDigit(*c)) digits += *c;
    }
    std::string text;
    const int whole = exponent + 1;
    if (whole <= 0) {
        // Below 1: of those digits only the ones up to the 14th decimal place, cut there.
        const int zeros = -whole;
        const int taken = 14 - zeros;
        text = "0." + std::string(zeros < 14 ? zeros : 14, '0') +
               (taken > 0 ? digits.substr(0, taken) : std::string());
    } else if (whole >= static_cast<int>(digits.size())) {
        text = digits + std::string(whole - digits.size(), '0');
    } else {
        text = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    TrimFraction(text);
    if (negative && text != "0") text.insert(text.begin(), '-');
    Put(text, out, size);
    return 1;
}

int qoCalTruncDecimals(double* value, int decimals) noexcept {
    if (value == nullptr || decimals < 1) return 0;
    char text[20];
    qoCalDoubleText(*value, text, sizeof text);
    char* dot = std::strchr(text, '.');
    if (dot == nullptr) return 1;
    if (static_cast<size_t>(dot - text) + 1 + decimals < std::strlen(text)) {
        dot[1 + decimals] = '\0';
    }
    *value = std::strtod(text, nullptr);
    return 1;
}

extern "C" {

int qoCalRoundPow10(double* value, int power) noexcept {
    double v = *value;
    const double place = std::pow(10.0, power);
    if (qoCalErrDistGet() < place) v += qoCalErrDistGet();
    const bool negative = v < 0.0;
    // Fixed-point digits of the magnitude: the whole part, then 307 decimals.
    char buf[700];
    std::snprintf(buf, sizeof buf, "%.307f", std::fabs(v));
    const char* dot = std::strchr(buf, '.');
    int whole = dot != nullptr ? static_cast<int>(dot - buf) : static_cast<int>(std::strlen(buf));
    std::string digits(buf, whole);
    if (dot != nullptr) digits += dot + 1;
    // The digits start at the first one that is not zero, and whole counts the places of the
    // decimal point from there: 0.006 has the digits 6000... and -2 places, so the 15 digits
    // kept are significant ones for a small value too.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        *value = 0.0;
        return 1;
    }
    digits.erase(0, first);
    whole -= static_cast<int>(first);
    int keep = whole - power;
    if (keep < 0) {
        *value = 0.0;
        return 1;
    }
    if (keep > 15) keep = 15;
    // The kept digits behind a leading '0' that takes a carry out of the first of them.
    std::string kept = "0" + digits.substr(0, keep);
    const char dropped = keep < static_cast<int>(digits.size()) ? digits[keep] : '0';
    if (dropped >= '5' && !qoCalDigitCarry(static_cast<int>(kept.size()), kept.data())) return 0;
    int point = whole;
    if (kept[0] == '0') {
        kept.erase(0, 1);
    } else {
        ++point;
    }
    std::string text;
    if (point <= 0) {
        text = "0." + std::string(-point, '0') + kept;
    } else if (point >= static_cast<int>(kept.size())) {
        text = kept + std::string(point - kept.size(), '0') + ".0";
    } else {
        text = kept.substr(0, point) + "." + kept.substr(point);
    }
    if (negative) text.insert(text.begin(), '-');
    *value = std::strtod(text.c_str(), nullptr);
    return 1;
}

}  // extern "C"
