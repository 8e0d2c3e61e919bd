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
