// Reading the documents: the roff escapes of the manual page and the
// tables of the README.
#pragma once
#include <string>
#include <vector>

namespace docs {

// `text` with every `from` replaced by `to`, left to right.
inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The roff escapes that the manual's examples use, resolved to the text a
// reader types; anything else is reported, never guessed.
inline std::string roff_unescape(const std::string& line, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        char c = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '-') out += '-', i += 1;
        else if (c == 'e') out += '\\', i += 1;
        else if (c == '&') i += 1;
        else if (c == '(' && i + 3 < line.size()) {
            std::string name = line.substr(i + 2, 2);
            if (name == "aq") out += '\'';
            else if (name == "ga") out += '`';
            else if (name == "ti") out += '~';
            else if (name == "ha") out += '^';
            else if (name == "dq") out += '"';
            else error = "unknown roff character \\(" + name;
            i += 3;
        } else {
            error = std::string("unknown roff escape \\") + c;
            i += 1;
        }
    }
    return out;
}

// The cells of a Markdown table row "| a | b |", trimmed, with the escaped
// bar "\\|" read as "|"; empty when the line is no table row.
inline std::vector<std::string> table_cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.empty() || line[0] != '|') return cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            std::size_t from = cell.find_first_not_of(' '), to = cell.find_last_not_of(' ');
            cells.push_back(from == std::string::npos ? "" : cell.substr(from, to - from + 1));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The text of a cell that is one code span, "`text`"; empty otherwise.
inline std::string code_span(const std::string& cell) {
    if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`') return "";
    return cell.substr(1, cell.size() - 2);
}

}  // namespace docs
