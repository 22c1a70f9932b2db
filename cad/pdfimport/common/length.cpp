/*
 * Reads lengths with a unit suffix, converts them to points and reduces angles to one turn. A
 * length keeps its number and unit apart: Parse fills both, ToPoints converts on demand and Format
 * writes the unit back. Angle ranges are cut to hundredths of a degree when set and again when
 * read, and Cwbangle stores a sweep of zero or more by moving the start.
 */
#include "cad/pdfimport/common/length.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wstring.h"

namespace {

constexpr double kMmPerInch = 25.399000000001;

// Hundredths truncated toward zero, reduced modulo 36000 with the sign kept.
long long Hundredths(double angle) {
    // The bound keeps angle * 100 inside long long, so the cast is defined; NaN, infinities and
    // larger angles count as 0.
    if (!std::isfinite(angle) || std::fabs(angle) > 9.0e15) return 0;
    const auto h = static_cast<long long>(angle * 100.0);
    // Within a turn either way the remainder is the value itself: no division.
    return h > -36000 && h < 36000 ? h : h % 36000;
}

}  // namespace

void Ccomlength::Parse(const char* text) {
    if (text == nullptr) {
        kind = 0;
        value = 0.0;
        return;
    }
    struct Suffix {
        const char* text;
        int kind;
    };
    static constexpr Suffix kSuffixes[] = {{"inch", 1}, {"in", 1}, {"point", 0}, {"pt", 0}, {"cm", 3},
                                           {"mm", 2},   {"mm10", 5}, {"mm100", 6}, {"m", 4}};
    const std::size_t length = std::strlen(text);
    kind = 0;
    // The first match wins, so cm and mm must stand before m: with m first, "210mm" would be read
    // as metres.
    for (const Suffix& s : kSuffixes) {
        const std::size_t n = std::strlen(s.text);
        // At least one character must precede the suffix; a bare "mm" stays kind 0.
        if (n < length && com_stricmp(text + length - n, s.text) == 0) {
            kind = s.kind;
            break;
        }
    }
    value = com_strtod(text);
}

double Ccomlength::ToPoints() const {
    const double p = pointsPerInch;
    switch (kind) {
    case 1: return value * p;
    case 2: return value / (kMmPerInch / p);
    case 3: return value / (2.5399000000001 / p);
    case 4: return value / (0.025399000000001 / p);
    case 5: return (value / 10) / (kMmPerInch / p);
    case 6: return (value / 100) / (kMmPerInch / p);
    default: return value;
    }
}

char* Ccomlength::Format(char* buffer) const {
    static const char* const kWritten[] = {"", "inch", "mm", "cm", "m", "mm10", "mm100"};
    com_ftoa(value, buffer);
    if (kind >= 0 && kind <= 6) std::strcat(buffer, kWritten[kind]);
    return buffer;
}

int com_todotsperinch(double dotsPerUnit, int unitKind) {
    double dpi = dotsPerUnit;
    if (unitKind == 3) dpi = dotsPerUnit * 2.54;
    if (unitKind == 4) dpi = dotsPerUnit * 0.0254;
    return static_cast<int>(dpi + 0.5);
}

double NormalizeDegrees(double angle) {
    // Already within the turn, or one whole turn: what the sum below gives (a negative
    // zero becomes zero).
    if (angle >= 0.0 && angle < 360.0) return angle + 0.0;
    if (angle == 360.0) return 0.0;
    if (!std::isfinite(angle)) return 0.0;
    // -370.25 splits into -370 and -0.25; the remainder -10 plus the fraction is -10.25, and one
    // turn more gives 349.75.
    const double whole = std::trunc(angle);
    const double fraction = angle - whole;
    double result = std::fmod(whole, 360.0) + fraction;
    if (result < 0) result += 360.0;
    return result;
}

double NormalizeHundredths(double angle) {
    long long h = Hundredths(angle);
    if (h < 0) h += 36000;
    return static_cast<double>(h) / 100.0;
}

void RotateOffsetPoint(const Cwbpos& origin, const Cwbpos& offset, double angle, Cwbpos* result) {
    if (result == nullptr) return;
    const double whole = std::trunc(angle);
    const double degrees = std::fmod(whole, 360.0) + (angle - whole);
    const double radians = degrees * 3.141592653589793 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // A positive angle lowers y: offset (1, 0) at 90 degrees lands at about (0, -1) from the
    // origin. x is written before y reads offset.x, so result must not be the offset object.
    result->x = origin.x + c * offset.x + s * offset.y;
    result->y = origin.y - s * offset.x + c * offset.y;
}

void Cwbangle::Set(double start, double sweep) {
    m_start = NormalizeHundredths(start);
    m_sweep = static_cast<double>(Hundredths(sweep)) / 100.0;
    if (m_sweep < 0) {
        // The same arc from its other end: start 10, sweep -30 becomes start 340, sweep 30.
        m_start = NormalizeHundredths(m_start + m_sweep);
        m_sweep = -m_sweep;
    }
}

void Cwbangle::SetStartEnd(double start, double end) {
    const double s = NormalizeHundredths(start);
    const double e = NormalizeHundredths(end);
    double sweep = e - s;
    // From 350 to 10 the sweep is -340 + 360 = 20; equal ends give 0, as do 0 and 360.
    if (e < s) sweep += 360.0;
    Set(s, sweep);
}

double Cwbangle::GetStart() const { return NormalizeHundredths(m_start); }

double Cwbangle::GetEnd() const {
    const double end = NormalizeHundredths(NormalizeHundredths(m_start) + m_sweep);
    // An end on the zero direction is reported as 360, so a start of 270 with a sweep of 90 does
    // not end before it starts.
    return end == 0.0 ? 360.0 : end;
}

double Cwbangle::GetSweep() const { return static_cast<double>(Hundredths(m_sweep)) / 100.0; }
