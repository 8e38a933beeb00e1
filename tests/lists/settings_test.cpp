/*
 * Tests reading settings from an ini-style registry file, the settings round trip through the main
 * window's close and create steps, and the upgrade of an older List table. Read fills a default
 * TSettings from a registry opened on a file that WriteIni prepares. The Upgrade fixture opens a
 * shared database in a temporary folder and points its query and table at the same folder. OldList
 * builds an old-style List table and records its contents, so each test can run UpgradeListTable
 * and compare the rows afterwards.
 */
#include "lists/settings.h"

#include <gtest/gtest.h>

#include "platform/os/cp_literal.h"
#include "platform/sql/lexer.h"
#include "platform/sql/shared_database.h"
#include "tests/support/temp_dir.h"

namespace {

using lists::TSettings;
using testing_support::TempDir;

// Every value goes under the one section header, so callers pass only key=value lines, each ending
// in a newline.
void WriteIni(const std::string& file, const std::string& values) {
    testing_support::WriteFile(file, "[SOFTWARE\\Tessary]\n" + values);
}

// Starts from a default-constructed TSettings, so any key the file lacks or cannot supply keeps
// its default.
TSettings Read(const std::string& file) {
    vcl::TRegistry registry(file);
    TSettings s;
    lists::ReadSettings(registry, s);
    return s;
}

// A missing file yields all defaults; a file holding only COMPort changes COMPort and nothing
// else.
TEST(Settings, DefaultsAndWhatIsMissing) {
    TempDir dir;
    TSettings s = Read(dir / "none.ini");
    EXPECT_EQ(s.COMPort, "");
    EXPECT_EQ(s.SMSDelay, 1);
    EXPECT_TRUE(s.ReportRequire);
    EXPECT_EQ(s.ReportWaitForMins, 5);
    WriteIni(dir / "s.ini", "COMPort=\"ttyUSB1\"\n");
    s = Read(dir / "s.ini");
    EXPECT_EQ(s.COMPort, "ttyUSB1");
    EXPECT_EQ(s.SMSDelay, 1);
    EXPECT_EQ(s.ReportWaitForMins, 5);
}

// SMSDelay is clamped to 0..60 and ReportWaitForMins to 1..60: for example, 100 becomes 60, -5
// becomes 0, and a wait of 0 or -3 becomes 1.
TEST(Settings, LimitsAreKeptAtLoad) {
    TempDir dir;
    const struct {
        int delay, wait, wantDelay, wantWait;
    } cases[] = {{100, 0, 60, 1}, {-5, 61, 0, 60}, {0, 1, 0, 1}, {60, 60, 60, 60}, {7, -3, 7, 1}};
    for (const auto& c : cases) {
        WriteIni(dir / "s.ini", "SMSDelay=" + std::to_string(c.delay) +
                                    "\nReportWaitForMins=" + std::to_string(c.wait) + "\n");
        const TSettings s = Read(dir / "s.ini");
        EXPECT_EQ(s.SMSDelay, c.wantDelay) << c.delay;
        EXPECT_EQ(s.ReportWaitForMins, c.wantWait) << c.wait;
    }
}

// A quoted string where a number is expected, or a number where a string is expected, is skipped
// without stopping the other keys from being read.
TEST(Settings, AValueOfTheWrongTypeKeepsItsDefault) {
    TempDir dir;
    WriteIni(dir / "s.ini",
             "COMPort=5\nSMSDelay=\"five\"\nReportRequire=\"yes\"\nReportWaitForMins=30\n");
    const TSettings s = Read(dir / "s.ini");
    EXPECT_EQ(s.COMPort, "");
    EXPECT_EQ(s.SMSDelay, 1);
    EXPECT_TRUE(s.ReportRequire);
    EXPECT_EQ(s.ReportWaitForMins, 30);  // the others are still read
    WriteIni(dir / "s.ini", "ReportRequire=2\n");
    EXPECT_TRUE(Read(dir / "s.ini").ReportRequire);  // any non-zero value
    WriteIni(dir / "s.ini", "ReportRequire=0\n");
    EXPECT_FALSE(Read(dir / "s.ini").ReportRequire);
}

TEST(Settings, RoundTripThroughTheMainWindow) {
    TempDir dir;
    // MainFormClose writes under the redirected config home, and MainFormCreate reads back from
    // there, so the test leaves the real user configuration alone.
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    TSettings s;
    s.COMPort = "ttyACM0";
    s.SMSDelay = 0;
    s.ReportRequire = false;
    s.ReportWaitForMins = 60;
    lists::MainFormClose(s);

    vcl::TTable table, table2;
    vcl::TQuery query, query2, query3;
    TSettings loaded;
    loaded.SMSDelay = 33;  // creation starts from the defaults
    const std::string folder = dir / "Local Tables";
    // The five datasets are passed in order; the check below looks only at the first and the last,
    // which both get the folder.
    lists::MainFormCreate(loaded, {table, table2, query, query2, query3}, folder);
    EXPECT_EQ(loaded.COMPort, "ttyACM0");
    EXPECT_EQ(loaded.SMSDelay, 0);
    EXPECT_FALSE(loaded.ReportRequire);
    EXPECT_EQ(loaded.ReportWaitForMins, 60);
    for (vcl::TDataSet* ds :
         {static_cast<vcl::TDataSet*>(&table), static_cast<vcl::TDataSet*>(&query3)})
        EXPECT_EQ(ds->DatabaseName(), folder);
    // A fresh machine gets its folder and tables.
    auto db = sql::SharedDatabase(folder);
    for (const char* t : {"List", "NumberList", "UserValues", "NumberLog"})
        EXPECT_TRUE(db->TableExists(t)) << t;
    // 13 is the length of "/Local Tables", so this compares the folder's last path component.
    EXPECT_EQ(lists::DatabaseFolder().substr(lists::DatabaseFolder().size() - 13), "/Local Tables");
    sql::CloseSharedDatabases();
}

class Upgrade : public ::testing::Test {
protected:
    // The query and table must use db_'s folder so that the upgrade works on the table OldList
    // created.
    void SetUp() override {
        db_ = sql::SharedDatabase(dir_.path());
        query_.SetDatabaseName(dir_.path());
        table_.SetDatabaseName(dir_.path());
    }
    void TearDown() override {
        // The fixture's handle is dropped first, so it does not keep the database open while the
        // shared databases are closed.
        db_.reset();
        sql::CloseSharedDatabases();
    }
    // Each row's name comes from the previous insert's row id. Templates round-trip through cp1251
    // so that each stored text is one that cp1251 can hold, and nullptr stores NULL. The set
    // covers a digit-only text, an empty text, NULL and quotes.
    void OldList(const char* columns) {
        db_->ExecuteRaw(std::string("create table List (") + columns + ")");
        const char* templates[] = {"Здравствуйте, [№1]! Ёлки.", "00123", "", nullptr,
                                   "it's \"quoted\""};
        for (const char* t : templates) {
            db_->ExecuteRaw("insert into List (Name, TextSMS) values (?1, ?2)",
                            {sql::Value("n" + std::to_string(db_->LastInsertRowId())),
                             t ? sql::Value(os::Cp1251ToUtf8(os::Utf8ToCp1251(t))) : sql::Value()});
        }
        before_ = Contents();
    }
    // Every row's ID, Name and template.
    std::vector<sql::Value> Contents() {
        return db_->QueryRaw("select ID, Name, TextSMS from List order by ID").cells;
    }
    // Columns come out in table order with folded declared types, so the tests also check where
    // each column sits.
    std::vector<std::string> Layout() {
        std::vector<std::string> out;
        for (const auto& c : db_->TableColumns("List"))
            out.push_back(c.name + " " + sql::FoldName(c.declaredType));
        return out;
    }

