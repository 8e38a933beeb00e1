/*
 * Creates the database folder when missing, then the tables, indexes and list-mark trigger,
 * turning any failure into EDatabaseError.
 */
#include "db/tables.h"

#include "platform/os/files.h"
#include "platform/sql/shared_database.h"
#include "vcl/data/data_set.h"

namespace db {

void CreateMissingTables(const std::string& folder) {
    // A folder that cannot be made raises before any database is opened.
    if (!os::DirectoryExists(folder) && !os::MakeDirectories(folder))
        throw vcl::EDatabaseError("Cannot create the database folder: " + folder);
    try {
        auto database = sql::SharedDatabase(folder);
        sql::Transaction t(*database);
        for (const auto& table : kTables)
            database->ExecuteRaw(table.create);
        for (const char* index : kIndexes)
            database->ExecuteRaw(index);
        t.Commit();
    } catch (const std::exception& e) {
        // The engine's error is re-raised as EDatabaseError.
        vcl::RaiseDatabaseError(e);
    }
}

void CreateListMarkOwnerTrigger(const std::string& folder) {
    try {
        sql::SharedDatabase(folder)->ExecuteRaw(kListMarkOwnerTrigger);
    } catch (const std::exception& e) {
        vcl::RaiseDatabaseError(e);
    }
}

}  // namespace db
