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

# vt_library(name STATIC|SHARED): a library of the system with its version note.
set(VT_ABI_TAG "gcc12-cxx20-x86_64")
function(vt_library name kind)
    set(VT_NOTE_NAME ${name})
    configure_file("${PROJECT_SOURCE_DIR}/cmake/library_note.cpp.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/${name}_note.cpp" @ONLY)
    add_library(${name} ${kind} "${CMAKE_CURRENT_BINARY_DIR}/${name}_note.cpp")
endfunction()
