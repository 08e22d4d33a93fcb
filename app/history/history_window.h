// "Geçmiş": the journal in a table, newest first, filtered by controller, action, outcome and
// days; it follows what other programs write, copies rows and saves them as CSV. The table
// asks the Qt-free model only for the rows it shows.
#pragma once
#include <QAbstractTableModel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/history/history_model.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace belora::widgets {
class TTarihKutusu;
}

namespace belora::app {

// The table's view of the model: rows are read when the view asks for them.
class TGecmisTablosu : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TGecmisTablosu(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  // Null while no journal is open.
  void Set_Model(gecmis::TGecmisModeli* Model);
  gecmis::TGecmisModeli* Model() const { return FModel; }
  // A new filter: the table starts over.
  bool Suz(const gecmis::TSuzgec& Suzgec, std::string& Hata);
  // New rows on top keep the selection on the rows it was on.
  bool Yenile(gecmis::TGecmisModeli::TYenileme& Sonuc, std::string& Hata);
  // The last page that could not be read, said once.
  std::string Okuma_Hatasi() { return std::exchange(FHata, {}); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  gecmis::TGecmisModeli* FModel = nullptr;
  mutable std::string FHata;
};

class TFormGecmis : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTakip_Ms = 2000;

  // Opens the journal at Yol; one that can not be opened is said in the window.
  explicit TFormGecmis(QWidget* parent = nullptr, std::string Yol = journal::TJournal::Varsayilan_Yol());
  ~TFormGecmis() override;

  QComboBox* Combo_Cihaz;
  QComboBox* Combo_Islem;
  QComboBox* Combo_Durum;  // "Tümü", "Başarılı", "Başarısız"
  widgets::TTarihKutusu* Kutu_Ilk_Gun;
  widgets::TTarihKutusu* Kutu_Son_Gun;
  QTableView* Tablo;
  QLabel* Label_Durum;  // "N kayıt", or why the journal can not be read
  QPushButton* Btn_Csv;
  QPushButton* Btn_Kapat;

  // Tries the journal again when it could not be opened.
  bool Ac();
  bool Acik() const { return FModel != nullptr; }
  TGecmisTablosu& Tablo_Modeli() { return FTablo; }
  // What the refresh timer does: new entries of other programs come in on top.
  void Yenile();
  // The selected rows, tab-separated after a header line.
  QString Secili_Metin();
  void Kopyala();
  void Csv_Olarak_Kaydet(const QString& Dosya = {});  // empty: ask with the save dialog
  // Asks where to save instead of the save dialog when set (tests answer it).
  void Set_Kayit_Yeri_Sor(std::function<QString()> Sor) { FKayit_Yeri_Sor = std::move(Sor); }

 protected:
  // It follows the journal only while it is shown.
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Suzgeci_Uygula();
  void Secenekleri_Doldur();
  void Durumu_Yaz();
  void Hata_Goster(const QString& Metin);
  // The filter bar, the table and the CSV button: usable only with a journal open.
  void Kullanilir(bool Evet);

  std::string FYol;
  journal::TJournal FGunluk;
  std::unique_ptr<gecmis::TGecmisModeli> FModel;
  TGecmisTablosu FTablo;
  QTimer FTakip;
  QString FUyari;  // the journal was set aside as damaged when opened
  std::function<QString()> FKayit_Yeri_Sor;
  bool FDolduruluyor = false;  // combos being filled: their changes are no filter
};

}  // namespace belora::app
