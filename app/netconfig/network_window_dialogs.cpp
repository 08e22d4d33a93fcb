// The window's input boxes, the device password dialog and the desktop programs it starts
// for the network and firewall settings.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include "app/common/device_password_window.h"
#include "app/common/messages.h"
#include "app/netconfig/network_window.h"
#include "netconfig/scrambling.h"
#include "support/izaman.h"

namespace belora::app {
namespace {

// Converts a Qt string to the UTF-8 std::string that the netconfig functions take.
std::string S(const QString& s) { return s.toStdString(); }

// While it lives: hourglass cursor.
struct TKumSaati {
  // Qt keeps a stack of override cursors, so each set here is paired with exactly one restore in
  // the destructor, even when the enclosing call returns early.
  TKumSaati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TKumSaati() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// When the test hook is set it decides alone and no dialog opens. Otherwise Metin is the prefilled
// text and, only on OK, the result, so a cancel leaves the caller's value unchanged.
bool TFormNetworkMain::Girdi(const QString& Baslik, const QString& Etiket, QString& Metin) {
  if (Girdi_Kutusu) return Girdi_Kutusu(Baslik, Etiket, Metin);
  bool ok = false;
  const QString t = QInputDialog::getText(this, Baslik, Etiket, QLineEdit::Normal, Metin, &ok);
  if (ok) Metin = t;
  return ok;
}

// The password is not kept as typed. It is turned into a numeric key, stored as decimal text in
// FDevice_Password and handed to the conversation. Cancelling leaves the previous key and the
// conversation untouched.
void TFormNetworkMain::Sifre_Girisi() {
  QString sifre;
  bool ok;
  if (Sifre_Sor) {
    ok = Sifre_Sor(sifre);
  } else {
    TFormDevicePassword d(this);
    ok = d.exec() == QDialog::Accepted;
    sifre = d.Edit_Device_Password->text();
  }
  if (!ok) return;
  const uint64_t key = netconfig::Device_Password_Key(S(sifre));
  FDevice_Password = std::to_string(key);
  FConv.Set_Device_Password(key);
}

// Tries the candidate programs in order and stops at the first one that starts. The hourglass
// shows for the whole call, including the half-second pause. Only when no candidate started does
// the operator get a warning naming the local and remote UDP port numbers of FPorts.
void TFormNetworkMain::Masaustu_Araci(const QList<QPair<QString, QStringList>>& Adaylar) {
  TKumSaati kum;
  bool acildi = false;
  for (const auto& [program, args] : Adaylar)
    if ((acildi = Program_Baslat(program, args))) break;
  iZaman::Wait(500);
  if (acildi) return;
  const QString portlar = QString::number(FPorts.Local) + " ve " + QString::number(FPorts.Remote);
  Mesaj_Goster(this,
               "Bu bilgisayarda ağ ve güvenlik duvarı ayarları için bir araç bulunamadı.\r"
               "Modüllerin bulunabilmesi için güvenlik duvarı gelen UDP " +
                   portlar + " portlarına izin vermelidir.",
               48);
}

void TFormNetworkMain::Ag_Ayarlari() {
  Masaustu_Araci({{"nm-connection-editor", {}},
                  {"gnome-control-center", {"network"}},
                  {"systemsettings", {"kcm_networkmanagement"}},
                  {"cinnamon-settings", {"network"}}});
}

void TFormNetworkMain::Guvenlik_Duvari() {
  Masaustu_Araci({{"gufw", {}}, {"firewall-config", {}}, {"plasma-firewall-config", {}}});
}

}  // namespace belora::app
