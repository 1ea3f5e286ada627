cmake_minimum_required(VERSION 3.22)
# The rooms of the program and the order they are built on, written down once: a room includes
# headers of its own side only from itself and the rooms before it in its list, the window side
# may include any room of the core, the core nothing of the window side, and only the command
# line's simulate command includes the virtual radio.
#   cmake -DSRC_DIR=<src> -P Rooms.cmake
# Every include of a header of the program names its side ("core/..." or "gui/..."), or is a
# header beside the including file (no "/").

# Lowest first.
set(core_rooms
    image         # the memory image, its address map, codecs, tone codes, the nonstandard table
    text          # numbered texts in both languages, choice lists, message texts, access-key letters
    state         # the run's state, the settings file, recent files, gestures, model and band
    channels      # channel records, the channel table's cells and edit rules, CSV, imports
    settings      # function settings, keys, the nonstandard table's users
    document      # the radio as a YAML document
    compare       # two images compared by meaning
    datafile      # the compressor, data files, backups, safe writes and output paths
    serial        # the serial transport: ports, their map and diagnosis, the trace, the link clock
    protocol      # the program's side of the clone and test-mode protocols
    jobs          # work built on the protocols: a fleet of radios, a radio checked against a file
    virtualradio  # the radio's side of both protocols on a pseudo-terminal
)
set(gui_rooms
    widgets       # pieces every window uses: questions, dialog rows, access keys, icons
    commandbar    # menus and tool bars from the layout file
    channels      # the channel window, its grid and undo step, the batch window
    commands      # what every command works with: the context, the status notes
    edit          # the Edit menu's commands
    image         # the memory map
    settings      # the settings windows
    datafile      # file, CSV, document and channel-import commands
    link          # the clone, port, fleet, comparison and test-mode windows and commands
    shell         # the main window, its one dispatcher, About, model, printing
)

if(NOT DEFINED SRC_DIR)
    message(FATAL_ERROR "SRC_DIR is not set")
endif()

set(violations "")

# Checks every source of side/room against the rooms it may include.
function(check_room side room allowed_core allowed_gui)
    file(GLOB_RECURSE sources "${SRC_DIR}/${side}/${room}/*.h" "${SRC_DIR}/${side}/${room}/*.cpp")
    if(NOT sources)
        set(violations "${violations};${side}/${room}: no sources (a room of the list was removed?)" PARENT_SCOPE)
        return()
    endif()
    set(found "")
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH name "${SRC_DIR}" "${source}")
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
            if(path MATCHES "^core/([^/]+)/")
                if(NOT CMAKE_MATCH_1 IN_LIST allowed_core)
                    list(APPEND found "${name}: ${path}")
                endif()
            elseif(path MATCHES "^gui/([^/]+)/")
                if(NOT CMAKE_MATCH_1 IN_LIST allowed_gui)
                    list(APPEND found "${name}: ${path}")
                endif()
            else()
                list(APPEND found "${name}: ${path} (name the side: core/... or gui/...)")
            endif()
        endforeach()
    endforeach()
    set(violations "${violations};${found}" PARENT_SCOPE)
endfunction()

# Every room on disk is in a list.
foreach(side core gui)
    file(GLOB entries RELATIVE "${SRC_DIR}/${side}" "${SRC_DIR}/${side}/*")
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY "${SRC_DIR}/${side}/${entry}" AND NOT entry IN_LIST ${side}_rooms)
            list(APPEND violations "${side}/${entry}: a room in no list of tests/Rooms.cmake")
        endif()
    endforeach()
endforeach()

set(below "")
foreach(room IN LISTS core_rooms)
    list(APPEND below ${room})
    check_room(core ${room} "${below}" "")
endforeach()
set(program_core "${core_rooms}")
list(REMOVE_ITEM program_core virtualradio)
set(below "")
foreach(room IN LISTS gui_rooms)
    list(APPEND below ${room})
    check_room(gui ${room} "${program_core}" "${below}")
endforeach()

# The command line: any room of the core but the virtual radio, which only simulate plays.
file(GLOB cli_sources "${SRC_DIR}/cli/*.h" "${SRC_DIR}/cli/*.cpp")
foreach(source IN LISTS cli_sources)
    file(RELATIVE_PATH name "${SRC_DIR}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
        if(path MATCHES "^core/virtualradio/" AND NOT name STREQUAL "cli/SimulateCommand.cpp")
            list(APPEND violations "${name}: ${path} (only simulate plays the virtual radio)")
        elseif(NOT path MATCHES "^core/[^/]+/")
            list(APPEND violations "${name}: ${path} (the command line uses the core only)")
        endif()
    endforeach()
endforeach()

list(REMOVE_ITEM violations "")
if(violations)
    list(JOIN violations "\n  " report)
    message(FATAL_ERROR "includes against the order of the rooms (tests/Rooms.cmake):\n  ${report}")
endif()
list(LENGTH core_rooms core_count)
list(LENGTH gui_rooms gui_count)
message(STATUS "${core_count} rooms of the core and ${gui_count} of the windows include only rooms below them")
