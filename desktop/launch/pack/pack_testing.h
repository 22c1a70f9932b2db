// For tests only: a decoder of the coded stream written from the stream's description
// alone (none of the coder's code), and a reference encoder that follows the match
// finder's rules one byte at a time, against which the coder's own is compared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packtest {

// Bytes that hardly repeat: coded as literals nearly all through.
inline std::string Noise(std::size_t size, std::uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return bytes;
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Groups of a flag byte (bit 0 first) and up to 8 items: a set bit a literal, a clear
// bit b0 b1 = copy (b1 & 15) + 3 bytes from ring position b0 | (b1 & 0xF0) << 4. The ring
// holds 4096 bytes, zero at first, written from position 4078 on.
inline std::string ReferenceDecode(std::string_view coded) {
    std::array<std::uint8_t, 4096> ring{};
    int write = 4078;
    std::string out;
    std::size_t i = 0;
    while (i < coded.size()) {
        const unsigned flags = static_cast<std::uint8_t>(coded[i++]);
        for (int item = 0; item < 8 && i < coded.size(); ++item) {
            if ((flags >> item) & 1) {
                const auto c = static_cast<std::uint8_t>(coded[i++]);
                out.push_back(static_cast<char>(c));
                ring[write] = c;
                write = (write + 1) % 4096;
                continue;
            }
            if (i + 1 >= coded.size()) return out;
            const unsigned b0 = static_cast<std::uint8_t>(coded[i]);
            const unsigned b1 = static_cast<std::uint8_t>(coded[i + 1]);
            i += 2;
            const unsigned from = b0 | ((b1 & 0xF0) << 4);
            for (unsigned k = 0; k < (b1 & 15) + 3; ++k) {
                const std::uint8_t c = ring[(from + k) % 4096];
                out.push_back(static_cast<char>(c));
                ring[write] = c;
                write = (write + 1) % 4096;
            }
        }
    }
    return out;
}

// The encoder with plain loops: one binary tree per first byte over the 18-byte strings
// of the ring, compared byte by byte; the first node found with the longest length gives
// the match.
class ReferenceEncoder {
public:
    std::string Encode(std::string_view input) {
        constexpr int N = 4096, F = 18, NIL = N;
        for (int i = N + 1; i <= N + 256; ++i) right[i] = NIL;
        for (int i = 0; i < N; ++i) parent[i] = NIL;
        ring.fill(0);
        std::size_t at = 0;
        const auto next = [&]() -> int {
            return at < input.size() ? static_cast<std::uint8_t>(input[at++]) : -1;
        };
        std::string out;
        std::string group(1, '\0');
        unsigned mask = 1;
        int s = 0, r = N - F, len = 0;
        for (int c; len < F && (c = next()) >= 0; ++len) ring[r + len] = static_cast<std::uint8_t>(c);
        if (len == 0) return out;
        for (int i = 1; i <= F; ++i) Insert(r - i);
        Insert(r);
        do {
            if (matchLength > len) matchLength = len;
            if (matchLength <= 2) {
                matchLength = 1;
                group[0] = static_cast<char>(group[0] | mask);
                group.push_back(static_cast<char>(ring[r]));
            } else {
                group.push_back(static_cast<char>(matchPosition & 0xFF));
                group.push_back(static_cast<char>(((matchPosition >> 4) & 0xF0) | (matchLength - 3)));
            }
            if ((mask <<= 1) == 0x100) {
                out += group;
                group.assign(1, '\0');
                mask = 1;
            }
            const int last = matchLength;
            int i = 0;
            for (int c; i < last && (c = next()) >= 0; ++i) {
                Delete(s);
                ring[s] = static_cast<std::uint8_t>(c);
                if (s < F - 1) ring[s + N] = static_cast<std::uint8_t>(c);
                s = (s + 1) % N;
                r = (r + 1) % N;
                Insert(r);
            }
            for (; i < last; ++i) {
                Delete(s);
                s = (s + 1) % N;
                r = (r + 1) % N;
                if (--len > 0) Insert(r);
            }
        } while (len > 0);
        if (group.size() > 1) out += group;
        return out;
    }

private:
    void Insert(int r) {
        constexpr int N = 4096, F = 18, NIL = N;
        int cmp = 1, p = N + 1 + ring[r];
        right[r] = left[r] = NIL;
        matchLength = 0;
        for (;;) {
            int& child = cmp >= 0 ? right[p] : left[p];
            if (child == NIL) {
                child = r;
                parent[r] = p;
                return;
            }
            p = child;
            int i = 1;
            for (; i < F; ++i) {
                cmp = ring[r + i] - ring[p + i];
                if (cmp != 0) break;
            }
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (i >= F) break;
            }
        }
        parent[r] = parent[p];
        left[r] = left[p];
        right[r] = right[p];
        parent[left[p]] = r;
        parent[right[p]] = r;
        (right[parent[p]] == p ? right[parent[p]] : left[parent[p]]) = r;
        parent[p] = NIL;
    }

    void Delete(int p) {
        constexpr int NIL = 4096;
        if (parent[p] == NIL) return;
        int q;
        if (right[p] == NIL) {
            q = left[p];
        } else if (left[p] == NIL) {
            q = right[p];
        } else {
            q = left[p];
            if (right[q] != NIL) {
                while (right[q] != NIL) q = right[q];
                right[parent[q]] = left[q];
                parent[left[q]] = parent[q];
                left[q] = left[p];
                parent[left[p]] = q;
            }
            right[q] = right[p];
            parent[right[p]] = q;
        }
        parent[q] = parent[p];
        (right[parent[p]] == p ? right[parent[p]] : left[parent[p]]) = q;
        parent[p] = NIL;
    }

    std::array<std::uint8_t, 4096 + 17> ring{};
    std::array<int, 4097> left{}, parent{};
    std::array<int, 4097 + 256> right{};
    int matchPosition = 0, matchLength = 0;
};

}  // namespace packtest
