# The browser build (make web): the same libraries as the native programs, with the browser's console
# (web/browser_console.cpp) in place of board/terminal.cpp, linked into one WebAssembly module that the
# page's worker loads. The wasm is embedded in the module's script, so the page works from file://.
add_executable(ferrox-web ${CMAKE_SOURCE_DIR}/web/ferrox_web.cpp ${CMAKE_SOURCE_DIR}/web/browser_console.cpp)
target_link_libraries(ferrox-web PRIVATE ferrox_board ferrox_asm ferrox_tracetool)
set(web_exports _ferrox_start _ferrox_run _ferrox_type_line _ferrox_interrupt _ferrox_take_output _ferrox_status
                _ferrox_program_running
                _ferrox_asm _ferrox_trace _ferrox_bench_mix)
list(JOIN web_exports "," web_exports)
target_link_options(ferrox-web PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createFerrox -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=worker,node
  -sEXPORTED_FUNCTIONS=${web_exports} -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString -sINVOKE_RUN=0 -sEXIT_RUNTIME=0)
