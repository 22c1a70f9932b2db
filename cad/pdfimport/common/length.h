// Lengths with units ("210mm", "8.5inch"), resolutions and angles in degrees. Millimetres
// per inch are 25.399000000001 in every conversion, not 25.4.
#pragma once

class Cwbpos;

// A length in one of seven units: 0 point, 1 inch, 2 mm, 3 cm, 4 m, 5 0.1 mm, 6 0.01 mm.
struct Ccomlength {
    int kind = 0;
    double value = 0.0;
    double pointsPerInch = 72.0;

    void Clear() {
        kind = 0;
        value = 0.0;
        pointsPerInch = 72.0;
    }
    void SetPoints(double v) {
        kind = 0;
        value = v;
    }
    void SetMm(double v) {
        kind = 2;
        value = v;
    }
    void Copy(const Ccomlength& other) { *this = other; }
    void Parse(const char* text);
    double ToPoints() const;
    // The value by com_ftoa and the unit's suffix; the buffer takes 330 bytes.
    char* Format(char* buffer) const;
};

int com_todotsperinch(double dotsPerUnit, int unitKind);
inline double com_scale(double a, double b, double c) { return a * b / c; }

double NormalizeDegrees(double angle);
double NormalizeHundredths(double angle);
void RotateOffsetPoint(const Cwbpos& origin, const Cwbpos& offset, double angle, Cwbpos* result);

// An angle range in degrees, held to hundredths.
class Cwbangle {
public:
    Cwbangle() = default;
    virtual ~Cwbangle() = default;
    void Set(double start, double sweep);
    void SetStartEnd(double start, double end);
    double GetStart() const;
    double GetEnd() const;
    double GetSweep() const;

private:
    double m_start = 0.0;
    double m_sweep = 0.0;
};
