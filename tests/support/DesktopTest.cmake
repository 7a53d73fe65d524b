# Desktop tests run on a private X server (Xvfb) with openbox, one display per test, so they can
# run in parallel. See tests/support/with-desktop.sh.
#
#   orvik_add_desktop_test(NAME <test> COMMAND <program> [args...]
#                          [WM_CONFIG no-alt-space|default|none] [MONITORS WxH+X+Y,...])
#
# COMMAND may name a target (its file is used) or any program or script. WM_CONFIG `default`
# keeps openbox's stock bindings, where Alt+Space belongs to openbox; `none` runs no window
# manager. MONITORS splits the screen into RandR monitors, the first one primary.
set(ORVIK_WITH_DESKTOP ${CMAKE_CURRENT_LIST_DIR}/with-desktop.sh)

function(orvik_add_desktop_test)
  cmake_parse_arguments(ARG "" "NAME;WM_CONFIG;MONITORS" "COMMAND" ${ARGN})
  if(NOT ARG_WM_CONFIG)
    set(ARG_WM_CONFIG no-alt-space)
  endif()
  set(monitors)
  if(ARG_MONITORS)
    set(monitors --monitors ${ARG_MONITORS})
  endif()
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND bash ${ORVIK_WITH_DESKTOP} --wm-config ${ARG_WM_CONFIG} ${monitors} -- ${program}
                                    ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS desktop TIMEOUT 120)
endfunction()
