// The settings packets a settings write carries: the fixed converter layout, the packed
// access-device layout and the short layout.
#include "netconfig/device_list.h"
#include "protocol/fifo_mini.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::netconfig {
namespace {

// Copies the input and forces its length. Longer input is cut, shorter input is padded with zero
// bytes, and empty input becomes all zeros, so each fixed field keeps its width.
TBytes Sized(const TBytes& b, size_t width) {
  TBytes out = b;
  out.resize(width, 0);
  return out;
}

// Fixed-width text: cut, or padded with zero bytes.
TBytes Text_Field(const std::string& text, size_t width) { return Sized(codepage::To_Ansi(text), width); }

// Writes four single bytes: month, day of month, then the hour and minute of Time; the date in
// Time is not used. Items selects Push_UInt8 for the packed layout and Set_UInt8 for the fixed
// one.
void Time_Fields(TFIFOMini& f, const TDaylightSavingTimeRec& r, bool items) {
  const auto p = iZaman::DecodeDateTime(r.Time);
  for (uint8_t v : {r.MonthOfYear, r.DayOfTheMonth, uint8_t(p.Hour), uint8_t(p.Minute)}) {
    if (items)
      f.Push_UInt8(v);
    else
      f.Set_UInt8(v);
  }
}

TBytes Converter_Packet(const TDeviceInfo& d) {
  const int t = d.Protocol_Type;
  const bool panel = TDeviceModelsManagement::Is_Panel_Device(d.Device_Model);
  // The range tests rely on the protocol codes being ordered. Late covers cptDevice700 to
  // cptDevice801 inclusive, and ntp covers only the two 800 kinds.
  const bool late = t >= cptDevice700 && t <= cptDevice801;
  const bool ntp = t == cptDevice800 || t == cptDevice801;
  TFIFOMini f;
  // Fields are written one after another in this order, so the module reads them by position;
  // moving or resizing one shifts every later field.
  f.Set_Bytes(Sized(d.Device_MAC_Id, 6));
  f.Set_Bytes(Sized(d.Device_MAC, 6));
  for (const TBytes* ip : {&d.Device_IP, &d.Subnet_Mask, &d.Gateway_IP, &d.Sunucu_IP}) f.Set_Bytes(Sized(*ip, 4));
  f.Set_UInt16(d.Listen_Port);
  f.Set_UInt16(d.Sunucu_Portu);
  f.Set_UInt32(uint32_t(d.UART.Baudrate));
  f.Set_Bool(d.UART.Break_Signal);
  f.Set_UInt8(d.UART.Data_Bits);
  f.Set_UInt8(d.UART.Parity);
  f.Set_UInt8(d.UART.Stop_Bits);
  // From cptDevice200 on, an NTP panel sends a zero byte and the second DNS server in the place
  // where other modules send their flow-control settings.
  if (t >= cptDevice200 && t <= cptDevice801) {
    if (ntp && panel) {
      f.Set_UInt8(0);
      f.Set_Bytes(Sized(d.DNS_IP[1], 4));
    } else {
      f.Set_UInt8(d.Flow_Control.DTR_Control);
      f.Set_Bool(d.Flow_Control.DSR_Enable);
      f.Set_Bool(d.Flow_Control.DCD_Enable);
      f.Set_UInt8(d.Flow_Control.RTS_Control);
      f.Set_Bool(d.Flow_Control.CTS_Enable);
    }
  }
  f.Set_UInt8(d.Calisma_Protokolu);
  f.Set_UInt8(d.Calisma_Modu);
  f.Set_UInt16(d.Kapanma_Durumu.Bos_Zaman);
  f.Set_UInt32(d.Kapanma_Durumu.Kapanis_Kodu);
  f.Set_Bool(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
  f.Set_UInt16(d.Opsiyonlar.Bekleme_Suresi);
  f.Set_UInt16(d.Opsiyonlar.Miktar);
  f.Set_UInt8(d.Opsiyonlar.Gonderme_Isareti);
  f.Set_Bool(d.DHCP_Enable);
  f.Set_Bool(d.Kati_TCP_Kurallari);
  f.Set_Bool(d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
  // Each protocol block is added on top of the earlier ones. A 620 packet carries this close delay
  // and the 600 block, and a 700 packet also carries the late block.
  if (t >= cptDevice620 && t <= cptDevice801) f.Set_UInt16(uint16_t(d.TCP_Client_Veri_Bitti_Kapat_Suresi));
  if (t >= cptDevice600 && t <= cptDevice801) {
    f.Set_UInt32(d.Device_Id);
    f.Set_Bytes(Sized(d.DNS_IP[0], 4));
    // A late panel puts two flags in the TimeOut slot: Web_Request in the top bit and Keep_Alive
    // in the next one. With both set, the value is 0xC0000000.
    if (late && panel)
      f.Set_UInt32((d.Web_Request ? 0x80000000u : 0) | (d.Keep_Alive ? 0x40000000u : 0));
    else
      f.Set_UInt32(d.TimeOut);
    f.Set_UInt8(d.Method);
    f.Set_Bytes(Text_Field(d.Host_Name, 64));
    f.Set_Bytes(Text_Field(d.Script_Name, 256));
    f.Set_Bytes(Text_Field(d.Cihaz_Adi, 16));
  }
  if (late) {
    // The shift halves the value, so 6 is sent as 3.
    f.Set_UInt8(uint8_t(d.ADC.Gonderme_Hatti >> 1));
    f.Set_UInt32(d.ADC.Veri_Gonderme_Araligi);
    const auto& dst = d.NTP.Daylight_Saving_Time;
    f.Set_Bool(dst.Enabled);
    Time_Fields(f, dst.Begin_Time, false);
    Time_Fields(f, dst.End_Time, false);
    f.Set_Bytes(Sized(d.NTP.Server_IP, 4));
    f.Set_UInt16(d.NTP.Server_Port);
    f.Set_UInt32(uint32_t(d.NTP.Regional_Time_Difference));
    f.Set_UInt32(d.NTP.RequestTime);
    // Text fields are converted to the ANSI code page, then cut or zero-padded to their width,
    // here 31 bytes.
    f.Set_Bytes(Text_Field(d.NTP.Server_Name, 31));
  }
  return f.Buffer();
}

TBytes Access_Device_Packet(const TDeviceInfo& d) {
  TFIFOMini f;
  // Only the MAC id is a fixed 6-byte field; every later value is pushed as its own element.
  f.Set_Bytes(Sized(d.Device_MAC_Id, 6));
  f.Push_UInt32(1000);
  f.Push(d.Device_MAC);
  f.Push_UInt32(d.Device_Id);
  // Texts are trimmed and given a maximum length: 29 for the name, 63 for the host and NTP server
  // names, and 255 for the script.
  f.Push_String(iStr::Trim(d.Cihaz_Adi), 29);
  // Pushes six addresses, both DNS servers included, as they are held, without forcing them to
  // four bytes.
  for (const TBytes* ip : {&d.Device_IP, &d.Subnet_Mask, &d.Gateway_IP, &d.DNS_IP[0], &d.DNS_IP[1], &d.Sunucu_IP})
    f.Push(*ip);
  // The port order, and below it the order of mode and protocol, is the reverse of the converter
  // layout; each layout must follow its own module.
  f.Push_UInt16(d.Sunucu_Portu);
  f.Push_UInt16(d.Listen_Port);
  f.Push_Bool(d.DHCP_Enable);
  f.Push_String(iStr::Trim(d.Host_Name), 63);
  f.Push_String(iStr::Trim(d.Script_Name), 255);
  f.Push_UInt8(d.Method);
  f.Push_Bool(d.Keep_Alive);
  f.Push_UInt32(d.TimeOut);
  f.Push_UInt32(d.TCP_MTU);
  f.Push_UInt8(d.Calisma_Modu);
  f.Push_UInt8(d.Calisma_Protokolu);
  f.Push_UInt16(d.Kapanma_Durumu.Bos_Zaman);
  f.Push_UInt32(d.Kapanma_Durumu.Kapanis_Kodu);
  f.Push_Bool(d.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver);
  f.Push_Bool(d.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
  f.Push_Bool(d.Kati_TCP_Kurallari);
  f.Push_UInt16(d.Opsiyonlar.Bekleme_Suresi);
  f.Push_UInt16(d.Opsiyonlar.Miktar);
  f.Push_UInt8(d.Opsiyonlar.Gonderme_Isareti);
  f.Push_UInt32(uint32_t(d.UART.Baudrate));
  const auto& dst = d.NTP.Daylight_Saving_Time;
  f.Push_Bool(dst.Enabled);
  Time_Fields(f, dst.Begin_Time, true);
  Time_Fields(f, dst.End_Time, true);
  f.Push(d.NTP.Server_IP);
  f.Push_UInt16(d.NTP.Server_Port);
  f.Push_UInt32(uint32_t(d.NTP.Regional_Time_Difference));
  f.Push_UInt32(d.NTP.RequestTime);
  f.Push_String(iStr::Trim(d.NTP.Server_Name), 63);
  f.Push_Bool(d.Device_Options.GLCD_CS_Swap);
  f.Push_Bool(d.Device_Options.Web_Request);
  return f.Buffer();
}

}  // namespace

TBytes TDeviceList::Paketle(const TDeviceInfo& Device_Info) {
  // The layout follows Device_Type, while Settings_Message decides on scrambling from
  // Protocol_Type.
  return Device_Info.Device_Type == dtAccessDevice ? Access_Device_Packet(Device_Info) : Converter_Packet(Device_Info);
}

TBytes TDeviceList::Paketle_For_SetInfo(const TDeviceInfo& d) {
  TFIFOMini f;
  f.Set_Bytes(Sized(d.Device_MAC_Id, 6));
  f.Set_Bytes(Sized(d.Device_MAC, 6));
  for (const TBytes* ip : {&d.Device_IP, &d.Subnet_Mask, &d.Gateway_IP, &d.Sunucu_IP}) f.Set_Bytes(Sized(*ip, 4));
  f.Set_UInt16(d.Listen_Port);
  f.Set_UInt16(d.Sunucu_Portu);
  f.Set_UInt32(uint32_t(d.UART.Baudrate));
  // Writes eleven settings as one byte each, booleans included. Unlike the converter layout, flow
  // control is always present here.
  for (uint8_t v : {uint8_t(d.UART.Break_Signal), d.UART.Data_Bits, uint8_t(d.UART.Parity), uint8_t(d.UART.Stop_Bits),
                    uint8_t(d.Flow_Control.DTR_Control), uint8_t(d.Flow_Control.DSR_Enable),
                    uint8_t(d.Flow_Control.DCD_Enable), uint8_t(d.Flow_Control.RTS_Control),
                    uint8_t(d.Flow_Control.CTS_Enable), uint8_t(d.Calisma_Protokolu), uint8_t(d.Calisma_Modu)})
    f.Set_UInt8(v);
  f.Set_UInt32(d.Device_Id);
  f.Set_Bytes(Text_Field(d.Cihaz_Adi, 16));
  return f.Buffer();
}

}  // namespace belora::netconfig
