# Desktop tests run on a private X server (Xvfb) with openbox, one display per test, so they can
# run in parallel. See tests/support/with-desktop.sh.
#
#   orvik_add_desktop_test(NAME <test> COMMAND <program> [args...]
#                          [WM_CONFIG no-alt-space|default|none] [MONITORS WxH+X+Y,...]
#                          [SERVICES name,...])
#   orvik_discover_desktop_tests(TARGET [WM_CONFIG ...] [PREFIX name] [FILTER pattern])
#
# COMMAND may name a target (its file is used) or any program or script. The second form runs
# every case of a GoogleTest executable as a test of its own, each on a fresh desktop, so that no
# case sees what another left behind (a grab, a window). WM_CONFIG `default` keeps openbox's stock
# bindings, where Alt+Space belongs to openbox; `none` runs no window manager. MONITORS splits the
# screen into RandR monitors, the first one primary. SERVICES are the D-Bus services the test's
# private session bus may start (the machine's own service files); it starts no others.
set(ORVIK_WITH_DESKTOP ${CMAKE_CURRENT_LIST_DIR}/with-desktop.sh)
set(ORVIK_DESKTOP_TEST_TIMEOUT 300)

function(orvik_add_desktop_test)
  cmake_parse_arguments(ARG "" "NAME;WM_CONFIG;MONITORS;SERVICES" "COMMAND" ${ARGN})
  if(NOT ARG_WM_CONFIG)
    set(ARG_WM_CONFIG no-alt-space)
  endif()
  set(options)
  if(ARG_MONITORS)
    list(APPEND options --monitors ${ARG_MONITORS})
  endif()
  if(ARG_SERVICES)
    list(APPEND options --services ${ARG_SERVICES})
  endif()
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND bash ${ORVIK_WITH_DESKTOP} --wm-config ${ARG_WM_CONFIG} ${options} -- ${program}
                                    ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS desktop TIMEOUT ${ORVIK_DESKTOP_TEST_TIMEOUT})
endfunction()

function(orvik_discover_desktop_tests target)
  cmake_parse_arguments(ARG "" "WM_CONFIG;PREFIX;FILTER" "" ${ARGN})
  if(NOT ARG_WM_CONFIG)
    set(ARG_WM_CONFIG no-alt-space)
  endif()
  # with-desktop.sh runs each case; it takes the openbox configuration from the environment.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "bash;${ORVIK_WITH_DESKTOP};--")
  set(forward)
  foreach(option PREFIX FILTER)
    if(ARG_${option})
      list(APPEND forward ${option} ${ARG_${option}})
    endif()
  endforeach()
  orvik_discover_tests(${target} ${forward} TIMEOUT ${ORVIK_DESKTOP_TEST_TIMEOUT}
                       PROPERTIES LABELS desktop ENVIRONMENT ORVIK_TEST_WM_CONFIG=${ARG_WM_CONFIG})
endfunction()
