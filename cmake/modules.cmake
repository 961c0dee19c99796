# Modules loaded at run time (the shape plug-ins, later the scripting module)
# and the programs that load them.
#
# Layout, the same in the build tree as in an installation: the program in
# bin/, its modules in lib/serivox4/<kind>/ beside it. The loader finds them
# from the real path of the running executable only.
set(SERIVOX_RUNTIME_DIR ${PROJECT_BINARY_DIR}/bin)
set(SERIVOX_MODULE_ROOT ${PROJECT_BINARY_DIR}/lib/serivox4)
set(SERIVOX_PRIMITIVES_DIR ${SERIVOX_MODULE_ROOT}/primitives)

# serivox_module_host(<executable> [WITH <library>...])
#
# A module takes the platform from the program that loads it rather than
# carrying a copy of its own: the executable exports its symbols, and the
# libraries a module calls into (serivox_resources and serivox_platform, and
# those named after WITH) are linked whole, so that what the module needs is
# there even where the executable itself never calls it.
function(serivox_module_host target)
  cmake_parse_arguments(ARG "" "" "WITH" ${ARGN})
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  # A library named twice would be linked whole twice: its symbols defined twice.
  set(libraries serivox_resources serivox_platform ${ARG_WITH})
  list(REMOVE_DUPLICATES libraries)
  # The whole archives go first among the link options; where the same
  # archive comes again among the libraries it adds nothing. (Linking them
  # through $<LINK_LIBRARY:WHOLE_ARCHIVE> repeats a library that several
  # others link, which defines its symbols twice.)
  foreach(library IN LISTS libraries)
    target_link_libraries(${target} PRIVATE ${library})
    target_link_options(${target} PRIVATE
      "SHELL:-Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive")
  endforeach()
endfunction()

# What the scripting module (src/scripting) takes from the program that loads
# it: the options record, the profile, the program folder and the system
# macro list live there once. A program that loads the module names these
# after WITH.
set(SERIVOX_SCRIPTING_HOST_LIBRARIES serivox_appkit serivox_model serivox_settings)

# serivox_shape_module(<name> SOURCES <file>... [LIBS <library>...])
#
# A shape plug-in: a module named <name>.so (no prefix) in the primitives
# folder. Only the three entry points are exported (the version script), all
# else is hidden, and every relocation is bound at load time into read-only
# memory. The module's own code is compiled in; the platform comes from the
# program (serivox_module_host), so the module links no library of ours.
function(serivox_shape_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${SERIVOX_PRIMITIVES_DIR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${SERIVOX_SOURCE_ROOT})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/shape_module.map
    -Wl,-z,now -Wl,-z,relro)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/shape_module.map)
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()
