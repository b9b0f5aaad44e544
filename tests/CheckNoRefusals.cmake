# cmake -DLOG=FILE -P CheckNoRefusals.cmake: fails, listing them, if MySqlProxy refused any statement.
if(EXISTS "${LOG}")
    file(READ "${LOG}" refused)
    if(NOT refused STREQUAL "")
        message(FATAL_ERROR "MySQL 8.0 would have refused these statements of the tool:\n${refused}")
    endif()
endif()
message(STATUS "MySqlProxy refused nothing")
