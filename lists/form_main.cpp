/*
 * Builds the list editor's main window in code: the skin, toolbar, menus, SMS text memo and number
 * grid. The grid starts locked, with no editing and headers and cells painted blank, until a list
 * is added to, imported or loaded, and the idle handler enables the commands that need an open
 * list from that same lock. Lists are loaded and saved through `storage_` and the load/save
 * dialog, and read from and written to CSV files after checks. Menu items that duplicate a toolbar
 * button forward to its click. A mailing starts only for a named list that is stored, and saved
 * first if changed, with the port from `settings_`.
 */
#include "lists/form_main.h"

#include <cmath>

#include "gateway/form_building.h"
#include "gateway/form_gsm.h"
#include "gateway/form_start.h"
#include "gateway/program_images.h"
#include "lists/form_about.h"
#include "lists/form_list.h"
#include "lists/form_load_save.h"
#include "lists/form_number_log.h"
#include "lists/help_file.h"
#include "lists/list_activity.h"
#include "lists/list_file.h"
#include "lists/program_forms.h"
#include "platform/os/cp1251.h"
#include "platform/os/cp_literal.h"
#include "platform/os/files.h"
#include "platform/user/message_box.h"
#include "skin/core/data/internal_skin.h"
#include "skin/core/data/stored_skins.h"
#include "skin/core/state/neighbour_services.h"
#include "vcl/system/exceptions.h"
#include "vcl/system/format.h"
#include "vcl/system/sysutils.h"

