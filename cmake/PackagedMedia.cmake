# Finds, at configure time, what the game folder takes from installed packages: OGRE's plug-in and media
# folders (from OGRE's CMake package), CEGUI's TaharezLook (from pkg-config) and the Comfortaa font. Nothing
# here names a machine path: a library installed elsewhere is followed by reconfiguring.

foreach(needed "${OGRE_PLUGIN_DIR}/RenderSystem_GL.so" "${OGRE_MEDIA_DIR}/packs/SdkTrays.zip"
               "${OGRE_MEDIA_DIR}/ShadowVolume")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "OGRE reports ${needed}, which does not exist: is libogre-1.12-dev complete?")
  endif()
endforeach()
message(STATUS "OGRE plug-ins: ${OGRE_PLUGIN_DIR}")
message(STATUS "OGRE media: ${OGRE_MEDIA_DIR}")

pkg_get_variable(KV_CEGUI_DATA_DIR CEGUI-0 datafiles)
set(KV_PACKAGED_GUI)
foreach(look imagesets/TaharezLook.imageset imagesets/TaharezLook.png looknfeel/TaharezLook.looknfeel)
  if(NOT EXISTS "${KV_CEGUI_DATA_DIR}/${look}")
    message(FATAL_ERROR "CEGUI's data folder (${KV_CEGUI_DATA_DIR}) has no ${look}: install libcegui-mk2-data")
  endif()
  list(APPEND KV_PACKAGED_GUI "${KV_CEGUI_DATA_DIR}/${look}")
endforeach()
message(STATUS "CEGUI look: ${KV_CEGUI_DATA_DIR}")

set(kv_font_dirs)
foreach(prefix ${CMAKE_SYSTEM_PREFIX_PATH})
  list(APPEND kv_font_dirs "${prefix}/share/fonts")
endforeach()
find_file(KV_COMFORTAA_FONT Comfortaa-Regular.ttf PATHS ${kv_font_dirs}
  PATH_SUFFIXES truetype/comfortaa comfortaa NO_DEFAULT_PATH)
if(NOT KV_COMFORTAA_FONT)
  message(FATAL_ERROR "Comfortaa-Regular.ttf not found under ${kv_font_dirs}: install fonts-comfortaa")
endif()
list(APPEND KV_PACKAGED_GUI "${KV_COMFORTAA_FONT}")
get_filename_component(KV_COMFORTAA_DIR "${KV_COMFORTAA_FONT}" DIRECTORY)
message(STATUS "GUI font: ${KV_COMFORTAA_FONT}")
string(REPLACE ";" "," KV_PACKAGED_GUI_ARG "${KV_PACKAGED_GUI}")

# Writes the game's and posetool's plugins and resources files into the game folder from their templates. A build folder made before
# these were generated may still hold links to the source tree's old copies: those links go first, so the
# write never lands in the source tree.
function(kv_write_engine_config game_dir)
  foreach(cfg plugins.cfg resources.cfg posetool_plugins.cfg posetool_resources.cfg)
    if(IS_SYMLINK "${game_dir}/${cfg}")
      file(REMOVE "${game_dir}/${cfg}")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/cmake/${cfg}.in "${game_dir}/${cfg}" @ONLY)
  endforeach()
endfunction()
