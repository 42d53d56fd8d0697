# add_unit_test(NAME [HTTP_SERVER] SOURCES file... LIBS lib...)
# One GoogleTest program. On the host every test case becomes a CTest test; a Windows test
# program is one CTest test run under Wine in the build folder's prefix. With HTTP_SERVER (Windows
# only) the program runs while the project's test HTTP server serves a folder of its own; the
# program finds it through tests/support/http_test_support.h. The fuzz build defines the program
# (for the settings made on it) but neither builds nor runs it.
function(add_unit_test name)
    cmake_parse_arguments(TEST "HTTP_SERVER" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE ${TEST_LIBS} gtest_main)
    if(FUZZ)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    elseif(WIN32 AND TEST_HTTP_SERVER)
        target_link_libraries(${name} PRIVATE http_test_support)
        add_test(NAME ${name}
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with_http_server.sh
                         ${CMAKE_CURRENT_BINARY_DIR}/${name}_http_root
                         ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
        # The programs share the prefix's URL cache, whose first use stalls when several
        # programs set it up at once: they take turns.
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine
                                                RESOURCE_LOCK wine_url_cache)
    elseif(WIN32)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
    else()
        gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES LABELS host)
    endif()
endfunction()

# add_host_benchmark(NAME SOURCES file... LIBS lib... [ARGS arg...] [FIXTURES fixture...])
# A benchmark program for the host (Google Benchmark, or a main of its own that prints BENCH
# lines). Every host build but the fuzz build compiles it so that it keeps building; only the
# benchmark build (scripts/bench: optimised, no sanitizers) registers it to run, with ARGS and
# after the tests that set up FIXTURES.
function(add_host_benchmark name)
    if(WIN32 OR FUZZ)
        return()
    endif()
    cmake_parse_arguments(BENCH "" "" "SOURCES;LIBS;ARGS;FIXTURES" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${BENCH_SOURCES})
    target_link_libraries(${name} PRIVATE ${BENCH_LIBS} benchmark::benchmark)
    if(BENCHMARKS)
        add_test(NAME ${name} COMMAND ${name} ${BENCH_ARGS})
        set_tests_properties(${name} PROPERTIES LABELS benchmark
                                                FIXTURES_REQUIRED "${BENCH_FIXTURES}")
    endif()
endfunction()

# add_wine_benchmark(NAME [HTTP_SERVER] [DISPLAY] SOURCES file... LIBS lib... [ARGS arg...]
#                    [FIXTURES fixture...])
# The Windows counterpart: a program printing BENCH lines, built by every Windows build so that
# it keeps building, registered to run under Wine (labelled benchmark) only in the Windows
# benchmark build of scripts/bench (build/bench-win). With HTTP_SERVER it runs while the
# project's test HTTP server serves a folder of its own (as add_unit_test's HTTP_SERVER); with
# DISPLAY alone, on a private Xvfb display (the programs it starts open windows).
function(add_wine_benchmark name)
    if(NOT WIN32 OR FUZZ)
        return()
    endif()
    cmake_parse_arguments(BENCH "HTTP_SERVER;DISPLAY" "" "SOURCES;LIBS;ARGS;FIXTURES" ${ARGN})
    add_executable(${name} ${BENCH_SOURCES})
    target_link_libraries(${name} PRIVATE ${BENCH_LIBS})
    set(command ${name} ${BENCH_ARGS})
    if(BENCH_DISPLAY)
        set(command ${PROJECT_SOURCE_DIR}/tests/render_engine/widgets/run_on_display.sh
                    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> ${BENCH_ARGS})
    endif()
    if(BENCH_HTTP_SERVER)
        target_link_libraries(${name} PRIVATE http_test_support)
        set(command ${PROJECT_SOURCE_DIR}/tests/support/with_http_server.sh
                    ${CMAKE_CURRENT_BINARY_DIR}/${name}_http_root
                    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> ${BENCH_ARGS})
    endif()
    if(BENCHMARKS)
        add_test(NAME ${name} COMMAND ${command})
        set_tests_properties(${name} PROPERTIES LABELS "benchmark;wine"
                                                FIXTURES_REQUIRED "wine_prefix;${BENCH_FIXTURES}"
                                                RESOURCE_LOCK wine_url_cache)
        if(BENCH_DISPLAY)
            set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
        endif()
    endif()
endfunction()
