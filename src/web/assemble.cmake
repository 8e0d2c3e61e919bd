# Puts the lab's page together: the template with the style, the core's
# script (its WebAssembly inside), the shipped scenes and the page's module
# written into it. Run with cmake -P; the arguments are the parts' paths.
cmake_policy(VERSION 3.25)
file(READ "${TEMPLATE}" html)
file(READ "${STYLE}" style)
file(READ "${CORE}" core)
# The page's module is its scripts one after the other, in the order given.
string(REPLACE "|" ";" script_files "${SCRIPTS}")
set(script "")
foreach(file IN LISTS script_files)
    file(READ "${file}" part)
    string(APPEND script "${part}\n")
endforeach()

# The page's module goes in without its comment lines and indentation, which
# are for its readers here: the page must stay within its weight.
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "\n${script}")
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
# A comment after code on its line goes too, where it follows ; , { or (.
string(REGEX REPLACE "([;,{(])[ \t]+// [^\n]*" "\\1" script "${script}")

# The style likewise, without its comments and indentation.
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" style "${style}")
string(REGEX REPLACE "\n[ \t]+" "\n" style "${style}")
string(REGEX REPLACE "\n\n+" "\n" style "${style}")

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
