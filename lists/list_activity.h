// Whether a stored list is in use by a mailing run: its List row exists and its Active flag is
// set by a copy that still runs, or by one that does not name itself. A mark of a copy that no
// longer runs is cleared (logged) and the list reads as free. Both look at the first matching
// row only, through Query3 of the main window's data sets.
#pragma once

#include <string>

#include "db/data_sets.h"

namespace lists {

bool IsListActiveByID(const db::TMainDataSets& ds, int id);
// The name matches ignoring case, as the database upper-cases it.
bool IsListActiveByName(const db::TMainDataSets& ds, const std::string& name);

// The warning that a list in use cannot be changed (cp1251): in use by a mailing run, or held by
// this copy until a write the database refused is done: journal rows of messages the modem
// accepted (named only when such rows are kept), or the list's own release.
std::string ListBusyText(const std::string& name);

}  // namespace lists
