// The firmware panel: updates one network module's firmware, gives a module waiting in
// its bootloader a new address or returns it to factory settings. A window of its own,
// or its content inside the module window's "Firmware" page. The work is the firmware
// job's; the panel shows its phases, progress and result.
#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "firmware/update_job.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace belora::app {

class TFormFirmware : public QWidget {
  Q_OBJECT
 public:
  explicit TFormFirmware(QWidget* parent = nullptr);
  ~TFormFirmware() override;

  // Everything of the panel; the module window may move it into a page of its own.
  QWidget* Content() const { return FContent.data(); }
  // 67/68 after creation, or 5000/5001.
  void Set_Ports(uint16_t Local, uint16_t Remote);
  // The module's address into Edit_IP; its adapter chosen when listed, else the default.
  // Module names it (the window gives its MAC; the address when empty): for another
  // module the result and boot version shown are the last one's, so they go.
  void Set_Module(const QString& Device_IP, const QString& Bound_IP, const QString& Module = QString());
  void Set_PCB(const QString& Pcb_Model);
  void Set_Lang(bool English);

  // The adapter the panel sends from; empty for the default.
  QString Bound_IP() const { return FBound_IP; }
  bool Running() const { return FJob != nullptr; }

  // 0 blue with the OK picture, -2 red with the warning picture, anything else red with
  // the cancel picture; a positive code adds its number on a line of its own.
  void Dlg_ShowMessage(int Code, const QString& Text, const QString& Detail = QString());

  QLabel* Label_IP;
  QLineEdit* Edit_IP;
  QPushButton* Btn_SetIP;
  QLabel* Label2;
  QComboBox* Combo_MAM_Set;
  QLabel* Label3;
  QComboBox* Combo_Network;
  QLabel* Label_File;
  QLineEdit* Edit_Bin_File;
  QPushButton* Btn_Dosya_Sec;
  QPushButton* Btn_Start;
  QPushButton* Btn_Fabrika;
  QPushButton* Btn_GetInfo;
  QLabel* Label_Device_Info;
  QLabel* Label_PCB_Code;
  QWidget* Panel_Main;
  QWidget* Panel_Process;
  QProgressBar* Gosterge;
  QLabel* Label_Gecen_Sure;
  QPushButton* Btn_Stop;
  QLabel* Image_Mesaj;
  QLabel* Label_Mesaj;
  QTimer* Timer_Kalan_Oku;

  static constexpr int kWidth = 564;
  static constexpr int kMinHeight = 243;
  static constexpr int kMaxHeight = 450;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  void Load_Adaptors();
  void Apply_Texts();
  bool Is_Window() const;
  void Set_Form_Size(bool Running);

  void Btn_StartClick();
  void Btn_GetInfoClick();
  void Btn_SetIPClick();
  void Btn_FabrikaClick();
  // "IP Yaz" or "Fabrika Ayarları": a broadcast with the hourglass, no process panel.
  void Broadcast_Command(bool Factory);
  void Btn_Dosya_SecClick();

  void Prepare(firmware::TFirmwareJob& Job);
  void Show_Progress(const firmware::TProgress& P);
  void Show_Device_Info(const firmware::TBootDeviceInfo& Info);
  void Show_Result(const firmware::TBootResult& R);
  QString Metin(firmware::TFwText Id) const;

  // The page that took the content may end it before the panel.
  QPointer<QWidget> FContent;
  bool FEnglish = false;
  TPortPair FPorts = kPorts67;
  QString FBound_IP;
  QString FModule;
  // The job while one runs; its waits pump the GUI, so İptal and closing reach it.
  firmware::TFirmwareJob* FJob = nullptr;
  bool FShrunk = false;
  bool FKalan_Oku = false;
};

}  // namespace belora::app
