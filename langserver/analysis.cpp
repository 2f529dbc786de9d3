/*
 * Runs the assembler once over a document and records every file it reads, then maps each source
 * line to its listing entry. analyse fills the root's SourceText first and stops there for
 * oversized text. It builds options from the settings plus an options line in the source, and
 * gives assemble a resolver that records each included file into the same Analysis. indexListing
 * then walks the listing, following include notes to know which file each line belongs to, so it
 * must run after assemble.
 */
#include "langserver/analysis.h"

#include <filesystem>
#include <sstream>

#include "asm/command_line.h"
#include "asm/source_line.h"
#include "formats/listing_columns.h"
#include "langserver/text_positions.h"

namespace ferrox::langserver {

namespace {

namespace fs = std::filesystem;
using namespace assembler;

// The words after the options mark of the first comment line that has one.
std::optional<std::vector<std::string>> optionWords(std::string_view text) {
    // Only the first kOptionLines lines are searched, and only comment lines starting with '*' or
    // ';' after trimming; the first one holding the mark wins, even when no words follow it.
    const std::vector<std::size_t> starts = lineStarts(text);
    for (std::size_t n = 0; n < starts.size() && n < std::size_t(kOptionLines); ++n) {
        const std::string_view line = trim(lineAt(text, starts, n));
        if (line.empty() || (line[0] != '*' && line[0] != ';')) continue;
        const std::size_t mark = line.find(kOptionMark);
        if (mark == std::string_view::npos) continue;
        std::istringstream words{std::string(line.substr(mark + kOptionMark.size()))};
        std::vector<std::string> result;
        for (std::string word; words >> word;) result.push_back(word);
        return result;
    }
    return std::nullopt;
}

void indexListing(Analysis& a) {
    // A stack of paths: an include note pushes the included name and an end note pops back to the
    // includer; the size check keeps the root from ever being popped.
    std::vector<std::string> files{a.root};
    for (std::size_t i = 0; i < a.assembly.listing.size(); ++i) {
        const ListingLine& line = a.assembly.listing[i];
        if (line.note) {
            if (line.text.starts_with(listing::kIncludeNote))
                files.push_back(line.text.substr(std::string_view(listing::kIncludeNote).size()));
            else if (line.text.starts_with(listing::kEndOfNote) && files.size() > 1)
                files.pop_back();
            continue;
        }
        if (line.origin != ' ' || line.number <= 0) continue;
        const auto it = a.files.find(files.back());
        if (it == a.files.end()) continue;
        std::vector<int>& lines = it->second.listing;
        // Numbers past the file's line count are dropped, and a later entry for the same line
        // overwrites an earlier one.
        if (std::size_t(line.number) <= lines.size()) lines[std::size_t(line.number) - 1] = int(i);
    }
}

}  // namespace

std::string_view SourceText::line(std::size_t n) const { return lineAt(text, starts, n); }

const SourceText* Analysis::file(const std::string& path) const {
    const auto it = files.find(path);
    return it == files.end() ? nullptr : &it->second;
}

AssemblyOptions assemblyOptions(const Settings& settings, const std::vector<std::string>& lastFolders,
                                const std::string& path, std::string_view text, std::string* optionError) {
    AssemblyOptions options;
    options.as9 = settings.as9;
    options.definitions = settings.definitions;
    options.warnings = settings.warnings;
    options.includeFolders = settings.includeFolders;
    if (const auto words = optionWords(text)) {
        std::vector<std::string> arguments = *words;
        arguments.push_back("source.asm");  // the parser wants a source; it is the document itself
        const CommandLine command = parseCommandLine(arguments);
        if (!command.error.empty()) {
            // On a parse error none of the line's options apply; the settings stand alone.
            if (optionError) *optionError = command.error;
        } else {
            // The options line can turn --as9 on but never off, and a -D replaces a setting of the
            // same name. For example, settings DEBUG=0 and a line -D DEBUG=1 leave only DEBUG=1.
            options.as9 = options.as9 || command.as9;
            if (command.warnings != WarningMode::Report) options.warnings = command.warnings;
            for (const Definition& d : command.definitions) {
                std::erase_if(options.definitions,
                              [&d](const Definition& old) { return old.name == d.name; });
                options.definitions.push_back(d);
            }
            // A relative -I is taken from the document's folder: /p/src/main.asm with -I ../inc
            // gives /p/inc.
            const fs::path folder = fs::path(path).parent_path();
            for (const std::string& directory : command.includeDirectories)
                options.includeFolders.push_back(fs::path(directory).is_absolute()
                                                     ? directory
                                                     : (folder / directory).lexically_normal().string());
        }
    }
    // These come after the settings' and the options line's folders.
    for (const std::string& folder : lastFolders) options.includeFolders.push_back(folder);
    return options;
}

IncludeResolver includeResolver(const std::vector<std::string>& folders, const OpenText& openText,
                                Analysis* record) {
    return [onDisk = fileResolver(folders), openText, record](
               const std::string& name, const std::string& from) -> std::optional<SourceFile> {
        std::optional<SourceFile> file = onDisk(name, from);
        // A name not found is passed back unchanged as empty.
        if (!file) return file;
        // An open document's editor text replaces what was read from disk.
        if (const std::string* open = openText ? openText(file->name) : nullptr) file->text = *open;
        // Only the first read of a file is recorded, with every line unmapped (-1) until
        // indexListing runs.
        if (record && !record->files.count(file->name)) {
            SourceText& included = record->files[file->name];
            included.text = file->text;
            included.starts = lineStarts(included.text);
            included.listing.assign(included.starts.size(), -1);
        }
        return file;
    };
}

Analysis analyse(const std::string& path, const std::string& text, const Settings& settings,
                 const std::vector<std::string>& lastFolders, const OpenText& openText) {
    Analysis a;
    a.root = path;
    SourceText& root = a.files[path];
    root.text = text;
    root.starts = lineStarts(root.text);
    root.listing.assign(root.starts.size(), -1);
    // The root is recorded before this check, so features still see the text of a document that is
    // never assembled.
    if (text.size() > kMaxDocumentBytes) {
        a.tooLarge = true;
        return a;
    }
    AssemblyOptions options = assemblyOptions(settings, lastFolders, path, text, &a.optionError);
    // The resolver is built only after the options are complete, so it searches every folder,
    // including the options line's and the last ones.
    options.resolveInclude = includeResolver(options.includeFolders, openText, &a);
    a.assembly = assemble({path, text}, options);
    indexListing(a);
    return a;
}

}  // namespace ferrox::langserver