namespace lists {

namespace {

using gateway::MakeComponent;
using vcl::RGB;

constexpr char kBackspaceLimit = 32;  // characters below it are control keys

// The status bar text when no list is named. It is built on first call and shared by
// MakeComponents and SetListName.
const std::string& NoListName() {
    static const std::string s = "Имя списка: [нет]"_cp;
    return s;
}

// The skin's menu painter takes the menu over, the items just added with it, while the skin
// draws pop-ups.
void SetMenuOwnerDraw(vcl::TMenu* menu, bool on) {
    // Nothing happens without a default manager, skinned pop-ups and a bound neighbour service;
    // all three must hold.
    skin::TsSkinManager* m = skin::DefaultManager;
    if (m && m->SkinnedPopups() && skin::Neighbours().SetMenuOwnerDraw)
        skin::Neighbours().SetMenuOwnerDraw(m->SkinableMenus(), menu, on);
}

// DrawText leaves the brush clear, so the style is set back to solid here before every fill;
// otherwise FillRect would paint nothing.
void FillWith(vcl::TCanvas* c, const vcl::TRect& r, vcl::TColor color) {
    c->Brush()->SetStyle(vcl::bsSolid);
    c->Brush()->SetColor(color);
    c->FillRect(r);
}

void Line(vcl::TCanvas* c, vcl::TColor color, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// A clear brush draws the text straight over the background already painted, with no box behind
// it.
void DrawText(vcl::TCanvas* c, int x, int y, const std::string& text, bool bold,
              vcl::TColor color) {
    c->Brush()->SetStyle(vcl::bsClear);
    c->Font()->SetStyle(bold ? vcl::TFontStyles{vcl::fsBold} : vcl::TFontStyles{});
    c->Font()->SetColor(color);
    c->TextOut(x, y, text);
}

// Header colours: light for the upper or left half, line for the divider, dark for the other half.
// The hot set is used for the headers of the current column and row while the grid is unlocked.
constexpr vcl::TColor kFixedLight = RGB(244, 242, 231);
constexpr vcl::TColor kFixedLine = RGB(240, 238, 224);
constexpr vcl::TColor kFixedDark = RGB(236, 233, 216);
constexpr vcl::TColor kHotLight = RGB(126, 162, 219);
constexpr vcl::TColor kHotLine = RGB(87, 134, 208);
constexpr vcl::TColor kHotDark = RGB(49, 106, 197);
// The bottom colour of a selected cell's gradient, which starts from white at the top.
constexpr vcl::TColor kSelectedBottom = RGB(180, 255, 180);

// The foreign classes the skin dresses on the program's forms, each list led by a blank line.
void StoreThirdPartyLists(skin::TsSkinManager* m) {
    // Each pair holds a skin property name and its class names, one per line.
    static const char* const kLists[][2] = {
        {"ThirdEdits", "TEdit\nTMemo\nTMaskEdit\nTLabeledEdit\nTHotKey\nTListBox\nTCheckListBox\n"
                       "TRichEdit\nTDateTimePicker"},
        {"ThirdButtons", "TButton"},
        {"ThirdBitBtns", "TBitBtn"},
        {"ThirdCheckBoxes", "TCheckBox\nTRadioButton\nTGroupButton"},
        {"ThirdGroupBoxes", "TGroupBox\nTRadioGroup"},
        {"ThirdListViews", "TListView"},
        {"ThirdPanels", "TPanel"},
        {"ThirdGrids", "TStringGrid\nTDrawGrid\nTValueListEditor\nTDBGrid"},
        {"ThirdTreeViews", "TTreeView"},
        {"ThirdComboBoxes", "TComboBox\nTColorBox"},
        {"ThirdPageControl", "TPageControl"},
        {"ThirdTabControl", "TTabControl"},
        {"ThirdToolBar", "TToolBar"},
        {"ThirdStatusBar", "TStatusBar"},
    };
    // Each name is matched against the ThirdPartyList property names; a name with no match stores
    // nothing, and a matched list is stored with " \n" in front.
    for (const auto& [name, classes] : kLists)
        for (int k = 0; k < skin::ThirdPartyList::kCount; ++k)
            if (std::string(skin::ThirdPartyList::kPropertyNames[k]) == name)
                m->ThirdParty()->SetString(k, std::string(" \n") + classes);
    // Called once, after every list has been stored.
    m->UpdateThirdNames(false);
}

}  // namespace

// Column 1 is the number column and the others count from it, e.g. column 3 gives "N2". The grid
// headers and the export error box both use it, so the box names a column as the grid shows it.
std::string ColumnCaption(int col) {
    return col == 1 ? "Номер"_cp : "N" + std::to_string(col - 1);
}

// Takes an optional leading '+' followed by 1 to 19 digits and nothing else. "+79001234567" passes
// with 11 digits; "+" and "" fail with 0 digits; a '+' anywhere but first fails the digit test.
bool IsValidNumber(const std::string& text) {
    const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    // The '+' is not counted; for empty text `start` is 0, so `digits` is 0 and the check fails.
    const std::size_t digits = text.size() - start;
    if (digits < 1 || digits > 19) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Paints one horizontal line per row, with each channel moved by (end - start) / h per row from an
// accumulated long-double sum, truncated toward zero. For h = 4 and red going from 255 to 180 the
// step is -18.75, and the rows get 237, 218, 199 and 180, so the last row reaches `to` exactly.
void PaintVerticalGradient(vcl::TCanvas* canvas, const vcl::TRect& rect, vcl::TColor from,
                           vcl::TColor to) {
    const int h = rect.Bottom - rect.Top;
    if (h < 1) return;
    // The low byte of a TColor is red, then green, then blue; RGB(c[0], c[1], c[2]) puts them back
    // in the same order.
    const int start[3] = {int(from & 0xFF), int((from >> 8) & 0xFF), int((from >> 16) & 0xFF)};
    const int end[3] = {int(to & 0xFF), int((to >> 8) & 0xFF), int((to >> 16) & 0xFF)};
    long double step[3], sum[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        step[k] = static_cast<long double>(end[k] - start[k]) / h;
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            sum[k] += step[k];
            c[k] = start[k] + static_cast<int>(std::trunc(sum[k]));
        }
        Line(canvas, RGB(c[0], c[1], c[2]), rect.Left, y, rect.Right, y);
    }
}

// ---- the window ----

TformMain::TformMain(vcl::TComponent* owner) : vcl::TForm(owner), storage_(DataSets(), *this) {
    // Registers this window as the main window link; the destructor clears the link only while it
    // still points here.
    gateway::SetMainWindowLink(this);
    SetName("formMain");
    SetCaption("Tessary Varnock 1.2");
    SetPosition(vcl::poScreenCenter);
    SetClientSize(760, 540);
    // MakeComponents must come first: MakeMenus attaches the pop-up to memoTextSMS, which
    // MakeComponents creates.
    MakeComponents();
    MakeMenus();
    // The skin came into force with the manager, before the menus existed; a stored form would
    // have read them first. The skin's menu painter takes the main menu over now.
    if (skin::TsSkinableMenusBase* menus = sSkinManager1->SkinableMenus()) menus->HookMenu(MainMenu);
    // The events are bound only once every component and menu exists.
    OnCreate = {this, &TformMain::FormCreate};
    OnClose = {this, &TformMain::FormClose};
    OnCloseQuery = {this, &TformMain::FormCloseQuery};
}

TformMain::~TformMain() {
    if (gateway::MainWindowLink() == this) gateway::SetMainWindowLink(nullptr);
}

void TformMain::MakeComponents() {
    using vcl::Rect;
    // The skin manager is made and given its internal skin and third-party class lists before any
    // control it dresses is created.
    sSkinManager1 = vcl::New<skin::TsSkinManager>(this);
    sSkinManager1->SetName("sSkinManager1");
    skin::AddInternalSkin(*sSkinManager1->InternalSkins());
    sSkinManager1->SetSkinName(skin::InternalSkinName());
    StoreThirdPartyLists(sSkinManager1);
    sSkinProvider1 = vcl::New<skin::TsSkinProvider>(this);
    sSkinProvider1->SetName("sSkinProvider1");
    // The built-in balloon serves every hint of the program.
    sAlphaHints1 = vcl::New<skin::TsAlphaHints>(this);
    sAlphaHints1->SetName("sAlphaHints1");
    // Loaded is called by hand because the hints object is made in code, not read from a stored
    // form.
    sAlphaHints1->Loaded();

    imageList = vcl::New<vcl::TImageList>(this);
    imageList->SetName("AlphaImageList");
    // The image indexes in the command table below refer to this list.
    gateway::FillProgramImages(imageList);

    pnlTools = MakeComponent<skin::TsPanel>(this, this, "pnlTools", Rect(0, 0, 760, 34));
    pnlTools->SetAlign(vcl::alTop);
    pnlTools->SetCaption("");
    // One toolbar button: the member that receives it, its component name, hint, image, click
    // handler, and whether a gap comes before it.
    struct Command {
        skin::TsSpeedButton** button;
        const char* name;
        std::string hint;
        int image;
        void (TformMain::*click)(vcl::TObject*);
        bool gapBefore;
    };
    const Command commands[] = {
        {&btnNew, "btnNew", "Новый список"_cp, gateway::piNewList, &TformMain::btnNewClick, false},
        {&btnLoad, "btnLoad", "Загрузить список из БД"_cp, gateway::piLoad,
         &TformMain::btnLoadClick, false},
        {&btnSave, "btnSave", "Сохранить список в БД"_cp, gateway::piSave, &TformMain::btnSaveClick,
         false},
        {&btnImport, "btnImport", "Импортировать список номеров"_cp, gateway::piImport,
         &TformMain::btnImportClick, true},
        {&btnExport, "btnExport", "Экспортировать список номеров"_cp, gateway::piExport,
         &TformMain::btnExportClick, false},
        {&btnClearAll, "btnClearAll", "Очистить список номеров и текст СМС"_cp, gateway::piClear,
         &TformMain::btnClearAllClick, false},
        {&btnAddRow, "btnAddRow", "Добавить строку"_cp, gateway::piAddRow,
         &TformMain::btnAddRowClick, true},
        {&btnDelRow, "btnDelRow", "Удалить строку"_cp, gateway::piDeleteRow,
         &TformMain::btnDelRowClick, false},
        {&btnAddCol, "btnAddCol", "Добавить столбец"_cp, gateway::piAddColumn,
         &TformMain::btnAddColClick, false},
        {&btnDelCol, "btnDelCol", "Удалить столбец"_cp, gateway::piDeleteColumn,
         &TformMain::btnDelColClick, false},
        {&btnCheckErrors, "btnCheckErrors", "Проверить список номеров на ошибки"_cp,
         gateway::piCheckErrors, &TformMain::btnCheckErrorsClick, true},
        {&btnStart, "btnStart", "Запустить рассылку СМС"_cp, gateway::piStartMailing,
         &TformMain::btnStartClick, true},
        {&btnNumberLog, "btnNumberLog", "Открыть журнал отправки СМС"_cp, gateway::piJournal,
         &TformMain::btnNumberLogClick, false},
    };
    // Buttons are 26 px wide and 27 px apart, with 8 px more before each group. The first three
    // sit at 4, 31 and 58, and btnImport, which starts a group, sits at 93.
    int left = 4;
    for (const Command& c : commands) {
        if (c.gapBefore) left += 8;
        skin::TsSpeedButton* b = MakeComponent<skin::TsSpeedButton>(this, pnlTools, c.name,
                                                                    Rect(left, 4, left + 26, 30));
        b->SetFlat(true);
        b->SetHint(c.hint);
        b->SetShowHint(true);
        b->SetImages(imageList);
        b->SetImageIndex(c.image);
        b->OnClick = {this, c.click};
        *c.button = b;
        left += 27;
    }

    labTextSMS = MakeComponent<skin::TsLabel>(this, this, "labTextSMS", Rect(8, 40, 300, 56),
                                              "Текст сообщения:"_cp);
    memoTextSMS = MakeComponent<skin::TsMemo>(this, this, "memoTextSMS", Rect(8, 58, 752, 138));
    memoTextSMS->SetAnchors({vcl::akLeft, vcl::akTop, vcl::akRight});
    memoTextSMS->SetScrollBars(vcl::ssVertical);
    memoTextSMS->SetWordWrap(true);
    labList = MakeComponent<skin::TsLabel>(this, this, "labList", Rect(8, 144, 300, 160),
                                           "Список номеров:"_cp);
    // The grid starts with one header row, one header column, the number column 1 and one data
    // row.
    grid = MakeComponent<vcl::TStringGrid>(this, this, "grid", Rect(8, 162, 752, 512));
    grid->SetAnchors({vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom});
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetDefaultRowHeight(kGridRowHeight);
    // gridDrawCell paints every cell, headers included.
    grid->SetDefaultDrawing(false);
    grid->OnDrawCell = {this, &TformMain::gridDrawCell};
    grid->OnSelectCell = {this, &TformMain::gridSelectCell};
    grid->OnKeyPress = {this, &TformMain::gridKeyPress};
    // gridMouseWheel marks every wheel turn handled.
    grid->OnMouseWheel = {this, &TformMain::gridMouseWheel};

    StatusBar = MakeComponent<skin::TsStatusBar>(this, this, "StatusBar", Rect(0, 518, 760, 540));
    StatusBar->SetAlign(vcl::alBottom);
    // A single panel, which SetListName keeps showing the list name.
    StatusBar->Panels()->Add()->SetWidth(400);
    StatusBar->Panels()->Items(0)->SetText(NoListName());

    ApplicationEvents1 = vcl::New<vcl::TApplicationEvents>(this);
    ApplicationEvents1->SetName("ApplicationEvents1");
    ApplicationEvents1->OnIdle = {this, &TformMain::ApplicationEvents1Idle};

    const std::string filter = "Файлы CSV (*.csv)|*.csv|Все файлы (*.*)|*.*"_cp;
    ImportList = vcl::New<skin::TsOpenDialog>(this);
    ImportList->SetName("ImportList");
    ExportList = vcl::New<skin::TsSaveDialog>(this);
    ExportList->SetName("ExportList");
    // Only the export dialog asks before overwriting a file.
    ExportList->SetOptions({vcl::ofOverwritePrompt});
    for (vcl::TOpenDialog* d : std::initializer_list<vcl::TOpenDialog*>{ImportList, ExportList}) {
        d->SetFilter(filter);
        d->SetDefaultExt("csv");
    }
    // The window opens with no list, so the grid starts locked.
    LockGrid();
}

void TformMain::MakeMenus() {
    // Creates a menu item owned by the window, binds OnClick only when a handler is given, adds it
    // under `parent` and returns it.
    auto item = [this](vcl::TMenuItem* parent, const char* name, const std::string& caption,
                       void (TformMain::*click)(vcl::TObject*)) {
        vcl::TMenuItem* m = vcl::New<vcl::TMenuItem>(this);
        m->SetName(name);
        m->SetCaption(caption);
        if (click) m->OnClick = {this, click};
        parent->Add(m);
        return m;
    };
    // A separator: caption "-" and no handler.
    auto line = [&](vcl::TMenuItem* parent, const char* name) { item(parent, name, "-", nullptr); };
    MainMenu = vcl::New<vcl::TMainMenu>(this);
    MainMenu->SetName("MainMenu");
    vcl::TMenuItem* root = MainMenu->Items();
    // Items that stand for a toolbar button share this handler, which forwards to the button.
    const auto click = &TformMain::MenuItemClick;

    mnuSystem = item(root, "mnuSystem", "Система"_cp, nullptr);
    mnuCOMPort =
        item(mnuSystem, "mnuCOMPort", "Выбрать GSM-шлюз..."_cp, &TformMain::mnuCOMPortClick);
    mnuManageList = item(mnuSystem, "mnuManageList", "Управление списками..."_cp,
                         &TformMain::mnuManageListClick);
    line(mnuSystem, "N1");
    mnuStart = item(mnuSystem, "mnuStart", "Запуск рассылки..."_cp, click);
    mnuNumberLog = item(mnuSystem, "mnuNumberLog", "Открыть журнал отправки СМС..."_cp, click);
    line(mnuSystem, "N2");
    mnuExit = item(mnuSystem, "mnuExit", "Выход"_cp, &TformMain::mnuExitClick);

    mnuList = item(root, "mnuList", "Список"_cp, nullptr);
    mnuNew = item(mnuList, "mnuNew", "Новый"_cp, click);
    mnuLoad = item(mnuList, "mnuLoad", "Загрузить..."_cp, click);
    mnuSave = item(mnuList, "mnuSave", "Сохранить..."_cp, click);
    line(mnuList, "N3");
    mnuImport = item(mnuList, "mnuImport", "Импорт..."_cp, click);
    mnuExport = item(mnuList, "mnuExport", "Экспорт..."_cp, click);
    mnuClear = item(mnuList, "mnuClear", "Очистить"_cp, click);
    line(mnuList, "N4");
    mnuAddRow = item(mnuList, "mnuAddRow", "Добавить строку"_cp, click);
    mnuDelRow = item(mnuList, "mnuDelRow", "Удалить строку"_cp, click);
    mnuAddCol = item(mnuList, "mnuAddCol", "Добавить столбец"_cp, click);
    mnuDelCol = item(mnuList, "mnuDelCol", "Удалить столбец"_cp, click);
    line(mnuList, "N5");
    mnuCheck = item(mnuList, "mnuCheck", "Проверить на ошибки"_cp, click);

    mnuHelpMenu = item(root, "mnuHelpMenu", "Справка"_cp, nullptr);
    mnuHelp = item(mnuHelpMenu, "mnuHelp", "Справка"_cp, &TformMain::mnuHelpClick);
    mnuAbout = item(mnuHelpMenu, "mnuAbout", "О программе..."_cp, &TformMain::mnuAboutClick);
    SetMenu(MainMenu);

    popupTextSMS = vcl::New<vcl::TPopupMenu>(this);
    popupTextSMS->SetName("popupTextSMS");
    popupTextSMS->OnPopup = {this, &TformMain::popupTextSMSPopup};
    // Its submenu is rebuilt each time the pop-up opens (popupTextSMSPopup).
    pmnuInsertData =
        item(popupTextSMS->Items(), "pmnuInsertData", "Вставить данные из таблицы"_cp, nullptr);
    pmnuClearText =
        item(popupTextSMS->Items(), "pmnuClearText", "Очистить"_cp, &TformMain::pmnuClearTextClick);
    memoTextSMS->SetPopupMenu(popupTextSMS);
}

// ---- state ----

void TformMain::LockGrid() {
    // The options are set without goEditing. Invalidate repaints the grid, which gridDrawCell
    // draws without text while locked.
    gridLocked_ = true;
    grid->SetOptions({vcl::goFixedVertLine, vcl::goFixedHorzLine, vcl::goVertLine, vcl::goHorzLine,
                      vcl::goColSizing});
    grid->Invalidate();
}

void TformMain::UnlockGrid() {
    gridLocked_ = false;
    // The same options as LockGrid, plus goEditing.
    grid->SetOptions({vcl::goFixedVertLine, vcl::goFixedHorzLine, vcl::goVertLine, vcl::goHorzLine,
                      vcl::goColSizing, vcl::goEditing});
    grid->Invalidate();
}

std::string TformMain::TemplateText() const {
    return memoTextSMS->Text();
}

void TformMain::SetListName(const std::string& name) {
    listName_ = name;
    // An empty name shows the "[нет]" text from NoListName.
    StatusBar->Panels()->Items(0)->SetText(name.empty() ? NoListName() : "Имя списка: "_cp + name);
}

void TformMain::SetNumberColumnWidth() {
    // Column 1 holds the numbers; the guard skips a grid with fewer than two columns.
    if (grid->ColCount() >= 2) grid->SetColWidths(1, kNumberColumnWidth);
}

int TformMain::Message(const std::string& text, const std::string& caption, unsigned flags) {
    // Returns the button pressed; btnStartClick compares the result with IDYES.
    return vcl::Application()->MessageBox(text, caption, flags);
}

void TformMain::ShowListBusy(const std::string& name) {
    Message(ListBusyText(name), "Внимание"_cp, win::MB_ICONHAND);
}

void TformMain::ShowForMailing(const std::string& imei, os::TDateTime startTime) {
    TheForm<TformNumberLog>()->ShowForMailing(imei, startTime);
}

// Offers the names in the order of storage_.ListArray, which the callers refresh just before.
// `name` goes in as the preselection and comes back as the choice.
bool TformMain::ChooseList(bool load, std::string& name) {
    std::vector<std::string> names;
    for (const TListInfo& list : storage_.ListArray)
        names.push_back(list.Name);
    return TheForm<TformLoadSave>()->Execute(load, names, name);
}

// ---- creation and closing ----

void TformMain::FormCreate(vcl::TObject*) {
    // The state is reset before MainFormCreate fills `settings_` and the data sets.
    gridLocked_ = true;
    listName_.clear();
    storage_.ListArray.clear();
    try {
        MainFormCreate(settings_, DataSets());
    } catch (const std::exception&) {
        // Shown, and the start-up goes on: the window opens with what could be set up.
        databaseFailed_ = true;
        // The failure is recorded in databaseFailed_ and shown through the application's exception
        // handler.
        vcl::Application()->HandleException(this, std::current_exception());
    }
}

void TformMain::FormCloseQuery(vcl::TObject*, bool& CanClose) {
    // With no mailing window, CanClose is left as it came.
    gateway::TformStart* mailing = FindForm<gateway::TformStart>();
    if (!mailing) return;
    // Rule 6: its retry takes window messages while it waits and asks; this window takes no
    // input meanwhile, so that nothing is started on the way out. Whichever way the call ends,
    // the window is left as it was found.
    struct TInputHeld {
        // `was` is initialised after `window`, so it reads the Enabled state at construction; the
        // destructor restores it even when MayEnd throws.
        vcl::TControl* window;
        bool was = window->Enabled();
        ~TInputHeld() { window->SetEnabled(was); }
    } held{this};
    SetEnabled(false);
    CanClose = mailing->MayEnd();
}

void TformMain::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    MainFormClose(settings_);
}

void TformMain::ApplicationEvents1Idle(vcl::TObject*, bool&) {
    // The commands that need an open list follow the lock. Each control is set only when its state
    // differs, because this runs on every idle turn.
    const bool on = !gridLocked_;
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             btnSave, btnExport, btnDelCol, btnDelRow, btnCheckErrors, btnStart})
        if (c->Enabled() != on) c->SetEnabled(on);
    for (vcl::TMenuItem* m : {mnuStart, mnuSave, mnuExport, mnuDelRow, mnuDelCol, mnuCheck})
        if (m->Enabled() != on) m->SetEnabled(on);
}

