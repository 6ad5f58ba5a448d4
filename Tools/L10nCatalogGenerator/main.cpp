// Reads the string catalogue (one row per key: key and seven texts, tab-separated, in the
// column order ru en zh es fr pt de) and writes the C++ table the core library compiles in.
// Any inconsistency fails the build: a missing text, differing placeholders between the
// languages, a stray brace, a duplicate key, a malformed key or a desktop key glyph.
#include "GeneratorSupport.h"
#include <cstdio>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguageCount = 7;
const char* const kHeader = "key\tru\ten\tzh\tes\tfr\tpt\tde";
const char* const kLanguages[kLanguageCount] = {"ru", "en", "zh", "es", "fr", "pt", "de"};

struct Row {
    std::string key;
    std::string caseName;
    std::vector<std::string> texts;
};

quillora::tools::TableFaults faults("L10nCatalog.tsv");

void fail(int line, const std::string& message)
{
    faults.fail(line, message);
}

using quillora::tools::split;

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isAlnum(char c)
{
    return isLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Keys are two or three dotted parts of ASCII letters and digits, each starting lower-case.
bool validKey(const std::string& key)
{
    const auto parts = split(key, '.');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (const auto& part : parts) {
        if (part.empty() || !isLower(part[0]))
            return false;
        for (char c : part)
            if (!isAlnum(c))
                return false;
    }
    return true;
}

std::string caseNameOf(const std::string& key)
{
    std::string name;
    bool upperNext = false;
    for (char c : key) {
        if (c == '.') {
            upperNext = true;
            continue;
        }
        name += upperNext ? char(c - 'a' + 'A') : c;
        upperNext = false;
    }
    return name;
}

// Undoes the file's escapes: \n is a line break, \t a tab, \\ a backslash.
bool unescape(const std::string& cell, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        if (i + 1 >= cell.size())
            return false;
        const char next = cell[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

// Returns the placeholder names in order; reports braces that are not part of one.
bool placeholders(const std::string& text, std::vector<std::string>& names)
{
    names.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}')
            return false;
        if (text[i] != '{')
            continue;
        const auto close = text.find('}', i + 1);
        if (close == std::string::npos || close == i + 1)
            return false;
        const std::string name = text.substr(i + 1, close - i - 1);
        for (char c : name)
            if (!isLower(c))
                return false;
        names.push_back(name);
        i = close;
    }
    return true;
}

std::string cppLiteral(const std::string& text)
{
    std::string out = "u\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += char(c);
        }
    }
    return out + '"';
}

std::size_t utf16Length(const std::string& text)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        const int bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        length += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return length;
}

} // namespace

int main(int argc, char** argv)
{
    std::ifstream in;
    if (const int status = quillora::tools::openTable(argc, argv, "l10n_catalog_generator CATALOG.tsv OUTPUT_DIR", in))
        return status;

    std::vector<Row> rows;
    std::set<std::string> keys, caseNames;
    const int lines = quillora::tools::readRows(
        in, kHeader, "key ru en zh es fr pt de", faults, [&](int lineNumber, const std::string& line) {
            const auto cells = split(line, '\t');
            if (cells.size() != 1 + kLanguageCount) {
                fail(lineNumber, "expected 8 columns, found " + std::to_string(cells.size()));
                return;
            }
            Row row;
            row.key = cells[0];
            if (!validKey(row.key))
                fail(lineNumber, "bad key name '" + row.key + "'");
            row.caseName = caseNameOf(row.key);
            if (!keys.insert(row.key).second)
                fail(lineNumber, "duplicate key '" + row.key + "'");
            if (!caseNames.insert(row.caseName).second)
                fail(lineNumber, "duplicate case name '" + row.caseName + "'");

            std::vector<std::string> reference;
            for (int language = 0; language < kLanguageCount; ++language) {
                std::string text;
                const std::string where = row.key + " [" + kLanguages[language] + "]";
                if (!unescape(cells[1 + language], text))
                    fail(lineNumber, where + ": bad escape");
                if (text.empty())
                    fail(lineNumber, where + ": missing text");
                for (const char* glyph : {"\u2318", "\u2325", "\u2303"})
                    if (text.find(glyph) != std::string::npos)
                        fail(lineNumber, where + ": key glyph of another desktop");
                std::vector<std::string> names;
                if (!placeholders(text, names))
                    fail(lineNumber, where + ": stray brace");
                std::set<std::string> unique(names.begin(), names.end());
                if (unique.size() != names.size())
                    fail(lineNumber, where + ": a placeholder appears twice");
                if (language == 0)
                    reference = names;
                else if (names != reference)
                    fail(lineNumber, where + ": placeholders differ from the Russian text");
                row.texts.push_back(text);
            }
            rows.push_back(row);
        });
    if (rows.empty())
        fail(lines, "the catalogue is empty");
    if (faults.count())
        return 1;

    const std::string dir = argv[2];
    std::ostringstream header;
    header << "// Generated from L10nCatalog.tsv by l10n_catalog_generator. Do not edit.\n"
              "#pragma once\n#include <cstddef>\n#include <cstdint>\n\nnamespace quillora {\n\n"
              "enum class L10nKey : std::uint16_t {\n";
    for (const auto& row : rows)
        header << "    " << row.caseName << ",\n";
    header << "};\n\nnamespace L10nCatalogData {\ninline constexpr std::size_t keyCount = " << rows.size()
           << ";\ninline constexpr std::size_t languageCount = " << kLanguageCount
           << ";\nextern const char* const rawValues[keyCount];\n"
              "extern const char* const caseNames[keyCount];\n"
              "extern const char16_t* const texts[keyCount][languageCount];\n"
              "extern const std::size_t textLengths[keyCount][languageCount];\n"
              "} // namespace L10nCatalogData\n\n} // namespace quillora\n";

    std::ostringstream source;
    source << "// Generated from L10nCatalog.tsv by l10n_catalog_generator. Do not edit.\n"
              "#include \"L10nCatalog.generated.h\"\n\nnamespace quillora::L10nCatalogData {\n\n"
              "const char* const rawValues[keyCount] = {\n";
    for (const auto& row : rows)
        source << "    \"" << row.key << "\",\n";
    source << "};\n\nconst char* const caseNames[keyCount] = {\n";
    for (const auto& row : rows)
        source << "    \"" << row.caseName << "\",\n";
    source << "};\n\nconst char16_t* const texts[keyCount][languageCount] = {\n";
    for (const auto& row : rows) {
        source << "    {";
        for (int language = 0; language < kLanguageCount; ++language)
            source << (language ? ", " : "") << cppLiteral(row.texts[language]);
        source << "},\n";
    }
    source << "};\n\nconst std::size_t textLengths[keyCount][languageCount] = {\n";
    for (const auto& row : rows) {
        source << "    {";
        for (int language = 0; language < kLanguageCount; ++language)
            source << (language ? ", " : "") << utf16Length(row.texts[language]);
        source << "},\n";
    }
    source << "};\n\n} // namespace quillora::L10nCatalogData\n";

    if (!quillora::tools::writeIfChanged(dir + "/L10nCatalog.generated.h", header.str())
        || !quillora::tools::writeIfChanged(dir + "/L10nCatalog.generated.cpp", source.str())) {
        std::cerr << "cannot write into " << dir << '\n';
        return 1;
    }
    return 0;
}
