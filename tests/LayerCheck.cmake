cmake_minimum_required(VERSION 3.25)
# Run by ctest: every folder includes only the folders below it
# (cmake/CheckLayers.cmake), but for the exceptions listed (none now).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/CheckLayers.cmake)
if(NOT EXCEPTIONS)
    set(EXCEPTIONS ${ROOT}/cmake/LayerExceptions.txt)
endif()
pendrix_check_layers(${ROOT} ${EXCEPTIONS})
