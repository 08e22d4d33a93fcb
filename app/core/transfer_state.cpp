/*
 * Holds the busy flag for one transfer at a time and frames each transfer so that, however it
 * ends, the connection closes, the pause passes and the busy look and flag clear.
 */
#include "app/core/transfer_state.h"

#include <exception>
#include <utility>

#include "platform/hooks.h"
#include "support/izaman.h"

namespace belora::app {

TTransferState::TTransferState(std::function<void()> Kapat) : FKapat(std::move(Kapat)) {}

TTransferState::TTransferState(TDevicesLib& Devices)
    : FKapat([&Devices] { Devices.ADeviceLib().Haberlesme().Network().Disconnect(); }) {}

void TTransferState::Baglantiyi_Kapat() const {
  if (FKapat) FKapat();
}

bool TTransferState::Calistir(int Bekle_Ms, const std::function<void()>& Is) {
  // A call made while busy, including one from a handler run during a wait, returns false without
  // running anything.
  if (FMesgul) return false;
  FMesgul = true;
  if (Gorunum) Gorunum(true);
  // Runs on every way out, so neither the busy flag nor the busy look can stay behind.
  struct TSon {
    TTransferState& S;
    int Bekle;
    ~TSon() {
      S.Baglantiyi_Kapat();
      iZaman::Wait(Bekle);
      if (S.Gorunum) S.Gorunum(false);
      S.FMesgul = false;
    }
  } son{*this, Bekle_Ms};
  try {
    Is();
  } catch (...) {
    // The exception stops here, so Calistir still returns true.
    hooks::Handle_Unhandled_Error(nullptr, std::current_exception());
  }
  return true;
}

}  // namespace belora::app
