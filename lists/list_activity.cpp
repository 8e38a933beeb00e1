#include "lists/list_activity.h"

#include "db/statements.h"
#include "gateway/form_start.h"
#include "lists/program_forms.h"
#include "platform/os/cp_literal.h"

namespace lists {

namespace {

// The kept writes live with the mailing window's run, made once for the program.
bool HeldForKeptWrites(const std::string& name) {
    auto* mailing = FindForm<gateway::TformStart>();
    return mailing && mailing->Run().Kept().HoldsList(name);
}

bool FirstRowActive(vcl::TQuery& q) {
    q.Open();
    const bool active = !q.IsEmpty() && q.FieldByName("Active").AsBoolean();
    q.Close();
    return active;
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
    if (HeldForKeptWrites(name))
        return "Список \""_cp + name +
               "\" нельзя изменять, пока записи журнала о сообщениях, принятых модемом, не "
               "записаны в базу данных.\rЗапись будет повторена."_cp;
    return "Список \""_cp + name + "\" нельзя изменять, т.к. по нему идет рассылка."_cp;
}

}  // namespace lists
