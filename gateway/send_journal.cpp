/*
 * Reads and writes one modem's rows of the send journal, told apart by IMEI. Writes and run counts
 * go through the shared query_ inside Logged: a failure is logged with its statement and
 * parameters, then thrown on. The candidate lookup and CountPendingReports use the private
 * lookup_, which is pointed at query_'s database each time and is not logged. ApplyStatusReport
 * reads its candidates through lookup_, chooses one in code, closes the lookup, and then writes
 * the report through query_.
 */
#include "gateway/send_journal.h"

#include <cmath>

#include "db/statements.h"
#include "gateway/log_thread.h"
#include "vcl/system/date_utils.h"

namespace gateway {

namespace {

// Counted in days, as the code treats a TDateTime, so Now() - 8 is the same moment eight days
// earlier.
constexpr double kJournalDays = 8;  // older rows never take a report

// Null (no report yet) and 32..63 count as pending. Any other value, such as 0 or 64, is final.
bool IsPendingStatus(const vcl::TField& status) {
    if (status.IsNull()) return true;
    const int s = status.AsInteger();
    return s >= 32 && s <= 63;
}

// A report time moved from its zone into the local one; the shift is whole minutes.
os::TDateTime ToLocal(os::TDateTime t, int zone, int localZone) {
    // Zones are in quarter hours. A report stamped in zone 12 and read where the local zone is 20
    // moves 8 × 15 = 120 minutes later, which is 120/1440 of a day. The 1440.0 keeps the division
    // from truncating.
    const int minutes = (localZone - zone) * 15;
    return t + minutes / 1440.0;
}

}  // namespace

void LogQuery(const std::exception& e, vcl::TQuery& query, const AddLogFn& addLog) {
    std::string text = e.what();
    text += "\r" + query.SQL.Text();
    // Each parameter is listed even when an earlier one cannot be shown.
    for (int i = 0; i < query.ParamCount(); ++i) {
        const vcl::TParam& p = query.Params(i);
        std::string value;
        try {
            value = p.AsString();
        } catch (const vcl::Exception&) {
            value = "?";  // a value that cannot be shown must not hide the failure
        }
        text += "\r" + p.Name() + " - " + value;
    }
    if (addLog) addLog(text);
}

std::string JournalStartTime(os::TDateTime startTime) {
    // This is a copy, so forcing the time separator here leaves the program-wide settings as they
    // were.
    vcl::TFormatSettings fs = vcl::FormatSettings;
    fs.TimeSeparator = ':';
    return vcl::FormatDateTime("yyyy.mm.dd hh:nn:ss", startTime, fs);
}

void TSendJournal::InsertNumberLog(const std::string& number, const std::string& text,
                                   bool sendResultOK, os::TDateTime startTime,
                                   os::TDateTime sendTime, int listID, int numID, int mr,
                                   const std::string& listName) {
    Logged([&] {
        db::SetStatement(query_, db::kInsertNumberLog);
        query_.ParamByName("prmStr").SetAsString(number);
        query_.ParamByName("prmStr2").SetAsString(text);
        // A small integer still holds 256, the reference of a row sent without a readable one.
        query_.ParamByName("prmInt").SetAsSmallInt(static_cast<int16_t>(mr));
        query_.ParamByName("prmDT").SetAsDateTime(sendTime);
        query_.ParamByName("prmStr3").SetAsString(listName);
        query_.ParamByName("prmStr5").SetAsString(JournalStartTime(startTime));
        query_.ParamByName("prmBool").SetAsBoolean(sendResultOK);
        query_.ParamByName("prmInt2").SetAsInteger(numID);
        query_.ParamByName("prmInt3").SetAsInteger(listID);
        // Every lookup and count below filters on this IMEI.
        query_.ParamByName("prmStr4").SetAsString(IMEI);
        query_.ExecSQL();
    });
}

TReportMatch TSendJournal::ApplyStatusReport(const std::string& number,
                                             const std::string& reportPdu, int mr, int status,
                                             int sctsZone, int dtZone, os::TDateTime scts,
                                             os::TDateTime dt, bool mms) {
    const os::TDateTime localScts = ToLocal(scts, sctsZone, LocalZone);
    const os::TDateTime localDt = ToLocal(dt, dtZone, LocalZone);

    // The same lookup_ also serves CountPendingReports, so it is closed and pointed at the
    // journal's database again.
    lookup_.Close();
    lookup_.SetDatabaseName(query_.DatabaseName());
    db::SetStatement(lookup_, db::kReportCandidates);
    lookup_.ParamByName("prmStr").SetAsString(number);
    lookup_.ParamByName("prmInt").SetAsInteger(mr);
    lookup_.Open();
    // With no candidates, nothing is written and {0, 0} is returned.
    if (lookup_.IsEmpty()) {
        lookup_.Close();
        return {};
    }
    TReportMatch best;
    // This is larger than any difference in days, so the first row that qualifies always replaces
    // it.
    double bestDiff = 2147483647.0;
    const os::TDateTime limit = vcl::Now() - kJournalDays;
    vcl::TField& id = lookup_.FieldByName("ID");
    vcl::TField& numID = lookup_.FieldByName("NumID");
    vcl::TField& imei = lookup_.FieldByName("IMEI");
    vcl::TField& sent = lookup_.FieldByName("SendResultOK");
    vcl::TField& statusSC = lookup_.FieldByName("StatusSC");
    vcl::TField& sendTime = lookup_.FieldByName("SendTime");
    for (lookup_.First(); !lookup_.Eof(); lookup_.Next()) {
        // Another modem's row, an unsent row, or a row with a final status takes no report.
        if (imei.AsString() != IMEI || !sent.AsBoolean() || !IsPendingStatus(statusSC)) continue;
        const os::TDateTime when = sendTime.AsDateTime();
        if (!(when > limit)) continue;
        const double diff = std::fabs(localScts - when);
        // The comparison is strict, so on equal distance the row met first is kept.
        if (diff < bestDiff) {
            bestDiff = diff;
            best = {id.AsInteger(), numID.AsInteger()};
        }
    }
    lookup_.Close();

    Logged([&] {
        db::SetStatement(query_, db::kApplyReport);
        query_.ParamByName("prmStr").SetAsString(reportPdu);
        query_.ParamByName("prmInt").SetAsSmallInt(static_cast<int16_t>(status));
        query_.ParamByName("prmDT").SetAsDateTime(localScts);
        query_.ParamByName("prmDT2").SetAsDateTime(localDt);
        query_.ParamByName("prmBool").SetAsBoolean(mms);
        // If no candidate passed the filters, best.ID is still 0 here.
        query_.ParamByName("prmInt4").SetAsInteger(best.ID);
        query_.ExecSQL();
    });
    return best;
}

void TSendJournal::AcceptFailureRow(int id, int mr, os::TDateTime sendTime) {
    Logged([&] {
        db::SetStatement(query_, db::kAcceptFailureRow);
        query_.ParamByName("prmInt").SetAsSmallInt(static_cast<int16_t>(mr));
        query_.ParamByName("prmDT").SetAsDateTime(sendTime);
        query_.ParamByName("prmInt2").SetAsInteger(id);
        query_.ExecSQL();
    });
}

int TSendJournal::GetMaxLogID() {
    return Logged([&] {
        db::SetStatement(query_, db::kMaxLogID);
        query_.ParamByName("prmStr").SetAsString(IMEI);
        query_.Open();
        const int id = query_.FieldByName("MAXID").AsInteger();
        query_.Close();
        return id;
    });
}

bool TSendJournal::AllReportsFinal(int firstID, int lastID) {
    // An empty or reversed range asks nothing of the database: firstID 0, or firstID 5 with lastID
    // 4, gives true.
    if (firstID < 1 || lastID < firstID) return true;
    return Logged([&] {
        db::SetStatement(query_, db::kCountPendingInRange);
        query_.ParamByName("prmInt").SetAsInteger(firstID);
        query_.ParamByName("prmInt2").SetAsInteger(lastID);
        query_.ParamByName("prmStr").SetAsString(IMEI);
        query_.Open();
        const bool none = query_.FieldByName("Cnt").AsInteger() == 0;
        query_.Close();
        return none;
    });
}

int TSendJournal::CountPendingReports(int firstID) {
    // This count runs on lookup_, not inside Logged, so a failure here is thrown without being
    // logged.
    if (firstID < 1) return -1;
    lookup_.Close();
    lookup_.SetDatabaseName(query_.DatabaseName());
    db::SetStatement(lookup_, db::kCountPendingNumbers);
    lookup_.ParamByName("prmInt").SetAsInteger(firstID);
    lookup_.ParamByName("prmStr").SetAsString(IMEI);
    lookup_.Open();
    const int count = lookup_.FieldByName("Cnt").AsInteger();
    lookup_.Close();
    return count;
}

int TSendJournal::CountPendingRowsOfNumber(int numID, int firstID) {
    return Logged([&] {
        db::SetStatement(query_, db::kCountPendingOfNumber);
        query_.ParamByName("prmInt").SetAsInteger(numID);
        query_.ParamByName("prmInt2").SetAsInteger(firstID);
        query_.ParamByName("prmStr").SetAsString(IMEI);
        query_.Open();
        const int count = query_.FieldByName("Cnt").AsInteger();
        query_.Close();
        return count;
    });
}

}  // namespace gateway
