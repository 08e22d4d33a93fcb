// Firmware files and the modules' bootloader. Every exchange is firmware/'s job; this file
// parses, prints and turns Ctrl+C into the job's cancel.
#include <CLI/CLI.hpp>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>

#include "firmware/update_job.h"
#include "platform/files.h"
#include "platform/net_interfaces.h"
#include "tools/cli/groups.h"
#include "tools/cli/session.h"

namespace belora::cli {
namespace {

using namespace firmware;

// Decimal text, or hex with a 0x/0X prefix. The whole string must be consumed and the value must
// not exceed max. "0x1F" gives 31. "0x" alone keeps its prefix, parses as "0" in base 10 and stops
// at 'x', so it is refused; "-1" and "" are refused too.
bool Sayi(std::string s, uint64_t max, uint64_t& v) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.erase(0, 2), base = 16;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && v <= max;
}

bool IP_mi(const std::string& s) {
  uint32_t a = 0;
  // Only the success of the parse matters; the parsed value is discarded.
  return net::Parse_IPv4(s, a);
}

std::string Hex32(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

// The job's target from ADDR, --adapter and --ports; false after a usage error.
bool Hedef(TOrtam& o, const std::string& ip, const std::string& adapter, const std::string& ports, TFirmwareTarget& t,
           int& rc) {
  // The comma expression stores the usage code in rc and returns false in one step. An empty ADDR
  // is allowed; Factory passes one.
  if (!ip.empty() && !IP_mi(ip)) return rc = o.Kullanim_Hatasi("ADDR bir IPv4 adresi olmalı: " + ip), false;
  if (!adapter.empty() && !IP_mi(adapter))
    return rc = o.Kullanim_Hatasi("--adapter bir IPv4 adresi olmalı: " + adapter), false;
  // Empty or "67" keeps the 67 pair, "5000" selects the 5000 pair, and anything else must be
  // LOCAL:REMOTE. For LOCAL:REMOTE, REMOTE must be nonzero while LOCAL may be 0: "0:68" gives {0,
  // 68}, while "68" (no colon) and "68:0" are refused.
  t.Ports = kPorts67;
  if (ports == "5000") {
    t.Ports = kPorts5000;
  } else if (!ports.empty() && ports != "67") {
    const size_t colon = ports.find(':');
    uint64_t local = 0, remote = 0;
    if (colon == std::string::npos || !Sayi(ports.substr(0, colon), 65535, local) ||
        !Sayi(ports.substr(colon + 1), 65535, remote) || remote == 0)
      return rc = o.Kullanim_Hatasi("--ports 67, 5000 ya da LOCAL:REMOTE olmalı: " + ports), false;
    t.Ports = {uint16_t(local), uint16_t(remote)};
  }
  // Device_IP is replaced only when ADDR was given; otherwise the job's own value stays. Bound_IP
  // is set even when --adapter is empty.
  if (!ip.empty()) t.Device_IP = ip;
  t.Bound_IP = adapter;
  return true;
}

int Sonuc(TOrtam& o, const TBootResult& r) {
  // Success goes to stdout through Basari. A failure goes to stderr and always returns 1.
  if (r.Ok()) return o.Basari(r.Text(false));
  std::string text = r.Text(false);
  // The messages carry their number only when it is positive; the operator sees every one.
  if (r.ErrCode < 0) text += "\n" + Text(TFwText::ftErrorCode, false) + std::to_string(r.ErrCode);
  o.err << text << "\n";
  return kCihaz_Hatasi;
}

void Bilgi_Yaz(std::ostream& out, const TBootDeviceInfo& i) {
  out << "İşlemci: " << i.CPU_Name << " (kod " << int(i.CPU_Type) << ")\n"
      << "Boot sürümü: " << i.VersionStr << "\n"
      << "Boot tarihi: " << (i.Boot_TimeStr.empty() ? "-" : i.Boot_TimeStr) << "\n"
      << "Kart modeli: " << int(i.PCB_Model) << "\n";
  // The flush sends the module's details out at once, ahead of the job's later phase and progress
  // lines on stderr.
  out.flush();
}

// ---- pack, list ---------------------------------------------------------------------

int Pack(TOrtam& o, const std::string& cikti, const std::vector<std::string>& imajlar, bool eski) {
  // Each --image is split on commas into at most four fields. For example, "0x10,0,0x8000,app.bin"
  // gives CPU 16, PCB 0, entry 0x8000 and the program file app.bin. Fewer than four fields, or a
  // number over 32 bits, is a usage error.
  std::vector<TPackImage> paket;
  for (const std::string& s : imajlar) {
    std::vector<std::string> p;
    for (size_t b = 0;;) {
      const size_t e = s.find(',', b);
      p.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos || p.size() == 4) break;
      b = e + 1;
    }
    uint64_t cpu = 0, pcb = 0, entry = 0;
    if (p.size() != 4 || !Sayi(p[0], 0xFFFFFFFF, cpu) || !Sayi(p[1], 0xFFFFFFFF, pcb) ||
        !Sayi(p[2], 0xFFFFFFFF, entry) || p[3].empty())
      return o.Kullanim_Hatasi("--image CPU,PCB,ENTRY,PROGRAM olmalı (sayılar ondalık ya da 0x...): " + s);
    // The old layout has no board-model field, so a nonzero PCB is refused rather than dropped.
    if (eski && pcb != 0) return o.Kullanim_Hatasi("--old-layout kart modeli tutmaz, PCB 0 olmalı: " + s);
    // No bootloader reports processor code 0: such an image could never be chosen.
    if (cpu == 0) return o.Kullanim_Hatasi("--image işlemci kodu 0 olamaz: " + s);
    // Program starts empty and is filled from the file next. An unreadable file and an empty file
    // are reported separately, as file errors (2).
    TPackImage i{uint32_t(cpu), uint32_t(pcb), uint32_t(entry), {}};
    if (!files::Read_All(p[3], i.Program)) return o.Dosya_Hatasi(p[3], "okunamadı");
    if (i.Program.empty()) return o.Dosya_Hatasi(p[3], "boş: görüntünün program baytı yok");
    paket.push_back(std::move(i));
  }
  std::string hata;
  // The layout follows --old-layout. On failure, hata holds the reason shown with the output path.
  if (!Write_Firmware_File(cikti, paket, eski ? TFileLayout::flOld : TFileLayout::flNew, &hata))
    return o.Dosya_Hatasi(cikti, hata);
  return o.Basari("Yazıldı: " + cikti + " (" + std::to_string(paket.size()) + " görüntü, " + (eski ? "eski" : "yeni") +
                  " düzen)");
}

int List(TOrtam& o, const std::string& dosya) {
  const TFirmwareFile f = Load_Firmware(dosya);
  if (!f.Ok()) return o.Dosya_Hatasi(dosya, f.Detail.empty() ? "güncelleme dosyası değil" : f.Detail);
  // In the old layout the PCB column shows "-", since such files carry no board model.
  const bool yeni = f.Layout == TFileLayout::flNew;
  o.out << "Düzen: " << (yeni ? "yeni" : "eski") << "\n";
  char satir[128];
  std::snprintf(satir, sizeof satir, "%-3s %-10s %-10s %-10s %s\n", "#", "CPU", "PCB", "ENTRY", "BYTES");
  o.out << satir;
  for (size_t n = 0; n < f.Images.size(); ++n) {
    const TFirmwareImage& i = f.Images[n];
    std::snprintf(satir, sizeof satir, "%-3zu %-10u %-10s %-10s %u\n", n + 1, i.CPU,
                  yeni ? std::to_string(i.PCB).c_str() : "-", Hex32(i.Image.App_Entry_Address).c_str(),
                  i.Image.FileSize);
    o.out << satir;
  }
  return o.Basari("Toplam " + std::to_string(f.Images.size()) + " görüntü");
}

// ---- the bootloader -----------------------------------------------------------------


int Info(TOrtam& o, const std::string& ip, const std::string& adapter, const std::string& ports) {
  TFirmwareJob job;
  int rc = 0;
  if (!Hedef(o, ip, adapter, ports, job.Target, rc)) return rc;
  // The cancel object lives only while Boot_Info runs.
  TIptal iptal(job);
  TBootDeviceInfo info;
  const TBootResult r = job.Boot_Info(&info);
  if (!r.Ok()) return Sonuc(o, r);
  Bilgi_Yaz(o.out, info);
  return kBasari;
}

int Flash(TOrtam& o, const std::string& ip, const std::string& dosya, const std::string& adapter,
          const std::string& ports, const std::string& mam, bool baslatma_yok) {
  TFirmwareJob job;
  int rc = 0;
  if (!Hedef(o, ip, adapter, ports, job.Target, rc)) return rc;
  // MAM_Value stays -1 unless --mam gives 1..7. The third field is true unless --no-start-command
  // was given.
  TFlashOptions opt{dosya, -1, !baslatma_yok};
  if (!mam.empty()) {
    uint64_t v = 0;
    if (!Sayi(mam, 7, v) || v < 1) return o.Kullanim_Hatasi("--mam 1..7 olmalı: " + mam);
    opt.MAM_Value = int(v);
  }
  // A file that cannot be read or holds no images is the operator's to mend, not the module's:
  // refused before anything is sent.
  const TFirmwareFile f = Load_Firmware(dosya);
  if (!f.Ok()) return o.Dosya_Hatasi(dosya, f.Detail.empty() ? "güncelleme dosyası değil" : f.Detail);
  if (!f.Has_Program()) return o.Dosya_Hatasi(dosya, kNo_Program);

  job.On_Device_Info = [&](const TBootDeviceInfo& i) { Bilgi_Yaz(o.out, i); };
  std::string zaman;
  // Redraws are throttled to per-mille steps: 12.34% and 12.36% both give 123, so the second is
  // skipped unless the time text changed. "\r\033[K" rewrites the line in place, and satir_acik
  // records that it needs a closing newline.
  long son_binde = -1;
  bool satir_acik = false;
  if (o.progress) {
    job.On_Phase = [&](const std::string& t) { o.err << t << "\n"; };
    job.On_Progress = [&](const TProgress& p) {
      if (p.Time_Changed) zaman = p.Time_Text;
      const long binde = long(p.Percent * 10);
      if (binde == son_binde && !p.Time_Changed) return;
      son_binde = binde;
      char yuzde[16];
      std::snprintf(yuzde, sizeof yuzde, "%5.1f%%", p.Percent);
      o.err << "\r\033[K" << yuzde << "  " << zaman << std::flush;
      satir_acik = true;
    };
  }
  TBootResult r;
  {
    // The cancel object is scoped to the Flash call alone, so it is gone before the closing
    // newline and result are printed.
    TIptal iptal(job);
    r = job.Flash(opt);
  }
  if (satir_acik) o.err << "\n";
  // A refusal asking for a file is reported as a usage error (2), not as a device failure.
  if (r.ErrCode == kErrRefused && r.Message == TFwText::ftSelectFile) {
    o.err << r.Text(false) << "\n";
    return kKullanim_Hatasi;
  }
  return Sonuc(o, r);
}

int Setip(TOrtam& o, const std::string& ip, const std::string& adapter, const std::string& ports) {
  TFirmwareJob job;
  int rc = 0;
  if (!Hedef(o, ip, adapter, ports, job.Target, rc)) return rc;
  // No cancel object is held around this exchange.
  const TBootResult r = job.Set_IP();
  if (!r.Ok()) return Sonuc(o, r);
  return o.Basari("IP Yaz gönderildi: " + job.Target.Device_IP);
}

int Factory(TOrtam& o, const std::string& adapter, const std::string& ports) {
  TFirmwareJob job;
  int rc = 0;
  if (!Hedef(o, "", adapter, ports, job.Target, rc)) return rc;
  const TBootResult r = job.Factory();
  if (!r.Ok()) return Sonuc(o, r);
  // Device_IP is printed from the job's target after the call, because factory takes no ADDR.
  return o.Basari("Fabrika Ayarları gönderildi; cihaz adresi " + job.Target.Device_IP);
}

}  // namespace

