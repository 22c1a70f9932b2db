// The fixed operand stack of 64 doubles for PostScript calculator functions and Type 1
// charstrings. Depths count from the top (0 is the top value).
#pragma once

class Cstacktbl {
public:
    static constexpr int kSize = 64;

    Cstacktbl() { Clear(); }
    Cstacktbl(const Cstacktbl&) = delete;
    Cstacktbl& operator=(const Cstacktbl&) = delete;
    virtual ~Cstacktbl() = default;

    // Each answers 0, or -200 recorded with the operation's key and the reason; the stack
    // is then unchanged.
    int Push(double value);
    int Pop(double* value);
    int PushBottom(double value);
    int PopBottom(double* value);
    int TakeAt(int depth, double* value);
    // Depth 0 pushes; a depth of the count or more puts the value at the bottom.
    int InsertAt(int depth, double value);
    int Peek(int depth, double* value) const;
    void Clear();
    int GetCount() const { return m_count; }

private:
    double m_values[kSize];
    int m_count = 0;
};
