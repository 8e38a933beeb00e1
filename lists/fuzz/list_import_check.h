// What an import of any bytes must give: an error, or every line from the first that is not
// empty as one row of at most that line's field count, no cell holding a separator or a line end,
// and no more cells kept than the file has fields (memory follows the file).
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "lists/list_file.h"
#include "vcl/system/exceptions.h"

namespace lists::fuzz {

inline void CheckListImport(const std::string& bytes) {
    TListFile file;
    try {
        file = ParseListFile(bytes);
    } catch (const vcl::EConvertError&) {
        return;  // reported, and the grid stays as it was
    }
    if (file.fieldCount < 1) std::abort();
    std::size_t lines = 1;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        lines += bytes[i] == '\n';
    // The empty lines the file begins with (after a byte-order mark) are no rows.
    std::string_view head(bytes);
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    for (;;) {
        const std::size_t end = head.starts_with('\n') ? 1 : head.starts_with("\r\n") ? 2 : 0;
        if (end == 0) break;
        head.remove_prefix(end);
        --lines;
    }
    // The count above is of the raw bytes; a UTF-8 file keeps its line ends when converted.
    if (file.rows.size() != lines) std::abort();
    std::size_t fields = lines, cells = 0;
    for (char c : bytes)
        fields += c == ';';
    for (const TListRow& row : file.rows) {
        if (row.size() > static_cast<std::size_t>(file.fieldCount)) std::abort();
        cells += row.size();
        if (cells > fields) std::abort();
        for (const std::string& cell : row)
            if (cell.find_first_of(";\n") != std::string::npos) std::abort();
    }
}

}  // namespace lists::fuzz
