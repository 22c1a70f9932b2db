// The sample deliverable scaled N times: every photo (with its reference drawing), every
// meeting record and every other document repeated N times under new serial numbers and
// file names, the index files grown to match; the rest (index, plans, DTDs) as it is.
// Block 0 keeps the sample's own names, block k adds k times the sample's count to every
// number. Each block's photos and drawings are new files, so that they are no
// duplicates of another block's (bytes appended after the end-of-image marker, outside
// what any check reads): with distinct sizes every file differs from every other in its
// size but the sample's own duplicate, a copy of the photo beside it; with shared sizes
// every block's copy of one photo has the same size as every other block's, only their
// last bytes differ. The expected findings are the sample's own, once per block.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vtbench {

namespace fs = std::filesystem;

enum class PhotoSizes { Distinct, Shared };

struct ScaledSample {
    std::string medium;                   // with a trailing "/"
    std::vector<std::string> files;       // every file of the medium
    std::vector<std::string> indexFiles;  // the index XML files
    std::string expectedCsv;              // the findings CSV the sample's checks give
    std::uintmax_t bytes = 0;
};

namespace scaled_detail {

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Throws when the file cannot be written whole (a full disk).
inline void WriteAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A file name (or element text) numbered with the sample: a prefix, then a fixed count
// of digits. The stride is the highest number of that prefix in the sample, so that
// block k's numbers follow block k-1's.
struct Numbering {
    std::string prefix;
    std::size_t digits;
    long stride = 0;
};

inline bool IsDigits(const std::string& text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return at + count == text.size() || text[at + count] < '0' || text[at + count] > '9';
}

// The number of the name when it starts with the prefix and its digits, else -1.
inline long NumberOf(const Numbering& n, const std::string& name) {
    if (name.compare(0, n.prefix.size(), n.prefix) != 0 || !IsDigits(name, n.prefix.size(), n.digits))
        return -1;
    return std::stol(name.substr(n.prefix.size(), n.digits));
}

inline std::string Renumbered(const Numbering& n, const std::string& name, long block) {
    const long number = NumberOf(n, name);
    if (number < 0 || block == 0) return name;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*ld", static_cast<int>(n.digits), number + block * n.stride);
    return n.prefix + digits + name.substr(n.prefix.size() + n.digits);
}

// Every numbered name that stands as an element's text ("<...>P0000001.JPG<") renumbered.
inline std::string RenumberTexts(std::string text, const std::vector<Numbering>& numberings,
                                 long block) {
    std::string out;
    out.reserve(text.size() + 64);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('>', at);
        if (open == std::string::npos) break;
        out.append(text, at, open + 1 - at);
        at = open + 1;
        const std::size_t close = text.find('<', at);
        const std::string value = text.substr(at, close - at);
        std::string renamed = value;
        for (const Numbering& n : numberings) {
            if (NumberOf(n, value) >= 0) {
                renamed = Renumbered(n, value, block);
                break;
            }
        }
        out += renamed;
        at = close == std::string::npos ? text.size() : close;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The serial numbers of the records: the sample's number plus block times the count.
inline std::string RenumberSerials(const std::string& text, long add) {
    static const std::string open = "<シリアル番号>";
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(open, at)) != std::string::npos;) {
        const std::size_t digits = found + open.size();
        const std::size_t end = text.find('<', digits);
        out.append(text, at, digits - at);
        out += std::to_string(std::stol(text.substr(digits, end - digits)) + add);
        at = end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The index file with its records (each element named Record, from the start of its
// first line to the end of the last one's) repeated for every block.
inline std::string ScaleIndex(const std::string& xml, const std::string& record, int times,
                              const std::vector<Numbering>& numberings) {
    const std::size_t first = xml.find("<" + record + ">");
    const std::size_t last = xml.rfind("</" + record + ">");
    if (first == std::string::npos || last == std::string::npos) return xml;
    const std::size_t begin = xml.rfind('\n', first) + 1;
    const std::size_t end = xml.find('\n', last) + 1;
    const std::string records = xml.substr(begin, end - begin);
    long count = 0;
    for (std::size_t at = 0; (at = records.find("<" + record + ">", at)) != std::string::npos; ++at)
        ++count;
    std::string out = xml.substr(0, begin);
    for (int k = 0; k < times; ++k)
        out += RenumberSerials(RenumberTexts(records, numberings, k), count * k);
    return out + xml.substr(end);
}

inline bool IsJpeg(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".JPG") == 0;
}

}  // namespace scaled_detail

// Writes the sample (the folder "deliverable" of Samples) scaled Times into Target;
// throws when it cannot be written.
inline ScaledSample MakeScaledSample(const fs::path& Samples, const fs::path& Target, int Times,
                                     PhotoSizes Sizes) {
    using namespace scaled_detail;
    const fs::path source = Samples / "deliverable";
    std::vector<Numbering> numberings = {{"P", 7}, {"D", 7}, {"M", 4}, {"QC", 3}};
    std::vector<fs::path> sampleFiles;
    for (const auto& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file()) sampleFiles.push_back(entry.path());
    std::sort(sampleFiles.begin(), sampleFiles.end());
    for (const fs::path& file : sampleFiles)
        for (Numbering& n : numberings)
            n.stride = std::max(n.stride, NumberOf(n, file.filename().string()));

    // The index files and the record each repeats; the others are copied.
    const std::map<std::string, std::string> records = {
        {"PHOTO/PHOTO.XML", "写真情報"}, {"MEET/MEET.XML", "打合せ簿情報"},
        {"OTHRS/OTHRS.XML", "その他情報"}, {"PLAN/PLAN.XML", ""}, {"INDEX_C.XML", ""}};

    ScaledSample sample;
    sample.medium = (Target / "").string();
    fs::remove_all(Target);
    std::set<std::uintmax_t> sizesTaken;
    for (const fs::path& file : sampleFiles)
        if (IsJpeg(file.filename().string())) sizesTaken.insert(fs::file_size(file));
    // With distinct sizes: the bytes each block appends to a photo of a given size.
    std::map<std::pair<int, std::uintmax_t>, std::uintmax_t> padding;

    for (const fs::path& file : sampleFiles) {
        const std::string relative = fs::relative(file, source).generic_string();
        const std::string name = file.filename().string();
        const std::string bytes = ReadAll(file);
        const auto record = records.find(relative);
        if (record != records.end()) {
            const std::string scaled =
                record->second.empty() ? bytes : ScaleIndex(bytes, record->second, Times, numberings);
            WriteAll(Target / relative, scaled);
            sample.indexFiles.push_back((Target / relative).string());
            sample.files.push_back((Target / relative).string());
            continue;
        }
        bool numbered = false;
        for (const Numbering& n : numberings) numbered = numbered || NumberOf(n, name) >= 0;
        const int blocks = numbered ? Times : 1;
        for (int k = 0; k < blocks; ++k) {
            std::string renamed = name;
            for (const Numbering& n : numberings)
                if (NumberOf(n, name) >= 0) renamed = Renumbered(n, name, k);
            std::string copy = bytes;
            if (IsJpeg(name) && (Sizes == PhotoSizes::Shared || k > 0)) {
                char mark[32];
                std::snprintf(mark, sizeof mark, "VT-BENCH BLOCK %06d\r\n", k);
                std::uintmax_t extra = std::string(mark).size();
                if (Sizes == PhotoSizes::Distinct) {
                    // The same pad for the same size in one block keeps a copy a copy.
                    auto [slot, fresh] = padding.try_emplace({k, bytes.size()}, 0);
                    if (fresh) {
                        extra = std::string(mark).size();
                        while (sizesTaken.count(bytes.size() + extra)) ++extra;
                        slot->second = extra;
                        sizesTaken.insert(bytes.size() + extra);
                    }
                    extra = slot->second;
                }
                for (std::uintmax_t i = 0; i < extra; ++i) copy += mark[i % std::string(mark).size()];
            }
            const fs::path target = Target / fs::relative(file.parent_path(), source) / renamed;
            WriteAll(target, copy);
            sample.files.push_back(target.string());
            sample.bytes += copy.size();
        }
    }
    for (const std::string& index : sample.indexFiles) sample.bytes += fs::file_size(index);

    // The findings: the sample's photo list, its rows once per block with the names of
    // that block and their running number. As in the list, a folder or document that
    // the row before names too is left empty.
    const std::string expected = ReadAll(Samples / "expected-findings.csv");
    const std::size_t rowsStart = expected.find("\r\n", expected.find("\r\n") + 2) + 2;
    sample.expectedCsv = expected.substr(0, rowsStart);
    const std::string rows = expected.substr(rowsStart);
    int number = 0;
    std::string lastFolder, lastDocument;
    for (int k = 0; k < Times; ++k) {
        for (std::size_t at = 0; at < rows.size();) {
            const std::size_t end = rows.find("\r\n", at);
            std::vector<std::string> fields;
            for (std::size_t p = at;;) {
                const std::size_t comma = rows.find(',', p);
                if (comma == std::string::npos || comma > end) {
                    fields.push_back(rows.substr(p, end - p));
                    break;
                }
                fields.push_back(rows.substr(p, comma - p));
                p = comma + 1;
            }
            at = end + 2;
            // Level, running number (right-aligned in three places), folder, document, ...
            char running[16];
            std::snprintf(running, sizeof running, "%3d", ++number);
            fields[1] = running;
            for (std::size_t f = 3; f < fields.size(); ++f) {
                for (const Numbering& n : numberings) {
                    std::string& field = fields[f];
                    for (std::size_t p = 0; (p = field.find("(" + n.prefix, p)) != std::string::npos; ++p) {
                        const std::string value = field.substr(p + 1, field.find(')', p) - p - 1);
                        if (NumberOf(n, value) >= 0) field.replace(p + 1, value.size(), Renumbered(n, value, k));
                    }
                }
            }
            const std::string folder = fields[2], document = fields[3];
            if (folder == lastFolder) fields[2].clear();
            if (document == lastDocument) fields[3].clear();
            lastFolder = folder;
            lastDocument = document;
            std::string row;
            for (std::size_t f = 0; f < fields.size(); ++f) row += (f ? "," : "") + fields[f];
            sample.expectedCsv += row + "\r\n";
        }
    }
    return sample;
}

}  // namespace vtbench
