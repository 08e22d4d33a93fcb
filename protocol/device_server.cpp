/*
 * Listens on a TCP port with one accept thread and gives each admitted device its own worker
 * thread, which cuts fixed-size event frames out of that device's byte stream. Each frame with a
 * good checksum is queued with the peer's four IPv4 address bytes in front of it. The queue is
 * bounded and drops its oldest record when full; the owner drains it with Kayitlari_Al. Refused
 * connections and connections closed for idling are logged as events. The RTLSection mutex guards
 * the record queue, the event list and the connection list. The Write overloads turn values into
 * bytes and send them to the connection matched by peer address, under that connection's own Yazma
 * lock.
 */
#include "protocol/device_server.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/hooks.h"
#include "protocol/frame.h"
#include "support/ibytes.h"
#include "support/istr.h"

namespace belora {
namespace {

// A safety net only: Close wakes the accept wait by connecting to it.
constexpr int kAccept_Wait_Ms = 250;

std::string Bosluksuz(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) > 32) out += c;
  return out;
}

// Four dotted decimal parts, or four zero bytes.
std::array<uint8_t, 4> Adres_Baytlari(const std::string& Ip) {
  std::array<uint8_t, 4> out{};
  std::array<uint8_t, 4> parts{};
  size_t start = 0, n = 0;
  for (;;) {
    const size_t dot = Ip.find('.', start);
    const std::string part = Ip.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const int64_t v = iMath::Str_Int(part, -1);
    // n is tested before the store, so a fifth part returns zeros instead of writing past the
    // array.
    if (n >= 4 || v < 0 || v > 255) return out;
    parts[n++] = uint8_t(v);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return n == 4 ? parts : out;
}

TBytes Metin_Baytlari(const std::string& Text, TMetin_Kodlama Encoding) {
  return Encoding == TMetin_Kodlama::ANSI ? codepage::To_Ansi(Text) : TBytes(Text.begin(), Text.end());
}

TBytes Sayi_Baytlari(uint64_t Value, uint8_t Width, bool Network_Order) {
  return iBytes::Sayisal_Veri(int64_t(Value), Width, !Network_Order);
}

}  // namespace

// Destroying a joinable std::thread ends the program, so the threads are joined here first.
TNetworkServer::~TNetworkServer() { Close(); }

bool TNetworkServer::Open(uint16_t Listen_Port, int Max_Connections) {
  // Closing first means a second Open joins the old threads and frees the old port before
  // listening again.
  Close();
  {
    std::lock_guard<std::mutex> g(RTLSection);
    Buffer.clear();
    BytesBuffer.clear();
    FOlaylar.clear();
  }
  FReddedilen = 0;
  FBosta_Kapatilan = 0;
  FMax_Connections = std::max(Max_Connections, 1);
  if (!FTCP.Listen("", Listen_Port, std::max(FMax_Connections, 16))) return false;
  // FStop is cleared only after Listen succeeds and before the thread starts, so the loop does not
  // exit at once.
  FStop = false;
  try {
    FAccept_Thread = std::thread([this] { Accept_Loop(); });
  } catch (const std::system_error&) {
    FTCP.Close();  // no thread to accept: not listening at all
    return false;
  }
  hooks::Process_Messages();
  return Active();
}

bool TNetworkServer::Close() {
  FStop = true;
  if (FAccept_Thread.joinable()) {
    // The accept wait ends on a connection; ours carries nothing and is dropped.
    TTcpSocket wake;
    wake.Connect("127.0.0.1", FTCP.Port(), 200);
    FAccept_Thread.join();
  }
  FTCP.Close();
  // The list is copied under the lock so that signalling happens outside it.
  std::vector<std::shared_ptr<TNetworkConnection>> open;
  {
    std::lock_guard<std::mutex> g(RTLSection);
    open = Connections;
  }
  for (const auto& c : open) c->Wake.Signal();
  // Each worker is signalled again before it is joined. A worker that has not yet added itself to
  // Connections was missed by the loop above.
  for (TWorker& w : FWorkers) {
    w.Connection->Wake.Signal();
    w.Thread.join();
  }
  FWorkers.clear();
  std::lock_guard<std::mutex> g(RTLSection);
  Connections.clear();
  return true;
}

