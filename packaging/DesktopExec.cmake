# orvanta_desktop_exec(<var> <path>): <path> as the command of a launcher's Exec key. The Desktop
# Entry rules want a path with a space or another reserved character in double quotes (where '"',
# '`', '$' and '\' take a backslash) and every '%' doubled; the key file then doubles each '\'.
# A plain path stays bare, as launchers and package checkers read it best.
function(orvanta_desktop_exec var path)
  string(REPLACE "%" "%%" value "${path}")
  if(value MATCHES "[] \t\n\"'\\\\<>~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
