# Build helpers shared by every folder of the project.

# Libraries come from Debian's packages only (tools/debian-packages.txt).
macro(stravo_find_dependencies)
    find_package(PkgConfig REQUIRED)
    find_package(Threads REQUIRED)
    find_package(glm REQUIRED)
    find_package(nlohmann_json 3.10 REQUIRED)
    find_package(fmt REQUIRED)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    find_package(OpenSSL REQUIRED)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
    pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
    pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
    pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
    pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
    pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
    pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endmacro()

# Warnings and sanitizers for one of our own targets.
function(stravo_configure_target target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # -Wno-restrict: GCC 12 reports false overlaps inside std::string concatenation at -O2.
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                                 -Wno-missing-field-initializers -Wno-restrict)
    else()
        # clang knows neither of GCC's two (the fuzz preset builds with it).
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                                 -Wno-missing-field-initializers)
    endif()
    if(STRAVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(STRAVO_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(STRAVO_FUZZ)
        # Coverage for libFuzzer in every library it reaches; the fuzz programs add the
        # fuzzer's own main (tests/fuzz).
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# The kind of our own libraries: static, or shared with STRAVO_SHARED_LIBS.
if(STRAVO_SHARED_LIBS)
    set(STRAVO_LIBRARY_KIND SHARED)
else()
    set(STRAVO_LIBRARY_KIND STATIC)
endif()

# Component types register themselves from static objects in their own files, so our
# libraries are always linked whole (otherwise the linker drops those files), and a shared
# one is always kept on the link line even when nothing names its symbols. Every link to
# one of them goes through here, so the feature is the same on every edge of the graph.
function(stravo_link_whole target scope)
    foreach(lib ${ARGN})
        get_target_property(kind ${lib} TYPE)
        if(kind STREQUAL "INTERFACE_LIBRARY")
            target_link_libraries(${target} ${scope} ${lib})
        elseif(kind STREQUAL "SHARED_LIBRARY")
            target_link_options(${target} ${scope} "LINKER:--no-as-needed")
            target_link_libraries(${target} ${scope} ${lib})
        else()
            target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
        endif()
    endforeach()
endfunction()

# stravo_add_test(NAME LABEL layer SOURCES a.cpp b.cpp [LIBS extra])
# One GoogleTest program per suite; every test in it carries the label of its layer,
# so `ctest -L physics` runs one layer alone.
function(stravo_add_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        message(FATAL_ERROR "test ${name} has no LABEL")
    endif()
    add_executable(${name} ${T_SOURCES})
    stravo_configure_target(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock stravo_test_support ${T_LIBS})
    stravo_link_whole(${name} PRIVATE stravo_core)
    gtest_discover_tests(${name}
        PROPERTIES LABELS ${T_LABEL}
        ENVIRONMENT "STRAVO_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content"
        DISCOVERY_TIMEOUT 60)
endfunction()

function(stravo_add_bench name)
    add_executable(${name} ${ARGN})
    stravo_configure_target(${name})
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
    stravo_link_whole(${name} PRIVATE stravo_core)
endfunction()
