# Shared build helpers: one GoogleTest executable per module folder, registered with ctest.

include(GoogleTest)

# Environment every test runs in: Japanese local time, a UTF-8 C locale, a private home
# for settings and temporary files, and Qt without a display.
set(VT_TEST_HOME "${CMAKE_BINARY_DIR}/testhome")
set(VT_TEST_ENVIRONMENT
    "TZ=Asia/Tokyo"
    "LC_ALL=C.UTF-8"
    "HOME=${VT_TEST_HOME}"
    "XDG_CONFIG_HOME=${VT_TEST_HOME}/config"
    "XDG_DATA_HOME=${VT_TEST_HOME}/data"
    "XDG_CACHE_HOME=${VT_TEST_HOME}/cache"
    "XDG_RUNTIME_DIR=${VT_TEST_HOME}/run"
    "TMPDIR=${VT_TEST_HOME}/tmp"
    "QT_QPA_PLATFORM=offscreen"
    "VT_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
file(MAKE_DIRECTORY "${VT_TEST_HOME}/config" "${VT_TEST_HOME}/data" "${VT_TEST_HOME}/cache"
     "${VT_TEST_HOME}/run" "${VT_TEST_HOME}/tmp")

# vt_folder_tests([NAME name] [QT] [LIBS lib...] [SOURCES file...])
# Builds every *_test.cpp of the current folder (or SOURCES) into one executable, named
# after the folder's path below the source root unless NAME is given. QT starts a
# QApplication on the offscreen platform before the tests run.
function(vt_folder_tests)
    cmake_parse_arguments(A "QT" "NAME" "LIBS;SOURCES" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    endif()
    if(NOT A_NAME)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REPLACE "/" "_" A_NAME "${rel}")
    endif()
    set(exe "${A_NAME}_test")
    add_executable(${exe} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} GTest::gmock)
    if(A_QT)
        target_link_libraries(${exe} PRIVATE PlatformQtTestMain)
    else()
        target_link_libraries(${exe} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${exe} PRIVATE
        VT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VT_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
        VT_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    gtest_discover_tests(${exe}
        TEST_PREFIX "${A_NAME}."
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "${VT_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()

# vt_benchmark(name source... LIBS lib...)
function(vt_benchmark name)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    add_executable(${name} ${A_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# vt_add_sources(target): adds every .cpp of the current folder that is not a test to
# the target, so a module folder grows without editing its CMakeLists.txt.
function(vt_add_sources target)
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
    list(FILTER srcs EXCLUDE REGEX "_fuzz\\.cpp$")
    if(srcs)
        target_sources(${target} PRIVATE ${srcs})
    endif()
endfunction()

# vt_add_subdirectories(dir...): adds those of the folders that exist.
function(vt_add_subdirectories)
    foreach(d ${ARGN})
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt")
            add_subdirectory(${d})
        endif()
    endforeach()
endfunction()

# Does the folder hold any test source?
function(vt_has_tests out)
    file(GLOB t CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    if(t)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# vt_module(target [QT] [LIBS lib...]): the usual module folder. Its sources join the
# target; its tests, when it has any, become one executable that links the target.
function(vt_module target)
    cmake_parse_arguments(A "QT" "" "LIBS" ${ARGN})
    vt_add_sources(${target})
    vt_has_tests(has)
    if(has)
        if(A_QT)
            vt_folder_tests(QT LIBS ${target} ${A_LIBS})
        else()
            vt_folder_tests(LIBS ${target} ${A_LIBS})
        endif()
    endif()
endfunction()

# vt_library(name STATIC|SHARED|MODULE [VERSION a.b.c.d] [STRINGS key value ...]): a
# library of the system with its version record, an ELF note that the version
# information and the library check read from the file (cmake/library_note.cpp.in).
# VERSION is the file version (the project's by default; missing numbers are 0); STRINGS
# adds values of the library's own, such as QoConverterVersion for a converter plug-in.
# The ABI tag names what a library must share with the kernel to be loaded into it:
# compiler and major version, language standard, machine.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(_vt_compiler gcc)
else()
    string(TOLOWER "${CMAKE_CXX_COMPILER_ID}" _vt_compiler)
endif()
string(REGEX MATCH "^[0-9]+" _vt_compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
set(VT_ABI_TAG "${_vt_compiler}${_vt_compiler_major}-cxx${CMAKE_CXX_STANDARD}-${CMAKE_SYSTEM_PROCESSOR}")

# The four numbers of a version text "a.b.c.d" as the two DWORDs of VS_FIXEDFILEINFO and
# the text with all four numbers.
function(_vt_version_words version out_ms out_ls out_text)
    string(REPLACE "." ";" numbers "${version}")
    list(LENGTH numbers count)
    while(count LESS 4)
        list(APPEND numbers 0)
        math(EXPR count "${count} + 1")
    endwhile()
    list(GET numbers 0 a)
    list(GET numbers 1 b)
    list(GET numbers 2 c)
    list(GET numbers 3 d)
    math(EXPR ms "(${a} << 16) | ${b}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR ls "(${c} << 16) | ${d}" OUTPUT_FORMAT HEXADECIMAL)
    set(${out_ms} ${ms} PARENT_SCOPE)
    set(${out_ls} ${ls} PARENT_SCOPE)
    set(${out_text} "${a}.${b}.${c}.${d}" PARENT_SCOPE)
endfunction()

# A CMake text as the pieces of a C++ string literal, each value followed by "\0".
function(_vt_note_literal out)
    set(literal "")
    foreach(text IN LISTS ARGN)
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        string(APPEND literal "\"${text}\" \"\\0\" ")
    endforeach()
    set(${out} "${literal}" PARENT_SCOPE)
endfunction()

function(vt_library name kind)
    cmake_parse_arguments(A "" "VERSION" "STRINGS" ${ARGN})
    if(NOT A_VERSION)
        set(A_VERSION "${PROJECT_VERSION}")
    endif()
    _vt_version_words("${A_VERSION}" VT_NOTE_FILE_MS VT_NOTE_FILE_LS file_version)
    _vt_version_words("${PROJECT_VERSION}" VT_NOTE_PRODUCT_MS VT_NOTE_PRODUCT_LS product_version)
    if(kind STREQUAL "STATIC")
        set(VT_NOTE_FILE_TYPE 7)  # VFT_STATIC_LIB
        set(file_name "${CMAKE_STATIC_LIBRARY_PREFIX}${name}${CMAKE_STATIC_LIBRARY_SUFFIX}")
    elseif(kind STREQUAL "MODULE")
        set(VT_NOTE_FILE_TYPE 2)  # VFT_DLL
        set(file_name "${CMAKE_SHARED_MODULE_PREFIX}${name}${CMAKE_SHARED_MODULE_SUFFIX}")
    else()
        set(VT_NOTE_FILE_TYPE 2)
        set(file_name "${CMAKE_SHARED_LIBRARY_PREFIX}${name}${CMAKE_SHARED_LIBRARY_SUFFIX}")
    endif()
    # A build with run-time checks cannot be mixed with one without them: it counts as a
    # debug build (VS_FF_DEBUG).
    if(VT_SANITIZE)
        set(VT_NOTE_FLAGS 1)
    else()
        set(VT_NOTE_FLAGS 0)
    endif()
    list(LENGTH A_STRINGS own_count)
    math(EXPR odd "${own_count} % 2")
    if(odd)
        message(FATAL_ERROR "vt_library(${name}): STRINGS takes pairs of a key and a value")
    endif()
    _vt_note_literal(VT_NOTE_VALUES
        FileVersion "${file_version}"
        ProductVersion "${product_version}"
        ProductName "${PROJECT_NAME}"
        FileDescription "${name}"
        InternalName "${name}"
        OriginalFilename "${file_name}"
        ${A_STRINGS}
        AbiTag "${VT_ABI_TAG}"
        NarrowText "表")
    set(VT_NOTE_NAME ${name})
    configure_file("${PROJECT_SOURCE_DIR}/cmake/library_note.cpp.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/${name}_note.cpp" @ONLY)
    add_library(${name} ${kind} "${CMAKE_CURRENT_BINARY_DIR}/${name}_note.cpp")
endfunction()
