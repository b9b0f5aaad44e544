# The Windows executable's icon and version information (a resource compiled in by windres). Its zip and
# installer are made by scripts/windows.sh, not by install rules.
enable_language(RC)
# A windowed program: started from Explorer or the Start menu it opens no console. The command line
# attaches to the console it was started from (platform/PlatformWindows.cpp).
set_target_properties(fetch-publisher PROPERTIES WIN32_EXECUTABLE ON)
find_program(FETCH_PUBLISHER_PYTHON3 python3 REQUIRED)

# The icon holds the same pictures as the Linux one.
set(FETCH_PUBLISHER_ICON ${CMAKE_BINARY_DIR}/fetch-publisher.ico)
set(fetch_publisher_icon_pictures)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND fetch_publisher_icon_pictures ${PROJECT_SOURCE_DIR}/packaging/icons/fetch-publisher-${size}.png)
endforeach()
add_custom_command(OUTPUT ${FETCH_PUBLISHER_ICON}
    COMMAND ${FETCH_PUBLISHER_PYTHON3} ${PROJECT_SOURCE_DIR}/packaging/windows/make-icon.py
        ${FETCH_PUBLISHER_ICON} ${fetch_publisher_icon_pictures}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/make-icon.py ${fetch_publisher_icon_pictures}
    VERBATIM)

configure_file(packaging/windows/fetch-publisher.rc.in ${CMAKE_BINARY_DIR}/fetch-publisher.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/fetch-publisher.rc PROPERTIES OBJECT_DEPENDS ${FETCH_PUBLISHER_ICON})
target_sources(fetch-publisher PRIVATE ${CMAKE_BINARY_DIR}/fetch-publisher.rc ${FETCH_PUBLISHER_ICON})
