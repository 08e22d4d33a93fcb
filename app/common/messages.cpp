/*
 * Shows the program's warnings, notices, questions and kind-numbered messages through one path,
 * Goster. When a presenter is set, it receives each message and its answer is returned in place of
 * the beep and the box. The presenter is read and written under one lock, and TMesajKaydedici uses
 * it to collect messages for tests while it lives.
 */
#include "app/common/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <mutex>

namespace belora::app {
namespace {

std::mutex g_lock;
TMesajGosterici g_gosterici;

TMesajGosterici Gosterici() {
  std::lock_guard<std::mutex> g(g_lock);
  // A copy is returned, so the presenter runs without the lock held and can itself replace the
  // presenter.
  return g_gosterici;
}

// The program writes line breaks as "\r"; a message box wants "\n".
QString Ekran_Metni(QString s) {
  // "\r\n" is replaced first; otherwise each such pair would turn into two line breaks.
  return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

bool Goster(QWidget* Sahip, const TMesaj& m) {
  // With a presenter, no beep sounds and no box opens.
  if (auto g = Gosterici()) return g(m);
  QApplication::beep();
  QMessageBox box(Sahip);
  box.setWindowTitle(m.Baslik);
  box.setText(Ekran_Metni(m.Metin));
  switch (m.Tur) {
    case TMesajTuru::Uyari:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMesajTuru::Bildiri:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMesajTuru::Hata:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMesajTuru::Soru:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // No is both the default and the Escape button, so Enter, Esc or closing the box answers No.
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
  }
  const int sonuc = box.exec();
  // Only OK and Yes count as true; No, or a closed box, gives false.
  return sonuc == QMessageBox::Ok || sonuc == QMessageBox::Yes;
}

}  // namespace

QString Uygulama_Basligi() { return QStringLiteral("Belora - Röle Kontrol Sistemi"); }

void Uyari(QWidget* Sahip, const QString& Metin) { Goster(Sahip, {TMesajTuru::Uyari, QStringLiteral("Uyarı"), Metin}); }

void Bildiri(const QString& Metin) {
  Goster(QApplication::activeWindow(), {TMesajTuru::Bildiri, Uygulama_Basligi(), Metin});
}

bool Soru(QWidget* Sahip, const QString& Metin) {
  return Goster(Sahip, {TMesajTuru::Soru, QStringLiteral("Uyarı"), Metin});
}

void Mesaj_Goster(QWidget* Sahip, const QString& Metin, int Tur) {
  // Any kind other than 16 or 48 is shown as a plain notice.
  const TMesajTuru t = Tur == 16 ? TMesajTuru::Hata : Tur == 48 ? TMesajTuru::Uyari : TMesajTuru::Bildiri;
  Goster(Sahip, {t, Uygulama_Basligi(), Metin});
}

void Set_Mesaj_Gosterici(TMesajGosterici Gosterici) {
  std::lock_guard<std::mutex> g(g_lock);
  g_gosterici = std::move(Gosterici);
}

TMesajKaydedici::TMesajKaydedici(bool Soru_Cevabi) {
  Set_Mesaj_Gosterici([this, Soru_Cevabi](const TMesaj& m) {
    Mesajlar.push_back(m);
    // Every message is recorded; only questions take the configured answer, and everything else
    // counts as OK.
    return m.Tur == TMesajTuru::Soru ? Soru_Cevabi : true;
  });
}

// Destruction puts the boxes back by setting an empty presenter, not the presenter that was set
// before.
TMesajKaydedici::~TMesajKaydedici() { Set_Mesaj_Gosterici({}); }

QStringList TMesajKaydedici::Metinler() const {
  QStringList out;
  for (const auto& m : Mesajlar) out << m.Metin;
  return out;
}

}  // namespace belora::app