// ---- the grid ----

void TformMain::gridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                             vcl::TGridDrawState State) {
    // Three cases: the corner cell, the header cells of row 0 or column 0, and the data cells.
    vcl::TCanvas* c = grid->Canvas();
    const vcl::TRect& r = Rect;
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    // The corner is a light cell with its lower-right quarter filled dark, edged by a line from
    // its bottom up to the middle and across to its right side.
    if (ACol == 0 && ARow == 0) {
        FillWith(c, r, kFixedLight);
        const vcl::TRect q{midX + 1, midY + 1, r.Right, r.Bottom};
        c->Pen()->SetColor(kFixedLine);
        c->MoveTo(q.Left - 1, r.Bottom - 1);
        c->LineTo(q.Left - 1, q.Top - 1);
        c->LineTo(r.Right, q.Top - 1);
        FillWith(c, q, kFixedDark);
        return;
    }
    if (ARow == 0 || ACol == 0) {
        const bool captionRow = ARow == 0;
        // A header is hot when it belongs to the current column (row 0) or the current row (column
        // 0), and never while the grid is locked.
        const bool hot = !gridLocked_ && (captionRow ? ACol == grid->Col() : ARow == grid->Row());
        const vcl::TColor light = hot ? kHotLight : kFixedLight;
        const vcl::TColor line = hot ? kHotLine : kFixedLine;
        const vcl::TColor dark = hot ? kHotDark : kFixedDark;
        if (captionRow) {
            FillWith(c, {r.Left, r.Top, r.Right, midY}, light);
            Line(c, line, r.Left, midY, r.Right, midY);
            FillWith(c, {r.Left, midY + 1, r.Right, r.Bottom}, dark);
        } else {
            FillWith(c, {r.Left, r.Top, midX, r.Bottom}, light);
            Line(c, line, midX, r.Top, midX, r.Bottom);
            FillWith(c, {midX + 1, r.Top, r.Right, r.Bottom}, dark);
        }
        // Locked headers keep their colours but show no text.
        if (gridLocked_) return;
        const std::string text = captionRow ? ColumnCaption(ACol) : std::to_string(ARow);
        const vcl::TColor color = hot ? vcl::clWhite : vcl::clBlack;
        // The style is set before TextWidth so that a hot bold caption is measured bold.
        c->Font()->SetStyle(hot ? vcl::TFontStyles{vcl::fsBold} : vcl::TFontStyles{});
        const int w = c->TextWidth(text);
        // Captions are centred and row numbers right-aligned 2 px from the edge, e.g. a cell
        // spanning 0 to 40 with text 10 wide puts a row number at x = 28.
        const int x = captionRow ? (r.Left + r.Right - w) / 2 : r.Right - w - 2;
        DrawText(c, x, r.Top + 2, text, hot, color);
        return;
    }
    // A selected data cell gets the white-to-green gradient; a locked grid shows every data cell
    // plain, with no text.
    if (State.Contains(vcl::gdSelected) && !gridLocked_)
        PaintVerticalGradient(c, r, RGB(255, 255, 255), kSelectedBottom);
    else
        FillWith(c, r, vcl::clWindow);
    if (!gridLocked_)
        DrawText(c, r.Left + 2, r.Top + 2, grid->Cells(ACol, ARow), false, vcl::clBlack);
}

