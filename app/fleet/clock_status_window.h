// "Saat Durumu": every controller's clock beside the PC's, those further off than the limit
// or silent in red; "Tümünü Eşitle" sets the marked ones to the PC's date and time.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "fleet/fleet.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace belora::app {

class TFormSaatDurumu : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSaatDurumu(std::vector<fleet::TController> Cihazlar, QWidget* parent = nullptr);
  ~TFormSaatDurumu() override;

  enum { sAd, sAdres, sSaat, sFark };

  QTreeWidget* Liste;
  QLabel* Label_Ozet;
  QPushButton* Btn_Yenile;
  QPushButton* Btn_Esitle;
  QPushButton* Btn_Kapat;

  // The PC's clock; tests give their own.
  std::function<TDateTime()> Simdi;
  // True while controllers are worked, false when done (the main window holds its transfers).
  std::function<void(bool)> Calisiyor;
  int Paralel = 8;

  void Yenile();
  void Tumunu_Esitle();
  // Marked: off by more than the limit, or silent.
  bool Isaretli(int Satir) const;
  const fleet::TResult& Sonuc(int Satir) const { return FSonuc[size_t(Satir)]; }

 signals:
  void Bitti();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  template <class F>
  std::vector<fleet::TResult> Calistir(F&& Is);
  void Goster(int Satir, const fleet::TResult& Sonuc);
  void Dugmeleri_Ayarla();

  std::vector<fleet::TController> FCihazlar;
  std::vector<fleet::TResult> FSonuc;
  std::unique_ptr<fleet::TFleetRun> FRun;
  bool FIlk_Gosterim = true;
};

}  // namespace belora::app
