# The browser site: the game as tiltwise.js + tiltwise.wasm, the packaged data folder preloaded as
# tiltwise.data, and the page (web/) beside them, all in ${CMAKE_BINARY_DIR}/site.
set(TILTWISE_WEB_PACKAGED "" CACHE PATH "The packaged data folder a desktop build made (its packaged_data target)")
if(NOT EXISTS ${TILTWISE_WEB_PACKAGED}/game.json)
  message(FATAL_ERROR "TILTWISE_WEB_PACKAGED holds no game.json; scripts/web.sh builds it first")
endif()
set(site ${CMAKE_BINARY_DIR}/site)
set_target_properties(tiltwise PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
# WebGL extensions are turned on one by one where the game uses them (gl::HasExtension), not all at the start.
# Web requests keep nothing in IndexedDB, so the start does not wait for a database of the fetch library's own.
target_link_options(tiltwise PRIVATE
  -Oz -fwasm-exceptions -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -lopenal
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sFETCH_SUPPORT_INDEXEDDB=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_tiltwise_state','_tiltwise_page_hidden']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','addRunDependency','removeRunDependency']"
  --preload-file ${TILTWISE_WEB_PACKAGED}@/packaged)
file(GLOB_RECURSE TILTWISE_PACKAGED_FILES CONFIGURE_DEPENDS ${TILTWISE_WEB_PACKAGED}/*)
set_property(TARGET tiltwise APPEND PROPERTY LINK_DEPENDS ${TILTWISE_PACKAGED_FILES})

file(GLOB TILTWISE_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TILTWISE_PAGE_FILES} ${site}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/content/art/hq/ball_hero.svg ${site}/icon.svg
  DEPENDS ${TILTWISE_PAGE_FILES} ${PROJECT_SOURCE_DIR}/content/art/hq/ball_hero.svg
  COMMENT "Copying the page into the site")