// Writing a header cell's own text back makes the grid repaint that cell; indexes outside the grid
// are skipped.
void TformMain::RewriteHeaders(int col, int row) {
    if (col >= 0 && col < grid->ColCount()) grid->SetCells(col, 0, grid->Cells(col, 0));
    if (row >= 0 && row < grid->RowCount()) grid->SetCells(0, row, grid->Cells(0, row));
}

void TformMain::gridSelectCell(vcl::TObject*, int ACol, int ARow, bool&) {
    // The highlight leaves the old column and row and goes to the new ones.
    RewriteHeaders(grid->Col(), grid->Row());
    RewriteHeaders(ACol, ARow);
}

void TformMain::gridKeyPress(vcl::TObject*, char& Key) {
    // Only the number column is filtered, and only while editing is allowed; other columns take
    // any key.
    if (grid->Col() != 1 || !grid->Options().Contains(vcl::goEditing)) return;
    const auto k = static_cast<unsigned char>(Key);
    // Control keys (Backspace, Enter, Esc), '+' and digits pass. A '+' that is not first is caught
    // later by IsValidNumber in CheckErrors.
    if (k < kBackspaceLimit || Key == '+' || (Key >= '0' && Key <= '9')) return;
    // Clearing the key drops it.
    Key = 0;
}

