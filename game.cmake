# The game: shell, helpers, frame, menus, steps, eating view.
file(GLOB game_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp
  ${PROJECT_SOURCE_DIR}/common/*.cpp
  ${PROJECT_SOURCE_DIR}/menus/*.cpp
  ${PROJECT_SOURCE_DIR}/steps/*.cpp
  ${PROJECT_SOURCE_DIR}/eating/*.cpp)
# How the bridge reaches the activity is picked by the link: the C++ stand-in in `game`, the
# Java activity over JNI in the phone's library (jni.cmake).
list(REMOVE_ITEM game_sources ${PROJECT_SOURCE_DIR}/app/BridgeStandIn.cpp)
add_library(game_objects OBJECT ${game_sources})
target_include_directories(game_objects PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(game_objects PUBLIC engine)
add_library(game STATIC $<TARGET_OBJECTS:game_objects> ${PROJECT_SOURCE_DIR}/app/BridgeStandIn.cpp)
target_include_directories(game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(game PUBLIC engine)

# The desktop program: its activity, trace and script replay (a library, so tests reach them),
# and the program itself.
if(TARGET engine_sdl)
  find_package(nlohmann_json REQUIRED)
  file(GLOB desktop_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/desktop/*.cpp
       ${PROJECT_SOURCE_DIR}/desktop/autoplay/*.cpp)
  list(REMOVE_ITEM desktop_sources ${PROJECT_SOURCE_DIR}/desktop/main.cpp)
  add_library(desktop_lib STATIC ${desktop_sources})
  target_link_libraries(desktop_lib PUBLIC game engine_sdl nlohmann_json::nlohmann_json)

  # The program finds its pack from its own folder: installed, bin/../share/chaatcart/assets; in
  # the build tree, desktop/../assets. No absolute path is compiled in.
  include(GNUInstallDirs)
  set(CHAATCART_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/chaatcart/assets)
  file(RELATIVE_PATH assets_from_bin /${CMAKE_INSTALL_BINDIR} /${CHAATCART_INSTALL_ASSETS})
  # The size of every picture of the manifest, for the placeholders of pictures that cannot be
  # used (made again whenever the manifest changes).
  set(manifest ${PROJECT_SOURCE_DIR}/tools/assetgen/manifest.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(STRINGS ${manifest} picture_rows REGEX "^[^#\t][^\t]*\t+picture\t+[0-9]+x[0-9]+")
  set(PICTURE_SIZE_ROWS "")
  foreach(row IN LISTS picture_rows)
    if(row MATCHES "^([^#\t][^\t]*)\t+picture\t+([0-9]+)x([0-9]+)")
      string(APPEND PICTURE_SIZE_ROWS "    {\"${CMAKE_MATCH_1}\", {${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}}},\n")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/desktop/picture_sizes.inc.in
                 ${CMAKE_BINARY_DIR}/generated/picture_sizes.inc @ONLY)
  target_include_directories(desktop_lib PRIVATE ${CMAKE_BINARY_DIR}/generated)

  if(NOT CHAATCART_ASSET_DIR)
    set(CHAATCART_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
  endif()
  file(RELATIVE_PATH assets_in_build ${CMAKE_BINARY_DIR}/desktop ${CHAATCART_ASSET_DIR})
  add_executable(chaatcart ${PROJECT_SOURCE_DIR}/desktop/main.cpp)
  target_compile_definitions(chaatcart PRIVATE CHAATCART_INSTALLED_ASSETS="${assets_from_bin}"
                                               CHAATCART_BUILD_ASSETS="${assets_in_build}"
                                               CHAATCART_VERSION="${PROJECT_VERSION}")
  target_link_libraries(chaatcart PRIVATE desktop_lib)
  set_target_properties(chaatcart PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/desktop)
  if(TARGET assets)
    add_dependencies(chaatcart assets)
  endif()
endif()
