// The mailing run: sends a stored list's message to every unprocessed number of the list through
// the modem, journals each message or part, applies status reports as they come, waits a while
// for the last ones and cleans up on every way out. The mailing window owns the run and shows
// it through TMailingView; everything runs on the GUI thread, kept responsive by the link's
// waits, which pump window messages and end early on the Stop button's request.
//
// States (each ends in the next, or, on a refusal, a failure or a stop, in "cleaned up"):
//
//   idle --btnStartClick--> claimed        the list's Active flag taken (ClaimList)
//   claimed --> checking                   CheckListBeforeStart: counts, continue/restart
//   checking --> preparing                 port opened; signal, PDU mode, echo, IMEI, reports
//   preparing --> sending                  numbers and values read; per number: signal every
//                                          10 s, IMEI every 10th, send, pause; every answer
//                                          and report is filed as the link reads it (R16);
//                                          a PDU unanswered at the time-out holds the run
//                                          until its answer comes or its bound passes (L6)
//   sending --> waiting                    at the list's end, reports asked for and some row
//                                          still pending; at any end but a lost port, a
//                                          message still owed its answer (R16)
//   ... --> cleaned up                     ClosePort (reads what came); then ReleaseList
//                                          (controls, Active flag)
//
// In "claimed" and after it the list is marked in use; in "preparing" and after it the port is
// open. Both are given back on every way out, exceptions included. From the moment a PDU goes
// out until an answer is filed to it, its message is kept with its part (R16).
//
// Rules the run keeps (the tests name them):
//  R1. A list is run by one copy at a time: taking it is one update that changes the row only
//      when no run holds it; a refused start changes nothing. Every way out gives it back.
//  R2. The pause and the report wait are used within 0..60 s and 1..60 min whatever the
//      settings hold, so no wait lasts hours, overflows or makes a negative gauge maximum.
//  R3. The report counter counts this run's fully sent numbers whose every accepted part has its
//      final report; a number with a part that awaits none (MR 256) is never counted. It never
//      goes below 0.
//  R4. A number that is not 1 to 20 digits once normalised, or a message that would need more
//      than 255 parts, is journaled as a failed send (MR 256) without a word to the modem; the
//      number stays unprocessed and the run goes on.
//  R5. A number's values replace the placeholders of the template in one pass, so a value
//      holding a placeholder is not expanded again; a placeholder without a value stays.
//  R6. The numbers and their values are read before the first message: no statement is open
//      while rows and flags are written.
//  R7. Report times move into the system's current offset from UTC, summer time included.
//  R8. A stop ends the run quietly: a command cut short by it shows no modem error, and no
//      number or attempt is started after it; Start stays disabled until the run has ended, its
//      list given back (or the release kept) included. A lost port ends it the same way, with
//      the link's one box naming the port and no beep.
//  R9. An attempt whose prompt command failed (timed out, stopped, or failed by an error: a
//      late refusal of an earlier message fails it while the modem gives the prompt) is
//      followed by ESC, so a "> " prompt left open does not take the next command as message
//      text (see also R12).
//  R10. A part's row is written as soon as its reference is read (before the pause), each row
//       durable when committed. The last part's row and the number's Processed flag are one
//       commit, so a kill leaves a number either journaled whole and processed, or unprocessed
//       (sent again next run only if the kill fell between the modem's reference and that
//       commit); a number is not marked processed at all when a part accepted by the modem got
//       no row.
//  R11. The IMEI changes only to one read whole; a stopped or failed re-read keeps it, so the
//       rows' reports keep matching. A failed re-read ends the run with its box alone: no
//       "run finished" beep.
//  R12. After every failed attempt that got the "> " prompt ESC goes out too.
//  R13. The journal button is disabled while a run goes on.
//  R14. The run's journal and flag writes wait out another copy's hold on the database (a
//       long list save) instead of failing; the window stays alive while they wait.
//  R15. A part whose exchange ended with "+CMGS:" and "OK" was accepted even when the reference
//       cannot be read ("+CMGS: 300", "+CMGS:"): its row is written as sent with MR 256, which
//       no report is awaited for, and the number is processed with it; the line is logged.
//  R16. Answers. The run names every PDU it gives the modem and keeps it with its part until an
//       answer is filed to it; the link files each answer it reads to the message it belongs
//       to, or to nobody (L6). An acceptance is journaled as if it had come in time, whenever
//       it comes: an accepted row with its reference, the number processed when all its parts
//       went, its report matched. If the part was given up already, its failure row becomes the
//       accepted row (one row per message) and the number counts as sent; if a retry of the
//       part is under way and its PDU is not written yet, the retry is called off (ESC in its
//       place) and the part counts as sent; an answer to an attempt whose retry was accepted too
//       is a second accepted row, so the journal shows both SMS the modem took. A refusal read
//       after the part was given up leaves its failure row. A part is tried again, or the run
//       goes on, only once the wait for its PDU is over. Reports are stored as they are read;
//       one whose reference is that of a pair's answer still being assigned waits for its row,
//       at the latest to the end of that wait, or to the port's close when an exception or a
//       lost port cut the wait short. An accepted row is stamped with the time its answer was
//       read, a failure row with the time its part was given up.
//       A run ends only when no answer it is owed can still come: however it ends (the whole
//       list, Stop, a refused write, a lost IMEI, no room; not a lost port), it listens on until
//       each message still owed its answer got one or kOwedAnswerMs passed since the PDU whose
//       answer may still come for it: its own, or the latest PDU written while its answer could
//       still come, whose wait may have taken that answer in place of its own (TOwed). So a
//       message never answered keeps the run up to four minutes past its last PDU. Stop does
//       not shorten it; with the report wait beside it, the later of the two ends the run. So no
//       run starts while an earlier one's answer may still come, and the purge at the port's
//       opening (L3) drops only what no message can own. The stage names the time this wait
//       ends only while it lasts. An acceptance filed in it, reports asked for and no Stop, has
//       the report wait counted from it, as if it had come in time. A run that ends early says
//       what it processed and sent once this wait has filed what came. An exception that leaves
//       a message unanswered has the answer the port's close reads filed to it.
//  R17. A number's first PDU goes out only when the database has room for what the number will
//       write. A journal or flag write the database refuses (full, read-only, damaged) loses
//       nothing: it is kept (kept_writes.h) and done again before the next run starts; the run
//       says nothing more to the modem, and its box names the numbers whose accepted messages
//       are not stored yet. Once a write is refused, no "AT+CMGS=" and no PDU goes out in that
//       run, wherever the refusal came from (a late answer read in the signal check, the IMEI
//       re-read, the listen after ESC or a prompt). The list's release is kept behind rows of
//       accepted messages (K5).
//  R18. Neither a run nor a retry of the kept writes starts inside the other (K2).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/data_sets.h"
#include "gateway/kept_writes.h"
#include "gateway/run_settings.h"
#include "gateway/send_journal.h"
#include "gateway/serial_link.h"

