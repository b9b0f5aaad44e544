# Writes the manual page fetch-publisher(1) from what the built program itself says: its --help becomes
# the synopsis, the description and a section for each "Heading:" of the help, and --version names the
# release. The sections the help does not hold (files, environment) follow from a hand-written part.
#
#   cmake -DEXECUTABLE=<built fetch-publisher> -DFILES_PART=<roff> -DCHANGELOG=<changelog.Debian.in>
#         -DOUTPUT=<page> -P ManPage.cmake
#
# The help is plain text: a "Uso:" line, a paragraph, then headings, each followed by items indented by two
# spaces ("  term" or "  term   text") whose further lines are indented deeper. A command's options follow
# its text, indented by six spaces, each "--option   text": they nest under the command's item.

cmake_minimum_required(VERSION 3.25) # empty list elements (the help's blank lines) kept

foreach(variable EXECUTABLE FILES_PART CHANGELOG OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ManPage.cmake: ${variable} is not set")
    endif()
endforeach()

function(ask_program option result)
    execute_process(COMMAND "${EXECUTABLE}" ${option}
        OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR text STREQUAL "")
        message(FATAL_ERROR "ManPage.cmake: ${EXECUTABLE} ${option} failed (${status}): ${errors}")
    endif()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

ask_program(--help help)
ask_program(--version version)
string(STRIP "${version}" version)

# The date of the newest changelog entry: the page changes with a release, not with each build.
file(STRINGS "${CHANGELOG}" signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "ManPage.cmake: no date in the newest entry of ${CHANGELOG}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
foreach(part month day)
    if(${part} LESS 10)
        set(${part} 0${${part}})
    endif()
endforeach()

# CMake lists split at ";" and keep "[...]" whole: both stand in for themselves until the page is written.
string(REPLACE ";" "@semicolon@" help "${help}")
string(REPLACE "[" "@open@" help "${help}")
string(REPLACE "]" "@close@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

# Text as roff: backslashes and dashes kept literally, a leading dot or quote not read as a request.
function(roff text result)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Section headings in capitals, the Spanish letters included (TOUPPER changes ASCII only).
function(heading text result)
    string(TOUPPER "${text}" text)
    foreach(pair "á;Á" "é;É" "í;Í" "ó;Ó" "ú;Ú" "ñ;Ñ" "ü;Ü")
        list(GET pair 0 lower)
        list(GET pair 1 upper)
        string(REPLACE "${lower}" "${upper}" text "${text}")
    endforeach()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

list(POP_FRONT lines usage)
if(NOT usage MATCHES "^Uso: fetch-publisher (.*)$")
    message(FATAL_ERROR "ManPage.cmake: the help does not start with \"Uso: fetch-publisher\": ${usage}")
endif()
roff("${CMAKE_MATCH_1}" synopsis)

set(description "")
while(lines)
    list(POP_FRONT lines line)
    if(line STREQUAL "")
        break()
    endif()
    roff("${line}" line)
    string(APPEND description "${line}\n")
endwhile()
# The whatis line: the first sentence of the description.
string(REPLACE "\n" " " summary "${description}")
string(REGEX REPLACE "\\. .*$" "" summary "${summary}")
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(summary "${first}${rest}")

set(sections "")
set(in_options FALSE) # among a command's options, which nest under its item
foreach(line IN LISTS lines)
    if(in_options AND NOT line MATCHES "^      ")
        string(APPEND sections ".RE\n")
        set(in_options FALSE)
    endif()
    if(line STREQUAL "")
        continue()
    elseif(line MATCHES "^([^ ].*):$")
        heading("${CMAKE_MATCH_1}" title)
        string(APPEND sections ".SH ${title}\n")
    elseif(line MATCHES "^      (-[^ ]+( [^ ]+)*)   *([^ ].*)$")
        # An option of the command above: its term, then its text after a run of spaces.
        if(NOT in_options)
            string(APPEND sections ".RS\n")
            set(in_options TRUE)
        endif()
        roff("${CMAKE_MATCH_1}" item)
        roff("${CMAKE_MATCH_3}" text)
        string(APPEND sections ".TP\n\\fB${item}\\fR\n${text}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        # An item: its term, then the text after a run of spaces if any.
        set(item "${CMAKE_MATCH_1}")
        set(text "")
        if(item MATCHES "^([^ ]+( [^ ]+)*)   *([^ ].*)$")
            set(item "${CMAKE_MATCH_1}")
            set(text "${CMAKE_MATCH_3}")
        endif()
        roff("${item}" item)
        string(APPEND sections ".TP\n\\fB${item}\\fR\n")
        if(NOT text STREQUAL "")
            roff("${text}" text)
            string(APPEND sections "${text}\n")
        endif()
    elseif(line MATCHES "^   *([^ ].*)$")
        roff("${CMAKE_MATCH_1}" text)
        string(APPEND sections "${text}\n")
    else()
        message(FATAL_ERROR "ManPage.cmake: a line of the help that is no heading and no item: ${line}")
    endif()
endforeach()

file(READ "${FILES_PART}" files_part)
set(page ".\\\" -*- coding: UTF-8 -*-
.\\\" Made from fetch-publisher --help and --version by cmake/ManPage.cmake; the files and the environment
.\\\" are written by hand in packaging/manual-files.roff.
.TH FETCH\\-PUBLISHER 1 ${year}-${month}-${day} \"${version}\" \"Órdenes de usuario\"
.SH NOMBRE
fetch\\-publisher \\- ${summary}
.SH SINOPSIS
\\fBfetch\\-publisher\\fR ${synopsis}
.SH DESCRIPCIÓN
${description}${sections}${files_part}")
string(REPLACE "@semicolon@" ";" page "${page}")
string(REPLACE "@open@" "[" page "${page}")
string(REPLACE "@close@" "]" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
