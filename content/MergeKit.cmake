# Copies the kit's bundle sources (KIT/battle-terrain, KIT/config) into the sample's bundle sources
# (DEST). A file that is already there (a base piece of the same name) fails the build instead of
# being replaced silently.
foreach(bundle battle-terrain config)
  file(GLOB_RECURSE files RELATIVE ${KIT}/${bundle} ${KIT}/${bundle}/*)
  list(SORT files)
  foreach(f ${files})
    if(EXISTS ${DEST}/${bundle}/${f})
      message(FATAL_ERROR "kit file ${bundle}/${f} clashes with a sample source of the same name")
    endif()
    get_filename_component(dir ${DEST}/${bundle}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${KIT}/${bundle}/${f} ${DEST}/${bundle}/${f})
  endforeach()
endforeach()
