/*
 * Main window for editing a week of bell programs, held by TWeekEditor over the bell grid. The
 * week can be written to or read from the selected controller, files, PDF and CSV, and the window
 * opens dialogs that work on every listed controller. Single-controller transfers go through
 * Aktarim, which refuses while one is running, closes the connection and runs the job under
 * FAktarim. FAktarim's Gorunum callback switches the busy view on and off. Most operations call
 * Gridi_Al first, so grid edits reach the week, and Kaydedildi marks the week as saved only after
 * a successful write, save or load, which is what the close check reads. Relay workers report
 * through handlers set in the constructor and are stopped in closeEvent.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "app/busy_frame.h"
#include "app/common/messages.h"
#include "app/core/change_report.h"
#include "app/core/program_folders.h"
#include "app/fleet/clock_status_window.h"
#include "app/fleet/write_all_window.h"
#ifdef BELORA_JOURNAL
#include "app/history/history_window.h"
#endif
#include "app/netconfig/network_window.h"
#include "app/printing/week_print.h"
#ifdef BELORA_PLAN_UI
#include "app/plan/ui/plan_window.h"
#endif
#include "app/startup.h"
#include "devicelib/result_text.h"
#include "platform/hooks.h"
#include "schedule/schedule_file.h"
#include "schedule/week_csv.h"
#include "support/izaman.h"
#include "widgets/bell_grid.h"
#include "widgets/busy_indicator.h"
#include "widgets/device_list.h"

namespace belora::app {
namespace {

// A failed transfer for the journal: what failed and the exchange's reason.
std::string Aktarim_Hatasi(TADeviceLib& Lib, const char* Ne) {
  // Gives "<Ne> <reason>", where the reason is the library's last exchange result formatted by
  // Sonuc_Metni with TSonuc_Bicimi::Neden.
  return std::string(Ne) + " " + Sonuc_Metni(Lib.Result(), TSonuc_Bicimi::Neden);
}

// Qt filter string: the first entry shows both schedule extensions, the second shows every file.
const char kDosya_Suzgeci[] = "Belora Dosyaları (*.belora *.zil);;Tüm dosyalar (*)";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A schedule file name typed without extension gets ".zil".
QString Uzanti_Ekle(const QString& Dosya) { return QFileInfo(Dosya).suffix().isEmpty() ? Dosya + ".zil" : Dosya; }

// Print header. A null controller leaves Cihaz_Adi empty, and Gun is passed on as given; Yazdir
// and Pdf_Olarak_Kaydet pass 0 when the whole week is printed.
TBaski Baski_Bilgisi(TDevicesLib::TDeviceInfo* Cihaz, int Gun) {
  TBaski b;
  if (Cihaz) b.Cihaz_Adi = Q(Cihaz->Device_Name);
  b.Tarih = QDate::currentDate();
  b.Gun = Gun;
  return b;
}

}  // namespace

// Hour-minute columns are normalised by Saat_Girisi, with seconds only for stSaatDakikaSaniye.
// Every other column returns the text as typed.
std::string Zil_Girisi(widgets::TZilIzgarasi::TSutunTuru Tur, const std::string& Metin) {
  using widgets::TZilIzgarasi;
  if (Tur == TZilIzgarasi::stSaatDakika || Tur == TZilIzgarasi::stSaatDakikaSaniye)
    return Saat_Girisi(Metin, Tur == TZilIzgarasi::stSaatDakikaSaniye);
  return Metin;
}

TFormMain::TFormMain(TProgram* Program, QWidget* parent)
    : QMainWindow(parent),
      FProgram(Program),
      FDefter(FDevices.DeviceList(), Settings_Folder() + "Cihazlar.ini"),
      FAktarim(FDevices) {
  // 1. Workers report back through the window's two handlers.
  FDeviceThreads.Set_OnJopCompleted([this](TDeviceThread* Sender, int64_t Id, const TDevicesLib::TDeviceInfo& Cihaz,
                                           TDeviceCommandProccess::TDeviceStatus Status, bool& Terminate) {
    // Set for every completed job, so each worker that reports a job is asked to stop.
    Terminate = true;
    Role_Isi_Bitti(Sender, Id, Cihaz, Status);
  });
  // Termination events are received and ignored.
  FDeviceThreads.Set_OnTerminated([](TDeviceThread*, int64_t, const TDevicesLib::TDeviceInfo&) {});
  // 2. and 3. The grid, the week of seven days of 200 empty bells, the day copy buffer.
  Arayuzu_Kur();
  // Built over the grid Arayuzu_Kur creates, so it must come after that call. Giving the week
  // FDevices lets it reach the controllers.
  FHafta = std::make_unique<TWeekEditor>(*FUi.Grid_Ziller);
  FHafta->Hafta().Devices = &FDevices;
  // Called with true when a transfer starts and false when it ends. The end undoes the start in
  // reverse order, and each restoreOverrideCursor pairs with the setOverrideCursor before it.
  FAktarim.Gorunum = [this](bool Basladi) {
    if (Basladi) {
      Layer_Gorunum(true);
      Enable_Form(false);
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      Enable_Form(true);
      Layer_Gorunum(false);
      QApplication::restoreOverrideCursor();
    }
  };
  // 4. Settings, companion and the command time-out.
  if (FProgram) {
    FProgram->Main_Class.Init();
    FUi.Act_Otomatik_Saat->setChecked(FProgram->Main_Class.TimeSyncService == TMainClass::tssStarted);
  }
  // 5. The fixed size.
  setFixedSize(kGenislik, kYukseklik);

  // Both timers are single-shot, so several start calls before they fire produce one run.
  // Program_Oku re-enters the selected day 10 ms later, and the count refresh runs on the next
  // event-loop pass.
  Timer_Program_Oku.setSingleShot(true);
  Timer_Program_Oku.setInterval(10);
  connect(&Timer_Program_Oku, &QTimer::timeout, this, [this] { Program_Oku(); });
  Timer_Sayac.setSingleShot(true);
  Timer_Sayac.setInterval(0);
  connect(&Timer_Sayac, &QTimer::timeout, this, [this] { Program_Sayisini_Oku(); });
}

TFormMain::~TFormMain() = default;

// Every dialog opened through Goster uses the Dialog_Goster hook when it is set, and exec
// otherwise.
int TFormMain::Goster(QDialog& Dialog) { return Dialog_Goster ? Dialog_Goster(Dialog) : Dialog.exec(); }

// Rebuilds the controller list from FDefter with no selection, then selects row 0 when there is
// one. An empty list clears the selected-name label instead.
void TFormMain::Cihazlari_Listeye_Yaz() {
  auto* liste = FUi.MainMenu_Device_List;
  liste->Clear();
  FDefter.Sec(-1);
  for (const auto& c : FDefter.Liste()) Cihaz_Satiri_Ekle(Q(c->Device_Name));
  if (FDefter.Count() == 0) {
    FUi.Label_Selected_Device_Name->clear();
  } else {
    liste->Set_Selected(0);
    Secim_Eylemi();
  }
  liste->viewport()->update();
  hooks::Process_Messages();
  // Day 1 becomes current: the grid goes back into the day it showed first, then day 1 is
  // shown, so no day's bells are ever stored into another day.
  Gridi_Al();
  Gun_Sec(0);
  Zil_Saatlerini_Listeye_Yaz();
}

void TFormMain::Secim_Eylemi() {
  hooks::Process_Messages();
  // A row of -1 means no selection, and the label keeps its previous text.
  const int row = FDefter.Secili();
  if (row >= 0) FUi.Label_Selected_Device_Name->setText(FUi.MainMenu_Device_List->Caption(row));
  FUi.MainMenu_Device_List->setFocus();
}

// 1-based day. With no current row, day 1 is returned.
int TFormMain::Get_Selected_Day() const {
  const QModelIndex i = FUi.ListView_Gunler->currentIndex();
  return i.isValid() ? i.row() + 1 : 1;
}

// Blocking the list's signals keeps the change of current row from firing the day-change handling.
// Index is 0-based, while the editor takes days 1 to 7.
void TFormMain::Gun_Sec(int Index) {
  const QSignalBlocker block(FUi.ListView_Gunler);
  FUi.ListView_Gunler->setCurrentItem(FUi.ListView_Gunler->topLevelItem(Index));
  FHafta->Gun_Sec(Index + 1);
}

void TFormMain::Dinamik_Listeyi_Temizle() { FHafta->Temizle(); }

void TFormMain::Zil_Saatlerini_Listeye_Yaz() {
  FHafta->Goster();
  Gun_Gosterildi();
}

void TFormMain::Gun_Gosterildi() {
  Program_Sayisini_Oku();
  FUi.Grid_Ziller->scrollToTop();
  FUi.Grid_Ziller->setCurrentCell(0, 0);
}

// Counts what the grid shows, so the number follows every edit and never includes the
// empty bells a read from a controller fills the day with.
void TFormMain::Program_Sayisini_Oku() {
  // A direct call cancels any pending deferred refresh, so the count is not redone.
  Timer_Sayac.stop();
  FUi.Label_Zil_Sayisi->setText("Zil Sayısı: " + QString::number(FHafta->Zil_Sayisi()));
  // Rows that the editor reports as faulty are marked in the grid.
  FUi.Grid_Ziller->Satirlari_Isaretle(FHafta->Hatali_Satirlar());
}

// Stores the grid into the week, then shows whatever text the editor could not take.
void TFormMain::Gridi_Al() {
  FHafta->Gridi_Al();
  Alinmayani_Goster();
}

void TFormMain::Alinmayani_Goster() {
  FUi.Label_Alinmayan->setText(Q(FHafta->Alinmayan()));
  FUi.Label_Alinmayan->setToolTip(FUi.Label_Alinmayan->text());
}

// The leftover-text label is refreshed with every status, because the operation before it may have
// changed that text.
void TFormMain::Durum(const QString& Metin) {
  FUi.Label_Durum->setText(Metin);
  Alinmayani_Goster();
}

QString TFormMain::Hafta_Ozeti() const { return Q(FHafta->Ozet()); }

QString TFormMain::Cihaz_Adi() {
  const TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  return c ? Q(c->Device_Name) : QString();
}

void TFormMain::Layer_Gorunum(bool Gorunum) {
  // A tool bar shows and hides its widgets through their actions.
  FUi.Act_Mesgul->setVisible(Gorunum);
  FUi.Mesgul->Goster(Gorunum);
}

// The busy indicator is reset on both enabling and disabling. Only the client area is switched,
// not the whole window.
void TFormMain::Enable_Form(bool Gorunum) {
  FUi.Mesgul->Sifirla();
  FUi.Istemci_Alani->setEnabled(Gorunum);
}

// Moves the editor to the day chosen in the day list, which is 1-based.
void TFormMain::Program_Oku() {
  Timer_Program_Oku.stop();
  FHafta->Gune_Gec(Get_Selected_Day());
  Alinmayani_Goster();
  Gun_Gosterildi();
}

// Nothing runs while a transfer is busy. The connection is closed before the controller is looked
// up, so it is also closed when no controller is selected, and Is then never runs.
void TFormMain::Aktarim(int W, const std::function<void(TDevicesLib::TDeviceInfo&)>& Is) {
  if (FAktarim.Mesgul()) return;
  FAktarim.Baglantiyi_Kapat();
  TDevicesLib::TDeviceInfo* c = Get_Selected_Device();
  if (c) FAktarim.Calistir(W, [&] { Is(*c); });
}

// Stops without a message on an empty week, a busy transfer or no selected controller.
void TFormMain::Cihaza_Yaz() {
  Gridi_Al();
  TZilGunleri& hafta = FHafta->Hafta();
  if (hafta.Count() == 0 || FAktarim.Mesgul() || !Get_Selected_Device()) return;
  // A controller keeps 200 bells a day; the rest would be lost without a word.
  if (const std::string fazla = Fazla_Zil_Hatasi(hafta); !fazla.empty()) {
    Uyari(this, Q(fazla));
    return;
  }
  Aktarim(500, [&](TDevicesLib::TDeviceInfo& c) {
    const bool yazildi = hafta.Tum_Gunlerin_Programlarini_Cihaza_Yaz(c, *FUi.Mesgul);
    // The journal entry carries the week's summary as its detail.
    Degisikligi_Bildir(c, islem::kHafta_Yazma, yazildi, yazildi ? "Cihaza yazıldı" : Aktarim_Hatasi(FDevices.ADeviceLib(), "Zil programları cihaza yazılamadı!"),
                       FHafta->Ozet());
    if (!yazildi) {
      Uyari(this, "Zil programları cihaza yazılamadı!");
      return;
    }
    // Marked saved only after a successful write, so a failed write still counts as unsaved when
    // the window closes.
    FHafta->Kaydedildi();
    Durum("Cihaza yazıldı (" + Q(c.Device_Name) + "): " + Hafta_Ozeti() + ".");
  });
}

void TFormMain::Cihazdan_Yukle() {
  Aktarim(250, [this](TDevicesLib::TDeviceInfo& c) {
    // Read aside: a controller that fails to answer must not cost the operator the week.
    TZilGunleri okunan;
    okunan.Devices = &FDevices;
    if (okunan.Tum_Gunlerin_Programlarini_Cihazdan_Yukle(c, *FUi.Mesgul)) {
      Dinamik_Listeyi_Temizle();
      // The freshly read days are swapped in whole; the failure branch leaves the week untouched.
      FHafta->Hafta().Gunleri_Takas(okunan);
      Zil_Saatlerini_Listeye_Yaz();
      FHafta->Kaydedildi();
      Durum("Cihazdan yüklendi (" + Q(c.Device_Name) + "): " + Hafta_Ozeti() + ".");
      // Re-enters the selected day once the event loop runs again.
      Timer_Program_Oku.start();
    } else {
      Uyari(this, "Zil programları cihazdan yüklenemedi!");
    }
  });
}

// Deleting is done by clearing the week on screen and writing the now empty week to the
// controller. It is logged as kHafta_Silme, and the question names the controller.
void TFormMain::Tum_Programlari_Sil() {
  if (FAktarim.Mesgul() || !Get_Selected_Device() ||
      !Soru(this, "\"" + Cihaz_Adi() + "\" cihazındaki ve ekrandaki tüm zil programları silinecek. Emin misiniz?"))
    return;
  Aktarim(500, [this](TDevicesLib::TDeviceInfo& c) {
    Dinamik_Listeyi_Temizle();
    const bool silindi = FHafta->Hafta().Tum_Gunlerin_Programlarini_Cihaza_Yaz(c, *FUi.Mesgul);
    Degisikligi_Bildir(c, islem::kHafta_Silme, silindi,
                       silindi ? "Tüm zil programları silindi" : Aktarim_Hatasi(FDevices.ADeviceLib(), "Cihazdaki programlar silinemedi!"));
    if (!silindi) {
      Uyari(this, "Cihazdaki programlar silinemedi!");
      return;
    }
    FHafta->Kaydedildi();
    Durum("Tüm zil programları silindi (" + Q(c.Device_Name) + ").");
  });
}

// An empty Dosya asks for a name through the Kayit_Yeri_Sor hook, or through a save dialog that
// does not confirm overwriting. Only a name chosen that way gets an extension, so "okul" becomes
// "okul.zil", while a given Dosya is used as it is.
void TFormMain::Dosyaya_Sakla(const QString& Dosya) {
  Gridi_Al();
  QString ad = Dosya;
  if (ad.isEmpty()) {
    ad = Kayit_Yeri_Sor ? Kayit_Yeri_Sor("Dosyaya Sakla", kDosya_Suzgeci)
                        : QFileDialog::getSaveFileName(this, "Dosyaya Sakla", {}, kDosya_Suzgeci, nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
    if (ad.isEmpty()) return;
    ad = Uzanti_Ekle(ad);
  }
  // A failed TDosya_Sonucu shows its reason and file, and leaves the week unsaved.
  const TDosya_Sonucu r = SaveToFile(FHafta->Hafta(), S(ad));
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  FHafta->Kaydedildi();
  Durum("Dosyaya saklandı: " + Hafta_Ozeti() + ", " + ad);
}

void TFormMain::Dosyadan_Yukle(const QString& Dosya) {
  QString ad = Dosya;
  if (ad.isEmpty()) {
    // Unlike saving, opening has no hook.
    ad = QFileDialog::getOpenFileName(this, "Dosyadan Yükle", {}, kDosya_Suzgeci);
    if (ad.isEmpty()) return;
  }
  // The file goes into the week only when it was read whole; otherwise nothing changes.
  const TDosya_Sonucu r = LoadFromFile(FHafta->Hafta(), S(ad));
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  // Leftover text from before no longer applies to the loaded week, so it is dropped.
  FHafta->Alinmayanlari_Unut();
  Zil_Saatlerini_Listeye_Yaz();
  FHafta->Kaydedildi();
  Durum("Dosyadan yüklendi: " + Hafta_Ozeti() + ", " + ad);
  Timer_Program_Oku.start();
}

void TFormMain::Gun_Kopyala() {
  // Paste becomes available only when something was copied.
  FUi.Act_Yapistir->setEnabled(FHafta->Kopyala());
  Alinmayani_Goster();
}

void TFormMain::Gun_Kes() {
  FHafta->Kes();
  FUi.Act_Yapistir->setEnabled(FHafta->Yapistirilabilir());
  Alinmayani_Goster();
}

void TFormMain::Gun_Yapistir() {
  // When nothing was pasted, the view and the timer are left alone.
  if (!FHafta->Yapistir()) return;
  Gun_Gosterildi();
  Timer_Program_Oku.start();
  FUi.Grid_Ziller->setFocus();
}

// The editor takes 1-based columns and rows. Hucre_Yapistir returns the 1-based row the cursor
// moves to, so a return of 5 selects grid row 4.
void TFormMain::Izgara_Tusu(int Key) {
  auto* g = FUi.Grid_Ziller;
  const int row = g->currentRow(), col = g->currentColumn();
  if (row < 0) return;
  if (Key == Qt::Key_Delete) {
    FHafta->Satir_Sil(row + 1);
    Alinmayani_Goster();
    Program_Sayisini_Oku();
  } else if (Key == Qt::Key_C && col >= 0) {
    FHafta->Hucre_Kopyala(col + 1, row + 1);
  } else if (Key == Qt::Key_V && col >= 0) {
    g->setCurrentCell(FHafta->Hucre_Yapistir(col + 1, row + 1) - 1, col);
  }
}

// Holds or releases FAktarim for a dialog working on many controllers, and locks the client area
// while the hold lasts.
void TFormMain::Aktarimi_Tut(bool Tut) {
  FAktarim.Tut(Tut);
  FUi.Istemci_Alani->setEnabled(!Tut);
}

// Makes the same checks as Cihaza_Yaz, but needs controllers in the list rather than a selection.
// The hold is released after the dialog whether or not the dialog released it.
void TFormMain::Tum_Cihazlara_Yaz() {
  Gridi_Al();
  if (FHafta->Hafta().Count() == 0 || FAktarim.Mesgul()) return;
  if (FDefter.Count() == 0) {
    Uyari(this, "Listede cihaz yok.");
    return;
  }
  if (const std::string fazla = Fazla_Zil_Hatasi(FHafta->Hafta()); !fazla.empty()) {
    Uyari(this, Q(fazla));
    return;
  }
  FAktarim.Baglantiyi_Kapat();
  TFormTumCihazlaraYaz d(fleet::From_List(FDefter.Liste()), FHafta->Hafta(), this);
  d.Calisiyor = [this](bool c) { Aktarimi_Tut(c); };
  Goster(d);
  Aktarimi_Tut(false);
}

// The history window is created once and reopened with Ac afterwards. Without BELORA_JOURNAL this
// does nothing.
void TFormMain::Gecmis() {
#ifdef BELORA_JOURNAL
  if (!Gecmis_Penceresi)
    Gecmis_Penceresi = new TFormGecmis(this);
  else
    static_cast<TFormGecmis*>(Gecmis_Penceresi)->Ac();
  Gecmis_Penceresi->show();
  Gecmis_Penceresi->raise();
  Gecmis_Penceresi->activateWindow();
#endif
}

void TFormMain::Saat_Durumu() {
  if (FAktarim.Mesgul()) return;
  if (FDefter.Count() == 0) {
    Uyari(this, "Listede cihaz yok.");
    return;
  }
  FAktarim.Baglantiyi_Kapat();
  TFormSaatDurumu d(fleet::From_List(FDefter.Liste()), this);
  d.Calisiyor = [this](bool c) { Aktarimi_Tut(c); };
  Goster(d);
  Aktarimi_Tut(false);
}

void TFormMain::Yillik_Plan() {
#ifdef BELORA_PLAN_UI
  if (FAktarim.Mesgul()) return;
  FAktarim.Baglantiyi_Kapat();
  yillik::TFormYillikPlan d(fleet::From_List(FDefter.Liste()), this);
  d.Calisiyor = [this](bool c) { Aktarimi_Tut(c); };
  d.Dialog_Goster = Dialog_Goster;
  // When Plan_Bul fails, the dialog is not shown and the hold is not changed.
  if (!d.Plan_Bul(QString::fromStdString(Default_Plan_File(Settings_Folder())))) return;
  Goster(d);
  Aktarimi_Tut(false);
#endif
}

void TFormMain::Yazdir(bool Yalniz_Secili_Gun) {
  Gridi_Al();
  // Day 0 prints the whole week.
  const int gun = Yalniz_Secili_Gun ? FHafta->Secili_Gun() : 0;
  Baski_Onizleme(this, FHafta->Hafta(), Baski_Bilgisi(Get_Selected_Device(), gun),
                 [this](QDialog& d) { return Goster(d); });
}

// Adds Uzanti when the chosen name has no suffix, so "rapor" becomes "rapor.pdf". Returns empty
// when the choice is cancelled.
QString TFormMain::Kayit_Yeri(const QString& Baslik, const QString& Suzgec, const QString& Uzanti) {
  QString ad = Kayit_Yeri_Sor ? Kayit_Yeri_Sor(Baslik, Suzgec) : QFileDialog::getSaveFileName(this, Baslik, {}, Suzgec);
  if (!ad.isEmpty() && QFileInfo(ad).suffix().isEmpty()) ad += Uzanti;
  return ad;
}

void TFormMain::Pdf_Olarak_Kaydet(const QString& Dosya) {
  Gridi_Al();
  const QString ad = Dosya.isEmpty() ? Kayit_Yeri("PDF Olarak Kaydet", "PDF dosyaları (*.pdf)", ".pdf") : Dosya;
  if (ad.isEmpty()) return;
  const TDosya_Sonucu r = Pdf_Kaydet(ad, FHafta->Hafta(), Baski_Bilgisi(Get_Selected_Device(), 0));
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  Durum("PDF olarak kaydedildi: " + Hafta_Ozeti() + ", " + ad);
}

void TFormMain::Csv_Olarak_Kaydet(const QString& Dosya) {
  Gridi_Al();
  const QString ad = Dosya.isEmpty() ? Kayit_Yeri("CSV Olarak Kaydet", "CSV dosyaları (*.csv)", ".csv") : Dosya;
  if (ad.isEmpty()) return;
  const TDosya_Sonucu r = Save_Week_Csv(S(ad), FHafta->Hafta());
  if (!r) {
    Uyari(this, Q(r.Neden) + "\n" + Q(r.Dosya));
    return;
  }
  Durum("CSV olarak kaydedildi: " + Hafta_Ozeti() + ", " + ad);
}

// Only the first show loads the controllers from file and fills the list. Later shows only run the
// base handler.
void TFormMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!FIlk_Gosterim) return;
  FIlk_Gosterim = false;
  Cihazlari_Dosyadan_Yukle();
  Cihazlari_Listeye_Yaz();
}

// True means the window may close. Vazgeç is both the default and the escape button, and Cihaza
// Yaz is disabled with no controller selected.
bool TFormMain::Kaydedilmemisi_Sor() {
  if (!FHafta->Kaydedilmemis()) return true;
  QMessageBox soru(QMessageBox::Warning, Uygulama_Basligi(),
                   "Zil programında cihaza yazılmamış ve dosyaya saklanmamış değişiklikler var.\n"
                   "Çıkmadan önce ne yapılsın?",
                   QMessageBox::NoButton, this);
  QPushButton* yaz = soru.addButton("Cihaza Yaz", QMessageBox::AcceptRole);
  QPushButton* sakla = soru.addButton("Dosyaya Sakla", QMessageBox::AcceptRole);
  QPushButton* at = soru.addButton("Kaydetmeden Çık", QMessageBox::DestructiveRole);
  QPushButton* vazgec = soru.addButton("Vazgeç", QMessageBox::RejectRole);
  soru.setDefaultButton(vazgec);
  soru.setEscapeButton(vazgec);
  yaz->setEnabled(Get_Selected_Device() != nullptr);
  Goster(soru);
  if (soru.clickedButton() == at) return true;
  if (soru.clickedButton() == yaz)
    Cihaza_Yaz();
  else if (soru.clickedButton() == sakla)
    Dosyaya_Sakla();
  else
    return false;
  // Closes only when the work did reach the controller or the file.
  return !FHafta->Kaydedilmemis();
}

void TFormMain::closeEvent(QCloseEvent* e) {
  // A window that is still busy or still unsaved stays open.
  if (FAktarim.Mesgul() || !Kaydedilmemisi_Sor()) {  // a running transfer ends within its time-out
    e->ignore();
    return;
  }
  {
    TMesgulCerceve cerceve(this);
    // A silent controller must not hold the program: its command is given up on after a
    // short wait, and the wait says what it is for.
    QStringList bekleyen;
    for (const std::string& ad : FDeviceThreads.Busy_Devices()) bekleyen << Q(ad);
    if (!bekleyen.isEmpty())
      Durum("Program kapanıyor; röle komutunun cevabı bekleniyor: " + bekleyen.join(", "));
    // The window closes whether or not every worker ended within kKapanis_Bekleme_Ms.
    FDeviceThreads.Terminate_Threads(kKapanis_Bekleme_Ms, true);
  }
  e->accept();
}

// A release on one of the five relay labels calls Baslik_Tiklandi with a 1-based number and
// consumes the event. Ctrl+X, Ctrl+C and Ctrl+V on the day list cut, copy and paste a day, and
// other keys go to the base filter.
bool TFormMain::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < 5; ++i)
      if (o == FUi.Label_Role[i]) {
        Baslik_Tiklandi(i + 1);
        return true;
      }
  }
  if (o == FUi.ListView_Gunler && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & Qt::ControlModifier) {
      if (k->key() == Qt::Key_X)
        Gun_Kes();
      else if (k->key() == Qt::Key_C)
        Gun_Kopyala();
      else if (k->key() == Qt::Key_V)
        Gun_Yapistir();
      else
        return QMainWindow::eventFilter(o, e);
      return true;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

// The window is given a pointer to Program, so Program must outlive it.
std::unique_ptr<QWidget> Ana_Pencere_Olustur(TProgram& Program) { return std::make_unique<TFormMain>(&Program); }

}  // namespace belora::app