// Done is set only at the end of Serve, so joining a finished worker waits only for its socket to
// close. The return value is the number of workers still running.
size_t TNetworkServer::Reap_Workers() {
  size_t running = 0;
  for (auto it = FWorkers.begin(); it != FWorkers.end();) {
    if (!it->Connection->Done) {
      ++running;
      ++it;
      continue;
    }
    it->Thread.join();
    it = FWorkers.erase(it);
  }
  return running;
}

void TNetworkServer::Accept_Loop() {
  while (!FStop) {
    TTcpSocket client;
    // A timeout simply loops, so FStop is checked at least every kAccept_Wait_Ms.
    if (!FTCP.Accept(client, kAccept_Wait_Ms)) continue;
    // This is the connection Close made to wake the loop; it is dropped here.
    if (FStop) break;
    // Over a limit, the newcomer is closed on arrival (it goes out of scope).
    const std::string peer = client.Peer_Address();
    // Finished workers are reaped before counting. For example, with a limit of 4 and one of 4
    // workers Done, 3 are counted and the newcomer is admitted.
    if (Reap_Workers() >= size_t(FMax_Connections)) {
      Olay_Ekle(peer, TBaglanti_Nedeni::bnSinir);
      continue;
    }
    // The per-address limit is read again for each arrival, so a change to it takes effect without
    // a restart.
    if (Adresin_Baglantilari(peer) >= size_t(FAdres_Basina.load())) {
      Olay_Ekle(peer, TBaglanti_Nedeni::bnAdres_Siniri);
      continue;
    }
    auto connection = std::make_shared<TNetworkConnection>();
    connection->Peer = peer;
    // The idle clock starts at acceptance, so a device that never sends a valid frame is closed
    // once the idle limit runs out.
    connection->Son_Cerceve_Ms = clock::Monotonic_Ms();
    connection->Context = std::move(client);
    try {
      // The lambda holds its own shared_ptr, so the connection outlives every other reference for
      // as long as the thread runs.
      std::thread t([this, connection] { Serve(connection); });
      FWorkers.push_back(TWorker{std::move(t), connection});
    } catch (const std::system_error&) {
      // Out of threads: this device is turned away, the others go on.
    }
  }
}

// Only the accept thread reads or changes FWorkers, which is why this read takes no lock.
size_t TNetworkServer::Adresin_Baglantilari(const std::string& Peer) const {
  return size_t(std::count_if(FWorkers.begin(), FWorkers.end(),
                              [&](const TWorker& w) { return !w.Connection->Done && w.Connection->Peer == Peer; }));
}

void TNetworkServer::Olay_Ekle(const std::string& Peer, TBaglanti_Nedeni Neden) {
  if (Neden == TBaglanti_Nedeni::bnBosta)
    ++FBosta_Kapatilan;
  else
    ++FReddedilen;
  std::lock_guard<std::mutex> g(RTLSection);
  // Events beyond kOlay_Siniri are not stored, but the counters above still rise.
  if (FOlaylar.size() < kOlay_Siniri) FOlaylar.push_back({Peer, Neden});
}

std::vector<TBaglanti_Olayi> TNetworkServer::Baglanti_Olaylarini_Al() {
  std::lock_guard<std::mutex> g(RTLSection);
  std::vector<TBaglanti_Olayi> out;
  // The swap hands over the list and empties it in one step under the lock.
  out.swap(FOlaylar);
  return out;
}

void TNetworkServer::AddContext(const std::shared_ptr<TNetworkConnection>& AContext) {
  std::lock_guard<std::mutex> g(RTLSection);
  Connections.push_back(AContext);
}

int TNetworkServer::FindConnection(const TNetworkConnection* AContext) const {
  std::lock_guard<std::mutex> g(RTLSection);
  for (size_t i = 0; i < Connections.size(); ++i)
    if (Connections[i].get() == AContext) return int(i);
  return -1;
}