namespace gateway {

// The gauge's colour while it counts the seconds of the report wait (clRed).
inline constexpr uint32_t kReportWaitColor = 0x0000FF;

// What the mailing window shows of a run, and the questions it asks the operator.
class TMailingView {
public:
    virtual ~TMailingView() = default;

    virtual void SetStage(const std::string& text) = 0;          // labStage
    virtual void SetAllNumbers(const std::string& text) = 0;     // labAllNumbersValue
    virtual void SetProcessed(const std::string& text) = 0;      // labProcessedValue
    virtual void SetSentOK(const std::string& text) = 0;         // labSentOKValue
    virtual void SetReport(const std::string& text) = 0;         // labReportValue
    virtual void SetCurrentNumber(const std::string& text) = 0;  // labCurNum
    virtual void SetMessageText(const std::string& text) = 0;    // memoSMS; "" empties it
    // prBar: the run keeps progress within 0..max, as the gauge does.
    virtual void SetGauge(int progress, int max) = 0;
    virtual void SetGaugeColor(uint32_t color) = 0;
    // Shows picture imgLevel<level> in imgLevel5's place with `hint`, hides the others.
    virtual void ShowSignal(int level, const std::string& hint) = 0;
    virtual void SetButtons(bool start, bool stop, bool close) = 0;
    // The pause, report-wait and report-request controls.
    virtual void SetSettingsReadOnly(bool readOnly) = 0;
    virtual void SetJournalEnabled(bool enabled) = 0;  // btnShowNumberLog

