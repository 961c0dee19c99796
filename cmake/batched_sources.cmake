# Small source files of one program compiled a few at a time as one unit:
# most of what such a file costs is the headers and templates every file of
# the program shares, which a unit parses once.
#
# serivox_batched_units(<out> <name> ROOT <dir> SIZE <n> FILES <paths...>
#                       [BEFORE <text>] [AFTER <text>])
# Sets <out> to the generated units of program <name>, each holding up to
# SIZE of FILES (absolute paths under ROOT, which must be an include folder of
# the program). A unit first includes every header its files include outside
# a conditional, then includes each file inside a namespace of its own,
# serivox_batch_<k> for the k-th file, so that helpers of the same name in two
# files stay apart (their own include lines then find the headers already
# read). BEFORE and AFTER are written around each file's namespace, with
# @NAME@ standing for the file's name without its extension (to rename an
# entry point each file defines under the same name). A unit is written again
# only when its text changes, and the tree is configured again when a file
# changes, so that a new include line reaches the top of its unit.
function(serivox_batched_units out name)
  cmake_parse_arguments(ARG "" "ROOT;SIZE;BEFORE;AFTER" "FILES" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})
  list(LENGTH ARG_FILES count)
  set(result)
  set(unit 0)
  set(first 0)
  while(first LESS count)
    math(EXPR end "${first} + ${ARG_SIZE}")
    set(includes "")
    set(body "")
    set(k ${first})
    while(k LESS end AND k LESS count)
      list(GET ARG_FILES ${k} path)
      get_filename_component(dir ${path} DIRECTORY)
      get_filename_component(stem ${path} NAME_WE)
      file(STRINGS ${path} lines REGEX "^#[ \t]*(include|if|endif)")
      set(depth 0)
      foreach(line IN LISTS lines)
        if(line MATCHES "^#[ \t]*if")
          math(EXPR depth "${depth} + 1")
        elseif(line MATCHES "^#[ \t]*endif")
          math(EXPR depth "${depth} - 1")
        elseif(depth EQUAL 0)
          # A header beside the file is named from the root, like the files
          # themselves, so that the text of a unit is the same in every clone
          # and the compiler cache can share it.
          if(line MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(header ${CMAKE_MATCH_1})
            if(EXISTS ${dir}/${header})
              file(RELATIVE_PATH header ${ARG_ROOT} ${dir}/${header})
              set(line "#include \"${header}\"")
            endif()
          endif()
          string(APPEND includes "${line}\n")
        endif()
      endforeach()
      file(RELATIVE_PATH name_in_root ${ARG_ROOT} ${path})
      string(REPLACE "@NAME@" "${stem}" before "${ARG_BEFORE}")
      string(REPLACE "@NAME@" "${stem}" after "${ARG_AFTER}")
      string(APPEND body "${before}namespace serivox_batch_${k} {\n#include \"${name_in_root}\"\n}  // namespace serivox_batch_${k}\n${after}")
      math(EXPR k "${k} + 1")
    endwhile()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch${unit}.cpp)
    set(text "// Generated when the tree is configured: files compiled as one unit.\n${includes}\n${body}")
    set(old "")
    if(EXISTS ${file})
      file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${file} "${text}")
    endif()
    list(APPEND result ${file})
    math(EXPR unit "${unit} + 1")
    set(first ${end})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
