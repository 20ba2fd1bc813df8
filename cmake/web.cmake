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

# The page's fonts: scripts/web_fonts.py cuts each face fonts.json names to the characters
# the game's texts use (the text_chars tool, built for this machine, lists the tables'
# characters per language) and writes the page's own fonts.json; the desktop's stays as
# it is. Cut again only when the texts, the content, the code's literals or the fonts
# change; the cut faces are kept in the build tree.
function(orv_web_fonts)
  set(out ${CMAKE_BINARY_DIR}/webfonts)
  find_program(ORVELLE_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_program(ORVELLE_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  # The Python that has fonttools: the one pyftsubset names, not whichever is first on PATH.
  file(STRINGS ${ORVELLE_PYFTSUBSET} shebang LIMIT_COUNT 1)
  string(REGEX REPLACE "^#! *([^ ]+).*" "\\1" python "${shebang}")
  file(GLOB texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/texts/*.cpp ${PROJECT_SOURCE_DIR}/src/texts/*.h)
  set(table_sources ${texts})
  list(FILTER table_sources INCLUDE REGEX "\\.cpp$")
  list(FILTER table_sources EXCLUDE REGEX "/help_texts\\.cpp$")  # compiled into the tool itself
  add_custom_command(OUTPUT ${out}/text_chars
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${ORVELLE_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR}/src
      ${PROJECT_SOURCE_DIR}/tools/text_chars.cpp ${table_sources} -o ${out}/text_chars
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/text_chars.cpp ${texts}
    COMMENT "Building the text_chars tool for this machine" VERBATIM)
  add_custom_command(OUTPUT ${out}/chars.json
    COMMAND sh -c "\"$1\" >\"$2.new\" && mv \"$2.new\" \"$2\"" sh ${out}/text_chars ${out}/chars.json
    DEPENDS ${out}/text_chars
    COMMENT "Listing the characters of the game's texts" VERBATIM)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  file(READ ${PROJECT_SOURCE_DIR}/content/fonts.json fonts)
  string(REGEX MATCHALL "\"/usr/share/fonts/[^\"]+\"" font_files "${fonts}")
  list(REMOVE_DUPLICATES font_files)
  list(TRANSFORM font_files REPLACE "\"" "")
  list(FILTER font_files INCLUDE REGEX ".")
  set(installed)
  foreach(font IN LISTS font_files)
    if(EXISTS ${font})
      list(APPEND installed ${font})
    endif()
  endforeach()
  set(jobs $ENV{WEB_JOBS})
  if(NOT jobs)
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  add_custom_command(OUTPUT ${out}/manifest.js ${out}/base/fonts.json
    COMMAND ${python} ${PROJECT_SOURCE_DIR}/scripts/web_fonts.py --chars ${out}/chars.json
      --content ${PROJECT_SOURCE_DIR}/content --sources ${PROJECT_SOURCE_DIR}/src --out ${out}
      --packages ${CMAKE_BINARY_DIR} --jobs ${jobs}
    DEPENDS ${out}/chars.json ${PROJECT_SOURCE_DIR}/scripts/web_fonts.py ${inputs} ${installed}
    COMMENT "Cutting the fonts to the game's texts" VERBATIM)
  add_custom_target(orv_web_fonts DEPENDS ${out}/manifest.js ${out}/base/fonts.json)
endfunction()

# orv_web_page(target): the program as build/web/index.html with its .js, .wasm and the
# content in a .data file the page loads first, with the page's fonts.json and Latin
# faces in it; the other faces are the fonts-*.bin packages src/engine/web/web_fonts.js
# fetches by language.
function(orv_web_page target)
  # The browser's services (engine/web) stand in for the desktop programs; the boot picks them.
  orv_layer(orv_web engine/web USES orv_engine_core orv_raster PRIVATE orv_sdl)
  target_link_libraries(orv_boot PRIVATE orv_web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html)
  file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  orv_web_fonts()
  add_dependencies(${target} orv_web_fonts)
  set(fonts ${CMAKE_BINARY_DIR}/webfonts)
  # (SHELL: keeps CMake from merging the repeated flags; the quotes keep the patterns
  # from the shell.)
  set(preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file '*.py'" "SHELL:--exclude-file '*.md'" "SHELL:--exclude-file '*/sound/music'"
    "SHELL:--exclude-file '${PROJECT_SOURCE_DIR}/content/fonts.json'"
    "SHELL:--preload-file ${fonts}/base@/content")
  set(pre ${PROJECT_SOURCE_DIR}/packaging/web/pre.js)
  set(shell ${PROJECT_SOURCE_DIR}/packaging/web/shell.html)
  set(web ${PROJECT_SOURCE_DIR}/src/engine/web)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre} ${shell} ${fonts}/manifest.js
    ${fonts}/base/fonts.json ${web}/web_fonts.js ${web}/web_fonts_library.js)
  target_link_options(${target} PRIVATE --pre-js ${pre} --shell-file ${shell} -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
    # After pre.js, which turns the address into the command line --lang is read from.
    "SHELL:--pre-js ${fonts}/manifest.js" "SHELL:--pre-js ${web}/web_fonts.js" "SHELL:--js-library ${web}/web_fonts_library.js"
    # The SDL port adds these JavaScript helpers itself; our own SDL needs them asked for.
    # (From a file: their names begin with a $, which no quoting carries through CMake,
    # Ninja and the shell alike.)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json ${preload}
    # The page reads its address into a command line before it starts main (pre.js);
    # the data folder is kept in the browser's IndexedDB.
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_orv_page_command_line -lidbfs.js)
endfunction()
