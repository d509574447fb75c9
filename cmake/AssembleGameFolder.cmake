# Assembles the game folder DST from the hand-written content folder SRC. Entries are linked with relative
# links, so edits to data need no rebuild and the folder still works after the checkout is moved. Config and
# Save are real folders (the game writes there, never into the source tree); Media and Media/Gui are real
# folders too, because the packaged GUI look and font (PACKAGED, comma-separated) are copied in beside ours.

string(REPLACE "," ";" PACKAGED "${PACKAGED}")

# Replaces whatever is at DST/rel with a relative link to SRC/rel, unless that link is already there.
function(link_entry rel)
  get_filename_component(dir "${DST}/${rel}" DIRECTORY)
  file(RELATIVE_PATH target "${dir}" "${SRC}/${rel}")
  if(IS_SYMLINK "${DST}/${rel}")
    file(READ_SYMLINK "${DST}/${rel}" current)
    if(current STREQUAL target)
      return()
    endif()
    file(REMOVE "${DST}/${rel}")
  elseif(EXISTS "${DST}/${rel}")
    return() # something the build or the player made: left alone
  endif()
  file(CREATE_LINK "${target}" "${DST}/${rel}" SYMBOLIC)
endfunction()

# Makes DST/rel a real folder (an older build folder may hold a link there) and drops links that lost their
# source entry.
function(real_folder rel)
  if(IS_SYMLINK "${DST}/${rel}")
    file(REMOVE "${DST}/${rel}")
  endif()
  file(MAKE_DIRECTORY "${DST}/${rel}")
  file(GLOB entries LIST_DIRECTORIES true "${DST}/${rel}/*")
  foreach(entry ${entries})
    if(IS_SYMLINK "${entry}" AND NOT EXISTS "${entry}")
      file(REMOVE "${entry}")
    endif()
  endforeach()
endfunction()

# Copies the files of SRC/rel the game folder lacks; copies already there are the player's.
function(copy_missing rel)
  file(MAKE_DIRECTORY "${DST}/${rel}")
  file(GLOB_RECURSE files RELATIVE "${SRC}/${rel}" "${SRC}/${rel}/*")
  foreach(f ${files})
    if(NOT EXISTS "${DST}/${rel}/${f}" AND NOT f MATCHES "\\.keep$")
      get_filename_component(d "${DST}/${rel}/${f}" DIRECTORY)
      file(MAKE_DIRECTORY "${d}")
      file(COPY_FILE "${SRC}/${rel}/${f}" "${DST}/${rel}/${f}")
    endif()
  endforeach()
endfunction()

function(assemble rel)
  real_folder("${rel}")
  file(GLOB entries RELATIVE "${SRC}/${rel}" LIST_DIRECTORIES true "${SRC}/${rel}/*")
  foreach(entry ${entries})
    if(rel STREQUAL "")
      set(path "${entry}")
    else()
      set(path "${rel}/${entry}")
    endif()
    if(path STREQUAL "Config" OR path STREQUAL "Save")
      copy_missing("${path}")
    elseif(path STREQUAL "Media" OR path STREQUAL "Media/Gui")
      assemble("${path}")
    else()
      link_entry("${path}")
    endif()
  endforeach()
endfunction()

assemble("")
foreach(packaged ${PACKAGED})
  get_filename_component(name "${packaged}" NAME)
  file(COPY_FILE "${packaged}" "${DST}/Media/Gui/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY "${DST}/Generated")
