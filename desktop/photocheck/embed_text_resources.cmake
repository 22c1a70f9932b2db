# cmake -DOUTPUT=<file.cpp> -DRESOURCES=<name=file|...> -P embed_text_resources.cmake
#
# Writes the bytes of each file as the TEXT resource of that name: one array per
# resource and the table that dunmere_resources.cpp searches.
set(body "// Made by embed_text_resources.cmake; do not edit.\n#include <cstddef>\n\n")
string(APPEND body "namespace dunmere_resources {\n\nstruct Entry {\n    const char* name;\n    const unsigned char* bytes;\n    std::size_t size;\n};\n\n")
string(REPLACE "|" ";" RESOURCES "${RESOURCES}")
set(table "")
set(index 0)
foreach(pair IN LISTS RESOURCES)
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} name)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${pair}" ${from} -1 file)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
    # One byte more, so that an empty resource is still an array.
    string(APPEND body "const unsigned char kResource${index}[] = {\n    ${bytes}0x00};\n\n")
    string(APPEND table "    {\"${name}\", kResource${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "extern const Entry kEntries[] = {\n${table}    {nullptr, nullptr, 0},\n};\n\n}  // namespace dunmere_resources\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
