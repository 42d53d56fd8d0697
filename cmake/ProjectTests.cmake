# add_unit_test(NAME SOURCES file... LIBS lib...)
# One GoogleTest program. On the host every test case becomes a CTest test; a Windows test
# program is one CTest test run under Wine in the build folder's prefix.
function(add_unit_test name)
    cmake_parse_arguments(TEST "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE ${TEST_LIBS} gtest_main)
    if(WIN32)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
    else()
        gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES LABELS host)
    endif()
endfunction()
