// The module settings pages: what a record shows, where every edit lands, the rules the
// pages force on a record, the daylight grid, the script path dialog and the ping page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <map>

#include "app/common/messages.h"
#include "app/netconfig/address_row.h"
#include "app/netconfig/ntp_page.h"
#include "app/netconfig/ping_page.h"
#include "app/netconfig/script_dialog.h"
#include "netconfig/script_name.h"
#include "app/netconfig/settings_pages.h"
#include "netconfig/device_info.h"
#include "netconfig/regional.h"
#include "support/izaman.h"
#include "tests/appnet/appnet_test.h"
#include "widgets/number_box.h"

namespace belora::app {
namespace {

using namespace netconfig;
using TFields = std::map<QString, QString>;

// Starts from 0 so that only the time of day is encoded, with no date part added.
TDateTime Time_Of_Day(int Hour, int Minute) {
  TDateTime t = 0;
  iZaman::TryEncodeTime(Hour, Minute, 0, 0, t);
  return t;
}

// Builds the text "month/day/HH:MM". Sample()'s begin time, {3, 4, 03:00}, gives "3/4/03:00".
QString Daylight_Text(const TDaylightSavingTimeRec& R) {
  const TDateParts p = iZaman::DecodeDateTime(R.Time);
  return QStringLiteral("%1/%2/%3:%4")
      .arg(R.MonthOfYear)
      .arg(R.DayOfTheMonth)
      .arg(p.Hour, 2, 10, QLatin1Char('0'))
      .arg(p.Minute, 2, 10, QLatin1Char('0'));
}

// Every setting of a record by name, so a comparison names what changed.
TFields Fields(const TDeviceInfo& D) {
  // Each helper turns one field kind into text, so that every value compares as a string.
  auto ip = [](const TBytes& b) { return QString::fromStdString(IP_Text(b)); };
  auto mac = [](const TBytes& b) { return QString::fromStdString(MAC_Text(b)); };
  auto s = [](const std::string& t) { return QString::fromStdString(t); };
  // The int64 cast makes enums, bools and unsigned fields all print as plain numbers. For example,
  // Keep_Alive true becomes "1".
  auto n = [](auto v) { return QString::number(int64_t(v)); };
  // A std::map keeps its keys sorted, so Changes lists differences in name order, as in
  // "Calisma_Modu=0;Calisma_Protokolu=1".
  return {
      {"Device_Model", n(D.Device_Model)},
      {"Protocol_Type", n(D.Protocol_Type)},
      {"DHCP_Enable", n(D.DHCP_Enable)},
      {"Device_IP", ip(D.Device_IP)},
      {"Subnet_Mask", ip(D.Subnet_Mask)},
      {"Gateway_IP", ip(D.Gateway_IP)},
      {"DNS_IP0", ip(D.DNS_IP[0])},
      {"DNS_IP1", ip(D.DNS_IP[1])},
      {"Listen_Port", n(D.Listen_Port)},
      {"Cihaz_Adi", s(D.Cihaz_Adi)},
      {"Device_Id", n(D.Device_Id)},
      {"Sunucu_MAC", mac(D.Sunucu_MAC)},
      {"Sunucu_Portu", n(D.Sunucu_Portu)},
      {"Sunucu_IP", ip(D.Sunucu_IP)},
      {"Calisma_Protokolu", n(D.Calisma_Protokolu)},
      {"Calisma_Modu", n(D.Calisma_Modu)},
      {"TCP_MTU", n(D.TCP_MTU)},
      {"Web_Request", n(D.Web_Request)},
      {"Options.Web_Request", n(D.Device_Options.Web_Request)},
      {"Options.GLCD_CS_Swap", n(D.Device_Options.GLCD_CS_Swap)},
      {"Host_Name", s(D.Host_Name)},
      {"Script_Name", s(D.Script_Name)},
      {"Method", n(D.Method)},
      {"TimeOut", n(D.TimeOut)},
      {"Keep_Alive", n(D.Keep_Alive)},
      {"Baudrate", n(D.UART.Baudrate)},
      {"Parity", n(D.UART.Parity)},
      {"Data_Bits", n(D.UART.Data_Bits)},
      {"Stop_Bits", n(D.UART.Stop_Bits)},
      {"Break_Signal", n(D.UART.Break_Signal)},
      {"RTS", n(D.Flow_Control.RTS_Control)},
      {"DTR", n(D.Flow_Control.DTR_Control)},
      {"DSR", n(D.Flow_Control.DSR_Enable)},
      {"DCD", n(D.Flow_Control.DCD_Enable)},
      {"CTS", n(D.Flow_Control.CTS_Enable)},
      {"Bekleme_Suresi", n(D.Opsiyonlar.Bekleme_Suresi)},
      {"Miktar", n(D.Opsiyonlar.Miktar)},
      {"Gonderme_Isareti", n(D.Opsiyonlar.Gonderme_Isareti)},
      {"Bos_Zaman", n(D.Kapanma_Durumu.Bos_Zaman)},
      {"Kapanis_Kodu", n(D.Kapanma_Durumu.Kapanis_Kodu)},
      {"Her_Baglanti", n(D.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver)},
      {"Kati_TCP_Kurallari", n(D.Kati_TCP_Kurallari)},
      {"Veri_Bitince_Kapat", n(D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat)},
      {"Kapat_Suresi", n(D.TCP_Client_Veri_Bitti_Kapat_Suresi)},
      {"ADC_Hatti", n(D.ADC.Gonderme_Hatti)},
      {"ADC_Araligi", n(D.ADC.Veri_Gonderme_Araligi)},
      {"NTP_Name", s(D.NTP.Server_Name)},
      {"NTP_IP", ip(D.NTP.Server_IP)},
      {"NTP_Port", n(D.NTP.Server_Port)},
      {"NTP_MAC", mac(D.NTP.Sunucu_MAC)},
      {"NTP_Regional", n(D.NTP.Regional_Time_Difference)},
      {"NTP_Request", n(D.NTP.RequestTime)},
      {"DST_Enabled", n(D.NTP.Daylight_Saving_Time.Enabled)},
      {"DST_Begin", Daylight_Text(D.NTP.Daylight_Saving_Time.Begin_Time)},
      {"DST_End", Daylight_Text(D.NTP.Daylight_Saving_Time.End_Time)},
  };
}

// "name=value;..." of the fields that differ.
QString Changes(const TDeviceInfo& Before, const TDeviceInfo& After) {
  // Both maps come from Fields and hold the same keys, so at() always finds the name. Identical
  // records give an empty string.
  const TFields a = Fields(Before), b = Fields(After);
  QStringList out;
  for (const auto& [name, value] : b)
    if (a.at(name) != value) out << name + QLatin1Char('=') + value;
  return out.join(QLatin1Char(';'));
}

// A relay module with an analog input on 600-series firmware, set up as the pages keep
// it: a TCP server with the forced values already in place, every field distinct.
TDeviceInfo Sample() {
  // Each setting differs from its default, so any change a test makes shows up in Changes.
  TDeviceInfo D;
  D.Device_Model = TDeviceModel(87);
  D.Protocol_Type = cptDevice600;
  D.Device_IP = {10, 1, 2, 3};
  D.Subnet_Mask = {255, 255, 254, 0};
  D.Gateway_IP = {10, 1, 2, 1};
  D.DNS_IP = {TBytes{8, 8, 4, 4}, TBytes{1, 1, 1, 1}};
  D.Listen_Port = 4001;
  D.Cihaz_Adi = "Koridor";
  D.Device_Id = 123456789;
  D.Sunucu_MAC = {0x0A, 0x42, 0x4C, 1, 2, 3};
  D.Sunucu_Portu = 8080;
  D.Sunucu_IP = {10, 1, 2, 50};
  D.Calisma_Protokolu = cpTCP;
  D.Calisma_Modu = cmServer;
  D.TCP_MTU = 1365;
  D.Host_Name = "okul.example";
  D.Script_Name = "/zil/kayit.php?id=5";
  D.Method = mPost;
  D.TimeOut = 15;
  D.Keep_Alive = true;
  D.UART = {19200, 8, prtyOdd, stopbits2, false};
  D.Flow_Control = {dcDTREnable, true, true, rcRTSEnable, false};
  D.Kapanma_Durumu = {300, 0x0D0A, true};
  D.Opsiyonlar = {100, 512, 0x7E};
  D.Kati_TCP_Kurallari = true;
  D.TCP_Client_Veri_Bitti_Kapat_Suresi = 30;
  // Both the Ethernet and the UART bit are set. An edit to a single line therefore always changes
  // ADC_Hatti.
  D.ADC = {(1 << adcSLEthernet) | (1 << adcSLUART), 2000};
  D.NTP.Server_Name = "time.google.com";
  D.NTP.Server_IP = {216, 239, 35, 0};
  D.NTP.Server_Port = 123;
  D.NTP.Sunucu_MAC = {0, 0x1B, 0x21, 4, 5, 6};
  // An offset in seconds: 10800 = 3·3600, which the pages show as "UTC+03:00".
  D.NTP.Regional_Time_Difference = 10800;
  D.NTP.RequestTime = 60;
  // Begins in month 3 at 03:00 and ends in month 10 at 04:00, both on day 4. The grid shows day 4
  // as "Son Pazar".
  D.NTP.Daylight_Saving_Time = {true, {3, 4, Time_Of_Day(3, 0)}, {10, 4, Time_Of_Day(4, 0)}};
  return D;
}

// Uses qFatal when the name is not found. A misspelled control name then stops the run and is
// reported by name, rather than giving a null pointer to the caller.
template <class T = QWidget>
T* Find(const QWidget& Root, const char* Name) {
  T* w = Root.findChild<T*>(QLatin1String(Name));
  if (!w) qFatal("no control named %s", Name);
  return w;
}

// What a control shows, in one line.
QString Shown(QWidget* W) {
  // A check box is shown as "[x]" or "[ ]" followed by its caption, so both its state and its
  // caption are compared.
  if (auto* c = qobject_cast<QCheckBox*>(W)) return (c->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]")) + c->text();
  if (auto* c = qobject_cast<QComboBox*>(W)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(W)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(W)) return l->text();
  // A table is shown as its cells joined by "|" and its rows joined by ";". The two-row,
  // three-column daylight grid with no record reads "||;||".
  if (auto* g = qobject_cast<QTableWidget*>(W)) {
    QStringList rows;
    for (int r = 0; r < g->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < g->columnCount(); ++c) cells << g->item(r, c)->text();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
  }
  // Any other widget type reads as an empty string.
  return QString();
}

// An edit the way the operator makes it: a check box is clicked, a list entry picked,
// a box given a text.
void Edit(QWidget* W, const QString& Value) {
  // A check box is always clicked, whatever Value holds, so each use toggles it. A disabled box
  // fails the test, since an operator could not click it.
  if (auto* c = qobject_cast<QCheckBox*>(W)) {
    QVERIFY2(c->isEnabled(), "a disabled box cannot be clicked");
    c->click();
  } else if (auto* c = qobject_cast<QComboBox*>(W)) {
    // An editable list takes the text as typed. This is how values outside the list reach the
    // record.
    if (c->isEditable()) {
      c->setEditText(Value);
    } else {
      // A fixed list must contain the text exactly. If not, the failure prints the value that was
      // asked for.
      QVERIFY2(c->findText(Value) >= 0, qPrintable(Value));
      c->setCurrentIndex(c->findText(Value));
    }
  } else if (auto* e = qobject_cast<QLineEdit*>(W)) {
    e->setText(Value);
  }
}

// An edit that changes nothing still stores every page.
void Store_Unchanged(TSettingsPages& P) {
  // Two clicks leave the break flag where it started, while each click makes the pages store the
  // record once.
  auto* box = Find<QCheckBox>(P, "Check_Break");
  box->click();
  box->click();
}

using TSetup = std::function<void(TDeviceInfo&)>;

}  // namespace
}  // namespace belora::app

