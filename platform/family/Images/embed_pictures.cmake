# Writes the PNG files of the icon set as byte arrays kStatePicture0..2 into OUTPUT.
set(text "// Generated from data/icons/inspect_state; do not edit.\n#include <cstdint>\n")
foreach(i 0 1 2)
    file(READ "${ICONS}/state${i}.png" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND text "static const std::uint8_t kStatePicture${i}[] = {${bytes}};\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
