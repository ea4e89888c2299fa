# Fails the configuration when a model source includes a GUI toolkit header.
function(pendrix_check_toolkit_free sources)
    foreach(src IN LISTS sources)
        file(STRINGS ${src} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](wx/|gtk/|gdk/|cairo|pango)")
        if(hits)
            message(FATAL_ERROR "The model library must stay toolkit-free, but ${src} includes: ${hits}")
        endif()
    endforeach()
endfunction()
