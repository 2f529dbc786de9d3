// A page of ours opened in headless Chromium, the way the page tests look at it: a copy of the page gets
// a script before its own that notes every script error, and the test's script after it, which works the
// page and writes what it finds into the page as "name=value" lines in <pre id="test-results">.
// Chromium's dump of the page gives those lines back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace ferrox::testing {

inline constexpr const char* kChromium = "/usr/bin/chromium";

inline const std::string kNoteScriptErrors = R"(<script>
window.testErrors = [];
window.addEventListener("error", (event) => window.testErrors.push(event.message));
</script>)";

inline std::string unescapeHtml(std::string s) {
    const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, text] : kEntities)
        for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
            s.replace(at, std::string(entity).size(), text);
    return s;
}

// The test's script around `body`, JavaScript that calls note(name, value) for each thing it finds: a
// script error, its own included, is noted as "errors=..." after the rest.
inline std::string pageTestScript(const std::string& body) {
    return "<script>\n(function () {\n"
           "  const lines = [];\n"
           "  const note = (name, value) => lines.push(name + \"=\" + value);\n"
           "  try {\n" +
           body +
           "\n  } catch (error) {\n"
           "    window.testErrors.push(\"test script: \" + error);\n"
           "  }\n"
           "  note(\"errors\", window.testErrors.join(\" / \"));\n"
           "  const out = document.createElement(\"pre\");\n"
           "  out.id = \"test-results\";\n"
           "  out.textContent = \"\\n\" + lines.join(\"\\n\") + \"\\n\";\n"
           "  document.body.appendChild(out);\n"
           "})();\n</script>";
}

// Opens `html` with `testScript` added in Chromium, in `folder`; the lines the script wrote, by name.
inline std::map<std::string, std::string> openInChromium(const TemporaryFolder& folder, std::string html,
                                                         const std::string& testScript) {
    html.insert(html.find("<head>") + 6, kNoteScriptErrors);
    html.insert(html.rfind("</body>"), testScript);
    folder.write("tested.html", html);
    const std::string options = std::string(::geteuid() == 0 ? "--no-sandbox " : "") +
                                "--headless --disable-gpu --disable-quic --no-first-run "
                                "--disable-background-networking --disable-component-update --disable-sync "
                                "--window-size=1280,900 --virtual-time-budget=5000 --user-data-dir=" +
                                folder.file("chromium-profile");
    const std::string command = std::string("timeout 120 ") + kChromium + " " + options +
                                " --dump-dom 'file://" + folder.file("tested.html") + "' > '" +
                                folder.file("dom.html") + "' 2> '" + folder.file("chromium.err") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << folder.read("chromium.err");
    const std::string dom = folder.read("dom.html");
    const std::size_t from = dom.find("<pre id=\"test-results\">");
    std::map<std::string, std::string> found;
    if (from == std::string::npos) {
        ADD_FAILURE() << "the page's scripts did not run to the end:\n" << dom.substr(0, 2000);
        return found;
    }
    std::istringstream lines(unescapeHtml(dom.substr(from, dom.find("</pre>", from) - from)));
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t eq = line.find('='); eq != std::string::npos)
            found[line.substr(0, eq)] = line.substr(eq + 1);
    return found;
}

}  // namespace ferrox::testing
