# One place for the compiler's warnings and the sanitizers; every target links folioset_warnings.
add_library(folioset_warnings INTERFACE)
target_compile_options(folioset_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(FOLIOSET_WERROR)
    target_compile_options(folioset_warnings INTERFACE -Werror)
endif()
if(FOLIOSET_SANITIZE)
    target_compile_options(folioset_warnings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(folioset_warnings INTERFACE -fsanitize=address,undefined)
endif()