    // A message box owned by the window; answers kIdYes, kIdNo, kIdCancel, ...
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    virtual void MessageBeep(unsigned type) = 0;
};

// The counters of one run.
struct TRunCounters {
    int Total = 0;                      // numbers of the list
    int Processed = 0;                  // handled, before and in this run, sent or not
    int Sent = 0;                       // all parts accepted (the ones processed before counted in)
    int Reports = 0;                    // fully sent in this run and no longer waiting for a report
    int StartSent = 0;                  // Sent when the loop began
    int FirstLogID = 0, LastLogID = 0;  // this run's journal rows; 0 while there are none
};

class TMailingRun {
public:
    // All of it belongs to the mailing window and the main window and outlives the run.
    TMailingRun(TSerialLink& link, const db::TMainDataSets& dataSets, TSettings& settings,
                TMailingView& view);
    ~TMailingRun();
    TMailingRun(const TMailingRun&) = delete;
    TMailingRun& operator=(const TMailingRun&) = delete;

    // Given by the window when it opens for a list.
    int ListID = 0;
    std::string ListName;
    std::string SMSText;  // the template, with placeholders
    // Set by a run.
    os::TDateTime StartTime = 0;  // 0 until the first run of this opening of the window
    std::string IMEI;
    int LocalZone = os::kDefaultZone;

    // The window opening for a list: the link's port, the list, and the view's initial state.
    void Reset(const std::string& comPort, int listID, const std::string& listName,
               const std::string& smsText);

    // The list checks before a run (counts, continue or restart); false ends the run.
    bool CheckListBeforeStart();
    // The run, start to end.
    void btnStartClick();
    // The Stop button: the run notices in its next wait.
    void btnStopClick();

    // R17: the writes the database refused, kept for as long as the run lives.
    TKeptWrites& Kept() { return kept_; }

    const TRunCounters& Counters() const { return counters_; }
    TSendJournal& Journal() { return journal_; }

private:
    struct TNumber {
        int ID = 0;
        std::string Number;
        std::vector<std::string> Values;
    };
    // One message or part on its way out.
    struct TPart {
        std::string Number, Text;
        int NumID = 0;
        bool Completes = false;  // the number's last part: its row goes with the Processed flag
    };
    // A part and what became of it, shared by its attempts' messages: the modem may answer
    // one of them after the run moved on (R16).
    struct TPartState {
        TPart Part;
        int Acceptances = 0;   // accepted rows journaled for it
        bool GivenUp = false;  // its failure row is journaled, or kept
        int FailRowID = 0;     // that row, once stored
    };
    bool ClaimList();
    bool RunClaimed();
    bool RunOnPort();
    bool PrepareModem();
    bool SetupFailed();
    void ReadNumbers(std::vector<TNumber>& numbers);
    void CheckSignal();
    // R8, R17: a stop, or a write the database refused: nothing more is sent in this run.
    bool MustEnd() const { return link_.Stopped || storeFailed_; }
    // One number; false when the loop must end after it.
    bool MailNumber(const TNumber& n, bool lastNumber);
    // One part: its attempts, the pause after it and its failure row; true when the modem
    // accepted it.
    bool MailPart(const TPart& part, const std::string& pdu, bool lastOfRun);
    // Its attempts, until one is accepted (R16).
    void Send(const std::shared_ptr<TPartState>& state, const std::string& pdu);
    void Pause(bool lastOfRun);
    // R16: an answer the link filed to `message`, or to nobody.
    void FileAnswer(uint64_t message, const TAnswer& answer);
    void FileStray(const TAnswer& answer);
    // The given-up part's failure row becomes the accepted row.
    void AcceptGivenUp(const std::shared_ptr<TPartState>& state, const TAnswer& answer);
    // R16: the milliseconds from `now` until no message of this run still owed its answer can be
    // answered any more (kOwedAnswerMs after the PDU whose answer may still come for it, TOwed);
    // 0 when none can. `awaited`, when given, gets the messages whose answers can still come.
    uint32_t OwedAnswerMs(uint32_t now, std::vector<uint64_t>* awaited = nullptr) const;
    // A report's PDU line as the link read it: stored now, or held while its row cannot be
    // told (R16).
    void ReportRead(const std::string& pdu);
    bool MustWait(const std::string& pdu) const;
    // The held reports whose rows can be told now, stored.
    void ApplyHeldReports();
    // R17: whether the database can take what a number of `parts` parts will write.
    bool RoomForNumber(const std::string& number, std::size_t parts);
    void ApplyReport(const std::string& pdu);
    void NumberFullySent(int numID);
    // R16: the wait at the run's end, for the reports and for an answer still owed.
    void WaitAtEnd();
    void ReleaseList();
    void ClosePort();

