// "Cihaz Ayarları": finds the network modules on the LAN, shows the selected one's
// settings on the pages, writes them and sends the module commands. It lives as long as
// the program and keeps its list between showings; each showing starts with a search.
#pragma once
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "netconfig/conversation.h"
#include "netconfig/service_code.h"

class QAction;
class QIcon;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace belora::widgets {
class TAnimasyon;
}

namespace belora::app {

class TSettingsPages;
class TFormFirmware;

class TFormNetworkMain : public QDialog {
  Q_OBJECT
 public:
  explicit TFormNetworkMain(QWidget* parent = nullptr);
  ~TFormNetworkMain() override;

  static constexpr int kGenislik = 1100;
  static constexpr int kYukseklik = 600;

  netconfig::TModuleConversation& Conversation() { return FConv; }
  netconfig::TDeviceList& Device_List() { return FConv.Devices(); }

  // Controls, open to tests.
  QComboBox* Combo_Network;
  QComboBox* Combo_Broadcast_Port;  // hidden: the pair in force, "67" or "5000"
  QTreeWidget* Board_List;
  QPushButton* Btn_Guvenlik_Duvari;
  QPushButton* Btn_Ag_Ayarlari;
  QPushButton* Btn_Gonder;
  QPushButton* Btn_Ara_Adaptor;
  QPushButton* Btn_Sifre;
  QPushButton* Btn_Ara_Biriktir;
  QPushButton* Btn_Fabrika;
  QPushButton* Btn_Yapilandir;
  QPushButton* Btn_Id_Degistir;
  QPushButton* Btn_Cihazi_Sec;
  QWidget* Panel_Busy;
  QLabel* Label_Busy;
  QProgressBar* Progress_Bar;
  widgets::TAnimasyon* Animasyon;
  QLabel* Panel_Not_Found;
  QLabel* Label_Network;
  QLabel* Label_Status;
  TSettingsPages* Pages;
  TFormFirmware* Firmware;
  QAction* Act_Ara;
  QAction* Act_Ekle;
  QAction* Act_IP_Ile_Ara;
  QAction* Act_Ozel_Ara;
  QAction* Act_Fabrika;
  QAction* Act_Yapilandir;
  QAction* Act_Sifre;
  QAction* Act_IP_Degistir;
  QAction* Act_Saat_Esitle;
  QAction* Act_Reset_All;
  QAction* Act_Reset;
  QAction* Act_Kopyala;
  QAction* Act_Yapistir;
  QAction* Act_Yapistir_MAC;
  QAction* Act_Pop_Fabrika;
  QAction* Act_Pop_Yapilandir;
  QAction* Act_Pop_Saat_Esitle;
  QMenu* Popup_List;

  enum class TArama { Ara, Ekle, IP_Ile };
  // The search commands: "Ara", "Ekle" and "IP ile Doğrudan Ara".
  void Search(TArama Komut);
  // Stores the records one pass finds without showing them.
  void Ozel_Ara();

  netconfig::TDeviceInfo* Selected_Device();
  void Show_Selected();
  void Refresh_Device_List();
  void Reset_Device_List();

  // Module commands (public so tests press them as the operator would).
  void Cihaza_Yaz();
  void Id_Degistir();
  void Fabrika_Ayarlari();
  void Cihazi_Yapilandir();
  void Reset_Selected();
  void Reset_All();
  void Saat_Esitle();
  void IP_Degistir();
  void Kopyala();
  void Yapistir(bool MAC_Dahil);
  void Sifre_Girisi();
  void Ag_Ayarlari();
  void Guvenlik_Duvari();

  bool Service_Mode() const { return FServis.On(); }
  netconfig::TPortPair Ports() const { return FPorts; }
  // The picked module's address and port as the network page shows them.
  QString Shown_IP() const;
  uint16_t Shown_Port() const;

  // Input boxes go through this when set (tests); false = cancelled.
  std::function<bool(const QString& Baslik, const QString& Etiket, QString& Metin)> Girdi_Kutusu;
  // Starts a desktop program; false when it could not be started. Tests replace it.
  std::function<bool(const QString& Program, const QStringList& Args)> Program_Baslat;
  // The device password dialog goes through this when set (tests); false = cancelled.
  std::function<bool(QString& Sifre)> Sifre_Sor;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The widgets (network_window_layout.cpp).
  void Arayuzu_Kur();
  QWidget* Adaptor_Cubugu();
  QWidget* Liste_Alani();
  QWidget* Lejant();
  void Menuleri_Kur();
  void Load_Adapters();
  void Show_Busy(bool On, const QString& Text = {});
  void Enable_Controls(bool On);
  void Start_Progress(int Interval_Ms, int Maximum);
  void Stop_Progress();
  void Show_Not_Found(bool On);
  void Flash_Tick();
  static QIcon Baglanti_Resmi(uint32_t Durum);
  void Set_Ports(netconfig::TPortPair Ports);
  void Status_Text();
  void Color_Rows();
  QTreeWidgetItem* Selected_Row() const;
  // The selected row's address and MAC columns, after the record changed.
  void Show_Row_Address(const netconfig::TDeviceInfo& D);
  // The checks every module command starts with; false after telling the operator why.
  bool Checks();
  // The common end of the module commands.
  void Restore();
  // The reset commands' frame: busy layer and a short progress run around the sending.
  void Reset_Run(const std::function<void()>& Send);
  // Dialogs and desktop programs (network_window_dialogs.cpp).
  bool Girdi(const QString& Baslik, const QString& Etiket, QString& Metin);
  void Masaustu_Araci(const QList<QPair<QString, QStringList>>& Adaylar);
  void Service_Key(QKeyEvent* e, bool& Yutuldu);

  netconfig::TModuleConversation FConv;
  std::unique_ptr<netconfig::TDeviceInfo> FDI;  // "Kopyala" buffer
  int FSonSecilen = -1;
  std::string FDevice_Password;
  std::string FBoundIP;
  std::string FIPNo;
  bool FEnableAdd = false;
  bool FYapilandir_Etkin = false;
  netconfig::TServiceCode FServis;
  netconfig::TPortPair FPorts = netconfig::kPorts67;
  QTimer Timer_Flash;
  int FFlash_Sayac = 0;
  QTimer Timer_Progress;
  int FProgress_Max = 0;
  bool FGosterildi = false;
  QWidget* Bar = nullptr;
};

}  // namespace belora::app
