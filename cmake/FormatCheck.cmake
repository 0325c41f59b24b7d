# Run as a script by the format-check and format targets:
#   cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... [-DFIX=ON] -P FormatCheck.cmake
# Every C++ file under src/, tests/ and bench/ must be as clang-format (.clang-format) writes it.
file(GLOB_RECURSE files
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h)
list(SORT files)
if(FIX)
    execute_process(COMMAND ${CLANG_FORMAT} -i ${files} RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Some files are not formatted as clang-format writes them; "
                        "run `cmake --build <build dir> --target format` to format them.")
endif()
