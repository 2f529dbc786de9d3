#include "asm/command_line.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "asm/assembler.h"
#include "asm/listing_writer.h"
#include "asm/object_writer.h"

namespace ferrox::assembler {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "ferrox-asm 1.0";
constexpr const char* kUsage =
    "usage: ferrox-asm [-o FILE.obj] [-l FILE.lst] [-I DIR]... SOURCE.asm\n"
    "Assembles a 6809 source into an object program (.obj) and a listing (.lst), by default beside the\n"
    "source. INCLUDE files are looked for beside the including file, then in each -I DIR, in order.\n"
    "  -o FILE     object program file\n"
    "  -l FILE     listing file\n"
    "  -I DIR      a folder to search for INCLUDE files (may be repeated)\n"
    "  --help      this text\n"
    "  --version   the version\n";

std::optional<std::string> readFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes beside the destination first and renames, so a file is either whole or not there.
bool writeWhole(const std::string& file, const std::string& text) {
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

std::string withExtension(const std::string& source, const char* extension) {
    fs::path path(source);
    path.replace_extension(extension);
    return path.string();
}

IncludeResolver fileResolver(const std::vector<std::string>& directories) {
    return [directories](const std::string& name, const std::string& from) -> std::optional<SourceFile> {
        const fs::path wanted(name);
        std::vector<fs::path> candidates;
        if (wanted.is_absolute()) {
            candidates.push_back(wanted);
        } else {
            candidates.push_back(fs::path(from).parent_path() / wanted);
            for (const std::string& directory : directories)
                candidates.push_back(fs::path(directory) / wanted);
        }
        for (const fs::path& candidate : candidates)
            if (std::optional<std::string> text = readFile(candidate))
                return SourceFile{candidate.lexically_normal().string(), std::move(*text)};
        return std::nullopt;
    };
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::string& into) {
            if (a.size() > 2)
                into = a.substr(2);  // -oFILE
            else if (i + 1 < arguments.size())
                into = arguments[++i];
            else
                command.error = "option " + a + " needs a value";
        };
        if (a == "--help" || a == "-h")
            command.help = true;
        else if (a == "--version")
            command.version = true;
        else if (a.rfind("-o", 0) == 0)
            value(command.objectFile);
        else if (a.rfind("-l", 0) == 0)
            value(command.listingFile);
        else if (a.rfind("-I", 0) == 0)
            value(command.includeDirectories.emplace_back());
        else if (a.size() > 1 && a[0] == '-')
            command.error = "unknown option " + a;
        else if (!command.source.empty())
            command.error = "more than one source file";
        else
            command.source = a;
    }
    if (command.source.empty() && !command.help && !command.version && command.error.empty())
        command.error = "no source file";
    if (command.objectFile.empty() && !command.source.empty())
        command.objectFile = withExtension(command.source, ".obj");
    if (command.listingFile.empty() && !command.source.empty())
        command.listingFile = withExtension(command.source, ".lst");
    return command;
}

int runAssembler(const CommandLine& command, std::ostream& output, std::ostream& errors) {
    if (command.help) {
        output << kUsage;
        return 0;
    }
    if (command.version) {
        output << kVersion << '\n';
        return 0;
    }
    if (!command.error.empty()) {
        errors << "ferrox-asm: " << command.error << '\n' << kUsage;
        return 1;
    }
    const std::optional<std::string> text = readFile(command.source);
    if (!text) {
        errors << "ferrox-asm: error: cannot open '" << command.source << "'\n";
        return 1;
    }
    const Assembly assembly = assemble({command.source, *text}, {fileResolver(command.includeDirectories)});
    for (const Diagnostic& d : assembly.diagnostics) errors << formatDiagnostic(d) << '\n';
    if (hasErrors(assembly.diagnostics)) return 1;

    if (!writeWhole(command.objectFile, objectText(assembly.image, assembly.written))) {
        errors << "ferrox-asm: error: cannot write '" << command.objectFile << "'\n";
        return 1;
    }
    if (!writeWhole(command.listingFile, listingText(assembly, command.source))) {
        errors << "ferrox-asm: error: cannot write '" << command.listingFile << "'\n";
        return 1;
    }
    return 0;
}

}  // namespace ferrox::assembler