int TNetworkServer::FindConnection(const std::string& Remote_Ip) const {
  const std::string wanted = Bosluksuz(Remote_Ip);
  std::lock_guard<std::mutex> g(RTLSection);
  // The first match is returned; the per-address limit can allow several connections from one
  // address.
  for (size_t i = 0; i < Connections.size(); ++i)
    if (Bosluksuz(Connections[i]->Peer) == wanted) return int(i);
  return -1;
}

int TNetworkServer::Connection_Count() const {
  std::lock_guard<std::mutex> g(RTLSection);
  return int(Connections.size());
}

void TNetworkServer::Serve(const std::shared_ptr<TNetworkConnection>& Connection) {
  TNetworkConnection& c = *Connection;
  try {
    if (FindConnection(&c) < 0) AddContext(Connection);
    // buf refers to the stream's own bytes, which Read_Append grows in place.
    TBytes& buf = c.Buffer.Bytes();
    while (!FStop) {
      // Whole frames already held are taken before waiting for more bytes.
      if (Receive_Handler(c)) continue;
      // For example, with the last frame at 10000 ms, a limit of 60000 and the clock at 65000, the
      // thread waits at most 5000 ms.
      const int64_t idle_left = c.Son_Cerceve_Ms + FBosta_Siniri_Ms - clock::Monotonic_Ms();
      if (idle_left <= 0) {
        Olay_Ekle(c.Peer, TBaglanti_Nedeni::bnBosta);
        break;
      }
      // The wait is capped at 1<<30 ms so that a very large idle limit cannot overflow the int.
      if (!c.Context.Wait_Readable(int(std::min<int64_t>(idle_left, 1 << 30)), c.Wake.Fd())) {
        // A timeout or a wake with the server still running loops back and checks the idle time
        // again.
        if (FStop || !c.Context.Is_Open()) break;
        continue;
      }
      // Bytes already used are removed and the position goes back to 0, so Receive_Handler starts
      // at the first unread byte.
      iStream::Delete(c.Buffer, 0, c.Buffer.Position());
      c.Buffer.SetPosition(0);
      const size_t got = c.Context.Read_Append(buf, kOkuma_Parcasi);
      // A read of zero bytes with no close and no error counts as a spurious wake-up and does not
      // end the connection.
      if (got == 0 && (c.Context.Peer_Closed() || c.Context.Last_Error() != 0)) break;
      size_t high = FAzami_Tampon;
      // The largest buffer seen is kept as a high-water mark. A failed compare_exchange_weak
      // reloads high, so the loop ends once the stored value is at least buf.size().
      while (buf.size() > high && !FAzami_Tampon.compare_exchange_weak(high, buf.size())) {
      }
    }
  } catch (...) {
    // Nothing may leave a connection's thread: the device's data is lost and counted, the
    // server and the other connections go on.
    ++FAbandoned;
  }
  // Its place counts as free from here on, before anyone can see it gone from the list.
  c.Done = true;
  {
    std::lock_guard<std::mutex> g(RTLSection);
    std::erase(Connections, Connection);
  }
  // Closed here, not when reaped, so a peer sent away for idling learns it at once.
  std::lock_guard<std::mutex> g(c.Yazma);
  c.Context.Close();
}

TOlay_Kesimi Olay_Cercevesi_Kes(const TBytes& B, size_t Poz) {
  TOlay_Kesimi k;
  k.Poz = std::min(Poz, B.size());
  // With fewer bytes than one frame, the position stays put and Ilerledi stays false, so Serve
  // waits for more data.
  if (B.size() - k.Poz < kOlay_Cercevesi) return k;
  // Bytes before the first start code go; a 05 at the very end stays, as the next read
  // may bring the 13 that makes it a start code.
  k.Poz = Baslangic_Kodu_Ara(B, k.Poz);
  if (k.Poz == B.size() && B.back() == 0x05) --k.Poz;
  // The length is checked again, because skipping to the start code may have left too few bytes.
  if (B.size() - k.Poz < kOlay_Cercevesi) return k;
  k.Ilerledi = true;
  // Every event frame is 43 bytes whatever its header announces.
  const uint8_t* frame = B.data() + k.Poz;
  // The last byte must equal the checksum of all the bytes before it. On a mismatch the position
  // moves one byte, so the next call searches for the next start code.
  if (TKomutCercevesi::Checksum_Hesapla(frame, kOlay_Cercevesi - 1) != frame[kOlay_Cercevesi - 1]) {
    ++k.Poz;
    return k;
  }
  k.Cerceve = true;
  k.Cerceve_Poz = k.Poz;
  // For example, a frame found at 10 moves the position to 10 + kOlay_Cercevesi.
  k.Poz += kOlay_Cercevesi;
  return k;
}