void Firmware_Komutlari(TKomutlar& k) {
  const TKomut g = k.Grup("firmware", "güncelleme dosyaları ve ağ modüllerinin bootloader'ı");
  k.Not(g,
        "Bootloader komutları (verilmezse) 67/68 port çiftini kullanır; 1024'ten küçük portlar yönetici\n"
        "yetkisi ya da CAP_NET_BIND_SERVICE ister. flash, setip ve factory 255.255.255.255'e yayın yapar.");
  // These helpers capture k by reference and are called only while this function runs.
  auto portlar = [&](TKomut c) { return k.Secenek(c, "--ports", "67|5000|LOCAL:REMOTE", "port çifti (67)"); };
  auto adaptor = [&](TKomut c) { return k.Secenek(c, "--adapter", "ADDR", "bu bağdaştırıcı üzerinden"); };
  {
    const TKomut c = k.Komut(g, "pack", "bir ya da daha çok görüntüden güncelleme dosyası yaz");
    const std::string* out = k.Arguman(c, "OUT", "yazılacak dosya");
    auto imajlar = std::make_shared<std::vector<std::string>>();
    // The shared_ptr keeps the vector alive for the action. required demands at least one --image,
    // expected(1) gives each occurrence one value, and take_all keeps the values of every
    // occurrence.
    c->add_option("--image", *imajlar, "işlemci kodu, kart modeli, giriş adresi ve program dosyası")
        ->option_text("CPU,PCB,ENTRY,PROGRAM")
        ->required()
        ->take_all()
        ->expected(1);
    auto eski = std::make_shared<bool>(false);
    c->add_flag("--old-layout", *eski, "imzasız eski düzen (kart modeli yok)");
    k.Islem(c, [=](TOrtam& o) { return Pack(o, *out, *imajlar, *eski); });
  }
  {
    const TKomut c = k.Komut(g, "list", "bir güncelleme dosyasındaki görüntüleri yaz");
    const std::string* file = k.Arguman(c, "FILE", "güncelleme dosyası");
    k.Islem(c, [=](TOrtam& o) { return List(o, *file); });
  }
  {
    const TKomut c = k.Komut(g, "info", "Boot Bilgisi: bootloader'daki modülün işlemcisi, sürümü ve kartı");
    const std::string* ip = k.Arguman(c, "ADDR", "modülün IP adresi");
    const std::string* adapter = adaptor(c);
    const std::string* ports = portlar(c);
    k.Islem(c, [=](TOrtam& o) { return Info(o, *ip, *adapter, *ports); });
  }
  {
    const TKomut c = k.Komut(g, "flash", "Cihaza Gönder: modülü bootloader'a al ve dosyadaki görüntüyü yaz");
    const std::string* ip = k.Arguman(c, "ADDR", "modülün IP adresi");
    const std::string* file = k.Arguman(c, "FILE", "güncelleme dosyası");
    const std::string* adapter = adaptor(c);
    const std::string* ports = portlar(c);
    const std::string* mam = k.Secenek(c, "--mam", "1..7", "bellek hızı");
    auto yok = std::make_shared<bool>(false);
    c->add_flag("--no-start-command", *yok, "başlatma komutunu gönderme (modül zaten bootloader'da)");
    k.Not(c,
          "Ctrl+C güncellemeyi iptal eder. Çıkış: 0 başarı, 1 başarısız ya da iptal, 2 kullanım ya da dosya hatası.");
    k.Islem(c, [=](TOrtam& o) { return Flash(o, *ip, *file, *adapter, *ports, *mam, *yok); });
  }
  {
    const TKomut c = k.Komut(g, "setip", "IP Yaz: bootloader'daki modüle yeni adresini yayınla");
    const std::string* ip = k.Arguman(c, "ADDR", "yeni adres");
    const std::string* adapter = adaptor(c);
    const std::string* ports = portlar(c);
    k.Islem(c, [=](TOrtam& o) { return Setip(o, *ip, *adapter, *ports); });
  }
  {
    const TKomut c = k.Komut(g, "factory", "Fabrika Ayarları: bootloader'daki modülü fabrika adresine döndür");
    const std::string* adapter = adaptor(c);
    const std::string* ports = portlar(c);
    k.Islem(c, [=](TOrtam& o) { return Factory(o, *adapter, *ports); });
  }
}

}  // namespace belora::cli
