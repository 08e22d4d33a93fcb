// The main window: the controller list with clock and relay buttons on the left, the week
// days and the bell grid on the right, and the device transfers, files and settings menus.
// A view: the week being edited, the controller list and the transfer state are models.
#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>

#include "app/core/controller_book.h"
#include "app/core/transfer_state.h"
#include "app/jobs/device_jobs.h"
#include "schedule/week_editor.h"
#include "widgets/bell_grid.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace belora::widgets {
class TCihazListesi;
class TMesgulGostergesi;
}  // namespace belora::widgets

namespace belora::app {

struct TProgram;
class TFormNetworkMain;

// The window's controls, as tests and the window itself reach them.
struct TAnaPencereDenetimleri {
  widgets::TCihazListesi* MainMenu_Device_List;
  widgets::TZilIzgarasi* Grid_Ziller;
  widgets::TMesgulGostergesi* Mesgul;
  QTreeWidget* ListView_Gunler;
  QLabel* Label_Selected_Device_Name;
  QLabel* Label_Zil_Sayisi;
  QLabel* Label_Alinmayan;  // rows the grid could not give when it was last taken
  QLabel* Label_Durum;      // what the last transfer or file action did, and where
  QLabel* Label_Role[5];   // "R1".."R4", "Tümü"
  QWidget* Istemci_Alani;  // both panels: what a transfer disables
  QPushButton* Btn_Cihazdan_Yukle;
  QPushButton* Btn_Cihaza_Yaz;
  QPushButton* Btn_Dosyaya_Sakla;
  QPushButton* Btn_Dosyadan_Yukle;
  QAction* Act_Cihaz_Ekle;
  QAction* Act_Cihaz_Ayarlari;
  QAction* Act_Otomatik_Saat;
  QAction* Act_Tum_Programlari_Sil;
  QAction* Act_Tum_Cihazlara_Yaz;
  QAction* Act_Saat_Durumu;
  QAction* Act_Yillik_Plan = nullptr;  // only where the year plan is built
  QAction* Act_Gecmis = nullptr;  // null where the program keeps no journal
  QAction* Act_Yazdir;
  QAction* Act_Gunu_Yazdir;
  QAction* Act_Pdf;
  QAction* Act_Csv;
  QAction* Act_Yapistir;
  QAction* Act_Mesgul;  // the tool bar's place of the busy indicator
};

// A bell grid cell as typed, the week's way: times with a one-digit hour allowed, relays as typed.
std::string Zil_Girisi(widgets::TZilIzgarasi::TSutunTuru Tur, const std::string& Metin);

class TFormMain : public QMainWindow {
  Q_OBJECT
 public:
  // Program may be null (tests): the settings dialogs of the "Dosya" menu then do nothing.
  explicit TFormMain(TProgram* Program, QWidget* parent = nullptr);
  ~TFormMain() override;

  static constexpr int kYukseklik = 738;
  static constexpr int kGenislik = 1366 - 237;
  static constexpr int kDugme_Sayisi = 6;  // clock, relays 1..4, all relays
  // How long closing waits for relay commands before giving them up.
  static constexpr int kKapanis_Bekleme_Ms = 1000;

  const TAnaPencereDenetimleri& Ui() const { return FUi; }
  // The models this window shows.
  TWeekEditor& Hafta_Editoru() { return *FHafta; }
  TControllerBook& Cihaz_Defteri() { return FDefter; }
  const TTransferState& Aktarim_Durumu() const { return FAktarim; }
  TDeviceThreads& Role_Isleri() { return FDeviceThreads; }

  // Actions of the buttons and menus, as the operator starts them.
  void Cihaz_Ekle();
  // "Cihaz Ayarları": the module window; a module picked there joins the controller list.
  void Cihaz_Ayarlari();
  void Cihaz_Duzelt();
  void Cihaz_Sil();
  void Cihaza_Yaz();
  void Cihazdan_Yukle();
  void Tum_Programlari_Sil();
  void Dosyaya_Sakla(const QString& Dosya = {});   // empty: ask with the save dialog
  void Dosyadan_Yukle(const QString& Dosya = {});  // empty: ask with the open dialog
  void Gun_Kopyala();
  void Gun_Kes();
  void Gun_Yapistir();
  void Dinamik_Listeyi_Temizle();
  void Program_Sayisini_Oku();
  void Relay_Trigger(int Menu_Index, int Button_Index, int Relay_Num, bool Basili);
  // The week to every ticked controller of the list at once, in a window of its own.
  void Tum_Cihazlara_Yaz();
  // Every controller's clock against the PC's.
  void Saat_Durumu();
  // "Yıllık Plan": the program's year plan (or a new one) in a window of its own.
  void Yillik_Plan();
  // "Geçmiş": the journal, in a window of its own that stays open beside this one.
  void Gecmis();
  // The week (or only the selected day) through the print preview.
  void Yazdir(bool Yalniz_Secili_Gun = false);
  void Pdf_Olarak_Kaydet(const QString& Dosya = {});  // empty: ask with the save dialog
  void Csv_Olarak_Kaydet(const QString& Dosya = {});  // empty: ask with the save dialog

