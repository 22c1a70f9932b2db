# Shared build helpers: one GoogleTest executable per module folder, registered with ctest.

include(GoogleTest)

# Environment every test runs in: Japanese local time, a UTF-8 C locale, a private home
# for settings and temporary files, Qt without a display, and no print server.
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
    "VT_DATA_DIR=${PROJECT_SOURCE_DIR}/data"
    # No test prints on the machine's printers: the print server is a socket that is not
    # there, unless a test starts a server of its own.
    "CUPS_SERVER=${VT_TEST_HOME}/run/no-print-server")
if(VT_SANITIZE)
    list(APPEND VT_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_system.supp")
    # GCC 12's leak checker takes a dynamic TLS block that happens to start 16 bytes past
    # a page for an old glibc layout and reads its bounds from the allocator's chunk
    # header before it: the scan at exit faults ("Tracer caught signal 11"). Untracked,
    # the blocks are still scanned as the heap chunks glibc allocates them in.
    list(APPEND VT_TEST_ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0")
endif()
file(MAKE_DIRECTORY "${VT_TEST_HOME}/config" "${VT_TEST_HOME}/data" "${VT_TEST_HOME}/cache"
     "${VT_TEST_HOME}/run" "${VT_TEST_HOME}/tmp")
# Qt refuses a runtime folder that others can read.
file(CHMOD "${VT_TEST_HOME}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# GoogleTest's headers are precompiled once for every test executable: a header of its
# own per executable took 130 MB of disk each. The flags are the test code's (see below);
# -fPIC is named on both sides because Qt asks it of some test executables and not of
# others, and a header built with another setting would be parsed again every time.
add_executable(vt_test_pch "${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp")
target_link_libraries(vt_test_pch PRIVATE GTest::gmock)
target_precompile_headers(vt_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
set(VT_TEST_COMPILE_OPTIONS "-fPIC;$<$<NOT:$<CONFIG:Debug>>:-Og>")
target_compile_options(vt_test_pch PRIVATE ${VT_TEST_COMPILE_OPTIONS})

# The harnesses' programs (tests, benchmarks, fuzz targets) start the CAD kernel they link
# before they run anything, as every program's main does (cmake/harness_kernel_start.h).
add_library(VtHarnessKernelStart OBJECT "${PROJECT_SOURCE_DIR}/cmake/harness_kernel_start.cpp")
target_link_libraries(VtHarnessKernelStart PUBLIC ${CMAKE_DL_LIBS})
add_library(VtTestKernelStart OBJECT "${PROJECT_SOURCE_DIR}/cmake/test_kernel_start.cpp")
target_link_libraries(VtTestKernelStart PUBLIC VtHarnessKernelStart GTest::gtest)
target_compile_options(VtTestKernelStart PRIVATE ${VT_TEST_COMPILE_OPTIONS})
# The benchmarks' main, as a library: a benchmark with a main of its own keeps it.
add_library(VtBenchMain STATIC "${PROJECT_SOURCE_DIR}/cmake/bench_main.cpp")
target_link_libraries(VtBenchMain PUBLIC VtHarnessKernelStart benchmark::benchmark)

# vt_folder_tests([NAME name] [QT] [OWN_HOME] [LOCK resource] [LIBS lib...] [SOURCES file...])
# Builds every *_test.cpp of the current folder (or SOURCES) into one executable, named
# after the folder's path below the source root unless NAME is given. QT starts a
# QApplication on the offscreen platform before the tests run. OWN_HOME gives each test
# process a home and settings folders of its own (VT_OWN_HOME). LOCK names a resource
# that the tests share with other test processes (ctest runs no two holders at once).
# The CAD kernel that the executable links is started before the first test
# (cmake/test_kernel_start.cpp).
function(vt_folder_tests)
    cmake_parse_arguments(A "QT;OWN_HOME" "NAME;LOCK" "LIBS;SOURCES" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    endif()
    if(NOT A_NAME)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REPLACE "/" "_" A_NAME "${rel}")
    endif()
    set(exe "${A_NAME}_test")
    add_executable(${exe} ${A_SOURCES} $<TARGET_OBJECTS:VtTestKernelStart> $<TARGET_OBJECTS:VtHarnessKernelStart>)
    target_link_libraries(${exe} PRIVATE ${A_LIBS} GTest::gmock ${CMAKE_DL_LIBS})
    # Test code is compiled for speed of building: GoogleTest's headers precompiled once
    # and -Og (the libraries under test keep -O2). A debug build keeps its own level. At
    # -O1 and -O2, GCC 12 takes std::string "+" chains of test code built over the
    # precompiled header for out-of-bounds copies (-Warray-bounds, -Wstringop-overflow),
    # which they are not; at -Og it does not.
    target_precompile_headers(${exe} REUSE_FROM vt_test_pch)
    target_compile_options(${exe} PRIVATE ${VT_TEST_COMPILE_OPTIONS})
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
    # The environment comes through a launcher: gtest_discover_tests writes a list-valued
    # ENVIRONMENT property as separate words, so that only its first variable would hold
    # and the tests would share the real home folder. Each test process gets a temporary
    # folder of its own (cmake/test_process.sh).
    set(own_home)
    if(A_OWN_HOME)
        set(own_home VT_OWN_HOME=1)
    endif()
    set_property(TARGET ${exe} PROPERTY CROSSCOMPILING_EMULATOR
                 "${CMAKE_COMMAND}" -E env ${VT_TEST_ENVIRONMENT} ${own_home}
                 /bin/sh "${PROJECT_SOURCE_DIR}/cmake/test_process.sh")
    set(properties TIMEOUT 300)
    if(A_LOCK)
        list(APPEND properties RESOURCE_LOCK ${A_LOCK})
    endif()
    gtest_discover_tests(${exe}
        TEST_PREFIX "${A_NAME}."
        DISCOVERY_TIMEOUT 120
        PROPERTIES ${properties})
endfunction()

# VT_ON_DISPLAY SCREEN COMMAND...: a test command run on a virtual X display of its own
# (cmake/virtual_display.sh; SCREEN as 1280x800x24). Tests that use it are added only
# where Xvfb (package xvfb, with xvfb-run) is installed.
set(VT_ON_DISPLAY /bin/sh "${PROJECT_SOURCE_DIR}/cmake/virtual_display.sh")
# VT_OWN_HOME: put in a test's environment, cmake/test_process.sh gives the test process
# a home and XDG folders of its own, empty as on a user's first start.

# vt_virtual_display_test(name exe filter): the tests of the test executable exe that the
# GoogleTest filter names, once more on a virtual X display of their own (Xvfb, which
# stays up between them; VT_VIRTUAL_DISPLAY tells them they are there); none without
# xvfb-run.
function(vt_virtual_display_test name exe filter)
    find_program(XVFB_RUN xvfb-run)
    if(NOT XVFB_RUN)
        return()
    endif()
    add_test(NAME ${name}
             COMMAND "${CMAKE_COMMAND}" -E env ${VT_TEST_ENVIRONMENT} VT_VIRTUAL_DISPLAY=1
                     ${VT_ON_DISPLAY} 1024x768x24
                     /bin/sh "${PROJECT_SOURCE_DIR}/cmake/test_process.sh" "$<TARGET_FILE:${exe}>"
                     "--gtest_filter=${filter}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

# vt_test_module(name source TEST test DEFINE macro [LIBS lib...]): a library that the
# test executable loads at run time, built before it; the test finds its file under the
# macro.
function(vt_test_module name source)
    cmake_parse_arguments(A "" "TEST;DEFINE" "LIBS" ${ARGN})
    add_library(${name} MODULE ${source})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    add_dependencies(${A_TEST} ${name})
    target_compile_definitions(${A_TEST} PRIVATE ${A_DEFINE}="$<TARGET_FILE:${name}>")
    target_link_libraries(${A_TEST} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# vt_test_program(name source TEST test DEFINE macro [FOLDER folder] [LIBS lib...]): a
# program that the test executable runs, a process of its own (what it checks is the
# process's), built before it into folder below the build tree ("tests" unless given); the
# test finds its file under the macro.
function(vt_test_program name source)
    cmake_parse_arguments(A "" "TEST;DEFINE;FOLDER" "LIBS" ${ARGN})
    if(NOT A_FOLDER)
        set(A_FOLDER tests)
    endif()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${A_FOLDER}")
    add_dependencies(${A_TEST} ${name})
    target_compile_definitions(${A_TEST} PRIVATE ${A_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()

# vt_benchmark(name source... LIBS lib...): with the benchmarks' main (cmake/bench_main.cpp),
# which starts the CAD kernel the benchmark links.
function(vt_benchmark name)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    add_executable(${name} ${A_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark VtBenchMain)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# vt_add_sources(target): adds every .cpp of the current folder that is not a test to
# the target, so a module folder grows without editing its CMakeLists.txt.
function(vt_add_sources target)
    _vt_folder_sources(srcs)
    if(srcs)
        target_sources(${target} PRIVATE ${srcs})
    endif()
endfunction()

function(_vt_folder_sources out)
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
    list(FILTER srcs EXCLUDE REGEX "_fuzz\\.cpp$")
    set(${out} "${srcs}" PARENT_SCOPE)
endfunction()

# vt_add_subdirectories(dir...): add_subdirectory for each; every folder named must exist.
# (Plain add_subdirectory lines say the same; this stays for CMakeLists that use it.)
function(vt_add_subdirectories)
    foreach(d ${ARGN})
        add_subdirectory(${d})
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

# ---- Folder libraries ----
#
# Each module folder builds into a static library of its own, named after its path below
# the source root ("platform/files" gives platform_files). Its target_link_libraries is
# the folder's dependency list: the folder libraries of the same shipped library that it
# calls, the other shipped libraries (Platform, PlatformQt, DesktopCommon, ...) and the
# outside libraries. A shipped library (vt_library) holds the objects of its folders, so
# each object, and each process-wide variable, lives in exactly one shipped library;
# tests and programs link the shipped library. A tool that needs a few folders and not
# their shipped library links those folder libraries: only the objects it uses come in,
# and, as every link passes --as-needed, only the shared libraries those objects call.

# vt_folder_library(out): the name of the current folder's library.
function(vt_folder_library out)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" name "${rel}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The shipped library that holds a folder library's objects; empty for any other item.
function(_vt_shipped_in out item)
    set(result "")
    if(TARGET ${item})
        get_target_property(result ${item} VT_SHIPPED_IN)
        if(NOT result)
            set(result "")
        endif()
    endif()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Puts the folder library's objects into the shipped library. The shipped library links
# the folder library as well, for the outside libraries the objects need; no member of it
# is pulled then, as the objects already define every symbol it holds. What the folder's
# headers expose (its public dependencies) reaches the users of the shipped library.
function(_vt_ship shipped folder public_deps)
    set_property(TARGET ${folder} PROPERTY VT_SHIPPED_IN ${shipped})
    target_sources(${shipped} PRIVATE $<TARGET_OBJECTS:${folder}>)
    target_link_libraries(${shipped} PRIVATE ${folder})
    foreach(dep IN LISTS public_deps)
        _vt_shipped_in(owner ${dep})
        if(NOT owner)
            target_link_libraries(${shipped} PUBLIC ${dep})
        endif()
    endforeach()
endfunction()

# A folder library may name the folder libraries of its own shipped library; a folder of
# another shipped library comes through that library, else its objects would live twice.
function(_vt_check_folder_deps shipped folder)
    foreach(dep IN LISTS ARGN)
        _vt_shipped_in(owner ${dep})
        if(owner AND NOT owner STREQUAL shipped)
            message(FATAL_ERROR "${folder} (in ${shipped}) names ${dep}, a folder of ${owner}: "
                                "link ${owner} instead")
        endif()
    endforeach()
endfunction()

# vt_module(target [QT] [LIBS lib...] [DEPENDS lib...] [PRIVATE_DEPENDS lib...]): the
# usual module folder of the shipped library `target`. Its sources become the folder
# library (above), which links DEPENDS publicly (what its headers expose) and
# PRIVATE_DEPENDS privately (what only its sources call). Its tests, when it has any,
# become one executable that links the shipped library and LIBS; QT runs them with a
# QApplication. A folder that names no dependencies (neither keyword given) takes those
# of its shipped library as they stand once every folder is read.
function(vt_module target)
    cmake_parse_arguments(A "QT" "" "LIBS;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    _vt_folder_sources(srcs)
    if(srcs)
        vt_folder_library(folder)
        add_library(${folder} STATIC ${srcs})
        set(named FALSE)
        if(DEFINED A_DEPENDS OR DEFINED A_PRIVATE_DEPENDS OR
           "DEPENDS" IN_LIST A_KEYWORDS_MISSING_VALUES OR
           "PRIVATE_DEPENDS" IN_LIST A_KEYWORDS_MISSING_VALUES)
            set(named TRUE)
        endif()
        _vt_check_folder_deps(${target} ${folder} ${A_DEPENDS} ${A_PRIVATE_DEPENDS})
        target_link_libraries(${folder} PUBLIC ${A_DEPENDS} PRIVATE ${A_PRIVATE_DEPENDS})
        _vt_ship(${target} ${folder} "${A_DEPENDS}")
        if(NOT named)
            set_property(GLOBAL APPEND PROPERTY VT_UNNAMED_FOLDERS ${folder})
        endif()
    endif()
    vt_has_tests(has)
    if(has)
        if(A_QT)
            vt_folder_tests(QT LIBS ${target} ${A_LIBS})
        else()
            vt_folder_tests(LIBS ${target} ${A_LIBS})
        endif()
    endif()
endfunction()

# Once every folder is read: a folder that named no dependencies takes those of its
# shipped library, without the shipped library's folder libraries.
function(_vt_finish_unnamed_folders)
    get_property(folders GLOBAL PROPERTY VT_UNNAMED_FOLDERS)
    foreach(folder IN LISTS folders)
        get_target_property(shipped ${folder} VT_SHIPPED_IN)
        get_target_property(libs ${shipped} LINK_LIBRARIES)
        if(NOT libs)
            set(libs)
        endif()
        set(deps)
        foreach(lib IN LISTS libs)
            _vt_shipped_in(owner ${lib})
            if(NOT owner)
                list(APPEND deps ${lib})
            endif()
        endforeach()
        if(deps)
            target_link_libraries(${folder} PUBLIC ${deps})
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL _vt_finish_unnamed_folders)

# vt_flat_library(name FOLDER folder_library EXPORTS source MAP version_script): a shared
# library of the system (made by vt_library) with a flat interface: it holds the folder
# library's objects and the source of its exported functions, all compiled with hidden
# symbols, and exports only what the version script names. The tests link the folder
# library.
function(vt_flat_library name)
    cmake_parse_arguments(A "" "FOLDER;EXPORTS;MAP" "" ${ARGN})
    set_target_properties(${A_FOLDER} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        VT_SHIPPED_IN ${name})
    target_sources(${name} PRIVATE ${A_EXPORTS} $<TARGET_OBJECTS:${A_FOLDER}>)
    target_link_libraries(${name} PRIVATE ${A_FOLDER})
    target_link_options(${name} PRIVATE "-Wl,--version-script=${A_MAP}" -Wl,--no-undefined)
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS "${A_MAP}")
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
