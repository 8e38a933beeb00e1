#include "lists/list_activity.h"

#include "db/list_marks.h"
#include "db/statements.h"
#include "gateway/form_start.h"
#include "lists/program_forms.h"
#include "platform/os/cp_literal.h"

namespace lists {

namespace {

// The kept writes live with the mailing window's run, made once for the program.
const gateway::TKeptWrites* KeptWrites() {
    auto* mailing = FindForm<gateway::TformStart>();
    return mailing ? &mailing->Run().Kept() : nullptr;
}

bool FirstRowActive(vcl::TQuery& q) {
    q.Open();
    const db::TListMark mark = q.IsEmpty() ? db::TListMark{} : db::ReadListMark(q);
    q.Close();
    return mark.Active && !db::FreeIfDead(q, mark, gateway::AddLog);
}

}  // namespace

bool IsListActiveByID(const db::TMainDataSets& ds, int id) {
    db::SetStatement(ds.Query3, db::kListByID);
    ds.Query3.ParamByName("prmInt").SetAsInteger(id);
    return FirstRowActive(ds.Query3);
}

bool IsListActiveByName(const db::TMainDataSets& ds, const std::string& name) {
    db::SetStatement(ds.Query3, db::kListByName);
    ds.Query3.ParamByName("prmStr").SetAsString(name);
    return FirstRowActive(ds.Query3);
}

std::string ListBusyText(const std::string& name) {
    const gateway::TKeptWrites* kept = KeptWrites();
    if (!kept || !kept->HoldsList(name))
        return "Список \""_cp + name + "\" нельзя изменять, т.к. по нему идет рассылка."_cp;
    // Only rows of messages the modem accepted keep the list from other copies; a failed run
    // keeps it only while its own release is refused.
    const std::string what = kept->HoldsAccepted()
                                 ? "записи журнала о сообщениях, принятых модемом,"_cp
                                 : "результаты рассылки по нему"_cp;
    return "Список \""_cp + name + "\" нельзя изменять, пока "_cp + what +
           " не записаны в базу данных.\rЗапись будет повторена."_cp;
}

}  // namespace lists