  using TDialog_Gosterici = std::function<int(QDialog&)>;
  using TKayit_Yeri_Sorucu = std::function<QString(const QString& Baslik, const QString& Suzgec)>;
  // Dialogs opened by the window are shown through this when set (tests answer them).
  void Set_Dialog_Goster(TDialog_Gosterici Goster) { Dialog_Goster = std::move(Goster); }
  // Asks where to save (caption, filter) instead of the save dialog when set.
  void Set_Kayit_Yeri_Sor(TKayit_Yeri_Sorucu Sor) { Kayit_Yeri_Sor = std::move(Sor); }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Arayuzu_Kur();
  void Menuleri_Kur();
  QWidget* Sol_Panel(const QVector<QPixmap>& Resimler);
  QWidget* Sag_Panel();

  void Cihazlari_Dosyadan_Yukle();
  void Cihazlari_Listeye_Yaz();
  // A row of the controller list with its clock and relay buttons, all released.
  void Cihaz_Satiri_Ekle(const QString& Ad);
  TDevicesLib::TDeviceInfo* Get_Selected_Device() { return FDefter.Secili_Cihaz(); }
  int Get_Selected_Day() const;
  void Gun_Sec(int Index);
  void Zil_Saatlerini_Listeye_Yaz();
  // After a day was put into the grid: its count, and the first row current.
  void Gun_Gosterildi();
  // The grid into the current day; rows it could not give are named in the status bar.
  void Gridi_Al();
  void Alinmayani_Goster();
  // A done action confirmed in the status bar, with the rows of the week it could not take.
  void Durum(const QString& Metin);
  QString Hafta_Ozeti() const;
  QString Cihaz_Adi();
  // Before the window closes with work neither written nor saved: true when it may close.
  bool Kaydedilmemisi_Sor();
  void Layer_Gorunum(bool Gorunum);
  void Enable_Form(bool Gorunum);
  void Program_Oku();  // the day-change timer's work
  void Baslik_Tiklandi(int Button_Index);  // header "R1".."R4" (1..4) or "Tümü" (5)
  void Satir_Dugmesi(int Row, int Button);
  // A relay job's end: a failed one puts the dots back and marks the row with the reason.
  void Role_Isi_Bitti(TDeviceThread* Sender, int64_t Row, const TDevicesLib::TDeviceInfo& Cihaz,
                      TDeviceCommandProccess::TDeviceStatus Status);
  void Saat_Penceresi();
  void Secim_Eylemi();
  void Izgara_Tusu(int Key);
  // A controller added to the book, shown and selected as the last row.
  void Cihaz_Eklendi(const TDosya_Sonucu& Kayit);
  // Warns when the controller list could not be saved.
  void Kayit_Sonucu(const TDosya_Sonucu& Kayit);
  int Goster(QDialog& Dialog);
  // Holds the window's own transfers while a window over many controllers works.
  void Aktarimi_Tut(bool Tut);
  QString Kayit_Yeri(const QString& Baslik, const QString& Suzgec, const QString& Uzanti);
  // False (after a warning) while the controller list file cannot be read.
  bool Liste_Degisebilir();
  // A device transfer with the selected controller inside the busy frame; W is the closing wait in ms.
  void Aktarim(int W, const std::function<void(TDevicesLib::TDeviceInfo&)>& Is);

  TProgram* FProgram;
  TDialog_Gosterici Dialog_Goster;
  TKayit_Yeri_Sorucu Kayit_Yeri_Sor;
  TDevicesLib FDevices;
  TDeviceThreads FDeviceThreads;
  // The relay dots of a row as they were before its running job, to go back to on failure.
  QHash<int, QVector<int>> FRole_Oncesi;
  TAnaPencereDenetimleri FUi{};
  std::unique_ptr<TWeekEditor> FHafta;  // made once the grid exists
  TControllerBook FDefter;
  TTransferState FAktarim;
  QTimer Timer_Program_Oku;
  QTimer Timer_Sayac;  // recounts the bells once after a burst of cell changes
  std::unique_ptr<TFormNetworkMain> Ag_Penceresi;
  QWidget* Gecmis_Penceresi = nullptr;  // made at its first use; a child, so closed with this window
  bool FIlk_Gosterim = true;
};

}  // namespace belora::app
