// Builds the kernel's stroke font: reads a stroke font in the LFF text form (glyphs keyed
// by Unicode, each preceded by a "# JIS : rr cc" comment) and writes the ".vfd" file with
// a kuten index of JIS X 0208, the strokes scaled into the 350-unit cell and bulged
// vertices as arcs.
//   qo_vfont_build INPUT.lff OUTPUT.vfd
// The output is written beside the kernel library at build time and never kept in the
// sources.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/durable_write.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCell = 350.0;
// The LFF glyphs lie on a grid of 32 dots of 0.3125 units, inked up to about 9.06: the
// cell is 10 units, and the glyphs are lifted by half the free top to sit centred in it.
constexpr double kSourceCell = 10.0;
constexpr double kLift = (kSourceCell - 9.06) / 2.0;
constexpr int kEntries = 94 * 94;

struct Vertex {
    double x, y, bulge;
    bool arc;
};

struct Glyph {
    std::vector<std::vector<Vertex>> lines;
    std::vector<unsigned> refs;  // "C" lines: glyphs drawn into this one
};

std::int16_t Unit(double v) {
    return static_cast<std::int16_t>(std::lround(v * kCell / kSourceCell));
}

void Put(std::vector<std::uint16_t>& w, double x, double y) {
    w.push_back(static_cast<std::uint16_t>(Unit(x)));
    w.push_back(static_cast<std::uint16_t>(Unit(y + kLift)));
}