void TformMain::gridMouseWheel(vcl::TObject*, vcl::TShiftState, int, vcl::TPoint, bool& Handled) {
    // The wheel neither scrolls the grid nor moves its selection.
    Handled = true;
}

// ---- list commands ----

void TformMain::MenuItemClick(vcl::TObject* Sender) {
    // Each menu item with the toolbar button it stands for; clicking the button runs the button's
    // handler.
    const std::pair<vcl::TMenuItem*, skin::TsSpeedButton*> pairs[] = {
        {mnuNew, btnNew},
        {mnuLoad, btnLoad},
        {mnuSave, btnSave},
        {mnuImport, btnImport},
        {mnuExport, btnExport},
        {mnuClear, btnClearAll},
        {mnuAddRow, btnAddRow},
        {mnuDelRow, btnDelRow},
        {mnuAddCol, btnAddCol},
        {mnuDelCol, btnDelCol},
        {mnuCheck, btnCheckErrors},
        {mnuStart, btnStart},
        {mnuNumberLog, btnNumberLog},
    };
    for (const auto& [menu, button] : pairs)
        if (menu == Sender) button->Click();
}

void TformMain::btnNewClick(vcl::TObject*) {
    // The name is cleared first, then the grid and text are cleared and the grid locked.
    SetListName({});
    btnClearAllClick(this);
}

