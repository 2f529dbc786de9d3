# Writes a C++ source holding the viewer page's files (page.html, page.css, page.js) as string
# constants, so that ferrox-trace carries its page inside it. Run at build time as
#   cmake -D SOURCE_DIR=<this folder> -D OUTPUT=<file.cpp> -P embed_page.cmake
# Each file becomes one raw string literal; the file must not contain the literal's closing ")page".
set(code "// Generated from tracetool/page.html, page.css and page.js by tracetool/embed_page.cmake: do not edit.\n")
string(APPEND code "#include \"tracetool/view_page.h\"\n\nnamespace ferrox::trace {\n\nPageFiles embeddedPage() {\n")
foreach(part html css js)
  file(READ ${SOURCE_DIR}/page.${part} content)
  string(FIND "${content}" ")page\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "page.${part} contains )page\" and cannot be embedded")
  endif()
  string(APPEND code "    static constexpr std::string_view k_${part} = R\"page(${content})page\";\n")
endforeach()
string(APPEND code "    return {k_html, k_css, k_js};\n}\n\n}  // namespace ferrox::trace\n")
# Rewritten only when it changes, so that an unchanged page compiles nothing again.
file(WRITE ${OUTPUT}.new "${code}")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
file(REMOVE ${OUTPUT}.new)