// Lets a TSetup be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(belora::app::TSetup)

namespace belora::app {
namespace {

class PagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row must hold in both directions: encoding the text gives the escaped form, and decoding
  // that form gives the text back.
  void urlEncoding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank") << "a b" << "a%20b";
    QTest::newRow("ampersand no longer splits a value") << "a&b" << "a%26b";
    QTest::newRow("plus and percent") << "1+1=2%" << "1%2B1=2%25";
    QTest::newRow("marks that stay") << "!#$'()*,-./:;=?@[]_~" << "!#$'()*,-./:;=?@[]_~";
    // The Turkish letters come out as one single-byte escape each, not as multi-byte UTF-8
    // sequences, though toStdString hands Url_Encode UTF-8.
    QTest::newRow("Turkish letters as ANSI bytes") << "çĞış" << "%E7%D0%FD%FE";
  }
  void urlEncoding() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(QString::fromStdString(Url_Encode(text.toStdString())), encoded);
    QCOMPARE(QString::fromStdString(Url_Decode(encoded.toStdString())), text);
  }

  // Decoding is lenient. "+" becomes a blank, lower-case hex is accepted, and a "%" without two
  // hex digits after it is kept as it is.
  void urlDecodingKeepsWhatIsNoEscape_data() {
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("text");
    QTest::newRow("plus is a blank") << "a+b" << "a b";
    QTest::newRow("lower-case hex") << "%c7%fe" << "Çş";
    QTest::newRow("percent at the end") << "100%" << "100%";
    QTest::newRow("one char after percent") << "x%4" << "x%4";
    QTest::newRow("no hex after percent") << "%zz1" << "%zz1";
  }
  void urlDecodingKeepsWhatIsNoEscape() {
    QFETCH(QString, encoded);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(Url_Decode(encoded.toStdString())), text);
  }

  void scriptNameSplitsAndJoins_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("joined");
    // Splitting decodes each value ("a%20b" becomes "a b"). Joining encodes them again.
    QTest::newRow("example") << "/a/b.php?x=1&y=a%20b" << "/a/b.php" << QStringList{"x=1", "y=a b"}
                             << "/a/b.php?x=1&y=a%20b";
    QTest::newRow("empty query dropped") << "/a.php?" << "/a.php" << QStringList{} << "/a.php";
    // A piece is split at its first "=" only, so the value can hold further "=" signs.
    QTest::newRow("value holding =") << "/a?k=b=c" << "/a" << QStringList{"k=b=c"} << "/a?k=b=c";
    // Pieces with an empty name are kept by Split_Script_Name but dropped by Join_Script_Name. A
    // trailing "&" leaves an empty piece, shown as "=".
    QTest::newRow("nameless pieces dropped on joining") << "/a?=1&x=2&" << "/a" << QStringList{"=1", "x=2", "="}
                                                        << "/a?x=2";
    // The split path keeps its blanks, while joining trims them.
    QTest::newRow("path only, blanks trimmed") << "  /a  " << "  /a  " << QStringList{} << "/a";
  }
  void scriptNameSplitsAndJoins() {
    QFETCH(QString, script);
    QFETCH(QString, path);
    QFETCH(QStringList, parameters);
    QFETCH(QString, joined);
    const TScriptParts parts = Split_Script_Name(script.toStdString());
    QCOMPARE(QString::fromStdString(parts.Path), path);
    QStringList got;
    for (const auto& p : parts.Parameters) got << QString::fromStdString(p.Name + "=" + p.Value);
    QCOMPARE(got, parameters);
    QCOMPARE(QString::fromStdString(Join_Script_Name(parts.Path, parts.Parameters)), joined);
  }

  // A 250-character path plus "?x=12345" would make 258 characters. The join stops at 255, leaving
  // "?x=12".
  void joinedScriptNameIsCutTo255() {
    const std::string path(250, 'p');
    QCOMPARE(Join_Script_Name(path, {{"x", "12345"}}), path + "?x=12");
  }

  // Each row gives a setup applied to Sample(), the control to read after the first show, and how
  // many show-and-store rounds to run. It also gives the field changes expected after those
  // rounds.
  void showAndStore_data() {
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<QString>("changes");
    const TSetup none = [](TDeviceInfo&) {};
    QTest::newRow("untouched sample") << none << "IP_Adr_4" << "3" << 1 << "";
    QTest::newRow("sample, shown twice") << none << "Combo_Bolgesel" << "UTC+03:00" << 2 << "";
    QTest::newRow("HTTP client becomes a TCP server")
        << TSetup([](TDeviceInfo& D) { D.Calisma_Protokolu = cpHTTP, D.Calisma_Modu = cmClient; }) << "Combo_Protokol"
        << "TCP Server" << 1 << "Calisma_Modu=0;Calisma_Protokolu=1";
    // Firmware older than the 300 series cannot do strict TCP. The box says so in its caption,
    // shows unchecked, and storing clears the flag.
    QTest::newRow("strict TCP unsupported before the 300 series")
        << TSetup([](TDeviceInfo& D) { D.Protocol_Type = cptOldDevice; }) << "Check_Tam_Denetim"
        << "[ ] Tam denetim (Bu özellik desteklenmiyor)" << 1 << "Kati_TCP_Kurallari=0";
    // On the first show the record is still a client, so the box shows checked. Storing forces a
    // TCP server, and the second round then clears the flag.
    QTest::newRow("close when idle: shown for a client, then the forced server clears it")
        << TSetup([](TDeviceInfo& D) {
             D.Protocol_Type = cptDevice400;
             D.Calisma_Modu = cmClient;
             D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = true;
           })
        << "Check_Veri_Yoksa_Kapat" << "[x] Veri yoksa bağlantıyı kapat" << 2 << "Calisma_Modu=0;Veri_Bitince_Kapat=0";
    QTest::newRow("close when idle needs firmware above the 300 series")
        << TSetup([](TDeviceInfo& D) {
             D.Protocol_Type = cptDevice301;
             D.Calisma_Modu = cmClient;
             D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = true;
           })
        << "Check_Veri_Yoksa_Kapat" << "[ ] Veri yoksa bağlantıyı kapat" << 1 << "Calisma_Modu=0;Veri_Bitince_Kapat=0";
    QTest::newRow("access module: unchecked LCD swap means GET")
        << TSetup([](TDeviceInfo& D) { D.Device_Model = dmAccessDevice, D.Method = mGetNoURLEncoded, D.ADC = {}; })
        << "Check_LCD_Swap" << "[ ] LCD Swap" << 1 << "Method=0";
    QTest::newRow("packed module: LCD swap and web mode in the options")
        << TSetup([](TDeviceInfo& D) {
             D.Device_Model = dmPanel, D.Protocol_Type = cptFIFOPack, D.TCP_MTU = 1000, D.ADC = {};
             D.Device_Options.GLCD_CS_Swap = true, D.Device_Options.Web_Request = true, D.Web_Request = true;
           })
        << "Check_LCD_Swap" << "[x] LCD Swap" << 1 << "Options.Web_Request=0";
    QTest::newRow("MTU of older firmware is 1365")
        << TSetup([](TDeviceInfo& D) { D.TCP_MTU = 1000; }) << "TCP_MTU" << "1365" << 1 << "TCP_MTU=1365";
    QTest::newRow("web mode and every-request answer forced")
        << TSetup([](TDeviceInfo& D) { D.Web_Request = true, D.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = false; })
        << "Check_Web_Modu" << "[ ] Web Modu" << 1 << "Her_Baglanti=1;Web_Request=0";
    QTest::newRow("CTS follows RTS hand-shaking")
        << TSetup([](TDeviceInfo& D) { D.Flow_Control.RTS_Control = rcRTSHandShake; }) << "Combo_RTS" << "El Sıkışma"
        << 1 << "CTS=1";
    QTest::newRow("DSR caption in data notify mode")
        << TSetup([](TDeviceInfo& D) { D.Flow_Control.DTR_Control = dcDTRDisable; }) << "Check_DSR"
        << "[x] Bağlantı Kontrol" << 1 << "";
    QTest::newRow("baud rate outside the list")
        << TSetup([](TDeviceInfo& D) { D.UART.Baudrate = 2000; }) << "Combo_Baudrate" << "2000" << 1 << "";
    QTest::newRow("update period outside the list")
        << TSetup([](TDeviceInfo& D) { D.NTP.RequestTime = 7; }) << "Combo_Periyot" << "7 dakika" << 1 << "";
    // The record holds the offset as an unsigned 32-bit value: -34200 s is -9.5 h, shown as
    // "UTC-09:30". Storing writes it back as the signed -34200.
    QTest::newRow("negative offset sent unsigned")
        << TSetup([](TDeviceInfo& D) { D.NTP.Regional_Time_Difference = int64_t(uint32_t(-34200)); })
        << "Combo_Bolgesel" << "UTC-09:30" << 1 << "NTP_Regional=-34200";
    QTest::newRow("analog readings over Ethernet only")
        << TSetup([](TDeviceInfo& D) { D.ADC.Gonderme_Hatti = 1 << adcSLEthernet; }) << "Combo_Gonderim_Hatti"
        << "Ethernet" << 1 << "";
    QTest::newRow("analog readings over the serial channel only")
        << TSetup([](TDeviceInfo& D) { D.ADC.Gonderme_Hatti = 1 << adcSLUART; }) << "Combo_Gonderim_Hatti"
        << "Seri Kanal" << 1 << "";
    QTest::newRow("analog input of a model without one")
        << TSetup([](TDeviceInfo& D) { D.Device_Model = TDeviceModel(14); }) << "Check_Analog"
        << "[ ] Analog Sensör Kullanımı" << 1 << "ADC_Hatti=0";
    // A value with no list entry shows an empty selection. It is left in the record rather than
    // being replaced by an entry.
    QTest::newRow("parity the list has no entry for is kept")
        << TSetup([](TDeviceInfo& D) { D.UART.Parity = TUARTParity(5); }) << "Combo_Parity" << "" << 1 << "";
    QTest::newRow("method the list has no entry for is kept")
        << TSetup([](TDeviceInfo& D) { D.Method = TMethod(7); }) << "Combo_Metod" << "" << 1 << "";
    // Only the first 63 characters are shown, and storing keeps just those.
    QTest::newRow("host name longer than 63")
        << TSetup([](TDeviceInfo& D) { D.Host_Name = std::string(70, 'h'); }) << "Alan_Adi" << QString(63, 'h') << 1
        << "Host_Name=" + QString(63, 'h');
    // With month 13 the end row shows no month and no time, but still a day. The record is stored
    // back unchanged.
    QTest::newRow("daylight rows: invalid month leaves time empty")
        << TSetup([](TDeviceInfo& D) { D.NTP.Daylight_Saving_Time.End_Time.MonthOfYear = 13; }) << "Grid_Gun_Isigi"
        << "Mart|Son Pazar|03:00;|Son Pazar|" << 1 << "";
    // What no module can mean is shown as invalid, and stored back as it came.
    QTest::newRow("impossible baud rate")
        << TSetup([](TDeviceInfo& D) { D.UART.Baudrate = int32_t(0xFFFFFFFFu); }) << "Combo_Baudrate"
        << "geçersiz (4294967295)" << 2 << "";
    QTest::newRow("impossible regional offset")
        << TSetup([](TDeviceInfo& D) { D.NTP.Regional_Time_Difference = 0x80000000u; }) << "Bolgesel_Fark"
        << "geçersiz (2147483648)" << 2 << "";
    QTest::newRow("impossible update period")
        << TSetup([](TDeviceInfo& D) { D.NTP.RequestTime = 0xFFFFFFFFu; }) << "Combo_Periyot"
        << "geçersiz (4294967295)" << 2 << "";
    // The time is counted in days, so 65535/(24·60) is 65535 minutes. That is past the 1440
    // minutes of a day, so the grid names it invalid.
    QTest::newRow("impossible daylight-saving time")
        << TSetup([](TDeviceInfo& D) { D.NTP.Daylight_Saving_Time.Begin_Time.Time = 65535.0 / (24 * 60); })
        << "Grid_Gun_Isigi" << "Mart|Son Pazar|geçersiz (65535);Ekim|Son Pazar|04:00" << 2 << "";
    // The id is read as seconds. 366 days after 1 January 2000, a leap year, is 1 January 2001,
    // and 3600 + 62 s adds 01:01:02.
    QTest::newRow("device time of the id")
        << TSetup([](TDeviceInfo& D) { D.Device_Id = 86400 * 366 + 3600 + 62; }) << "Cihaz_Zamani"
        << "01.01.2001  01:01:02" << 1 << "";
  }
  void showAndStore() {
    QFETCH(TSetup, setup);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(int, cycles);
    QFETCH(QString, changes);
    TDeviceInfo D = Sample();
    setup(D);
    // Copied before any showing, so changes made by storing are measured from the setup's record.
    const TDeviceInfo before = D;
    TSettingsPages pages;
    for (int i = 0; i < cycles; ++i) {
      pages.Show_Device(&D);
      // Only the first show is compared. Later rounds exist to show what storing again does to the
      // record.
      if (i == 0) QCOMPARE(Shown(Find(pages, qPrintable(control))), shown);
      Store_Unchanged(pages);
    }
    QCOMPARE(Changes(before, D), changes);
  }

  // Each row edits one control the way the operator would, then lists the only field changes
  // allowed.
  void editLandsInItsField_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("changes");
    QTest::newRow("DHCP") << "Check_DHCP" << "" << "DHCP_Enable=1";
    QTest::newRow("device IP") << "IP_Adr_4" << "77" << "Device_IP=10.1.2.77";
    // The mask's third octet changes from 254 to 255, giving 255.255.255.0.
    QTest::newRow("mask") << "Mask_Adr_3" << "255" << "Subnet_Mask=255.255.255.0";
    QTest::newRow("gateway") << "Gateway_Adr_1" << "192" << "Gateway_IP=192.1.2.1";
    QTest::newRow("DNS") << "DNS1_Adr_2" << "9" << "DNS_IP0=8.9.4.4";
    QTest::newRow("second DNS") << "DNS2_Adr_4" << "2" << "DNS_IP1=1.1.1.2";
    QTest::newRow("port") << "Dinleme_Portu" << "5001" << "Listen_Port=5001";
    QTest::newRow("name trimmed") << "Cihaz_Adi" << "  Bahçe " << "Cihaz_Adi=Bahçe";
    QTest::newRow("id") << "Cihaz_Id" << "4294967295" << "Device_Id=4294967295";
    QTest::newRow("server port") << "Sunucu_Portu" << "9090" << "Sunucu_Portu=9090";
    QTest::newRow("server IP") << "Sunucu_IP_Adr_1" << "172" << "Sunucu_IP=172.1.2.50";
    QTest::newRow("MTU") << "TCP_MTU" << "1200" << "TCP_MTU=1200";
    QTest::newRow("host trimmed") << "Alan_Adi" << " ornek.com.tr " << "Host_Name=ornek.com.tr";
    QTest::newRow("method") << "Combo_Metod" << "GET  (URL Kodlamasız)" << "Method=2";
    QTest::newRow("time-out") << "Timeout" << "65535" << "TimeOut=65535";
    QTest::newRow("baud rate in the list") << "Combo_Baudrate" << "9600" << "Baudrate=9600";
    QTest::newRow("baud rate typed") << "Combo_Baudrate" << "31250" << "Baudrate=31250";
    // Text that is not a number is stored as a baud rate of 0.
    QTest::newRow("baud rate not a number") << "Combo_Baudrate" << "hızlı" << "Baudrate=0";
    QTest::newRow("parity") << "Combo_Parity" << "Even" << "Parity=2";
    QTest::newRow("data bits") << "Combo_Data_Bits" << "5" << "Data_Bits=5";
    // The stop-bits list stores the entry's position, so the entry "1" is stored as 0.
    QTest::newRow("stop bits") << "Combo_Stop_Bits" << "1" << "Stop_Bits=0";
    QTest::newRow("break") << "Check_Break" << "" << "Break_Signal=1";
    // Choosing RTS hand-shaking also turns CTS on.
    QTest::newRow("RTS hand-shaking sets CTS") << "Combo_RTS" << "El Sıkışma" << "CTS=1;RTS=2";
    QTest::newRow("DTR") << "Combo_DTR" << "El Sıkışma" << "DTR=2";
    // Edit toggles a check box, and both DSR and DCD start set in Sample(), so each click clears
    // one.
    QTest::newRow("DSR") << "Check_DSR" << "" << "DSR=0";
    QTest::newRow("DCD") << "Check_DCD" << "" << "DCD=0";
    QTest::newRow("wait") << "Bekleme_Suresi" << "250" << "Bekleme_Suresi=250";
    QTest::newRow("amount") << "Miktar" << "1024" << "Miktar=1024";
    // The marker is read as hexadecimal: "0D" is 13. An empty box stores 0.
    QTest::newRow("marker") << "Gonderme_Isareti" << "0D" << "Gonderme_Isareti=13";
    QTest::newRow("marker not hex") << "Gonderme_Isareti" << "" << "Gonderme_Isareti=0";
    QTest::newRow("idle time") << "Bos_Zaman" << "60" << "Bos_Zaman=60";
    // Also hexadecimal: DEADBEEF is 3735928559.
    QTest::newRow("closing code") << "Kapanis_Kodu" << "DEADBEEF" << "Kapanis_Kodu=3735928559";
    QTest::newRow("strict TCP") << "Check_Tam_Denetim" << "" << "Kati_TCP_Kurallari=0";
    QTest::newRow("close after seconds") << "Kapat_Suresi" << "9999" << "Kapat_Suresi=9999";
    QTest::newRow("analog off") << "Check_Analog" << "" << "ADC_Hatti=0";
    // A single line stores only its own bit, 1<<adcSLEthernet = 2 and 1<<adcSLUART = 4, replacing
    // Sample()'s two bits.
    QTest::newRow("analog over Ethernet") << "Combo_Gonderim_Hatti" << "Ethernet" << "ADC_Hatti=2";
    QTest::newRow("analog over the serial channel") << "Combo_Gonderim_Hatti" << "Seri Kanal" << "ADC_Hatti=4";
    QTest::newRow("analog interval") << "Veri_Araligi" << "4294967295" << "ADC_Araligi=4294967295";
    QTest::newRow("NTP name trimmed") << "Combo_NTP_Sunucu" << " pool.ntp.org " << "NTP_Name=pool.ntp.org";
    QTest::newRow("NTP IP") << "NTP_IP_Adr_4" << "8" << "NTP_IP=216.239.35.8";
    QTest::newRow("NTP port") << "NTP_Portu" << "1123" << "NTP_Port=1123";
    // 5·3600 + 45·60 = 20700 seconds.
    QTest::newRow("regional offset") << "Combo_Bolgesel" << "UTC+05:45" << "NTP_Regional=20700";
    // The update period is stored in minutes: 24 hours is 1440.
    QTest::newRow("update period") << "Combo_Periyot" << "24 saat" << "NTP_Request=1440";
    QTest::newRow("daylight saving") << "Check_Gun_Isigi" << "" << "DST_Enabled=0";
  }
  void editLandsInItsField() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, changes);
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    QSignalSpy stored(&pages, &TSettingsPages::Device_Stored);
    Edit(Find(pages, qPrintable(control)), value);
    // Compared with a fresh Sample(), since D itself has been edited. The signal must also have
    // fired at least once.
    QCOMPARE(Changes(Sample(), D), changes);
    QVERIFY(!stored.isEmpty());
  }

  void nothingIsStoredWithoutRecord() {
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    // Showing null releases the record. Edits made after that must neither reach it nor emit
    // Device_Stored.
    pages.Show_Device(nullptr);
    QSignalSpy stored(&pages, &TSettingsPages::Device_Stored);
    Edit(Find(pages, "Cihaz_Adi"), QStringLiteral("Başka"));
    Edit(Find(pages, "Check_DHCP"), QString());
    QVERIFY(stored.isEmpty());
    QCOMPARE(Changes(Sample(), D), QString());
  }

  // Each row gives the text a control shows after the pages have been cleared.
  void clearedPages_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("IP") << "IP_Adr" << "0.0.0.0";
    QTest::newRow("DHCP") << "Check_DHCP" << "[ ] Otomatik olarak bir IP adresi al";
    QTest::newRow("port") << "Dinleme_Portu" << "0";
    QTest::newRow("baud rate") << "Combo_Baudrate" << "230400";
    QTest::newRow("parity") << "Combo_Parity" << "None";
    QTest::newRow("data bits") << "Combo_Data_Bits" << "8";
    QTest::newRow("stop bits") << "Combo_Stop_Bits" << "1";
    QTest::newRow("protocol") << "Combo_Protokol" << "TCP Server";
    QTest::newRow("marker") << "Gonderme_Isareti" << "00";
    QTest::newRow("closing code") << "Kapanis_Kodu" << "00";
    QTest::newRow("close when idle") << "Check_Veri_Yoksa_Kapat" << "[ ] Veri yoksa bağlantıyı kapat";
    QTest::newRow("script") << "Dosya_Yolu" << "";
    QTest::newRow("id") << "Cihaz_Id" << "0";
    QTest::newRow("device time") << "Cihaz_Zamani" << "";
    QTest::newRow("server MAC") << "Sunucu_MAC" << "00-00-00-00-00-00";
    QTest::newRow("method") << "Combo_Metod" << "GET";
    QTest::newRow("analog") << "Combo_Gonderim_Hatti" << "Tümü";
    QTest::newRow("NTP name") << "Combo_NTP_Sunucu" << "";
    QTest::newRow("NTP MAC") << "NTP_MAC" << "";
    QTest::newRow("no period") << "Combo_Periyot" << "";
    QTest::newRow("no offset") << "Combo_Bolgesel" << "";
    QTest::newRow("daylight rows") << "Grid_Gun_Isigi" << "||;||";
  }
  void clearedPages() {
    QFETCH(QString, control);
    QFETCH(QString, shown);
    TDeviceInfo D = Sample();
    // Values that differ from the cleared defaults: a period outside the list and DHCP on.
    // Clearing must therefore reset them.
    D.NTP.RequestTime = 7;
    D.DHCP_Enable = true;
    TSettingsPages pages;
    pages.Show_Device(&D);
    pages.Show_Device(nullptr);
    QWidget* w = Find(pages, qPrintable(control));
    // An address row is read through its own Text(), which Shown does not handle.
    QCOMPARE(qobject_cast<TAdresSatiri*>(w) ? qobject_cast<TAdresSatiri*>(w)->Text() : Shown(w), shown);
  }

  void dhcpDisablesTheStaticAddresses() {
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    // The five static address rows and their five captions: ten flags in all, each "1" while
    // enabled.
    const char* rows[] = {"IP_Adr", "Mask_Adr", "Gateway_Adr", "DNS1_Adr", "DNS2_Adr"};
    const char* labels[] = {"Cihaz IP Adresi", "Alt Ağ Maskesi", "Varsayılan Ağ Geçidi", "DNS Sunucu Adresi",
                            "2.DNS Sunucu"};
    auto enabled = [&] {
      QStringList out;
      for (const char* r : rows) out << QString::number(Find(pages, r)->isEnabled());
      // Captions are found by their exact text among all labels on the pages.
      for (QLabel* l : pages.findChildren<QLabel*>())
        for (const char* caption : labels)
          if (l->text() == QString::fromUtf8(caption)) out << QString::number(l->isEnabled());
      return out.join(QString());
    };
    QCOMPARE(enabled(), QStringLiteral("1111111111"));
    Find<QCheckBox>(pages, "Check_DHCP")->click();
    QCOMPARE(enabled(), QStringLiteral("0000000000"));
    // DHCP leaves the listening port editable.
    QVERIFY(Find(pages, "Dinleme_Portu")->isEnabled());
    D.DHCP_Enable = false;
    // Showing a record with DHCP off enables the rows again, without another click.
    pages.Show_Device(&D);
    QCOMPARE(enabled(), QStringLiteral("1111111111"));
  }

  // Each row is a record that storing would change. Showing it alone must change nothing.
  void showingChangesNothing_data() {
    QTest::addColumn<TSetup>("setup");
    QTest::newRow("sample") << TSetup([](TDeviceInfo&) {});
    QTest::newRow("HTTP client") << TSetup([](TDeviceInfo& D) { D.Calisma_Protokolu = cpHTTP, D.Calisma_Modu = cmClient; });
    QTest::newRow("older firmware's MTU and web mode")
        << TSetup([](TDeviceInfo& D) { D.TCP_MTU = 1000, D.Web_Request = true; });
    QTest::newRow("analog input of a model without one") << TSetup([](TDeviceInfo& D) { D.Device_Model = TDeviceModel(14); });
    QTest::newRow("host name longer than 63") << TSetup([](TDeviceInfo& D) { D.Host_Name = std::string(70, 'h'); });
  }
  void showingChangesNothing() {
    QFETCH(TSetup, setup);
    TDeviceInfo D = Sample();
    setup(D);
    const TDeviceInfo before = D;
    TSettingsPages pages;
    pages.Show_Device(&D);
    // The record is shown again after service mode is switched on, which must not store it either.
    pages.Set_Service_Mode(true);
    pages.Show_Device(&D);
    QCOMPARE(Changes(before, D), QString());
  }
  // With an HTTP client record, the checks read the controls as the forced TCP server leaves them.
  void protocolEnabling_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("enabled");
    // Port No, server port, idle time, strict TCP, close when idle, every request, HTTP, Keep-Alive shown
    QTest::newRow("TCP server, 600 series") << 87 << int(cptDevice600) << "1,0,1,1,0,1,0,0";
    // Old firmware also disables strict TCP. Everything else matches the 600 series.
    QTest::newRow("TCP server, old firmware") << 87 << int(cptOldDevice) << "1,0,1,0,0,1,0,0";
    // A panel keeps the Keep-Alive box in view. The other two models hide it.
    QTest::newRow("panel keeps Keep-Alive in view") << int(dmPanel) << int(cptDevice600) << "1,0,1,1,0,1,0,1";
  }
  void protocolEnabling() {
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QString, enabled);
    TDeviceInfo D = Sample();
    D.Device_Model = TDeviceModel(model);
    D.Protocol_Type = TCommProtocolType(type);
    D.Calisma_Protokolu = cpHTTP;
    D.Calisma_Modu = cmClient;
    TSettingsPages pages;
    pages.Show_Device(&D);
    QStringList got;
    for (const char* name : {"Dinleme_Portu", "Sunucu_Portu", "Bos_Zaman", "Check_Tam_Denetim", "Check_Veri_Yoksa_Kapat",
                             "Check_Olumlu_Yanit", "HTTP_Grubu"})
      got << QString::number(Find(pages, name)->isEnabled());
    // Keep-Alive is judged by visibility, not by whether it is enabled.
    got << QString::number(!Find(pages, "Check_Keep_Alive")->isHidden());
    QCOMPARE(got.join(QLatin1Char(',')), enabled);
  }

  void addressRowTakesTypedAddress() {
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    // The window must be active for focus, and so for key clicks, to reach the boxes.
    pages.show();
    QVERIFY(QTest::qWaitForWindowActive(&pages));
    auto* first = Find<QLineEdit>(pages, "IP_Adr_1");
    first->setFocus();
    first->selectAll();
    // Each key goes where the focus is by then, as a keyboard's would.
    for (QChar c : QStringLiteral("192.168.1.20")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(IP_Text(D.Device_IP), std::string("192.168.1.20"));
    // The pages' Shown_IP reads the same address that the record now holds.
    QCOMPARE(pages.Shown_IP(), QStringLiteral("192.168.1.20"));
  }

  // Picks from the cell's list, or types into it, and confirms with Enter.
  static void Edit_Cell(QTableWidget* Grid, int Row, int Column, const QString& Value) {
    // Opens the cell's delegate editor, either a list or a line edit, and fetches it through its
    // model index.
    Grid->setCurrentCell(Row, Column);
    Grid->editItem(Grid->item(Row, Column));
    QWidget* editor = Grid->indexWidget(Grid->model()->index(Row, Column));
    // QVERIFY inside this helper returns from the helper only. The test goes on and fails at its
    // own comparisons.
    QVERIFY(editor);
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
      QVERIFY2(list->findText(Value) >= 0, qPrintable(Value));
      list->setCurrentIndex(list->findText(Value));
    } else {
      qobject_cast<QLineEdit*>(editor)->setText(Value);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits queued
  }

  // Each row edits one cell. It lists the record change, which is empty when the input is refused,
  // and what the grid shows afterwards.
  void daylightGridWritesTheRecord_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("shown");
    // "Nisan" stores month 4.
    QTest::newRow("begin month") << 0 << 0 << "Nisan" << "DST_Begin=4/4/03:00" << "Nisan|Son Pazar|03:00;Ekim|Son Pazar|04:00";
    // "İlk Pazartesi" stores day 11.
    QTest::newRow("end day") << 1 << 1 << "İlk Pazartesi" << "DST_End=10/11/04:00"
                             << "Mart|Son Pazar|03:00;Ekim|İlk Pazartesi|04:00";
    // A time typed without a leading zero is accepted: "2:30" is stored and shown as 02:30.
    QTest::newRow("end time") << 1 << 2 << "2:30" << "DST_End=10/4/02:30" << "Mart|Son Pazar|03:00;Ekim|Son Pazar|02:30";
    // 25:00 is no time of day. The record and the grid keep 03:00.
    QTest::newRow("time that is none") << 0 << 2 << "25:00" << "" << "Mart|Son Pazar|03:00;Ekim|Son Pazar|04:00";
  }
  void daylightGridWritesTheRecord() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, changes);
    QFETCH(QString, shown);
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    pages.show();
    auto* grid = Find<QTableWidget>(pages, "Grid_Gun_Isigi");
    QVERIFY(grid->isEnabled());
    Edit_Cell(grid, row, column, value);
    QCOMPARE(Changes(Sample(), D), changes);
    QCOMPARE(Shown(grid), shown);
  }

  void daylightDayListRunsMondayToSunday() {
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    pages.show();
    auto* grid = Find<QTableWidget>(pages, "Grid_Gun_Isigi");
    grid->editItem(grid->item(0, 1));
    auto* list = qobject_cast<QComboBox*>(grid->indexWidget(grid->model()->index(0, 1)));
    QVERIFY(list);
    // The day list has 28 entries. Its positions differ from the stored day numbers: Sample()'s
    // day 4 is the entry "Son Pazar".
    QCOMPARE(list->count(), 28);
    QCOMPARE(list->itemText(0), QStringLiteral("İlk Pazartesi"));
    QCOMPARE(list->itemText(23), QStringLiteral("Son Cumartesi"));
    QCOMPARE(list->itemText(24), QStringLiteral("İlk Pazar"));
    QCOMPARE(list->currentText(), QStringLiteral("Son Pazar"));
    // Closes the editor opened above, so it is not left open over the grid.
    grid->closePersistentEditor(grid->item(0, 1));
  }

  void daylightGridFollowsItsCheck() {
    TDeviceInfo D = Sample();
    TSettingsPages pages;
    pages.Show_Device(&D);
    auto* grid = Find(pages, "Grid_Gun_Isigi");
    QVERIFY(grid->isEnabled());
    // Unchecking disables the grid and clears the flag in the record at the same moment.
    Find<QCheckBox>(pages, "Check_Gun_Isigi")->click();
    QVERIFY(!grid->isEnabled());
    QVERIFY(!D.NTP.Daylight_Saving_Time.Enabled);
  }

  void daylightGridRefusedWithoutRecord() {
    TMesajKaydedici messages;
    TSettingsPages pages;
    auto* grid = Find<QTableWidget>(pages, "Grid_Gun_Isigi");
    // Editing a cell with no record shown raises a notice, and the cell goes back to empty.
    grid->item(0, 0)->setText(QStringLiteral("Mart"));
    QCOMPARE(messages.Metinler(), QStringList{QStringLiteral("Lütfen, bir cihaz seçiniz.")});
    QCOMPARE(messages.Mesajlar.front().Tur, TMesajTuru::Bildiri);
    QCOMPARE(Shown(grid), QStringLiteral("||;||"));
  }

  void scriptDialogEditsTheParameters() {
    TDeviceInfo D = Sample();
    D.Script_Name = "/a/b.php?x=1&y=a%20b";
    TSettingsPages pages;
    pages.Show_Device(&D);
    // A TCP server keeps the HTTP fields disabled; the dialog itself is what is tested.
    Find(pages, "HTTP_Grubu")->setEnabled(true);
    auto* button = Find<QPushButton>(pages, "Btn_Dosya_Yolu");
    // Reads each grid row as "name=value".
    auto rows = [](TFormNetworkParametreIslemleri* f) {
      QStringList out;
      for (int r = 0; r < f->Grid_Parametreler->rowCount(); ++r)
        out << f->Grid_Parametreler->item(r, 0)->text() + "=" + f->Grid_Parametreler->item(r, 1)->text();
      return out;
    };

    QStringList opened;
    // Sets the steps to run on the dialog once it opens modally, before the button click that
    // opens it.
    test::When_Modal<TFormNetworkParametreIslemleri>([&](TFormNetworkParametreIslemleri* f) {
      opened = QStringList{f->Edit_Dosya_Yolu->text()} + rows(f);
      QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
    });
    button->click();
    // The dialog shows the path and the decoded values. OK with no edits writes back the same
    // Script_Name.
    QCOMPARE(opened, (QStringList{"/a/b.php", "x=1", "y=a b"}));
    QCOMPARE(D.Script_Name, std::string("/a/b.php?x=1&y=a%20b"));

    // A value holding "&" and a Turkish letter; the added row is the selected one.
    int selected = -1;
    // Sets the value to "a&b", adds a row, which becomes current as row 2, fills that row with
    // z=ç, then deletes row 1 (y) before OK.
    test::When_Modal<TFormNetworkParametreIslemleri>([&](TFormNetworkParametreIslemleri* f) {
      f->Grid_Parametreler->item(0, 1)->setText(QStringLiteral("a&b"));
      QTest::mouseClick(f->Btn_Parametre_Ekle, Qt::LeftButton);
      selected = f->Grid_Parametreler->currentRow();
      f->Grid_Parametreler->item(2, 0)->setText(QStringLiteral("z"));
      f->Grid_Parametreler->item(2, 1)->setText(QStringLiteral("ç"));
      f->Grid_Parametreler->selectRow(1);
      QTest::mouseClick(f->Btn_Parametre_Sil, Qt::LeftButton);
      QTest::mouseClick(f->Btn_Tamam, Qt::LeftButton);
    });
    button->click();
    QCOMPARE(selected, 2);
    // "&" inside a value is escaped as %26, so it no longer splits the value. ç becomes the single
    // escape %E7.
    QCOMPARE(D.Script_Name, std::string("/a/b.php?x=a%26b&z=%E7"));
    QCOMPARE(Find<QLineEdit>(pages, "Dosya_Yolu")->text(), QStringLiteral("/a/b.php?x=a%26b&z=%E7"));
    // The script box's tooltip carries the same full text as the box.
    QCOMPARE(Find<QLineEdit>(pages, "Dosya_Yolu")->toolTip(), QStringLiteral("/a/b.php?x=a%26b&z=%E7"));

    // Reopened, the value is whole again; cancelling leaves the record alone.
    test::When_Modal<TFormNetworkParametreIslemleri>([&](TFormNetworkParametreIslemleri* f) {
      opened = QStringList{f->Edit_Dosya_Yolu->text()} + rows(f);
      f->Edit_Dosya_Yolu->setText(QStringLiteral("/baska.php"));
      QTest::mouseClick(f->Btn_Iptal, Qt::LeftButton);
    });
    button->click();
    // Reopened, the values are decoded whole: "a&b" and "ç".
    QCOMPARE(opened, (QStringList{"/a/b.php", "x=a&b", "z=ç"}));
    QCOMPARE(D.Script_Name, std::string("/a/b.php?x=a%26b&z=%E7"));
  }

  void scriptDialogStartsWithOneEmptyRow() {
    TDeviceInfo D = Sample();
    D.Script_Name.clear();
    TSettingsPages pages;
    pages.Show_Device(&D);
    int rows = -1;
    test::When_Modal<TFormNetworkParametreIslemleri>([&](TFormNetworkParametreIslemleri* f) {
      // An empty script still gives the grid one row to type into.
      rows = f->Grid_Parametreler->rowCount();
      f->Edit_Dosya_Yolu->setText(QStringLiteral("  /zil.php  "));
      // Escape closes the dialog as a cancel, so the typed path is never stored.
      QTest::keyClick(f, Qt::Key_Escape);
    });
    Find(pages, "HTTP_Grubu")->setEnabled(true);
    Find<QPushButton>(pages, "Btn_Dosya_Yolu")->click();
    QCOMPARE(rows, 1);
    QCOMPARE(D.Script_Name, std::string());
  }

  void scriptDialogNeedsAModule() {
    TMesajKaydedici messages;
    TSettingsPages pages;
    Find<QPushButton>(pages, "Btn_Dosya_Yolu")->click();
    // With no record, the button only warns. This is a warning, while the daylight grid's case was
    // a notice.
    QCOMPARE(messages.Metinler(), QStringList{QStringLiteral("Lütfen, bir cihaz seçiniz!")});
    QCOMPARE(messages.Mesajlar.front().Tur, TMesajTuru::Uyari);
  }

  // Each row says whether a record is shown, the reply-time threshold for printing lines, how many
  // reply lines appear and which message, if any, is raised.
  void ping_data() {
    QTest::addColumn<bool>("module");
    QTest::addColumn<int>("shown_from");
    QTest::addColumn<int>("reply_lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("every reply shown") << true << 0 << 3 << "";
    // No reply takes 60000 ms, so none is printed. The average is still computed from every reply.
    QTest::newRow("replies under the threshold still count") << true << 60000 << 0 << "";
    QTest::newRow("no module") << false << 0 << 0 << "Lütfen, cihaz seçiniz!";
  }
  void ping() {
    QFETCH(bool, module);
    QFETCH(int, shown_from);
    QFETCH(int, reply_lines);
    QFETCH(QString, message);
    TMesajKaydedici messages;
    TDeviceInfo D = Sample();
    D.Device_IP = {127, 0, 0, 1};
    TSettingsPages pages;
    pages.Show_Device(module ? &D : nullptr);
    TPingPage* page = pages.Ping_Page();
    page->Ping_Sayisi->SetValue(3);
    page->Ping_Araligi->SetValue(0);
    page->Ping_Suresi->SetValue(shown_from);
    // Text from an earlier run, which starting a new ping must clear.
    page->Ping_Kayit->setPlainText(QStringLiteral("önceki çalışma"));
    QSignalSpy finished(&pages, &TSettingsPages::Ping_Finished);
    bool frozen_meanwhile = false;
    // A zero-delay timer runs while the ping is processing events, and records whether the pages
    // were disabled during the run.
    QTimer::singleShot(0, &pages, [&] { frozen_meanwhile = !pages.isEnabled(); });
    page->Btn_Ping->click();

    const QString log = page->Ping_Kayit->toPlainText();
    // A log mentioning ICMP means no ICMP socket could be opened here, so the rest cannot be
    // judged.
    if (log.contains(QStringLiteral("ICMP"))) QSKIP("this machine allows no ICMP socket");
    QCOMPARE(finished.count(), 1);
    QVERIFY(pages.isEnabled());
    QVERIFY(frozen_meanwhile);
    QVERIFY(!log.contains(QStringLiteral("önceki")));
    QCOMPARE(messages.Metinler(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!module) {
      QVERIFY(page->Ortalama_Ping->isHidden());
      return;
    }
    const QStringList lines = log.split(QLatin1Char('\n'));
    // The log starts with a 54-dash rule, the "Pinging … with 32 bytes" line and another rule.
    QCOMPARE(lines.mid(0, 3), (QStringList{QString(54, '-'), "Pinging 127.0.0.1 with 32 bytes of data:", QString(54, '-')}));
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Reply from 127\\.0\\.0\\.1: bytes=32 time(<1|=\\d+)ms$"))).size(),
             reply_lines);
    // The header's 3 lines, one line per printed reply, and a final empty line from the trailing
    // newline.
    QCOMPARE(lines.size(), 3 + reply_lines + 1);  // the closing empty line
    QVERIFY(!page->Ortalama_Ping->isHidden());
    // The average uses a comma as its decimal sign and shows two digits after it.
    QVERIFY2(QRegularExpression(QStringLiteral("^Ortalama Ping Süresi:  \\d+,\\d\\d ms$"))
                 .match(page->Ortalama_Ping->text())
                 .hasMatch(),
             qPrintable(page->Ortalama_Ping->text()));
    // The counter reads " /  3" after the run, with the set count of 3.
    QCOMPARE(page->Ping_Sayaci->text(), QStringLiteral(" /  3"));
  }

  // An address with no route answers nothing: the average says so instead of an empty number.
  void pingWithoutAReplyHasNoAverage() {
    if (!test::Own_Network()) QSKIP("pings an unrouted address only inside a network namespace of our own");
    TDeviceInfo D = Sample();
    D.Device_IP = {10, 99, 0, 1};
    TSettingsPages pages;
    pages.Show_Device(&D);
    TPingPage* page = pages.Ping_Page();
    page->Ping_Sayisi->SetValue(2);
    page->Ping_Araligi->SetValue(0);
    page->Btn_Ping->click();
    const QString log = page->Ping_Kayit->toPlainText();
    if (log.contains(QStringLiteral("ICMP"))) QSKIP("this machine allows no ICMP socket");
    QVERIFY2(!log.contains(QStringLiteral("Reply from")), qPrintable(log));
    QVERIFY(!page->Ortalama_Ping->isHidden());
    // With no reply, the average shows the words for no answer rather than a number.
    QCOMPARE(page->Ortalama_Ping->text(), QStringLiteral("Ortalama Ping Süresi:  yanıt alınamadı"));
  }

  void serviceModeAndIdNow() {
    TDeviceInfo D = Sample();
    D.Device_Model = dmBellController;  // not an Ethernet module: the id is fixed
    TSettingsPages pages;
    pages.Show_Device(&D);
    auto* id = Find<QLineEdit>(pages, "Cihaz_Id");
    // For this model the id box is read-only and the device time is hidden until service mode is
    // on.
    QVERIFY(id->isReadOnly());
    QVERIFY(Find(pages, "Cihaz_Zamani")->isHidden());
    pages.Set_Service_Mode(true);
    QVERIFY(!id->isReadOnly());
    QVERIFY(!Find(pages, "Cihaz_Zamani")->isHidden());
    // Before and after Set_Id_Now, the current time is taken in the same seconds count, so the id
    // must fall between the two.
    const int64_t before = iZaman::DateTimeToSecond(iZaman::Now(), true);
    pages.Set_Id_Now();
    const int64_t after = iZaman::DateTimeToSecond(iZaman::Now(), true);
    QVERIFY(D.Device_Id >= before && D.Device_Id <= after);
    QCOMPARE(id->text(), QString::number(D.Device_Id));
    const TDateTime t = iZaman::SecondToDateTime(D.Device_Id, true);
    // The device time reads the id back as a time, in the normal date and time patterns joined by
    // two spaces.
    QCOMPARE(Shown(Find(pages, "Cihaz_Zamani")),
             QString::fromStdString(iZaman::Normal_Tarih_Kalibi(t) + "  " + iZaman::Normal_Saat_Kalibi(t, false)));
  }
};

BELORA_QTEST(PagesTest)

}  // namespace
}  // namespace belora::app

#include "pages_test.moc"