void TformMain::btnClearAllClick(vcl::TObject*) {
    // The in-place editor is closed before the reset so that an edit in progress does not outlive
    // it.
    grid->SetEditorMode(false);
    grid->SetRowCount(2);
    grid->SetColCount(2);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            grid->SetCells(c, r, {});
    LockGrid();
    memoTextSMS->SetText({});
}

void TformMain::AddLine(bool column) {
    // On a locked grid the first add only unlocks the existing single row and column. After New,
    // Add row unlocks a grid with one empty data row, and the next click makes two.
    if (gridLocked_)
        UnlockGrid();  // a locked grid is only opened, nothing is added
    else if (column)
        grid->SetColCount(grid->ColCount() + 1);
    else
        grid->SetRowCount(grid->RowCount() + 1);
    SetNumberColumnWidth();
}

void TformMain::RemoveLine(bool column) {
    grid->SetEditorMode(false);
    // Every line from the current one to the last takes the content of the line after it, across
    // the whole width including the header cells; the last line is emptied and the count drops by
    // one. With RowCount 5 and current row 2, rows 3 and 4 move to 2 and 3, and RowCount becomes
    // 4.
    const int last = (column ? grid->ColCount() : grid->RowCount()) - 1;
    const int across = column ? grid->RowCount() : grid->ColCount();
    auto cell = [column](int line, int k) {
        return column ? std::pair{line, k} : std::pair{k, line};
    };
    for (int line = column ? grid->Col() : grid->Row(); line <= last; ++line)
        for (int k = 0; k < across; ++k) {
            const auto [c, r] = cell(line, k);
            const auto [nc, nr] = cell(line + 1, k);
            grid->SetCells(c, r, line < last ? grid->Cells(nc, nr) : std::string());
        }
    if (column)
        grid->SetColCount(last);
    else
        grid->SetRowCount(last);
}

void TformMain::btnAddRowClick(vcl::TObject*) {
    AddLine(false);
}

void TformMain::btnAddColClick(vcl::TObject*) {
    AddLine(true);
}

void TformMain::btnDelRowClick(vcl::TObject*) {
    if (gridLocked_) return;
    // With one data row left, deleting it clears the whole list, SMS text included, and locks the
    // grid.
    if (grid->RowCount() <= 2)
        btnClearAllClick(this);
    else
        RemoveLine(false);
}

void TformMain::btnDelColClick(vcl::TObject*) {
    if (gridLocked_) return;
    // The number column cannot be deleted while other columns exist. When it is the only column
    // left, the whole list is cleared instead.
    if (grid->ColCount() > 2 && grid->Col() == 1)
        Message("Нельзя удалить столбец номеров!"_cp, "Ошибка"_cp, win::MB_ICONHAND);
    else if (grid->ColCount() <= 2)
        btnClearAllClick(this);
    else
        RemoveLine(true);
}

