# The browser build: emscripten (emcmake) against the static libraries that
# scripts/web.sh builds from Debian's source packages into one prefix. Emscripten's own
# library ports download from the internet, so none is used: every library is linked by
# its path (a bare -lSDL2_mixer would pull in the port).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ORVELLE_WEB needs emscripten's toolchain: configure through emcmake (see scripts/web.sh)")
endif()
set(ORVELLE_WEB_PREFIX ${PROJECT_SOURCE_DIR}/build/web-libs/prefix CACHE PATH "The libraries built for the browser")
if(NOT EXISTS ${ORVELLE_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "no browser libraries in ${ORVELLE_WEB_PREFIX}: run scripts/web.sh --libs")
endif()
list(APPEND CMAKE_PREFIX_PATH ${ORVELLE_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${ORVELLE_WEB_PREFIX})

# The game reports content errors by exception, in the browser as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(lib ${ORVELLE_WEB_PREFIX}/lib)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${ORVELLE_WEB_PREFIX}/include/SDL2 ${ORVELLE_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${lib}/libSDL2_ttf.a ${lib}/libSDL2_image.a ${lib}/libSDL2_mixer.a
  ${lib}/libSDL2.a ${lib}/libharfbuzz.a ${lib}/libfreetype.a ${lib}/libpng16.a ${lib}/libz.a)
# No fontconfig in a page: the fonts are files the page loads, named in fonts.json.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
target_compile_definitions(PkgConfig::FONTCONFIG INTERFACE ORVELLE_NO_FONTCONFIG)
# The content sits at the root of the page's file system.
set(ORVELLE_CONTENT_DIR /content)

# orv_web_page(target): the program as build/web/index.html with its .js, .wasm and the
# content in a .data file the page loads first. The installed fonts fonts.json names go
# in at their own paths.
function(orv_web_page target)
  # The browser's services (engine/web) stand in for the desktop programs; the boot picks them.
  orv_layer(orv_web engine/web USES orv_engine_core orv_raster PRIVATE orv_sdl)
  target_link_libraries(orv_boot PRIVATE orv_web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(READ ${PROJECT_SOURCE_DIR}/content/fonts.json fonts)
  string(REGEX MATCHALL "\"/usr/share/fonts/[^\"]+\"" font_files "${fonts}")
  list(REMOVE_DUPLICATES font_files)
  # (SHELL: keeps CMake from merging the repeated flags; the quotes keep the patterns
  # from the shell.)
  set(preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file '*.py'" "SHELL:--exclude-file '*.md'" "SHELL:--exclude-file '*/sound/music'")
  foreach(quoted IN LISTS font_files)
    string(REPLACE "\"" "" font ${quoted})
    if(EXISTS ${font})
      list(APPEND preload "SHELL:--preload-file ${font}@${font}")
    endif()
  endforeach()
  set(pre ${PROJECT_SOURCE_DIR}/packaging/web/pre.js)
  set(shell ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre} ${shell})
  target_link_options(${target} PRIVATE --pre-js ${pre} --shell-file ${shell} -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
    # The SDL port adds these JavaScript helpers itself; our own SDL needs them asked for.
    # (From a file: their names begin with a $, which no quoting carries through CMake,
    # Ninja and the shell alike.)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json ${preload}
    # The page reads its address into a command line before it starts main (pre.js);
    # the data folder is kept in the browser's IndexedDB.
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_orv_page_command_line -lidbfs.js)
endfunction()
