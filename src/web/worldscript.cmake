# Turns a shipped world's OBJ into a script that registers its text under its
# name: the page adds the script only when the world is chosen, and a script,
# unlike a fetch, loads from file:// as from any server. Run with cmake -P.
cmake_policy(VERSION 3.25)
file(READ "${OBJ}" text)
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
string(REPLACE "<" "\\x3c" text "${text}")
file(WRITE "${OUT}" "(globalThis.orvaneWorlds ??= {})[\"${NAME}\"] = \"${text}\";\n")
