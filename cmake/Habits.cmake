# Habits the build keeps: clang-format (format-check, format) and clang-tidy on the core
# libraries (FOLIOSET_CLANG_TIDY).
find_program(FOLIOSET_CLANG_FORMAT NAMES clang-format clang-format-14)
if(FOLIOSET_CLANG_FORMAT)
    add_custom_target(format-check
        COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${FOLIOSET_CLANG_FORMAT}
                -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/FormatCheck.cmake
        COMMENT "Checking the formatting of every C++ file"
        VERBATIM)
    add_custom_target(format
        COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${FOLIOSET_CLANG_FORMAT}
                -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DFIX=ON
                -P ${PROJECT_SOURCE_DIR}/cmake/FormatCheck.cmake
        COMMENT "Formatting every C++ file"
        VERBATIM)
endif()

# clang-tidy (.clang-tidy) runs with the compiler on the libraries below the window: core,
# docx, word, transfer, engine, headerfooter, doclist, cli. Any finding fails the build.
option(FOLIOSET_CLANG_TIDY "Run clang-tidy on the core libraries while they compile" OFF)
if(FOLIOSET_CLANG_TIDY)
    find_program(FOLIOSET_CLANG_TIDY_EXE NAMES clang-tidy clang-tidy-14 REQUIRED)
    set(FOLIOSET_CLANG_TIDY_COMMAND ${FOLIOSET_CLANG_TIDY_EXE} --quiet --warnings-as-errors=*)
endif()

# Called by each core library's CMakeLists.txt.
function(folioset_tidy target)
    if(FOLIOSET_CLANG_TIDY)
        set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "${FOLIOSET_CLANG_TIDY_COMMAND}")
    endif()
endfunction()
