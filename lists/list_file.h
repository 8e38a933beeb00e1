// Lists as semicolon-separated text: one row per line, the number first, then its values.
//
// Rules:
//  1. The first line that is not empty fixes the field count: the number of ";" in it, plus 1
//     when it does not end with ";" (so "a;b;c" and "a;b;c;" both have 3). Empty lines before it
//     are skipped, and the rows begin with it; a file without such a line holds no list and is
//     refused.
//  2. Every line is one row of that many cells, in order: empty fields between separators keep
//     their places, fields past the count are dropped, a short line leaves the rest empty, an
//     empty line is an empty row. A row holds its cells up to the last one that is not empty;
//     the rest read as empty, so memory follows the file, not the rows times the columns.
//  6. A file of more than kMaxListCells cells (lines times the field count) is refused whole,
//     before any row is made.
//  3. Lines end with LF or CR LF; a line end after the last line starts no further row.
//  4. The file is cp1251. A file that begins with the UTF-8 byte-order mark, or whose non-ASCII
//     bytes are at least two thirds valid UTF-8 sequences, is UTF-8 and is converted first; a
//     damaged sequence, or a character cp1251 has no byte for, is an error naming its line, and
//     then no row is given at all. The guess is made once, over the whole text.
//  5. Written back, every cell is followed by ";", lines are joined by CR LF, the last one has
//     no line end, and the text stays cp1251. Rows are written only when that text reads back
//     as them (FindUnwritableCell), else nothing is. Nothing is quoted, so a cell holding ";"
//     or LF would be split; and text that rule 4 takes for UTF-8 (a capital followed by a dash,
//     "№", "«" or "ё" where no other letter says cp1251, or a first cell beginning with the
//     byte-order mark's bytes) gives back no cell that holds a non-ASCII byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

using TListRow = std::vector<std::string>;

inline constexpr std::size_t kMaxListCells = 10'000'000;

struct TListFile {
    int fieldCount = 0;          // at least 1 in a file that was read
    std::vector<TListRow> rows;  // each holds at most fieldCount cells (rule 2)
};

// The rows of a file's text. Raises vcl::EConvertError for rules 1 (no line that is not empty),
// 4 (the message names the line) and 6.
TListFile ParseListFile(std::string_view text);

// The first cell that the written text would not give back (rule 5), by its indexes from 0.
// The rows are a grid's: all of one length, at least one cell.
struct TUnwritableCell {
    std::size_t row = 0, column = 0;
    char splitter = ';';  // ';' or '\n' that it holds, or 0 when the text would be read as UTF-8
};
std::optional<TUnwritableCell> FindUnwritableCell(const std::vector<TListRow>& rows);

// The text of the rows (rule 5); they must hold no unwritable cell.
std::string FormatListFile(const std::vector<TListRow>& rows);

}  // namespace lists