void Encode(const Glyph& g, const std::map<unsigned, Glyph>& all, std::vector<std::uint16_t>& w, double& maxX,
            int depth) {
    for (const auto& line : g.lines) {
        std::vector<const Vertex*> run;
        auto flush = [&]() {
            if (run.size() >= 2) {
                w.push_back(static_cast<std::uint16_t>(run.size()));
                for (const Vertex* v : run) Put(w, v->x, v->y);
            }
            run.clear();
        };
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Vertex& v = line[i];
            maxX = std::max(maxX, v.x * kCell / kSourceCell);
            if (i == 0 || !v.arc || v.bulge == 0.0) {
                run.push_back(&v);
                continue;
            }
            const Vertex& p = line[i - 1];
            flush();
            // The arc from p to v: bulge = tan(sweep / 4), positive counter-clockwise.
            const double dx = v.x - p.x, dy = v.y - p.y, chord = std::hypot(dx, dy);
            if (chord == 0.0) continue;
            const double sweep = 4.0 * std::atan(std::fabs(v.bulge));
            const double r = chord / (2.0 * std::sin(sweep / 2.0));
            const double toCentre = r * std::cos(sweep / 2.0) * (v.bulge > 0 ? 1.0 : -1.0);
            const double cx = (p.x + v.x) / 2.0 - dy / chord * toCentre;
            const double cy = (p.y + v.y) / 2.0 + dx / chord * toCentre;
            const double a = std::atan2(p.y - cy, p.x - cx) * 180.0 / kPi;
            const double b = std::atan2(v.y - cy, v.x - cx) * 180.0 / kPi;
            const long radius = std::lround(r * kCell / kSourceCell);
            if (radius <= 0 || radius > 0x1FFF) {
                run.push_back(&p);
                run.push_back(&v);
                flush();
                continue;
            }
            // The arc starts at the current point: a pen move puts it at p.
            w.push_back(0x2001);
            Put(w, p.x, p.y);
            w.push_back(static_cast<std::uint16_t>((v.bulge > 0 ? 0x6000 : 0x4000) | radius));
            w.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(a * 10.0))));
            w.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(b * 10.0))));
            Put(w, v.x, v.y);
            run.push_back(&v);
        }
        flush();
    }
    if (depth < 4)
        for (unsigned ref : g.refs) {
            const auto it = all.find(ref);
            if (it != all.end()) Encode(it->second, all, w, maxX, depth + 1);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.lff OUTPUT.vfd\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<unsigned, Glyph> glyphs;  // by Unicode
    std::map<unsigned, int> entryOf;   // Unicode to kuten entry
    std::string line;
    int pendingEntry = -1;
    Glyph* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("# JIS", 0) == 0) {
            unsigned row = 0, cell = 0;
            const std::size_t colon = line.find(':');
            pendingEntry = (colon != std::string::npos &&
                            std::sscanf(line.c_str() + colon + 1, "%x %x", &row, &cell) == 2 && row >= 0x21 &&
                            row <= 0x7E && cell >= 0x21 && cell <= 0x7E)
                               ? static_cast<int>((row - 0x21) * 94 + (cell - 0x21))
                               : -1;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            const unsigned code = static_cast<unsigned>(std::strtoul(line.c_str() + 1, nullptr, 16));
            current = &glyphs[code];
            if (pendingEntry >= 0) entryOf[code] = pendingEntry;
            pendingEntry = -1;
            continue;
        }
        if (!current) continue;
        if (line[0] == 'C') {
            current->refs.push_back(static_cast<unsigned>(std::strtoul(line.c_str() + 1, nullptr, 16)));
            continue;
        }
        std::vector<Vertex> vertices;
        std::stringstream points(line);
        std::string item;
        while (std::getline(points, item, ';')) {
            Vertex v{0, 0, 0, false};
            const std::size_t a = item.find(",A");
            if (a != std::string::npos) {
                v.arc = true;
                v.bulge = std::atof(item.c_str() + a + 2);
            }
            if (std::sscanf(item.c_str(), "%lf,%lf", &v.x, &v.y) == 2) vertices.push_back(v);
        }
        if (!vertices.empty()) current->lines.push_back(std::move(vertices));
    }

    // Index, then every glyph record in section A.
    std::vector<std::uint8_t> index(kEntries * 6), section;
    for (int k = 0; k < kEntries; ++k) {
        const std::int16_t none16 = -1;
        const std::int32_t none32 = -1;
        std::memcpy(index.data() + 6 * k, &none16, 2);
        std::memcpy(index.data() + 6 * k + 2, &none32, 4);
    }
    int written = 0;
    for (const auto& [code, entry] : entryOf) {
        std::vector<std::uint16_t> words;
        double maxX = 0.0;
        Encode(glyphs[code], glyphs, words, maxX, 0);
        if (words.size() > 0x7FFF) continue;
        const std::int32_t offset = static_cast<std::int32_t>(section.size() / 2);
        const std::int16_t width = static_cast<std::int16_t>(std::trunc(maxX / 10.0));
        std::memcpy(index.data() + 6 * entry, &width, 2);
        std::memcpy(index.data() + 6 * entry + 2, &offset, 4);
        const std::uint16_t n = static_cast<std::uint16_t>(words.size());
        section.push_back(n & 0xFF);
        section.push_back(n >> 8);
        section.insert(section.end(), 8, 0);
        for (std::uint16_t v : words) {
            section.push_back(v & 0xFF);
            section.push_back(v >> 8);
        }
        ++written;
    }
    std::vector<std::uint8_t> out = {'Q', 'O', 'T', '7'};
    auto put32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    put32(196639);
    put32(static_cast<std::uint32_t>(index.size()));
    put32(static_cast<std::uint32_t>(section.size()));
    put32(0);
    out.insert(out.end(), 32, 0);
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), section.begin(), section.end());
    // Committed beside the target only when whole: a failed or stopped build leaves no
    // truncated font where a good one was.
    platform::files::DurableWrite file;
    int error = file.Open(argv[2]);
    for (std::size_t done = 0; error == 0 && done < out.size();) {
        const ssize_t put = write(file.Descriptor(), out.data() + done, out.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) error = put < 0 ? errno : EIO;
        if (put > 0) done += static_cast<std::size_t>(put);
    }
    if (error == 0) error = file.Commit();
    if (error != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], std::strerror(error));
        return 1;
    }
    std::printf("%d glyphs\n", written);
    return 0;
}
