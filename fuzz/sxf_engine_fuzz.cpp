// Fuzz target of the SXF engine's reader: any bytes as an SFC file and as a P21 file open
// (or, asked to, open up to a break) or fail with a message, and every table, assembly and feature of what opens reads or
// fails alone. The
// same bytes go through the ISO 10303-21 tokeniser and entity reader to their end, and as
// a P21 file through the instance index, whose reference walks end on every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::sxf;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        P21Lexer lexer(bytes);
        P21Entity entity;
        std::string error;
        std::size_t at = 0;
        // Each read takes at least one byte or ends the input.
        for (std::size_t rounds = 0; rounds <= size; ++rounds) {
            const std::size_t before = lexer.Position();
            const P21ReadResult r = ReadP21Entity(lexer, rounds > 0, entity, error, at);
            if (r == P21ReadResult::Error) break;
            if (lexer.Position() <= before) std::abort();
        }
    }
    {
        P21File p21;
        std::string error;
        std::size_t at = 0;
        if (p21.Open(bytes, error, at)) {
            std::size_t visits = 0;
            const auto count = [&](std::int64_t, const P21Entity&, std::string&) {
                return ++visits > 0;
            };
            for (std::size_t i = 0; i < p21.Size() && i < 64; ++i) p21.Walk(p21.IdAt(i), count, error);
            if (visits > 64 * p21.Size()) std::abort();
        } else if (error.empty()) {
            std::abort();
        }
    }
    FuzzInputFile file(data, size, ".sxf");
    // The same bytes in both modes: as an SFC file and as a P21 file; an open that fails is
    // tried again reading up to the break, which opens with the break as its first message
    // or fails again with one.
    for (int mode : {kFeatureModeFile, kAp202ModeFile}) {
        for (const bool beforeBreak : {false, true}) {
            SxfEngine engine;
            engine.SetReadBeforeBreak(beforeBreak);
            char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
            const int opened = engine.SXFopen_part21(file.path().c_str(), kAccessRead, 1e-6, 1e-6, 0, 2,
                                                     mode, author, organization, translator, version);
            if (opened < 0) {
                // A failed open says why.
                if (engine.SXFPopMsg(nullptr, nullptr, nullptr) <= kNoMessage) std::abort();
                continue;
            }
            if (beforeBreak && engine.ReadOnlyBeforeBreak() != (engine.SXFPopMsg(nullptr, nullptr, nullptr) > kNoMessage))
                std::abort();
            testing::ReadWholeFile(engine);
            if (engine.SXFclose_part21() != 0) std::abort();
            break;
        }
    }
    return 0;
}
