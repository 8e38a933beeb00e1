// Two copies of the program on one database: one mails a list while the other saves, renames
// and deletes other lists. No write fails, no row is lost, and the list being mailed is refused
// to the other copy. A list marked by a copy that died is free again at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "db/list_marks.h"
#include "db/statements.h"
#include "db/tables.h"
#include "lists/list_activity.h"
#include "lists/list_storage.h"
#include "lists/settings.h"
#include "lists/startup.h"
#include "platform/os/cp_literal.h"
#include "platform/os/files.h"
#include "platform/sql/shared_database.h"
#include "tests/gateway/run_rig.h"
#include "tests/support/temp_dir.h"
#include "vcl/data/db_database.h"
#include "vcl/system/format.h"

namespace {

constexpr int kNumbers = 40;

// The copy that mails: takes an instance slot beside the database as a running copy does (else
// its mark would read as a dead copy's), waits for the start signal, then runs the list to its
// end with the in-process modem, every wait of the run taking a little real time. At its first
// wait (the list is taken by then) it says so on `heldFd` and waits for the other copy's
// go-ahead on `startFd`, so the other copy meets the taken list however the two are scheduled.
int MailList(const std::string& folder, int list, int startFd, int heldFd) {
    lists::StderrLimitReporter reporter;
    if (!lists::ClaimInstance(reporter, folder)) return 3;
    char go;
    if (read(startFd, &go, 1) < 0) return 2;
    try {
        gateway_test::Rig link;
        bool held = false;
        link.link.ProcessMessages = [&] {
            if (!held && (write(heldFd, "h", 1) != 1 || read(startFd, &go, 1) != 1)) _exit(5);
            held = true;
            usleep(50);
        };
        db::TOwnDataSets data(folder);
        gateway::TSettings settings;
        settings.SMSDelay = 0;
        settings.ReportRequire = false;
        gateway_test::RecordingView view;
        gateway::TMailingRun run(link.link, data.Refs(), settings, view);
        run.Reset("ttyUSB0", list, "Рассылка"_cp, "Текст [№1]"_cp);
        run.btnStartClick();
        sql::CloseSharedDatabases();
        return view.boxes.empty() ? 0 : 4;
    } catch (const std::exception&) {
        return 1;
    }
}

class Editor : public lists::TListEditor {
public:
    Editor() : grid(vcl::New<vcl::TStringGrid>(nullptr)) {}
    ~Editor() override { grid->Free(); }
    vcl::TStringGrid& Grid() override { return *grid; }
    bool GridLocked() const override { return false; }
    void UnlockGrid() override {}
    void ClearList() override {}
    std::string TemplateText() const override { return "text"; }
    void Fill(int rows, int seed) {
        grid->SetRowCount(rows + 1);
        grid->SetColCount(3);
        for (int r = 1; r <= rows; ++r) {
            grid->SetCells(1, r, std::to_string(89160000000LL + seed * 1000 + r));
            grid->SetCells(2, r, "v" + std::to_string(seed));
        }
    }
    vcl::TStringGrid* grid;
};

template <std::size_t N>
void ExecWithID(vcl::TQuery& q, const char* const (&lines)[N], int id) {
    db::SetStatement(q, lines);
    q.ParamByName("prmInt").SetAsInteger(id);
    q.ExecSQL();
}

TEST(TwoCopies, OneMailsWhileTheOtherSavesRenamesAndDeletesOtherLists) {
    testing_support::TempDir dir;
    const std::string folder = dir.path();
    db::CreateMissingTables(folder);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kNumbers; ++i)
        rows.push_back({"+7916" + std::to_string(1000000 + i), std::to_string(i)});
    const int mailed = gateway_test::RunRig::SaveRows(*sql::SharedDatabase(folder), "Рассылка"_cp,
                                                      "Текст [№1]"_cp, rows);
    sql::CloseSharedDatabases();  // no connection may cross the fork

    int start[2], held[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(held), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(start[1]);
        close(held[0]);
        _exit(MailList(folder, mailed, start[0], held[1]));
    }
    close(start[0]);
    close(held[1]);

    db::TOwnDataSets data(folder);
    Editor editor;
    lists::TListStorage storage(data.Refs(), editor);
    auto db = sql::SharedDatabase(folder);
    ASSERT_EQ(write(start[1], "s", 1), 1);  // the mailing starts
    char byte;
    ASSERT_EQ(read(held[0], &byte, 1), 1) << "the mailing never reached its first wait";
    close(held[0]);
    ASSERT_TRUE(lists::IsListActiveByID(data.Refs(), mailed)) << "the mailing never took its list";

