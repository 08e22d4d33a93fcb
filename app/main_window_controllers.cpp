// The main window's controller side: the list file, adding, editing and deleting controllers,
// taking one from the module window, the clock dialog and the relays by hand.
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/clock_dialog.h"
#include "app/common/messages.h"
#include "app/core/change_report.h"
#include "app/device_dialog.h"
#include "app/main_window.h"
#include "app/netconfig/network_window.h"
#include "devicelib/result_text.h"
#include "support/izaman.h"
#include "widgets/device_list.h"
#include "widgets/number_box.h"

namespace belora::app {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// Returns the book's own answer. On false, the warning names the list file, and the caller must
// drop the change; the adding paths in this file check it first.
bool TFormMain::Liste_Degisebilir() {
  if (FDefter.Degisebilir()) return true;
  Uyari(this, "Cihaz listesi dosyası okunamadığı için liste değiştirilemez:\n" + Q(FDefter.Dosya()));
  return false;
}

// TDosya_Sonucu tests false when the save failed; the warning then shows the file and the reason,
// and success stays silent.
void TFormMain::Kayit_Sonucu(const TDosya_Sonucu& Kayit) {
  if (!Kayit) Uyari(this, "Cihaz listesi kaydedilemedi:\n" + Q(Kayit.Dosya) + "\n" + Q(Kayit.Neden));
}

// A failed read only warns; the text tells the operator that the file is kept and that the list is
// locked for this session, which matches Liste_Degisebilir.
void TFormMain::Cihazlari_Dosyadan_Yukle() {
  const TDosya_Sonucu r = FDefter.Cihazlari_Dosyadan_Yukle();
  if (!r)
    Uyari(this, "Cihaz listesi okunamadı:\n" + Q(r.Dosya) + "\n" + Q(r.Neden) +
                    "\n\nDosya korunuyor; liste bu oturumda değiştirilemez.");
}

// The save result is reported first, then the rows are rebuilt from the book, and row Count()-1 is
// selected so that Secim_Eylemi shows the newly added controller.
void TFormMain::Cihaz_Eklendi(const TDosya_Sonucu& Kayit) {
  Kayit_Sonucu(Kayit);
  Cihazlari_Listeye_Yaz();
  FUi.MainMenu_Device_List->Set_Selected(FUi.MainMenu_Device_List->Count() - 1);
  Secim_Eylemi();
}

// Remembers the selection before the dialog. The transfer connection is closed both before and
// after the dialog, so none stays open across it.
void TFormMain::Cihaz_Ekle() {
  if (FAktarim.Mesgul() || !Liste_Degisebilir()) return;
  const int onceki = FDefter.Secili();
  FAktarim.Baglantiyi_Kapat();
  TFormCihazBilgisi d(FDevices.ADeviceLib(), this);
  d.Init();
  if (Goster(d) == QDialog::Accepted) {
    Cihaz_Eklendi(FDefter.Ekle(d.Source, d.Port, d.Cihaz_Adi));
  } else if (onceki >= 0 && onceki < FDefter.Count()) {
    // On cancel, the earlier selection comes back only if it is still a valid row; -1 (nothing
    // selected) skips this.
    FUi.MainMenu_Device_List->Set_Selected(onceki);
    Secim_Eylemi();
  }
  FAktarim.Baglantiyi_Kapat();
}

void TFormMain::Cihaz_Ayarlari() {
  if (FAktarim.Mesgul()) return;
  // Made once and kept, so its list and modes live on between showings.
  if (!Ag_Penceresi) Ag_Penceresi = std::make_unique<TFormNetworkMain>(this);
  TFormNetworkMain& ag = *Ag_Penceresi;
  if (Goster(ag) == QDialog::Accepted) {
    // An empty board list means nothing was searched for yet, so only a hint is shown.
    if (ag.Board_List->topLevelItemCount() == 0) {
      Bildiri("Öncelikle ara butonuna basarak cihazları bulun.\rDaha sonra seçim yapın.");
    } else if (const std::string adres = S(ag.Shown_IP()); FDefter.Bul(adres) >= 0) {
      // An address already in the book is selected instead of being added a second time; for
      // example, a found address at row 2 selects row 2.
      FUi.MainMenu_Device_List->Set_Selected(FDefter.Bul(adres));
      Secim_Eylemi();
    } else if (Liste_Degisebilir()) {
      // A new module is added with its address as both the source and the name.
      Cihaz_Eklendi(FDefter.Ekle(adres, ag.Shown_Port(), adres));
    }
  }
  iZaman::Wait(100);
}

// The row is taken before the dialog so that the same row is renamed in place and reselected,
// without rebuilding the list; it is reselected only while it is still within the list's count.
void TFormMain::Cihaz_Duzelt() {
  FAktarim.Baglantiyi_Kapat();
  TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  if (!c) return;
  const int row = FDefter.Secili();
  TFormCihazBilgisi d(FDevices.ADeviceLib(), this);
  d.IP_Ver(c->Socket.Source);
  d.Edit_Port->setText(QString::number(c->Socket.Port));
  d.Edit_Cihaz_Adi->setText(Q(c->Device_Name));
  if (Goster(d) == QDialog::Accepted) {
    Kayit_Sonucu(FDefter.Duzelt(row, d.Source, d.Port, d.Cihaz_Adi));
    FUi.MainMenu_Device_List->Set_Caption(row, Q(d.Cihaz_Adi));
  }
  FAktarim.Baglantiyi_Kapat();
  if (row < FUi.MainMenu_Device_List->Count()) FUi.MainMenu_Device_List->Set_Selected(row);
}

// Nothing happens when no row is selected (-1) or when the operator declines. After deleting, the
// whole list is rebuilt from the book.
void TFormMain::Cihaz_Sil() {
  const int row = FDefter.Secili();
  if (row < 0 ||
      !Soru(this, "\"" + FUi.MainMenu_Device_List->Caption(row) + "\" cihazını gerçekten silmek istiyor musunuz?"))
    return;
  Kayit_Sonucu(FDefter.Sil(row));
  Cihazlari_Listeye_Yaz();
}

// The header label's colour holds its state: a black label turns red and presses its relay on
// every row, and a red one turns black and releases it. Index 5 recolours all five labels.
// Repaints are held off until every row has been triggered.
void TFormMain::Baslik_Tiklandi(int Button_Index) {
  QLabel* l = FUi.Label_Role[Button_Index - 1];
  const bool basili = !l->styleSheet().contains("red");
  const QString renk = QString("color: %1; font-weight: bold;").arg(basili ? "red" : "black");
  l->setStyleSheet(renk);
  if (Button_Index == 5)
    for (QLabel* r : FUi.Label_Role) r->setStyleSheet(renk);
  auto* liste = FUi.MainMenu_Device_List;
  liste->setUpdatesEnabled(false);
  for (int row = 0; row < liste->Count(); ++row) Relay_Trigger(row, Button_Index, Button_Index, basili);
  liste->setUpdatesEnabled(true);
}

// Button 0 is the clock and opens the clock dialog. The state is put back here, and Relay_Trigger
// sets it again only if the worker accepts the command.
void TFormMain::Satir_Dugmesi(int Row, int Button) {
  if (Button == 0) {
    Saat_Penceresi();
    return;
  }
  using L = widgets::TCihazListesi;
  const bool basili = FUi.MainMenu_Device_List->Button_State(Row, Button) == L::ddBasildi;
  // The release already toggled the dot; it shows the switch only once the job is taken.
  FUi.MainMenu_Device_List->Set_Button_State(Row, Button, basili ? L::ddBirakildi : L::ddBasildi);
  Relay_Trigger(Row, Button, Button, basili);
}

// Any row without a controller, or any index outside 1..5, is ignored. Index 5 switches all relays
// and ignores Relay_Num.
void TFormMain::Relay_Trigger(int Menu_Index, int Button_Index, int Relay_Num, bool Basili) {
  const TDevicesLib::TDeviceInfo* c = FDefter.Cihaz(Menu_Index);
  if (!c || Button_Index < 1 || Button_Index > 5) return;
  TDeviceCommandProccess& is = FDeviceThreads.AddThread(Menu_Index, *c)->CommandProccess();
  const bool kabul = Button_Index == 5 ? is.Trigger_Relays(Basili) : is.Trigger_Relay(Basili, Relay_Num);
  using L = widgets::TCihazListesi;
  if (!kabul) {
    // A worker still busy with its previous job refuses: nothing switched, the button springs back.
    FUi.MainMenu_Device_List->Set_Button_State(Menu_Index, Button_Index, Basili ? L::ddBirakildi : L::ddBasildi);
    return;
  }
  // Before the dots change, the row's full state, including the clock button at 0, is stored for
  // Role_Isi_Bitti. Then buttons ilk..Button_Index are set: 3 sets only button 3, while 5 sets
  // buttons 1 to 5.
  const int ilk = Button_Index == 5 ? 1 : Button_Index;
  QVector<int> once;
  for (int b = 0; b < FUi.MainMenu_Device_List->Button_Count(Menu_Index); ++b)
    once.push_back(FUi.MainMenu_Device_List->Button_State(Menu_Index, b));
  FRole_Oncesi[Menu_Index] = once;
  for (int b = ilk; b <= Button_Index; ++b)
    FUi.MainMenu_Device_List->Set_Button_State(Menu_Index, b, Basili ? L::ddBasildi : L::ddBirakildi);
}

// take() removes the row's snapshot whatever the outcome. A busy or empty status therefore
// restores nothing and leaves no stale snapshot.
void TFormMain::Role_Isi_Bitti(TDeviceThread* Sender, int64_t Row, const TDevicesLib::TDeviceInfo& Cihaz,
                               TDeviceCommandProccess::TDeviceStatus Status) {
  using P = TDeviceCommandProccess;
  const QVector<int> once = FRole_Oncesi.take(int(Row));
  // The list may have changed while the job ran: only the same controller's row is touched.
  const TDevicesLib::TDeviceInfo* c = FDefter.Cihaz(int(Row));
  if (!c || c->Socket.Source != Cihaz.Socket.Source) return;
  auto* liste = FUi.MainMenu_Device_List;
  if (Status == P::dtsSuccessfully) {
    Degisikligi_Bildir(Cihaz, islem::kRole, true, "Röle komutu uygulandı");
    liste->Set_Hata(int(Row), {});
    return;
  }
  if (Status == P::dtsBusy || Status == P::dtsNone) return;
  using L = widgets::TCihazListesi;
  // Restoring starts at 1, which leaves the clock button alone, and is bounded by both the
  // snapshot and the row's current number of buttons.
  for (int b = 1; b < once.size() && b < liste->Button_Count(int(Row)); ++b)
    liste->Set_Button_State(int(Row), b, L::TDugmeDurumu(once[b]));
  const QString neden = Q(Sonuc_Metni(Sender->CommandProccess().Sonuc(), TSonuc_Bicimi::Neden));
  Degisikligi_Bildir(Cihaz, islem::kRole, false, "Röle komutu uygulanamadı: " + neden.toStdString());
  liste->Set_Hata(int(Row), neden);
  Durum("Röle komutu uygulanamadı (" + Q(Cihaz.Device_Name) + "): " + neden);
}

// Works on the selected controller. The dialog's Yazildi text is sent on to the status line, and
// the connection is closed on both sides of the dialog.
void TFormMain::Saat_Penceresi() {
  TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  if (!c) return;
  FAktarim.Baglantiyi_Kapat();
  TFormCihazZamani d(FDevices.ADeviceLib(), this);
  d.DI = c;
  connect(&d, &TFormCihazZamani::Yazildi, this, [this](const QString& Metin) { Durum(Metin); });
  Goster(d);
  FAktarim.Baglantiyi_Kapat();
}

}  // namespace belora::app