bool TNetworkServer::Receive_Handler(TNetworkConnection& Connection) {
  // The stream's position marks the bytes already used up; Serve drops them before it
  // appends, so a read full of frames costs time in proportion to its size.
  TOrvMemoryStream& akis = Connection.Buffer;
  const TBytes& b = akis.Bytes();
  const TOlay_Kesimi k = Olay_Cercevesi_Kes(b, size_t(akis.Position()));
  akis.SetPosition(int64_t(k.Poz));
  if (k.Cerceve) {
    Kayit_Ekle(Connection.Peer, b.data() + k.Cerceve_Poz);
    // The idle timer restarts only on a valid frame, so a peer that sends only unusable bytes is
    // still closed for idling.
    Connection.Son_Cerceve_Ms = clock::Monotonic_Ms();
  }
  return k.Ilerledi;
}

void TNetworkServer::Kayit_Ekle(const std::string& Peer, const uint8_t* Frame) {
  TIzleme_Kaydi rec;
  // A peer address that is not four dotted parts is stored as four zero bytes.
  const auto address = Adres_Baytlari(Peer);
  std::copy(address.begin(), address.end(), rec.begin());
  std::copy(Frame, Frame + kOlay_Cercevesi, rec.begin() + 4);
  std::lock_guard<std::mutex> g(RTLSection);
  if (Buffer.size() >= FKayit_Siniri) {
    Buffer.pop_front();
    ++FAtilan;
  }
  Buffer.push_back(rec);
}

// All queued records are joined into one byte block and the queue is emptied. The block stays in
// BytesBuffer, where BytesBuffer_Kopyasi can read it until the next call.
TBytes TNetworkServer::Kayitlari_Al() {
  std::lock_guard<std::mutex> g(RTLSection);
  BytesBuffer.clear();
  BytesBuffer.reserve(Buffer.size() * kIzleme_Kaydi);
  for (const TIzleme_Kaydi& r : Buffer) BytesBuffer.insert(BytesBuffer.end(), r.begin(), r.end());
  Buffer.clear();
  return BytesBuffer;
}

TBytes TNetworkServer::BytesBuffer_Kopyasi() const {
  std::lock_guard<std::mutex> g(RTLSection);
  return BytesBuffer;
}

void TNetworkServer::Set_Kayit_Siniri(size_t Records) {
  std::lock_guard<std::mutex> g(RTLSection);
  // The limit is never below 1. Lowering it drops the oldest records at once and counts them as
  // dropped.
  FKayit_Siniri = std::max<size_t>(Records, 1);
  while (Buffer.size() > FKayit_Siniri) {
    Buffer.pop_front();
    ++FAtilan;
  }
}

size_t TNetworkServer::Kayit_Siniri() const {
  std::lock_guard<std::mutex> g(RTLSection);
  return FKayit_Siniri;
}

uint64_t TNetworkServer::Atilan_Kayitlar() const {
  std::lock_guard<std::mutex> g(RTLSection);
  return FAtilan;
}

size_t TNetworkServer::Bekleyen_Kayitlar() const {
  std::lock_guard<std::mutex> g(RTLSection);
  return Buffer.size();
}

