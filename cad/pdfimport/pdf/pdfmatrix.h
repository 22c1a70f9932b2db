// A PDF transformation matrix [a b c d e f] in row-vector form: (x, y) maps to
// (a x + c y + e, b x + d y + f). It concatenates, maps points and decomposes into
// scales, a rotation angle in degrees and a skew flag.
#pragma once

class Cpdfmatrix {
public:
    Cpdfmatrix() = default;
    virtual ~Cpdfmatrix() = default;

    void SetIdentity();
    void Set(const double* values);
    void CopyTo(Cpdfmatrix* other) const;
    void TransformPoint(double* x, double* y) const;
    // TransformPoint inline, for the interpreter's points.
    void MapPoint(double& x, double& y) const {
        const double px = x, py = y;
        x = a * px + c * py + e;
        y = b * px + d * py + f;
    }
    // this = other x this: the other matrix applies first (the "cm" concatenation).
    void PreMultiply(const Cpdfmatrix* other);
    void PreMultiplyValues(const double* values);
    void GetTransVal(double* sx, double* sy, double* angle, int* skew) const;
    void GetTransValEx(double* sx, double* sy, double* angle, int* skew, int yAxis) const;
    void GetTransValBase(double* sx, double* sy, double* angle, int* skew, int yAxis) const;
    void GetTransValTurned(double* sx, double* sy, double* angle, int* skew, double turn) const;
    void GetTransValTurned90(double* sx, double* sy, double* angle, int* skew) const;

    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The angle in degrees (0..360) of a direction given by its cosine and sine.
double GetDirectionAngle(double u, double v);
