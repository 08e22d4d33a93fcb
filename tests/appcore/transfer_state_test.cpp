/*
 * Checks TTransferState, which lets one transfer run at a time. Calistir switches the busy look on
 * through Gorunum, runs the work, calls the close callback given at construction and switches the
 * look off. It refuses work while another transfer runs or while Tut holds the window. An
 * exception from the work goes to the hooks unhandled-error handler instead of leaving Calistir.
 * TLog turns each callback into a word, so one string shows their order.
 */
#include "app/core/transfer_state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/hooks.h"

namespace belora::app {
namespace {

// What happened, in order: the transfer's work, the closes, the busy look.
struct TLog {
  std::string Text;
  // The close callback is fixed at construction; the busy look is set afterwards, in the
  // constructor body.
  TTransferState State{[this] { Text += "close "; }};
  TLog() {
    State.Gorunum = [this](bool on) { Text += on ? "show " : "hide "; };
  }
};

TEST(TransferState, ATransferIsFramedByTheBusyLookAndEndsByClosing) {
  TLog log;
  EXPECT_FALSE(log.State.Mesgul());
  bool busy_inside = false;
  EXPECT_TRUE(log.State.Calistir(0, [&] {
    busy_inside = log.State.Mesgul();
    log.Text += "work ";
  }));
  EXPECT_TRUE(busy_inside);
  // The look comes on before the work and goes off only after the close.
  EXPECT_EQ(log.Text, "show work close hide ");
  EXPECT_FALSE(log.State.Mesgul());
}

// Handlers run during a transfer's waits: a second transfer started from one is refused.
TEST(TransferState, NothingElseRunsWhileATransferRunsOrTheWindowIsHeld) {
  TLog log;
  bool inner_ran = false, inner_accepted = true;
  // The inner Calistir runs while the outer one is busy, so it is refused and its work never runs.
  log.State.Calistir(0, [&] { inner_accepted = log.State.Calistir(0, [&] { inner_ran = true; }); });
  EXPECT_FALSE(inner_accepted);
  EXPECT_FALSE(inner_ran);

  // Tut(true) makes the state busy with no transfer running.
  log.State.Tut(true);
  EXPECT_TRUE(log.State.Mesgul());
  bool ran = false;
  EXPECT_FALSE(log.State.Calistir(0, [&] { ran = true; }));
  EXPECT_FALSE(ran);
  log.State.Tut(false);
  EXPECT_TRUE(log.State.Calistir(0, [&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(TransferState, AnErrorInsideGoesToTheProgramsHandlerAndTheFrameStillEnds) {
  std::string caught;
  hooks::Set_Unhandled_Error_Handler([&](hooks::TPeriodicSource*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      caught = x.what();
    }
  });
  TLog log;
  // Calistir still reports true when its work throws; the exception is handed to the handler.
  EXPECT_TRUE(log.State.Calistir(0, [] { throw std::runtime_error("kopuk"); }));
  hooks::Set_Unhandled_Error_Handler({});
  EXPECT_EQ(caught, "kopuk");
  // No "work" appears because the work threw first, yet close and hide still follow.
  EXPECT_EQ(log.Text, "show close hide ");
  EXPECT_FALSE(log.State.Mesgul());
}

}  // namespace
}  // namespace belora::app
