# The layer check at configure time: no source includes a file of a higher layer and no target
# links a library of one (the table of layers is in cmake/check_layers.py). Included last by the
# top-level CMakeLists.txt, when every target exists. The host build also runs the include scan as
# the test layer_includes, since sources change without a new configure.

function(collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        collect_targets(${subdir} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(check_layers)
    collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(text "")
    foreach(target IN LISTS targets)
        get_target_property(dir ${target} SOURCE_DIR)
        string(APPEND text "target ${target} ${dir}\n")
        get_target_property(type ${target} TYPE)
        set(linked)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(linked ${target} LINK_LIBRARIES)
        endif()
        get_target_property(interface_linked ${target} INTERFACE_LINK_LIBRARIES)
        # A static library's private links show as $<LINK_ONLY:name> in its interface; a public
        # one is in both lists.
        set(libraries ${linked} ${interface_linked})
        list(TRANSFORM libraries REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
        list(REMOVE_DUPLICATES libraries)
        foreach(library IN LISTS libraries)
            if(TARGET "${library}")
                string(APPEND text "link ${target} ${library}\n")
            endif()
        endforeach()
    endforeach()
    set(links_file ${CMAKE_BINARY_DIR}/layer_links.txt)
    file(WRITE ${links_file} "${text}")
    execute_process(
        COMMAND python3 ${PROJECT_SOURCE_DIR}/cmake/check_layers.py ${PROJECT_SOURCE_DIR}
                --links ${links_file}
        OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "A folder reaches up to a higher layer:\n${report}")
    elseif(report)
        message(STATUS "${report}")
    endif()
endfunction()

check_layers()

if(NOT WIN32 AND NOT FUZZ)
    add_test(NAME layer_includes
             COMMAND python3 ${PROJECT_SOURCE_DIR}/cmake/check_layers.py ${PROJECT_SOURCE_DIR})
    set_tests_properties(layer_includes PROPERTIES LABELS host)
endif()
