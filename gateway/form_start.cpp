/*
 * Builds the mailing window's controls in code, wires their handlers, and owns the serial link and
 * mailing run that it makes over a port, which MakeRun must have made before anything touches
 * run_. The run reports back through the view methods further down, which only set captions, the
 * gauge, the signal pictures, the buttons and the settings' read-only state. A timer retries the
 * writes the run kept while any are kept or a request waits. Execute and MayEnd, when called while
 * the kept writes are busy, park their request in afterWait_, and the timer makes it once the wait
 * is over. UsePort rebuilds link and run, and only when nothing is kept or busy.
 */
#include "gateway/form_start.h"

#include "gateway/form_building.h"
#include "gateway/log_thread.h"
#include "gateway/program_images.h"
#include "platform/os/cp_literal.h"
#include "platform/user/message_box.h"

namespace gateway {

namespace {

// Escape's character code, the only key FormKeyPress acts on.
constexpr char kEscape = 27;

// The spin edits take whole numbers only: step 1, no decimals, bounded by lo..hi.
void SetUpSpinEdit(skin::TsDecimalSpinEdit* edit, int lo, int hi) {
    edit->SetIncrement(1);
    edit->SetMinValue(lo);
    edit->SetMaxValue(hi);
    edit->SetDecimalPlaces(0);
}

// The retry timer's interval: a tick every 5 s while writes are kept or a request waits.
constexpr uint32_t kStoreRetryMs = 5000;

}  // namespace

TformStart::TformStart(vcl::TComponent* owner)
    : vcl::TForm(owner), main_(TheMainWindow("The mailing window")) {
    SetUpDialog(this, "formStart", "Рассылка СМС"_cp, 480, 468);
    KeyPreview = true;
    MakeComponents();
    // The run is first made over the form's own serial port; UsePort may swap it for another port
    // later.
    MakeRun(serialPort_);
    OnCreate = {this, &TformStart::FormCreate};
    OnDestroy = {this, &TformStart::FormDestroy};
    OnCloseQuery = {this, &TformStart::FormCloseQuery};
    OnKeyPress = {this, &TformStart::FormKeyPress};
    // The timer starts disabled; WatchKept alone switches it, from the kept writes and afterWait_.
    tmrStore_ = new vcl::TTimer(this);
    tmrStore_->SetEnabled(false);
    tmrStore_->SetInterval(kStoreRetryMs);
    tmrStore_->OnTimer = {this, &TformStart::tmrStoreTimer};
}

TformStart::~TformStart() = default;

void TformStart::MakeComponents() {
    using vcl::Rect;
    gbState = MakeComponent<skin::TsGroupBox>(this, this, "gbState", Rect(8, 4, 472, 214),
                                              "Ход работы"_cp);
    prBar = MakeComponent<skin::TsGauge>(this, gbState, "prBar", Rect(12, 44, 452, 64));
    prBar->SetSuffix("%");
    prBar->SetKind(skin::gkHorizontalBar);
    labStage = MakeComponent<skin::TsLabel>(this, gbState, "labStage", Rect(12, 22, 420, 38),
                                            "Этап: рассылка СМС"_cp);
    // Pointers to the six picture fields, one per initializer, so the loop fills them by index.
    vcl::TImage** levels[kSignalLevels] = {&imgLevel0, &imgLevel1, &imgLevel2,
                                           &imgLevel3, &imgLevel4, &imgLevel5};
    for (int k = 0; k < kSignalLevels; ++k) {
        // At design time the pictures stand side by side; the one shown takes imgLevel5's place.
        const int left = 436 - (kSignalLevels - 1 - k) * 18;
        // ShowSignal finds a picture by this name, so the two must build "imgLevel" + level the
        // same way.
        const std::string name = "imgLevel" + std::to_string(k);
        vcl::TImage* img =
            MakeComponent<vcl::TImage>(this, gbState, name.c_str(), Rect(left, 20, left + 16, 36));
        LoadSignalPicture(k, img->Picture());
        img->SetTransparent(true);
        // All hidden until ShowSignal shows one.
        img->SetVisible(false);
        img->SetShowHint(true);
        *levels[k] = img;
    }
    labCurNum = MakeComponent<skin::TsLabel>(this, gbState, "labCurNum", Rect(12, 72, 452, 88),
                                             "Текущий номер:"_cp);
    labSMS = MakeComponent<skin::TsLabel>(this, gbState, "labSMS", Rect(12, 94, 452, 110),
                                          "Текст СМС:"_cp);
    memoSMS = MakeComponent<skin::TsMemo>(this, gbState, "memoSMS", Rect(12, 112, 452, 200));
    memoSMS->SetReadOnly(true);
    memoSMS->SetWordWrap(true);
    memoSMS->SetScrollBars(vcl::ssVertical);

    gbSettings = MakeComponent<skin::TsGroupBox>(this, this, "gbSettings", Rect(8, 218, 472, 318),
                                                 "Настройки"_cp);
    labSMSPause = MakeComponent<skin::TsLabel>(this, gbSettings, "labSMSPause",
                                               Rect(12, 24, 340, 40), "Пауза между СМС (сек.)"_cp);
    edSMSPause = MakeComponent<skin::TsDecimalSpinEdit>(this, gbSettings, "edSMSPause",
                                                        Rect(372, 20, 452, 41));
    SetUpSpinEdit(edSMSPause, kMinSMSDelay, kMaxSMSDelay);
    edSMSPause->OnChange = {this, &TformStart::edSMSPauseChange};
    chkReport = MakeComponent<skin::TsCheckBox>(
        this, gbSettings, "chkReport", Rect(10, 46, 340, 66), "Запросить отчет о доставке"_cp);
    chkReport->OnClick = {this, &TformStart::chkReportClick};
    labReportWaitFor =
        MakeComponent<skin::TsLabel>(this, gbSettings, "labReportWaitFor", Rect(12, 74, 360, 90),
                                     "После рассылки ждать отчеты о доставке (мин.)"_cp);
    edReportWaitFor = MakeComponent<skin::TsDecimalSpinEdit>(this, gbSettings, "edReportWaitFor",
                                                             Rect(372, 70, 452, 91));
    SetUpSpinEdit(edReportWaitFor, kMinReportWaitMins, kMaxReportWaitMins);
    edReportWaitFor->OnChange = {this, &TformStart::edReportWaitForChange};

    gbStatistic = MakeComponent<skin::TsGroupBox>(this, this, "gbStatistic", Rect(8, 322, 472, 424),
                                                  "Статистика"_cp);
    // One statistics row: the fields to fill, the component names and the caption; rows are made
    // 19 pixels apart.
    struct Counter {
        skin::TsLabel** label;
        skin::TsLabel** value;
        const char* name;
        const char* valueName;
        std::string caption;
    };
    const Counter counters[] = {
        {&labAllNumbers, &labAllNumbersValue, "labAllNumbers", "labAllNumbersValue",
         "Всего номеров:"_cp},
        {&labProcessed, &labProcessedValue, "labProcessed", "labProcessedValue", "Обработано:"_cp},
        {&labSentOK, &labSentOKValue, "labSentOK", "labSentOKValue", "Успешно отправлено:"_cp},
        {&labReport, &labReportValue, "labReport", "labReportValue",
         "Получено отчетов о доставке:"_cp},
    };
    int top = 22;
    for (const Counter& c : counters) {
        *c.label = MakeComponent<skin::TsLabel>(this, gbStatistic, c.name,
                                                Rect(12, top, 260, top + 16), c.caption);
        *c.value = MakeComponent<skin::TsLabel>(this, gbStatistic, c.valueName,
                                                Rect(268, top, 452, top + 16), "0 (0%)");
        // Rows start at 22, 41, 60 and 79.
        top += 19;
    }
    // The total shows a bare count; the other three values start as "0 (0%)".
    labAllNumbersValue->SetCaption("0");

    btnShowNumberLog = MakeComponent<skin::TsBitBtn>(this, this, "btnShowNumberLog",
                                                     Rect(8, 432, 108, 460), "Журнал"_cp);
    btnShowNumberLog->OnClick = {this, &TformStart::btnShowNumberLogClick};
    btnStart =
        MakeComponent<skin::TsBitBtn>(this, this, "btnStart", Rect(208, 432, 292, 460), "Старт"_cp);
    btnStart->OnClick = {this, &TformStart::btnStartClick};
    btnStop =
        MakeComponent<skin::TsBitBtn>(this, this, "btnStop", Rect(298, 432, 382, 460), "Стоп"_cp);
    btnStop->OnClick = {this, &TformStart::btnStopClick};
    btnClose = MakeComponent<skin::TsBitBtn>(this, this, "btnClose", Rect(388, 432, 472, 460),
                                             "Закрыть"_cp);
    btnClose->OnClick = {this, &TformStart::btnCloseClick};
}

void TformStart::MakeRun(os::SerialIo& port) {
    // The old run goes before its link is replaced, as the old run was made on that link.
    run_.reset();
    link_ = std::make_unique<TSerialLink>(port);
    // While the link waits it pumps the message loop, so the windows keep repainting and taking
    // input.
    link_->ProcessMessages = [] { vcl::Application()->ProcessMessages(); };
    // The link's boxes go through this window's MessageBox, which picks the box's owner.
    link_->ShowMessage = [this](const std::string& text, const std::string& caption,
                                unsigned flags) { MessageBox(text, caption, flags); };
    link_->WriteLog = WriteToLog;
    // TMailingView is a private base, so only code inside the class can hand it over; the run sees
    // the window only through that interface.
    run_ = std::make_unique<TMailingRun>(*link_, main_.DataSets(), main_.Settings(),
                                         static_cast<TMailingView&>(*this));
    // Whichever window is open (the main window alone, at the program's end), it shows the wait.
    run_->Kept().ShowWaiting = [before = vcl::crDefault](bool waiting) mutable {
        vcl::TScreen* screen = vcl::Screen();
        if (waiting) before = screen->Cursor();
        screen->SetCursor(waiting ? vcl::crHourGlass : before);
    };
}

void TformStart::UsePort(os::SerialIo& port) {
    // MakeRun would replace the run, and with it the writes it keeps and any retry in progress, so
    // the swap is refused then.
    if (!run_->Kept().Empty() || run_->Kept().Busy())
        throw vcl::EInvalidOperation(
            "The mailing window's port is not changed while writes are kept");
    MakeRun(port);
}

// False outside a wait, so callers go on at once; inside one, a later request overwrites an
// earlier one in afterWait_.
bool TformStart::PutOffInsideWait(std::function<void()> request) {
    if (!run_->Kept().Busy()) return false;
    afterWait_ = std::move(request);
    // Switches the timer on so the request is made once the wait ends.
    WatchKept();
    return true;
}

bool TformStart::MayEnd() {
    // Inside a wait the program may not end yet; the timer later asks the main window to close
    // again.
    if (PutOffInsideWait([] {
            if (vcl::TCustomForm* main = vcl::Application()->MainForm()) main->Close();
        }))
        return false;
    // Outside a wait, BeforeEnd retries the kept writes and, if they are still refused, asks the
    // operator.
    return run_->Kept().BeforeEnd();
}

void TformStart::Execute(const std::string& comPort, int listID, const std::string& listName,
                         const std::string& smsText) {
    // The arguments are captured by value, as the timer makes the call again after this one has
    // returned.
    if (PutOffInsideWait([=, this] { Execute(comPort, listID, listName, smsText); })) return;
    const TSettings& s = main_.Settings();
    const bool report = s.ReportRequire;
    edSMSPause->SetValue(s.SMSDelay);
    edReportWaitFor->SetValue(s.ReportWaitForMins);
    chkReport->SetChecked(report);
    // The wait label is left as it is here; only chkReportClick switches it with the rest.
    EnableReportControls(report, false);
    run_->Reset(comPort, listID, listName, smsText);
    // Blocks until the window closes; the run may have left writes kept, so the timer is checked
    // right after.
    ShowModal();
    WatchKept();
    const db::TMainDataSets data = main_.DataSets();
    data.Query.Close();
    data.Query2.Close();
    data.Query3.Close();
}

void TformStart::EnableReportControls(bool on, bool withWaitLabel) {
    edReportWaitFor->SetEnabled(on);
    labReport->SetEnabled(on);
    labReportValue->SetEnabled(on);
    if (withWaitLabel) labReportWaitFor->SetEnabled(on);
}

// ---- event handlers ----

void TformStart::FormCreate(vcl::TObject*) {
    StartLogThread();
    btnShowNumberLog->SetImages(main_.AlphaImageList());
    btnShowNumberLog->SetImageIndex(piJournal);
}

void TformStart::FormDestroy(vcl::TObject*) {
    StopLogThread();
}

void TformStart::FormCloseQuery(vcl::TObject*, bool& CanClose) {
    // Refused while Close is disabled (a run goes on) or inside a wait; when allowed, the kept
    // writes are tried once more, with a box on failure, and the window closes whatever the
    // outcome.
    CanClose = btnClose->Enabled() && !run_->Kept().Busy();  // R4
    if (CanClose) run_->Kept().Retry("Запись будет повторена."_cp);
}

void TformStart::WatchKept() {
    // An empty afterWait_ counts as false: the timer runs only for kept writes or a waiting
    // request.
    tmrStore_->SetEnabled(!run_->Kept().Empty() || afterWait_);
}

void TformStart::tmrStoreTimer(vcl::TObject*) {
    // Retry returns false at once while busy, so a tick inside a wait does nothing here.
    run_->Kept().Retry();  // K2: nothing from inside a run's or a retry's waits
    std::function<void()> request;
    // The request is taken only when no wait is under way, and cleared before it runs, so a
    // request parked during it is kept afresh.
    if (!run_->Kept().Busy()) request = std::exchange(afterWait_, nullptr);
    // Checked before the request runs, since the request (Execute's ShowModal) may block for long.
    WatchKept();
    if (request) request();  // R4
}

void TformStart::FormKeyPress(vcl::TObject*, char& Key) {
    if (Key != kEscape) return;
    // Escape is swallowed whether or not the window closes.
    Key = 0;
    if (btnClose->Enabled()) Close();
}

void TformStart::btnStartClick(vcl::TObject*) {
    // R3: the retry of what the run kept goes on however the run ends, an exception included.
    struct TWatch {
        TformStart& form;
        // Runs on return and on exception alike, so writes the run kept are always picked up by
        // the timer.
        ~TWatch() { form.WatchKept(); }
    } watch{*this};
    run_->btnStartClick();
}

void TformStart::btnStopClick(vcl::TObject*) {
    run_->btnStopClick();
}

void TformStart::btnCloseClick(vcl::TObject*) {
    Close();
}

void TformStart::btnShowNumberLogClick(vcl::TObject*) {
    // The journal opens on the last run, named by its IMEI and start time.
    main_.ShowForMailing(run_->IMEI, run_->StartTime);
}

void TformStart::StoreIfChanged(const TSettings& before) {
    // Only a real change makes the main window store the settings.
    if (!(main_.Settings() == before)) main_.SettingsChanged();
}

void TformStart::chkReportClick(vcl::TObject*) {
    // The copy is taken before ReportRequire changes, as StoreIfChanged compares against it.
    const TSettings before = main_.Settings();
    main_.Settings().ReportRequire = chkReport->Checked();
    EnableReportControls(chkReport->Checked(), true);
    StoreIfChanged(before);
}

void TformStart::edSMSPauseChange(vcl::TObject*) {
    TSettings& s = main_.Settings();
    const TSettings before = s;
    // The current value is the fallback for text that is not a number.
    s.SMSDelay = SettingFromText(edSMSPause->Text(), s.SMSDelay, kMinSMSDelay, kMaxSMSDelay);
    StoreIfChanged(before);
}

void TformStart::edReportWaitForChange(vcl::TObject*) {
    TSettings& s = main_.Settings();
    const TSettings before = s;
    s.ReportWaitForMins = SettingFromText(edReportWaitFor->Text(), s.ReportWaitForMins,
                                          kMinReportWaitMins, kMaxReportWaitMins);
    StoreIfChanged(before);
}

// ---- what the run shows ----

void TformStart::SetStage(const std::string& text) {
    labStage->SetCaption(text);
}

void TformStart::SetAllNumbers(const std::string& text) {
    labAllNumbersValue->SetCaption(text);
}

void TformStart::SetProcessed(const std::string& text) {
    labProcessedValue->SetCaption(text);
}

void TformStart::SetSentOK(const std::string& text) {
    labSentOKValue->SetCaption(text);
}

void TformStart::SetReport(const std::string& text) {
    labReportValue->SetCaption(text);
}

void TformStart::SetCurrentNumber(const std::string& text) {
    labCurNum->SetCaption(text);
}

void TformStart::SetMessageText(const std::string& text) {
    vcl::TStrings* lines = memoSMS->Lines();
    lines->Clear();
    // An empty text leaves the memo with no lines, not one blank line.
    if (!text.empty()) lines->Add(text);
}

void TformStart::SetGauge(int progress, int max) {
    // The maximum first: a progress above the old maximum would be cut to it.
    if (progress > prBar->MaxValue()) {
        prBar->SetMaxValue(max);
        prBar->SetProgress(progress);
    } else {
        prBar->SetProgress(progress);
        prBar->SetMaxValue(max);
    }
}

void TformStart::SetGaugeColor(uint32_t color) {
    prBar->SetForeColor(static_cast<vcl::TColor>(color));
}

void TformStart::ShowSignal(int level, const std::string& hint) {
    // Matched by name, so a level outside 0..5 hides all six pictures.
    const std::string shown = "imgLevel" + std::to_string(level);
    for (int i = 0; i < gbState->ControlCount(); ++i) {
        // The group box also holds labels, the gauge and the memo; only pictures are touched.
        auto* img = dynamic_cast<vcl::TImage*>(gbState->Controls(i));
        if (!img) continue;
        if (img->Name() == shown) {
            // Every picture shows at imgLevel5's place and keeps its own size.
            img->SetBounds(imgLevel5->Left(), imgLevel5->Top(), img->Width(), img->Height());
            img->SetHint(hint);
            img->SetVisible(true);
        } else {
            img->SetVisible(false);
        }
    }
}

void TformStart::SetButtons(bool start, bool stop, bool close) {
    // R1: a close asked for during the run was refused then. The modal loop sees the request
    // only when the run's handler returns, so it is forgotten here, before Close enables it.
    if (close && !btnClose->Enabled()) SetModalResult(vcl::mrNone);
    btnStart->SetEnabled(start);
    btnStop->SetEnabled(stop);
    btnClose->SetEnabled(close);
}

void TformStart::SetSettingsReadOnly(bool readOnly) {
    edSMSPause->SetReadOnly(readOnly);
    edReportWaitFor->SetReadOnly(readOnly);
    chkReport->SetReadOnly(readOnly);
}

void TformStart::SetJournalEnabled(bool enabled) {
    btnShowNumberLog->SetEnabled(enabled);
}

int TformStart::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    // Closed, the window leaves its boxes (at the program's end) to the main window.
    vcl::TCustomForm* main = vcl::Application()->MainForm();
    // The window's own handle while it is visible or there is no main window; otherwise the main
    // window's.
    const win::HWND owner = Visible() || !main ? Handle() : main->Handle();
    return win::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void TformStart::MessageBeep(unsigned type) {
    win::MessageBeep(type);
}

}  // namespace gateway
