/*
 * Builds the firmware panel and wires its buttons to firmware::TFirmwareJob runs, showing each
 * run's phases, progress and result. Every run (flash, boot info, set IP, factory) creates a job
 * on the stack and lets Prepare fill its target and callbacks. It then stores the job's address in
 * FJob and blocks in the job's call while its waits pump the GUI; a set FJob makes the buttons
 * ignore clicks and keeps Set_Module and Apply_Texts from touching the run's labels. Stop, closing
 * and the destructor cancel through FJob. After each call returns, a QPointer and FContent decide
 * whether the panel may still be touched.
 */
#include "app/firmware/firmware_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "support/network_adaptors.h"

namespace belora::app {
namespace {

using firmware::TFwText;

// Used both for the fixed size of Image_Mesaj and for the size of the pixmap drawn into it.
constexpr int kPictureSize = 32;

// Captions the firmware core has no text for.
struct TCaption {
  const char* Turkish;
  const char* English;
};
constexpr TCaption kMemorySpeed{"Bellek Hızı", "Memory Speed"};
constexpr TCaption kBootInfo{"Boot Bilgisi", "Boot Info"};
constexpr TCaption kDeviceInfo{"Cihaz Bilgisi: ", "Device Info: "};
constexpr TCaption kCalculating{"Hesaplanıyor...", "Calculating ..."};
constexpr TCaption kAllFiles{"Tüm Dosyalar (*)", "All Files (*)"};

// FEnglish picks which half of the pair is shown.
QString Caption(const TCaption& C, bool English) { return QString::fromUtf8(English ? C.English : C.Turkish); }

// The panel's own ids, so tests and the module window find its parts by name.
template <class T>
T* Named(T* W, const char* Name) {
  W->setObjectName(QLatin1String(Name));
  return W;
}

void Set_Text_Color(QLabel* L, const QColor& C) {
  QPalette p = L->palette();
  p.setColor(QPalette::WindowText, C);
  L->setPalette(p);
}

// Hourglass for the short broadcasts, on every way out.
class TWaitCursor {
 public:
  // Override cursors stack, so each destructor undoes exactly its own set.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

TFormFirmware::TFormFirmware(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Firmware"));
  Build();
  Load_Adaptors();
  Apply_Texts();
  setFixedWidth(kWidth);
  setMinimumHeight(kMinHeight);
  setMaximumHeight(kMaxHeight);
  // Width is fixed; height is the size hint clamped between the minimum and maximum.
  resize(kWidth, std::clamp(sizeHint().height(), kMinHeight, kMaxHeight));
}

TFormFirmware::~TFormFirmware() {
  // Deleted from inside a run's pumped wait: the run ends at its next wait.
  if (FJob) FJob->Cancel();
}

void TFormFirmware::Build() {
  FContent = new QWidget(this);
  FContent->setObjectName(QStringLiteral("Content"));

  Panel_Main = Named(new QWidget(FContent), "Panel_Main");
  Label_IP = Named(new QLabel(Panel_Main), "Label_IP");
  Edit_IP = Named(new QLineEdit(QString::fromLatin1(firmware::kFactoryIP), Panel_Main), "Edit_IP");
  Edit_IP->setMaxLength(15);
  Edit_IP->setMinimumWidth(130);
  Btn_SetIP = Named(new QPushButton(Panel_Main), "Btn_SetIP");
  Label_PCB_Code = Named(new QLabel(QStringLiteral("PCB: 0000"), Panel_Main), "Label_PCB_Code");
  // Hidden until Set_PCB gives it a model.
  Label_PCB_Code->hide();
  Label2 = Named(new QLabel(Panel_Main), "Label2");
  Combo_MAM_Set = Named(new QComboBox(Panel_Main), "Combo_MAM_Set");
  // The empty first entry (later captioned "default") means no memory speed, which Btn_StartClick
  // sends as -1; entries 2 to 7 are the values.
  Combo_MAM_Set->addItem(QString());
  for (int i = 2; i <= 7; ++i) Combo_MAM_Set->addItem(QString::number(i));
  // Both stay hidden, so unless the combo is set from code a flash gets -1.
  Label2->hide();
  Combo_MAM_Set->hide();
  Label3 = Named(new QLabel(QStringLiteral("Network"), Panel_Main), "Label3");
  Combo_Network = Named(new QComboBox(Panel_Main), "Combo_Network");
  Combo_Network->setMinimumWidth(160);
  Label_File = Named(new QLabel(Panel_Main), "Label_File");
  Edit_Bin_File = Named(new QLineEdit(Panel_Main), "Edit_Bin_File");
  Btn_Dosya_Sec = Named(new QPushButton(QStringLiteral("..."), Panel_Main), "Btn_Dosya_Sec");
  Btn_Dosya_Sec->setFixedWidth(32);
  Btn_Start = Named(new QPushButton(Panel_Main), "Btn_Start");
  Btn_Fabrika = Named(new QPushButton(Panel_Main), "Btn_Fabrika");
  Btn_GetInfo = Named(new QPushButton(Panel_Main), "Btn_GetInfo");
  Btn_GetInfo->hide();
  Label_Device_Info = Named(new QLabel(Panel_Main), "Label_Device_Info");
  Label_Device_Info->hide();

  auto* ip_row = new QHBoxLayout;
  ip_row->addWidget(Edit_IP);
  ip_row->addWidget(Btn_SetIP);
  ip_row->addStretch(1);
  ip_row->addWidget(Label_PCB_Code);
  auto* mam_row = new QHBoxLayout;
  mam_row->addWidget(Combo_MAM_Set);
  mam_row->addStretch(1);
  auto* network_row = new QHBoxLayout;
  network_row->addWidget(Combo_Network);
  network_row->addStretch(1);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(Edit_Bin_File, 1);
  file_row->addWidget(Btn_Dosya_Sec);
  auto* button_row = new QHBoxLayout;
  button_row->addWidget(Btn_Start);
  button_row->addWidget(Btn_Fabrika);
  button_row->addWidget(Btn_GetInfo);
  button_row->addStretch(1);
  button_row->addWidget(Label_Device_Info);

  auto* grid = new QGridLayout(Panel_Main);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(Label_IP, 0, 0);
  grid->addLayout(ip_row, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addLayout(mam_row, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addLayout(network_row, 2, 1);
  grid->addWidget(Label_File, 3, 0);
  grid->addLayout(file_row, 3, 1);
  grid->addLayout(button_row, 4, 1);
  grid->setColumnStretch(1, 1);

  // The result stays readable while the rest is disabled during a run.
  Image_Mesaj = Named(new QLabel(FContent), "Image_Mesaj");
  Image_Mesaj->setFixedSize(kPictureSize, kPictureSize);
  Label_Mesaj = Named(new QLabel(FContent), "Label_Mesaj");
  Label_Mesaj->setWordWrap(true);
  Label_Mesaj->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label_Mesaj->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label_Mesaj->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* message_row = new QHBoxLayout;
  message_row->addWidget(Image_Mesaj, 0, Qt::AlignTop);
  message_row->addWidget(Label_Mesaj, 1);

  Panel_Process = Named(new QWidget(FContent), "Panel_Process");
  Gosterge = Named(new QProgressBar(Panel_Process), "Gosterge");
  Gosterge->setRange(0, 100);
  Gosterge->setValue(0);
  Btn_Stop = Named(new QPushButton(Panel_Process), "Btn_Stop");
  Label_Gecen_Sure = Named(new QLabel(Panel_Process), "Label_Gecen_Sure");
  auto* bar_row = new QHBoxLayout;
  bar_row->addWidget(Gosterge, 1);
  bar_row->addWidget(Btn_Stop);
  auto* process = new QVBoxLayout(Panel_Process);
  process->setContentsMargins(0, 0, 0, 0);
  process->addLayout(bar_row);
  process->addWidget(Label_Gecen_Sure);
  Panel_Process->hide();

  auto* content = new QVBoxLayout(FContent);
  content->addWidget(Panel_Main);
  content->addLayout(message_row, 1);
  content->addWidget(Panel_Process);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(FContent);

  Timer_Kalan_Oku = new QTimer(this);
  Timer_Kalan_Oku->setObjectName(QStringLiteral("Timer_Kalan_Oku"));
  Timer_Kalan_Oku->setInterval(500);
  // Each 500 ms tick sets FKalan_Oku. Show_Progress consumes the flag, so a time label computed
  // from the job's figures is written at most once per tick.
  connect(Timer_Kalan_Oku, &QTimer::timeout, this, [this] { FKalan_Oku = true; });

  connect(Combo_Network, &QComboBox::currentIndexChanged, this,
          [this](int i) { FBound_IP = i <= 0 ? QString() : Combo_Network->itemText(i); });
  connect(Btn_Start, &QPushButton::clicked, this, &TFormFirmware::Btn_StartClick);
  connect(Btn_GetInfo, &QPushButton::clicked, this, &TFormFirmware::Btn_GetInfoClick);
  connect(Btn_SetIP, &QPushButton::clicked, this, &TFormFirmware::Btn_SetIPClick);
  connect(Btn_Fabrika, &QPushButton::clicked, this, &TFormFirmware::Btn_FabrikaClick);
  connect(Btn_Dosya_Sec, &QPushButton::clicked, this, &TFormFirmware::Btn_Dosya_SecClick);
  connect(Btn_Stop, &QPushButton::clicked, this, [this] {
    // Only a request; the blocked handler of the run restores the panel when the job returns.
    if (FJob) FJob->Cancel();
  });
}

void TFormFirmware::Load_Adaptors() {
  TUlbNetworkAdaptors adaptors;
  adaptors.LoadAdaptors(false);
  TUlbNetworkAdaptors::TStringList items;
  adaptors.ToList(items, firmware::Text(TFwText::ftDefault, FEnglish));
  // The refill emits no currentIndexChanged, so FBound_IP is cleared by hand below.
  const QSignalBlocker quiet(Combo_Network);
  Combo_Network->clear();
  for (const auto& item : items) Combo_Network->addItem(QString::fromStdString(item.first));
  Combo_Network->setCurrentIndex(0);
  FBound_IP.clear();
}

QString TFormFirmware::Metin(TFwText Id) const { return QString::fromStdString(firmware::Text(Id, FEnglish)); }

void TFormFirmware::Apply_Texts() {
  Label_IP->setText(Metin(TFwText::ftDeviceIP));
  Btn_SetIP->setText(Metin(TFwText::ftSetIP));
  Label2->setText(Caption(kMemorySpeed, FEnglish));
  Combo_MAM_Set->setItemText(0, Metin(TFwText::ftDefault));
  // The combo can be empty when no adaptor entries were produced.
  if (Combo_Network->count() > 0) Combo_Network->setItemText(0, Metin(TFwText::ftDefault));
  Label_File->setText(Metin(TFwText::ftFile));
  Btn_Start->setText(Metin(TFwText::ftSendToDevice));
  Btn_Fabrika->setText(Metin(TFwText::ftFactory));
  Btn_GetInfo->setText(Caption(kBootInfo, FEnglish));
  Btn_Stop->setText(Metin(TFwText::ftCancel));
  // Only a hidden label is reset, so a boot version already on screen survives a language switch.
  if (!Label_Device_Info->isVisibleTo(Panel_Main)) Label_Device_Info->setText(Caption(kDeviceInfo, FEnglish));
  // During a run the label holds the job's own phase or time text.
  if (!FJob) Label_Gecen_Sure->setText(Caption(kCalculating, FEnglish));
}

void TFormFirmware::Set_Ports(uint16_t Local, uint16_t Remote) { FPorts = {Local, Remote}; }

void TFormFirmware::Set_Module(const QString& Device_IP, const QString& Bound_IP, const QString& Module) {
  // With no module name, the device IP is the module's identity for the change test below.
  const QString module = Module.isEmpty() ? Device_IP : Module;
  // A run in progress still reports for the module it started with; the next choice after
  // it clears.
  if (!FJob) {
    if (module != FModule) {
      Label_Mesaj->clear();
      Image_Mesaj->clear();
      Label_Device_Info->hide();
      Label_Device_Info->setText(Caption(kDeviceInfo, FEnglish));
    }
    FModule = module;
  }
  Edit_IP->setText(Device_IP);
  int found = 0;
  // The search skips entry 0 and compares against the trimmed Bound_IP; no match selects the
  // default. FBound_IP is set here as well, because setCurrentIndex emits nothing when the index
  // does not change.
  for (int i = 1; i < Combo_Network->count() && found == 0; ++i)
    if (!Bound_IP.isEmpty() && Combo_Network->itemText(i) == Bound_IP.trimmed()) found = i;
  Combo_Network->setCurrentIndex(found);
  FBound_IP = found == 0 ? QString() : Combo_Network->itemText(found);
}

void TFormFirmware::Set_PCB(const QString& Pcb_Model) {
  Label_PCB_Code->setText(QStringLiteral("PCB: ") + Pcb_Model);
  Label_PCB_Code->show();
}

void TFormFirmware::Set_Lang(bool English) {
  FEnglish = English;
  Apply_Texts();
}

bool TFormFirmware::Is_Window() const { return isWindow() && FContent && FContent->parentWidget() == this; }

void TFormFirmware::Dlg_ShowMessage(int Code, const QString& Text, const QString& Detail) {
  QString s = Text;
  // CRLF is replaced first so it yields one line break; only then does a lone CR become LF.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Only positive codes add the error-code line. For example, Code 5 gives "Text", a newline, the
  // caption and "5".
  if (Code > 0) s += QLatin1Char('\n') + Metin(TFwText::ftErrorCode) + QString::number(Code);
  if (!Detail.isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral("\n")) + Detail;
  QStyle::StandardPixmap picture = QStyle::SP_MessageBoxCritical;
  // Critical is the default icon; success gets the apply icon, and a refusal gets a warning.
  if (Code == firmware::kErrNone) picture = QStyle::SP_DialogApplyButton;
  else if (Code == firmware::kErrRefused) picture = QStyle::SP_MessageBoxWarning;
  // Blue only for success. Every other code, block statuses included, is red.
  Set_Text_Color(Label_Mesaj, Code == firmware::kErrNone ? QColor(Qt::blue) : QColor(Qt::red));
  Label_Mesaj->setText(s);
  Image_Mesaj->setPixmap(style()->standardIcon(picture, nullptr, Image_Mesaj).pixmap(kPictureSize, kPictureSize));
  // Block statuses come while the run goes on; only its end calls for attention.
  if (Code != firmware::kErrNone && Code != firmware::kErrStatus) QApplication::beep();
}

void TFormFirmware::Set_Form_Size(bool Running) {
  if (Running) {
    Label_Mesaj->clear();
    Image_Mesaj->clear();
    // Setting range 0 to 100 with value 0 and then 0 to 0 clears the old bar and puts it into busy
    // mode until Show_Progress sees a positive percentage.
    Label_Gecen_Sure->setText(Metin(TFwText::ftConnecting));
    Gosterge->setRange(0, 100);
    Gosterge->setValue(0);
    Gosterge->setRange(0, 0);
    Panel_Process->show();
    Panel_Main->setEnabled(false);
    FKalan_Oku = false;
    Timer_Kalan_Oku->start();
    // The panel only shrinks in its own window when at full height, and FShrunk records this so
    // the end restores exactly that case.
    if (Is_Window() && height() >= maximumHeight()) {
      FShrunk = true;
      resize(width(), minimumHeight());
    }
    return;
  }
  Timer_Kalan_Oku->stop();
  if (FShrunk && Is_Window()) resize(width(), maximumHeight());
  FShrunk = false;
  Panel_Main->setEnabled(true);
  Panel_Process->hide();
}

void TFormFirmware::Prepare(firmware::TFirmwareJob& Job) {
  // The address is trimmed; ports come from Set_Ports, and FBound_IP is empty for the default
  // adaptor.
  Job.Target.Device_IP = Edit_IP->text().trimmed().toStdString();
  Job.Target.Bound_IP = FBound_IP.toStdString();
  Job.Target.Ports = FPorts;
  Job.English = FEnglish;
  // The waits pump the GUI: whoever owns the panel or its content may end either meanwhile.
  QPointer<TFormFirmware> self(this);
  // Each callback first checks that the panel and its content still exist. If not, it cancels the
  // job and does nothing else, so the run stops at its next wait.
  const auto alive = [self, &Job] {
    if (self && self->FContent) return true;
    Job.Cancel();
    return false;
  };
  // Every phase re-applies the running layout, which clears the message and resets the bar.
  // Btn_StartClick does not switch to that layout itself; the first phase does.
  Job.On_Phase = [this, alive](const std::string& Text) {
    if (!alive()) return;
    Set_Form_Size(true);
    Label_Gecen_Sure->setText(QString::fromStdString(Text));
  };
  Job.On_Device_Info = [this, alive](const firmware::TBootDeviceInfo& Info) {
    if (alive()) Show_Device_Info(Info);
  };
  Job.On_Progress = [this, alive](const firmware::TProgress& P) {
    if (alive()) Show_Progress(P);
  };
}

void TFormFirmware::Show_Progress(const firmware::TProgress& P) {
  // Rounded, then clamped: 42.6 gives 43, -3 gives 0, 140 gives 100. A zero leaves the bar as it
  // is, busy mode included.
  const int percent = int(std::clamp<long>(std::lround(P.Percent), 0, 100));
  if (percent > 0) {
    // A maximum of 0 is the busy mode set by Set_Form_Size; the first real percentage switches
    // back to 0 to 100.
    if (Gosterge->maximum() == 0) Gosterge->setRange(0, 100);
    Gosterge->setValue(percent);
  }
  // The job's own time text takes precedence over a computed one.
  if (P.Time_Changed) {
    Label_Gecen_Sure->setText(QString::fromStdString(P.Time_Text));
  } else if (FKalan_Oku && percent > 0) {
    // Our own half-second passed before the job's: the figures it sent are current.
    Label_Gecen_Sure->setText(QString::fromStdString(firmware::Time_Label(P.Remaining_Ms, P.Elapsed_Ms, FEnglish)));
  }
  // Cleared on every report, so the next computed label waits for a fresh tick.
  FKalan_Oku = false;
  // Status texts go out under kErrStatus: red text and no beep.
  if (!P.Status_Text.empty()) Dlg_ShowMessage(firmware::kErrStatus, QString::fromStdString(P.Status_Text));
}

void TFormFirmware::Show_Device_Info(const firmware::TBootDeviceInfo& Info) {
  // The "Boot Version: " prefix is the same in both languages.
  Label_Device_Info->setText(QStringLiteral("Boot Version: ") + QString::fromStdString(Info.VersionStr));
  Label_Device_Info->show();
}

void TFormFirmware::Show_Result(const firmware::TBootResult& R) {
  // The message id is translated through Metin, and the job's reason becomes the detail line.
  Dlg_ShowMessage(R.ErrCode, Metin(R.Message), QString::fromStdString(R.Reason()));
}

void TFormFirmware::Btn_StartClick() {
  if (FJob) return;
  Label_Device_Info->hide();
  firmware::TFirmwareJob job;
  Prepare(job);
  firmware::TFlashOptions options;
  options.Bin_File = Edit_Bin_File->text().toStdString();
  // Index 0 (default) becomes -1; any other entry's text is sent as the number.
  options.MAM_Value = Combo_MAM_Set->currentIndex() <= 0 ? -1 : Combo_MAM_Set->currentText().toInt();
  QPointer<TFormFirmware> self(this);
  // FJob points at the stack job only for the duration of the call and is cleared right after it.
  FJob = &job;
  const firmware::TBootResult result = job.Flash(options);
  // The panel was deleted during the run, so no member may be touched.
  if (!self) return;
  FJob = nullptr;
  // With the content gone, FJob is cleared, but neither a result nor the layout is restored.
  if (!FContent) return;
  Show_Result(result);
  Set_Form_Size(false);
}

void TFormFirmware::Btn_GetInfoClick() {
  if (FJob) return;
  Label_Device_Info->hide();
  firmware::TFirmwareJob job;
  Prepare(job);
  // Unlike a flash, boot info switches to the running layout before the call.
  Set_Form_Size(true);
  QPointer<TFormFirmware> self(this);
  FJob = &job;
  const firmware::TBootResult result = job.Boot_Info();
  if (!self) return;
  FJob = nullptr;
  if (!FContent) return;
  // Success shows nothing here; the version came through On_Device_Info.
  if (!result.Ok()) Show_Result(result);
  Set_Form_Size(false);
}

void TFormFirmware::Btn_SetIPClick() { Broadcast_Command(false); }

void TFormFirmware::Btn_FabrikaClick() { Broadcast_Command(true); }

void TFormFirmware::Broadcast_Command(bool Factory) {
  if (FJob) return;
  firmware::TFirmwareJob job;
  Prepare(job);
  // Broadcasts use only the hourglass, not the process panel. The cursor is restored on every
  // return, including the early ones.
  TWaitCursor wait;
  QPointer<TFormFirmware> self(this);
  FJob = &job;
  const firmware::TBootResult result = Factory ? job.Factory() : job.Set_IP();
  if (!self) return;
  FJob = nullptr;
  if (!FContent) return;
  // Whatever address the factory command left in job.Target.Device_IP is copied back into Edit_IP.
  if (Factory) Edit_IP->setText(QString::fromStdString(job.Target.Device_IP));
  // Success clears the message area instead of reporting.
  if (result.Ok()) {
    Label_Mesaj->clear();
    Image_Mesaj->clear();
  } else {
    Show_Result(result);
  }
}

void TFormFirmware::Btn_Dosya_SecClick() {
  if (FJob) return;
  // The dialog is owned by whichever window currently shows the content.
  QFileDialog dialog(FContent->window(), Metin(TFwText::ftFile));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Bin Files (*.bin *.binfirmware)"), Caption(kAllFiles, FEnglish)});
  dialog.setDefaultSuffix(QStringLiteral("bin"));
  // The current file, if any, is preselected.
  if (!Edit_Bin_File->text().isEmpty()) dialog.selectFile(Edit_Bin_File->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    Edit_Bin_File->setText(dialog.selectedFiles().constFirst());
}

void TFormFirmware::keyPressEvent(QKeyEvent* e) {
  // Esc without modifiers closes only a panel that is its own window; otherwise the key goes to
  // the base class.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && Is_Window()) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TFormFirmware::closeEvent(QCloseEvent* e) {
  // Closing ends a run in progress: its result would go to a panel nobody sees.
  if (FJob) FJob->Cancel();
  QWidget::closeEvent(e);
}

}  // namespace belora::app
