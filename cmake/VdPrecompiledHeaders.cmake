# vd_precompile_headers()
#
# Called once every target is declared: gives each C++ target that uses Qt
# one of four precompiled headers (cmake/pch/), chosen by the most that the
# target links: Qt Core, Qt GUI, Qt's widgets, or GoogleTest with the widgets
# for the test programs. Each header is made once and every batch of every
# target of its kind reads it instead of parsing those headers again, which
# spares a tenth to a fifth of a batch's compile. A target sees only headers
# of libraries it links, as without them.
#
# GCC takes a precompiled header only where the macros it was made with are
# defined alike, and where no macro it looks at is defined anew; each header
# is therefore made by a target that links just its libraries, and every
# target is compiled with _REENTRANT, as the sound libraries ask of theirs
# (glibc no longer heeds it, but its headers look at it). GCC's -Winvalid-pch
# (which CMake adds) names a target that a header does not serve.
#
# The build option VD_PRECOMPILED_HEADERS (on by default) turns them off.
option(VD_PRECOMPILED_HEADERS "Precompile the Qt, standard library and GoogleTest headers" ON)
add_compile_definitions(_REENTRANT)

function(vd_precompile_headers)
  if(NOT VD_PRECOMPILED_HEADERS)
    return()
  endif()
  set(kinds tests widgets gui core)
  set(tests_header TestHeaders.h)
  set(tests_links Qt6::Widgets GTest::gtest)
  set(widgets_header QtWidgetsHeaders.h)
  set(widgets_links Qt6::Widgets)
  set(gui_header QtGuiHeaders.h)
  set(gui_links Qt6::Gui)
  set(core_header QtCoreHeaders.h)
  set(core_links Qt6::Core)

  _vd_cxx_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(kind IN LISTS kinds)
    set(maker vd_pch_${kind})
    add_library(${maker} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/PrecompiledHeaders.cpp)
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${maker} PRIVATE ${${kind}_links})
    target_precompile_headers(${maker} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${${kind}_header})
  endforeach()

  foreach(target IN LISTS targets)
    # Hidden symbols are decided as the headers are read: a target that
    # hides them parses its own.
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(visibility)
      continue()
    endif()
    foreach(kind IN LISTS kinds)
      set(serves TRUE)
      foreach(library IN LISTS ${kind}_links)
        _vd_links_to(${target} ${library} links)
        if(NOT links)
          set(serves FALSE)
        endif()
      endforeach()
      if(serves)
        target_precompile_headers(${target} REUSE_FROM vd_pch_${kind})
        _vd_compile_moc_file_alone(${target})
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# Most targets' file of moc output is empty or holds a few classes: reading a
# precompiled header (well over 100 MB) takes longer than compiling it alone.
function(_vd_compile_moc_file_alone target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(folder ${target} AUTOGEN_BUILD_DIR)
  if(NOT folder)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(folder ${binary_dir}/${target}_autogen)
  endif()
  set_source_files_properties(${folder}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Sets out_var to the targets declared in `dir` and the folders below it
# that compile C++ sources of their own.
function(_vd_cxx_targets dir out_var)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _vd_cxx_targets(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Sets out_var to whether `target` links `library`, itself or through the
# libraries it links.
function(_vd_links_to target library out_var)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current STREQUAL library)
      set(${out_var} TRUE PARENT_SCOPE)
      return()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out_var} FALSE PARENT_SCOPE)
endfunction()
