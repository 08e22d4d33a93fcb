/*
 * Sends a series of ICMP echo requests to the selected module's address and writes one line per
 * request into the log, then shows the average round-trip time of the replies. Run stays inside
 * its loop for the whole series but runs nested event loops between requests, so the window keeps
 * painting and taking clicks. Because those loops can delete the page or the frozen widget,
 * QPointer guards are checked after each one. FRunning blocks a second Run started from inside
 * those loops. The finish lambda undoes the wait cursor and the freeze on every exit path.
 */
#include "app/netconfig/ping_page.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/common/messages.h"
#include "app/netconfig/page_tools.h"
#include "support/icmp_client.h"

namespace belora::app {

using namespace pages;

namespace {

// 32 bytes in the reply buffer: the text plus its padding.
const char kPayload[] = "Belora zil sistemi ping verisi..";
// Keeps the payload at exactly 32 bytes without its terminator, matching the "32 bytes" and
// "bytes=32" texts the log prints.
static_assert(sizeof kPayload - 1 == 32);

// Returns after Ms milliseconds while still delivering events, so anything a click can do, such as
// deleting the page, may happen before it returns.
void Wait_Pumping(int Ms) {
  QEventLoop loop;
  QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

TPingPage::TPingPage(std::function<netconfig::TDeviceInfo*()> Device, QWidget* Frozen, QWidget* parent)
    : QWidget(parent), FDevice(std::move(Device)), FFrozen(Frozen) {
  Btn_Ping = Make<QPushButton>(this, "Btn_Ping", QStringLiteral("Ping"));
  // Number gives 1 as the starting value; 4 overrides it as the default count.
  Ping_Sayisi = Number(this, "Ping_Sayisi", 1, 1000000);
  Ping_Sayisi->SetValue(4);
  Ping_Sayaci = Make<QLabel>(this, "Ping_Sayaci", QStringLiteral("/ 10000"));
  // The width is taken from a text wider than any counter value, so the label does not resize as
  // the counter grows.
  Ping_Sayaci->setMinimumWidth(Ping_Sayaci->fontMetrics().horizontalAdvance(QStringLiteral(" /  10000000")));
  Ping_Araligi = Number(this, "Ping_Araligi", 0, 60000);
  Ping_Araligi->SetValue(1000);
  Ping_Suresi = Number(this, "Ping_Suresi", 0, 60000);
  // Threshold for logging a reply, not for counting it. With the default 1, a reply of 0 ms is
  // averaged but not written.
  Ping_Suresi->SetValue(1);

  Ping_Kayit = Make<QPlainTextEdit>(this, "Ping_Kayit");
  Ping_Kayit->setReadOnly(true);
  Ping_Kayit->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  mono.setFamilies({QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  Ping_Kayit->setFont(mono);

  Ortalama_Ping = Make<QLabel>(this, "Ortalama_Ping", QStringLiteral("Ortalama Ping Süresi:  0,0000 ms"));
  QPalette red = Ortalama_Ping->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Ortalama_Ping->setPalette(red);
  // Stays hidden until a run gets past the device check.
  Ortalama_Ping->hide();

  auto* settings = new QGridLayout;
  settings->addWidget(Btn_Ping, 0, 0, 3, 1, Qt::AlignTop);
  settings->setColumnMinimumWidth(1, 12);
  settings->addWidget(new QLabel(QStringLiteral("Ping Sayısı"), this), 0, 2);
  settings->addWidget(Ping_Sayisi, 0, 3);
  settings->addWidget(Ping_Sayaci, 0, 4);
  settings->addWidget(new QLabel(QStringLiteral("Ping Aralığı"), this), 1, 2);
  settings->addWidget(Ping_Araligi, 1, 3);
  settings->addWidget(new QLabel(QStringLiteral("ms"), this), 1, 4);
  settings->addWidget(new QLabel(QStringLiteral("Süre >="), this), 2, 2);
  settings->addWidget(Ping_Suresi, 2, 3);
  settings->addWidget(new QLabel(QStringLiteral("göster"), this), 2, 4);
  settings->setColumnStretch(5, 1);

  auto* page = new QVBoxLayout(this);
  page->addLayout(settings);
  page->addWidget(Ping_Kayit, 1);
  page->addWidget(Ortalama_Ping);

  connect(Btn_Ping, &QPushButton::clicked, this, &TPingPage::Run);
}

void TPingPage::Run() {
  // Guards against a second click delivered by the nested event loops below while a run is in
  // progress.
  if (FRunning) return;
  FRunning = true;
  QPointer<TPingPage> alive(this);
  QPointer<QWidget> frozen(FFrozen);
  if (frozen) frozen->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor and re-enables the frozen widget on every exit. The page's own state and
  // signal are touched only if the page still exists.
  auto finish = [&] {
    if (alive) FRunning = false;
    QApplication::restoreOverrideCursor();
    if (frozen) frozen->setEnabled(true);
    if (alive) emit Finished();
  };

  const bool had_text = !Ping_Kayit->document()->isEmpty();
  Ping_Kayit->clear();
  // Lets the operator see the old replies go before new ones come.
  if (had_text) Wait_Pumping(250);
  // The page may have been deleted while events were pumped; only finish may run then.
  if (!alive) return finish();

  // The device is asked for at click time, so the run uses whichever module is selected then.
  netconfig::TDeviceInfo* device = FDevice();
  if (!device) {
    Mesaj_Goster(this, QStringLiteral("Lütfen, cihaz seçiniz!"), 48);
    return finish();
  }
  const std::string host = netconfig::IP_Text(device->Device_IP);
  const QString rule(54, QLatin1Char('-'));
  Ping_Kayit->appendPlainText(rule);
  Ping_Kayit->appendPlainText(QStringLiteral("Pinging %1 with 32 bytes of data:").arg(QString::fromStdString(host)));
  Ping_Kayit->appendPlainText(rule);
  Ortalama_Ping->hide();

  // Read once, so edits made to the boxes during a run do not affect that run.
  const int64_t count = Ping_Sayisi->Value(), interval = Ping_Araligi->Value(), shown_from = Ping_Suresi->Value();
  int64_t replies = 0;
  // Kept as a double so the average keeps its fraction. Replies of 3, 4 and 5 ms give 12/3, shown
  // as "4,00" with a comma.
  double sum = 0;
  TOrvICMPClient client;
  client.Host = host;
  for (int64_t i = 1; i <= count; ++i) {
    Ping_Sayaci->setText(QStringLiteral(" /  %1").arg(i));
    // A failed send ends the whole series only when ICMP is not permitted. Any other failure is
    // logged as a timeout and the loop goes on.
    if (!client.Ping(kPayload)) {
      if (client.Last_Result() == icmpCannotPing) {
        Ping_Kayit->appendPlainText(
            QStringLiteral("Ping gönderilemiyor: bu bilgisayarda ICMP paketi göndermeye izin yok."));
        break;
      }
      Ping_Kayit->appendPlainText(QStringLiteral("İstek zaman aşımına uğradı."));
    } else if (client.ICMPReply.Status != 0) {
      Ping_Kayit->appendPlainText(QStringLiteral("Hata: Ping işlemi başarısız! (%1)").arg(client.ICMPReply.Status));
    } else {
      const uint32_t t = client.ICMPReply.RoundTripTime;
      ++replies;
      sum += t;
      // With shown_from 0, a 0 ms reply is printed as "time<1ms"; with the default 1, it is
      // hidden.
      if (int64_t(t) >= shown_from)
        Ping_Kayit->appendPlainText(QStringLiteral("Reply from %1: bytes=32%2")
                                        .arg(QString::fromStdString(client.ICMPReply.FromIpAddress),
                                             t > 0 ? QStringLiteral(" time=%1ms").arg(t) : QStringLiteral(" time<1ms")));
    }
    // Lets the counter label repaint even when there is no wait between requests.
    QCoreApplication::processEvents();
    if (!alive) return finish();
    // There is no wait after the last request. An interval of 1000 waits 999 ms; an interval of 0
    // waits not at all.
    if (interval > 0 && i < count) {
      Wait_Pumping(int(interval - 1));
      if (!alive) return finish();
    }
  }

  // With no reply there is nothing to average: said in words, not as an empty number.
  Ortalama_Ping->setText(
      replies > 0 ? QStringLiteral("Ortalama Ping Süresi:  %1 ms")
                        .arg(QString::number(sum / double(replies), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
                  : QStringLiteral("Ortalama Ping Süresi:  yanıt alınamadı"));
  // Also reached after an ICMP-not-permitted break, which then shows the no-reply text if nothing
  // was answered.
  Ortalama_Ping->show();
  Ping_Kayit->appendPlainText(QString());
  finish();
}

}  // namespace belora::app
