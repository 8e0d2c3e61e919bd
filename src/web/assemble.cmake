# Puts the lab's page together: the template with the style, the core's
# script (its WebAssembly inside), the shipped scenes and the page's module
# written into it. Run with cmake -P; the arguments are the parts' paths.
cmake_policy(VERSION 3.25)
file(READ "${TEMPLATE}" html)
# The page's own markup without its indentation: a line's break stays, so
# that what the browser shows is the same.
string(REGEX REPLACE "\n[ \t]+" "\n" html "${html}")
file(READ "${STYLE}" style)
file(READ "${CORE}" core)
# The page's module is its scripts one after the other, in the order given.
string(REPLACE "|" ";" script_files "${SCRIPTS}")
set(script "")
foreach(file IN LISTS script_files)
    file(READ "${file}" part)
    string(APPEND script "${part}\n")
endforeach()

# The page's module, its style and the core's script around its WebAssembly
# go in minified by esbuild: the page must stay within its weight. Each is
# written to a file of its own in WORK and read back as esbuild wrote it,
# its non-ASCII text kept as UTF-8 (shorter than escapes). The core's script
# stays a classic script, its one global (createOrvaneCore) unrenamed.
function(minify variable file)
    file(WRITE "${WORK}/${file}" "${${variable}}")
    execute_process(
        COMMAND "${ESBUILD}" --minify --charset=utf8 --log-level=warning ${ARGN} "${WORK}/${file}"
        OUTPUT_VARIABLE minified
        ERROR_VARIABLE problems
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "esbuild could not minify ${file}: ${problems}")
    endif()
    set(${variable} "${minified}" PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY "${WORK}")
minify(script page.mjs --format=esm)
minify(style lab.css)
minify(core orvane-core.js)

# A script's text must not end the element it stands in.
foreach(part core script)
    string(REPLACE "</script" "<\\/script" ${part} "${${part}}")
endforeach()

# The scenes as one JSON object, name to text.
string(REPLACE "|" ";" scene_files "${SCENES}")
set(scenes "{")
set(separator "")
foreach(file IN LISTS scene_files)
    get_filename_component(name "${file}" NAME_WE)
    file(READ "${file}" text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "</" "<\\/" text "${text}")
    string(APPEND scenes "${separator}\"${name}\": \"${text}\"")
    set(separator ", ")
endforeach()
string(APPEND scenes "}")

string(REPLACE "/*@STYLE@*/" "${style}" html "${html}")
string(REPLACE "/*@CORE@*/" "${core}" html "${html}")
string(REPLACE "/*@SCENES@*/" "${scenes}" html "${html}")
string(REPLACE "/*@PAGE@*/" "${script}" html "${html}")
file(WRITE "${OUT}" "${html}")