    // R17: runs `journal` (with this run's IMEI) now, or keeps it when the database refuses it
    // or older writes are kept (K1); a kept write sends nothing more in this run. True when it
    // was done now.
    bool Store(const std::string& number, bool accepted, std::function<void()> journal);
    // With `completes` the row and the number's Processed flag go in one transaction. A row
    // written as `failureOf` a part is left out if the part is accepted before it is stored,
    // and its ID is kept with the part.
    void WriteRow(const std::string& number, const std::string& text, bool ok, int numID, int mr,
                  os::TDateTime sendTime, bool completes = false,
                  std::shared_ptr<TPartState> failureOf = nullptr);
    // A given-up part's failure row.
    void WriteFailureRow(const std::shared_ptr<TPartState>& state);
    void SetIMEI(const std::string& imei);
    void ShowSignal(const std::string& csqReply);
    bool Setup(const std::string& command, std::string* reply = nullptr);
    template <std::size_t N>
    void Execute(vcl::TQuery& query, const char* const (&lines)[N], int id);
    int Ask(const std::string& text, const std::string& caption, unsigned flags);
    void AddLog(const std::string& text) { link_.AddLog(text); }
    void ShowCounters();
    void SetGauge(int progress, int max);
    void ResetList();

    TSerialLink& link_;
    db::TMainDataSets data_;
    TSettings& settings_;
    TMailingView& view_;
    TSendJournal journal_;
    TRunCounters counters_;
    int smsDelay_ = 0, reportWaitMins_ = 1;  // this run's, clamped
    bool reportRequire_ = true;
    int gaugeProgress_ = 0, gaugeMax_ = 0;
    bool signalRead_ = false;
    uint32_t signalStamp_ = 0;
    std::unordered_set<int> awaiting_;  // fully sent in this run, some row still pending
    // R16: this run's messages not answered yet (PDUs given to the modem), by the name their PDU
    // went out with, each with its part.
    std::unordered_map<uint64_t, std::shared_ptr<TPartState>> messages_;
    uint64_t lastMessage_ = 0;
    uint64_t waitedMessage_ = 0;     // the message whose PDU went out last
    std::vector<std::string> held_;  // report PDU lines that wait for their rows
    bool imeiRead_ = false;          // in this run: reports can find their rows
    bool reportsApplied_ = false;    // a report or an answer changed the journal
    int accepted_ = 0;               // acceptances filed so far
    TKeptWrites kept_;               // R17
    bool storeFailed_ = false;       // in this run: no further PDU
    bool noRoom_ = false;            // in this run: a number found no room
    bool wholeList_ = false;         // in this run: every number was taken
};

// The IMEI in the reply to "AT+CGSN" with echo on: the first complete line after the command's
// echo that holds digits only (trimmed), a status report and its PDU line skipped; empty when
// there is no echo or no such line.
std::string ExtractIMEI(const std::string& reply);

// The template with every placeholder "[№k]" (k from 1, written without leading zeros) replaced
// by the k-th value, in one pass; placeholders without a value stay as written.
std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values);

// "%d (%d%%)": a count and its share of `total` in percent, rounded half to even.
std::string CountWithShare(int count, int total);

}  // namespace gateway
