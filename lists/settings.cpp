/*
 * Loads and stores the operator's settings in the registry under HKEY_LOCAL_MACHINE, and prepares
 * the database when the main window is made. MainFormCreate keeps a fixed order: defaults,
 * registry read, data sets pointed at the folder, missing tables created, List upgraded, the
 * list-mark owner trigger created, this copy registered, then stale list marks cleared through
 * ClearStaleActiveFlags. The database folder is a file-level string that UseDatabaseFolder
 * overrides; while it is empty, DatabaseFolder derives the folder from the executable's.
 * StoreSettings does the writing, and MainFormClose only calls it.
 */
#include "lists/settings.h"

#include "db/list_marks.h"
#include "db/statements.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "gateway/log_thread.h"
#include "lists/startup.h"
#include "platform/os/files.h"
#include "vcl/data/db_database.h"
#include "vcl/system/sysutils.h"

namespace lists {

namespace {

// Reads one value when it exists; a value of another type keeps the default.
template <typename T, typename Read>
void ReadValue(vcl::TRegistry& registry, const char* name, T& field, Read read) {
    // A missing value returns before any read, so the field keeps what the caller put there, which
    // in MainFormCreate is the default.
    if (!registry.ValueExists(name)) return;
    // The field is assigned only after read returns, so when read raises ERegistryException the
    // old value stays; other exceptions pass on to the caller.
    try {
        field = read(name);
    } catch (const vcl::ERegistryException&) {}
}

// N is deduced from the array, so each statement is passed as a fixed array of lines and set as
// the query's text before it runs.
template <std::size_t N>
void Run(vcl::TQuery& query, const char* const (&lines)[N]) {
    db::SetStatement(query, lines);
    query.ExecSQL();
}

}  // namespace

void ReadSettings(vcl::TRegistry& registry, TSettings& s) {
    registry.RootKey = vcl::HKEY_LOCAL_MACHINE;
    // When the key cannot be opened no value is read, but the clamp below still runs on the values
    // already there.
    if (registry.OpenKeyReadOnly(kSettingsKey)) {
        ReadValue(registry, "COMPort", s.COMPort, [&](auto n) { return registry.ReadString(n); });
        ReadValue(registry, "SMSDelay", s.SMSDelay,
                  [&](auto n) { return registry.ReadInteger(n); });
        ReadValue(registry, "ReportRequire", s.ReportRequire,
                  [&](auto n) { return registry.ReadBool(n); });
        ReadValue(registry, "ReportWaitForMins", s.ReportWaitForMins,
                  [&](auto n) { return registry.ReadInteger(n); });
        registry.CloseKey();
    }
    // Clamping outside the if keeps SMSDelay and ReportWaitForMins in range even when the stored
    // values are out of range.
    ClampSettings(s);
}

void WriteSettings(vcl::TRegistry& registry, const TSettings& s) {
    registry.RootKey = vcl::HKEY_LOCAL_MACHINE;
    // With true the key is created when missing; a key that still cannot be opened means nothing
    // is written and nothing is reported.
    if (!registry.OpenKey(kSettingsKey, true)) return;
    registry.WriteString("COMPort", s.COMPort);
    registry.WriteInteger("SMSDelay", s.SMSDelay);
    registry.WriteInteger("ReportWaitForMins", s.ReportWaitForMins);
    registry.WriteBool("ReportRequire", s.ReportRequire);
    registry.CloseKey();
}

namespace {
std::string gDatabaseFolder;
}

// Empty means UseDatabaseFolder has not set a folder.
std::string DatabaseFolder() {
    return gDatabaseFolder.empty() ? os::ExecutableDir() + db::kDatabaseFolderName
                                   : gDatabaseFolder;
}

void UseDatabaseFolder(const std::string& folder) {
    gDatabaseFolder = folder;
}

void UpgradeListTable(vcl::TQuery& query, vcl::TTable& table) {
    table.Close();
    table.SetTableName("List");
    table.Open();
    const bool hasActive = table.FieldDefs().IndexOf("Active") >= 0;
    const bool hasActiveBy = table.FieldDefs().IndexOf("ActiveBy") >= 0;
    const vcl::TFieldDef* text = table.FieldDefs().Find("TextSMS");
    const bool memo = text && text->DataType == vcl::ftMemo;
    table.Close();
    // With all three checks passing, nothing is changed and no transaction is started.
    if (hasActive && hasActiveBy && memo) return;

    // Schema changes are transactional: a failure half-way must never leave the templates
    // stranded in TextSMS2 with TextSMS gone.
    db::RunInTransaction(query.DatabaseName(), [&] {
        try {
            if (!hasActive) Run(query, db::kAddActive);
            if (!hasActiveBy) Run(query, db::kAddActiveBy);
            // The steps must leave the old text in TextSMS2 and a memo TextSMS, since the loop
            // below copies each row's TextSMS2 into TextSMS before TextSMS2 is dropped.
            if (!memo) {
                for (const auto& step : db::kTextSMSToMemo)
                    Run(query, step);
                table.Open();
                for (table.First(); !table.Eof(); table.Next()) {
                    table.Edit();
                    table.FieldByName("TextSMS").SetValue(table.FieldByName("TextSMS2").Value());
                    table.Post();
                }
                table.Close();
                query.Close();
                Run(query, db::kDropTextSMS2);
            }
        } catch (...) {
            // Open data sets would hold the rows the rollback must undo.
            table.Close();
            query.Close();
            throw;
        }
    });
}

void MainFormCreate(TSettings& settings, const TMainDataSets& dataSets, const std::string& folder) {
    vcl::Randomize();
    // Reset before the read, so values missing from the registry fall back to the defaults and not
    // to what the caller held.
    settings = TSettings{};
    {
        vcl::TRegistry registry;
        ReadSettings(registry, settings);
    }
    dataSets.PointAt(folder);
    db::CreateMissingTables(folder);
    UpgradeListTable(dataSets.Query, dataSets.Table);
    db::CreateListMarkOwnerTrigger(folder);
    // Before the clean-up, which then knows the copy that had this slot before for dead; when
    // it fails, this copy's first claim registers it.
    try {
        db::RegisterThisCopy(dataSets.Query);
    } catch (const std::exception& e) {
        // The failure is only logged, and start-up goes on to the clean-up.
        gateway::AddLog(std::string("This copy could not register in the database: ") + e.what());
    }
    ClearStaleActiveFlags(dataSets.Query, folder);
}

// Each call makes its own TRegistry.
void StoreSettings(const TSettings& settings) {
    vcl::TRegistry registry;
    WriteSettings(registry, settings);
}

void MainFormClose(const TSettings& settings) {
    StoreSettings(settings);
}

}  // namespace lists
