// Start-up: settings and login exist before the application object; after a confirmed
// login the windows are created in their order and the message loop runs.
#pragma once
#include <QWidget>
#include <memory>

#include "app/core/main_class.h"
#include "app/core/sifre.h"
#include "app/common/device_password_window.h"
#include "app/timeout_window.h"

namespace belora::app {

// The objects that live for the whole run. Settings and login are created (and the login
// loaded) before the application object; the windows after it.
struct TProgram {
  TMainClass& Main_Class;
  TSifre& Sifre;
  std::unique_ptr<QWidget> Ana_Pencere;
  std::unique_ptr<TFormDevicePassword> Device_Password;
  std::unique_ptr<TFormTimeout> Timeout;
};

// Creates the main window; it calls TMainClass::Init as it is created.
std::unique_ptr<QWidget> Ana_Pencere_Olustur(TProgram& Program);

// Application title, tool-tip timing and the Qt hooks; once the application object exists.
void Uygulamayi_Hazirla();
// Asks the login; on success creates the windows in order and returns true. A refused or
// cancelled login creates no window.
bool Pencereleri_Olustur(TProgram& Program);
// The whole program; returns the process exit code.
int Belora_Main(int argc, char** argv);

}  // namespace belora::app
