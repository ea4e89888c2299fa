# The layers of the program and the rule between them.
#
# Lowest first; each layer is built on the ones below it and knows nothing
# of the ones above:
#
#   platform      the stand-in for the operating system and the toolkit
#                 (files, clock, canvas, messages, pictures)
#   settings      the tuning values every subsystem reads
#   geometry      points, strokes, elements, lines and regions
#   recognition   sketch objects and their analysis
#   relations     the relations between objects and the relation network
#   database      record files, similarity, association and the query
#   document      the sketch document, its files and its commands
#   presentation  the models of the windows, without the toolkit
#   views dialogs the windows on the toolkit, side by side: either may
#                 include the other
#   app           the application, its frames and bars, the composition
#
# A file may include the headers of its own folder and of the folders below
# it. An include the other way would stand in cmake/LayerExceptions.txt,
# with its reason; that list is empty and stays so: a new include against
# the order is a design question, not a new line there. An entry nothing needs any more is reported, to be removed.
#
# Run at configure time (the top-level CMakeLists.txt) and by ctest
# (tests/LayerCheck.cmake).

set(PENDRIX_LAYERS platform settings geometry recognition relations database document presentation "views dialogs" app)

# Folders whose files may never include the application object, not even on
# the exception list: they read the settings through GetSettings().
set(PENDRIX_SETTINGS_READERS geometry recognition relations)

# Checks every .h and .cpp file of the layers under root against the order,
# with the exceptions of the given file. Fails with the list of offending
# includes.
function(pendrix_check_layers root exceptions_file)
    set(rank 0)
    set(dirs)
    foreach(layer IN LISTS PENDRIX_LAYERS)
        string(REPLACE " " ";" layer_dirs "${layer}")
        foreach(dir IN LISTS layer_dirs)
            set(rank_${dir} ${rank})
            list(APPEND dirs ${dir})
        endforeach()
        math(EXPR rank "${rank} + 1")
    endforeach()

    # "from included reason..." per line; '#' starts a comment line.
    set(allowed)
    file(STRINGS ${exceptions_file} lines)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+[^ \t]")
            message(FATAL_ERROR "${exceptions_file}: every exception names the file, the header and the reason: ${line}")
        endif()
        list(APPEND allowed "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
    endforeach()

    set(violations)
    set(used)
    foreach(dir IN LISTS dirs)
        file(GLOB_RECURSE sources ${root}/${dir}/*.cpp ${root}/${dir}/*.h)
        foreach(src IN LISTS sources)
            file(RELATIVE_PATH from ${root} ${src})
            file(STRINGS ${src} hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/[^\"]+\"")
            foreach(hit IN LISTS hits)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/([^\"]+)\".*" "\\1;\\2" parts "${hit}")
                list(GET parts 0 to_dir)
                list(GET parts 1 to_name)
                if(NOT DEFINED rank_${to_dir})
                    continue()
                endif()
                set(included "${to_dir}/${to_name}")
                if(included STREQUAL "document/PendrixApp.h" AND dir IN_LIST PENDRIX_SETTINGS_READERS)
                    list(APPEND violations "${from} includes ${included} (read the settings through settings/Settings.h)")
                elseif(rank_${to_dir} GREATER rank_${dir})
                    if("${from}>${included}" IN_LIST allowed)
                        list(APPEND used "${from}>${included}")
                    else()
                        list(APPEND violations "${from} includes ${included}, which is in a layer above ${dir}")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()

    foreach(entry IN LISTS allowed)
        if(NOT entry IN_LIST used)
            string(REPLACE ">" " " shown "${entry}")
            message(WARNING "Layer exception no longer needed, remove it from ${exceptions_file}: ${shown}")
        endif()
    endforeach()
    if(violations)
        list(JOIN violations "\n  " text)
        message(FATAL_ERROR "Includes against the layer order (cmake/CheckLayers.cmake):\n  ${text}")
    endif()
endfunction()