bool TNetworkServer::Write_Bytes(const std::string& Remote_Ip, const TBytes& Data) {
  std::shared_ptr<TNetworkConnection> c;
  {
    const std::string wanted = Bosluksuz(Remote_Ip);
    std::lock_guard<std::mutex> g(RTLSection);
    for (const auto& e : Connections)
      if (Bosluksuz(e->Peer) == wanted) {
        c = e;
        break;
      }
  }
  // The socket stays open while this reference lives, so the write runs outside the lock.
  if (!c) return false;
  std::lock_guard<std::mutex> g(c->Yazma);
  // The result is true only when every byte was written.
  return c->Context.Write_All(Data) == Data.size();
}

bool TNetworkServer::Write(const std::string& Remote_Ip, const TBytes& AData, int64_t ALength, int64_t AOffset) {
  const int64_t size = int64_t(AData.size());
  // For example, with 10 bytes, an offset of 8 and a length of 5, from is 8 and count is 2. A
  // negative length sends everything from the offset.
  const int64_t from = std::clamp<int64_t>(AOffset, 0, size);
  const int64_t count = ALength < 0 ? size - from : std::min(ALength, size - from);
  return Write_Bytes(Remote_Ip, TBytes(AData.begin() + from, AData.begin() + from + count));
}

bool TNetworkServer::Write(const std::string& Remote_Ip, TOrvMemoryStream& AStream, int64_t ASize,
                           bool AWriteByteCount) {
  // A negative ASize sends the whole stream from 0. An ASize of 0 sends from the position to the
  // end. A positive ASize sends at most that many bytes from the position.
  const int64_t from = ASize < 0 ? 0 : std::min(AStream.Position(), AStream.Size());
  const int64_t count = ASize <= 0 ? AStream.Size() - from : std::min(ASize, AStream.Size() - from);
  TBytes data;
  if (AWriteByteCount) data = Sayi_Baytlari(uint64_t(count), 4, true);
  data.insert(data.end(), AStream.Bytes().begin() + from, AStream.Bytes().begin() + from + count);
  const bool ok = Write_Bytes(Remote_Ip, data);
  // The position advances only when the whole block was written.
  if (ok) AStream.SetPosition(from + count);
  return ok;
}

bool TNetworkServer::Write(const std::string& Remote_Ip, uint64_t AValue, bool AConvert) {
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(AValue, 8, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, int64_t AValue, bool AConvert) {
  // The signed value is cast to unsigned, which keeps its two's-complement bits.
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(uint64_t(AValue), 8, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, uint32_t AValue, bool AConvert) {
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(AValue, 4, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, int32_t AValue, bool AConvert) {
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(uint32_t(AValue), 4, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, uint16_t AValue, bool AConvert) {
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(AValue, 2, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, int16_t AValue, bool AConvert) {
  return Write_Bytes(Remote_Ip, Sayi_Baytlari(uint16_t(AValue), 2, AConvert));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, uint8_t AValue) {
  // A single byte is sent as it is, with no byte order to apply.
  return Write_Bytes(Remote_Ip, TBytes{AValue});
}
bool TNetworkServer::Write(const std::string& Remote_Ip, char AValue, TMetin_Kodlama AEncoding) {
  // The char goes through the same encoding as text, so ANSI conversion may change the byte.
  return Write_Bytes(Remote_Ip, Metin_Baytlari(std::string(1, AValue), AEncoding));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, const std::string& AText, TMetin_Kodlama AEncoding) {
  return Write_Bytes(Remote_Ip, Metin_Baytlari(AText, AEncoding));
}
bool TNetworkServer::Write(const std::string& Remote_Ip, const std::vector<std::string>& ALines, bool AWriteLinesCount,
                           TMetin_Kodlama AEncoding) {
  TBytes data;
  // The optional prefix is the number of lines, not of bytes. Each line is sent with CRLF after
  // it.
  if (AWriteLinesCount) data = Sayi_Baytlari(ALines.size(), 4, true);
  for (const std::string& line : ALines) {
    const TBytes b = Metin_Baytlari(line + "\r\n", AEncoding);
    data.insert(data.end(), b.begin(), b.end());
  }
  return Write_Bytes(Remote_Ip, data);
}

}  // namespace belora