    TempDir dir_;
    std::shared_ptr<sql::Database> db_;
    vcl::TQuery query_;
    vcl::TTable table_;
    std::vector<sql::Value> before_;
};

// The varchar template column is rebuilt as blob(160,1) after the added columns, and the
// digit-only template in row 2 must still be stored as text rather than as a number.
TEST_F(Upgrade, ShortStringTemplatesBecomeAMemoKeepingEveryText) {
    OldList("ID integer primary key autoincrement, Name varchar(64), TextSMS varchar(255)");
    lists::UpgradeListTable(query_, table_);
    EXPECT_EQ(Layout(),
              (std::vector<std::string>{"ID integer", "Name varchar(64)", "Active boolean",
                                        "ActiveBy varchar(64)", "TextSMS blob(160,1)"}));
    EXPECT_EQ(Contents(), before_);
    EXPECT_EQ(db_->QueryRaw("select typeof(TextSMS) from List where ID=2").At(0, 0).Text(), "text");
    // Afterwards the check finds nothing to do.
    const auto version = db_->QueryRaw("PRAGMA schema_version").At(0, 0);
    lists::UpgradeListTable(query_, table_);
    EXPECT_EQ(db_->QueryRaw("PRAGMA schema_version").At(0, 0), version);
}

// When TextSMS already has the memo type, only Active and ActiveBy are appended and TextSMS keeps
// its place.
TEST_F(Upgrade, OnlyTheMissingMarkColumnsAreAdded) {
    OldList("ID integer primary key autoincrement, Name varchar(64), TextSMS BLOB(160,1)");
    lists::UpgradeListTable(query_, table_);
    EXPECT_EQ(Layout(),
              (std::vector<std::string>{"ID integer", "Name varchar(64)", "TextSMS blob(160,1)",
                                        "Active boolean", "ActiveBy varchar(64)"}));
    EXPECT_EQ(Contents(), before_);
    query_.SQL.Clear();
    query_.SQL.Add("select count(*) as c from List where Active=true");
    query_.Open();
    EXPECT_EQ(query_.FieldByName("c").AsInteger(), 0);  // existing rows read as not active
}

TEST_F(Upgrade, AFailureHalfWayLeavesTheTableAsItWas) {
    OldList("ID integer primary key autoincrement, Name varchar(64), TextSMS varchar(255)");
    // Refuses the update of one row: the failure comes after TextSMS was dropped, when the
    // templates live only in TextSMS2.
    db_->ExecuteRaw(
        "create trigger refuse before update on List when new.Name = 'n3' and "
        "(select type from pragma_table_info('List') where name = 'TextSMS') = 'BLOB(160,1)' "
        "begin select raise(abort, 'refused'); end");
    const auto layout = Layout();
    try {
        lists::UpgradeListTable(query_, table_);
        ADD_FAILURE() << "the upgrade went through";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_EQ(e.Message, "refused");
    }
    // An unchanged layout and contents with no open transaction mean the upgrade's steps are
    // rolled back together when one of them fails.
    EXPECT_EQ(Layout(), layout);
    EXPECT_EQ(Contents(), before_);
    EXPECT_FALSE(db_->InTransaction());
    // Once the cause is gone the upgrade goes through.
    db_->ExecuteRaw("drop trigger refuse");
    lists::UpgradeListTable(query_, table_);
    EXPECT_EQ(Contents(), before_);
}

}  // namespace
