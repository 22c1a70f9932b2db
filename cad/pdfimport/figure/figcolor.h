// The RGB colour of the figure model (components 0 to 255).
#pragma once

#include <cstdint>

class Cfigcolor {
public:
    Cfigcolor() = default;
    Cfigcolor(int r, int g, int b) : red(r), green(g), blue(b) {}
    Cfigcolor(const Cfigcolor&) = delete;
    Cfigcolor& operator=(const Cfigcolor&) = delete;
    // No table of virtual functions: every shape holds colours, and a page has shapes by
    // the ten thousand.
    void Reset() { Set(0, 0, 0); }

    void SetBlack() { Set(0, 0, 0); }
    void SetWhite() { Set(255, 255, 255); }
    void Copy(const Cfigcolor& other) { Set(other.red, other.green, other.blue); }
    void Set(int r, int g, int b) {
        red = r;
        green = g;
        blue = b;
    }
    void SetFromTriple(const std::int32_t rgb[3]) { Set(rgb[0], rgb[1], rgb[2]); }
    void GetTriple(std::int32_t rgb[3]) const {
        rgb[0] = red;
        rgb[1] = green;
        rgb[2] = blue;
    }
    int IsWhite() const { return red == 255 && green == 255 && blue == 255 ? 1 : 0; }
    int IsBlack() const { return red == 0 && green == 0 && blue == 0 ? 1 : 0; }
    int IsEqual(const Cfigcolor* other) const {
        return other != nullptr && red == other->red && green == other->green && blue == other->blue ? 1 : 0;
    }
    std::uint32_t ToColorRef() const {
        return static_cast<std::uint32_t>(blue) * 65536u + static_cast<std::uint32_t>(green) * 256u +
               static_cast<std::uint32_t>(red);
    }
    // The grey of 16 levels (0, 15, ... 225) or of 256 levels, not inverted.
    void ToGrey16();
    void ToGrey256();

    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};