    int refused = 0, rounds = 0, failures = 0;
    int status = 0;
    pid_t done = 0;
    bool savedMailed = false;
    while ((done = waitpid(child, &status, WNOHANG)) == 0) {
        // Two rounds against the held run, then it goes on beside the rest.
        if (rounds == 2) {
            ASSERT_EQ(write(start[1], "g", 1), 1);
        }
        try {
            ++rounds;
            editor.Fill(20, rounds);
            EXPECT_EQ(storage.SaveList("Другой"_cp), lists::TListStorage::TSaveResult::Saved);
            const lists::TListStorage::TSaveResult mine = storage.SaveList("рассылка"_cp);
            if (mine == lists::TListStorage::TSaveResult::ListBusy)
                ++refused;
            else
                savedMailed = true;  // only once the run has given the list back

            // A list made, renamed and deleted, each change in its own transaction.
            storage.SaveList("Временный"_cp);
            const int temp = storage.FindList("Временный"_cp)->ID;
            db::SetStatement(data.Query, db::kRenameList);
            data.Query.ParamByName("prmStr").SetAsString("Переименованный"_cp);
            data.Query.ParamByName("prmStr2").SetAsString("Временный"_cp);
            data.Query.ExecSQL();
            vcl::TDatabase transaction(folder);
            transaction.StartTransaction();
            ExecWithID(data.Query, db::kDeleteValuesOfList, temp);
            ExecWithID(data.Query, db::kDeleteNumbersOfList, temp);
            ExecWithID(data.Query, db::kDeleteList, temp);
            transaction.Commit();
            usleep(20000);  // an operator's pace, not a flood
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
    }
    close(start[1]);
    ASSERT_EQ(done, child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the mailing copy failed";
    EXPECT_EQ(failures, 0);
    EXPECT_GE(refused, 1);
    EXPECT_GE(rounds, 2);

    // Every number of the mailed list was sent and journaled once.
    EXPECT_EQ(db->QueryRaw("select count(*) from NumberLog where ListID = ?1 and SendResultOK = 1",
                           {sql::Value(mailed)})
                  .At(0, 0)
                  .Integer(),
              kNumbers);
    if (!savedMailed) {
        EXPECT_EQ(
            db->QueryRaw("select count(*) from NumberList where ListID = ?1 and Processed = 1",
                         {sql::Value(mailed)})
                .At(0, 0)
                .Integer(),
            kNumbers);
    }
    // The other copy's lists are as it last saved them.
    storage.LoadListArray();
    EXPECT_EQ(storage.ListArray.size(), 2u);
    const int other = storage.FindList("Другой"_cp)->ID;
    EXPECT_EQ(db->QueryRaw("select count(*) from NumberList a join UserValues b on b.NumberID = "
                           "a.ID where a.ListID = ?1 and b.Val = ?2",
                           {sql::Value(other), sql::Value("v" + std::to_string(rounds))})
                  .At(0, 0)
                  .Integer(),
              20);
    if (!savedMailed) {
        EXPECT_EQ(db->QueryRaw("select count(*) from NumberList").At(0, 0).Integer(),
                  kNumbers + 20);
    }
    sql::CloseSharedDatabases();
}

// ---- a copy that died ----

// Another copy on the database in `folder`: takes the lowest free slot there, does `then` and
// runs until killed (kill -9).
struct Copy {
    Copy(const std::string& folder, const std::function<bool(vcl::TQuery&)>& then) {
        sql::CloseSharedDatabases();  // no connection may cross the fork
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        if ((pid = fork()) == 0) {
            lists::StderrLimitReporter reporter;
            vcl::TQuery query;
            query.SetDatabaseName(folder);
            try {
                if (lists::ClaimInstance(reporter, folder) && then(query) && write(fds[1], "r", 1))
                    for (;;)
                        pause();
            } catch (const std::exception&) {}
            _exit(1);  // never back into the test runner
        }
        close(fds[1]);
        char c;
        EXPECT_EQ(read(fds[0], &c, 1), 1) << "the other copy did not get going";
        close(fds[0]);
    }
    ~Copy() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid;
};

// This process as a running copy in a slot that the others' lowest free slot never is.
struct ThisCopyInLastSlot {
    ThisCopyInLastSlot() { Use(lists::kMaxInstances - 1); }
    ~ThisCopyInLastSlot() { Use(kept); }
    void Use(int slot) {
        gateway::InstanceNo = slot;
        db::SetThisCopySlot(slot);
    }
    int kept = gateway::InstanceNo;
};

std::string Cleared(const std::string& list) {
    return "The list \"" + list +
           "\" was marked in use by a copy that no longer runs: the mark is cleared";
}

// What this copy's log and the modem's port saw while `work` ran.
std::string Logged(gateway_test::RunRig& rig, const std::function<void()>& work) {
    const std::string file = rig.dir / vcl::Format("gate_%.2d.log", gateway::InstanceNo);
    const std::size_t before = os::ReadWholeFile(file).value_or("").size();
    gateway::StartLogThread(rig.dir.path());
    work();
    EXPECT_TRUE(gateway::FlushLog(5000));
    gateway::StopLogThread();
    std::string log = os::ReadWholeFile(file).value_or("").substr(before);
    for (const std::string& line : rig.link.Lines())
        log += line + "\n";
    return log;
}

const auto kRegisters = [](vcl::TQuery& q) { return db::RegisterThisCopy(q), true; };

// Who marked the list: another copy (that died, or runs), this copy, or an older program.
enum class Mark {
    DeadCopy,
    DeadBesideAnother,
    DeadAndANewOneInItsSlot,
    LiveCopy,
    ThisCopy,
    NoOwner
};

TEST(CopyThatDied, ItsMarkHoldsNothingAndIsClearedOnceWhileALiveOneHolds) {
    const ThisCopyInLastSlot self;
    const struct {
        const char* name;
        Mark mark;
        bool free;
    } cases[] = {
        {"a copy that died", Mark::DeadCopy, true},
        {"a copy that died beside another", Mark::DeadBesideAnother, true},
        {"a copy that died, a new one in its slot", Mark::DeadAndANewOneInItsSlot, true},
        {"a copy that runs", Mark::LiveCopy, false},
        {"this copy", Mark::ThisCopy, false},
        {"no copy named", Mark::NoOwner, false},
    };
    using Rig = gateway_test::RunRig;
    const struct {
        const char* name;
        std::function<bool(Rig&)> held;
    } probes[] = {
        {"Старт",
         [](Rig& rig) {
             rig.Start();
             return !rig.view.boxes.empty() &&
                    rig.view.boxes[0].text.find("нельзя использовать"_cp) != std::string::npos;
         }},
        {"save",
         [](Rig& rig) {
             Editor editor;
             editor.Fill(2, 1);
             lists::TListStorage storage(rig.data.Refs(), editor);
             return storage.SaveList("Список"_cp) == lists::TListStorage::TSaveResult::ListBusy;
         }},
        {"rename or delete",
         [](Rig& rig) { return lists::IsListActiveByName(rig.data.Refs(), "СПИСОК"_cp); }},
        {"start-up",
         [](Rig& rig) {
             gateway::TSettings settings;
             lists::MainFormCreate(settings, rig.data.Refs(), rig.dir.path());
             return rig.Active(rig.run.ListID);
         }},
    };
    const std::string cleared = Cleared("Список"_cp);
    for (const auto& c : cases)
        for (const auto& p : probes) {
            SCOPED_TRACE(std::string(c.name) + ", " + p.name);
            Rig rig;
            const int list = rig.SaveNumbers(2, "Текст"_cp);
            const auto owner = [&] {
                return rig.Db().QueryRaw("select ActiveBy from List").At(0, 0);
            };
            std::vector<std::unique_ptr<Copy>> running;
            if (c.mark != Mark::DeadCopy && c.mark != Mark::DeadAndANewOneInItsSlot)
                running.push_back(std::make_unique<Copy>(rig.dir.path(), kRegisters));
            if (c.mark == Mark::NoOwner) rig.Db().ExecuteRaw("update List set Active=1");
            if (c.mark == Mark::ThisCopy) db::ClaimListMark(rig.data.Query3, list, {});
            if (c.mark != Mark::NoOwner && c.mark != Mark::ThisCopy) {
                auto marker = std::make_unique<Copy>(
                    rig.dir.path(), [=](vcl::TQuery& q) { return db::ClaimListMark(q, list, {}); });
                if (c.mark == Mark::LiveCopy) running.push_back(std::move(marker));
            }
            const auto before = owner();
            if (c.mark == Mark::DeadAndANewOneInItsSlot) {
                running.push_back(std::make_unique<Copy>(rig.dir.path(), kRegisters));
                EXPECT_EQ(
                    rig.Db().QueryRaw("select * from Copies where Token=?1", {before}).RowCount(),
                    0u)
                    << "the new copy took another slot than the dead one's";
            }
            bool held = false;
            const std::string log = Logged(rig, [&] { held = p.held(rig); });

            EXPECT_EQ(held, !c.free);
            EXPECT_EQ(rig.Active(list), held);
            if (held) {
                EXPECT_EQ(owner(), before);
            }
            EXPECT_EQ(log.find(cleared) != std::string::npos, c.free) << log;
        }
}

// Started alone, the copy frees every mark, a dead copy's and an ownerless one alike, and logs
// each list once; with nothing marked it logs nothing.
TEST(CopyThatDied, AStartUpAloneLogsEveryListItFrees) {
    const ThisCopyInLastSlot self;
    gateway_test::RunRig rig;
    const int dead = rig.SaveNumbers(2, "Текст"_cp);
    const auto save = [&](const std::string& name) {
        return gateway_test::RunRig::SaveRows(rig.Db(), name, "Текст"_cp, {{"+79160000009"}});
    };
    const int ownerless = save("Старый"_cp);
    save("Свободный"_cp);
    {
        const Copy marker(rig.dir.path(),
                          [=](vcl::TQuery& q) { return db::ClaimListMark(q, dead, {}); });
    }
    rig.Db().ExecuteRaw("update List set Active=1 where ID=?1", {sql::Value(ownerless)});

    const auto startUp = [&] {
        return Logged(rig, [&] {
            gateway::TSettings settings;
            lists::MainFormCreate(settings, rig.data.Refs(), rig.dir.path());
        });
    };
    const std::string log = startUp();
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(Cleared("Список"_cp)), 1u) << log;
    EXPECT_EQ(count(Cleared("Старый"_cp)), 1u) << log;
    EXPECT_EQ(count("no longer runs"), 2u) << log;
    EXPECT_EQ(rig.Db().QueryRaw("select count(*) from List where Active<>0").At(0, 0).Integer(), 0);

    EXPECT_EQ(startUp().find("no longer runs"), std::string::npos);
}

// A database of the program before marks named their copy: no Copies, no List.ActiveBy, and a
// list that an older copy, still running, is mailing; and that older copy's marks later on.
TEST(CopyThatDied, AnOlderDatabaseOpensThroughStartUpAndItsMarksStillHold) {
    const ThisCopyInLastSlot self;
    gateway_test::RunRig rig;
    const int busy = rig.SaveNumbers(2, "Текст"_cp);
    const int idle =
        gateway_test::RunRig::SaveRows(rig.Db(), "Другой"_cp, "Текст"_cp, {{"+79160000009"}});
    rig.Db().ExecuteRaw("drop table Copies");
    rig.Db().ExecuteRaw("alter table List drop column ActiveBy");
    rig.Db().ExecuteRaw("update List set Active=1 where ID=?1", {sql::Value(busy)});
    const Copy older(rig.dir.path(), [](vcl::TQuery&) { return true; });

    gateway::TSettings settings;
    lists::MainFormCreate(settings, rig.data.Refs(), rig.dir.path());
    EXPECT_EQ(rig.Db().QueryRaw("select Token from Copies").At(0, 0).Text(), db::ThisCopyToken());
    EXPECT_TRUE(lists::IsListActiveByID(rig.data.Refs(), busy));
    rig.Start();
    EXPECT_EQ(rig.view.boxes.size(), 1u);
    EXPECT_TRUE(rig.Active(busy));
    rig.run.Reset("ttyUSB0", idle, "Другой"_cp, "Текст"_cp);
    rig.Start();
    EXPECT_EQ(rig.view.boxes.size(), 1u);
    EXPECT_EQ(rig.Processed(), (std::vector<bool>{false, false, true}));

    // A copy that died left its mark; an older copy's start-up clears the flag alone and that
    // copy then mails the list: its mark names no copy and holds.
    rig.Db().ExecuteRaw("update List set ActiveBy='gone' where ID=?1", {sql::Value(busy)});
    rig.Db().ExecuteRaw("update List set Active=0 where coalesce(Active,0)<>0");
    rig.Db().ExecuteRaw("update List set Active=1 where ID=?1 and coalesce(Active,0)=0",
                        {sql::Value(busy)});
    EXPECT_TRUE(lists::IsListActiveByID(rig.data.Refs(), busy));
}

}  // namespace
