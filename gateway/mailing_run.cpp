#include "gateway/mailing_run.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "db/durable_writes.h"
#include "db/list_marks.h"
#include "db/statements.h"
#include "db/transaction.h"
#include "db/write_room.h"
#include "gateway/pdu_builder.h"
#include "gateway/signal_quality.h"
#include "gateway/status_report.h"
#include "platform/os/clock.h"
#include "platform/os/cp1251.h"
#include "platform/os/cp_literal.h"
#include "vcl/system/date_utils.h"
#include "vcl/system/format.h"
#include "vcl/system/sysutils.h"

namespace gateway {

namespace {

constexpr int kNoReference = 256;
constexpr int kAttempts = 3;
constexpr uint32_t kAfterFailedAttemptMs = 1000;
constexpr uint32_t kSignalEveryMs = 10000;
constexpr int kIMEIEveryNumbers = 10;
constexpr std::size_t kMaxParts = 255;  // the part count travels in one octet
constexpr std::size_t kMinIMEILength = 15;
// What a part's row takes in the database at the most (the row with its index entries and the
// slack of a page split), and the Processed flag's page.
constexpr uint64_t kRowRoomBytes = 2048;
constexpr uint64_t kFlagRoomBytes = 4096;

const std::string kZeroShare = "0 (0%)";
const std::string kSendingStage = "Этап: рассылка СМС"_cp;
const std::string kReportStage = "Этап: ожидание отчетов о доставке"_cp;

// The journal's IMEI for the length of one write.
class TWithIMEI {
public:
    TWithIMEI(TSendJournal& journal, std::string imei)
        : journal_(journal), kept_(std::exchange(journal.IMEI, std::move(imei))) {}
    ~TWithIMEI() { journal_.IMEI = std::move(kept_); }
    TWithIMEI(const TWithIMEI&) = delete;
    TWithIMEI& operator=(const TWithIMEI&) = delete;

private:
    TSendJournal& journal_;
    std::string kept_;
};

}  // namespace

std::string ExtractIMEI(const std::string& reply) {
    const std::string echo = "AT+CGSN\r";
    const auto p = reply.find(echo);
    if (p == std::string::npos) return {};
    // A status report may come between the echo and the IMEI; its PDU line could be all digits.
    bool reportPDU = false;
    std::size_t at = p + echo.size();
    for (;;) {
        const auto cr = reply.find('\r', at);
        if (cr == std::string::npos) return {};
        const std::string line = vcl::Trim(reply.substr(at, cr - at));
        at = cr + 1;
        if (line.empty()) continue;
        if (reportPDU) {
            reportPDU = false;
        } else if (line.find("+CDS:") != std::string::npos) {
            reportPDU = true;
        } else if (line.find_first_not_of("0123456789") == std::string::npos) {
            return line;
        }
    }
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values) {
    static const std::string open = "[№"_cp;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto p = text.find(open, at);
        if (p == std::string::npos) break;
        out.append(text, at, p - at);
        std::size_t d = p + open.size();
        std::size_t k = 0;
        const std::size_t firstDigit = d;
        while (d < text.size() && d - firstDigit < 9 && text[d] >= '0' && text[d] <= '9')
            k = k * 10 + static_cast<std::size_t>(text[d++] - '0');
        const bool digits = d > firstDigit && text[firstDigit] != '0';
        if (digits && d < text.size() && text[d] == ']' && k >= 1 && k <= values.size()) {
            out += values[k - 1];
            at = d + 1;
        } else {
            out += open;  // not a placeholder with a value: kept, and scanning goes on after it
            at = p + open.size();
        }
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::string CountWithShare(int count, int total) {
    const int share = total > 0 ? static_cast<int>(vcl::Round(count * 100.0 / total)) : 0;
    return vcl::Format("%d (%d%%)", count, share);
}

TMailingRun::TMailingRun(TSerialLink& link, const db::TMainDataSets& dataSets, TSettings& settings,
                         TMailingView& view)
    : link_(link),
      data_(dataSets),
      settings_(settings),
      view_(view),
      journal_(dataSets.Query3),
      kept_(
          dataSets.Query3, journal_, [this](const std::string& text) { link_.AddLog(text); },
          [this] {
              if (link_.ProcessMessages) link_.ProcessMessages();
          }) {
    journal_.AddLog = [this](const std::string& text) { link_.AddLog(text); };
    kept_.Ask = [this](const std::string& text, const std::string& caption, unsigned flags) {
        return Ask(text, caption, flags);
    };
    link_.OnAwaitingAnswer = [this](bool awaiting) {
        view_.SetStage(awaiting ? "Этап: ожидание ответа модема"_cp : kSendingStage);
    };
    link_.Answers.OnAnswer = [this](uint64_t message, const TAnswer& answer) {
        FileAnswer(message, answer);
    };
    link_.Answers.OnStray = [this](const TAnswer& answer) { FileStray(answer); };
    link_.OnReport = [this](const std::string& pdu) { ReportRead(pdu); };
}

TMailingRun::~TMailingRun() {
    link_.OnAwaitingAnswer = nullptr;
    link_.Answers.OnAnswer = nullptr;
    link_.Answers.OnStray = nullptr;
    link_.OnReport = nullptr;
}

void TMailingRun::Reset(const std::string& comPort, int listID, const std::string& listName,
                        const std::string& smsText) {
    link_.ComPort = comPort;
    ListID = listID;
    SMSText = smsText;
    ListName = listName;
    view_.SetButtons(true, false, true);
    view_.SetMessageText("");
    link_.Stopped = false;
    SetGauge(0, gaugeMax_);
    view_.SetProcessed(kZeroShare);
    view_.SetSentOK(kZeroShare);
    view_.SetReport(kZeroShare);
    view_.SetAllNumbers("0");
    view_.SetCurrentNumber("Текущий номер:"_cp);
    view_.SetJournalEnabled(false);
    StartTime = 0;
    SetIMEI("");
}

void TMailingRun::btnStopClick() {
    link_.Stopped = true;
    // R8: Start waits for the run's end; Close closes the window once it has come.
    view_.SetButtons(!kept_.RunUnderWay(), false, true);
}

// ---- helpers ----

int TMailingRun::Ask(const std::string& text, const std::string& caption, unsigned flags) {
    return view_.MessageBox(text, caption, flags);
}

template <std::size_t N>
void TMailingRun::Execute(vcl::TQuery& query, const char* const (&lines)[N], int id) {
    RunLogged(query, journal_.AddLog, [&] {
        db::SetStatement(query, lines);
        query.ParamByName("prmInt").SetAsInteger(id);
        query.ExecSQL();
    });
}

void TMailingRun::SetGauge(int progress, int max) {
    gaugeMax_ = max < 0 ? 0 : max;
    gaugeProgress_ = progress < 0 ? 0 : (progress > gaugeMax_ ? gaugeMax_ : progress);
    view_.SetGauge(gaugeProgress_, gaugeMax_);
}

void TMailingRun::ShowCounters() {
    view_.SetAllNumbers(vcl::IntToStr(counters_.Total));
    view_.SetProcessed(CountWithShare(counters_.Processed, counters_.Total));
    view_.SetSentOK(CountWithShare(counters_.Sent, counters_.Total));
    view_.SetReport(CountWithShare(counters_.Reports, counters_.Total));
}

void TMailingRun::SetIMEI(const std::string& imei) {
    IMEI = imei;
    journal_.IMEI = imei;
}

void TMailingRun::ShowSignal(const std::string& csqReply) {
    uint8_t rssi = kNoSignalValue, ber = kNoSignalValue;
    ParseCSQ(csqReply, rssi, ber);
    view_.ShowSignal(SignalLevel(rssi), SignalHint(rssi, ber));
}

bool TMailingRun::Store(const std::string& number, bool accepted, std::function<void()> journal) {
    // A kept write is done again later, maybe after a run on another modem: the journal writes
    // with the IMEI of the run that made it.
    std::function<void()> write = [this, imei = IMEI, journal = std::move(journal)] {
        const TWithIMEI as(journal_, imei);
        journal();
    };
    if (kept_.Store({number, accepted, "", std::move(write)})) return true;
    storeFailed_ = true;
    return false;
}

void TMailingRun::WriteRow(const std::string& number, const std::string& text, bool ok, int numID,
                           int mr, os::TDateTime sendTime, bool completes,
                           std::shared_ptr<TPartState> failureOf) {
    const std::string listName = ListName, folder = data_.Query3.DatabaseName();
    const os::TDateTime startTime = StartTime;
    const int listID = ListID;
    Store(number, ok, [=, this] {
        // Its answer came while the failure row was kept: the accepted row takes its place.
        if (failureOf && failureOf->Acceptances > 0) return;
        const auto insert = [&] {
            journal_.InsertNumberLog(number, text, ok, startTime, sendTime, listID, numID, mr,
                                     listName);
        };
        if (completes)
            db::RunInTransaction(folder, [&] {
                insert();
                Execute(data_.Query3, db::kMarkNumberProcessed, numID);
            });
        else
            insert();
        if (failureOf) failureOf->FailRowID = journal_.GetMaxLogID();
    });
    if (!kept_.Empty()) return;
    if (counters_.FirstLogID == 0) counters_.FirstLogID = journal_.GetMaxLogID();
    // A row of a late answer written during the wait for reports is awaited too.
    if (counters_.LastLogID > 0) counters_.LastLogID = journal_.GetMaxLogID();
}

void TMailingRun::WriteFailureRow(const std::shared_ptr<TPartState>& state) {
    state->GivenUp = true;
    const TPart& p = state->Part;
    WriteRow(p.Number, p.Text, false, p.NumID, kNoReference, os::Now(), false, state);
}

// ---- the list ----

bool TMailingRun::ClaimList() {
    vcl::TQuery& q = data_.Query3;
    return RunLogged(q, journal_.AddLog,
                     [&] { return db::ClaimListMark(q, ListID, journal_.AddLog); });
}

void TMailingRun::ResetList() {
    Execute(data_.Query, db::kResetProcessed, ListID);
    view_.SetMessageText("");
    counters_.Processed = 0;
    counters_.Sent = 0;
}

bool TMailingRun::CheckListBeforeStart() {
    if (vcl::Trim(SMSText).empty()) {
        Ask("Не указан текст СМС."_cp, "Внимание"_cp, kMbIconExclamation);
        return false;
    }
    vcl::TQuery& q = data_.Query;
    const int count = RunLogged(q, journal_.AddLog, [&] {
        db::SetStatement(q, db::kCountNumbers);
        q.ParamByName("prmInt").SetAsInteger(ListID);
        q.Open();
        const int n = q.FieldByName("cnt").AsInteger();
        q.Close();
        return n;
    });
    if (count == 0) {
        Ask("Список не содержит номеров."_cp, "Внимание"_cp, kMbIconExclamation);
        return false;
    }
    int unprocessed = 0;
    RunLogged(q, journal_.AddLog, [&] {
        db::SetStatement(q, db::kCountProcessedUnprocessedTotal);
        q.ParamByName("prmInt").SetAsInteger(ListID);
        q.Open();
        vcl::TField& cnt = q.FieldByName("cnt");
        int* const targets[] = {&counters_.Processed, &unprocessed, &counters_.Total};
        for (int* target : targets) {
            *target = q.Eof() ? 0 : cnt.AsInteger();
            q.Next();
        }
        q.Close();
    });
    counters_.Sent = counters_.Processed;
    counters_.Reports = 0;

    if (counters_.Processed == counters_.Total) {
        if (Ask("Список полностью обработан. Начать рассылку заново?"_cp, "Вопрос"_cp,
                kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
            return false;
        ResetList();
        unprocessed = counters_.Total;
    }
    if (unprocessed > 0 && counters_.Processed > 0) {
        const int answer =
            Ask(std::string("Список обработан не полностью. Продолжить рассылку (Да),"_cp) + "\r" +
                    "начать заново (Нет) или отменить действие (Отмена)?"_cp,
                "Вопрос"_cp, kMbYesNoCancel | kMbIconQuestion | kMbDefButton3);
        if (answer == kIdNo)
            ResetList();
        else if (answer != kIdYes)
            return false;
    }
    return true;
}

// ---- the run ----

void TMailingRun::btnStartClick() {
    const auto inUse = [this] {
        Ask("Список \""_cp + ListName + "\" нельзя использовать, т.к. по нему идет рассылка."_cp,
            "Внимание"_cp, kMbIconHand);
    };
    // K2: a click queued while the run winds down inside its waits.
    if (kept_.RunUnderWay()) return inUse();
    if (kept_.Busy()) return;
    // R17: a number whose row is not stored would be sent again.
    if (!kept_.Retry("Рассылка не начата. Запись будет повторена."_cp)) return;
    if (!ClaimList()) return inUse();
    storeFailed_ = noRoom_ = false;
    bool regularEnd = false, cut = false;
    {
        const TKeptWrites::TRun running(kept_);
        try {
            regularEnd = RunClaimed();
        } catch (...) {
            ReleaseList();
            throw;
        }
        cut = storeFailed_;
        ReleaseList();
    }
    if (storeFailed_) {
        std::string situation = cut ? "Рассылка остановлена."_cp : "";
        if (!kept_.Retry()) situation += std::string(cut ? " " : "") + "Запись будет повторена."_cp;
        Ask(kept_.Text(situation), "Ошибка"_cp, kMbIconHand);
    } else if (regularEnd && !link_.PortLost) {
        view_.MessageBeep(kMbIconAsterisk);
    }
}

bool TMailingRun::RunClaimed() {
    LocalZone = os::LocalZone();
    journal_.LocalZone = LocalZone;
    TSettings s = settings_;
    ClampSettings(s);
    smsDelay_ = s.SMSDelay;
    reportRequire_ = s.ReportRequire;
    reportWaitMins_ = s.ReportWaitForMins;

    view_.SetStage(kSendingStage);
    link_.Stopped = false;
    view_.SetButtons(false, true, false);
    view_.SetSettingsReadOnly(true);
    // Its window would be modal inside the run's waits and hold a reply past its time-out.
    view_.SetJournalEnabled(false);
    StartTime = os::Now();
    counters_ = {};
    awaiting_.clear();
    messages_.clear();
    imeiRead_ = wholeList_ = false;
    SetGauge(0, 0);
    ShowCounters();
    view_.SetMessageText("");
    view_.SetCurrentNumber("Текущий номер:"_cp);
    db::TDurableWrites durable(data_.Query3.DatabaseName());

    if (!CheckListBeforeStart()) return false;
    AddLog("====== Начало рассылки ======"_cp);
    AddLog(vcl::Format(
        "Параметры: пауза между СМС %d сек; запросить отчет о доставке \"%s\"; ждать отчеты %d мин."_cp,
        smsDelay_, reportRequire_ ? "True" : "False", reportWaitMins_));
    SetGauge(counters_.Processed, counters_.Total);
    ShowCounters();

    if (!link_.OpenPort()) return false;
    bool regularEnd = false;
    try {
        regularEnd = RunOnPort();
    } catch (...) {
        ClosePort();
        throw;
    }
    ClosePort();
    return regularEnd;
}

bool TMailingRun::Setup(const std::string& command, std::string* reply) {
    if (link_.Stopped) return false;
    std::string ignored;
    return link_.SendCommandReply(command, "OK", reply ? *reply : ignored);
}

bool TMailingRun::SetupFailed() {
    if (!link_.Stopped) Ask("Ошибка при выполнении AT-команды."_cp, "Ошибка"_cp, kMbIconHand);
    return false;
}

bool TMailingRun::PrepareModem() {
    std::string reply;
    if (!Setup("AT+CSQ\r", &reply)) return SetupFailed();
    ShowSignal(reply);
    uint8_t rssi = kNoSignalValue, ber = kNoSignalValue;
    ParseCSQ(reply, rssi, ber);
    const unsigned warn = kMbYesNo | kMbIconExclamation;
    if (IsLowSignal(rssi)) {
        if (Ask(vcl::Format("Низкий уровень сигнала (%d%%)."_cp, SignalPercent(rssi)) + "\r" +
                    "Продолжить?"_cp,
                "Внимание"_cp, warn) != kIdYes)
            return false;
    } else if (IsHighErrorRate(ber)) {
        if (Ask(vcl::Format("Плохое качество связи - большой процент ошибок (%s)."_cp,
                            ErrorRateWarningText(ber)) +
                    "\r" + "Продолжить?"_cp,
                "Внимание"_cp, warn) != kIdYes)
            return false;
    }

    AddLog("Установить режим текста СМС: PDU"_cp);
    if (!Setup("AT+CMGF=0\r")) return SetupFailed();
    AddLog("Установить эхо команд"_cp);
    if (!Setup("ATE1\r")) return SetupFailed();
    if (!Setup("AT+CGSN\r", &reply)) return SetupFailed();
    SetIMEI(ExtractIMEI(reply));
    if (IMEI.empty()) {
        AddLog("I can't extract IMEI: \"" + reply + "\"");
        Ask("Не могу получить IMEI."_cp, "Ошибка"_cp, kMbIconHand);
        return false;
    }
    // Reports read before now could not be told which rows are this modem's.
    imeiRead_ = true;
    ApplyHeldReports();
    if (reportRequire_) {
        AddLog("Включить уведомление о доставке СМС"_cp);
        if (!Setup("AT+CNMI=2,0,0,1,0\r") && !Setup("AT+CNMI=1,0,0,1,0\r")) return SetupFailed();
    }
    return true;
}

void TMailingRun::ReadNumbers(std::vector<TNumber>& numbers) {
    vcl::TQuery& q = data_.Query;
    RunLogged(q, journal_.AddLog, [&] {
        db::SetStatement(q, db::kUnprocessedNumbers);
        q.ParamByName("prmInt").SetAsInteger(ListID);
        q.Open();
        numbers.reserve(static_cast<std::size_t>(q.RecordCount()));
        vcl::TField& id = q.FieldByName("id");
        vcl::TField& number = q.FieldByName("number");
        for (q.First(); !q.Eof(); q.Next())
            numbers.push_back({id.AsInteger(), number.AsString(), {}});
        q.Close();
    });
    // Both results are in ID order, so one walk puts each value with its number.
    vcl::TQuery& v = data_.Query2;
    RunLogged(v, journal_.AddLog, [&] {
        db::SetStatement(v, db::kUnprocessedNumberValues);
        v.ParamByName("prmInt").SetAsInteger(ListID);
        v.Open();
        vcl::TField& numberID = v.FieldByName("NumberID");
        vcl::TField& val = v.FieldByName("Val");
        std::size_t at = 0;
        for (v.First(); !v.Eof(); v.Next()) {
            const int owner = numberID.AsInteger();
            while (at < numbers.size() && numbers[at].ID < owner)
                ++at;
            if (at < numbers.size() && numbers[at].ID == owner)
                numbers[at].Values.push_back(val.AsString());
        }
        v.Close();
    });
}

void TMailingRun::CheckSignal() {
    const uint32_t now = os::GetTickCount();
    if (signalRead_ && os::TickDiff(signalStamp_, now) < kSignalEveryMs) return;
    std::string reply;
    if (!link_.SendCommandReply("AT+CSQ\r", "OK", reply)) return;
    ShowSignal(reply);
    signalStamp_ = os::GetTickCount();
    signalRead_ = true;
}

bool TMailingRun::RunOnPort() {
    if (!PrepareModem()) return false;
    std::vector<TNumber> numbers;
    ReadNumbers(numbers);

    counters_.StartSent = counters_.Sent;
    signalRead_ = false;
    bool imeiLost = false;
    std::size_t i = 1;
    for (; i <= numbers.size() && !MustEnd(); ++i) {
        CheckSignal();
        // R17: a late answer read in the signal check or the IMEI re-read may be a write refused.
        if (MustEnd()) break;
        if (i % kIMEIEveryNumbers == 0) {
            std::string reply;
            link_.SendCommandReply("AT+CGSN\r", "OK", reply);
            // The rows written so far carry the IMEI read before: a failed re-read keeps it.
            const std::string imei = ExtractIMEI(reply);
            if (!imei.empty()) {
                SetIMEI(imei);
            } else {
                if (!link_.Stopped) {
                    AddLog("I can't extract IMEI: \"" + reply + "\"");
                    Ask("Не могу получить IMEI. Рассылка остановлена."_cp, "Ошибка"_cp,
                        kMbIconHand);
                    imeiLost = true;
                }
                link_.Stopped = true;
                break;
            }
        }
        if (MustEnd()) break;
        if (!MailNumber(numbers[i - 1], i == numbers.size())) break;
    }

    if (counters_.FirstLogID > 0) counters_.LastLogID = journal_.GetMaxLogID();
    // Only a loop that took every number says that all were sent.
    wholeList_ = i > numbers.size() && !MustEnd();
    if (wholeList_) AddLog("- Все СМС разосланы -"_cp);
    WaitAtEnd();
    // Counted after the last wait, which may still file an acceptance.
    if (!wholeList_)
        AddLog(vcl::Format("- Рассылка остановлена: обработано %d из %d, отправлено %d -"_cp,
                           counters_.Processed, counters_.Total, counters_.Sent));
    // R11, R17: a failure, told by its box; no "run finished" beep.
    return !imeiLost && !noRoom_ && !storeFailed_;
}

bool TMailingRun::MailNumber(const TNumber& n, bool lastNumber) {
    std::string number = n.Number;
    NormalizeNumber(number);
    view_.SetCurrentNumber("Текущий номер: "_cp + number);
    const std::string text = FillPlaceholders(SMSText, n.Values);
    view_.SetMessageText(text);
    AddLog("Номер: "_cp + number);

    const bool is7Bit = IsGsm7Text(text);
    const std::vector<std::string> parts = SplitMessage(text, is7Bit);
    bool failed = true;
    if (!IsSendableNumber(number) || parts.size() > kMaxParts) {
        WriteRow(number, parts.front(), false, n.ID, kNoReference, os::Now());
    } else if (!RoomForNumber(number, parts.size())) {
        return false;
    } else {
        const int count = static_cast<int>(parts.size());
        const int reference = count > 1 ? vcl::Random(is7Bit ? 65536 : 256) : 0;
        failed = false;
        for (int j = 0; j < count && !failed; ++j) {
            TPart part{number, parts[static_cast<std::size_t>(j)], n.ID, j == count - 1};
            const std::string pdu = count == 1
                                        ? MakeSubmitPDU(number, text, is7Bit, reportRequire_)
                                        : MakeConcatPartPDU(number, part.Text, j, is7Bit, reference,
                                                            count, reportRequire_);
            // A part the modem did not take, or a stop between parts, leaves the message
            // unfinished: it counts as failed.
            failed = !MailPart(part, pdu, lastNumber && part.Completes) ||
                     (!part.Completes && MustEnd());
        }
    }

    ++counters_.Processed;
    SetGauge(counters_.Processed, gaugeMax_);
    view_.SetProcessed(CountWithShare(counters_.Processed, counters_.Total));
    if (!failed) {
        ++counters_.Sent;
        view_.SetSentOK(CountWithShare(counters_.Sent, counters_.Total));
        NumberFullySent(n.ID);
    }
    AddLog("-- next number or stop --");
    if (link_.ProcessMessages) link_.ProcessMessages();
    return !MustEnd();
}

bool TMailingRun::RoomForNumber(const std::string& number, std::size_t parts) {
    const std::string folder = data_.Query3.DatabaseName();
    if (db::HasRoomFor(folder, parts * kRowRoomBytes + kFlagRoomBytes)) return true;
    AddLog("No room in the database for the rows of " + number + ": the run stops before it");
    Ask(vcl::Format("Недостаточно места для базы данных (папка \"%s\"): номер %s не отправлен."_cp,
                    os::Utf8ToCp1251(folder), number) +
            "\r" + "Рассылка остановлена."_cp,
        "Ошибка"_cp, kMbIconHand);
    noRoom_ = true;
    return false;
}

bool TMailingRun::MailPart(const TPart& part, const std::string& pdu, bool lastOfRun) {
    const auto state = std::make_shared<TPartState>();
    state->Part = part;
    Send(state, pdu);
    Pause(lastOfRun);
    // An answer read in the pause still counts; after it the part is given up.
    if (state->Acceptances == 0) WriteFailureRow(state);
    return state->Acceptances > 0;
}

void TMailingRun::Send(const std::shared_ptr<TPartState>& state, const std::string& pdu) {
    const std::string command = "AT+CMGS=" + std::to_string(CmgsLength(pdu)) + "\r";
    for (int attempt = 1; attempt <= kAttempts && !MustEnd() && state->Acceptances == 0;
         ++attempt) {
        if (link_.SendCommand(command, ">")) {
            if (state->Acceptances > 0) {
                // R16: an earlier attempt's answer came during the prompt.
                AddLog("An earlier attempt of the message was accepted: this one is called off");
            } else if (storeFailed_) {
                // R17: a write refused while the prompt was awaited.
                AddLog("A write was refused: the message is called off");
            } else {
                const uint64_t message = ++lastMessage_;
                messages_[message] = state;
                waitedMessage_ = message;
                link_.SendPdu(pdu, message);
                if (link_.LastEnd == TExchangeEnd::WriteFailed) messages_.erase(message);
                ApplyHeldReports();
                if (state->Acceptances > 0) return;
            }
            // Refused, unanswered, written short or called off: the modem may still hold the
            // prompt open.
            link_.SendEscape();
        } else if (link_.LastEnd != TExchangeEnd::WriteFailed &&
                   link_.LastEnd != TExchangeEnd::PortLost) {
            link_.SendEscape();  // R9: the prompt may have come, or come yet
        }
        link_.ListenPort(kAfterFailedAttemptMs);
    }
}

void TMailingRun::Pause(bool lastOfRun) {
    if (smsDelay_ > 0 && !lastOfRun) link_.ListenPort(static_cast<uint32_t>(smsDelay_) * 1000);
}

void TMailingRun::FileAnswer(uint64_t message, const TAnswer& answer) {
    const auto it = messages_.find(message);
    if (it == messages_.end()) return;
    const std::shared_ptr<TPartState> state = it->second;
    messages_.erase(it);
    const TPart& part = state->Part;
    const bool late = message != waitedMessage_ || !link_.Answers.Waiting();
    if (late)
        AddLog("A late answer is filed to the message to " + part.Number + ": \"" + answer.Line +
               "\"");
    if (!answer.Accepted) return;  // a failure row, if written, stands
    // R15: accepted all the same; only its report cannot be matched.
    if (answer.MR == kNoReference)
        AddLog("Unreadable message reference, journaled without one: \"" + answer.Line + "\"");
    ++accepted_;
    const bool first = state->Acceptances++ == 0;
    if (first && state->GivenUp)
        AcceptGivenUp(state, answer);
    else
        WriteRow(part.Number, part.Text, true, part.NumID, answer.MR, answer.ReadAt,
                 part.Completes && first);
    reportsApplied_ = true;
    ApplyHeldReports();
}

void TMailingRun::FileStray(const TAnswer& answer) {
    AddLog(std::string(answer.Accepted ? "A reference" : "An error") +
           " no message waits for is dropped: \"" + answer.Line + "\"");
}

void TMailingRun::AcceptGivenUp(const std::shared_ptr<TPartState>& state, const TAnswer& answer) {
    const TPart& p = state->Part;
    const int mr = answer.MR;
    const os::TDateTime readAt = answer.ReadAt;
    if (state->FailRowID == 0) {
        // Its failure row is kept, and will not be written: the accepted row takes its place.
        WriteRow(p.Number, p.Text, true, p.NumID, mr, readAt, p.Completes);
    } else {
        const std::string folder = data_.Query3.DatabaseName();
        const int rowID = state->FailRowID, numID = p.NumID;
        const bool completes = p.Completes;
        Store(p.Number, true, [=, this] {
            db::RunInTransaction(folder, [&] {
                journal_.AcceptFailureRow(rowID, mr, readAt);
                if (completes) Execute(data_.Query3, db::kMarkNumberProcessed, numID);
            });
        });
    }
    // The number was counted as not sent; its last part went after all.
    if (!p.Completes) return;
    ++counters_.Sent;
    view_.SetSentOK(CountWithShare(counters_.Sent, counters_.Total));
    NumberFullySent(p.NumID);
}

uint32_t TMailingRun::OwedAnswerMs(uint32_t now, std::vector<uint64_t>* awaited) const {
    uint32_t left = 0;
    for (const TOwed& owed : link_.Answers.Owed()) {
        if (!messages_.contains(owed.Message)) continue;
        const uint32_t age = os::TickDiff(owed.AnswerFrom, now);
        if (age >= kOwedAnswerMs) continue;
        left = std::max(left, kOwedAnswerMs - age);
        if (awaited) awaited->push_back(owed.Message);
    }
    return left;
}

bool TMailingRun::MustWait(const std::string& pdu) const {
    // Before the IMEI is read no row can be told this modem's; a report whose reference is one
    // of a pair's answers still being assigned belongs to a row not written yet (and may find
    // an older row with that reference instead).
    return !imeiRead_ || link_.Answers.Holds(DecodeStatusReport(pdu).MR);
}

void TMailingRun::ReportRead(const std::string& pdu) {
    if (MustWait(pdu))
        held_.push_back(pdu);
    else
        ApplyReport(pdu);
}

void TMailingRun::ApplyHeldReports() {
    std::vector<std::string> held = std::exchange(held_, {});
    for (const std::string& pdu : held)
        ReportRead(pdu);
}

void TMailingRun::ApplyReport(const std::string& pdu) {
    const TStatusReport report = DecodeStatusReport(pdu);
    if (report.Rest.empty()) return;
    // Kept, a write outlives this call: its result reaches the counter only when done now.
    const auto match = std::make_shared<TReportMatch>();
    Store("", false, [=, this] { *match = journal_.ApplyStatusReport(report, pdu); });
    reportsApplied_ = true;
    if (match->ID == 0 || !awaiting_.contains(match->NumID)) return;
    if (journal_.CountPendingRowsOfNumber(match->NumID, counters_.FirstLogID) == 0) {
        awaiting_.erase(match->NumID);
        ++counters_.Reports;
        view_.SetReport(CountWithShare(counters_.Reports, counters_.Total));
    }
}

void TMailingRun::NumberFullySent(int numID) {
    // R3: a row that awaits no report keeps the number waiting for good.
    if (counters_.FirstLogID > 0 && !storeFailed_) {
        if (journal_.CountPendingRowsOfNumber(numID, counters_.FirstLogID) == 0)
            ++counters_.Reports;
        else
            awaiting_.insert(numID);
    }
    view_.SetReport(CountWithShare(counters_.Reports, counters_.Total));
}

void TMailingRun::WaitAtEnd() {
    // R16: the run's last listen. Not on a lost port: nothing more can be read there.
    if (link_.PortLost) return;
    // The row of an answer still owed will await its report too.
    const bool reports = !MustEnd() && reportRequire_;
    bool allFinal = !reports || journal_.AllReportsFinal(counters_.FirstLogID, counters_.LastLogID);
    const uint32_t start = os::GetTickCount();
    std::vector<uint64_t> awaited;
    uint32_t owedMs = OwedAnswerMs(start, &awaited);
    if (allFinal && owedMs == 0) return;
    const uint32_t reportMs = reports ? static_cast<uint32_t>(reportWaitMins_) * 60000 : 0;
    if (reports) AddLog("- Ожидать отчеты о доставке SMS -"_cp);
    if (owedMs > 0)
        AddLog(vcl::Format("Waiting up to %u s for the answer still owed to a message",
                           (owedMs + 999) / 1000));
    uint32_t reportFrom = start;
    int accepted = accepted_;
    std::string stage, untilText;
    uint32_t until = 0;  // the tick `untilText` names
    bool reportWaitShown = false;
    for (;;) {
        const uint32_t now = os::GetTickCount();
        const uint32_t reportElapsed = os::TickDiff(reportFrom, now);
        // Stop and the time set end the wait for reports; an answer still owed is waited for
        // all the same, as a PDU's is.
        const bool reportsAwaited =
            reports && !link_.Stopped && !allFinal && reportElapsed <= reportMs;
        if ((!reportsAwaited && owedMs == 0) || link_.PortLost) break;
        std::string next = kReportStage;
        if (!reportsAwaited) {
            // Worked out again only when another message sets the end.
            if (until != now + owedMs || untilText.empty()) {
                until = now + owedMs;
                untilText = vcl::FormatDateTime("hh:nn:ss", os::Now() + owedMs / os::kMsPerDay);
            }
            next = "Этап: ожидание ответа модема до "_cp + untilText;
        }
        if (next != stage) {
            view_.SetStage(stage = next);
            // The gauge counts the seconds of the wait the stage names.
            const uint32_t left = reportsAwaited ? reportMs - reportElapsed : owedMs;
            SetGauge(0, static_cast<int>((left + 999) / 1000));
            view_.SetGaugeColor(kReportWaitColor);
        }
        reportWaitShown = reportWaitShown || reportsAwaited;
        reportsApplied_ = false;
        SetGauge(gaugeProgress_ + 1, gaugeMax_);
        link_.ListenPort(1000, owedMs == 0);
        // A late answer's row makes the reports final no more.
        if (reports && (!allFinal || reportsApplied_)) {
            allFinal = journal_.AllReportsFinal(counters_.FirstLogID, counters_.LastLogID);
            view_.SetReport(CountWithShare(counters_.Reports, counters_.Total));
        }
        if (reports && !link_.Stopped && !allFinal && accepted_ != accepted) {
            // A late acceptance's report is awaited as if the answer had come in time, the
            // gauge counting that wait from its start.
            accepted = accepted_;
            reportFrom = os::GetTickCount();
            AddLog("A late acceptance: its report is awaited from now on");
            stage.clear();
        }
        if (link_.ProcessMessages) link_.ProcessMessages();
        owedMs = OwedAnswerMs(os::GetTickCount());
    }
    // A stage with a time in it is not left showing once that time is past: the stage is the one
    // the run would show without the wait for the answer.
    if (!stage.empty() && stage != kReportStage)
        view_.SetStage(reportWaitShown ? kReportStage : kSendingStage);
    const bool unanswered = std::any_of(awaited.begin(), awaited.end(),
                                        [this](uint64_t m) { return messages_.contains(m); });
    if (unanswered && !link_.PortLost)
        AddLog(
            "An answer owed to a message did not come within four minutes of the last PDU that "
            "could bring it");
    // After an early end the gauge goes back to what was processed.
    if (!wholeList_) SetGauge(counters_.Processed, counters_.Total);
}

// ---- clean-up ----

void TMailingRun::ClosePort() {
    // L7: what the close reads is filed like any other answer or report.
    try {
        link_.ClosePort();
    } catch (const std::exception& e) {
        AddLog(std::string("What the port's close read could not be filed: ") + e.what());
    }
    // R16: a report held for a pair whose wait an exception or a lost port cut short. Sent once by
    // the network, it is stored now or never; its row is one of those already written.
    try {
        ApplyHeldReports();
    } catch (const std::exception& e) {
        AddLog(std::string("A report held for its row could not be stored: ") + e.what());
    }
    // R16: only an exception leaves a part with neither a row nor an answer.
    std::unordered_set<const TPartState*> told;
    for (const auto& [message, state] : messages_)
        if (state->Acceptances == 0 && !state->GivenUp && told.insert(state.get()).second)
            AddLog("No answer to the message in flight was read: it counts as not sent");
    messages_.clear();
    AddLog("====== Конец рассылки ======"_cp);
    // After an early end the gauge keeps showing what was processed.
    if (wholeList_) SetGauge(gaugeMax_, gaugeMax_);
}

void TMailingRun::ReleaseList() {
    view_.SetSettingsReadOnly(false);
    data_.Query.Close();
    data_.Query2.Close();
    data_.Query3.Close();
    view_.SetJournalEnabled(StartTime != 0 && vcl::Trim(IMEI).size() >= kMinIMEILength);
    const int listID = ListID;
    // Tried even behind kept writes, since a list left marked in use cannot be mailed; but not
    // behind rows of accepted messages (K5): taken by another copy, the list would have those
    // numbers sent again.
    if (!kept_.Store({"", false, ListName,
                      [this, listID] { Execute(data_.Query3, db::kMarkListInactive, listID); }},
                     kept_.HoldsAccepted()))
        storeFailed_ = true;
    // R8: the release may wait for another copy; Start only once it is over.
    view_.SetButtons(true, false, true);
}

}  // namespace gateway
