// Helpers shared by the Windows files of platform/; not a public header.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace belora::win {

// The public headers keep descriptors as int. Kernel handles (a SOCKET is one) carry
// only 32 significant bits, so they fit and come back by sign extension.
inline int From_Socket(SOCKET s) { return s == INVALID_SOCKET ? -1 : static_cast<int>(static_cast<intptr_t>(s)); }
inline SOCKET To_Socket(int fd) { return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(static_cast<intptr_t>(fd)); }
inline int From_Handle(HANDLE h) {
  return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(h));
}
inline HANDLE To_Handle(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(intptr_t(fd)); }

// Winsock is started once for the whole program, on first use.
bool Start_Winsock();
// A new overlapped-capable socket that no child process inherits; INVALID_SOCKET with
// the error in WSAGetLastError() on failure.
SOCKET Open_Socket(int type, int protocol);
// Winsock and Win32 error numbers turned into the errno values the callers check.
int Errno_From_Wsa(int wsa_error);
int Errno_From_Win32(DWORD error);
// The same, for the last failure of the calling thread.
inline int Last_Socket_Errno() { return Errno_From_Wsa(WSAGetLastError()); }

// The adapter holding a host-order IPv4 address (0 when none does), and an adapter's
// first IPv4 address (0 when it has none).
int Adapter_Index_Of(uint32_t address);
// Wine binds an address no adapter holds as if it were any address; Windows refuses it.
// Asked before a bind, so a wrong adapter fails alike on both (loopback is always held).
bool Bindable_Address(uint32_t address);
uint32_t Adapter_Address_Of(int index);

// Waits up to timeout_ms for a TWake_Event's descriptor; true when it was signalled
// (the signal is used up).
bool Wait_For_Wake(int wake_fd, int timeout_ms);

}  // namespace belora::win