// Shows only the first error found and returns false; true means every check passed.
bool TformMain::CheckErrors() {
    auto fail = [this](const std::string& text) {
        Message(text, "Ошибка"_cp, win::MB_ICONHAND);
        return false;
    };
    // Numbers are checked only on an unlocked grid, column 1 of every data row in order.
    if (!gridLocked_)
        for (int r = 1; r < grid->RowCount(); ++r)
            if (!IsValidNumber(grid->Cells(1, r)))
                return fail("В строке №"_cp + std::to_string(r) +
                            " содержится неправильный номер!"_cp);
    const std::string text = TemplateText();
    // size() counts the bytes of the memo text.
    if (text.size() > kMaxTemplateLength)
        return fail("Превышена максимальная длина текста СМС (3200 символов)."_cp);
    // Whitespace-only text counts as empty; a locked grid skips this check.
    if (!gridLocked_ && vcl::Trim(text).empty()) return fail("Не указан текст СМС."_cp);
    return true;
}

void TformMain::btnCheckErrorsClick(vcl::TObject*) {
    if (CheckErrors())
        Message("Ошибок не обнаружено."_cp, "Информация"_cp, win::MB_ICONINFORMATION);
}

bool TformMain::ImportFromFile(const std::string& path) {
    // The path comes from the dialog in CP1251 and is converted for the OS call. An unreadable
    // file throws, while a parse error is shown and leaves the grid untouched.
    const std::optional<std::string> bytes = os::ReadWholeFile(os::Cp1251ToUtf8(path));
    if (!bytes) throw vcl::EFOpenError("Не удается открыть файл "_cp + path);
    TListFile file;
    try {
        file = ParseListFile(*bytes);
    } catch (const vcl::EConvertError& e) {
        Message(e.Message, "Ошибка"_cp, win::MB_ICONHAND);
        return false;
    }
    grid->SetEditorMode(false);
    {
        // The rebuild runs inside a TGridUpdateScope on the grid that ends at the closing brace,
        // after the unlock and the width are set.
        TGridUpdateScope suspended(*grid);
        // Cells left from before would otherwise come back with the new size.
        grid->SetRowCount(2);
        grid->SetColCount(2);
        for (int c = 0; c < 2; ++c)
            grid->SetCells(c, 1, {});
        // Column 0 and row 0 are headers, so a file of 3 rows with 2 fields gives ColCount 3 and
        // RowCount 4. Empty values are skipped because those cells are already blank.
        grid->SetColCount(file.fieldCount + 1);
        grid->SetRowCount(static_cast<int>(file.rows.size()) + 1);
        for (std::size_t r = 0; r < file.rows.size(); ++r)
            for (std::size_t c = 0; c < file.rows[r].size(); ++c)
                if (!file.rows[r][c].empty())
                    grid->SetCells(static_cast<int>(c) + 1, static_cast<int>(r) + 1,
                                   file.rows[r][c]);
        UnlockGrid();
        SetNumberColumnWidth();  // long numbers would otherwise show cut
    }
    return true;
}

std::vector<TListRow> TformMain::GridRows() const {
    // Header row and column are left out, so row[0] is each row's number and rows[i] is grid row i
    // + 1.
    std::vector<TListRow> rows;
    rows.reserve(static_cast<std::size_t>(grid->RowCount()));
    for (int r = 1; r < grid->RowCount(); ++r) {
        TListRow& row = rows.emplace_back();
        for (int c = 1; c < grid->ColCount(); ++c)
            row.push_back(grid->Cells(c, r));
    }
    return rows;
}

bool TformMain::CheckExportable(const std::vector<TListRow>& rows) {
    // FindUnwritableCell gives the first cell that cannot be written. A non-zero splitter means
    // the value holds ';' or a line break; zero means the UTF-8 case.
    const std::optional<TUnwritableCell> cell = FindUnwritableCell(rows);
    if (!cell) return true;
    // Rule 8: the row and column as the grid numbers and names them.
    const bool separator = cell->splitter == ';';
    const std::string why = cell->splitter
                                ? vcl::Format("содержит %s,\rкоторый в файле разделяет %s."_cp,
                                              separator ? "знак \";\""_cp : "перевод строки"_cp,
                                              separator ? "значения"_cp : "строки"_cp)
                                : "при импорте не будет прочитано так,\rкак записано: файл будет "
                                  "принят за текст в кодировке UTF-8."_cp;
    // Indexes are zero-based in `rows`, so +1 gives the grid numbering: row 0 is grid row 1, and
    // column 1 is shown as "N1".
    Message(vcl::Format("Значение в строке №%d, в столбце \"%s\", %s\r"
                        "Исправьте значение: список не экспортирован, файл не записан."_cp,
                        static_cast<int>(cell->row) + 1,
                        ColumnCaption(static_cast<int>(cell->column) + 1), why),
            "Ошибка"_cp, win::MB_ICONHAND);
    return false;
}

bool TformMain::ExportToFile(const std::string& path) {
    const std::vector<TListRow> rows = GridRows();
    if (!CheckExportable(rows)) return false;
    // The cells are checked before anything is written, so a refused list writes no file. A failed
    // write throws EFCreateError.
    if (!os::WriteFileAtomically(os::Cp1251ToUtf8(path), FormatListFile(rows)))
        throw vcl::EFCreateError("Не удается создать файл "_cp + path);
    return true;
}

void TformMain::btnImportClick(vcl::TObject*) {
    // The import result is not used here; a parse error has already been shown by ImportFromFile.
    if (ImportList->Execute()) ImportFromFile(ImportList->FileName());
}

void TformMain::btnExportClick(vcl::TObject*) {
    // Told before a file is asked for, so no file is chosen in vain.
    if (!gridLocked_ && CheckExportable(GridRows()) && ExportList->Execute())
        ExportToFile(ExportList->FileName());
}

