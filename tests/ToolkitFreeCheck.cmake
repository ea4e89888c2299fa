# Run by ctest: no model source may include a GUI toolkit header.
include(${ROOT}/cmake/CheckModelIsToolkitFree.cmake)
set(all)
foreach(dir platform settings geometry recognition relations document database presentation)
    file(GLOB_RECURSE s ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
    list(APPEND all ${s})
endforeach()
pendrix_check_toolkit_free("${all}")
