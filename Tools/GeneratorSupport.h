#pragma once

// What the build's table generators share: a tab-separated line cut into its cells, faults
// reported as "file:line: error: ..." and counted, so that a build fails on the first table read,
// and outputs rewritten only on change.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace quillora::tools {

inline std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : line) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

class TableFaults {
public:
    explicit TableFaults(std::string file) : m_file(std::move(file)) {}

    void fail(int line, const std::string& message)
    {
        std::cerr << m_file << ':' << line << ": error: " << message << '\n';
        ++m_count;
    }
    int count() const { return m_count; }

private:
    std::string m_file;
    int m_count = 0;
};

// Opens the table the command line names (`usage`: "TOOL TABLE.tsv OUTPUT_DIR"): 0, or after
// saying what is wrong, the code to exit with.
inline int openTable(int argc, char** argv, const std::string& usage, std::ifstream& in)
{
    if (argc != 3) {
        std::cerr << "usage: " << usage << '\n';
        return 2;
    }
    in.open(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    return 0;
}

// Hands each line after the header to `row` with its line number, leaving out empty ones; a first
// line other than `header` is a fault, reported with `headerHelp`. Gives the number of lines read.
template <typename RowReader>
int readRows(std::istream& in, const std::string& header, const std::string& headerHelp, TableFaults& faults,
             RowReader&& row)
{
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != header)
                faults.fail(lineNumber, "the header must read: " + headerHelp + " (tab-separated)");
            continue;
        }
        if (!line.empty())
            row(lineNumber, line);
    }
    return lineNumber;
}

// Writes `content` unless the file already holds it, so that an unchanged table does not rebuild
// the library; false when the file cannot be written.
inline bool writeIfChanged(const std::string& path, const std::string& content)
{
    std::ifstream existing(path, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (existing && old.str() == content)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

} // namespace quillora::tools
