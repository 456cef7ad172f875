# The command-line form of the duration text: its output and exit codes.
if(TARGET daxoctl)
  set(run_expect ${CMAKE_CURRENT_LIST_DIR}/support/RunExpect.cmake)
  foreach(pair "3960=1h 6m" "29=<1m" "7260=2h 1m" " 90 =1m")
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 seconds)
    list(GET parts 1 text)
    string(STRIP "${seconds}" name)
    add_test(NAME daxoctl_duration_${name}
             COMMAND ${CMAKE_COMMAND} -DEXPECT_RC=0 "-DEXPECT_OUT=${text}" -P ${run_expect}
                     -- $<TARGET_FILE:daxoctl> duration "${seconds}")
  endforeach()
  foreach(bad abc inf nan 12x "--seconds")
    add_test(NAME daxoctl_duration_rejects_${bad}
             COMMAND ${CMAKE_COMMAND} -DEXPECT_RC=2 -DEXPECT_OUT= -P ${run_expect}
                     -- $<TARGET_FILE:daxoctl> duration ${bad})
  endforeach()
  add_test(NAME daxoctl_duration_rejects_no_argument
           COMMAND ${CMAKE_COMMAND} -DEXPECT_RC=2 -P ${run_expect} -- $<TARGET_FILE:daxoctl> duration)
  add_test(NAME daxoctl_duration_rejects_two_arguments
           COMMAND ${CMAKE_COMMAND} -DEXPECT_RC=2 -P ${run_expect} -- $<TARGET_FILE:daxoctl> duration 1 2)
endif()
