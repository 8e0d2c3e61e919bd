# Every target of the project links this to get the same strict warnings;
# third-party headers come in as system headers and stay quiet.
add_library(orvane_warnings INTERFACE)
if(MSVC)
    target_compile_options(orvane_warnings INTERFACE /W4 /permissive- /utf-8)
else()
    target_compile_options(orvane_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
        -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
endif()

# The geometry is checked to the last bit against hand-worked numbers, so no
# target may fuse a multiply and an add behind the code's back (clang does by
# default); everything that links the warnings gets this too.
add_library(orvane_exact_fp INTERFACE)
if(NOT MSVC)
    target_compile_options(orvane_exact_fp INTERFACE -ffp-contract=off)
endif()
target_link_libraries(orvane_warnings INTERFACE orvane_exact_fp)
