/*
 * Builds the frameless login dialog and runs the login question before any other window exists.
 * The dialog paints a picture from widgets::Giris_Arkaplani, clips itself to that picture's mask,
 * lays out labels and edit boxes at fixed pixel positions, and can be dragged by any left press
 * outside the close box. On a first start (Sifre.Ilk_Giris()) it adds a repeated-password box, and
 * Tamam stores the new login before accepting. Otherwise Tamam only accepts, and Sifre_Sor checks
 * the typed name and password after the dialog is gone.
 */
#include "app/login_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/common/messages.h"
#include "app/password_window.h"
#include "widgets/pictures.h"

namespace belora::app {
namespace {

// Fixed layout in pixels. Labels start at x 22 and stop 6 pixels short of the boxes at x 118,
// which gives them a width of 118 - 22 - 6 = 90. Boxes are 152 wide, and every row is 24 high.
constexpr int kSol_Etiket = 22;
constexpr int kSol_Kutu = 118;
constexpr int kKutu_Genislik = 152;
constexpr int kYukseklik = 24;

QLabel* Etiket(QWidget* parent, const QString& text, int y) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(kSol_Etiket, y, kSol_Kutu - kSol_Etiket - 6, kYukseklik);
  // Presses on a label drag the window like presses on the picture.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

// Every box takes at most 15 characters, and password boxes echo masked text.
QLineEdit* Kutu(QWidget* parent, int y, bool sifre) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(kSol_Kutu, y, kKutu_Genislik, kYukseklik);
  e->setMaxLength(15);
  if (sifre) e->setEchoMode(QLineEdit::Password);
  return e;
}

// Text for TSifre, converted with QString::toStdString, which yields UTF-8.
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TFormSifreSor::TFormSifreSor(TSifre& Sifre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), FSifre(Sifre), FIlk_Giris(Sifre.Ilk_Giris()) {
  setWindowTitle(Uygulama_Basligi());
  setFixedSize(kBoyut);
  setAttribute(Qt::WA_TranslucentBackground);
  // The same picture is painted in paintEvent and supplies the window mask. Hits on kKapat_Kutusu
  // are treated as the close box.
  FResim = widgets::Giris_Arkaplani(kBoyut, Uygulama_Basligi(), kKapat_Kutusu);
  // The offscreen platform (tests, screenshots) has no window shapes.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) setMask(FResim.mask());
  setMouseTracking(true);

  // Stays null unless this is a first start, so any reader must check FIlk_Giris before using it.
  Edit_Sifre_Tekrar = nullptr;
  if (FIlk_Giris) {
    auto* ipucu = new QLabel(QStringLiteral("İlk giriş: kullanıcı adı ve şifre belirleyin."), this);
    ipucu->setGeometry(kSol_Etiket, 36, kBoyut.width() - 2 * kSol_Etiket, 18);
    ipucu->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = ipucu->font();
    f.setItalic(true);
    ipucu->setFont(f);
    Etiket(this, QStringLiteral("Kullanıcı Adı"), 60);
    Etiket(this, QStringLiteral("Şifre"), 90);
    Etiket(this, QStringLiteral("Şifre Tekrar"), 120);
    Edit_Kullanici_Adi = Kutu(this, 60, false);
    Edit_Sifre = Kutu(this, 90, true);
    Edit_Sifre_Tekrar = Kutu(this, 120, true);
  } else {
    Etiket(this, QStringLiteral("Kullanıcı Adı"), 58);
    Etiket(this, QStringLiteral("Şifre"), 94);
    Edit_Kullanici_Adi = Kutu(this, 58, false);
    Edit_Sifre = Kutu(this, 94, true);
  }

  Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
  Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
  Btn_Tamam->setGeometry(kSol_Kutu, 158, 72, 28);
  Btn_Iptal->setGeometry(kSol_Kutu + 80, 158, 72, 28);
  // As the default button, Tamam is the one Enter presses.
  Btn_Tamam->setDefault(true);
  Btn_Iptal->setAutoDefault(false);  // Enter confirms wherever the focus is
  connect(Btn_Tamam, &QPushButton::clicked, this, &TFormSifreSor::Tamam);
  connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);
  Edit_Kullanici_Adi->setFocus();
}

// On an ordinary start this accepts at once, and the name and password are checked later in
// Sifre_Sor. When Yeni_Giris_Kaydet returns false, the dialog stays open.
void TFormSifreSor::Tamam() {
  // On a first start the typed login is stored before anything else.
  if (!FIlk_Giris || Yeni_Giris_Kaydet(this, FSifre, Edit_Kullanici_Adi, Edit_Sifre, Edit_Sifre_Tekrar)) accept();
}

void TFormSifreSor::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.drawPixmap(0, 0, FResim);
}

void TFormSifreSor::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred on the screen's free area, so it sits above the task bar.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

// A left press in the close box rejects the dialog. Any other left press starts a drag and records
// the press point in window coordinates.
void TFormSifreSor::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (kKapat_Kutusu.contains(e->position().toPoint())) {
    reject();
    return;
  }
  FSurukleniyor = true;
  FSurukleme = e->position().toPoint();
}

void TFormSifreSor::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (FSurukleniyor && (e->buttons() & Qt::LeftButton)) {
    // Keeps the press point under the cursor. With a press at (40,10) and the cursor at global
    // (540,310), the window's top-left moves to (500,300).
    move(e->globalPosition().toPoint() - FSurukleme);
    return;
  }
  // Mouse tracking, switched on in the constructor, delivers moves with no button down, so the
  // cursor can change over the close box.
  setCursor(kKapat_Kutusu.contains(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFormSifreSor::mouseReleaseEvent(QMouseEvent*) { FSurukleniyor = false; }

// The form lives in an inner block, so it is destroyed before Bildiri shows a refusal.
bool Sifre_Sor(TSifre& Sifre) {
  bool onay;
  bool kabul;
  {
    TFormSifreSor form(Sifre);
    onay = form.exec() == QDialog::Accepted;
    if (!onay) return false;
    // Every accepted dialog sets UserId to 1 before the login is checked.
    Sifre.UserId = 1;
    // On a first start, Tamam has already stored the login, so no comparison is made.
    kabul = form.Ilk_Giris() || Sifre.Giris_Dogru(S(form.Edit_Kullanici_Adi), S(form.Edit_Sifre));
  }
  if (!kabul) Bildiri(QStringLiteral("Hatalı kullanıcı adı veya şifre!"));
  return kabul;
}

}  // namespace belora::app