// ---- template ----

void TformMain::popupTextSMSPopup(vcl::TObject*) {
    // One item per extra column from 2 up, captioned and tagged with its field number. With
    // ColCount 4 the items are №1 (tag 1) and №2 (tag 2). The number column is not offered.
    pmnuInsertData->Clear();
    for (int c = 2; c < grid->ColCount(); ++c) {
        vcl::TMenuItem* m = vcl::New<vcl::TMenuItem>(this);
        m->SetCaption("№"_cp + std::to_string(c - 1));
        m->SetTag(c - 1);
        m->OnClick = {this, &TformMain::InsertFieldClick};
        pmnuInsertData->Add(m);
    }
    // Called after the items are added, so the skin's painter takes the new ones as well.
    SetMenuOwnerDraw(popupTextSMS, true);
}

void TformMain::InsertFieldClick(vcl::TObject* Sender) {
    const auto* m = static_cast<vcl::TMenuItem*>(Sender);
    // The tag from popupTextSMSPopup becomes the field number, e.g. "[№2]" replaces the memo's
    // selection or goes in at the caret.
    memoTextSMS->SetSelText("[№"_cp + std::to_string(m->Tag()) + "]");
}

void TformMain::pmnuClearTextClick(vcl::TObject*) {
    memoTextSMS->SetText({});
}

// ---- storage and mailing ----

void TformMain::btnLoadClick(vcl::TObject*) {
    // The stored names are refreshed before the dialog, with the current list preselected.
    storage_.LoadListArray();
    std::string name = listName_;
    if (ChooseList(true, name)) LoadList(name);
}

void TformMain::LoadList(const std::string& name) {
    // A name that is not stored changes nothing: a relabelled grid would later be saved under
    // another list's name.
    const TListInfo* info = storage_.FindList(name);
    if (!info) return;
    SetListName(name);
    // The text is read from `info` before the grid is loaded; `info` is not read after
    // LoadListToGrid.
    const std::string text = info->TextSMS;
    storage_.LoadListToGrid(info->ID);
    SetNumberColumnWidth();
    memoTextSMS->SetText(text);
}

void TformMain::btnSaveClick(vcl::TObject*) {
    // A list that fails CheckErrors is not offered for saving.
    if (!CheckErrors()) return;
    storage_.LoadListArray();
    std::string name = listName_;
    if (ChooseList(false, name)) SaveAs(name);
}

void TformMain::SaveAs(const std::string& name) {
    // The window takes the name only once the list is stored: after a refused or failed save
    // it stays on its own list, lest a later start write this grid over the one refused.
    if (storage_.SaveList(name) == TListStorage::TSaveResult::ListBusy) return ShowListBusy(name);
    SetListName(name);
}

// Order of checks: a list name, CheckErrors, then saving with consent if changed, then the stored
// record, before the mailing window opens.
void TformMain::btnStartClick(vcl::TObject*) {
    auto notSaved = [this] {
        Message("Сохраните список в БД, чтобы запустить рассылку."_cp, "Ошибка"_cp,
                win::MB_ICONHAND);
    };
    if (vcl::Trim(listName_).empty()) return notSaved();
    if (!CheckErrors()) return;
    if (storage_.ListChanged(listName_)) {
        if (Message(
                "Данные в списке были изменены. Сохранить\rизменения в БД и запустить рассылку?"_cp,
                "Вопрос"_cp,
                win::MB_ICONQUESTION | win::MB_YESNO | win::MB_DEFBUTTON2) != win::IDYES)
            return;
        // A list in use by a mailing, or one whose save comes back busy, is refused with the same
        // box.
        if (IsListActiveByName(DataSets(), listName_) ||
            storage_.SaveList(listName_) == TListStorage::TSaveResult::ListBusy)
            return ShowListBusy(listName_);
    }
    const TListInfo* info = storage_.FindList(listName_);
    if (!info) return notSaved();
    // The record is copied before Execute, so the ID and name passed do not depend on storage_
    // afterwards.
    const TListInfo list = *info;
    TheForm<gateway::TformStart>()->Execute(settings_.COMPort, list.ID, list.Name, TemplateText());
}

// The whole journal, with the filter it last had.
void TformMain::btnNumberLogClick(vcl::TObject*) {
    // An empty IMEI and a zero start time.
    ShowForMailing("", 0);
}

// ---- system and help ----

void TformMain::mnuCOMPortClick(vcl::TObject*) {
    // The settings are stored only when the chosen port differs from the one before.
    const std::string before = settings_.COMPort;
    TheForm<gateway::TformGSM>()->Execute(settings_.COMPort);
    if (settings_.COMPort != before) SettingsChanged();
}

void TformMain::SettingsChanged() {
    StoreSettings(settings_);
}

void TformMain::mnuManageListClick(vcl::TObject*) {
    std::string name = listName_;
    if (TheForm<TformList>()->Execute(name))
        btnNew->Click();  // the open list was deleted
    else if (name != listName_)
        SetListName(name);  // renamed: the editor follows, so a save does not recreate it
    // The stored names are refreshed after any change made in the list manager.
    storage_.LoadListArray();
}

void TformMain::mnuExitClick(vcl::TObject*) {
    // Close goes through FormCloseQuery, which may refuse it while a mailing window is open.
    Close();
}

void TformMain::mnuHelpClick(vcl::TObject*) {
    // The help file is opened with this window's handle.
    OpenHelpFile(Handle());
}

void TformMain::mnuAboutClick(vcl::TObject*) {
    TheForm<TformAbout>()->ShowModal();
}

}  // namespace lists
