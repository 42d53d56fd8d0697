# add_fuzz_target(NAME SOURCES file... LIBS lib... [SEEDS file...] [DEPENDS target...])
# A libFuzzer program, built only in the fuzz build (FUZZ=ON: clang, see scripts/build fuzz).
# SOURCES define LLVMFuzzerTestOneInput. SEEDS are copied into NAME_seeds/ in the folder's build
# directory when the target is built; a seed made during the build names the target that makes it
# in DEPENDS. The CTest test NAME (label fuzz) runs the program for FUZZ_TEST_SECONDS on a fresh
# copy of those seeds and fails when it finds a crash, a leak or a hang; scripts/fuzz runs it for
# longer with a corpus that grows from run to run. Every target is listed in
# ${CMAKE_BINARY_DIR}/fuzz_targets/NAME (its program and its seed folder), which scripts/fuzz reads.
set(FUZZ_TEST_SECONDS 4 CACHE STRING "How long each fuzz target runs as a CTest test")

function(add_fuzz_target name)
    if(NOT FUZZ)
        return()
    endif()
    cmake_parse_arguments(FUZZ_TARGET "" "" "SOURCES;LIBS;SEEDS;DEPENDS" ${ARGN})
    add_executable(${name} ${FUZZ_TARGET_SOURCES})
    target_link_libraries(${name} PRIVATE ${FUZZ_TARGET_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)

    set(seeds ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds.stamp)
    set(copy_seeds)
    if(FUZZ_TARGET_SEEDS)
        set(copy_seeds COMMAND ${CMAKE_COMMAND} -E copy ${FUZZ_TARGET_SEEDS} ${seeds})
    endif()
    # Seeds of the source tree are file dependencies; those made during the build are only as
    # new as the targets in DEPENDS.
    set(source_seeds)
    foreach(seed IN LISTS FUZZ_TARGET_SEEDS)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${seed}" NORMALIZE in_sources)
        if(in_sources)
            list(APPEND source_seeds ${seed})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
        ${copy_seeds}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${source_seeds} ${FUZZ_TARGET_DEPENDS}
        COMMENT "Collecting the seeds of ${name}")
    add_custom_target(${name}_seeds ALL DEPENDS ${stamp})
    add_dependencies(${name} ${name}_seeds)

    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets/${name}
         CONTENT "$<TARGET_FILE:${name}>\n${seeds}\n")
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/fuzz-run.sh --fresh ${name} $<TARGET_FILE:${name}>
                     ${seeds} ${CMAKE_CURRENT_BINARY_DIR}/${name}_run ${FUZZ_TEST_SECONDS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
