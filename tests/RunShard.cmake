# cmake -DTEST=<Qt Test program> -DSHARD=<k> -DSHARDS=<n> -P RunShard.cmake
# Runs the k-th of n shares of a test program: its test rows (each function's data rows, or the
# function itself when it has none) are dealt out in turn from the program's own list, so each
# row runs in exactly one share and a new function or row needs no registration. The shares run
# side by side under ctest -j.
execute_process(COMMAND "${TEST}" -datatags OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${TEST} -datatags failed: ${listed}")
endif()
if(listing MATCHES ";")
    message(FATAL_ERROR "${TEST}: a data tag holds a semicolon, which a CMake list cannot carry")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")

set(share)
set(count 0)
foreach(line IN LISTS lines)
    # "<class> <function>" or "<class> <function> <data tag>"
    if(NOT line MATCHES "^[^ ]+ ([^ ]+)( (.*))?$")
        message(FATAL_ERROR "${TEST}: unexpected line in its list of rows: ${line}")
    endif()
    set(row "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_3)
        set(row "${CMAKE_MATCH_1}:${CMAKE_MATCH_3}")
    endif()
    math(EXPR owner "${count} % ${SHARDS} + 1")
    if(owner EQUAL SHARD)
        list(APPEND share "${row}")
    endif()
    math(EXPR count "${count} + 1")
endforeach()
if(count LESS SHARDS)
    message(FATAL_ERROR "${TEST} has ${count} test rows, fewer than its ${SHARDS} shares")
endif()

execute_process(COMMAND "${TEST}" ${share} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST} ${share}: ${result}")
endif()
