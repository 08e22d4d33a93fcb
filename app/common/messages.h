// The message kinds every window uses — warning, notice and Yes/No question — and a
// replaceable presenter so tests record the texts instead of blocking on a box.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace belora::app {

QString Uygulama_Basligi();  // "Belora - Röle Kontrol Sistemi"

// Caption "Uyarı", warning icon, OK, owned by Sahip; preceded by a beep.
void Uyari(QWidget* Sahip, const QString& Metin);
// Application title as caption, no icon, OK only; preceded by a beep.
void Bildiri(const QString& Metin);
// Warning question with Yes and No; true on Yes.
bool Soru(QWidget* Sahip, const QString& Metin);

// The module tool's message box by its kind number: 0 plain, 16 error icon, 48 warning
// icon; the application title as caption, OK only; preceded by a beep.
void Mesaj_Goster(QWidget* Sahip, const QString& Metin, int Tur);

enum class TMesajTuru { Uyari, Bildiri, Soru, Hata };
struct TMesaj {
  TMesajTuru Tur;
  QString Baslik;
  QString Metin;  // as the program wrote it, "\r" included
};
// Shows a message and returns the answer (true for OK and Yes). An empty presenter puts
// the message boxes back.
using TMesajGosterici = std::function<bool(const TMesaj&)>;
void Set_Mesaj_Gosterici(TMesajGosterici Gosterici);

// Records every message while it lives and answers questions with Soru_Cevabi.
class TMesajKaydedici {
 public:
  explicit TMesajKaydedici(bool Soru_Cevabi = true);
  ~TMesajKaydedici();
  TMesajKaydedici(const TMesajKaydedici&) = delete;
  TMesajKaydedici& operator=(const TMesajKaydedici&) = delete;

  QList<TMesaj> Mesajlar;
  QStringList Metinler() const;
  void Temizle() { Mesajlar.clear(); }
};

}  // namespace belora::app
