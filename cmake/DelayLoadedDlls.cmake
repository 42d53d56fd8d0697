# The Windows DLLs that are no KnownDLLs are loaded only when first called, from System32 alone
# (app/system_dll_search_win.cpp). Imported directly, such a DLL would be looked for beside the
# program before any of its code could restrict the search, and a DLL of that name planted in a
# download folder would run inside the installer.
#
# add_delay_loaded_dll(NAME) sets the variable delayed_NAME, which libraries link instead of the
# import library NAME: a delay import library that dlltool makes from cmake/delay_loaded/NAME.def, the functions
# the installer calls (a call to one not listed there fails to link). Each is also named to the
# linker as undefined: GNU ld otherwise drops the loading stub of a function that is only called
# through its __imp_ pointer (every function declared dllimport), leaving that pointer null.
function(add_delay_loaded_dll name)
    set(def ${PROJECT_SOURCE_DIR}/cmake/delay_loaded/${name}.def)
    set(library ${CMAKE_BINARY_DIR}/delay_loaded/lib${name}_delayed.a)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    if(NOT EXISTS ${library} OR ${def} IS_NEWER_THAN ${library})
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delay_loaded)
        execute_process(COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${def}
                                --dllname ${name}.dll --output-delaylib ${library}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(STRINGS ${def} functions REGEX "^[A-Za-z_][A-Za-z0-9_]*@[0-9]+$")
    list(TRANSFORM functions PREPEND "-Wl,-u,_")
    set(delayed_${name} ${library} ${functions} PARENT_SCOPE)
endfunction()

if(WIN32)
    foreach(dll bcrypt gdiplus urlmon version wininet)
        add_delay_loaded_dll(${dll})
    endforeach()
endif()
