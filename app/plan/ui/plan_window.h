// "Yıllık Plan": the school year at a glance, the plan's rules, weeks, controllers and
// holidays edited and saved, a date's bells, and the plan applied now with one outcome per
// controller. A view of TPlan_Modeli: no file or protocol code here.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "app/plan/plan_model.h"
#include "app/plan/plan_service.h"
#include "fleet/fleet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace belora::app::yillik {

class TYilTakvimi;

class TFormYillikPlan : public QDialog {
  Q_OBJECT
 public:
  // Cihazlar: the controller list the plan's controllers are ticked from and applied to.
  explicit TFormYillikPlan(std::vector<fleet::TController> Cihazlar, QWidget* parent = nullptr);
  ~TFormYillikPlan() override;

  // Opens the plan at Dosya; when there is none there, offers to start one or open another.
  // False when the operator gave up.
  bool Plan_Bul(const QString& Dosya);
  // Opens this plan file (shown even when it has problems, listed for mending).
  void Ac(const QString& Dosya);
  TPlan_Modeli& Model() { return FModel; }

  // The operations of the buttons and keys.
  void Kural_Ekle();  // from the calendar's selection
  void Kural_Duzelt();
  void Kural_Tasi(int Yon);
  void Kural_Sil();
  bool Kaydet();
  void Simdi_Uygula();
  void Yazdir();
  void Pdf_Olarak_Kaydet(const QString& Dosya = {});
  void Servisi_Yenile();
  // The selection as typed: "2026-12-01" or "2026-12-01 2026-12-04"; false if no date.
  bool Secimi_Yaz(const QString& Metin);

  TYilTakvimi* Takvim;
  QTabWidget* Sekmeler;
  QTreeWidget* Kurallar;  // rows: periods then day rules, each in plan order
  QTreeWidget* Ziller;    // the selected date's bells
  QLabel* Label_Tarih;
  QLabel* Label_Yil;
  QLineEdit* Edit_Secim;
  QListWidget* Sorun_Listesi;
  QListWidget* Hafta_Listesi;
  QComboBox* Cmb_Plan_Haftasi;  // the week of dates no rule names
  QListWidget* Cihaz_Listesi;
  QCheckBox* Chk_Tum_Cihazlar;
  QCheckBox* Chk_Milli;
  QListWidget* Ical_Listesi;
  QTreeWidget* Uygulama_Listesi;  // Şimdi Uygula: one row per controller
  QLabel* Label_Uygulama;
  QLabel* Label_Servis;
  QPushButton* Btn_Servis;
  QPushButton* Btn_Kaydet;
  QPushButton* Btn_Uygula;

  // True while applying, false when done (the main window holds its transfers meanwhile).
  std::function<void(bool)> Calisiyor;
  // Dialogs and file choices go through these when set (tests answer them).
  std::function<int(QDialog&)> Dialog_Goster;
  std::function<QString(const QString& Baslik, const QString& Suzgec, bool Kayit)> Dosya_Sor;
  // The command runner of the service status (tests replace it).
  TKomut_Calistirici Komut = Komut_Calistir;

 signals:
  void Uygulama_Bitti();

 protected:
  // Closing (Kapat, Escape, the title bar) asks about unsaved edits.
  void reject() override;

 private:
  void Kur();
  QWidget* Kurallar_Sekmesi();
  QWidget* Haftalar_Sekmesi();
  QWidget* Cihazlar_Sekmesi();
  QWidget* Tatiller_Sekmesi();
  QWidget* Uygulama_Sekmesi();
  // Everything shown from the model, after it changed.
  void Yenile();
  void Kurallari_Yaz();
  void Sorunlari_Yaz();
  void Secileni_Goster();
  TKural_Yeri Secili_Kural() const;
  void Kurali_Sec(TKural_Yeri Yer);
  bool Kural_Penceresi(TKural_Yeri Yer, plan::TTarih Ilk, plan::TTarih Son);
  bool Kapatilabilir();
  int Goster(QDialog& d);
  QString Dosya_Iste(const QString& Baslik, const QString& Suzgec, bool Kayit);
  void Yil_Degistir(int Fark);

  TPlan_Modeli FModel;
  std::vector<fleet::TController> FCihazlar;
  std::unique_ptr<fleet::TFleetRun> FRun;
  bool FDolduruluyor = false;
};

}  // namespace belora::app::yillik
