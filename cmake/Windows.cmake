# The Windows build (MinGW-w64, cross-compiled on Linux): what the program needs beside
# itself at run time, and, when cross-compiling, Wine to run its tests.
enable_language(RC)

# The compiler's runtime: the C++ library, its exception support and the thread library.
set(PARCHWISE_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${dll}")
    endif()
    list(APPEND PARCHWISE_RUNTIME_DLLS ${path})
endforeach()

get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(PARCHWISE_QT_BIN ${qt_core_dll} DIRECTORY)

if(CMAKE_CROSSCOMPILING)
    set(dll_folders ${PARCHWISE_QT_BIN})
    foreach(dll IN LISTS PARCHWISE_RUNTIME_DLLS)
        get_filename_component(folder ${dll} DIRECTORY)
        list(APPEND dll_folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES dll_folders)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/wine/run.sh ${PROJECT_BINARY_DIR}/wine
        ${dll_folders} --)
    # The same by hand: build-windows/wine-run build-windows/ParchwiseConfigurator.exe
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/wine-run CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$@\"\n" @ONLY)
    file(CHMOD ${PROJECT_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
