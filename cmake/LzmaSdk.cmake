# The LZMA SDK's 7z reader, MD5 and SHA-256 (with its SHA-instruction variant, chosen at run time), built from the C sources that scripts/bootstrap unpacks.
# Every coder that 7zz writes by default is built in: stored, LZMA, LZMA2, PPMd and the BCJ, BCJ2,
# ARM, ARM64 and Delta filters (7zDec.c enables the filters unless told otherwise; PPMd needs
# Z7_PPMD_SUPPORT).
# scripts/bootstrap unpacks them into BUILD_DIR/deps (build/deps unless BUILD_DIR says otherwise),
# beside the sides' folders; a build folder elsewhere (cmake -B /anywhere) finds them in build/deps
# of the source tree. LZMA_SDK_DIR names another copy.
set(lzma_sdk_default ${CMAKE_BINARY_DIR}/../deps/lzma-sdk/C)
if(NOT EXISTS ${lzma_sdk_default}/7zArcIn.c)
    set(lzma_sdk_default ${PROJECT_SOURCE_DIR}/build/deps/lzma-sdk/C)
endif()
set(LZMA_SDK_DIR ${lzma_sdk_default} CACHE PATH "LZMA SDK C sources (the folder holding 7zArcIn.c)")
if(NOT EXISTS ${LZMA_SDK_DIR}/7zArcIn.c)
    message(FATAL_ERROR "LZMA SDK sources not found in ${LZMA_SDK_DIR}: run scripts/bootstrap "
                        "(it unpacks them into ${PROJECT_SOURCE_DIR}/build/deps, or BUILD_DIR/deps "
                        "with BUILD_DIR set), or name the folder holding 7zArcIn.c with "
                        "-DLZMA_SDK_DIR=...")
endif()
# The reader must not be built without the mends of cmake/lzma-sdk.patch (a comment it adds).
file(STRINGS ${LZMA_SDK_DIR}/7zArcIn.c lzma_sdk_patched REGEX "names property given twice")
if(NOT lzma_sdk_patched)
    message(FATAL_ERROR "The LZMA SDK sources in ${LZMA_SDK_DIR} lack cmake/lzma-sdk.patch; "
                        "run scripts/bootstrap")
endif()

set(lzma_sdk_sources
    7zAlloc.c 7zArcIn.c 7zBuf.c 7zBuf2.c 7zCrc.c 7zCrcOpt.c 7zDec.c 7zFile.c 7zStream.c
    Bcj2.c Bra.c Bra86.c BraIA64.c CpuArch.c Delta.c Lzma2Dec.c LzmaDec.c Ppmd7.c Ppmd7Dec.c
    Md5.c Sha256.c Sha256Opt.c)
list(TRANSFORM lzma_sdk_sources PREPEND ${LZMA_SDK_DIR}/)

# lzma_sdk_compile_options(TARGET): how the SDK's sources are built, for lzma_sdk and for a test's
# library of SDK sources of its own.
function(lzma_sdk_compile_options target)
    target_include_directories(${target} SYSTEM PUBLIC ${LZMA_SDK_DIR})
    target_compile_definitions(${target} PRIVATE Z7_PPMD_SUPPORT Z7_EXTRACT_ONLY)
    # Third-party code: its warnings are not ours to fix. It reads words from unaligned addresses
    # on purpose where the processor allows it, which the alignment sanitizer would stop.
    target_compile_options(${target} PRIVATE -w)
    if(NOT WIN32 AND SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=alignment)
    endif()
    # 32-bit Windows keeps the stack aligned to 4 bytes only, while the SHA-instruction code keeps
    # 16-byte vectors on it: each function realigns its own frame.
    if(WIN32)
        target_compile_options(${target} PRIVATE -mincoming-stack-boundary=2)
    endif()
endfunction()

add_library(lzma_sdk STATIC ${lzma_sdk_sources})
lzma_sdk_compile_options(lzma_sdk)
