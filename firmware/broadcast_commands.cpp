/*
 * Builds the panel's broadcast datagrams by unscrambling fixed texts and joining them around a
 * device address. Each datagram is sent as a short burst of broadcasts from a socket that exists
 * only for the sending.
 */
#include "firmware/broadcast_commands.h"

#include "support/ibytes.h"
#include "support/istr.h"
#include "support/izaman.h"

namespace belora::firmware {
namespace {

// Scrambled forms (iStr::Sifreli_Yazi) of texts A, B, C and D.
constexpr const char* kA = "439043D003D00B03545443940BD0C34B905483C350830387870B47438307C3C74B8314C70B90";
constexpr const char* kB = "5414D014D0870B9087478790540314830BC7C3541454900B8394D0479090909043C7C34387475007";
constexpr const char* kC = "43075094070B5450508747C787C314D0030B544B0B43C3031487039450034BD00783";
constexpr const char* kD = "0B140B834747075014C3D007C350870307C70B904703500783C30354834B4B5007945007";

// The unscrambled text's characters are taken as the bytes to send.
TBytes Plain(const char* scrambled) { return iBytes::FromString(iStr::Sifresini_Coz(scrambled)); }

TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) iBytes::AddBytes(out, p);
  return out;
}

}  // namespace

TBytes Start_Command(const std::string& Device_IP) { return Join({Plain(kA), iBytes::FromIP(Device_IP), Plain(kB)}); }

TBytes Set_IP_Command(const std::string& Device_IP) { return Join({Plain(kC), iBytes::FromIP(Device_IP), Plain(kD)}); }

// It uses the same texts as the set-IP command, with no address between them.
TBytes Factory_Command() { return Join({Plain(kC), Plain(kD)}); }

TUdpFailure Send_Broadcast(const std::string& Bound_IP, TPortPair Ports, const TBytes& Datagram) {
  TBootConnection socket;
  if (!socket.Open(Bound_IP, Ports.Local)) return socket.Failure();
  // There are three sends, with a 10 ms wait before the second and third. The first failure stops
  // the burst and returns its socket failure; an empty result means all three were sent.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) iZaman::Wait(10);
    if (!socket.Broadcast(Bound_IP, Ports.Remote, Datagram)) return socket.Failure();
  }
  return {};
}

}  // namespace belora::firmware
