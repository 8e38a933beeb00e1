// Writes that must not fail because another copy of the program holds the database: a journal
// row for a message the modem has taken (lost, the number would be sent again), a number's
// Processed flag, a list given back by its run. Another copy saving a big list holds the write
// lock for as long as the save takes, which may pass the connection's busy timeout.
//
// Such a write is tried without the engine's own busy wait: each time it is refused as busy,
// `wait` runs and says whether to try again. The caller waits there on the program's clock,
// keeping its window alive, and decides how long it waits in all; when `wait` gives up, the busy
// refusal is raised. Any other failure is raised at once. A refused write changed nothing (a
// statement or a transaction refused its lock is undone whole), so trying it again is safe.
#pragma once

#include <functional>
#include <string>

namespace db {

void WriteWaitingOutBusy(const std::string& folder, const std::function<void()>& write,
                         const std::function<bool()>& wait);

}  // namespace db
