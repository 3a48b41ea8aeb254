# Helpers that give every folder the same shape: one library named kovra_<folder>,
# its unit tests from <folder>/tests, warnings as errors on our own code.

set(KOVRA_WARNINGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O2/-O3 reports -Wrestrict inside std::string concatenation (a known false alarm).
    list(APPEND KOVRA_WARNINGS -Wno-restrict)
endif()

# kovra_library(<folder> SOURCES ... [DEPS ...])
function(kovra_library folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(target kovra_${folder})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${KOVRA_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# kovra_tests(<name> SOURCES ... DEPS ... [ENVIRONMENT ...])
function(kovra_tests name)
    if(NOT KOVRA_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
    set(target kovra_${name}_tests)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE ${KOVRA_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    # Tests are listed when CTest runs, not after each link: a loaded machine
    # cannot fail the build by listing them slowly.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "KOVRA_BUILD_DIR=${PROJECT_BINARY_DIR};${ARG_ENVIRONMENT}")
endfunction()

# kovra_qt_tests(<name> SOURCES ... DEPS ...): tests that need a QApplication.
# They run offscreen, with a main of ours that creates the application first.
function(kovra_qt_tests name)
    if(NOT KOVRA_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
    set(target kovra_${name}_tests)
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_compile_options(${target} PRIVATE ${KOVRA_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kovra_uikit_testing Qt6::Test GTest::gtest GTest::gmock)
    # Tests are listed when CTest runs, not after each link: a loaded machine
    # cannot fail the build by listing them slowly.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        DISCOVERY_EXTRA_ARGS -platform offscreen
        PROPERTIES ENVIRONMENT
            "KOVRA_BUILD_DIR=${PROJECT_BINARY_DIR};QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_qt.supp;${ARG_ENVIRONMENT}")
endfunction()

# kovra_program(<name> SOURCES ... DEPS ...)
function(kovra_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${KOVRA_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# kovra_fuzzer(<name> SOURCES ... DEPS ...)
function(kovra_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE ${KOVRA_WARNINGS} -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
endfunction()

include(GoogleTest OPTIONAL)
