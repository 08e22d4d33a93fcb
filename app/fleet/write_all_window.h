// "Tüm Cihazlara Yaz": the controllers of the list with a tick each; "Yaz" writes the week
// to the ticked ones side by side and each row shows its outcome as it arrives. Failed or
// cancelled ones can be tried again without touching those already written.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "fleet/fleet.h"
#include "schedule/week.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace belora::app {

class TFormTumCihazlaraYaz : public QDialog {
  Q_OBJECT
 public:
  // The week is copied: edits in the main window meanwhile do not reach a running write.
  TFormTumCihazlaraYaz(std::vector<fleet::TController> Cihazlar, const TZilGunleri& Hafta, QWidget* parent = nullptr);
  ~TFormTumCihazlaraYaz() override;

  enum { sAd, sAdres, sDurum };

  QTreeWidget* Liste;
  QLabel* Label_Ilerleme;
  QProgressBar* Cubuk;
  QPushButton* Btn_Yaz;
  QPushButton* Btn_Iptal;
  QPushButton* Btn_Tekrar;
  QPushButton* Btn_Kapat;

  // True while a write runs, false when it has ended (the main window holds its transfers).
  std::function<void(bool)> Calisiyor;
  int Paralel = 8;

  void Yaz();  // the ticked controllers
  void Iptal();
  void Basarisizlari_Tekrar_Dene();
  bool Calisiyor_Mu() const { return FRun != nullptr; }
  // The last outcome of each row (stWaiting for rows not written yet).
  fleet::TState Durum(int Satir) const { return FDurum[size_t(Satir)]; }

 signals:
  // After each outcome or state change of a row, and once when a run has ended.
  void Sonuc_Geldi(int Satir, fleet::TState Durum);
  void Bitti();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Calistir(const std::vector<int>& Satirlar);
  void Sonucu_Goster(int Satir, const fleet::TResult& Sonuc);
  void Dugmeleri_Ayarla();

  std::vector<fleet::TController> FCihazlar;
  TZilGunleri FHafta;
  std::vector<fleet::TState> FDurum;
  std::unique_ptr<fleet::TFleetRun> FRun;
  int FBiten = 0, FToplam = 0;
};

}  // namespace belora::app
